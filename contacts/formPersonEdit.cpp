#include "contacts/formPersonEdit.h"

#include "core/dialogkeys.h"
#include "contacts/contactsui.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/strutils.h"
#include "core/widgetutils.h"
#include "mainwindow/attachedfiles.h"
#include "mainwindow/columnlayout.h"
#include "mainwindow/filespane.h"
#include "mainwindow/formTextEdit.h"
#include "mainwindow/mainimages.h"
#include "platform/prompts.h"
#include "platform/shell.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace {

// The address items of the private and the company page: the control's
// name after "txtPriv"/"txtWork" (or "cb..."), its column after "priv" /
// "work", its caption key and default, and whether it is a memo.
struct TAddressItem {
    const char* Control;
    const char* Column;
    const char* Key;
    const char* Caption;
    enum { Edit, Memo, Combo } Kind;
};
const TAddressItem kAddress[] = {
    {"State", "state", "Pers|lblState", "Land / Staat:", TAddressItem::Combo},
    {"Country", "country", "Pers|lblCountry", "Bundesland:", TAddressItem::Combo},
    {"PostalCode", "postalcode", "Pers|lblPostalCode", "Postleitzahl:", TAddressItem::Edit},
    {"City", "city", "Pers|lblCity", "Ort:", TAddressItem::Edit},
    {"Street", "street", "Pers|lblStreet", "Straße:", TAddressItem::Memo},
    {"Number", "number", "Pers|lblNumber", "Hausnr. / Stiege / Tür:", TAddressItem::Edit},
    {"Telephone", "telephone", "Pers|lblTelephone", "Festnetz:", TAddressItem::Edit},
    {"Mobile", "mobile", "Pers|lblMobile", "Mobil:", TAddressItem::Edit},
    {"Fax", "fax", "Pers|lblFax", "Fax:", TAddressItem::Edit},
    {"MiscPhone", "miscphone", "Pers|lblMiscPhone", "Sonstige:", TAddressItem::Memo},
    {"EMail", "email", "Pers|lblEMail", "E-Mail Adressen:", TAddressItem::Memo},
    {"Website", "website", "Pers|lblWebsite", "Webseite:", TAddressItem::Edit},
};

QLabel* Caption(const char* Key, const char* Default, QWidget* Buddy)
{
    auto* l = new QLabel(Lang(Key, Default));
    l->setBuddy(Buddy);
    return l;
}

} // namespace

TfrmPersonEdit::TfrmPersonEdit(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmPersonEdit"));
    setModal(true);
    pcPersons = Named(new QTabWidget(this), QStringLiteral("pcPersons"));
    pcPersons->addTab(BuildGeneralPage(), MainImage(69), QString());
    pcPersons->addTab(BuildAddressPage("Priv"), MainImage(34), QString());
    pcPersons->addTab(BuildAddressPage("Work"), MainImage(72), QString());
    tabProjects = Named(new QWidget, QStringLiteral("tabProjects"));
    {
        auto* l = new QVBoxLayout(tabProjects);
        lvProjects = Named(new QTreeWidget(tabProjects), QStringLiteral("lvProjects"));
        lvProjects->setRootIsDecorated(false);
        lvProjects->setColumnCount(3);
        lvProjects->setSelectionMode(QAbstractItemView::ExtendedSelection);
        lvProjects->header()->setSectionsClickable(false);
        lvProjects->header()->setStretchLastSection(true);
        l->addWidget(lvProjects);
    }
    pcPersons->addTab(tabProjects, MainImage(3), QString());
    pcPersons->addTab(BuildMiscPage(), MainImage(19), QString());

    btnOk = Named(new QPushButton(this), QStringLiteral("btnOk"));
    btnCancel = Named(new QPushButton(this), QStringLiteral("btnCancel"));
    btnOk->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcPersons, 1);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &TfrmPersonEdit::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pcPersons, &QTabWidget::currentChanged, this, &TfrmPersonEdit::pcPersonsChange);
    connect(chkBirthdate, &QCheckBox::clicked, this, [this] {
        m_BirthdateTouched = true;
        chkBirthdateClick();
    });
    connect(dtpBirthdate, &QDateEdit::userDateChanged, this, [this] { m_BirthdateTouched = true; });
    connect(btnPrivEMail, &QToolButton::clicked, this, [this] { btnEMailClick(txtPrivEMail); });
    connect(btnWorkEMail, &QToolButton::clicked, this, [this] { btnEMailClick(txtWorkEMail); });
    connect(btnPrivWebsite, &QToolButton::clicked, this, [this] { btnWebsiteClick(txtPrivWebsite); });
    connect(btnWorkWebsite, &QToolButton::clicked, this, [this] { btnWebsiteClick(txtWorkWebsite); });
    connect(btnCommentEdit, &QToolButton::clicked, this, &TfrmPersonEdit::btnCommentEditClick);

    ApplyPersonEditLanguage();
    FillValueLists();
    pcPersons->setCurrentIndex(0);
    chkBirthdateClick();
    // The form sees the keys before its controls.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    resize(560, 520);
}

QWidget* TfrmPersonEdit::BuildGeneralPage()
{
    auto* page = Named(new QWidget, QStringLiteral("tabGeneral"));
    auto* grpName = Named(new QGroupBox(page), QStringLiteral("grpName"));
    auto* nameForm = new QFormLayout(grpName);
    struct {
        QLineEdit** Field;
        const char* Name;
        const char* Column;
        const char* Key;
        const char* Default;
    } names[] = {{&txtName, "txtName", "name", "Pers|lblName", "Familienname:"},
                 {&txtFirstName, "txtFirstName", "firstname", "Pers|lblFirstName", "Vorname:"},
                 {&txtMidName, "txtMidName", "midname", "Pers|lblMidName", "Mittelname:"},
                 {&txtAlias, "txtAlias", "alias", "Pers|lblAlias", "Aliasname:"}};
    for (auto& n : names) {
        *n.Field = Named(new QLineEdit(grpName), QString::fromLatin1(n.Name));
        nameForm->addRow(Caption(n.Key, n.Default, *n.Field), *n.Field);
        m_Columns.insert(QLatin1String(n.Column), *n.Field);
    }
    auto* grpPers = Named(new QGroupBox(page), QStringLiteral("grpPers"));
    auto* persForm = new QFormLayout(grpPers);
    cbGender = Named(new QComboBox(grpPers), QStringLiteral("cbGender"));
    persForm->addRow(Caption("Pers|lblGender", "Geschlecht:", cbGender), cbGender);
    chkBirthdate = Named(new QCheckBox(grpPers), QStringLiteral("chkBirthdate"));
    dtpBirthdate = Named(new QDateEdit(grpPers), QStringLiteral("dtpBirthdate"));
    dtpBirthdate->setMinimumDate(NoBirthDate());
    dtpBirthdate->setMaximumDate(QDate(9999, 12, 31));
    dtpBirthdate->setDisplayFormat(BirthDateFormat());
    dtpBirthdate->setCalendarPopup(true);
    auto* birth = new QHBoxLayout;
    birth->addWidget(chkBirthdate);
    birth->addWidget(dtpBirthdate, 1);
    persForm->addRow(Caption("Pers|lblBirthdate", "Geburtsdatum:", chkBirthdate), birth);
    cbPrefix = Named(new QComboBox(grpPers), QStringLiteral("cbPrefix"));
    cbSuffix = Named(new QComboBox(grpPers), QStringLiteral("cbSuffix"));
    for (QComboBox* c : {cbPrefix, cbSuffix}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    persForm->addRow(Caption("Pers|lblPrefix", "Anrede:", cbPrefix), cbPrefix);
    persForm->addRow(Caption("Pers|lblSuffix", "Namenszusatz:", cbSuffix), cbSuffix);
    m_Columns.insert(QStringLiteral("prefix"), cbPrefix);
    m_Columns.insert(QStringLiteral("suffix"), cbSuffix);
    auto* l = new QVBoxLayout(page);
    l->addWidget(grpName);
    l->addWidget(grpPers);
    l->addStretch(1);
    return page;
}

QWidget* TfrmPersonEdit::BuildAddressPage(const char* Prefix)
{
    const bool work = qstrcmp(Prefix, "Work") == 0;
    const QString p = QString::fromLatin1(Prefix);
    const QString col = work ? QStringLiteral("work") : QStringLiteral("priv");
    auto* page = Named(new QWidget, work ? QStringLiteral("tabWork") : QStringLiteral("tabPriv"));
    auto* l = new QVBoxLayout(page);
    if (work) {
        auto* grpFirm = Named(new QGroupBox(page), QStringLiteral("grpFirm"));
        auto* f = new QFormLayout(grpFirm);
        txtWorkFirm = Named(new QLineEdit(grpFirm), QStringLiteral("txtWorkFirm"));
        txtWorkDept = Named(new QLineEdit(grpFirm), QStringLiteral("txtWorkDept"));
        f->addRow(Caption("Pers|lblWorkFirm", "Firmenname / Bezeichnung:", txtWorkFirm), txtWorkFirm);
        f->addRow(Caption("Pers|lblWorkDept", "Abteilung", txtWorkDept), txtWorkDept);
        m_Columns.insert(QStringLiteral("workfirm"), txtWorkFirm);
        m_Columns.insert(QStringLiteral("workdept"), txtWorkDept);
        l->addWidget(grpFirm);
    }
    auto* grpAddr = Named(new QGroupBox(page), work ? QStringLiteral("grpWorkFirmAddr") : QStringLiteral("grpPrivAddr"));
    auto* grpTel = Named(new QGroupBox(page), QStringLiteral("grp") + p + QStringLiteral("Tel"));
    auto* grpNet = Named(new QGroupBox(page), QStringLiteral("grp") + p + QStringLiteral("Internet"));
    auto* fAddr = new QFormLayout(grpAddr);
    auto* fTel = new QFormLayout(grpTel);
    auto* fNet = new QFormLayout(grpNet);
    for (int i = 0; i < int(std::size(kAddress)); ++i) {
        const TAddressItem& a = kAddress[i];
        QFormLayout* f = i < 6 ? fAddr : i < 10 ? fTel : fNet;
        QWidget* group = f->parentWidget();
        QWidget* w = nullptr;
        const QString name = QString::fromLatin1(a.Control);
        switch (a.Kind) {
        case TAddressItem::Combo: {
            auto* c = Named(new QComboBox(group), QStringLiteral("cb") + p + name);
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            w = c;
            break;
        }
        case TAddressItem::Memo: {
            auto* m = Named(new QPlainTextEdit(group), QStringLiteral("txt") + p + name);
            m->setTabChangesFocus(true);
            m->setMaximumHeight(64);
            w = m;
            break;
        }
        case TAddressItem::Edit: w = Named(new QLineEdit(group), QStringLiteral("txt") + p + name); break;
        }
        m_Columns.insert(col + QLatin1String(a.Column), w);
        QWidget* field = w;
        if (name == QLatin1String("EMail") || name == QLatin1String("Website")) {
            auto* button = Named(new QToolButton(group), QStringLiteral("btn") + p + name);
            button->setIcon(MainImage(name == QLatin1String("EMail") ? 16 : 28));
            button->setAutoRaise(true);
            auto* row = new QWidget(group);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            w->setParent(row);
            h->addWidget(w, 1);
            h->addWidget(button, 0, Qt::AlignTop);
            field = row;
            QToolButton*& slot = name == QLatin1String("EMail") ? (work ? btnWorkEMail : btnPrivEMail)
                                                                 : (work ? btnWorkWebsite : btnPrivWebsite);
            slot = button;
        }
        f->addRow(Caption(a.Key, a.Caption, w), field);
    }
    l->addWidget(grpAddr);
    l->addWidget(grpTel);
    l->addWidget(grpNet);
    l->addStretch(1);
    auto combo = [page](const QString& Name) { return page->findChild<QComboBox*>(Name); };
    auto memo = [page](const QString& Name) { return page->findChild<QPlainTextEdit*>(Name); };
    auto edit = [page](const QString& Name) { return page->findChild<QLineEdit*>(Name); };
    if (work) {
        cbWorkState = combo(QStringLiteral("cbWorkState"));
        cbWorkCountry = combo(QStringLiteral("cbWorkCountry"));
        txtWorkEMail = memo(QStringLiteral("txtWorkEMail"));
        txtWorkWebsite = edit(QStringLiteral("txtWorkWebsite"));
    } else {
        cbPrivState = combo(QStringLiteral("cbPrivState"));
        cbPrivCountry = combo(QStringLiteral("cbPrivCountry"));
        txtPrivEMail = memo(QStringLiteral("txtPrivEMail"));
        txtPrivWebsite = edit(QStringLiteral("txtPrivWebsite"));
    }
    return page;
}

QWidget* TfrmPersonEdit::BuildMiscPage()
{
    const TCommentFilesPage p = BuildCommentFilesPage(foPerson, -1, this);
    txtComment = p.Comment;
    btnCommentEdit = p.Edit;
    Files = p.Files;
    m_Columns.insert(QStringLiteral("comment"), txtComment);
    return p.Page;
}

void TfrmPersonEdit::ApplyPersonEditLanguage()
{
    ApplyLanguageFont(this);
    const struct {
        int Tab;
        const char* Key;
        const char* Default;
    } tabs[] = {{0, "Pers|tabGeneral", "Allgemein"}, {1, "Pers|tabPriv", "Privat"}, {2, "Pers|tabWork", "Firma"},
                {3, "Pers|tabProjects", "Beteiligungen"}, {4, "Pers|tabMisc", "Sonstiges"}};
    for (const auto& t : tabs)
        pcPersons->setTabText(t.Tab, Lang(t.Key, t.Default));
    const struct {
        const char* Name;
        const char* Key;
        const char* Default;
    } groups[] = {{"grpName", "Pers|grpName", "Name"},
                  {"grpPers", "Pers|grpPers", "Persönliche Angaben"},
                  {"grpPrivAddr", "Pers|grpPrivAddr", "Privatadresse"},
                  {"grpPrivTel", "Pers|grpTel", "Telefonnummern"},
                  {"grpPrivInternet", "Pers|grpInternet", "Internet"},
                  {"grpFirm", "Pers|grpFirm", "Firma"},
                  {"grpWorkFirmAddr", "Pers|grpWorkFirmAddr", "Firmensitz"},
                  {"grpWorkTel", "Pers|grpTel", "Telefonnummern"},
                  {"grpWorkInternet", "Pers|grpInternet", "Internet"}};
    for (const auto& g : groups)
        if (auto* box = findChild<QGroupBox*>(QLatin1String(g.Name)))
            box->setTitle(Lang(g.Key, g.Default));
    {
        const QSignalBlocker block(cbGender);
        const int index = cbGender->currentIndex();
        cbGender->clear();
        cbGender->addItem(MainImage(31), Lang("Pers|cbGenderM", "Männlich"));
        cbGender->addItem(MainImage(32), Lang("Pers|cbGenderF", "Weiblich"));
        cbGender->addItem(MainImage(33), Lang("Pers|cbGenderJ", "Juristisch"));
        cbGender->addItem(MainImage(34), Lang("Pers|cbGenderU", "Unbekannt"));
        cbGender->setCurrentIndex(index);
    }
    for (QToolButton* b : {btnPrivEMail, btnWorkEMail})
        b->setToolTip(Lang("Pers|btnEMail", "E-Mail senden..."));
    for (QToolButton* b : {btnPrivWebsite, btnWorkWebsite})
        b->setToolTip(Lang("Pers|btnWebsite", "Webseite besuchen..."));
    btnCommentEdit->setToolTip(Lang("Pers|btnCommentEdit", "Kommentar bearbeiten..."));
    if (auto* l = findChild<QLabel*>(QStringLiteral("lblComment")))
        l->setText(Lang("Pers|lblComment", "Kommentar:"));
    lvProjects->setHeaderLabels({Lang("Pers|lvProjectsName", "Projektname"), Lang("Pers|lvProjectsRole", "Tätigkeit"),
                                 Lang("Pers|lvProjectsDescription", "Beschreibung")});
    Files->ApplyLanguageTexts();
    btnOk->setText(Lang("General|btnOk", "Ok"));
    btnCancel->setText(Lang("General|btnCancel", "Abbrechen"));
}

void TfrmPersonEdit::FillValueLists()
{
    SetContactsComboList(cbPrefix, Settings.Persons.PrefixList);
    SetContactsComboList(cbSuffix, Settings.Persons.SuffixList);
    SetContactsComboList(cbPrivState, Settings.Persons.StateList);
    SetContactsComboList(cbWorkState, Settings.Persons.StateList);
    SetContactsComboList(cbPrivCountry, Settings.Persons.CountryList);
    SetContactsComboList(cbWorkCountry, Settings.Persons.CountryList);
}

void TfrmPersonEdit::SetPerson(bool EditMode, qint64 Id)
{
    m_EditMode = EditMode;
    m_PersonId = EditMode ? Id : -1;
    Files->SetOwner(EditMode ? Id : 0, EditMode);
}

void TfrmPersonEdit::LoadPersonProjects(const QString& IdText)
{
    lvProjects->clear();
    const int index = pcPersons->indexOf(tabProjects);
    bool ok = false;
    const qint64 id = IdText.toLongLong(&ok);
    pcPersons->setTabVisible(index, !IdText.isEmpty());
    if (IdText.isEmpty() || !ok || !MainDatabase)
        return;
    for (const TPersonProject& p : PersonProjects(*MainDatabase, id)) {
        auto* item = new QTreeWidgetItem(lvProjects);
        item->setText(0, p.Project);
        item->setIcon(0, MainImage(3));
        item->setText(1, p.Role);
        item->setText(2, QString(p.Description).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    }
}

QWidget* TfrmPersonEdit::ColumnControl(const char* Column) const
{
    return m_Columns.value(QLatin1String(Column));
}

void TfrmPersonEdit::LoadRecord(const TPersonRecord& Record)
{
    for (const char* c : PersonColumns())
        if (QWidget* w = ColumnControl(c))
            SetContactsControlText(w, Record.Value(c));
    const int gender = Record.Gender();
    cbGender->setCurrentIndex(gender >= 0 && gender < cbGender->count() ? gender : -1);
    m_StoredBirthdate = Record.Value("birthdate");
    const QDate date = BirthDateFromText(m_StoredBirthdate);
    const bool has = date.isValid() && date > NoBirthDate();
    dtpBirthdate->setDate(has ? date : NoBirthDate());
    chkBirthdate->setChecked(has);
    chkBirthdateClick();
    m_BirthdateTouched = false;
}

TPersonRecord TfrmPersonEdit::Record() const
{
    TPersonRecord r;
    r.Id = m_PersonId;
    for (const char* c : PersonColumns())
        if (QWidget* w = ColumnControl(c))
            r.SetValue(c, ContactsControlText(w));
    r.SetValue("gender", QString::number(cbGender->currentIndex()));
    const bool keepStored = !m_BirthdateTouched && !m_StoredBirthdate.isEmpty()
                            && !BirthDateFromText(m_StoredBirthdate).isValid();
    if (keepStored)
        r.SetValue("birthdate", m_StoredBirthdate);
    else
        r.SetValue("birthdate", BirthDateToText(chkBirthdate->isChecked() ? dtpBirthdate->date() : NoBirthDate()));
    return r;
}

void TfrmPersonEdit::chkBirthdateClick()
{
    dtpBirthdate->setEnabled(chkBirthdate->isChecked());
    const QSignalBlocker block(dtpBirthdate);
    if (chkBirthdate->isChecked()) {
        if (dtpBirthdate->date() <= NoBirthDate())
            dtpBirthdate->setDate(QDate::currentDate());
    } else {
        dtpBirthdate->setDate(NoBirthDate());
    }
}

void TfrmPersonEdit::btnEMailClick(QPlainTextEdit* Memo)
{
    QString address = Memo->textCursor().selectedText().trimmed();
    if (address.isEmpty())
        address = Memo->document()->firstBlock().text().trimmed();
    // Only the bare address: a selection over several lines keeps its first.
    address = address.section(QChar(0x2029), 0, 0).trimmed();
    if (address.isEmpty())
        return;
    OpenMailTo(this, address);
}

void TfrmPersonEdit::btnWebsiteClick(QLineEdit* Field)
{
    OpenWebsite(this, Field->text());
}

void TfrmPersonEdit::btnCommentEditClick()
{
    EditMemoText(this, txtComment, Lang("Pers|CommentEditTitle", "Kommentar zur Person bearbeiten"));
}

void TfrmPersonEdit::pcPersonsChange()
{
    // The private page's typed values first, then the company page's: each
    // pair of combos gets the lists again, so a value typed on one page is
    // offered on the other.
    for (const auto& pair : {std::pair(cbPrivState, cbPrivCountry), std::pair(cbWorkState, cbWorkCountry)}) {
        RememberComboText(pair.first, Settings.Persons.StateList);
        RememberComboText(pair.second, Settings.Persons.CountryList);
        SetContactsComboList(pair.first, Settings.Persons.StateList);
        SetContactsComboList(pair.second, Settings.Persons.CountryList);
    }
}

void TfrmPersonEdit::btnOkClick()
{
    const std::pair<QComboBox*, QStringList*> lists[] = {
        {cbPrefix, &Settings.Persons.PrefixList},     {cbSuffix, &Settings.Persons.SuffixList},
        {cbPrivState, &Settings.Persons.StateList},   {cbPrivCountry, &Settings.Persons.CountryList},
        {cbWorkState, &Settings.Persons.StateList},   {cbWorkCountry, &Settings.Persons.CountryList}};
    for (const auto& l : lists)
        RememberComboText(l.first, *l.second);
    accept();
}

void TfrmPersonEdit::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (m_Shown)
        return;
    m_Shown = true;
    RestoreColumnLayout(Files->List(), Settings.Persons.FilesColumnData, 4);
    SetColumnAutoSize(Files->List(), 2, Settings.ListAutoSize);
    Files->LoadFilesList();
    txtName->setFocus();
}

void TfrmPersonEdit::done(int Result)
{
    if (m_Shown)
        Settings.Persons.FilesColumnData = StoreColumnLayout(Files->List(), 4);
    QDialog::done(Result);
}

bool TfrmPersonEdit::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress
        && HandleDialogKey(static_cast<QKeyEvent*>(Event), qobject_cast<QWidget*>(Watched), btnOk, btnCancel))
        return true;
    return QDialog::eventFilter(Watched, Event);
}
