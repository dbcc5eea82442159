/*
 * Lets the user pick one person from the database and describe that person's role. The id at the
 * end of each picker entry links the combo to m_PersonId: FillPersRolePersons loads the entries,
 * SelectPersRolePerson finds the one for the id, and PickerChanged reads the id back from the
 * current entry. SetPersonId only stores the number, so one of the first two has to run after it,
 * or the next PickerChanged replaces it. Typed letters reach the picker's search through
 * eventFilter.
 */
#include "contacts/formPersRoleEdit.h"

#include "contacts/contactsdialog.h"
#include "contacts/contactsui.h"
#include "contacts/persroles.h"
#include "core/dialogkeys.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/strutils.h"
#include "core/widgetutils.h"
#include "mainwindow/formTextEdit.h"
#include "mainwindow/mainimages.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
constexpr int kMaxRole = 64;
constexpr int kMaxDescription = 2048;
// A pause longer than this starts a new search text; a pause of exactly 1000 ms still continues
// the old one.
constexpr qint64 kTypeAheadMs = 1000;
} // namespace

TfrmPersRoleEdit::TfrmPersRoleEdit(QWidget* Parent, std::function<qint64()> AddPerson)
    : QDialog(Parent), m_AddPerson(std::move(AddPerson))
{
    setObjectName(QStringLiteral("frmPersRoleEdit"));
    setModal(true);
    cbeName = new QComboBox(this);
    cbeName->setObjectName(QStringLiteral("cbeName"));
    cbeName->setMaxVisibleItems(16);
    btnNewPersons = NewFieldButton(this, QStringLiteral("btnNewPersons"), 68);
    cbRole = NewFreeCombo(this, QStringLiteral("cbRole"));
    cbRole->lineEdit()->setMaxLength(kMaxRole);
    txtDescription = new QPlainTextEdit(this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDescription->setTabChangesFocus(true);
    btnDescrEdit = NewFieldButton(this, QStringLiteral("btnDescrEdit"), 8);
    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->setBuddy(cbeName);
    auto* lblRole = new QLabel(this);
    lblRole->setObjectName(QStringLiteral("lblRole"));
    lblRole->setBuddy(cbRole);
    auto* lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setBuddy(txtDescription);

    auto* form = new QFormLayout;
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(cbeName, 1);
    nameRow->addWidget(btnNewPersons);
    form->addRow(lblName, nameRow);
    form->addRow(lblRole, cbRole);
    auto* descr = new QHBoxLayout;
    descr->addWidget(txtDescription, 1);
    descr->addWidget(btnDescrEdit, 0, Qt::AlignTop);
    form->addRow(lblDescription, descr);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);

    connect(cbeName, &QComboBox::currentIndexChanged, this, &TfrmPersRoleEdit::PickerChanged);
    connect(btnNewPersons, &QToolButton::clicked, this, &TfrmPersRoleEdit::btnNewPersonsClick);
    connect(btnDescrEdit, &QToolButton::clicked, this, &TfrmPersRoleEdit::btnDescrEditClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmPersRoleEdit::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // setPlainText emits textChanged again, but the second pass finds exactly 2048 characters and
    // stops. A line break counts as one character here, so the CR LF text from Description() can
    // be longer.
    connect(txtDescription, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = txtDescription->toPlainText();
        if (text.size() > kMaxDescription)
            txtDescription->setPlainText(text.left(kMaxDescription));
    });

    ApplyPersRoleEditLanguage();
    SetContactsComboList(cbRole, Settings.PersRole.RoleList);
    cbRole->setCurrentText(QString());
    FillPersRolePersons();
    // Has to follow the creation of the controls, because findChildren returns only widgets that
    // exist at this moment.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    resize(460, 300);
}

void TfrmPersRoleEdit::ApplyPersRoleEditLanguage()
{
    ApplyLanguageFont(this);
    if (auto* l = findChild<QLabel*>(QStringLiteral("lblName")))
        l->setText(Lang("PersRole|lblName", "Name:"));
    if (auto* l = findChild<QLabel*>(QStringLiteral("lblRole")))
        l->setText(Lang("PersRole|lblRole", "Tätigkeit:"));
    if (auto* l = findChild<QLabel*>(QStringLiteral("lblDescription")))
        l->setText(Lang("PersRole|lblDescription", "Beschreibung:"));
    btnNewPersons->setToolTip(Lang("PersRole|btnNewPersons", "Neuen Personeneintrag erstellen..."));
    btnDescrEdit->setToolTip(Lang("PersRole|btnDescrEdit", "Beschreibung bearbeiten..."));
    btnOk->setText(Lang("General|btnOk", "Ok"));
    btnCancel->setText(Lang("General|btnCancel", "Abbrechen"));
}

QString TfrmPersRoleEdit::Role() const
{
    return cbRole->currentText();
}

void TfrmPersRoleEdit::SetRole(const QString& Role)
{
    cbRole->setCurrentText(Role);
}

QString TfrmPersRoleEdit::Description() const
{
    return WidgetTextToCrLf(txtDescription->toPlainText());
}

void TfrmPersRoleEdit::SetDescription(const QString& Text)
{
    txtDescription->setPlainText(CrLfToWidgetText(Text));
}

void TfrmPersRoleEdit::FillPersRolePersons()
{
    {
        // Clearing the list and adding its first entry change the current index. Unblocked,
        // PickerChanged would overwrite m_PersonId before SelectPersRolePerson could look for it.
        const QSignalBlocker block(cbeName);
        cbeName->clear();
        if (MainDatabase)
            for (const TPickerPerson& p : PickerPersons(*MainDatabase, Settings.NameFormat))
                cbeName->addItem(MainImage(p.Image), p.Text);
    }
    SelectPersRolePerson();
}

void TfrmPersRoleEdit::SelectPersRolePerson()
{
    if (cbeName->count() == 0) {
        UpdateOk();
        return;
    }
    if (m_PersonId < 0)
        m_PersonId = 0;
    // The space and bracket keep similar ids apart: the tail for 12 is " [12]", and an entry
    // ending in " [112]" does not match it. Without a match index stays 0, so the first person is
    // selected and PickerChanged adopts that id.
    const QString tail = QStringLiteral(" [") + QString::number(m_PersonId) + QLatin1Char(']');
    int index = 0;
    for (int i = 0; i < cbeName->count(); ++i) {
        if (cbeName->itemText(i).endsWith(tail)) {
            index = i;
            break;
        }
    }
    {
        const QSignalBlocker block(cbeName);
        cbeName->setCurrentIndex(index);
    }
    PickerChanged();
}

void TfrmPersRoleEdit::PickerChanged()
{
    // A selection made by mouse, arrow key or code ends the running search; one made by
    // SelectByPrefix must not, or a second letter could never extend the first.
    if (!m_TypingAhead)
        m_TypeAheadText.clear();
    m_PersonId = cbeName->currentIndex() >= 0 ? PickerEntryId(cbeName->currentText()) : m_PersonId;
    UpdateOk();
}

void TfrmPersRoleEdit::UpdateOk()
{
    btnOk->setEnabled(cbeName->currentIndex() >= 0 && m_PersonId >= 0);
}

// Searches From up to but not including To, so an empty range simply returns false. The flag is
// raised around setCurrentIndex because the signal reaches PickerChanged before that call returns.
bool TfrmPersRoleEdit::SelectByPrefix(const QString& Prefix, int From, int To)
{
    for (int i = From; i < To; ++i) {
        if (cbeName->itemText(i).startsWith(Prefix, Qt::CaseInsensitive)) {
            m_TypingAhead = true;
            cbeName->setCurrentIndex(i);
            m_TypingAhead = false;
            return true;
        }
    }
    return false;
}

// With Adams (current), Baker and Bauer, "b" selects Baker, "a" makes "ba" and stays there, and
// "u" makes "bau" and moves on to Bauer. A single letter starts behind the current entry, so
// repeating it steps through the names with that initial.
void TfrmPersRoleEdit::PersRoleNameTypeAhead(QChar Key)
{
    const qint64 now = m_Clock ? m_Clock() : QDateTime::currentMSecsSinceEpoch();
    if (now - m_TypeAheadTicks > kTypeAheadMs)
        m_TypeAheadText.clear();
    m_TypeAheadText += Key;
    m_TypeAheadTicks = now;

    const int count = cbeName->count();
    const int current = cbeName->currentIndex();
    const int start = current >= count ? 0 : current;
    if (m_TypeAheadText.size() > 1 && start >= 0
        && cbeName->itemText(start).startsWith(m_TypeAheadText, Qt::CaseInsensitive))
        return;
    if (SelectByPrefix(m_TypeAheadText, start + 1, count))
        return;
    // Wraps round to the top. With no current entry start is -1, the search above has already
    // covered the whole list, and this one is skipped.
    if (start >= 0 && SelectByPrefix(m_TypeAheadText, 0, count))
        return;
    // When a longer text fails, its last letter is tried alone as a new search: "bb" without a
    // match becomes "b". The buffer is empty by then, so the retry has one character and cannot
    // recurse again.
    const bool longer = m_TypeAheadText.size() > 1;
    m_TypeAheadText.clear();
    if (longer)
        PersRoleNameTypeAhead(Key);
}

void TfrmPersRoleEdit::btnNewPersonsClick()
{
    if (!m_AddPerson)
        return;
    const qint64 id = m_AddPerson();
    // A cancelled entry returns -1 and keeps the previous person, while the list is reloaded
    // either way.
    if (id >= 0)
        m_PersonId = id;
    FillPersRolePersons();
}

void TfrmPersRoleEdit::btnDescrEditClick()
{
    EditMemoText(this, txtDescription, Lang("PersRole|DescrEditTitle", "Beschreibung der beteiligten Person bearbeiten"));
}

void TfrmPersRoleEdit::btnOkClick()
{
    if (!btnOk->isEnabled())
        return;
    RememberComboText(cbRole, Settings.PersRole.RoleList);
    accept();
}

bool TfrmPersRoleEdit::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        // Space counts as printable, so it joins the search text instead of opening the list.
        // Enter and Escape do not, and go on to HandleDialogKey.
        if (Watched == cbeName && !key->text().isEmpty() && key->text().at(0).isPrint()
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // The picker's own keyboard search would fight the type-ahead.
            PersRoleNameTypeAhead(key->text().at(0));
            return true;
        }
        if (HandleDialogKey(key, qobject_cast<QWidget*>(Watched), btnOk, btnCancel))
            return true;
    }
    if (Event->type() == QEvent::FocusOut && Watched == cbeName)
        PickerChanged();
    return QDialog::eventFilter(Watched, Event);
}
