/*
 * Moves a version's values between a TVersionData and the fields, and keeps the original in
 * m_Stored so that Data() can give back an untouched time or a state the list doesn't know.
 * SetData() fills the fields with m_Filling set, which keeps CommentChanged() from treating the
 * fill as typing; later changes to the description are held to a length limit there. SetEditMode()
 * has to come before the first show, because showEvent() decides then, and only once, whether the
 * files are loaded.
 */
#include "mainwindow/formVersionEdit.h"

#include "core/dialogkeys.h"
#include "core/language.h"
#include "core/strutils.h"
#include "core/settings.h"
#include "mainwindow/attachedfiles.h"
#include "mainwindow/columnlayout.h"
#include "mainwindow/filespane.h"
#include "mainwindow/formTextEdit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

} // namespace

TfrmVersionEdit::TfrmVersionEdit(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmVersionEdit"));
    auto* Main = new QVBoxLayout(this);
    auto* Fields = new QGridLayout;

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    txtVersion = new QLineEdit(this);
    txtVersion->setObjectName(QStringLiteral("txtVersion"));
    txtVersion->setMaxLength(MaxVersionLength);
    lblVersion->setBuddy(txtVersion);

    lblDate = new QLabel(this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    dtpDateModified = new QDateEdit(this);
    dtpDateModified->setObjectName(QStringLiteral("dtpDateModified"));
    dtpDateModified->setCalendarPopup(true);
    // The range of the stored Unix seconds.
    dtpDateModified->setDateRange(QDate(1970, 1, 1), QDate(2106, 2, 6));
    lblDate->setBuddy(dtpDateModified);

    lblState = new QLabel(this);
    lblState->setObjectName(QStringLiteral("lblState"));
    cbState = new QComboBox(this);
    cbState->setObjectName(QStringLiteral("cbState"));
    cbState->setEditable(false);
    cbState->addItems(Settings.Version.StateList);
    lblState->setBuddy(cbState);

    lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    txtComment = new QPlainTextEdit(this);
    txtComment->setObjectName(QStringLiteral("txtComment"));
    txtComment->setTabChangesFocus(true);
    lblDescription->setBuddy(txtComment);
    btnDescrEdit = new QToolButton(this);
    btnDescrEdit->setObjectName(QStringLiteral("btnDescrEdit"));
    btnDescrEdit->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnDescrEdit->setAutoRaise(true);

    Fields->addWidget(lblVersion, 0, 0);
    Fields->addWidget(txtVersion, 0, 1);
    Fields->addWidget(lblDate, 0, 2);
    Fields->addWidget(dtpDateModified, 0, 3);
    Fields->addWidget(lblState, 1, 0);
    Fields->addWidget(cbState, 1, 1, 1, 3);
    Fields->addWidget(lblDescription, 2, 0, Qt::AlignTop);
    auto* Comment = new QHBoxLayout;
    Comment->addWidget(txtComment, 1);
    Comment->addWidget(btnDescrEdit, 0, Qt::AlignTop);
    Fields->addLayout(Comment, 2, 1, 1, 3);
    Fields->setColumnStretch(1, 1);
    Fields->setColumnStretch(3, 1);
    Main->addLayout(Fields);

    grpFiles = new TFilesPane(foVersion, this);
    grpFiles->SetOwnerForm(this);
    grpFiles->SetOwner(0, false);
    Main->addWidget(grpFiles, 1);

    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    Buttons->addWidget(btnOk);
    Buttons->addWidget(btnCancel);
    Main->addLayout(Buttons);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDescrEdit, &QToolButton::clicked, this, &TfrmVersionEdit::btnDescrEditClick);
    connect(txtComment, &QPlainTextEdit::textChanged, this, &TfrmVersionEdit::CommentChanged);
    ApplyLanguage();
    resize(560, 460);

    // The keys every edit dialog shares (Enter, Esc, Ctrl+A, Ctrl+F11):
    // every control reports its keys here first.
    installEventFilter(this);
    // findChildren() also goes into the files pane, but finds just what exists now; a control
    // created later would need the filter installed separately.
    for (QWidget* W : findChildren<QWidget*>())
        W->installEventFilter(this);
}

void TfrmVersionEdit::ApplyLanguage()
{
    lblVersion->setText(Lang("Version|lblVersion", "Version:"));
    lblDate->setText(Lang("Version|lblDate", "Datum:"));
    lblState->setText(Lang("Version|lblState", "Status:"));
    lblDescription->setText(Lang("Version|lblDescription", "Beschreibung:"));
    btnDescrEdit->setToolTip(Lang("Version|btnDescrEdit", "Beschreibung bearbeiten..."));
    btnOk->setText(Lang("General|btnOk", "Ok"));
    btnCancel->setText(Lang("General|btnCancel", "Abbrechen"));
    grpFiles->ApplyLanguageTexts();
    ApplyLanguageFont(this);
}

void TfrmVersionEdit::SetEditMode(bool EditMode, qint64 VersionId)
{
    m_EditMode = EditMode;
    m_VersionId = VersionId;
    grpFiles->SetOwner(VersionId, EditMode);
}

void TfrmVersionEdit::SetData(const TVersionData& Data)
{
    m_Stored = Data;
    m_Filling = true;
    txtVersion->setText(Data.Version);
    dtpDateModified->setDate(PublishDate(Data.PublishTime));
    // Read back from the picker, which forces a date into its range: comparing with the date it
    // really shows lets Data() see an untouched picker as unchanged.
    m_ShownDate = dtpDateModified->date();
    // With three states, 0 to 2 select an entry; a 5 selects none, and Data() then returns the
    // stored 5.
    cbState->setCurrentIndex(Data.State >= 0 && Data.State < cbState->count() ? Data.State : -1);
    txtComment->setPlainText(CrLfToWidgetText(Data.Description));
    // Set by hand because CommentChanged() returns early during the fill. It counts the widget's
    // text, where a line end is one character.
    m_CommentLength = int(txtComment->toPlainText().size());
    m_Filling = false;
}

TVersionData TfrmVersionEdit::Data() const
{
    TVersionData D;
    D.Version = txtVersion->text();
    const QDate Date = dtpDateModified->date();
    D.PublishTime = Date == m_ShownDate ? m_Stored.PublishTime : PublishTimeOnDate(m_Stored.PublishTime, Date);
    D.State = cbState->currentIndex() >= 0 ? cbState->currentIndex() : m_Stored.State;
    D.Description = WidgetTextToCrLf(txtComment->toPlainText());
    return D;
}

// m_CommentLength is still the length before this change. With a maximum of 100 and a stored text
// of 120, the limit starts at 120; after deleting 5 it is 115, so a long text can shrink but not
// grow back.
void TfrmVersionEdit::CommentChanged()
{
    if (m_Filling)
        return;
    // Typing and pasting stop at the limit; a longer stored text is kept.
    const int Limit = qMax(MaxVersionDescriptionLength, m_CommentLength);
    const int Length = int(txtComment->toPlainText().size());
    if (Length > Limit) {
        // The removals below emit textChanged again; the flag stops them from re-entering this
        // method's trimming.
        m_Filling = true;
        QTextCursor Cursor = txtComment->textCursor();
        const int End = Cursor.position();
        // Takes the excess from just before the caret, where typed or pasted text ends. With limit
        // 100, pasting 5 characters at position 10 into 98 gives length 103 and caret 15:
        // positions 12 to 15 go, and 2 pasted characters stay.
        Cursor.setPosition(qMax(0, End - (Length - Limit)));
        Cursor.setPosition(End, QTextCursor::KeepAnchor);
        Cursor.removeSelectedText();
        // A caret nearer to the start than the excess can't cover it: with caret 1 and an excess
        // of 3, one character went and the other two are cut from the end.
        if (txtComment->toPlainText().size() > Limit) {
            Cursor.movePosition(QTextCursor::End);
            Cursor.setPosition(Limit, QTextCursor::KeepAnchor);
            Cursor.removeSelectedText();
        }
        txtComment->setTextCursor(Cursor);
        m_Filling = false;
    }
    m_CommentLength = int(txtComment->toPlainText().size());
}

void TfrmVersionEdit::btnDescrEditClick()
{
    TfrmTextEdit Editor(this);
    Editor.setWindowTitle(Lang("Version|VersionDescrEditTitle", "Versionsbeschreibung bearbeiten"));
    Editor.SetText(txtComment->toPlainText());
    if (Editor.exec() != QDialog::Accepted)
        return;
    const int Limit = qMax(MaxVersionDescriptionLength, m_CommentLength);
    // Back to the widget's line ends before measuring, as the limit counts a line end as one
    // character, not two.
    QString Text = CrLfToWidgetText(Editor.Text());
    if (Text.size() > Limit)
        Text.truncate(Limit);
    // Setting an equal text would still reset the caret and the undo history.
    if (Text != txtComment->toPlainText())
        txtComment->setPlainText(Text);
}

bool TfrmVersionEdit::eventFilter(QObject* Watched, QEvent* Event)
{
    // Returning true ends the event here. A key that a control ignores goes on to its parent,
    // whose filter call reports it again with the parent as Watched.
    if (Event->type() == QEvent::KeyPress
        && HandleDialogKey(static_cast<QKeyEvent*>(Event), qobject_cast<QWidget*>(Watched), btnOk, btnCancel))
        return true;
    return QDialog::eventFilter(Watched, Event);
}

void TfrmVersionEdit::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (m_LayoutRestored)
        return;
    m_LayoutRestored = true;
    QTreeWidget* List = grpFiles->List();
    List->header()->setMinimumSectionSize(1);   // the id column is 1 pixel wide
    // The description column (tag 2) takes the room the others leave.
    SetColumnAutoSize(List, 2, Settings.ListAutoSize);
    RestoreColumnLayout(List, Settings.Version.FilesColumnData, 4);
    // A version not stored yet has no files.
    if (m_EditMode)
        grpFiles->LoadFilesList(-1);
    else
        grpFiles->UpdateFilesActions();
}

void TfrmVersionEdit::done(int Result)
{
    // A dialog closed before it was ever shown has no restored layout, and storing it would
    // replace the saved one with defaults.
    if (m_LayoutRestored) {
        Settings.Version.FilesColumnData = StoreColumnLayout(grpFiles->List(), 4);
    }
    QDialog::done(Result);
}
