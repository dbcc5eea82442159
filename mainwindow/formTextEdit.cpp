/*
 * Puts a plain-text widget between a tool bar and OK/Cancel and converts line ends at its borders:
 * SetText() and the two file-reading commands turn incoming text into the widget's LF form, Text()
 * turns it back to CR LF. Each tool button's click runs the method of the same name, which works
 * straight on txtText. The constructor builds the widgets first, since ApplyLanguage() and
 * tbWordWrapClick() use them. The wrap state lives in its button, and done() copies it to
 * Settings.
 */
#include "mainwindow/formTextEdit.h"

#include "core/fileutils.h"
#include "core/language.h"
#include "core/strutils.h"
#include "core/settings.h"
#include "core/widgetutils.h"
#include "mainwindow/editcommands.h"
#include "mainwindow/notes.h"
#include "mainwindow/toolbars.h"
#include "platform/prompts.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The open dialogs' filter: all files.
QString AllFilesFilter()
{
    // The name and its pattern are separated by |, the form DialogFilter() is given here and in
    // tbSaveToFileClick().
    return DialogFilter(Lang("General|DlgFilterAllFiles", "Alle Dateien (*.*)") + QStringLiteral("|*.*"));
}

} // namespace

TfrmTextEdit::TfrmTextEdit(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmTextEdit"));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setMinimumSize(240, 125);
    resize(520, 360);

    tbTextEdit = new QToolBar(this);
    tbTextEdit->setObjectName(QStringLiteral("tbTextEdit"));
    MakeCompactToolBar(tbTextEdit);
    tbCopy = AddToolBarButton(tbTextEdit, "tbCopy", "edit-copy", "C");
    tbPaste = AddToolBarButton(tbTextEdit, "tbPaste", "edit-paste", "V");
    tbTextEdit->addSeparator();
    tbLoadFromFile = AddToolBarButton(tbTextEdit, "tbLoadFromFile", "document-open", "O");
    tbPasteFromFile = AddToolBarButton(tbTextEdit, "tbPasteFromFile", "document-import|insert-text", "<");
    tbSaveToFile = AddToolBarButton(tbTextEdit, "tbSaveToFile", "document-save-as", "S");
    tbTextEdit->addSeparator();
    tbSearch = AddToolBarButton(tbTextEdit, "tbSearch", "edit-find", "?");
    tbSearchNext = AddToolBarButton(tbTextEdit, "tbSearchNext", "go-down-search|go-down", ">");
    tbTextEdit->addSeparator();
    tbWordWrap = AddToolBarButton(tbTextEdit, "tbWordWrap", "text-wrap|format-justify-fill", "W");
    tbWordWrap->setCheckable(true);

    txtText = new QPlainTextEdit(this);
    txtText->setObjectName(QStringLiteral("txtText"));
    // With wrapping on, a scroll bar that came and went would change the line width and rewrap the
    // text while typing.
    txtText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // Enter still makes a new line while the editor has the focus; the default button gets it only
    // when the focused control leaves it.
    btnOk->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(btnOk);
    Buttons->addSpacing(6);
    Buttons->addWidget(btnCancel);
    auto* Main = new QVBoxLayout(this);
    Main->setContentsMargins(6, 0, 6, 6);
    Main->addWidget(tbTextEdit);
    Main->addWidget(txtText, 1);
    Main->addSpacing(6);
    Main->addLayout(Buttons);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(tbCopy, &QToolButton::clicked, this, &TfrmTextEdit::tbCopyClick);
    connect(tbPaste, &QToolButton::clicked, this, &TfrmTextEdit::tbPasteClick);
    connect(tbLoadFromFile, &QToolButton::clicked, this, &TfrmTextEdit::tbLoadFromFileClick);
    connect(tbPasteFromFile, &QToolButton::clicked, this, &TfrmTextEdit::tbPasteFromFileClick);
    connect(tbSaveToFile, &QToolButton::clicked, this, &TfrmTextEdit::tbSaveToFileClick);
    connect(tbSearch, &QToolButton::clicked, this, &TfrmTextEdit::tbSearchClick);
    connect(tbSearchNext, &QToolButton::clicked, this, &TfrmTextEdit::tbSearchNextClick);
    connect(tbWordWrap, &QToolButton::clicked, this, &TfrmTextEdit::tbWordWrapClick);

    ApplyLanguage();
    tbWordWrap->setChecked(Settings.TextEditWordWrap);
    // setChecked() does not emit clicked, so the stored choice is applied by calling the handler
    // directly.
    tbWordWrapClick();
    txtText->setFocus();
}

void TfrmTextEdit::ApplyLanguage()
{
    ApplyLanguageFont(this);
    struct THint {
        QToolButton* Button;
        const char* Key;
        const char* Default;
    };
    const THint Hints[] = {
        {tbCopy, "General|tbCopy", "Kopieren"},
        {tbPaste, "General|tbPaste", "Einfügen"},
        {tbLoadFromFile, "General|tbLoadFromFile", "Laden aus Datei..."},
        {tbPasteFromFile, "General|tbPasteFromFile", "Einfügen aus Datei..."},
        {tbSaveToFile, "General|tbSaveToFile", "Speichern in Datei..."},
        {tbSearch, "General|tbSearch", "Text suchen..."},
        {tbSearchNext, "General|tbSearchNext", "Nächste Fundstelle suchen"},
        {tbWordWrap, "General|tbWordWrap", "Zeilenumbruch"},
    };
    for (const THint& H : Hints) {
        // Some defaults hold umlauts as UTF-8 bytes, so they need fromUtf8(); the keys are plain
        // ASCII and do with QLatin1String.
        const QString Text = GetLangText(QLatin1String(H.Key), QString::fromUtf8(H.Default));
        H.Button->setToolTip(Text);
        H.Button->setText(Text);   // shown when the icon theme has no icon
    }
    btnOk->setText(Lang("General|btnOk", "Ok"));
    btnCancel->setText(Lang("General|btnCancel", "Abbrechen"));
}

void TfrmTextEdit::SetText(const QString& Text)
{
    // setPlainText() also clears the undo history, so undo can't go back past the text given here.
    txtText->setPlainText(CrLfToWidgetText(Text));
}

QString TfrmTextEdit::Text() const
{
    return WidgetTextToCrLf(txtText->toPlainText());
}

// OK, Cancel, Esc and the window's close button end here, so one place keeps the wrap choice
// whatever the result.
void TfrmTextEdit::done(int Result)
{
    Settings.TextEditWordWrap = tbWordWrap->isChecked();
    QDialog::done(Result);
}

// Applies the button's state and does not flip it: a click has already toggled the checkable
// button when this runs. Calling it twice changes nothing more.
void TfrmTextEdit::tbWordWrapClick()
{
    // Wrapped lines need no horizontal scroll bar.
    if (tbWordWrap->isChecked()) {
        txtText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        txtText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        txtText->setLineWrapMode(QPlainTextEdit::NoWrap);
        txtText->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

void TfrmTextEdit::tbCopyClick()
{
    if (txtText->textCursor().hasSelection()) {
        txtText->copy();
        return;
    }
    // Without a selection the whole text is copied; the selection made for this is dropped again
    // by moving the caret to the start, so the next key typed doesn't replace everything.
    txtText->selectAll();
    txtText->copy();
    QTextCursor Cursor = txtText->textCursor();
    Cursor.setPosition(0);
    txtText->setTextCursor(Cursor);
}

void TfrmTextEdit::tbPasteClick()
{
    txtText->paste();
}

void TfrmTextEdit::tbLoadFromFileClick()
{
    const QString FileName =
        AskExistingFileToRead(this, Lang("Main|DlgLoadFromFileTitle", "Laden aus Datei"), QString(), AllFilesFilter());
    if (FileName.isEmpty())
        return;
    // Replaced through the cursor, so the load can be undone.
    QTextCursor Cursor = txtText->textCursor();
    Cursor.select(QTextCursor::Document);
    Cursor.insertText(CrLfToWidgetText(ReadFileText(FileName)));
    // textCursor() returned a copy, so it is handed back to put the visible caret behind the
    // loaded text.
    txtText->setTextCursor(Cursor);
}

void TfrmTextEdit::tbPasteFromFileClick()
{
    const QString FileName =
        AskExistingFileToRead(this, Lang("Main|DlgPasteFromFileTitle", "Einfügen aus Datei"), QString(), AllFilesFilter());
    if (FileName.isEmpty())
        return;
    // Goes in at the caret and replaces a selection, if there is one; the rest of the text stays
    // and the step can be undone.
    txtText->insertPlainText(CrLfToWidgetText(ReadFileText(FileName)));
}

void TfrmTextEdit::tbSaveToFileClick()
{
    const QString FileName = AskFileNameToWrite(
        this, Lang("Main|DlgSaveToFileTitle", "Speichern in Datei"), QString(),
        DialogFilter(Lang("General|DlgFilterTextFiles", "Textdateien (*.txt)") + QStringLiteral("|*.txt|")
                     + Lang("General|DlgFilterAllFiles", "Alle Dateien (*.*)") + QStringLiteral("|*.*")));
    if (FileName.isEmpty())
        return;
    // Passes on the widget's LF lines, without the CR LF conversion of Text(). A failed write
    // gives a message and the dialog stays open with its text.
    if (!WriteFileText(FileName, txtText->toPlainText().toUtf8()))
        ShowWriteErrorMessage(this);
}

void TfrmTextEdit::tbSearchClick()
{
    SearchInEditor(this, txtText);
}

void TfrmTextEdit::tbSearchNextClick()
{
    SearchNextInEditor(this, txtText);
}
