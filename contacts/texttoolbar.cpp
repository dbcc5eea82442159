/*
 * Puts a row of text buttons on a tool bar for a plain text editor and handles files dropped on
 * that editor. One table drives the buttons: the constructor turns its rows into tool buttons, a
 * click runs the row's member function, and ApplyLanguage finds the same buttons again by object
 * name to set their tool tips. File text passes through CrLfToWidgetText on the way in and
 * WidgetTextToCrLf on the way out. Drops arrive through an event filter, which passes the file
 * names to DropFiles.
 */
#include "contacts/texttoolbar.h"

#include "core/fileutils.h"
#include "core/language.h"
#include "core/strutils.h"
#include "mainwindow/mainimages.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {
// Name is appended to the prefix to form the object name, which the constructor and ApplyLanguage
// must build alike. Key and Default are looked up again at each ApplyLanguage call.
struct TButton {
    const char* Name;
    int Image;
    const char* Key;
    const char* Default;
    void (TTextToolBar::*Handler)();
};
const TButton kButtons[] = {
    {"Copy", 12, "General|tbCopy", "Kopieren", &TTextToolBar::Copy},
    {"Paste", 13, "General|tbPaste", "Einfügen", &TTextToolBar::Paste},
    {"Load", 15, "General|tbLoadFromFile", "Laden aus Datei...", &TTextToolBar::LoadFromFile},
    {"PasteFile", 21, "General|tbPasteFromFile", "Einfügen aus Datei...", &TTextToolBar::PasteFromFile},
    {"Save", 14, "General|tbSaveToFile", "Speichern in Datei...", &TTextToolBar::SaveToFile},
    {"Clear", 22, "General|tbClear", "Leeren", &TTextToolBar::Clear},
};

// Appends the pattern only when the text has no parenthesis: "Alle Dateien (*.*)" stays as it is,
// while "Alle Dateien" with "*" becomes "Alle Dateien (*)".
QString FileFilter(const QString& LangText, const QString& Pattern)
{
    // "Textdateien (*.txt)" already names its pattern; Qt reads it from the
    // parentheses.
    return LangText.contains(QLatin1Char('(')) ? LangText : LangText + QStringLiteral(" (") + Pattern + QLatin1Char(')');
}
} // namespace

TTextToolBar::TTextToolBar(QPlainTextEdit* Memo, const QString& Prefix, bool Clear, QWidget* Parent)
    : QObject(Parent), m_Memo(Memo), m_Prefix(Prefix)
{
    m_ToolBar = new QToolBar(Parent);
    m_ToolBar->setObjectName(Prefix);
    for (const TButton& b : kButtons) {
        if (!Clear && qstrcmp(b.Name, "Clear") == 0)
            continue;
        auto* button = new QToolButton(m_ToolBar);
        button->setObjectName(Prefix + QLatin1String(b.Name));
        button->setIcon(MainImage(b.Image));
        button->setAutoRaise(true);
        m_ToolBar->addWidget(button);
        // Copied out of the row so that the lambda captures the member pointer by value. With this
        // as context, the connection ends together with the TTextToolBar object.
        auto handler = b.Handler;
        connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    }
    m_Filters = {{Lang("General|DlgFilterTextFiles", "Textdateien (*.txt)")},
                 {Lang("General|DlgFilterAllFiles", "Alle Dateien (*.*)")}};
    m_Memo->setAcceptDrops(true);
    m_Memo->viewport()->setAcceptDrops(true);
    // Both widgets are watched because drag and drop events of a scroll area go to its viewport
    // first.
    m_Memo->viewport()->installEventFilter(this);
    m_Memo->installEventFilter(this);
    ApplyLanguage();
}

void TTextToolBar::ApplyLanguage()
{
    // A bar built without the Clear button has no child of that name; findChild then gives null
    // and the row is skipped.
    for (const TButton& b : kButtons)
        if (auto* button = m_ToolBar->findChild<QToolButton*>(m_Prefix + QLatin1String(b.Name)))
            button->setToolTip(Lang(b.Key, b.Default));
}

void TTextToolBar::Copy()
{
    // selectedText separates paragraphs with U+2029 instead of a newline, so without the
    // replacement the clipboard would carry that character where line breaks belong. toPlainText
    // already returns newlines.
    const QTextCursor cursor = m_Memo->textCursor();
    if (cursor.hasSelection())
        QApplication::clipboard()->setText(cursor.selectedText().replace(QChar(0x2029), QLatin1Char('\n')));
    else
        QApplication::clipboard()->setText(m_Memo->toPlainText());
}

void TTextToolBar::Paste()
{
    m_Memo->insertPlainText(QApplication::clipboard()->text());
}

void TTextToolBar::LoadFromFile()
{
    const QString name = Prompts().OpenFileName(m_Memo->window(), Lang("Main|DlgLoadFromFileTitle", "Laden aus Datei"), QString(),
                                                FileFilter(Lang("General|DlgFilterAllFiles", "Alle Dateien (*.*)"), QStringLiteral("*")));
    // A cancelled dialog gives an empty name and changes nothing. setPlainText also resets the
    // undo history, so the replaced text cannot be fetched back with undo.
    if (!name.isEmpty() && QFileInfo(name).isFile())
        m_Memo->setPlainText(CrLfToWidgetText(ReadFileText(name)));
}

void TTextToolBar::PasteFromFile()
{
    const QString name = Prompts().OpenFileName(m_Memo->window(), Lang("Main|DlgPasteFromFileTitle", "Einfügen aus Datei"),
                                                QString(),
                                                FileFilter(Lang("General|DlgFilterAllFiles", "Alle Dateien (*.*)"), QStringLiteral("*")));
    // Unlike loading, insertPlainText is an ordinary edit at the cursor, so it can be undone.
    if (!name.isEmpty() && QFileInfo(name).isFile())
        m_Memo->insertPlainText(CrLfToWidgetText(ReadFileText(name)));
}

void TTextToolBar::SaveToFile()
{
    QStringList filters;
    for (const TSaveFilter& f : m_Filters)
        filters.append(FileFilter(f.Text, QStringLiteral("*")));
    // A name without an extension gets the chosen filter's; "all files"
    // adds none.
    QString chosen;
    const QString name = WithFilterExtension(
        Prompts().SaveFileNameAndFilter(m_Memo->window(), Lang("Main|DlgSaveToFileTitle", "Speichern in Datei"),
                                        QString(), filters.join(QStringLiteral(";;")), chosen),
        chosen);
    if (name.isEmpty())
        return;
    // Line ends are converted before the UTF-8 encoding. A failed write is reported, and the
    // editor keeps its text either way.
    if (!WriteFileText(name, WidgetTextToCrLf(m_Memo->toPlainText()).toUtf8()))
        Prompts().MessageBox(m_Memo->window(), Lang("General|MsgWriteErrorText", "Beim Schreiben der Daten ist ein Fehler aufgetreten!"),
                             Lang("General|MsgWriteErrorTitle", "Fehler beim Schreiben der Daten"), TMsgIcon::Error,
                             TMsgButtons::Ok);
}

void TTextToolBar::Clear()
{
    m_Memo->clear();
}

bool TTextToolBar::DropFiles(const QStringList& Files)
{
    // The count is tested first, so first() is not reached with an empty list.
    if (Files.size() != 1 || !QFileInfo(Files.first()).isFile())
        return false;
    m_Memo->setPlainText(CrLfToWidgetText(ReadFileText(Files.first())));
    m_Memo->window()->activateWindow();
    return true;
}

bool TTextToolBar::eventFilter(QObject* Watched, QEvent* Event)
{
    // The drag enter and drag move events both derive from QDropEvent, so one cast serves them.
    // Drags without URLs fall through to the editor's own handling, which keeps dropping plain
    // text possible.
    if (Event->type() == QEvent::DragEnter || Event->type() == QEvent::DragMove) {
        auto* e = static_cast<QDropEvent*>(Event);
        if (e->mimeData()->hasUrls()) {
            e->acceptProposedAction();
            return true;
        }
    } else if (Event->type() == QEvent::Drop) {
        auto* e = static_cast<QDropEvent*>(Event);
        if (e->mimeData()->hasUrls()) {
            QStringList files;
            // A URL that is not a local file gives an empty string, which DropFiles refuses. The
            // event is consumed even after a refusal, so the editor does not insert the URLs as
            // text.
            for (const QUrl& u : e->mimeData()->urls())
                files.append(u.toLocalFile());
            DropFiles(files);
            e->acceptProposedAction();
            return true;
        }
    }
    return QObject::eventFilter(Watched, Event);
}
