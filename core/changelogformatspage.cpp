/*
 * Builds the settings page on which the user edits changelog output formats, and a dialog that
 * hosts this page. The format box selects a folder; its options and five text parts are loaded
 * into the widgets, and pending edits go back to that folder before another one is loaded.
 * m_EditedFormat names the folder the widgets belong to, m_Modified tells whether they hold
 * unsaved edits, and m_Loading mutes the text handlers while the code itself changes the texts.
 * List refills block signals, so each handler that refills the format box calls
 * cbChangelogFormatChange itself afterwards. Accept performs the last save and hands the general
 * options to the caller.
 */
#include "core/changelogformatspage.h"

#include "core/changelogformats.h"
#include "core/language.h"
#include "core/strutils.h"
#include "platform/prompts.h"
#include "platform/waitcursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The widgets and texts of one text part, in the order of TChangelogPart.
struct TPartRow {
    // Object name of the text field.
    const char* Field;
    // Object name of the label above the field.
    const char* Label;
    // Language key of the label, with LabelDefault as the built-in caption.
    const char* LabelKey;
    const char* LabelDefault;
    // Object name of the button that opens the external editor for this part.
    const char* Button;
    // Language key used twice: as the tool tip of the button and as the title passed to the text
    // editor.
    const char* EditKey;
    const char* EditDefault;
};

// The row index is also the part number used for reading and writing files, so the rows must keep
// the order of the enum: row 2 is clpEntry and belongs to "Entry.txt". Object names pass through
// fromLatin1 and should stay plain ASCII; captions such as "Fußzeilenvorlage:" go through Lang
// only.
const TPartRow PartRows[ChangelogPartCount] = {
    {"txtChangelogPageHeader", "lblChangelogPageHeader", "Settings|lblChangelogPageHeader", "Erste Zeile:",
     "btnCLPageHeaderEdit", "Settings|ChanglogPageHeaderEditTitle", "Erste Zeile bearbeiten"},
    {"txtChangelogHeader", "lblChangelogHeader", "Settings|lblChangelogHeader", "Kopfzeilenvorlage:",
     "btnCLHeaderEdit", "Settings|ChanglogHeaderEditTitle", "Kopfzeile bearbeiten"},
    {"txtChangelogEntry", "lblChangelogEntry", "Settings|lblChangelogEntry", "Eintragsvorlage:", "btnCLEntryEdit",
     "Settings|ChanglogEntryEditTitle", "Eintragsvorlage bearbeiten"},
    {"txtChangelogFooter", "lblChangelogFooter", "Settings|lblChangelogFooter", "Fußzeilenvorlage:",
     "btnCLFooterEdit", "Settings|ChanglogFooterEditTitle", "Fußzeile bearbeiten"},
    {"txtChangelogPageFooter", "lblChangelogPageFooter", "Settings|lblChangelogPageFooter", "Letzte Zeile:",
     "btnCLPageFooterEdit", "Settings|ChanglogPageFooterEditTitle", "Letzte Zeile bearbeiten"},
};

// Text serves as the fallback face: a tool button in its default style shows the icon alone and
// falls back to the text when the style supplies no icon.
QToolButton* MakeToolButton(QWidget* Parent, const char* Name, QStyle::StandardPixmap Icon, const QString& Text)
{
    auto* Button = new QToolButton(Parent);
    Button->setObjectName(QString::fromLatin1(Name));
    Button->setIcon(Parent->style()->standardIcon(Icon));
    Button->setText(Text);
    Button->setAutoRaise(true);
    return Button;
}

} // namespace

// The order matters. The encoding list must have its items before a format is loaded, because
// loading selects one by index, and the default format must be known before loading, because
// loading refills the default list from m_DefaultName.
TChangelogFormatsPage::TChangelogFormatsPage(const QString& FormatsDir, const TChangelog& Options,
                                             QWidget* Parent)
    : QWidget(Parent), m_FormatsDir(FormatsDir)
{
    setObjectName(QStringLiteral("pnlSettingsChangelog"));
    BuildWidgets();
    ApplyTexts();
    FillEncodingList();

    m_AutoCopy->setChecked(Options.AutoCopy);
    // An empty stored name stands for the entry "most recently used format"; the flag keeps this
    // case apart from a named format that is not in the list.
    m_DefaultIsRecent = Options.DefaultFormat.isEmpty();
    m_DefaultName = Options.DefaultFormat;
    FillFormatList(QString());
    // Filling the list blocks its signals, so the first format is loaded by this explicit call.
    cbChangelogFormatChange();
    // Loading returns early when there is no format, so the list is filled here for that case too.
    FillDefaultFormatList(m_DefaultName);
}

// Creates the widgets without captions, which ApplyTexts sets, and connects the signals last for
// all but the part fields and their buttons. Those are connected inside the loop, where each
// lambda captures its own part number.
void TChangelogFormatsPage::BuildWidgets()
{
    auto* Main = new QVBoxLayout(this);

    m_Title = CreateSettingsTitleBar(this, QStringLiteral("lblSettingsChangelogTitle"));
    Main->addWidget(m_Title);

    m_AutoCopy = new QCheckBox(this);
    m_AutoCopy->setObjectName(QStringLiteral("chkChangelogAutoCopy"));
    Main->addWidget(m_AutoCopy);

    auto* DefaultRow = new QHBoxLayout;
    m_DefaultLabel = new QLabel(this);
    m_DefaultLabel->setObjectName(QStringLiteral("lblChangelogDefaultFormat"));
    m_Default = new QComboBox(this);
    m_Default->setObjectName(QStringLiteral("cmbChangelogDefaultFormat"));
    m_Default->setEditable(false);
    m_DefaultLabel->setBuddy(m_Default);
    DefaultRow->addWidget(m_DefaultLabel);
    DefaultRow->addWidget(m_Default, 1);
    Main->addLayout(DefaultRow);

    m_TemplateGroup = new QGroupBox(this);
    m_TemplateGroup->setObjectName(QStringLiteral("grpChangelogTemplate"));
    auto* Group = new QGridLayout(m_TemplateGroup);

    m_FormatLabel = new QLabel(m_TemplateGroup);
    m_FormatLabel->setObjectName(QStringLiteral("lblChangelogFormat"));
    m_Format = new QComboBox(m_TemplateGroup);
    m_Format->setObjectName(QStringLiteral("cbChangelogFormat"));
    m_Format->setEditable(false);
    m_FormatLabel->setBuddy(m_Format);
    m_New = MakeToolButton(m_TemplateGroup, "tbChangelogNew", QStyle::SP_FileDialogNewFolder, QStringLiteral("+"));
    m_Rename = MakeToolButton(m_TemplateGroup, "tbChangelogRename", QStyle::SP_FileDialogDetailedView,
                              QStringLiteral("R"));
    m_Delete = MakeToolButton(m_TemplateGroup, "tbChangelogDelete", QStyle::SP_TrashIcon, QStringLiteral("-"));
    auto* FormatRow = new QHBoxLayout;
    FormatRow->addWidget(m_Format, 1);
    FormatRow->addWidget(m_New);
    FormatRow->addWidget(m_Rename);
    FormatRow->addWidget(m_Delete);
    Group->addWidget(m_FormatLabel, 0, 0);
    Group->addLayout(FormatRow, 0, 1);

    m_EncodingLabel = new QLabel(m_TemplateGroup);
    m_EncodingLabel->setObjectName(QStringLiteral("lblChangelogEncoding"));
    m_Encoding = new QComboBox(m_TemplateGroup);
    m_Encoding->setObjectName(QStringLiteral("cbChangelogEncoding"));
    m_Encoding->setEditable(false);
    m_EncodingLabel->setBuddy(m_Encoding);
    Group->addWidget(m_EncodingLabel, 1, 0);
    Group->addWidget(m_Encoding, 1, 1);

    m_AltGroup = new QGroupBox(m_TemplateGroup);
    m_AltGroup->setObjectName(QStringLiteral("grpChangelogAlt"));
    auto* Alt = new QHBoxLayout(m_AltGroup);
    m_UseAltDesc = new QCheckBox(m_AltGroup);
    m_UseAltDesc->setObjectName(QStringLiteral("chkUseAltDesc"));
    m_UseAltTitle = new QCheckBox(m_AltGroup);
    m_UseAltTitle->setObjectName(QStringLiteral("chkUseAltTitle"));
    Alt->addWidget(m_UseAltDesc);
    Alt->addWidget(m_UseAltTitle);
    Alt->addStretch(1);
    Group->addWidget(m_AltGroup, 2, 0, 1, 2);

    // The five parts lie on an inner panel taller than its visible frame.
    m_Scroll = new QScrollArea(m_TemplateGroup);
    m_Scroll->setObjectName(QStringLiteral("pnlChangelogTemplatesScrollbox"));
    m_Scroll->setWidgetResizable(true);
    m_Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_Scroll->verticalScrollBar()->setObjectName(QStringLiteral("sbChangelogTemplates"));
    // Created without a parent; setWidget below passes the ownership to the scroll area.
    auto* Inner = new QWidget;
    Inner->setObjectName(QStringLiteral("pnlChangelogTemplates"));
    auto* Parts = new QGridLayout(Inner);
    // Each part takes two grid rows: the label in row 2 * i across both columns, the field and its
    // button in the row below. For clpEntry (i = 2) these are rows 4 and 5.
    for (int i = 0; i < ChangelogPartCount; ++i) {
        const TPartRow& Row = PartRows[i];
        m_PartLabels[i] = new QLabel(Inner);
        m_PartLabels[i]->setObjectName(QString::fromLatin1(Row.Label));
        m_Parts[i] = new QPlainTextEdit(Inner);
        m_Parts[i]->setObjectName(QString::fromLatin1(Row.Field));
        m_Parts[i]->setLineWrapMode(QPlainTextEdit::NoWrap);
        m_Parts[i]->setMinimumHeight(i == clpEntry ? 90 : 60);
        // Lets eventFilter see the field gain the focus, so that a part reached with the Tab key
        // is scrolled into view.
        m_Parts[i]->installEventFilter(this);
        m_PartLabels[i]->setBuddy(m_Parts[i]);
        m_PartEdit[i] = MakeToolButton(Inner, Row.Button, QStyle::SP_FileDialogContentsView, QStringLiteral("..."));
        Parts->addWidget(m_PartLabels[i], 2 * i, 0, 1, 2);
        Parts->addWidget(m_Parts[i], 2 * i + 1, 0);
        Parts->addWidget(m_PartEdit[i], 2 * i + 1, 1, Qt::AlignTop);
        // textChanged also fires for changes made by the code, which is why PartChanged checks
        // m_Loading.
        connect(m_Parts[i], &QPlainTextEdit::textChanged, this, [this, i] { PartChanged(i); });
        connect(m_PartEdit[i], &QToolButton::clicked, this, [this, i] { EditPart(i); });
        // Stays hidden until SetTextEditor supplies an editor.
        m_PartEdit[i]->setVisible(false);
    }
    m_Scroll->setWidget(Inner);
    m_Scroll->setMinimumHeight(180);
    Group->addWidget(m_Scroll, 3, 0, 1, 2);
    Group->setRowStretch(3, 1);
    Group->setColumnStretch(1, 1);
    Main->addWidget(m_TemplateGroup, 1);

    // Fires for index changes made by the code as well. FillFormatList blocks it, as clearing and
    // refilling would otherwise save and load formats half-way through.
    connect(m_Format, &QComboBox::currentIndexChanged, this, [this] { cbChangelogFormatChange(); });
    connect(m_New, &QToolButton::clicked, this, [this] { tbChangelogNewClick(); });
    connect(m_Rename, &QToolButton::clicked, this, [this] { tbChangelogRenameClick(); });
    connect(m_Delete, &QToolButton::clicked, this, [this] { tbChangelogDeleteClick(); });
    // clicked, unlike toggled, does not fire for setChecked, so loading a format does not mark it
    // as modified.
    connect(m_UseAltDesc, &QCheckBox::clicked, this, [this] { m_Modified = true; });
    connect(m_UseAltTitle, &QCheckBox::clicked, this, [this] { m_Modified = true; });
    // activated fires for a choice by the user, not for setCurrentIndex.
    connect(m_Encoding, &QComboBox::activated, this, [this] { m_Modified = true; });
    // The user's choice of the default format, kept by name over refills.
    connect(m_Default, &QComboBox::currentIndexChanged, this, [this](int Index) {
        // Row 0 is the entry for the most recently used format, and the formats start at row 1.
        // FillDefaultFormatList blocks this signal, so a refill cannot overwrite the remembered
        // choice.
        m_DefaultIsRecent = Index == 0;
        m_DefaultName = Index > 0 ? m_Default->itemText(Index) : QString();
    });
}

// An empty function hides the edit buttons again; EditPart tests the same function before calling
// it.
void TChangelogFormatsPage::SetTextEditor(TTextEditorFunction Editor)
{
    m_Editor = std::move(Editor);
    for (QToolButton* Button : m_PartEdit)
        Button->setVisible(bool(m_Editor));
}

// Refills the captions in the current language while keeping the selected row, which is possible
// because the order of the encodings does not depend on the language. On the first call the index
// is -1 and stays so until a format is loaded.
void TChangelogFormatsPage::FillEncodingList()
{
    const QSignalBlocker Block(m_Encoding);
    const int Index = m_Encoding->currentIndex();
    m_Encoding->clear();
    for (const TChangelogEncoding& E : ChangelogEncodings)
        m_Encoding->addItem(Lang(E.LangKey, E.Caption), QString::fromLatin1(E.Name));
    m_Encoding->setCurrentIndex(Index);
}

void TChangelogFormatsPage::ApplyTexts()
{
    m_Title->setText(QLatin1Char(' ') + Lang("Settings|lblSettingsChangelogTitle", "Changelog"));
    m_AutoCopy->setText(Lang("Settings|chkChangelogAutoCopy", "Changelog nach Erstellung automatisch kopieren"));
    m_DefaultLabel->setText(Lang("Settings|lblChangelogDefaultFormat", "Standard-Format"));
    m_TemplateGroup->setTitle(Lang("Settings|grpChangelogTemplate", "Vorlagen für das Ausgabeformat"));
    m_FormatLabel->setText(Lang("Settings|lblChangelogFormat", "Ausgabeformat:"));
    m_New->setToolTip(Lang("Settings|tbChangelogNew", "Neues Ausgabeformat erstellen"));
    m_Rename->setToolTip(Lang("Settings|tbChangelogRename", "Ausgabeformat umbenennen"));
    m_Delete->setToolTip(Lang("Settings|tbChangelogDelete", "Ausgabeformat löschen"));
    m_EncodingLabel->setText(Lang("Settings|lblChangelogEncoding", "Kodierung der Daten:"));
    m_AltGroup->setTitle(Lang("Settings|grpChangelogAlt", "Alternative Daten für Changelog"));
    m_UseAltDesc->setText(Lang("Settings|chkUseAltDesc", "1. Beschreibung verwenden"));
    m_UseAltTitle->setText(Lang("Settings|chkUseAltTitle", "2. Titel verwenden"));
    for (int i = 0; i < ChangelogPartCount; ++i) {
        m_PartLabels[i]->setText(Lang(PartRows[i].LabelKey, PartRows[i].LabelDefault));
        m_PartEdit[i]->setToolTip(Lang(PartRows[i].EditKey, PartRows[i].EditDefault));
    }
    ApplyLanguageFont(this);
}

// Loading the format again saves pending edits first, so a change of language writes them to disk
// instead of losing them. The selected format is carried over by its name.
void TChangelogFormatsPage::ApplyLanguage()
{
    ApplyTexts();
    FillEncodingList();
    FillFormatList(m_Format->currentText());
    cbChangelogFormatChange();
}

QString TChangelogFormatsPage::FormatDir(const QString& Name) const
{
    return ChangelogFormatDir(m_FormatsDir, Name);
}

// Selects Name, compared as a whole and without regard to case. When Name is empty or not found
// the first format is selected, and with no formats at all the index is -1. The caller has to load
// the selected format afterwards.
void TChangelogFormatsPage::FillFormatList(const QString& Name)
{
    const QSignalBlocker Block(m_Format);
    m_Format->clear();
    m_Format->addItems(ListChangelogFormats(m_FormatsDir));
    int Index = Name.isEmpty() ? -1 : m_Format->findText(Name, Qt::MatchFixedString);
    if (Index < 0)
        Index = m_Format->count() > 0 ? 0 : -1;
    m_Format->setCurrentIndex(Index);
}

// Rebuilds the list and selects the remembered choice. A named format that is not in the list
// leaves the box without a selection (-1) rather than switching visibly to the first entry.
void TChangelogFormatsPage::FillDefaultFormatList(const QString& DefaultFormat)
{
    const QSignalBlocker Block(m_Default);
    m_Default->clear();
    m_Default->addItem(Lang("Settings|cmbChangelogDefaultFormat", "Zuletzt verwendetes Format"));
    m_Default->addItems(ListChangelogFormats(m_FormatsDir));
    int Index = -1;
    if (m_DefaultIsRecent) {
        Index = 0;
    } else if (!DefaultFormat.isEmpty()) {
        // Starts at 1 so that a format whose name equals the caption of row 0 is not mistaken for
        // that entry.
        for (int i = 1; i < m_Default->count(); ++i) {
            if (m_Default->itemText(i).compare(DefaultFormat, Qt::CaseInsensitive) == 0) {
                Index = i;
                break;
            }
        }
    }
    m_Default->setCurrentIndex(Index);
}

// Gives the empty text both for row 0 and for no selection, so a default format missing from the
// list is handed on like "most recently used".
QString TChangelogFormatsPage::DefaultFormatChoice() const
{
    const int Index = m_Default->currentIndex();
    return Index > 0 ? m_Default->itemText(Index) : QString();
}

// Leaves the format box and the button for a new format alone: with no format present, creating
// one must remain possible.
void TChangelogFormatsPage::SetEditorEnabled(bool Enabled)
{
    m_EncodingLabel->setEnabled(Enabled);
    m_Encoding->setEnabled(Enabled);
    m_AltGroup->setEnabled(Enabled);
    m_UseAltDesc->setEnabled(Enabled);
    m_UseAltTitle->setEnabled(Enabled);
    for (int i = 0; i < ChangelogPartCount; ++i) {
        m_PartLabels[i]->setEnabled(Enabled);
        m_Parts[i]->setEnabled(Enabled);
        m_PartEdit[i]->setEnabled(Enabled);
    }
    m_Rename->setEnabled(Enabled);
    m_Delete->setEnabled(Enabled);
}

// Empties the check boxes and texts but not the encoding, which the caller sets. With a part
// length of 0 the limit in PartChanged is back at MaxChangelogPartLength.
void TChangelogFormatsPage::ClearEditor()
{
    m_Loading = true;
    m_UseAltDesc->setChecked(false);
    m_UseAltTitle->setChecked(false);
    for (int i = 0; i < ChangelogPartCount; ++i) {
        m_Parts[i]->clear();
        m_PartLength[i] = 0;
    }
    m_Loading = false;
}

// Writes the widgets to the folder of m_EditedFormat, not to the one selected in the format box,
// which may already show the next format. True when there was nothing to save or everything was
// written.
bool TChangelogFormatsPage::SaveEditedFormat()
{
    if (!m_Modified || m_EditedFormat.isEmpty())
        return true;
    const QString Dir = FormatDir(m_EditedFormat);
    if (Dir.isEmpty())
        return false;
    TWaitCursor Wait;
    TChangelogFormatOptions Options;
    Options.UseDescription = m_UseAltDesc->isChecked();
    Options.UseTitle = m_UseAltTitle->isChecked();
    const int Encoding = m_Encoding->currentIndex();
    // The row of the list is the index into ChangelogEncodings, because FillEncodingList adds the
    // entries in that order. No selection is stored as "NONE".
    Options.Encoding = Encoding >= 0 ? QString::fromLatin1(ChangelogEncodings[Encoding].Name) : QStringLiteral("NONE");
    bool Ok = WriteChangelogFormatOptions(Dir, Options);
    // The write stands before "&& Ok", so the remaining parts are still written after one has
    // failed.
    for (int i = 0; i < ChangelogPartCount; ++i)
        Ok = WriteChangelogPart(Dir, i, WidgetTextToCrLf(m_Parts[i]->toPlainText())) && Ok;
    // Cleared after a failure as well, so the same edits are not written again unless the user
    // changes something.
    m_Modified = false;
    if (!Ok) {
        // The callers go on to another format; the user must at least learn
        // that the edits did not reach the disk.
        Wait.Restore();
        Prompts().MessageBox(this, Lang("General|MsgWriteErrorText", "Beim Schreiben der Daten ist ein Fehler aufgetreten!"),
                             Lang("General|MsgWriteErrorTitle", "Fehler beim Schreiben der Daten"), TMsgIcon::Error,
                             TMsgButtons::Ok);
    }
    return Ok;
}

// Moves the editor from the old format to the one selected in the format box. Callers that have
// already saved, renamed or deleted the old format clear m_EditedFormat first, which turns the
// save at the start into a no-op.
void TChangelogFormatsPage::cbChangelogFormatChange()
{
    // Must come first: the widgets still hold the texts of the old format, and ClearEditor would
    // discard them.
    SaveEditedFormat();
    TWaitCursor Wait;
    ClearEditor();
    m_EditedFormat.clear();
    m_Modified = false;

    // Without a selection the name is empty, and so is the folder, which leads to the disabled,
    // empty editor below.
    const QString Name = m_Format->currentIndex() >= 0 ? m_Format->currentText() : QString();
    const QString Dir = FormatDir(Name);
    if (Dir.isEmpty()) {
        {
            const QSignalBlocker Block(m_Encoding);
            m_Encoding->setCurrentIndex(0);
        }
        SetEditorEnabled(false);
        return;
    }

    m_Loading = true;
    const TChangelogFormatOptions Options = ReadChangelogFormatOptions(Dir);
    m_UseAltDesc->setChecked(Options.UseDescription);
    m_UseAltTitle->setChecked(Options.UseTitle);
    {
        const QSignalBlocker Block(m_Encoding);
        m_Encoding->setCurrentIndex(ChangelogEncodingIndex(Options.Encoding));
    }
    for (int i = 0; i < ChangelogPartCount; ++i) {
        m_Parts[i]->setPlainText(CrLfToWidgetText(ReadChangelogPart(Dir, i)));
        // PartChanged is muted while loading, so the length is recorded here. It is taken from the
        // widget's text because PartChanged measures that text too, with its own form of line
        // breaks.
        m_PartLength[i] = int(m_Parts[i]->toPlainText().size());
    }
    m_Loading = false;
    // Set only after the texts are complete; from here on a save goes to this folder.
    m_EditedFormat = Name;
    m_Modified = false;
    SetEditorEnabled(true);

    FillDefaultFormatList(m_DefaultName);
}

// Enforces the length limit after each change and marks the format as modified. The limit follows
// an overlong text downwards: a stored part of 5000 characters may keep 5000, after cutting it to
// 4500 the limit is 4500, and from 4096 down it stays at 4096.
void TChangelogFormatsPage::PartChanged(int Part)
{
    if (m_Loading)
        return;
    QPlainTextEdit* Edit = m_Parts[Part];
    const int Length = int(Edit->toPlainText().size());
    // Typing and pasting stop at the limit; a longer stored text is kept.
    const int Limit = qMax(MaxChangelogPartLength, m_PartLength[Part]);
    // The excess is taken from just before the caret, where typed or pasted text ends. With a
    // limit of 4096, pasting 20 characters at position 10 into a text of 4090 gives 4110 with the
    // caret at 30; positions 16 to 30 are removed, so the first 6 pasted characters remain.
    if (Length > Limit) {
        QTextCursor Cursor = Edit->textCursor();
        const int Excess = Length - Limit;
        const int End = Cursor.position();
        const int Start = qMax(0, End - Excess);
        // Removing text fires textChanged again; the flag keeps this method from being re-entered.
        m_Loading = true;
        Cursor.setPosition(Start);
        Cursor.setPosition(End, QTextCursor::KeepAnchor);
        Cursor.removeSelectedText();
        if (Edit->toPlainText().size() > Limit) {   // the excess was not before the caret
            // With the caret at 4 and an excess of 14, only 4 characters could go before it; the
            // other 10 are cut from the end of the text.
            Cursor.movePosition(QTextCursor::End);
            Cursor.setPosition(Limit, QTextCursor::KeepAnchor);
            Cursor.removeSelectedText();
        }
        Edit->setTextCursor(Cursor);
        m_Loading = false;
    }
    m_PartLength[Part] = int(Edit->toPlainText().size());
    m_Modified = true;
}

// Passes the text of the part to the external editor and takes the result over only when the
// editor returns true.
void TChangelogFormatsPage::EditPart(int Part)
{
    if (!m_Editor || !m_Parts[Part]->isEnabled())
        return;
    QString Text = m_Parts[Part]->toPlainText();
    if (!m_Editor(this, Lang(PartRows[Part].EditKey, PartRows[Part].EditDefault), Text))
        return;
    const int Limit = qMax(MaxChangelogPartLength, m_PartLength[Part]);
    // Shortened before it reaches the field, so the surplus is cut from the end and PartChanged
    // finds nothing to trim.
    if (Text.size() > Limit)
        Text.truncate(Limit);
    m_Parts[Part]->setPlainText(Text);   // counts as a change
}

void TChangelogFormatsPage::tbChangelogNewClick()
{
    QString Name;
    if (!Prompts().InputQuery(this, Lang("Settings|DlgChangelogNewTitle", "Neues Ausgabeformat erstellen"),
                              Lang("Settings|DlgChangelogNewText",
                                   "Geben Sie den Namen für das neue Ausgabeformat ein:"),
                              Name) ||
        Name.isEmpty())
        return;

    TWaitCursor Wait;
    // Saves the current format before the new one is created and loaded. If creating fails, the
    // current format simply stays in the editor.
    SaveEditedFormat();
    if (CreateChangelogFormat(m_FormatsDir, Name) != TChangelogFormatResult::Ok) {
        Wait.Restore();
        Prompts().MessageBox(this, Lang("Settings|MsgChangelogNewErrText", "Das Ausgabeformat konnte nicht erstellt werden."),
                             Lang("Settings|MsgChangelogNewErrTitle", "Neues Ausgabeformat erstellen"),
                             TMsgIcon::Error, TMsgButtons::Ok);
        return;
    }
    m_EditedFormat.clear();
    // Selects the new format, so the call below loads it for editing.
    FillFormatList(Name);
    cbChangelogFormatChange();
    emit FormatsChanged();
}

// A name that differs only in letter case passes the check against the old name and is carried out
// as a rename.
void TChangelogFormatsPage::tbChangelogRenameClick()
{
    if (m_Format->currentIndex() < 0)
        return;
    const QString OldName = m_Format->currentText();
    QString NewName = OldName;
    if (!Prompts().InputQuery(this, Lang("Settings|DlgChangelogRenameTitle", "Ausgabeformat umbenennen"),
                              Lang("Settings|DlgChangelogRenameText",
                                   "Geben Sie den neuen Namen für das aktuelle Ausgabeformat ein:"),
                              NewName) ||
        NewName == OldName)
        return;

    TWaitCursor Wait;
    // Has to happen before the rename, while the folder still has the name stored in
    // m_EditedFormat.
    SaveEditedFormat();
    const bool Renamed = RenameChangelogFormat(m_FormatsDir, OldName, NewName) == TChangelogFormatResult::Ok;
    if (!Renamed) {
        Wait.Restore();
        Prompts().MessageBox(this, Lang("Settings|MsgChangelogRenameErrText", "Das Ausgabeformat konnte nicht umbenannt werden."),
                             Lang("Settings|MsgChangelogRenameErrTitle", "Ausgabeformat umbenennen"),
                             TMsgIcon::Error, TMsgButtons::Ok);
    } else if (!m_DefaultIsRecent && m_DefaultName.compare(OldName, Qt::CaseInsensitive) == 0) {
        m_DefaultName = NewName;   // the default choice follows its format
    }
    // The old name may no longer exist, so the following load must not save under it. The load
    // then refills the default list, which needs the m_DefaultName adjusted above: if "Text" is
    // the default and becomes "Plain", "Plain" is selected.
    m_EditedFormat.clear();
    FillFormatList(Renamed ? NewName : OldName);
    cbChangelogFormatChange();
    if (Renamed)
        emit FormatsChanged();
}

// Asks first, with No as the preset answer. Edits are not saved beforehand; when deleting fails
// they remain in the editor, still marked as modified.
void TChangelogFormatsPage::tbChangelogDeleteClick()
{
    if (m_Format->currentIndex() < 0)
        return;
    const QString Name = m_Format->currentText();
    if (Prompts().MessageBox(this,
                             GetLangText(QStringLiteral("Settings|MsgChangelogDeleteText"),
                                         QStringLiteral("Möchten Sie das Ausgabeformat \"%s1%\" wirklich löschen?"),
                                         QStringList{Name}),
                             Lang("Settings|MsgChangelogDeleteTitle", "Ausgabeformat löschen"), TMsgIcon::Question,
                             TMsgButtons::YesNo, TMsgResult::No) != TMsgResult::Yes)
        return;

    TWaitCursor Wait;
    if (DeleteChangelogFormat(m_FormatsDir, Name) != TChangelogFormatResult::Ok) {
        Wait.Restore();
        Prompts().MessageBox(this, Lang("Settings|MsgChangelogDeleteErrText", "Das Ausgabeformat konnte nicht gelöscht werden."),
                             Lang("Settings|MsgChangelogDeleteErrTitle", "Ausgabeformat löschen"),
                             TMsgIcon::Error, TMsgButtons::Ok);
        return;
    }
    // The deleted format is not saved again.
    m_EditedFormat.clear();
    m_Modified = false;
    // The empty name selects the first remaining format, or none when the list is empty.
    FillFormatList(QString());
    cbChangelogFormatChange();
    emit FormatsChanged();
}

// Edits of the format on display have not been written by a change of format, so they are saved
// here before the general options are copied to Options.
void TChangelogFormatsPage::Accept(TChangelog& Options)
{
    SaveEditedFormat();
    Options.AutoCopy = m_AutoCopy->isChecked();
    Options.DefaultFormat = DefaultFormatChoice();
}

// The label comes second so that it wins when the frame is too low for both: the field is scrolled
// into view first, then its label above it.
void TChangelogFormatsPage::ScrollToPart(int Part)
{
    m_Scroll->ensureWidgetVisible(m_Parts[Part], 0, 0);
    m_Scroll->ensureWidgetVisible(m_PartLabels[Part], 0, 0);
}

// Scrolls to the part that gains the focus and passes the event on, so the field still handles it.
bool TChangelogFormatsPage::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::FocusIn) {
        for (int i = 0; i < ChangelogPartCount; ++i)
            if (Watched == m_Parts[i])
                ScrollToPart(i);
    }
    return QWidget::eventFilter(Watched, Event);
}

// Makes a white caption on a dark bar. A label does not paint its background by itself, so the
// Window colour needs autoFillBackground to show. Plain text format keeps characters such as "<"
// in a translated caption from being read as markup.
QLabel* CreateSettingsTitleBar(QWidget* Parent, const QString& Name)
{
    auto* Title = new QLabel(Parent);
    Title->setObjectName(Name);
    Title->setTextFormat(Qt::PlainText);
    Title->setAutoFillBackground(true);
    QPalette TitlePalette = Title->palette();
    TitlePalette.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    TitlePalette.setColor(QPalette::WindowText, Qt::white);
    Title->setPalette(TitlePalette);
    QFont TitleFont = Title->font();
    TitleFont.setPixelSize(16);
    Title->setFont(TitleFont);
    return Title;
}

// Runs the page in a modal dialog. Options is changed only on Ok; after Cancel it is untouched,
// while formats that were created, renamed, deleted or saved during the session stay that way on
// disk.
bool ShowChangelogFormatsDialog(QWidget* Parent, const QString& FormatsDir, TChangelog& Options,
                                const TTextEditorFunction& Editor)
{
    QDialog Dialog(Parent);
    Dialog.setObjectName(QStringLiteral("frmChangelogFormats"));
    Dialog.setWindowTitle(Lang("Settings|lblSettingsChangelogTitle", "Changelog"));
    auto* Layout = new QVBoxLayout(&Dialog);
    auto* Page = new TChangelogFormatsPage(FormatsDir, Options, &Dialog);
    // An empty Editor is allowed and leaves the edit buttons hidden.
    Page->SetTextEditor(Editor);
    Layout->addWidget(Page);
    auto* Buttons = new QDialogButtonBox(&Dialog);
    QPushButton* Ok = Buttons->addButton(Lang("General|btnOk", "Ok"), QDialogButtonBox::AcceptRole);
    Ok->setObjectName(QStringLiteral("btnOk"));
    Ok->setDefault(true);
    QPushButton* Cancel = Buttons->addButton(Lang("General|btnCancel", "Abbrechen"), QDialogButtonBox::RejectRole);
    Cancel->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(Buttons, &QDialogButtonBox::accepted, &Dialog, &QDialog::accept);
    QObject::connect(Buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
    Layout->addWidget(Buttons);
    Dialog.resize(560, 640);
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    // The page belongs to the dialog, which lives until the end of this function, so its widgets
    // can still be read after exec has returned.
    Page->Accept(Options);
    return true;
}
