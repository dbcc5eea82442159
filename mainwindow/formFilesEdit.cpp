/*
 * Shows a modal form for one attached file, or for several names at once when adding, and hands
 * the input back through getters without writing a record itself. The constructor builds a neutral
 * state in single-name mode; PrepareAdd or PrepareEdit then has to set it up for its purpose
 * before the dialog is shown. OK runs CheckInput, which checks the names against the disk and
 * closes the dialog only if they pass. Keys of the form and its child widgets go through one event
 * filter, which also tidies the file name. The description editor is a function shared by every
 * instance, and the category list lives in Settings.
 */
#include "mainwindow/formFilesEdit.h"

#include "core/fileutils.h"
#include "core/dialogkeys.h"
#include "core/language.h"
#include "core/strutils.h"
#include "core/settings.h"
#include "core/widgetutils.h"
#include "mainwindow/attachedfiles.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Holds the one description editor shared by all dialogs. It is returned by reference so that
// SetFilesTextEditor can replace it in place; as a function-local static it is created on first
// use, independent of the start-up order of other globals.
TTextEditorFunc& TextEditor()
{
    static TTextEditorFunc F;
    return F;
}

// One trailing folder separator removed (not from the root "/").
QString WithoutTrailingSeparator(const QString& Name)
{
    // Removes at most one character: "/data/docs/" becomes "/data/docs", while "/data/docs//"
    // keeps one slash. The size test leaves a lone "/" alone, which would otherwise turn into an
    // empty name.
    if (Name.size() > 1 && (Name.endsWith(QLatin1Char('/')) || Name.endsWith(QLatin1Char('\\'))))
        return Name.left(Name.size() - 1);
    return Name;
}

// The expanded form of an entered name; a blank name stands for nothing
// (its expansion would be the program folder).
QString Expanded(const QString& Name)
{
    if (Name.trimmed().isEmpty())
        return QString();
    return ExpandPathMacros(Name, true);
}

// Used for copies, where a folder is refused because isFile is false for it. A blank name expands
// to nothing and counts as not existing.
bool ExistingFile(const QString& Name)
{
    const QString path = Expanded(Name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Used for links, which may point to a folder as well as to a file.
bool ExistingFileOrFolder(const QString& Name)
{
    const QString path = Expanded(Name);
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString AllFilesFilter()
{
    return DialogFilter(Lang("General|DlgFilterAllFiles", "Alle Dateien (*.*)") + QStringLiteral("|*.*"));
}

} // namespace

// Replaces the editor for all dialogs. Call it before a dialog is constructed, since the
// constructor reads it once to decide whether btnDescrEdit is enabled.
void SetFilesTextEditor(TTextEditorFunc Editor)
{
    TextEditor() = std::move(Editor);
}

TfrmFilesEdit::TfrmFilesEdit(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmFilesEdit"));
    setModal(true);

    lblFileName = new QLabel(Lang("File|lblFileName", "Dateiname:"), this);
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    txtFileName = new QLineEdit(this);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    txtFileName->setMinimumWidth(320);
    btnFileSel = new QToolButton(this);
    btnFileSel->setObjectName(QStringLiteral("btnFileSel"));
    btnFileSel->setText(QStringLiteral("..."));
    btnFileSel->setToolTip(Lang("File|btnFileSel", "Datei auswählen..."));
    lblFileName->setBuddy(txtFileName);

    lblArguments = new QLabel(Lang("File|lblArguments", "Argumente:"), this);
    lblArguments->setObjectName(QStringLiteral("lblArguments"));
    txtArguments = new QLineEdit(this);
    txtArguments->setObjectName(QStringLiteral("txtArguments"));
    lblArguments->setBuddy(txtArguments);

    lblCategory = new QLabel(Lang("File|lblCategory", "Kategorie:"), this);
    lblCategory->setObjectName(QStringLiteral("lblCategory"));
    cbCategory = new QComboBox(this);
    cbCategory->setObjectName(QStringLiteral("cbCategory"));
    cbCategory->setEditable(true);
    // Enter in the field must not add an entry by itself; a new category reaches the list through
    // RememberComboText once the input has been accepted.
    cbCategory->setInsertPolicy(QComboBox::NoInsert);
    // The limit applies to text set by code as well as to typed text, as QLineEdit cuts both at 64
    // characters.
    cbCategory->lineEdit()->setMaxLength(64);
    lblCategory->setBuddy(cbCategory);

    lblDescription = new QLabel(Lang("File|lblDescription", "Beschreibung:"), this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    txtDescription = new QPlainTextEdit(this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setTabChangesFocus(true);
    txtDescription->setFixedHeight(64);
    btnDescrEdit = new QToolButton(this);
    btnDescrEdit->setObjectName(QStringLiteral("btnDescrEdit"));
    btnDescrEdit->setText(QStringLiteral("..."));
    btnDescrEdit->setToolTip(Lang("File|btnDescrEdit", "Beschreibung bearbeiten..."));
    lblDescription->setBuddy(txtDescription);

    lblSaveAs = new QLabel(Lang("File|lblSaveAs", "Speichern als:"), this);
    lblSaveAs->setObjectName(QStringLiteral("lblSaveAs"));
    cmbSaveAs = new QComboBox(this);
    cmbSaveAs->setObjectName(QStringLiteral("cmbSaveAs"));
    // The order of these two items is fixed: index 0 means link and index 1 means copy, and
    // SaveAsCopy, PrepareAdd and PrepareEdit rely on the numbers.
    cmbSaveAs->addItem(Lang("File|cmbSaveAs.Link", "Verweis auf Originaldatei"));
    cmbSaveAs->addItem(Lang("File|cmbSaveAs.Attachment", "Anlage / Kopie"));
    cmbSaveAs->setCurrentIndex(0);
    lblSaveAs->setBuddy(cmbSaveAs);

    btnMultiFiles = new QPushButton(Lang("File|btnMultiFiles", "Mehrfachauswahl"), this);
    btnMultiFiles->setObjectName(QStringLiteral("btnMultiFiles"));
    // Push buttons in a dialog are auto-default in Qt and take over Enter when focused; switching
    // that off here and on the other buttons leaves btnOk as the default.
    btnMultiFiles->setAutoDefault(false);

    pnlMultiFiles = new QWidget(this);
    pnlMultiFiles->setObjectName(QStringLiteral("pnlMultiFiles"));
    // The multi-file controls are children of the panel, not of the dialog, so hiding the panel in
    // SetMultiMode hides them together.
    lblMultiFiles = new QLabel(Lang("File|lblMultiFiles", "Dateinamen:"), pnlMultiFiles);
    lblMultiFiles->setObjectName(QStringLiteral("lblMultiFiles"));
    txtMultiFiles = new QPlainTextEdit(pnlMultiFiles);
    txtMultiFiles->setObjectName(QStringLiteral("txtMultiFiles"));
    // Each line is one file name, so a long path must not look like two entries.
    txtMultiFiles->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtMultiFiles->setTabChangesFocus(true);
    txtMultiFiles->setFixedHeight(110);
    btnMultiFilesSel = new QPushButton(Lang("File|btnMultiFilesSel", "Dateien auswählen..."), pnlMultiFiles);
    btnMultiFilesSel->setObjectName(QStringLiteral("btnMultiFilesSel"));
    btnMultiFilesSel->setAutoDefault(false);
    lblMultiFiles->setBuddy(txtMultiFiles);

    btnOk = new QPushButton(Lang("General|btnOk", "Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(Lang("General|btnCancel", "Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(lblFileName, 0, 0);
    grid->addWidget(txtFileName, 0, 1);
    grid->addWidget(btnFileSel, 0, 2);
    grid->addWidget(lblArguments, 1, 0);
    grid->addWidget(txtArguments, 1, 1);
    grid->addWidget(lblCategory, 2, 0);
    grid->addWidget(cbCategory, 2, 1);
    grid->addWidget(lblDescription, 3, 0, Qt::AlignTop);
    grid->addWidget(txtDescription, 3, 1);
    grid->addWidget(btnDescrEdit, 3, 2, Qt::AlignTop);
    auto* saveAsRow = new QHBoxLayout;
    saveAsRow->addWidget(cmbSaveAs, 1);
    saveAsRow->addWidget(btnMultiFiles);
    grid->addWidget(lblSaveAs, 4, 0);
    grid->addLayout(saveAsRow, 4, 1);

    auto* multi = new QGridLayout(pnlMultiFiles);
    multi->setContentsMargins(0, 0, 0, 0);
    multi->addWidget(lblMultiFiles, 0, 0, Qt::AlignTop);
    multi->addWidget(txtMultiFiles, 0, 1);
    multi->addWidget(btnMultiFilesSel, 1, 1, Qt::AlignLeft);
    // The panel has a grid of its own, so its label column is given at least the width of
    // lblSaveAs to keep the fields roughly in line with those above.
    multi->setColumnMinimumWidth(0, lblSaveAs->sizeHint().width());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addWidget(pnlMultiFiles);
    main->addLayout(buttons);
    // A fixed-size dialog that follows the single- and multi-file layouts.
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOk, &QPushButton::clicked, this, &TfrmFilesEdit::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnMultiFiles, &QPushButton::clicked, this, &TfrmFilesEdit::btnMultiFilesClick);
    connect(btnFileSel, &QToolButton::clicked, this, &TfrmFilesEdit::btnFileSelClick);
    connect(btnMultiFilesSel, &QPushButton::clicked, this, &TfrmFilesEdit::btnMultiFilesSelClick);
    connect(btnDescrEdit, &QToolButton::clicked, this, &TfrmFilesEdit::btnDescrEditClick);

    // The category list, sorted unless it is kept in the order of use.
    QStringList categories = Settings.Files.CategoryList;
    // Sorts the local copy only; the order of use kept in Settings stays as it is.
    if (!Settings.ListSortByUsage)
        categories.sort(Qt::CaseInsensitive);
    cbCategory->addItems(categories);
    // Adding items to an empty combo box selects the first one, which would preset a category
    // nobody chose.
    cbCategory->setCurrentIndex(-1);
    cbCategory->setEditText(QString());

    btnDescrEdit->setEnabled(static_cast<bool>(TextEditor()));
    // Multiple names and the choice between link and copy belong to adding, so both start out
    // unavailable and PrepareAdd turns them on.
    btnMultiFiles->hide();
    cmbSaveAs->setEnabled(false);
    SetMultiMode(false);

    ApplyLanguageFont(this);

    // Form-wide keys: every control reports its keys here first.
    installEventFilter(this);
    // Must come after all controls exist, because the filter reaches only the children found now.
    // The search is recursive and so includes inner widgets such as the line edit of cbCategory.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void TfrmFilesEdit::PrepareAdd()
{
    m_EditMode = false;
    setWindowTitle(Lang("File|frmTitleAdd", "Angeschlossene Datei erstellen"));
    btnMultiFiles->show();
    cmbSaveAs->setEnabled(true);
    cmbSaveAs->setCurrentIndex(0);
}

// Fills the fields from the record and locks the kind of storage, so a link cannot become a copy
// or the reverse. Runs on a freshly built dialog, whose combo box already stands on link.
void TfrmFilesEdit::PrepareEdit(const TAttachedFile& File)
{
    m_EditMode = true;
    setWindowTitle(Lang("File|frmTitleEdit", "Angeschlossene Datei bearbeiten"));
    txtFileName->setText(File.FileName);
    txtArguments->setText(File.Arguments);
    cbCategory->setEditText(File.Category);
    txtDescription->setPlainText(CrLfToWidgetText(File.Description));
    if (File.IsCopy()) {
        cmbSaveAs->setCurrentIndex(1);
        // A copy has no original to choose again. A later SetMultiMode(false) would enable the
        // button once more, so it must not follow this call.
        btnFileSel->setEnabled(false);
    }
    cmbSaveAs->setEnabled(false);
}

bool TfrmFilesEdit::SaveAsCopy() const
{
    return cmbSaveAs->currentIndex() == 1;
}

QString TfrmFilesEdit::FileNameText() const
{
    return txtFileName->text();
}

// Skips blank lines but returns the others untrimmed: "a.txt", "", " b.txt" gives "a.txt" and "
// b.txt".
QStringList TfrmFilesEdit::MultiFileNames() const
{
    QStringList names;
    for (const QString& line : txtMultiFiles->toPlainText().split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            names.append(line);
    return names;
}

QString TfrmFilesEdit::Arguments() const
{
    return txtArguments->text();
}

QString TfrmFilesEdit::Category() const
{
    return cbCategory->currentText();
}

// Turns the widget's line breaks back into the stored CR LF form, the reverse of the conversion in
// PrepareEdit.
QString TfrmFilesEdit::Description() const
{
    return WidgetTextToCrLf(txtDescription->toPlainText());
}

// Switches which name input is active. The text of the inactive one is kept, so toggling back and
// forth loses nothing, and readers must pick the input by mode as CheckInput does.
void TfrmFilesEdit::SetMultiMode(bool Multi)
{
    m_Multi = Multi;
    txtFileName->setEnabled(!Multi);
    btnFileSel->setEnabled(!Multi);
    txtMultiFiles->setEnabled(Multi);
    btnMultiFilesSel->setEnabled(Multi);
    pnlMultiFiles->setVisible(Multi);
}

void TfrmFilesEdit::btnMultiFilesClick()
{
    SetMultiMode(!m_Multi);
    if (m_Multi)
        txtMultiFiles->setFocus();
    else
        txtFileName->setFocus();
}

void TfrmFilesEdit::ShowNotFound(const QString& Name)
{
    Prompts().MessageBox(this,
                         GetLangText(QStringLiteral("General|MsgFileNotFoundText"),
                                     QStringLiteral("Die Datei \"%s1%\" wurde nicht gefunden!"), {Name}),
                         Lang("General|MsgFileNotFoundTitle", "Datei nicht gefunden"), TMsgIcon::Error,
                         TMsgButtons::Ok);
}

// Checks the names by storage kind and mode, stopping with a message at the first one not found. A
// copy needs an existing file, a link an existing file or folder: "/data/docs" passes as a link
// but is refused as a new copy.
bool TfrmFilesEdit::CheckInput()
{
    if (SaveAsCopy()) {
        // An edited copy keeps its stored file: nothing to check.
        if (!m_EditMode) {
            const QStringList names = m_Multi ? MultiFileNames() : QStringList{FileNameText()};
            for (const QString& name : names) {
                if (!ExistingFile(name)) {
                    ShowNotFound(name);
                    return false;
                }
            }
        }
    } else if (!m_Multi) {
        if (!ExistingFileOrFolder(FileNameText())) {
            ShowNotFound(FileNameText());
            return false;
        }
    } else {
        // Works on all lines, blank ones included, so that writing them back keeps the user's
        // layout.
        QStringList lines = txtMultiFiles->toPlainText().split(QLatin1Char('\n'));
        bool changed = false;
        for (QString& line : lines) {
            const QString corrected = WithoutTrailingSeparator(line);
            if (corrected != line) {
                line = corrected;
                changed = true;
            }
        }
        // Written back before the check so that MultiFileNames later returns the corrected names.
        // Skipped when nothing changed, because setPlainText resets the cursor and the undo
        // history.
        if (changed)
            txtMultiFiles->setPlainText(lines.join(QLatin1Char('\n')));
        for (const QString& line : lines) {
            if (line.trimmed().isEmpty())
                continue;
            if (!ExistingFileOrFolder(line)) {
                ShowNotFound(line);
                return false;
            }
        }
    }
    // Reached only when every check has passed, so a refused input leaves the category list
    // untouched.
    RememberComboText(cbCategory, Settings.Files.CategoryList);
    return true;
}

void TfrmFilesEdit::btnOkClick()
{
    if (CheckInput())
        accept();
}

// Picks the chooser's starting point in three steps: the entered file if it exists, else its
// folder, else the default folder. For a missing "/data/docs/x.txt" it starts in "/data/docs" if
// that folder exists. The test for "/" keeps a bare name like "x.txt" from counting as a folder
// choice, so it falls through to the default. Cancelling leaves the field as it was.
void TfrmFilesEdit::btnFileSelClick()
{
    const QString text = txtFileName->text();
    const QString path = Expanded(text);
    const QFileInfo info(path);
    QString start;
    if (!path.isEmpty() && info.isFile())
        start = info.absoluteFilePath();   // the chooser then preselects the file
    else if (!path.isEmpty() && QFileInfo(info.absolutePath()).isDir() && text.contains(QLatin1Char('/')))
        start = info.absolutePath();
    else if (!m_DefaultFolder.trimmed().isEmpty())
        start = Expanded(m_DefaultFolder);
    const QString chosen =
        Prompts().OpenFileName(this, Lang("File|dlgFileSelectTitle", "Datei auswählen"), start, AllFilesFilter());
    if (!chosen.isEmpty())
        txtFileName->setText(chosen);
}

void TfrmFilesEdit::btnMultiFilesSelClick()
{
    const QString start = m_DefaultFolder.trimmed().isEmpty() ? QString() : Expanded(m_DefaultFolder);
    const QStringList chosen = Prompts().OpenFileNames(
        this, Lang("File|dlgMultiFileSelTitle", "Dateien auswählen"), start, AllFilesFilter());
    // The selection replaces the whole list rather than adding to it; an empty result, as after
    // cancelling, keeps the old lines.
    if (!chosen.isEmpty())
        txtMultiFiles->setPlainText(chosen.join(QLatin1Char('\n')).trimmed());
}

void TfrmFilesEdit::btnDescrEditClick()
{
    if (!TextEditor())
        return;
    QString text = txtDescription->toPlainText();
    // The editor works on a local string, and the field takes it over only when the call returns
    // true.
    if (TextEditor()(this, Lang("File|FileDescrEditTitle", "Dateibeschreibung bearbeiten"), text))
        txtDescription->setPlainText(CrLfToWidgetText(text));
}

// Writes the field only when the name really changes, which spares the cursor position and undo
// history on an ordinary exit.
void TfrmFilesEdit::txtFileNameExit()
{
    const QString corrected = WithoutTrailingSeparator(txtFileName->text());
    if (corrected != txtFileName->text())
        txtFileName->setText(corrected);
}

// Enter triggers OK without moving the focus, so no FocusOut would tidy the name before CheckInput
// reads it; hence the correction first. While a popup is open the key belongs to that popup and
// the name is left alone.
bool TfrmFilesEdit::HandleKey(QObject* Target, QKeyEvent* Key)
{
    // The name field may still hold a trailing separator.
    if (Target == txtFileName && IsDialogEnterKey(Key, txtFileName) && !QApplication::activePopupWidget())
        txtFileNameExit();
    return HandleDialogKey(Key, qobject_cast<QWidget*>(Target), btnOk, btnCancel);
}

bool TfrmFilesEdit::eventFilter(QObject* Watched, QEvent* Event)
{
    // Returning true swallows a key the dialog has handled, so the focused control does not act on
    // it as well.
    if (Event->type() == QEvent::KeyPress && HandleKey(Watched, static_cast<QKeyEvent*>(Event)))
        return true;
    // Only observes the event: it still goes on to the base class and the field, which need it for
    // their own focus handling.
    if (Event->type() == QEvent::FocusOut && Watched == txtFileName)
        txtFileNameExit();
    return QDialog::eventFilter(Watched, Event);
}
