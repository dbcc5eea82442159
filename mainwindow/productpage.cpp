/*
 * Builds the product page and the project page of one project and moves their fields between
 * widgets and a project row. Load, Clear and SetUserDefText raise m_Loading while they set
 * widgets, so the change handlers take those texts for program changes; user edits end in
 * SetModified. Languages and work time live in members, and their read-only fields just display
 * them. The user-defined table keeps each loaded line beside its cells, so Store can write
 * unedited lines back unchanged. The event filter supplies what signals do not carry: list keys,
 * click modifiers, icon clicks and the page's resize, which reruns tabProjectResize.
 */
#include "mainwindow/productpage.h"

#include "core/changelogformats.h"
#include "core/fileutils.h"
#include "core/strutils.h"
#include "core/formLangSel.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/widgetutils.h"
#include "mainwindow/formTextEdit.h"
#include "mainwindow/listheight.h"
#include "platform/prompts.h"
#include "platform/shell.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QValidator>
#include <QVBoxLayout>

#include <functional>

namespace {

// The line break of the stored form: language lists and the user-defined text are joined with it,
// while the widgets work with single line feeds.
const QString CrLf = QStringLiteral("\r\n");

// The lines of a stored multi-line text (LF, CR LF or CR).
QStringList TextLines(const QString& Text)
{
    // Empty parts are kept, so a text that ends with a line break yields an empty last entry: "a",
    // CR LF, "b", CR LF gives "a", "b" and "". Callers drop what they do not want.
    return CrLfToWidgetText(Text).split(u'\n');
}

// Returns the widget with its own type, so creating, naming and assigning fit into one expression.
// The object names matter beyond debugging: tabProjectResize finds the header panel by its name.
template <class T>
T* Named(T* Widget, const char* Name)
{
    Widget->setObjectName(QLatin1String(Name));
    return Widget;
}

QToolButton* NewToolButton(QWidget* Parent, const char* Name, const char* IconName)
{
    auto* Button = Named(new QToolButton(Parent), Name);
    const QIcon Icon = QIcon::fromTheme(QLatin1String(IconName));
    Button->setIcon(Icon);
    // A theme without this icon gives a null icon. The button then shows its text, which
    // ApplyLanguage sets together with the tool tip, so it does not stay blank.
    Button->setToolButtonStyle(Icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    return Button;
}

QLabel* NewLabel(QWidget* Parent, const char* Name)
{
    auto* Label = Named(new QLabel(Parent), Name);
    // Captions come from the language texts; as plain text, a "<" in one is shown and not read as
    // markup.
    Label->setTextFormat(Qt::PlainText);
    return Label;
}

// A memo that takes at most MaxLength characters from the keyboard and the
// clipboard. Text set by the program is not cut (a longer stored text
// stays as it is).
class TLimitedMemo : public QPlainTextEdit {
public:
    TLimitedMemo(int MaxLength, QWidget* Parent) : QPlainTextEdit(Parent), m_MaxLength(MaxLength) {}

protected:
    // Characters that may still be added in place of the selection.
    int Room() const
    {
        // The document counts one closing paragraph separator that is not part of the text, hence
        // the minus one. The selection counts as free because typing replaces it: with a limit of
        // 100, 98 characters and 5 of them selected, 100 - (98 - 5) leaves 7. The result is
        // negative when a longer text was set by the program.
        const QTextCursor Cursor = textCursor();
        const int Length = document()->characterCount() - 1;
        return m_MaxLength - (Length - (Cursor.selectionEnd() - Cursor.selectionStart()));
    }

    void keyPressEvent(QKeyEvent* Event) override
    {
        // Return and Enter are tested by key code, since the text they deliver is a control
        // character and not printable. Cursor keys, deleting and shortcuts do not count as adding,
        // so they keep working in a full memo.
        const QString Text = Event->text();
        const bool Adds = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter
            || (!Text.isEmpty() && Text.at(0).isPrint());
        // A key may deliver more than one character, so its whole text has to fit; a key without
        // text needs room for one, the line break.
        if (Adds && Room() < (Text.isEmpty() ? 1 : int(Text.size())))
            return;
        QPlainTextEdit::keyPressEvent(Event);
    }

    void insertFromMimeData(const QMimeData* Source) override
    {
        // Content without text, such as a bare image, is ignored.
        if (!Source->hasText())
            return;
        // The local variable hides the method of the same name, so the call needs "this".
        const int Room = this->Room();
        if (Room <= 0)
            return;
        // Line breaks are converted before the cut, so CR LF uses up one character and is not
        // split. With room for 3, "a", CR LF, "bc" becomes "a", line feed, "b". The insertion
        // replaces the selection that Room counted as free.
        insertPlainText(CrLfToWidgetText(Source->text()).left(Room));
    }

private:
    int m_MaxLength;
};

// Keeps typing and pasting within MaxLength characters. A longer text set
// by the program stays; it may be shortened, not lengthened.
class TMaxLengthValidator : public QValidator {
public:
    // The edit becomes the validator's parent and deletes it with itself.
    TMaxLengthValidator(QLineEdit* Edit, int MaxLength) : QValidator(Edit), m_MaxLength(MaxLength)
    {
        // The signal comes for typed text and for setText alike, so m_Length also learns the
        // length of a long text that Load puts in.
        QObject::connect(Edit, &QLineEdit::textChanged, this, [this](const QString& Text) { m_Length = int(Text.size()); });
    }
    State validate(QString& Input, int&) const override
    {
        // The larger of the limit and the present length is the bound. With a limit of 20 and a
        // loaded text of 25, deleting one character passes (24 <= 25); afterwards the bound is 24,
        // and typing it back is refused.
        return Input.size() <= std::max(m_MaxLength, m_Length) ? Acceptable : Invalid;
    }

private:
    int m_MaxLength;
    int m_Length = 0;   // the length of the text as last accepted
};

// Drops every "=" typed or pasted into a name of the user-defined list.
class TNoEqualsValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Input is corrected in place and accepted, so a pasted text loses its equals signs but is not
    // refused as a whole.
    State validate(QString& Input, int& Pos) const override
    {
        // The loop runs from the end, so a removal does not shift the positions still to be
        // visited.
        for (qsizetype I = Input.size() - 1; I >= 0; --I) {
            if (Input.at(I) == u'=') {
                Input.remove(I, 1);
                // The cursor moves left for each sign removed before it: in "a=b" with the cursor
                // at 2, removing index 1 puts it at 1, still in front of the "b".
                if (Pos > I)
                    --Pos;
            }
        }
        return Acceptable;
    }
};

// The cell editors of the user-defined list. A stored line is split at its first "=", so a name
// must not hold one: name "a=b" with value "c" would come back as name "a" with value "b=c". The
// value may contain the sign.
class TUserDefDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Called for every change typed into a cell's editor: the edit counts
    // before the editor is closed.
    std::function<void()> Edited;

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        QWidget* Editor = QStyledItemDelegate::createEditor(Parent, Option, Index);
        auto* Line = qobject_cast<QLineEdit*>(Editor);
        // Column 0 holds the name; the value column gets no such validator.
        if (Line && Index.column() == 0)
            Line->setValidator(new TNoEqualsValidator(Line));
        // The callback is copied into the connection, so Edited has to be set before an editor
        // opens. The signal is textEdited, which filling the editor with the cell's present text
        // does not raise.
        if (Line && Edited)
            QObject::connect(Line, &QLineEdit::textEdited, Line, [F = Edited] { F(); });
        return Editor;
    }
    // The written name is checked once more in the model, which also covers an editor that is not
    // a line edit and so has no validator.
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override
    {
        QStyledItemDelegate::setModelData(Editor, Model, Index);
        if (Index.column() == 0) {
            QString Name = Model->data(Index).toString();
            if (Name.contains(u'='))
                Model->setData(Index, Name.remove(u'='));
        }
    }
};

// The line a row stood for when it was loaded, kept until the row is
// edited, so an unedited line is written back as it was read.
constexpr int OriginalLineRole = Qt::UserRole + 1;

} // namespace

// ---------------------------------------------------------------------------
// Free functions

QStringList ProjectLanguageLines(const QString& LanguagesText)
{
    // Blanks around a name and blank lines are dropped here, so the display and the language
    // dialog get clean names: " Deutsch ", an empty line and "Englisch" give two entries.
    QStringList Result;
    for (const QString& Line : TextLines(LanguagesText)) {
        const QString L = Line.trimmed();
        if (!L.isEmpty())
            Result.append(L);
    }
    return Result;
}

QString ProjectLanguagesDisplay(const QString& LanguagesText)
{
    // For display: "Deutsch" and "Englisch" on two lines become "Deutsch, Englisch". The text is
    // not read back, so a comma inside a name does no harm.
    return ProjectLanguageLines(LanguagesText).join(QStringLiteral(", "));
}

QString ProjectLanguagesFromChecked(const QStringList& Checked)
{
    // No checked language gives an empty text. The trimming matches that of Load, so a text saved
    // and loaded again compares equal.
    return Checked.join(CrLf).trimmed();
}

void FillChangelogFormats(QComboBox* Combo)
{
    // The same formats, by the same rule, as the changelog page lists.
    const QStringList Formats = ListChangelogFormats(ChangelogFormatsDir(Settings.SettingsDir));
    // The box sends no change signals while it is refilled; a caller that depends on the selected
    // format has to read it afterwards.
    const QSignalBlocker Block(Combo);
    Combo->clear();
    Combo->addItems(Formats);
    if (Combo->count() > 0)
        Combo->setCurrentIndex(0);
}

// ---------------------------------------------------------------------------
// Construction

TProductPages::TProductPages(TProject& Project, TStopwatch::TClock Clock, QObject* Parent)
    : QObject(Parent), m_Project(Project), m_Stopwatch(std::move(Clock))
{
    // The order matters: both pages must exist before their signals are connected and their
    // captions set. FillComboLists comes after the connections but blocks the signals of the
    // boxes, so building the pages does not mark the project as modified.
    BuildProductPage();
    BuildProjectPage();
    ConnectSignals();
    ApplyLanguage();
    FillComboLists();
    UpdateWorkTimeStartButton();
}

TProductPages::~TProductPages()
{
    // Widgets send events while they are torn down; none is handled now.
    m_Destroying = true;
    // The three callbacks installed by InstallPathMacros read this object's edits, so they are
    // taken out again. The context is read first and written back whole, which leaves its other
    // entries as they are.
    if (m_PathMacrosInstalled) {
        TPathMacroContext Context = PathMacroContext();
        Context.PrjPath = {};
        Context.PrjFile = {};
        Context.PrjPrgFile = {};
        SetPathMacroContext(Context);
    }
    // The scroll areas that hold the pages can delete them earlier, with the window. The deletion
    // therefore goes through m_ProductPage and m_ProjectPage and not through the public pointers;
    // deleting null does nothing.
    delete m_ProductPage.data();
    delete m_ProjectPage.data();
}

void TProductPages::BuildProductPage()
{
    // Created without a parent; whoever shows the page takes it over, as a scroll area does
    // through setWidget.
    ProductPage = Named(new QWidget, "pnlProductPage");
    m_ProductPage = ProductPage;
    grpProduct = Named(new QGroupBox(ProductPage), "grpProduct");

    lblProdName = NewLabel(grpProduct, "lblProdName");
    txtProdName = Named(new QLineEdit(grpProduct), "txtProdName");
    lblProdEdition = NewLabel(grpProduct, "lblProdEdition");
    txtProdEdition = Named(new QLineEdit(grpProduct), "txtProdEdition");
    lblProdType = NewLabel(grpProduct, "lblProdType");
    cbProdType = Named(new QComboBox(grpProduct), "cbProdType");
    cbProdType->setEditable(true);
    // Pressing Return does not add the typed text to the drop-down list; RememberComboTexts is
    // what takes it into the settings.
    cbProdType->setInsertPolicy(QComboBox::NoInsert);
    lblProdDescr = NewLabel(grpProduct, "lblProdDescr");
    txtProdDescr = Named(new TLimitedMemo(DescriptionMaxLength, grpProduct), "txtProdDescr");
    // Tab moves on to the next field, as in the single-line edits, and inserts no tab character.
    txtProdDescr->setTabChangesFocus(true);
    txtProdDescr->setMaximumHeight(90);
    btnProdDescrEdit = NewToolButton(grpProduct, "btnProdDescrEdit", "document-edit");
    lblProdVersion = NewLabel(grpProduct, "lblProdVersion");
    txtProdVersion = Named(new QLineEdit(grpProduct), "txtProdVersion");
    // The validator restricts what the user types. A longer version from Load or SetProductVersion
    // is still accepted by setText.
    txtProdVersion->setValidator(new TMaxLengthValidator(txtProdVersion, VersionMaxLength));
    btnProdVer = NewToolButton(grpProduct, "btnProdVer", "system-run");
    pmnuPlgProdVer = Named(new QMenu(grpProduct), "pmnuPlgProdVer");
    btnProdVer->setMenu(pmnuPlgProdVer);
    // The button's arrow opens the menu while a press on its face still raises clicked.
    btnProdVer->setPopupMode(QToolButton::MenuButtonPopup);
    btnProdVer->setEnabled(false);   // enabled once a plug-in fills the menu
    btnVerToVerList = NewToolButton(grpProduct, "btnVerToVerList", "list-add");
    lblProdLang = NewLabel(grpProduct, "lblProdLang");
    txtProdLang = Named(new QLineEdit(grpProduct), "txtProdLang");
    // Shows the joined form of m_LanguagesText. Store saves the member, so a change of the
    // languages must update both.
    txtProdLang->setReadOnly(true);
    btnProdLangSel = NewToolButton(grpProduct, "btnProdLangSel", "preferences-desktop-locale");
    lblProdWorkTime = NewLabel(grpProduct, "lblProdWorkTime");
    txtProdWorkTime = Named(new QLineEdit(grpProduct), "txtProdWorkTime");
    // Shows m_WorkTime in formatted form; the number in the member is what is saved.
    txtProdWorkTime->setReadOnly(true);
    btnProdWorkTimeAdd = NewToolButton(grpProduct, "btnProdWorkTimeAdd", "list-add");
    btnProdWorkTimeStart = NewToolButton(grpProduct, "btnProdWorkTimeStart", "chronometer");
    // A click toggles the button before its handler runs, so the handler ends by setting the
    // checked state again from the stopwatch.
    btnProdWorkTimeStart->setCheckable(true);

    auto* Grid = new QGridLayout(grpProduct);
    Grid->addWidget(lblProdName, 0, 0);
    Grid->addWidget(txtProdName, 0, 1, 1, 4);
    Grid->addWidget(lblProdEdition, 1, 0);
    Grid->addWidget(txtProdEdition, 1, 1);
    Grid->addWidget(lblProdType, 1, 2, Qt::AlignRight);
    Grid->addWidget(cbProdType, 1, 3, 1, 2);
    Grid->addWidget(lblProdDescr, 2, 0, Qt::AlignTop);
    Grid->addWidget(txtProdDescr, 2, 1, 1, 3);
    Grid->addWidget(btnProdDescrEdit, 2, 4, Qt::AlignTop | Qt::AlignRight);
    auto* VersionRow = new QHBoxLayout;
    VersionRow->addWidget(txtProdVersion, 1);
    VersionRow->addWidget(btnProdVer);
    VersionRow->addWidget(btnVerToVerList);
    VersionRow->addStretch(2);
    Grid->addWidget(lblProdVersion, 3, 0);
    Grid->addLayout(VersionRow, 3, 1, 1, 4);
    Grid->addWidget(lblProdLang, 4, 0);
    Grid->addWidget(txtProdLang, 4, 1, 1, 3);
    Grid->addWidget(btnProdLangSel, 4, 4, Qt::AlignRight);
    auto* WorkTimeRow = new QHBoxLayout;
    WorkTimeRow->addWidget(txtProdWorkTime, 1);
    WorkTimeRow->addWidget(btnProdWorkTimeAdd);
    WorkTimeRow->addWidget(btnProdWorkTimeStart);
    WorkTimeRow->addStretch(2);
    Grid->addWidget(lblProdWorkTime, 5, 0);
    Grid->addLayout(WorkTimeRow, 5, 1, 1, 4);
    // Spare width is shared two to one between the columns of the edition field and the type box;
    // the other columns keep the width they need.
    Grid->setColumnStretch(1, 2);
    Grid->setColumnStretch(3, 1);

    vleUserDef = Named(new QTableWidget(0, 2, ProductPage), "vleUserDef");
    vleUserDef->horizontalHeader()->hide();
    vleUserDef->verticalHeader()->hide();
    vleUserDef->horizontalHeader()->setStretchLastSection(true);
    vleUserDef->setColumnWidth(0, 150);
    vleUserDef->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double-click is left out as an edit trigger because it opens the value of the row as a web
    // address or a file.
    vleUserDef->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                | QAbstractItemView::SelectedClicked);
    auto* UserDefDelegate = new TUserDefDelegate(vleUserDef);
    // Counts typing at once, while the cell is still open: itemChanged comes only when the editor
    // writes its text to the item.
    UserDefDelegate->Edited = [this] {
        if (!m_Loading)
            SetModified();
    };
    vleUserDef->setItemDelegate(UserDefDelegate);
    // Two filters are needed: the table itself receives the keys, while its viewport receives the
    // mouse events.
    vleUserDef->installEventFilter(this);
    m_UserDefViewport = vleUserDef->viewport();
    m_UserDefViewport->installEventFilter(this);

    auto* Page = new QVBoxLayout(ProductPage);
    Page->addWidget(grpProduct);
    // The table takes the height that the product group does not need.
    Page->addWidget(vleUserDef, 1);
}

void TProductPages::BuildProjectPage()
{
    ProjectPage = Named(new QWidget, "pnlProjectPage");
    m_ProjectPage = ProjectPage;
    // The page has no layout of its own, so its resize events are what keeps the header and the
    // two groups in place.
    ProjectPage->installEventFilter(this);

    // The environment box and the file group, laid out by their own
    // container; the two list groups below are placed by tabProjectResize.
    auto* Header = Named(new QWidget(ProjectPage), "pnlPrjHeader");
    lblProgLang = NewLabel(Header, "lblProgLang");
    cbProgLang = Named(new QComboBox(Header), "cbProgLang");
    cbProgLang->setEditable(true);
    cbProgLang->setInsertPolicy(QComboBox::NoInsert);
    grpPrjFiles = Named(new QGroupBox(Header), "grpPrjFiles");
    lblPrjFile = NewLabel(grpPrjFiles, "lblPrjFile");
    txtPrjFile = Named(new QLineEdit(grpPrjFiles), "txtPrjFile");
    btnPrjFileSelect = NewToolButton(grpPrjFiles, "btnPrjFileSelect", "document-open");
    btnPrjFileOpen = NewToolButton(grpPrjFiles, "btnPrjFileOpen", "document-open-folder");
    lblPrjPath = NewLabel(grpPrjFiles, "lblPrjPath");
    txtPrjPath = Named(new QLineEdit(grpPrjFiles), "txtPrjPath");
    btnPrjPathSelect = NewToolButton(grpPrjFiles, "btnPrjPathSelect", "folder-open");
    btnPrjPathOpen = NewToolButton(grpPrjFiles, "btnPrjPathOpen", "document-open-folder");
    lblPrjPrgFile = NewLabel(grpPrjFiles, "lblPrjPrgFile");
    txtPrjPrgFile = Named(new QLineEdit(grpPrjFiles), "txtPrjPrgFile");
    btnPrjPrgFileSelect = NewToolButton(grpPrjFiles, "btnPrjPrgFileSelect", "document-open");
    btnPrjPrgFileOpen = NewToolButton(grpPrjFiles, "btnPrjPrgFileOpen", "system-run");
    // The clicked signal does not tell which modifier keys were held, so the mouse release is
    // watched to recognise a Shift click.
    for (QToolButton* B : {btnPrjFileSelect, btnPrjPathSelect, btnPrjPrgFileSelect})
        B->installEventFilter(this);

    auto* Files = new QGridLayout(grpPrjFiles);
    const struct {
        QLabel* Label;
        QLineEdit* Edit;
        QToolButton* Select;
        QToolButton* Open;
    } Rows[] = {
        {lblPrjFile, txtPrjFile, btnPrjFileSelect, btnPrjFileOpen},
        {lblPrjPath, txtPrjPath, btnPrjPathSelect, btnPrjPathOpen},
        {lblPrjPrgFile, txtPrjPrgFile, btnPrjPrgFileSelect, btnPrjPrgFileOpen},
    };
    // One grid row per entry: caption, edit, select button, open button.
    for (int R = 0; R < 3; ++R) {
        Files->addWidget(Rows[R].Label, R, 0);
        Files->addWidget(Rows[R].Edit, R, 1);
        Files->addWidget(Rows[R].Select, R, 2);
        Files->addWidget(Rows[R].Open, R, 3);
    }
    Files->setColumnStretch(1, 1);

    auto* HeaderGrid = new QGridLayout(Header);
    HeaderGrid->setContentsMargins(0, 0, 0, 0);
    HeaderGrid->addWidget(lblProgLang, 0, 0);
    HeaderGrid->addWidget(cbProgLang, 0, 1);
    // The empty third column takes the spare width, so the environment box keeps its natural size;
    // the file group below spans all three columns.
    HeaderGrid->setColumnStretch(2, 1);
    HeaderGrid->addWidget(grpPrjFiles, 1, 0, 1, 3);

    grpPersRole = Named(new QGroupBox(ProjectPage), "grpPersRole");
    pnlPersRole = Named(new QWidget(grpPersRole), "pnlPersRole");
    // The layout holds the tool bar panel at index 0 and a stretch at index 1, which keeps the
    // panel at the top while there is no list. SetPersRoleList relies on these positions.
    auto* PersLayout = new QVBoxLayout(grpPersRole);
    PersLayout->addWidget(pnlPersRole);
    PersLayout->addStretch(1);
    // A layout created with a widget as parent installs itself there, so no pointer is kept; the
    // setter reaches it through layout().
    new QHBoxLayout(pnlPersRole);
    pnlPersRole->layout()->setContentsMargins(0, 0, 0, 0);

    grpFiles = Named(new QGroupBox(ProjectPage), "grpFiles");
    pnlFiles = Named(new QWidget(grpFiles), "pnlFiles");
    // The same two positions as in the persons group; SetFilesList inserts the list between them.
    auto* FilesLayout = new QVBoxLayout(grpFiles);
    FilesLayout->addWidget(pnlFiles);
    FilesLayout->addStretch(1);
    new QHBoxLayout(pnlFiles);
    pnlFiles->layout()->setContentsMargins(0, 0, 0, 0);

    ProjectPage->resize(600, 400);
    // A widget that is not yet visible gets its resize event only when it is shown, so the first
    // arrangement is made directly. The groups and the header must exist by now.
    tabProjectResize();
}

void TProductPages::ConnectSignals()
{
    // These fields, the product type and the description also appear in the info panel, so they
    // raise PrjInfoChanged as well; the fields connected to FieldChanged below just mark the
    // project.
    for (QLineEdit* Edit : {txtProdName, txtProdEdition, txtProdVersion})
        connect(Edit, &QLineEdit::textChanged, this, &TProductPages::InfoFieldChanged);
    connect(cbProdType, &QComboBox::currentTextChanged, this, &TProductPages::InfoFieldChanged);
    connect(txtProdDescr, &QPlainTextEdit::textChanged, this, &TProductPages::InfoFieldChanged);
    for (QLineEdit* Edit : {txtProdLang, txtProdWorkTime, txtPrjFile, txtPrjPath, txtPrjPrgFile})
        connect(Edit, &QLineEdit::textChanged, this, &TProductPages::FieldChanged);
    connect(cbProgLang, &QComboBox::currentTextChanged, this, &TProductPages::FieldChanged);
    connect(vleUserDef, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* Item) {
        // Rows filled in by the program must keep their original line, so changes made while
        // loading are ignored.
        if (m_Loading || !Item)
            return;
        // An edited row is written from its cells from now on.
        QTableWidgetItem* NameItem = vleUserDef->item(Item->row(), 0);
        // The original line is kept at the name item for the whole row, so an edit of the value
        // also has to clear it there. Otherwise UserDefLine would go on returning the old text.
        if (NameItem && NameItem->data(OriginalLineRole).isValid()) {
            // Clearing the role is itself an item change; without the blocker this handler would
            // be entered again.
            const QSignalBlocker Block(vleUserDef);
            NameItem->setData(OriginalLineRole, QVariant());
        }
        SetModified();
    });

    // The handlers get the modifiers as an argument, taken at the moment of the click; Shift makes
    // them clear the field and open no dialog.
    connect(btnPrjFileSelect, &QToolButton::clicked, this,
            [this] { btnPrjFileSelectClick(TakeClickModifiers(btnPrjFileSelect)); });
    connect(btnPrjPathSelect, &QToolButton::clicked, this,
            [this] { btnPrjPathSelectClick(TakeClickModifiers(btnPrjPathSelect)); });
    connect(btnPrjPrgFileSelect, &QToolButton::clicked, this,
            [this] { btnPrjPrgFileSelectClick(TakeClickModifiers(btnPrjPrgFileSelect)); });
    connect(btnPrjFileOpen, &QToolButton::clicked, this, &TProductPages::btnPrjFileOpenClick);
    connect(btnPrjPathOpen, &QToolButton::clicked, this, &TProductPages::btnPrjPathOpenClick);
    connect(btnPrjPrgFileOpen, &QToolButton::clicked, this, &TProductPages::btnPrjPrgFileOpenClick);
    connect(btnProdLangSel, &QToolButton::clicked, this, &TProductPages::btnProdLangSelClick);
    connect(btnProdDescrEdit, &QToolButton::clicked, this, &TProductPages::btnProdDescrEditClick);
    connect(btnProdWorkTimeAdd, &QToolButton::clicked, this, &TProductPages::btnProdWorkTimeAddClick);
    connect(btnProdWorkTimeStart, &QToolButton::clicked, this, &TProductPages::btnProdWorkTimeStartClick);
    connect(btnVerToVerList, &QToolButton::clicked, this, &TProductPages::VerToVerListClicked);
    connect(btnProdVer, &QToolButton::clicked, this, &TProductPages::ProdVerClicked);
}

void TProductPages::ApplyLanguage()
{
    // May run again at every change of language: it sets fonts, captions and hints and leaves the
    // contents of the fields alone.
    ApplyLanguageFont(ProductPage);
    ApplyLanguageFont(ProjectPage);
    struct TCaption {
        QWidget* Widget;
        const char* Key;
        const char* Default;
    };
    const TCaption Labels[] = {
        {lblProdName, "Main|lblProdName", "Produktname:"},
        {lblProdEdition, "Main|lblProdEdition", "Edition:"},
        {lblProdType, "Main|lblProdType", "Produkttyp:"},
        {lblProdDescr, "Main|lblProdDescr", "Beschreibung:"},
        {lblProdVersion, "Main|lblProdVersion", "Version:"},
        {lblProdLang, "Main|lblProdLang", "Sprachen:"},
        {lblProdWorkTime, "Main|lblProdWorkTime", "Arbeitszeit:"},
        {lblProgLang, "Main|lblProgLang", "Umgebung:"},
        {lblPrjFile, "Main|lblPrjFile", "Projektdatei:"},
        {lblPrjPath, "Main|lblPrjPath", "Projektordner:"},
        {lblPrjPrgFile, "Main|lblPrjPrgFile", "Programmdatei:"},
    };
    // The cast is unchecked and holds because this table lists labels exclusively; the two tables
    // below likewise keep to group boxes and tool buttons.
    for (const TCaption& C : Labels)
        static_cast<QLabel*>(C.Widget)->setText(Lang(C.Key, C.Default));
    const TCaption Groups[] = {
        {grpProduct, "Main|grpProduct", "Produkt"},
        {grpPrjFiles, "Main|grpPrjFiles", "Projektdateien"},
        {grpPersRole, "Main|grpPersRole", "Beteiligte Personen"},
        {grpFiles, "Main|grpFiles", "Dateien"},
    };
    for (const TCaption& C : Groups)
        static_cast<QGroupBox*>(C.Widget)->setTitle(Lang(C.Key, C.Default));
    const TCaption Hints[] = {
        {btnProdDescrEdit, "Main|btnProdDescrEdit", "Beschreibung bearbeiten..."},
        {btnProdVer, "Main|btnProdVer", "Version von Plugin abfragen"},
        {btnVerToVerList, "Main|btnVerToVerList", "Version zur Versionsliste hinzufügen"},
        {btnProdLangSel, "Main|btnProdLangSel", "Sprachen auswählen..."},
        {btnProdWorkTimeAdd, "Main|btnProdWorkTimeAdd", "Arbeitszeit ändern..."},
        {btnPrjFileSelect, "Main|btnPrjFileSelect", "Projektdatei auswählen..."},
        {btnPrjFileOpen, "Main|btnPrjFileOpen", "Projektdatei öffnen"},
        {btnPrjPathSelect, "Main|btnPrjPathSelect", "Projektordner auswählen..."},
        {btnPrjPathOpen, "Main|btnPrjPathOpen", "Projektordner öffnen"},
        {btnPrjPrgFileSelect, "Main|btnPrjPrgFileSelect", "Programmdatei auswählen..."},
        {btnPrjPrgFileOpen, "Main|btnPrjPrgFileOpen", "Programmdatei ausführen"},
    };
    for (const TCaption& C : Hints) {
        auto* Button = static_cast<QToolButton*>(C.Widget);
        const QString Text = Lang(C.Key, C.Default);
        Button->setToolTip(Text);
        // The text becomes visible on buttons whose icon the theme does not have.
        Button->setText(Text);
    }
    // The caption of the start button depends on whether the stopwatch runs, so it is not part of
    // the table.
    UpdateWorkTimeStartButton();
}

// ---------------------------------------------------------------------------
// Load, store, clear

void TProductPages::Load(const TProjectRow& Row)
{
    // From here on the texts set below raise change signals that the handlers ignore. Without the
    // flag, opening a project would mark it as modified.
    m_Loading = true;
    txtProdName->setText(Row.Title);
    txtProdEdition->setText(Row.Edition);
    // Sets the text whether or not the list has such an entry.
    cbProdType->setEditText(Row.Type);
    txtProdDescr->setPlainText(CrLfToWidgetText(Row.Description));
    m_LanguagesText = Row.Language.trimmed();
    txtProdLang->setText(ProjectLanguagesDisplay(m_LanguagesText));
    txtProdVersion->setText(Row.Version);
    m_WorkTime = Row.WorkTime;
    txtProdWorkTime->setText(FormatWorkTime(m_WorkTime));
    // The stored start time is taken over, so a measurement that was running when the row was
    // saved goes on from its old start.
    m_Stopwatch.SetStart(Row.WorkTimeStart);
    txtPrjFile->setText(Row.PrjFile);
    txtPrjPath->setText(Row.PrjPath);
    txtPrjPrgFile->setText(Row.PrjPrgFile);
    cbProgLang->setEditText(Row.ProgLang);
    // SetUserDefText raises the loading flag itself and puts back the value it found, so the flag
    // is still set afterwards.
    SetUserDefText(Row.UserDef);
    // The icon has no field on the pages; it is kept in the project, and IconFileChanged is not
    // raised for a loaded one.
    m_Project.IconFile = Row.IconFile;
    m_Loading = false;
    UpdateWorkTimeStartButton();
    tabProjectResize();
}

void TProductPages::Store(TProjectRow& Row) const
{
    Row.Title = txtProdName->text();
    Row.Edition = txtProdEdition->text();
    Row.Type = cbProdType->currentText();
    Row.Version = txtProdVersion->text();
    // Taken from the member: the field holds formatted text that would have to be parsed.
    Row.WorkTime = m_WorkTime;
    // The start time is saved along with the sum, so saving does not end a running measurement,
    // and its minutes are not yet part of WorkTime.
    Row.WorkTimeStart = m_Stopwatch.Start();
    Row.Language = m_LanguagesText;
    Row.IconFile = m_Project.IconFile;
    Row.PrjFile = txtPrjFile->text();
    Row.PrjPath = txtPrjPath->text();
    Row.PrjPrgFile = txtPrjPrgFile->text();
    Row.ProgLang = cbProgLang->currentText();
    // Reading the list first writes a cell still being edited to its item, so saving does not need
    // the editor to be closed.
    Row.UserDef = UserDefText();
    Row.Description = Description();
}

void TProductPages::Clear()
{
    // Emptying the fields is no user edit, so the project is not marked as modified.
    m_Loading = true;
    for (QLineEdit* Edit : {txtProdName, txtProdEdition, txtProdVersion, txtProdLang, txtProdWorkTime, txtPrjFile,
                            txtPrjPath, txtPrjPrgFile})
        Edit->clear();
    cbProdType->setEditText(QString());
    cbProgLang->setEditText(QString());
    txtProdDescr->clear();
    vleUserDef->setRowCount(0);
    m_LanguagesText.clear();
    m_WorkTime = 0;
    // The measurement ends without a question, and its minutes are not added; adding them is up to
    // btnProdWorkTimeStartClick.
    m_Stopwatch.Stop();
    m_Loading = false;
    UpdateWorkTimeStartButton();
}

QString TProductPages::Description() const
{
    // The widget separates lines with a line feed; rows and the info panel get the stored form
    // with CR LF.
    return WidgetTextToCrLf(txtProdDescr->toPlainText());
}

void TProductPages::SetProductVersion(const QString& Version)
{
    // A text that differs from the present one runs through InfoFieldChanged, so the project is
    // marked and the info panel follows without further calls.
    txtProdVersion->setText(Version);
}

void TProductPages::ProjectRenamed(const QString& OldName, const QString& NewName)
{
    // The title follows the project name until the user gives it one of its own. Renaming "Tool"
    // to "Tool 2" changes an empty title or the title "Tool", while "My Tool" stays.
    const QString Title = txtProdName->text();
    if (Title.isEmpty() || Title == OldName)
        txtProdName->setText(NewName);
}

void TProductPages::FillComboLists()
{
    // Pairs each box with its list in the settings; the same pairs are used in RememberComboTexts
    // and must stay in step.
    const struct {
        QComboBox* Combo;
        const QStringList& List;
    } Boxes[] = {{cbProdType, Settings.ProductTypeList}, {cbProgLang, Settings.ProgrammingLanguageList}};
    for (const auto& B : Boxes) {
        // Clearing an editable box also empties its text, and filling an empty one selects the
        // first entry. The text is therefore saved first and put back last, also when the list
        // does not contain it.
        const QString Text = B.Combo->currentText();
        // Emptying and restoring the text would otherwise look like an edit and mark the project.
        const QSignalBlocker Block(B.Combo);
        B.Combo->clear();
        B.Combo->addItems(B.List);
        B.Combo->setEditText(Text);
    }
}

void TProductPages::RememberComboTexts()
{
    RememberComboText(cbProdType, Settings.ProductTypeList);
    RememberComboText(cbProgLang, Settings.ProgrammingLanguageList);
}

void TProductPages::InstallPathMacros()
{
    // Starting from the present context keeps the entries that belong to others; just the three
    // project entries are replaced.
    TPathMacroContext Context = PathMacroContext();
    // The callbacks read the edits each time they are called, so a path counts before it is saved.
    // They are kept outside this object, hence the guarded pointer: once the edit is gone they
    // return an empty text.
    Context.PrjPath = [Edit = QPointer<QLineEdit>(txtPrjPath)] { return Edit ? Edit->text() : QString(); };
    Context.PrjFile = [Edit = QPointer<QLineEdit>(txtPrjFile)] { return Edit ? Edit->text() : QString(); };
    Context.PrjPrgFile = [Edit = QPointer<QLineEdit>(txtPrjPrgFile)] { return Edit ? Edit->text() : QString(); };
    SetPathMacroContext(Context);
    m_PathMacrosInstalled = true;
}

// ---------------------------------------------------------------------------
// Change events

void TProductPages::SetModified()
{
    // The flag is set before the signal goes out, so a receiver already finds the project
    // modified. The loading state is not looked at here; callers that can run while loading check
    // it themselves.
    m_Project.Modified = true;
    emit Modified();
}

void TProductPages::FieldChanged()
{
    if (!m_Loading)
        SetModified();
}

void TProductPages::InfoFieldChanged()
{
    if (m_Loading)
        return;
    // The project is marked first, then the panel is asked to refresh from the fields.
    SetModified();
    emit PrjInfoChanged();
}

// ---------------------------------------------------------------------------
// Events: user-defined list keys and double-click, icon clicks, the Shift
// state of select-button clicks, the project page's size

bool TProductPages::eventFilter(QObject* Watched, QEvent* Event)
{
    // Members may already be gone or half torn down, so no event is interpreted any more.
    if (m_Destroying)
        return false;
    if (Watched == vleUserDef && Event->type() == QEvent::KeyPress) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        // Any key in the list counts as an edit.
        SetModified();
        // Is -1 while no cell is current.
        const int Row = vleUserDef->currentRow();
        if (Key->key() == Qt::Key_Insert && Key->modifiers() == Qt::NoModifier) {
            // Insert adds the new row below the current one, or at the end when there is none, and
            // opens its name for typing.
            const int At = Row < 0 ? vleUserDef->rowCount() : Row + 1;
            AddUserDefRow(At, QString(), QString(), nullptr);
            vleUserDef->setCurrentCell(At, 0);
            vleUserDef->editItem(vleUserDef->item(At, 0));
            return true;
        }
        // Down in the last row adds another row, but only if that last row is filled, so holding
        // the key does not pile up empty rows. The test for an empty table comes first, which
        // keeps UserDefLine from being asked for row -1.
        if (Key->key() == Qt::Key_Down && Key->modifiers() == Qt::NoModifier
            && (vleUserDef->rowCount() == 0
                || (Row == vleUserDef->rowCount() - 1 && !UserDefLine(Row).isEmpty()))) {
            const int At = vleUserDef->rowCount();
            AddUserDefRow(At, QString(), QString(), nullptr);
            vleUserDef->setCurrentCell(At, 0);
            return true;
        }
        // Ctrl+Delete removes the whole row; plain Delete goes on to the table.
        if (Key->key() == Qt::Key_Delete && (Key->modifiers() & Qt::ControlModifier) && Row >= 0) {
            vleUserDef->removeRow(Row);
            return true;
        }
        return false;
    }
    if (Watched == m_UserDefViewport && Event->type() == QEvent::MouseButtonDblClick) {
        vleUserDefDblClick();
        // The event is passed on, so the table still does its own handling of the double-click.
        return false;
    }
    if (Watched == m_IconLabel.data()) {
        // A double-click also produces releases; imgPrjIconClick ignores them unless Shift is
        // held.
        if (Event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
            imgPrjIconClick(static_cast<QMouseEvent*>(Event)->modifiers());
            return true;
        }
        if (Event->type() == QEvent::MouseButtonDblClick
            && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
            imgPrjIconDblClick();
            return true;
        }
        return false;
    }
    if ((Watched == btnPrjFileSelect || Watched == btnPrjPathSelect || Watched == btnPrjPrgFileSelect)
        && Event->type() == QEvent::MouseButtonRelease) {
        // The filter sees the release before the button does, so the modifiers are recorded when
        // clicked is raised. Returning false lets the button handle the release as usual.
        m_ClickSource = Watched;
        m_ClickModifiers = static_cast<QMouseEvent*>(Event)->modifiers();
        return false;
    }
    if (Watched == m_ProjectPage.data() && Event->type() == QEvent::Resize)
        tabProjectResize();
    return QObject::eventFilter(Watched, Event);
}

Qt::KeyboardModifiers TProductPages::TakeClickModifiers(QObject* Button)
{
    // The modifiers of the mouse click that pressed the button; for a
    // keyboard press the modifiers held now.
    Qt::KeyboardModifiers Result = m_ClickSource == Button ? m_ClickModifiers : QGuiApplication::keyboardModifiers();
    // The record serves one click. A later press by keyboard then finds no source and uses the
    // modifiers held at that time.
    m_ClickSource = nullptr;
    return Result;
}

// ---------------------------------------------------------------------------
// User-defined list

void TProductPages::AddUserDefRow(int Row, const QString& Name, const QString& Value, const QString* Original)
{
    // The earlier value is restored at the end and not simply set to false, because SetUserDefText
    // calls this while it is loading itself.
    const bool WasLoading = m_Loading;
    m_Loading = true;
    vleUserDef->insertRow(Row);
    auto* NameItem = new QTableWidgetItem(Name);
    // A null pointer marks a row the user added. A loaded line is stored even when it is empty,
    // and the valid role is how UserDefText tells the two apart. The role is set before the item
    // joins the table, so no change is reported for it.
    if (Original)
        NameItem->setData(OriginalLineRole, QVariant(*Original));
    vleUserDef->setItem(Row, 0, NameItem);
    vleUserDef->setItem(Row, 1, new QTableWidgetItem(Value));
    m_Loading = WasLoading;
}

void TProductPages::ReplaceUserDefText(const QString& Text)
{
    // The rows are filled as loaded lines, without change events, so the edit has to be marked
    // separately.
    SetUserDefText(Text);
    SetModified();
}

void TProductPages::SetUserDefText(const QString& Text)
{
    const bool WasLoading = m_Loading;
    m_Loading = true;
    vleUserDef->setRowCount(0);
    if (!Text.isEmpty()) {
        QStringList Lines = TextLines(Text);
        // A final line break ends the last line; it adds no empty row.
        if (!Lines.isEmpty() && Lines.last().isEmpty())
            Lines.removeLast();
        for (const QString& Line : Lines) {
            // The first "=" divides name and value: "A=1" gives "A" and "1", "C=x=y" gives "C" and
            // "x=y", and "B" gives the name "B" with an empty value. The full line goes along as
            // the original, since the cells cannot tell "B" from "B=".
            const qsizetype Eq = Line.indexOf(u'=');
            AddUserDefRow(vleUserDef->rowCount(), Eq < 0 ? Line : Line.left(Eq), Eq < 0 ? QString() : Line.mid(Eq + 1),
                          &Line);
        }
    }
    m_Loading = WasLoading;
}

QString TProductPages::UserDefLine(int Row) const
{
    const QTableWidgetItem* NameItem = vleUserDef->item(Row, 0);
    const QTableWidgetItem* ValueItem = vleUserDef->item(Row, 1);
    // An unedited row returns its line exactly as read. A loaded "B" stays "B"; once its value is
    // edited to 5 the row gives "B=5".
    if (NameItem && NameItem->data(OriginalLineRole).isValid())
        return NameItem->data(OriginalLineRole).toString();
    const QString Name = NameItem ? NameItem->text() : QString();
    const QString Value = ValueItem ? ValueItem->text() : QString();
    // A row with two empty cells is an empty line and not a lone "=", which is how UserDefText and
    // the Down key recognise it.
    if (Name.isEmpty() && Value.isEmpty())
        return QString();
    return Name + u'=' + Value;
}

void TProductPages::CommitUserDefEditors() const
{
    // A cell still open in its editor is written to its item first, so the
    // text typed there is part of the list.
    QAbstractItemModel* Model = vleUserDef->model();
    // Looks at every cell, because the table is asked per index whether an editor is open there.
    // The editor stays open, so the user can go on typing after a save.
    for (int Row = 0; Row < vleUserDef->rowCount(); ++Row) {
        for (int Column = 0; Column < vleUserDef->columnCount(); ++Column) {
            const QModelIndex Index = Model->index(Row, Column);
            // Writing goes through the delegate, which also drops equals signs from a name. A
            // changed text raises itemChanged, which removes the row's original line, so
            // UserDefLine then builds the line from the cells.
            if (QWidget* Editor = vleUserDef->indexWidget(Index))
                vleUserDef->itemDelegate()->setModelData(Editor, Model, Index);
        }
    }
}

QString TProductPages::UserDefText() const
{
    // Has to come before the rows are read: it can change cells and drop original lines.
    CommitUserDefEditors();
    QStringList Lines;
    for (int Row = 0; Row < vleUserDef->rowCount(); ++Row) {
        const QTableWidgetItem* NameItem = vleUserDef->item(Row, 0);
        const bool Loaded = NameItem && NameItem->data(OriginalLineRole).isValid();
        const QString Line = UserDefLine(Row);
        // Rows added and left empty are not stored; loaded lines are.
        if (Loaded || !Line.isEmpty())
            Lines.append(Line);
    }
    // No line break follows the last line, so a loaded text that ended with one comes back without
    // it.
    return Lines.join(CrLf);
}

void TProductPages::vleUserDefDblClick()
{
    const int Row = vleUserDef->currentRow();
    if (Row < 0 || Row >= vleUserDef->rowCount())
        return;
    // Works on the line and not on the value cell, so an unedited row opens exactly what was read.
    const QString Line = UserDefLine(Row);
    const qsizetype Eq = Line.indexOf(u'=');
    // All after the first "=" is the value, without blanks around it: "Doc = a=b.txt" opens
    // "a=b.txt". A line without "=" has no value and opens nothing.
    const QString Value = Eq < 0 ? QString() : Line.mid(Eq + 1).trimmed();
    if (!Value.isEmpty())
        OpenUserDefValue(Value);
}

void TProductPages::OpenUserDefValue(const QString& Value)
{
    QWidget* Owner = ProductPage->window();
    // The scheme is compared without regard to case. What does not start with one of these three
    // is treated as a file name.
    const bool IsWebAddress = Value.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || Value.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
        || Value.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive);
    if (IsWebAddress) {
        if (!Shell().OpenUrl(Value))
            Prompts().MessageBox(Owner,
                                 Lang("Main|MsgNoStdBrowserText", "Ihr Standard-Webbrowser konnte nicht geöffnet werden!"),
                                 Lang("General|MsgNoStdBrowserTitle", "Kein Standard-Webbrowser gefunden"),
                                 TMsgIcon::None, TMsgButtons::Ok);
        // Also reached when the browser did not open, so a web address is not tried as a file
        // afterwards.
        return;
    }
    // Anything else names a file, opened as a document (never run).
    if (!Shell().OpenDocument(Value))
        ShowFileOpenError(Value);
}

void TProductPages::ShowFileOpenError(const QString& Path)
{
    // There is no open-with dialog here: a missing file is reported as
    // such, an existing one the desktop could not open likewise.
    QWidget* Owner = ProductPage->window();
    // Opening has already failed at this point; the test just chooses the message. Callers pass
    // the path they tried to open, with its macros expanded.
    if (!QFileInfo::exists(Path)) {
        Prompts().MessageBox(Owner,
                             GetLangText(QStringLiteral("General|MsgFileNotFoundText"),
                                         QStringLiteral("Die Datei \"%s1%\" wurde nicht gefunden!"), {Path}),
                             Lang("General|MsgFileNotFoundTitle", "Datei nicht gefunden"), TMsgIcon::Error,
                             TMsgButtons::Ok);
        return;
    }
    Prompts().MessageBox(Owner,
                         GetLangText(QStringLiteral("Main|MsgFileOpenErrText"),
                                     QStringLiteral("Die Datei \"%s1%\" konnte nicht geöffnet werden!"), {Path}),
                         Lang("Main|MsgFileOpenErrTitle", "Datei öffnen"), TMsgIcon::Error, TMsgButtons::Ok);
}

// ---------------------------------------------------------------------------
// Project files

void TProductPages::btnPrjFileSelectClick(Qt::KeyboardModifiers Modifiers)
{
    if (Modifiers & Qt::ShiftModifier) {
        txtPrjFile->clear();
        // Clearing an empty field raises no signal, so the direct call marks the project in that
        // case too.
        SetModified();
        return;
    }
    const QString FileName = Prompts().OpenFileName(
        ProjectPage->window(), Lang("Main|DlgPrjFileSelect", "Projektdatei auswählen"), txtPrjPath->text(),
        DialogFilter(Lang("General|DlgFilterAllFiles", "Alle Dateien (*.*)") + QStringLiteral("|*.*")));
    // An empty name means the dialog was cancelled; the field stays as it is.
    if (FileName.isEmpty())
        return;
    txtPrjFile->setText(FileName);
    // The project folder is suggested from the file but not overwritten: choosing
    // "/work/app/app.pro" fills an empty folder field with "/work/app".
    if (txtPrjPath->text().isEmpty())
        txtPrjPath->setText(QFileInfo(FileName).absolutePath());
    SetModified();
}

void TProductPages::btnPrjPathSelectClick(Qt::KeyboardModifiers Modifiers)
{
    if (Modifiers & Qt::ShiftModifier) {
        txtPrjPath->clear();
        SetModified();
        return;
    }
    const QString Folder = Prompts().BrowseForFolder(
        ProjectPage->window(), Lang("Main|DlgPrjPathSelect", "Bitte wählen Sie den Projektordner aus:"),
        txtPrjPath->text());
    // Covers a cancelled dialog as well as a result that is not an existing folder.
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir())
        return;
    txtPrjPath->setText(Folder);
    SetModified();
}

void TProductPages::btnPrjPrgFileSelectClick(Qt::KeyboardModifiers Modifiers)
{
    if (Modifiers & Qt::ShiftModifier) {
        txtPrjPrgFile->clear();
        SetModified();
        return;
    }
    // The dialog starts in the project folder. Unlike the choice of the project file, this one
    // does not fill in the folder field.
    const QString FileName = Prompts().OpenFileName(
        ProjectPage->window(), Lang("Main|DlgPrjPrgFileSelect", "Programmdatei auswählen"), txtPrjPath->text(),
        DialogFilter(Lang("General|DlgFilterAllFiles", "Alle Dateien (*.*)") + QStringLiteral("|*.*")));
    if (FileName.isEmpty())
        return;
    txtPrjPrgFile->setText(FileName);
    SetModified();
}

void TProductPages::btnPrjFileOpenClick()
{
    // The test ignores blanks, but the text is then expanded as it was typed.
    if (txtPrjFile->text().trimmed().isEmpty())
        return;
    const QString Path = ExpandPathMacros(txtPrjFile->text(), true);
    if (!Shell().OpenDocument(Path))
        ShowFileOpenError(Path);
}

void TProductPages::btnPrjPathOpenClick()
{
    QString Folder = txtPrjPath->text();
    if (Folder.trimmed().isEmpty()) {
        // The folder part of the project file.
        const QString File = txtPrjFile->text();
        // Both separators count, whichever system the path came from. In "C:\app\x.pro" the last
        // one is at index 6, and the first 7 characters give "C:\app\". A bare file name has none,
        // and nothing is opened.
        const qsizetype Slash = std::max(File.lastIndexOf(u'/'), File.lastIndexOf(u'\\'));
        Folder = Slash < 0 ? QString() : File.left(Slash + 1);
    }
    if (Folder.trimmed().isEmpty())
        return;
    // Expanded last, so macros work in the folder field and in a folder taken from the project
    // file.
    const QString Path = ExpandPathMacros(Folder, true);
    if (!Shell().OpenDocument(Path))
        Prompts().MessageBox(ProjectPage->window(),
                             Lang("Main|MsgPrjPathOpenErrText", "Das Projektverzeichnis konnte nicht geöffnet werden!"),
                             Lang("Main|MsgPrjPathOpenErrTitle", "Projektverzeichnis öffnen"), TMsgIcon::None,
                             TMsgButtons::Ok);
}

void TProductPages::btnPrjPrgFileOpenClick()
{
    if (txtPrjPrgFile->text().trimmed().isEmpty())
        return;
    // The working folder below is derived from the expanded path, since the raw text may still
    // contain macros.
    const QString Path = ExpandPathMacros(txtPrjPrgFile->text(), true);
    // The one place that may start a program: with an empty argument list,
    // in the program's folder.
    if (!ShellOpen(Path, {}, QFileInfo(Path).absolutePath()))
        Prompts().MessageBox(ProjectPage->window(),
                             Lang("Main|MsgPrjPrgFileOpenErrText", "Die Programmdatei konnte nicht ausgeführt werden!"),
                             Lang("Main|MsgPrjPrgFileOpenErrTitle", "Programmdatei ausführen"), TMsgIcon::None,
                             TMsgButtons::Ok);
}

// ---------------------------------------------------------------------------
// Description, languages

void TProductPages::btnProdDescrEditClick()
{
    TfrmTextEdit Dialog(ProductPage->window());
    Dialog.setWindowTitle(Lang("Main|ProdDescrEditTitle", "Produktbeschreibung bearbeiten"));
    Dialog.SetText(txtProdDescr->toPlainText());
    if (Dialog.exec() != QDialog::Accepted)
        return;
    // Both texts are compared with the same kind of line breaks, so confirming the dialog without
    // a change does not mark the project. A real change is marked through textChanged, and the
    // memo's length limit does not cut it.
    const QString Text = CrLfToWidgetText(Dialog.Text());
    if (Text != txtProdDescr->toPlainText())
        txtProdDescr->setPlainText(Text);
}

void TProductPages::btnProdLangSelClick()
{
    TfrmLangSel Dialog(ProductPage->window());
    Dialog.SetLanguages(Settings.LanguageList, ProjectLanguageLines(m_LanguagesText));
    if (Dialog.exec() != QDialog::Accepted)
        return;
    // Project languages that the settings list no longer holds are dropped.
    m_LanguagesText = ProjectLanguagesFromChecked(Dialog.CheckedLanguages());
    // The field is refreshed from the member, as in Load, so display and stored value agree.
    txtProdLang->setText(ProjectLanguagesDisplay(m_LanguagesText));
    SetModified();
}

// ---------------------------------------------------------------------------
// Work time

void TProductPages::btnProdWorkTimeAddClick()
{
    QString Input;
    if (!Prompts().InputQuery(
            ProductPage->window(), Lang("Main|DlgWorkTimeTitle", "Arbeitszeit ändern"),
            Lang("Main|DlgWorkTimeText",
                 "Geben Sie bitte die Arbeitszeit im Format \"h:m\" oder \"m\" ein, um den Wert zur Arbeitszeit zu "
                 "addieren. Um Arbeitszeit abzuziehen, setzen Sie bitte ein Minuszeichen vor den Wert."),
            Input))
        return;
    // A blank entry is treated like a cancelled dialog and leaves the project unmarked.
    if (Input.trimmed().isEmpty())
        return;
    // The entry is added to the sum and does not replace it; a value with a minus sign lowers it.
    m_WorkTime += ParseWorkTimeInput(Input);
    txtProdWorkTime->setText(FormatWorkTime(m_WorkTime));
    SetModified();
}

void TProductPages::btnProdWorkTimeStartClick()
{
    // The stopwatch decides, not the button, whose checked state the click has already toggled.
    if (!m_Stopwatch.Running()) {
        m_Stopwatch.StartNow();
    } else {
        // Read once, before the question: the time the message box stays open is not counted, and
        // the amount shown is the amount added.
        const qint64 Minutes = m_Stopwatch.ElapsedMinutes();
        const TMsgResult Answer = Prompts().MessageBox(
            ProductPage->window(),
            GetLangText(QStringLiteral("Main|DlgWorkTimeStartStopText"),
                        QStringLiteral("Die Zeitmessung wird gestoppt.%w%%w%Soll die bisherige Arbeitszeit von %s1% zur "
                                       "Projektarbeitszeit hinzugefügt werden?"),
                        {FormatWorkTime(Minutes)}),
            Lang("Main|DlgWorkTimeStartStopTitle", "Zeitmessung beenden"), TMsgIcon::Question, TMsgButtons::YesNoCancel,
            TMsgResult::Cancel);
        if (Answer == TMsgResult::Yes) {
            // The sum is kept in minutes: 90 stored and 25 measured give 115.
            m_WorkTime += Minutes;
            txtProdWorkTime->setText(FormatWorkTime(m_WorkTime));
            m_Stopwatch.Stop();
        } else if (Answer == TMsgResult::No) {
            m_Stopwatch.Stop();
        } else {
            // Cancel: the stopwatch runs on and the button stays down.
            UpdateWorkTimeStartButton();
            // Nothing has changed, so the project is not marked.
            return;
        }
    }
    UpdateWorkTimeStartButton();
    // Starting counts as a change too, because the start time is saved with the project.
    SetModified();
}

void TProductPages::UpdateWorkTimeStartButton()
{
    const bool Running = m_Stopwatch.Running();
    // Setting the state by program does not raise clicked, so the start handler is not entered
    // again.
    btnProdWorkTimeStart->setChecked(Running);
    const QString Hint = Running ? Lang("Main|btnProdWorkTimeStartStop", "Zeitmessung beenden")
                                 : Lang("Main|btnProdWorkTimeStartStart", "Zeitmessung starten");
    btnProdWorkTimeStart->setToolTip(Hint);
    btnProdWorkTimeStart->setText(Hint);
}

// ---------------------------------------------------------------------------
// Icon

void TProductPages::AttachIconLabel(QLabel* Label)
{
    // The former label is released first, so a single label at a time reports its clicks here;
    // passing null just detaches it.
    if (m_IconLabel)
        m_IconLabel->removeEventFilter(this);
    m_IconLabel = Label;
    if (Label)
        Label->installEventFilter(this);
}

void TProductPages::imgPrjIconClick(Qt::KeyboardModifiers Modifiers)
{
    // An id of -1 means that no project is loaded. A click without Shift does nothing; the icon is
    // chosen by double-click.
    if (m_Project.Id == -1 || !(Modifiers & Qt::ShiftModifier))
        return;
    m_Project.IconFile.clear();
    SetModified();
    emit IconFileChanged(m_Project.IconFile);
}

void TProductPages::imgPrjIconDblClick()
{
    if (m_Project.Id == -1)
        return;
    const QString FileName = Prompts().OpenFileName(
        ProductPage->window(), Lang("Main|DlgPrjIconSelTitle", "Projekt-Icon auswählen"), QString(),
        DialogFilter(Lang("General|DlgFilterIconFiles", "Icon-Dateien (*.ico)") + QStringLiteral("|*.ico|")
                     + Lang("General|DlgFilterAllFiles", "Alle Dateien (*.*)") + QStringLiteral("|*.*")));
    if (FileName.isEmpty())
        return;
    // Stored even when the file vanishes; the info panel then shows the
    // default picture.
    m_Project.IconFile = FileName;
    SetModified();
    emit IconFileChanged(m_Project.IconFile);
}

// ---------------------------------------------------------------------------
// Project page layout

void TProductPages::SetPersRoleList(QWidget* ToolBar, QTreeWidget* List)
{
    // Either argument may be null, and that part is then left out.
    if (ToolBar)
        pnlPersRole->layout()->addWidget(ToolBar);
    if (List) {
        auto* Layout = static_cast<QVBoxLayout*>(grpPersRole->layout());
        // Expects the layout to hold just the panel and the stretch, as built, so it is meant for
        // one call per group. The list goes between them and takes the spare height; the stretch,
        // now at index 2, gives up its share.
        Layout->insertWidget(1, List, 1);
        Layout->setStretch(2, 0);
    }
    m_PersRoleToolBar = ToolBar;
    m_PersRoleList = List;
    tabProjectResize();
}

void TProductPages::SetFilesList(QWidget* ToolBar, QTreeWidget* List)
{
    if (ToolBar)
        pnlFiles->layout()->addWidget(ToolBar);
    if (List) {
        // The cast relies on BuildProjectPage having given the group a vertical box layout.
        auto* Layout = static_cast<QVBoxLayout*>(grpFiles->layout());
        Layout->insertWidget(1, List, 1);
        Layout->setStretch(2, 0);
    }
    m_FilesToolBar = ToolBar;
    m_FilesList = List;
    tabProjectResize();
}

void TProductPages::tabProjectResize()
{
    // The header is not kept in a member but found by its object name, which has to match the one
    // given in BuildProjectPage.
    QWidget* Header = ProjectPage->findChild<QWidget*>(QStringLiteral("pnlPrjHeader"), Qt::FindDirectChildrenOnly);
    const int Width = ProjectPage->width();
    const int Margin = 6;
    const int HeaderHeight = Header->sizeHint().height();
    Header->setGeometry(Margin, Margin, Width - 2 * Margin, HeaderHeight);
    // With a header 150 high, the persons group starts at 6 + 150 + 6 = 162.
    const int PersTop = Margin + HeaderHeight + Margin;

    // Where a group's tool bar ends, measured inside the group.
    auto ToolBarBottom = [](QGroupBox* Group, QWidget* Panel) {
        const QMargins M = Group->layout()->contentsMargins();
        return Group->contentsRect().top() + M.top() + Panel->sizeHint().height();
    };
    // A list that is not set counts as empty, so the layout also works while the page is still
    // being put together.
    const int Persons = m_PersRoleList ? m_PersRoleList->topLevelItemCount() : 0;
    const int FileCount = m_FilesList ? m_FilesList->topLevelItemCount() : 0;
    const int PersToolBar = ToolBarBottom(grpPersRole, pnlPersRole);
    const int FilesToolBar = ToolBarBottom(grpFiles, pnlFiles);
    // Each group keeps its tool bar, its list's header and a few rows (less
    // only where the rule itself gives a group no more, as to an empty
    // list); the page asks for the least height at which the rule's split
    // leaves both that much, so a small window scrolls the page rather than
    // squeezing a list to nothing.
    const int ListRoom = 6 * ProjectPage->fontMetrics().height() + 24;
    // Returns the persons group's share of a height H; the files group gets the rest. The clamp
    // keeps both shares from becoming negative, and H itself must not be negative.
    auto Split = [&](int H) {
        return std::clamp(SplitListHeight(Settings.ListHeight, H, Persons, FileCount, PersToolBar, FilesToolBar), 0, H);
    };
    constexpr int Large = 100000;
    // At the very large height the split shows how much the rule would grant with room to spare,
    // so a group is not promised more than it could ever get.
    const int PersNeed = std::min(PersToolBar + ListRoom, Split(Large));
    const int FilesNeed = std::min(FilesToolBar + ListRoom, Large - Split(Large));
    int Needed = PersNeed + FilesNeed;
    // Starts at the plain sum and grows in steps of 4 until the split satisfies both groups. The
    // bound of 4000 ends the search if the rule does not get there.
    while (Needed < 4000 && (Split(Needed) < PersNeed || Needed - Split(Needed) < FilesNeed))
        Needed += 4;
    const int MinPageHeight = PersTop + Needed + Margin;
    // A new minimum can resize the page, and the resize event calls this method again. The nested
    // call finds the minimum already set, so the recursion ends there.
    if (ProjectPage->minimumHeight() != MinPageHeight)
        ProjectPage->setMinimumHeight(MinPageHeight);
    // (Raising the minimum may have grown the page.)
    const int Height = std::max(0, ProjectPage->height() - PersTop - Margin);
    // The height passed in already leaves out the margin between the groups. For a page of 600
    // with the groups starting at 162, 600 - 162 - 6 = 432 is shared; if persons get 200, files
    // start at 162 + 200 + 6 = 368 and reach the bottom with 232.
    const int PersHeight = Split(Height);
    grpPersRole->setGeometry(Margin, PersTop, Width - 2 * Margin, PersHeight);
    const int FilesTop = PersTop + PersHeight + Margin;
    grpFiles->setGeometry(Margin, FilesTop, Width - 2 * Margin, std::max(0, ProjectPage->height() - FilesTop));
}
