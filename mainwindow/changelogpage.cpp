/*
 * Lets the user pick a format, version and state, builds the changelog text from the project's
 * to-dos and shows it as editable text and as an HTML preview. FillChangelogFormats supplies the
 * formats, Load binds the page to a project and empties it, and Refresh then lists that project's
 * versions and enables the create button. A click or a choice in a list ends in
 * btnChangelogCreateClick, which reads the combo boxes, calls the generation functions of
 * changelog.h, fills both sheets and emits ChangelogCreated. Copying and saving work on the text
 * sheet's content, so changes typed there are included.
 */
#include "mainwindow/changelogpage.h"

#include "core/changelogformats.h"
#include "core/fileutils.h"
#include "core/language.h"
#include "core/strutils.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "mainwindow/changelog.h"
#include "mainwindow/formTextEdit.h"
#include "mainwindow/maintexts.h"
#include "platform/prompts.h"
#include "platform/waitcursor.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

namespace {

// Parent must not be null: it owns the button and its style supplies the icon.
QToolButton* MakeToolButton(QWidget* Parent, const char* Name, QStyle::StandardPixmap Icon)
{
    auto* Button = new QToolButton(Parent);
    Button->setObjectName(QString::fromLatin1(Name));
    Button->setIcon(Parent->style()->standardIcon(Icon));
    Button->setAutoRaise(true);
    return Button;
}

} // namespace

// ---------------------------------------------------------------------------
// The preview

TChangelogBrowser::TChangelogBrowser(QWidget* Parent) : QTextBrowser(Parent)
{
    // A clicked link neither replaces the preview nor opens another program.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

// The browser asks here for what the HTML refers to, such as images and style sheets. An invalid
// QVariant means the resource is not loaded. Until SetAllowedFolder has been called with a folder,
// everything is refused.
QVariant TChangelogBrowser::loadResource(int Type, const QUrl& Name)
{
    // Nothing from a network, nothing relative, nothing outside the formats
    // folder.
    if (m_AllowedFolder.isEmpty())
        return QVariant();
    // A name without a scheme passes on to the path checks; one with a scheme must be "file".
    if (!Name.scheme().isEmpty() && !Name.isLocalFile())
        return QVariant();
    const QString Path = Name.isLocalFile() ? Name.toLocalFile() : Name.path();
    if (!QFileInfo(Path).isAbsolute())
        return QVariant();
    // The canonical path has symbolic links and ".." resolved and is empty for a file that does
    // not exist, so the comparison below sees the real location. The folder is resolved the same
    // way, or a link in its own path would make every comparison fail.
    const QString Real = QFileInfo(Path).canonicalFilePath();
    const QString Folder = QFileInfo(m_AllowedFolder).canonicalFilePath();
    // The added "/" keeps sibling folders out: with the folder "/s/Formats", "/s/Formats2/a.png"
    // shares the prefix but is refused, while "/s/Formats/a.png" is accepted.
    if (Real.isEmpty() || Folder.isEmpty() || !Real.startsWith(Folder + QLatin1Char('/')) ||
        !QFileInfo(Real).isFile())
        return QVariant();
    // Loads the resolved path that was checked, not the name as the page wrote it.
    return QTextBrowser::loadResource(Type, QUrl::fromLocalFile(Real));
}

void LoadHtmlIntoBrowser(QTextBrowser* Browser, const QString& Html)
{
    if (Browser)
        Browser->setHtml(Html);
}

// ---------------------------------------------------------------------------
// The page

TChangelogPage::TChangelogPage(QWidget* Parent) : QWidget(Parent)
{
    // The widgets must exist before ApplyLanguage, which uses their pointers without a null check.
    setObjectName(QStringLiteral("pnlChangelogPage"));
    BuildWidgets();
    ApplyLanguage();
}

void TChangelogPage::BuildWidgets()
{
    auto* Main = new QVBoxLayout(this);
    auto* Bar = new QHBoxLayout;

    m_FormatLabel = new QLabel(this);
    m_FormatLabel->setObjectName(QStringLiteral("lblChangelogFormat"));
    m_Format = new QComboBox(this);
    m_Format->setObjectName(QStringLiteral("cbChangelogFormat"));
    m_Format->setMinimumContentsLength(12);
    m_FormatLabel->setBuddy(m_Format);
    m_VersionLabel = new QLabel(this);
    m_VersionLabel->setObjectName(QStringLiteral("lblChangelogVersion"));
    m_Version = new QComboBox(this);
    m_Version->setObjectName(QStringLiteral("cbChangelogVersion"));
    m_Version->setMinimumContentsLength(10);
    m_VersionLabel->setBuddy(m_Version);
    m_StateLabel = new QLabel(this);
    m_StateLabel->setObjectName(QStringLiteral("lblChangelogState"));
    m_State = new QComboBox(this);
    m_State->setObjectName(QStringLiteral("cbChangelogState"));
    m_State->setMinimumContentsLength(10);
    m_StateLabel->setBuddy(m_State);
    m_Create = new QPushButton(this);
    m_Create->setObjectName(QStringLiteral("btnChangelogCreate"));
    // Stays disabled until Refresh finds at least one format in the list.
    m_Create->setEnabled(false);
    m_Copy = MakeToolButton(this, "tbCLCopy", QStyle::SP_FileDialogContentsView);
    m_Save = MakeToolButton(this, "tbCLSaveToFile", QStyle::SP_DialogSaveButton);
    m_Formats = MakeToolButton(this, "tbCLFormats", QStyle::SP_FileDialogDetailedView);

    Bar->addWidget(m_FormatLabel);
    Bar->addWidget(m_Format);
    Bar->addWidget(m_Formats);
    Bar->addWidget(m_VersionLabel);
    Bar->addWidget(m_Version);
    Bar->addWidget(m_StateLabel);
    Bar->addWidget(m_State);
    Bar->addWidget(m_Create);
    Bar->addStretch(1);
    Bar->addWidget(m_Copy);
    Bar->addWidget(m_Save);
    Main->addLayout(Bar);

    m_Pages = new QTabWidget(this);
    m_Pages->setObjectName(QStringLiteral("pcChangelog"));
    m_TextTab = new QWidget(m_Pages);
    m_TextTab->setObjectName(QStringLiteral("tabTextView"));
    auto* TextLayout = new QVBoxLayout(m_TextTab);
    TextLayout->setContentsMargins(0, 0, 0, 0);
    m_Memo = new QPlainTextEdit(m_TextTab);
    m_Memo->setObjectName(QStringLiteral("txtChangelog"));
    m_Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_Memo->setTabChangesFocus(false);
    TextLayout->addWidget(m_Memo);
    m_WebTab = new QWidget(m_Pages);
    m_WebTab->setObjectName(QStringLiteral("tabWebView"));
    auto* WebLayout = new QVBoxLayout(m_WebTab);
    WebLayout->setContentsMargins(0, 0, 0, 0);
    m_Browser = new TChangelogBrowser(m_WebTab);
    m_Browser->setObjectName(QStringLiteral("wbChangelog"));
    WebLayout->addWidget(m_Browser);
    // ApplyLanguage sets the captions by position, 0 for the text and 1 for the preview, so the
    // order of these two calls matters.
    m_Pages->addTab(m_TextTab, QString());
    m_Pages->addTab(m_WebTab, QString());
    m_Pages->setCurrentIndex(0);
    Main->addWidget(m_Pages, 1);

    // Only the user's choices start a generation, never a refill.
    connect(m_Create, &QPushButton::clicked, this, [this] { btnChangelogCreateClick(cltCreateButton); });
    // The activated signal also comes when the user picks the entry already shown, so choosing it
    // again generates again.
    connect(m_Format, &QComboBox::activated, this, [this] { btnChangelogCreateClick(cltFormatList); });
    connect(m_Version, &QComboBox::activated, this, [this] { btnChangelogCreateClick(cltVersionList); });
    connect(m_State, &QComboBox::activated, this, [this] { btnChangelogCreateClick(cltOther); });
    connect(m_Copy, &QToolButton::clicked, this, [this] { tbCLCopyClick(); });
    connect(m_Save, &QToolButton::clicked, this, [this] { tbCLSaveToFileClick(); });
    connect(m_Formats, &QToolButton::clicked, this, [this] { tbCLFormatsClick(); });
}

// Worked out at each call, so a settings folder that is set after the page was built is still
// picked up.
QString TChangelogPage::FormatsDir() const
{
    return ChangelogFormatsDir(Settings.SettingsDir);
}

void TChangelogPage::ApplyLanguage()
{
    m_FormatLabel->setText(Lang("Main|lblChangelogFormat", "Ausgabeformat:"));
    m_VersionLabel->setText(Lang("Main|lblChangelogVersion", "Version:"));
    m_StateLabel->setText(Lang("Main|lblChangelogState", "Status:"));
    m_Create->setText(Lang("Main|btnChangelogCreate", "Changelog erstellen"));
    m_Copy->setToolTip(Lang("Main|tbCLCopy", "Kopieren"));
    m_Save->setToolTip(Lang("Main|tbCLSaveToFile", "Speichern in Datei..."));
    m_Formats->setToolTip(Lang("Main|tbCLFormats", "Ausgabeformate bearbeiten..."));
    m_Pages->setTabText(0, Lang("Main|tabTextView", "Text / Quellcode"));
    m_Pages->setTabText(1, Lang("Main|tabWebView", "HTML-Vorschau"));

    // The format chosen by default, else the one used last; a name that
    // no format carries leaves no choice. With neither set (a new
    // installation) the list keeps its first format.
    const QString& Default = Settings.Changelog.DefaultFormat;
    // The default format wins over the recent one even when no format of that name exists; the
    // recent one is not tried as a second choice.
    const QString Wanted = Default.isEmpty() ? Settings.Changelog.RecentFormat : Default;
    if (!Wanted.isEmpty()) {
        const QSignalBlocker Block(m_Format);
        // This match ignores letter case, unlike the one in SelectFormat. findText gives -1 for an
        // unknown name, which clears the choice.
        m_Format->setCurrentIndex(m_Format->findText(Wanted, Qt::MatchFixedString));
    }

    // The state list is rebuilt because its captions are language texts. Entry 0 stands for all
    // states and entries 1 to 9 for the to-do states 0 to 8; btnChangelogCreateClick relies on
    // this shift by one.
    const QSignalBlocker Block(m_State);
    m_State->clear();
    m_State->addItem(Lang("Main|cbChangelogStateAll", "Alle"));
    for (int Number = 1; Number <= 9; ++Number)
        m_State->addItem(StateCaption(Settings.ToDo.StateUse, Number, Settings.ToDo.StateStrings[size_t(Number)]));
    const int Recent = Settings.Changelog.RecentState;
    // The stored index may be out of range, including the -1 saved when nothing was chosen; the
    // list then shows no choice.
    m_State->setCurrentIndex(Recent >= 0 && Recent < m_State->count() ? Recent : -1);
}

// Falls back to the first format when Name is empty or not listed; only an empty list ends without
// a choice.
void TChangelogPage::SelectFormat(const QString& Name)
{
    const QSignalBlocker Block(m_Format);
    int Index = Name.isEmpty() ? -1 : m_Format->findText(Name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (Index < 0 && m_Format->count() > 0)
        Index = 0;
    m_Format->setCurrentIndex(Index);
}

void TChangelogPage::FillChangelogFormats()
{
    // Read before the list is cleared, so the choice survives the refill by its name. If "B" of
    // "A, B, C" was deleted or renamed, "A" is selected.
    const QString Current = m_Format->currentText();
    {
        const QSignalBlocker Block(m_Format);
        m_Format->clear();
        m_Format->addItems(ListChangelogFormats(FormatsDir()));
    }
    SelectFormat(Current);
    m_Browser->SetAllowedFolder(FormatsDir());
}

// Leaves the version list empty; Refresh fills it. Emptying it also drops the previous project's
// choice, so the next Refresh starts at the product version.
void TChangelogPage::Load(qint64 ProjectId)
{
    m_ProjectId = ProjectId;
    m_Memo->clear();
    LoadHtmlIntoBrowser(m_Browser, QString());
    const QSignalBlocker Block(m_Version);
    m_Version->clear();
}

void TChangelogPage::Clear()
{
    // A negative id makes Refresh skip the database query.
    Load(-1);
    m_Create->setEnabled(false);
}

void TChangelogPage::Refresh(const QString& ProductVersion)
{
    // Both values must be taken before clear() resets them. The index tells "all versions" (0) and
    // no choice (-1) apart from a real version, which the text alone can't do reliably.
    const QString RememberedText = m_Version->currentText();
    const int RememberedIndex = m_Version->currentIndex();
    const QSignalBlocker Block(m_Version);
    m_Version->clear();
    if (m_Format->count() == 0) {
        m_Create->setEnabled(false);
        return;
    }

    QStringList Versions;
    if (m_ProjectId >= 0 && MainDatabase) {
        try {
            Versions = ChangelogVersions(*MainDatabase, m_ProjectId);
        } catch (const ESQLiteException&) {
            // A failed query is treated like a project without versions.
            Versions.clear();
        }
    }
    if (!Versions.isEmpty()) {
        const QString All = GetLangText(QStringLiteral("Main|lblChangelogVersionAll"),
                          Lang("Main|ChangelogAllVersions", "Alle Versionen"));
        m_Version->addItem(All);
        m_Version->addItems(Versions);

        // The previous choice by its text; else the product version; else
        // all versions.
        int Index = RememberedIndex > 0 ? Versions.indexOf(RememberedText) + 1 : -1;
        // Positions in the combo box are one above those in Versions because of the "all" entry.
        // With "All, 2.0, 1.5" and "1.5" remembered, indexOf gives 1 and Index becomes 2. A
        // remembered 0 keeps "all".
        if (Index <= 0 && RememberedIndex == 0)
            Index = 0;
        // Reached with -1 when nothing was chosen before, as after Load. The product version is
        // compared ignoring case, and "all" stays when it is empty or not in the list.
        if (Index < 0) {
            Index = 0;
            for (int i = 0; i < Versions.size(); ++i) {
                if (Versions.at(i).compare(ProductVersion, Qt::CaseInsensitive) == 0) {
                    Index = i + 1;
                    break;
                }
            }
        }
        m_Version->setCurrentIndex(Index);
    }
    // Enabled even without versions; a click then tells the user that there are no entries.
    m_Create->setEnabled(true);
}

// The widget separates lines with LF alone; the saved file gets CR LF.
QString TChangelogPage::ChangelogText() const
{
    QString Text = m_Memo->toPlainText();
    Text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return Text;
}

// Generates the changelog for the current choices; Trigger is only passed on to ChangelogCreated.
// The old text is removed first, so a generation that fails leaves the text sheet empty rather
// than showing a result that no longer fits the choices.
void TChangelogPage::btnChangelogCreateClick(int Trigger)
{
    m_Memo->clear();
    // A filled list holds the "all" entry and at least one version, so fewer than two entries
    // means no versions. This return skips the final stage: the recent choices are not stored and
    // no signal is emitted.
    if (m_Version->count() < 2) {
        Prompts().MessageBox(this, Lang("Main|MsgChangelogNoVerText", "Es sind keine Einträge vorhanden."),
                             Lang("Main|MsgChangelogNoVerTitle", "Keine Einträge vorhanden"),
                             TMsgIcon::Information, TMsgButtons::Ok);
        return;
    }

    TWaitCursor Wait;
    QString Text;
    bool Generated = false;
    try {
        const QString FormatDir = ChangelogFormatDir(FormatsDir(), m_Format->currentText());
        TChangelogTemplate Template;
        QString TooLarge;
        // Without an open database the format counts as missing. That case shows no message and
        // leaves the text empty, but the final stage below still runs.
        const TChangelogTemplateLoad Load =
            MainDatabase ? LoadChangelogTemplateChecked(FormatDir, Template, &TooLarge) : TChangelogTemplateLoad::Missing;
        if (Load == TChangelogTemplateLoad::TooLarge) {
            // The normal cursor must be back before the message box waits for the user.
            Wait.Restore();
            Prompts().MessageBox(this, ChangelogPartTooLargeText(TooLarge, QFileInfo(TooLarge).size()),
                                 Lang("Main|MsgChangelogPartTooLargeTitle", "Vorlage zu gro\u00DF"),
                                 TMsgIcon::Error, TMsgButtons::Ok);
        }
        if (Load == TChangelogTemplateLoad::Ok) {
            TChangelogRequest Request;
            Request.ProjectId = m_ProjectId;
            // "All" is expanded into the listed versions in list order, so "All, 2.0, 1.5"
            // requests 2.0 and then 1.5. A single choice requests just that text.
            if (m_Version->currentIndex() == 0) {
                for (int i = 1; i < m_Version->count(); ++i)
                    Request.Versions << m_Version->itemText(i);
            } else if (m_Version->currentIndex() > 0) {
                Request.Versions << m_Version->currentText();
            }
            // Undoes the shift of the state list: entry 3 gives state 2, entry 0 gives -1 for all
            // states, and no choice (-1) gives -2, which the next line also turns into -1.
            const int State = m_State->currentIndex() - 1;
            Request.State = (State >= 0 && State <= 8) ? State : -1;
            Text = BuildChangelog(*MainDatabase, Template, Request, Settings.ToDo.ChangeTypeList,
                                  TChangelogDateContext());
            // Set before the preview is built, so an exception there does not stop the automatic
            // copy of the finished text.
            Generated = true;
            m_Memo->setPlainText(CrLfToWidgetText(Text));

            // The preview page: the format's skeleton with the text in it.
            m_Browser->SetAllowedFolder(FormatsDir());
            QString CurrentDir = FormatsDir();
            CurrentDir.chop(1);
            LoadHtmlIntoBrowser(m_Browser,
                                BuildChangelogPreview(FormatDir, Template.Options.Encoding, CurrentDir, Text));
        }
    } catch (const std::exception&) {
        // Ends the generation where it failed; the final stage still runs.
    }

    if (Generated && Settings.Changelog.AutoCopy)
        QGuiApplication::clipboard()->setText(m_Memo->toPlainText());

    // Stored after failures too, and before the signal, so a receiver that reloads the views finds
    // the current choices in the settings.
    Settings.Changelog.RecentFormat = m_Format->currentText();
    Settings.Changelog.RecentState = m_State->currentIndex();
    Wait.Restore();
    emit ChangelogCreated(Trigger);
}

void TChangelogPage::tbCLCopyClick()
{
    // A selection is copied by the widget itself; without one the whole text goes to the
    // clipboard.
    const QString Selected = m_Memo->textCursor().selectedText();
    if (!Selected.isEmpty()) {
        m_Memo->copy();
        return;
    }
    QGuiApplication::clipboard()->setText(m_Memo->toPlainText());
}

void TChangelogPage::tbCLSaveToFileClick()
{
    const QString Filter = DialogFilter(Lang("General|DlgFilterTextFiles", "Textdateien (*.txt)") +
                                        QStringLiteral("|*.txt|") +
                                        Lang("General|DlgFilterAllFiles", "Alle Dateien (*.*)") +
                                        QStringLiteral("|*.*"));
    // Asked at each save, so the dialog starts in the folder that is current then; without a
    // function the folder is empty.
    const QString Folder = m_ProjectFolder ? m_ProjectFolder() : QString();
    QString Chosen;
    // A name without any extension gets the one of the chosen filter.
    const QString FileName = WithFilterExtension(
        Prompts().SaveFileNameAndFilter(this, Lang("Main|DlgSaveToFileTitle", "Speichern in Datei"), Folder, Filter,
                                        Chosen),
        Chosen);
    // An empty name means that no file was chosen, and nothing is written.
    if (FileName.isEmpty())
        return;
    if (!WriteFileText(FileName, ChangelogText().toUtf8()))
        Prompts().MessageBox(this, Lang("General|MsgWriteErrorText", "Beim Schreiben der Daten ist ein Fehler aufgetreten!"),
                             Lang("General|MsgWriteErrorTitle", "Fehler beim Schreiben der Daten"), TMsgIcon::Error,
                             TMsgButtons::Ok);
}

// The returned function shows the text in a modal dialog. On Cancel it returns false and leaves
// Text as it was; on acceptance Text gets the edited content with the widget's line breaks.
TTextEditorFunction ChangelogTextEditor()
{
    return [](QWidget* Parent, const QString& Caption, QString& Text) {
        TfrmTextEdit Dialog(Parent);
        Dialog.setWindowTitle(Caption);
        Dialog.SetText(Text);
        if (Dialog.exec() != QDialog::Accepted)
            return false;
        Text = CrLfToWidgetText(Dialog.Text());
        return true;
    };
}

void TChangelogPage::tbCLFormatsClick()
{
    // An opener that has been set replaces the built-in dialog; the refill and the signal below
    // follow in both cases.
    if (m_FormatsOpener) {
        m_FormatsOpener();
    } else {
        // Folders created, renamed or deleted stay so also after Cancel.
        ShowChangelogFormatsDialog(this, FormatsDir(), Settings.Changelog, ChangelogTextEditor());
    }
    // Must come before the signal: the main window's module answers it with Refresh when this page
    // is active, and Refresh enables the create button by the number of formats listed.
    FillChangelogFormats();
    emit FormatsEdited();
}
