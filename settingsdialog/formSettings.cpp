/*
 * Builds the settings dialog in code, with a tree that selects pages in a stack, and moves values
 * between its controls and the global Settings. While the pages are built, TBuilder enters
 * controls in the tables of TControls together with a function that finds their setting;
 * LoadControls, StoreControls, ApplyLanguage and UpdateEnabling then walk these tables. Controls
 * outside the tables are handled one by one in the same methods. OK stores the controls, whereas a
 * language choice, a font and a reset of the lists take effect at once; of these, reject takes
 * back the language texts.
 */
#include "settingsdialog/formSettings.h"

#include "core/dialogkeys.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/settingskeys.h"
#include "core/syntaxnames.h"
#include "core/widgetutils.h"
#include "platform/autostart.h"
#include "platform/color.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "settingsdialog/settingslists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

// A colour shown as a filled field; a mouse press opens the colour dialog
// preset with it, a confirmed colour becomes the field's colour.
class TColorField : public QFrame {
public:
    explicit TColorField(QWidget* Parent) : QFrame(Parent)
    {
        setFrameShape(QFrame::Box);
        setFixedSize(40, 18);
        setCursor(Qt::PointingHandCursor);
    }
    TColor Color() const { return m_Color; }
    void SetColor(TColor Color)
    {
        m_Color = Color;
        update();
    }

protected:
    // The dialog works on a copy of the colour, so a cancelled choice leaves the field as it was.
    // The setting itself changes only when StoreControls reads Color().
    void mousePressEvent(QMouseEvent* Event) override
    {
        if (Event->button() != Qt::LeftButton || !isEnabled())
            return;
        TColor Chosen = m_Color;
        if (Prompts().ChooseColor(window(), Chosen))
            SetColor(Chosen);
    }
    // Disabled, the field shows the window's background while m_Color stays, so enabling it again
    // brings the colour back. The painter is ended before QFrame paints, because only one painter
    // may be active on a widget at a time; the frame then lies on top of the fill.
    void paintEvent(QPaintEvent* Event) override
    {
        QPainter P(this);
        P.fillRect(contentsRect(), isEnabled() ? ColorToQColor(m_Color) : palette().color(QPalette::Window));
        P.end();
        QFrame::paintEvent(Event);
    }

private:
    TColor m_Color = 0;
};

namespace {

#define FIELD(Expr) [](TSettings& S) { return &S.Expr; }

// The texts of the dialog's labels, boxes, buttons and title bars: one row
// per control, applied by the language method.
struct TTextRow {
    QWidget* Widget;
    const char* Key;
    const char* Default;
    bool Title;   // a page's title bar: a blank comes first
};

struct TCheckRow {
    QCheckBox* Box;
    bool* (*Field)(TSettings&);
};

struct TSpinRow {
    QSpinBox* Spin;
    int* (*Field)(TSettings&);
};

// A drop-down list whose item index is the stored value.
struct TChoiceRow {
    QComboBox* Combo;
    int* (*Field)(TSettings&);
    // Called at each filling, so the texts come in the language loaded then. The order of the
    // entries is part of the stored format, since only the index is kept.
    std::function<QStringList()> Entries;
};

// A check box of a letter text ("IT", "ITN", "TS").
struct TLetterRow {
    QCheckBox* Box;
    QChar Letter;
    // Several boxes can share one string, each standing for one letter in it.
    QString* (*Field)(TSettings&);
};

// Two options and a colour field that together edit a flag and a colour. Use is true for the
// second option; the colour is stored in either case. The check box that switches the whole
// marking on is held in Checks and Enabling instead.
struct TColorRow {
    QRadioButton* First;
    QRadioButton* UseColor;
    TColorField* Field;
    bool* (*Use)(TSettings&);
    int* (*Color)(TSettings&);
};

QStringList LangList(std::initializer_list<std::pair<const char*, const char*>> Rows)
{
    QStringList Result;
    for (const auto& [Key, Default] : Rows)
        Result.append(Lang(Key, Default));
    return Result;
}

// Gives eleven entries whose index is the stored value: 0 for no folder, 1 to 9 for that level, 10
// for all folders. For n = 3 the default text becomes "3. Ebene".
QStringList ExpandLevels()
{
    QStringList Result{Lang("Settings|cbPrjSrcExpandN", "Kein Ordner")};
    for (int n = 1; n <= 9; ++n)
        Result.append(GetLangText(QStringLiteral("Settings|cbPrjSrcExpandX"), QStringLiteral("%s1%. Ebene"),
                                  {QString::number(n)}));
    Result.append(Lang("Settings|cbPrjSrcExpandA", "Alle Ordner"));
    return Result;
}

// Shared by the to-do page and the snippets page; both store the index, 0 to 2.
QStringList NameSources()
{
    return LangList({{"Settings|cmbShowNamesOnlyTyped", "Nur eingegebene Namen"},
                     {"Settings|cmbShowNamesOnlyPers", "Nur Namen aus der Personenliste"},
                     {"Settings|cmbShowNamesTypedPers", "Eingegebene und aus der Personenliste"}});
}

// Refills a drop-down list keeping the selected index; no change signal.
void RefillKeepingIndex(QComboBox* Combo, const QStringList& Entries)
{
    const QSignalBlocker Block(Combo);
    // The index is read before clear() resets it. An index past the new end becomes -1; -1 itself
    // passes the test below and stays.
    const int Index = Combo->currentIndex();
    Combo->clear();
    Combo->addItems(Entries);
    Combo->setCurrentIndex(Index < Combo->count() ? Index : -1);
}

// Limits what the user can type into a field without cutting a longer text
// that was put there: an edit that makes the text longer than the limit and
// longer than before is taken back.
class TTypedLengthLimit : public QObject {
public:
    // The edit is the parent and so deletes this object. setText clears the modified flag, which
    // is how a text set by the program passes, whatever its length.
    TTypedLengthLimit(QLineEdit* Edit, int Limit) : QObject(Edit), m_Limit(Limit)
    {
        connect(Edit, &QLineEdit::textChanged, this, [this, Edit](const QString& Text) {
            // Both length tests are needed: with a limit of 12, a loaded text of 20 characters may
            // be shortened to 19 although that is still over the limit, but not lengthened again.
            // A paste that goes too far is taken back whole, not cut.
            if (Text.size() > m_Limit && Text.size() > m_Last.size() && Edit->isModified()) {
                // The cursor moves back by the number of characters taken out: one typed at
                // position 5 of a full field of 12 puts the cursor at 6 and the length at 13, so
                // it returns to 6 - 1 = 5.
                const int Pos = int(Edit->cursorPosition() - (Text.size() - m_Last.size()));
                // With signals blocked the slot is not entered again, and m_Last still holds the
                // text just restored.
                const QSignalBlocker Block(Edit);
                Edit->setText(m_Last);
                Edit->setCursorPosition(qMax(0, Pos));
                return;
            }
            m_Last = Text;
        });
    }
    // The same rule for a memo. QPlainTextEdit passes no text with textChanged, so it is fetched
    // each time, and m_Loading does the job of the modified flag. A line break counts as one
    // character.
    TTypedLengthLimit(QPlainTextEdit* Memo, int Limit) : QObject(Memo), m_Limit(Limit)
    {
        connect(Memo, &QPlainTextEdit::textChanged, this, [this, Memo] {
            if (m_Setting)
                return;
            const QString Text = Memo->toPlainText();
            if (Text.size() > m_Limit && Text.size() > m_Last.size() && !m_Loading) {
                const int Pos = int(Memo->textCursor().position() - (Text.size() - m_Last.size()));
                m_Setting = true;
                Memo->setPlainText(m_Last);
                QTextCursor Cursor = Memo->textCursor();
                Cursor.setPosition(qBound(0, Pos, int(m_Last.size())));
                Memo->setTextCursor(Cursor);
                m_Setting = false;
                return;
            }
            m_Last = Text;
        });
    }
    // A text the program puts into a memo is taken whole.
    static void SetMemoText(QPlainTextEdit* Memo, const QString& Text)
    {
        // The limiter is looked for among the memo's children with dynamic_cast, since the class
        // has no Q_OBJECT macro for qobject_cast. A memo without a limiter simply gets the text.
        TTypedLengthLimit* Limit = nullptr;
        for (QObject* Child : Memo->children())
            if (auto* L = dynamic_cast<TTypedLengthLimit*>(Child))
                Limit = L;
        if (Limit)
            Limit->m_Loading = true;
        Memo->setPlainText(Text);
        if (Limit) {
            Limit->m_Loading = false;
            Limit->m_Last = Text;
        }
    }

private:
    int m_Limit;
    QString m_Last;
    // Set while the slot itself writes the memo, so that it ignores its own change.
    bool m_Setting = false;
    // Set while SetMemoText writes, so that a text over the limit is accepted.
    bool m_Loading = false;
};

// Help anchors by page. The three to-do pages share one section; the root has no row, so
// SettingsPageAnchor gives an empty string for it.
const struct {
    int Page;
    const char* Anchor;
} PageAnchors[] = {
    {spGeneral, "general"},   {spLists, "lists"},        {spProjects, "projects"}, {spToDo, "todo"},
    {spToDoView1, "todo"},    {spToDoView2, "todo"},     {spChangelog, "changelog"}, {spPersons, "persons"},
    {spCustLic, "custlic"},   {spSourcecodes, "snippets"},
};

// The tree: parent node index (-1: the root's level), key, default, icon,
// page. The root comes first; each node follows its parent.
const struct {
    // Index of an earlier row in this table: the rows of the two to-do views name 4, the to-do
    // list, which names 3, the projects. A row inserted above them shifts these numbers.
    int Parent;
    const char* Key;
    const char* Default;
    int Icon;
    int Page;
} TreeRows[] = {
    {-1, "Settings|tvSettings.Settings", "Einstellungen", 22, spRoot},
    {0, "Settings|tvSettings.General", "Allgemein", 17, spGeneral},
    {0, "Settings|tvSettings.Lists", "Listen und Bezeichnungen", 83, spLists},
    {0, "Settings|tvSettings.Projects", "Projekte", 2, spProjects},
    {3, "Settings|tvSettings.ToDo", "ToDo-Liste", 20, spToDo},
    {4, "Settings|tvSettings.ToDoView1", "Anzeige 1", 20, spToDoView1},
    {4, "Settings|tvSettings.ToDoView2", "Anzeige 2", 20, spToDoView2},
    {3, "Settings|tvSettings.Changelog", "Changelog", 21, spChangelog},
    {0, "Settings|tvSettings.Persons", "Personen", 69, spPersons},
    {0, "Settings|tvSettings.CustLic", "Kunden und Lizenzen", 30, spCustLic},
    {0, "Settings|tvSettings.Sourcecodes", "Code-Snippets", 39, spSourcecodes},
};

constexpr int PageRole = Qt::UserRole;

QString FontName(const TFontSettings& Font)
{
    return Font.Name + QStringLiteral(", ") + QString::number(Font.Size);
}

} // namespace

// A check box and the controls its state enables.
struct TEnablingRow {
    QCheckBox* Box;
    std::vector<QWidget*> Controls;
};

// Holds what the page builders create, so that one builder call is enough to have a control
// translated, loaded and stored. The pointers do not own the widgets, which belong to their parent
// widgets. The order of Letters decides the order of the stored letters.
struct TfrmSettings::TControls {
    std::vector<TTextRow> Texts;
    std::vector<TCheckRow> Checks;
    std::vector<TSpinRow> Spins;
    std::vector<TChoiceRow> Choices;
    std::vector<TLetterRow> Letters;
    std::vector<TColorRow> Colors;
    std::vector<TEnablingRow> Enabling;
};

namespace {

// Builds the controls of a page into a layout and registers them.
struct TBuilder {
    TfrmSettings::TControls& C;
    // Parent of the next control. Group moves it into the new box, so the page builders set it
    // back to the page before they add anything outside that box.
    QWidget* Parent;

    // The object name is more than a label: LoadControls, StoreControls, ApplyLanguage and others
    // fetch controls by it with findChild, so a name and its lookups must change together.
    template <typename W>
    W* Make(const char* Name)
    {
        auto* Widget = new W(Parent);
        Widget->setObjectName(QString::fromLatin1(Name));
        return Widget;
    }
    // The label gets its text later from ApplyLanguage. The plain text format keeps Qt from
    // reading markup in a translated text. Without a layout the caller places the label itself, as
    // Spin does.
    QLabel* Label(QBoxLayout* Layout, const char* Name, const char* Key, const char* Default)
    {
        auto* L = Make<QLabel>(Name);
        L->setTextFormat(Qt::PlainText);
        C.Texts.push_back({L, Key, Default, false});
        if (Layout)
            Layout->addWidget(L);
        return L;
    }
    // A null Field makes a box that is translated but has no row in Checks; the letter boxes and
    // the start at login use this and are loaded and stored separately.
    QCheckBox* Check(QBoxLayout* Layout, const char* Name, const char* Key, const char* Default,
                     bool* (*Field)(TSettings&))
    {
        auto* B = Make<QCheckBox>(Name);
        C.Texts.push_back({B, Key, Default, false});
        if (Field)
            C.Checks.push_back({B, Field});
        Layout->addWidget(B);
        return B;
    }
    QVBoxLayout* Group(QBoxLayout* Layout, const char* Name, const char* Key, const char* Default)
    {
        auto* G = Make<QGroupBox>(Name);
        C.Texts.push_back({G, Key, Default, false});
        Layout->addWidget(G);
        auto* Inner = new QVBoxLayout(G);
        Parent = G;
        return Inner;
    }
    // A number field (edit and up-down in one) with the labels before and
    // after it.
    QSpinBox* Spin(QBoxLayout* Layout, const char* Name, int* (*Field)(TSettings&), int Min, int Max, int Step,
                   std::initializer_list<std::array<const char*, 3>> Labels, std::vector<QWidget*>* Shown = nullptr)
    {
        auto* Row = new QHBoxLayout;
        auto* S = Make<QSpinBox>(Name);
        S->setRange(Min, Max);
        S->setSingleStep(Step);
        C.Spins.push_back({S, Field});
        bool First = true;
        // The first label goes before the field and becomes its buddy, each later one goes after
        // it. For txtDefFinishDays that gives "Termin:", the field, "Tage ab heute".
        for (const auto& L : Labels) {
            QLabel* Lbl = Label(nullptr, L[0], L[1], L[2]);
            if (Shown)
                Shown->push_back(Lbl);
            if (First)
                Lbl->setBuddy(S);
            Row->addWidget(Lbl);
            if (First)
                Row->addWidget(S);
            First = false;
        }
        // Without labels the loop has not placed the field, so it is added here.
        if (First)
            Row->addWidget(S);
        Row->addStretch(1);
        Layout->addLayout(Row);
        if (Shown)
            Shown->push_back(S);
        return S;
    }
    // A paging box with its items-per-page field (1..999, step 5) that it
    // enables.
    void Paging(QBoxLayout* Layout, const char* Box, const char* BoxKey, bool* (*Use)(TSettings&), const char* Spin,
                const char* Lbl, const char* LblKey, int* (*Count)(TSettings&))
    {
        auto* Row = new QHBoxLayout;
        QCheckBox* B = Check(Layout, Box, BoxKey, "Listen beschr\xC3\xA4nken auf:", Use);
        // Check has put the box into the surrounding column; it is taken out there because it
        // belongs in the row beside its number field.
        Layout->removeWidget(B);
        Row->addWidget(B);
        TEnablingRow Rule{B, {}};
        Spin_(Row, Spin, Count, Rule.Controls);
        QLabel* L = Label(Row, Lbl, LblKey, "Eintr\xC3\xA4ge pro Seite");
        Rule.Controls.push_back(L);
        Row->addStretch(1);
        Layout->addLayout(Row);
        C.Enabling.push_back(Rule);
    }
    // Adds the number field without a label and appends it to Shown, from which Paging makes the
    // list of controls to enable. The range keeps the count at 1 or more.
    void Spin_(QBoxLayout* Row, const char* Name, int* (*Field)(TSettings&), std::vector<QWidget*>& Shown)
    {
        auto* S = Make<QSpinBox>(Name);
        S->setRange(1, 999);
        S->setSingleStep(5);
        C.Spins.push_back({S, Field});
        Row->addWidget(S);
        Shown.push_back(S);
    }
    // Creates the box empty; FillChoiceLists adds the entries later. With a null Field the box
    // gets no row in Choices and has to be filled elsewhere, as happens with cbDescription and
    // cbSrcDefSyntax.
    QComboBox* Choice(QBoxLayout* Layout, const char* Name, int* (*Field)(TSettings&),
                      std::function<QStringList()> Entries, const char* Lbl = nullptr, const char* Key = nullptr,
                      const char* Default = nullptr)
    {
        auto* Row = new QHBoxLayout;
        auto* Combo = Make<QComboBox>(Name);
        Combo->setEditable(false);
        if (Lbl) {
            QLabel* L = Label(Row, Lbl, Key, Default);
            L->setBuddy(Combo);
        }
        Row->addWidget(Combo, 1);
        Layout->addLayout(Row);
        if (Field)
            C.Choices.push_back({Combo, Field, std::move(Entries)});
        return Combo;
    }
    // A mark check box with its two options and its colour field.
    void ColorOption(QBoxLayout* Layout, const char* Box, const char* BoxKey, const char* BoxDefault,
                     bool* (*Mark)(TSettings&), const char* First, const char* FirstKey, const char* FirstDefault,
                     const char* Second, const char* SecondKey, const char* Shape, bool* (*Use)(TSettings&),
                     int* (*Color)(TSettings&))
    {
        QCheckBox* B = Check(Layout, Box, BoxKey, BoxDefault, Mark);
        auto* Row = new QHBoxLayout;
        Row->addSpacing(20);
        // Radio buttons with the same parent exclude each other, so each parent may hold only one
        // such pair. The first to-do view meets this by giving the done and the ignored entries a
        // group box each.
        auto* R1 = Make<QRadioButton>(First);
        auto* R2 = Make<QRadioButton>(Second);
        C.Texts.push_back({R1, FirstKey, FirstDefault, false});
        C.Texts.push_back({R2, SecondKey, "Farbe:", false});
        auto* Field = new TColorField(Parent);
        Field->setObjectName(QString::fromLatin1(Shape));
        Row->addWidget(R1);
        Row->addWidget(R2);
        Row->addWidget(Field);
        Row->addStretch(1);
        Layout->addLayout(Row);
        C.Colors.push_back({R1, R2, Field, Use, Color});
        // The box switches all three controls, the colour field even while the first option is
        // chosen.
        C.Enabling.push_back({B, {R1, R2, Field}});
    }
    // Registers a box for one letter of a string setting. The order of these calls is the order in
    // which StoreControls writes the letters.
    void Letter(QBoxLayout* Layout, const char* Name, const char* Key, const char* Default, char L,
                QString* (*Field)(TSettings&))
    {
        QCheckBox* B = Check(Layout, Name, Key, Default, nullptr);
        C.Letters.push_back({B, QLatin1Char(L), Field});
    }
};

} // namespace

TfrmSettings::TfrmSettings(TSettingsHost Host, QWidget* Parent)
    : QDialog(Parent), m_Host(std::move(Host)), m_C(std::make_unique<TControls>())
{
    setObjectName(QStringLiteral("frmSettings"));
    // Copy of the language table for reject, since a language choice overwrites the table while
    // the dialog is open.
    m_TextsAtOpen = LangStrings;
    BuildFrame();
    BuildGeneralPage();
    BuildListsPage();
    BuildProjectsPage();
    BuildToDoPage();
    BuildToDoView1Page();
    BuildToDoView2Page();
    BuildPersonsPage();
    BuildCustLicPage();
    BuildSourcecodesPage();
    // The changelog page is a widget of its own and not made by AddPage, so the property by which
    // tvSettingsChange finds a page is set by hand.
    m_Changelog = new TChangelogFormatsPage(Settings.SettingsDir + QStringLiteral("Templates/Changelog/"),
                                            Settings.Changelog, pnlSettings);
    m_Changelog->setProperty("SettingsPage", int(spChangelog));
    if (m_Host.TextEditor)
        m_Changelog->SetTextEditor(m_Host.TextEditor);
    pnlSettings->addWidget(m_Changelog);

    FillLanguageList(cbLanguage, Settings.ProgramDir + QStringLiteral("Language/"), Settings.Language);
    // The lists must have their entries before LoadControls, which checks a stored index against
    // the number of entries and would otherwise select none.
    FillChoiceLists();
    ApplyLanguage();
    LoadControls();

    // The form sees the keys first.
    for (QWidget* W : findChildren<QWidget*>())
        W->installEventFilter(this);
    resize(760, 520);
}

TfrmSettings::~TfrmSettings() = default;

// Adds a page with its title bar to the stack. The page number goes into a property because
// tvSettingsChange searches by it and not by the position in the stack. The caller finds the title
// by its name to register its text.
QWidget* TfrmSettings::AddPage(int Page, const char* Name, const char* TitleName)
{
    auto* Panel = new QWidget(pnlSettings);
    Panel->setObjectName(QString::fromLatin1(Name));
    Panel->setProperty("SettingsPage", Page);
    auto* Layout = new QVBoxLayout(Panel);
    QLabel* Title = CreateSettingsTitleBar(Panel, QString::fromLatin1(TitleName));
    Layout->addWidget(Title);
    pnlSettings->addWidget(Panel);
    return Panel;
}

void TfrmSettings::BuildFrame()
{
    auto* Main = new QVBoxLayout(this);
    auto* Split = new QHBoxLayout;
    tvSettings = new QTreeWidget(this);
    tvSettings->setObjectName(QStringLiteral("tvSettings"));
    tvSettings->setHeaderHidden(true);
    tvSettings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvSettings->setFixedWidth(200);
    pnlSettings = new QStackedWidget(this);
    pnlSettings->setObjectName(QStringLiteral("pnlSettings"));
    Split->addWidget(tvSettings);
    Split->addWidget(pnlSettings, 1);
    Main->addLayout(Split, 1);

    auto* Buttons = new QHBoxLayout;
    auto MakeButton = [this](const char* Name) {
        auto* B = new QPushButton(this);
        B->setObjectName(QString::fromLatin1(Name));
        // Push buttons in a dialog are auto-default and would take Enter when focused; that key is
        // left to HandleKey.
        B->setAutoDefault(false);
        return B;
    };
    btnHelp = MakeButton("btnHelp");
    btnOk = MakeButton("btnOk");
    btnCancel = MakeButton("btnCancel");
    Buttons->addWidget(btnHelp);
    Buttons->addStretch(1);
    Buttons->addWidget(btnOk);
    Buttons->addWidget(btnCancel);
    Main->addLayout(Buttons);

    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    // The stack follows the tree's current item, so code that wants another page selects a node,
    // as ShowPage does.
    connect(tvSettings, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* Node) { tvSettingsChange(Node); });
}

void TfrmSettings::BuildGeneralPage()
{
    QWidget* Page = AddPage(spGeneral, "pnlSettingsGeneral", "lblSettingsGeneralTitle");
    m_C->Texts.push_back({Page->findChild<QLabel*>(QStringLiteral("lblSettingsGeneralTitle")),
                          "Settings|lblSettingsGeneralTitle", "Allgemeine Programmeinstellungen", true});
    TBuilder B{*m_C, Page};
    auto* L = static_cast<QVBoxLayout*>(Page->layout());
    auto* Row = new QHBoxLayout;
    // Not entered in Texts, because ApplyLanguage puts this text together from two languages.
    lblLanguage = B.Make<QLabel>("lblLanguage");
    lblLanguage->setTextFormat(Qt::PlainText);
    cbLanguage = B.Make<QComboBox>("cbLanguage");
    cbLanguage->setEditable(false);
    lblLanguage->setBuddy(cbLanguage);
    Row->addWidget(lblLanguage);
    Row->addWidget(cbLanguage, 1);
    L->addLayout(Row);
    // activated is sent for a user's choice only, so filling the list and selecting the stored
    // language loads no language file.
    connect(cbLanguage, &QComboBox::activated, this, [this] { cbLanguageClick(); });
    B.Check(L, "chkMinToSysTray", "Settings|chkMinToSysTray", "Programmicon beim Minimieren im Infobereich anzeigen",
            FIELD(MinToSysTray));
    // The literal is split after the escape because a hex escape takes in all hex digits that
    // follow, and the e of the next part is one.
    B.Check(L, "chkMinOnClose", "Settings|chkMinOnClose", "Fenster beim Schlie\xC3\x9F" "en nur minimieren",
            FIELD(MinOnClose));
    // No field of Settings lies behind this box: LoadControls asks for the present start entry,
    // and btnOkClick writes or removes it.
    chkStartWithWindows =
        B.Check(L, "chkStartWithWindows", "Settings|chkStartWithWindows", "Programm beim Anmelden starten", nullptr);
    B.Check(L, "chkDontStartMinimized", "Settings|chkDontStartMinimized", "Programm nicht minimiert starten",
            FIELD(DontStartMinimized));
    B.Check(L, "chkShowGridLines", "Settings|chkShowGridLines", "Gitternetzlinien in Listen anzeigen",
            FIELD(ShowGridLines));
    B.Check(L, "chkListAutoSize", "Settings|chkListAutoSize", "Listenbreite automatisch anpassen",
            FIELD(ListAutoSize));
    B.Check(L, "chkSortFoldersOnTop", "Settings|chkSortFoldersOnTop",
            "Ordner im Navigationsbereich immer oben anzeigen", FIELD(SortFoldersOnTop));
    B.Check(L, "chkHideTopBar", "Settings|chkHideTopBar", "Leiste mit Icon und Projektname ausblenden",
            FIELD(HideTopBar));
    L->addStretch(1);
}

void TfrmSettings::BuildListsPage()
{
    QWidget* Page = AddPage(spLists, "pnlSettingsLists", "lblSettingsListsTitle");
    m_C->Texts.push_back({Page->findChild<QLabel*>(QStringLiteral("lblSettingsListsTitle")),
                          "Settings|lblSettingsListsTitle", "Listen und Bezeichnungen", true});
    TBuilder B{*m_C, Page};
    auto* L = static_cast<QVBoxLayout*>(Page->layout());
    cbDescription = B.Choice(L, "cbDescription", nullptr, {}, "lblDescription", "Settings|lblDescription",
                             "Bezeichnungen festlegen f\xC3\xBCr:");
    // currentIndexChanged also reports changes made by the program; ApplyLanguage relies on that
    // to bring the editor stack in step.
    connect(cbDescription, &QComboBox::currentIndexChanged, this, [this] { cbDescriptionChange(); });

    auto* Editors = new QStackedWidget(Page);
    Editors->setObjectName(QStringLiteral("pnlListEditors"));
    Editors->setMinimumHeight(178);
    // m_ListEditors gets one memo per entry of SettingsListEditors, in its order; LoadLists,
    // StoreControls and the reset pair the two by index.
    for (const TSettingsListEditor& E : SettingsListEditors()) {
        auto* Memo = new QPlainTextEdit(Editors);
        Memo->setObjectName(QString::fromLatin1(E.Editor));
        Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        if (E.Limit > 0)
            new TTypedLengthLimit(Memo, E.Limit);
        m_ListEditors.push_back(Memo);
    }
    auto MakeNames = [&](const char* Name) {
        auto* List = new QTreeWidget(Editors);
        List->setObjectName(QString::fromLatin1(Name));
        List->setRootIsDecorated(false);
        List->setColumnCount(1);
        List->setSelectionBehavior(QAbstractItemView::SelectRows);
        // A name can be edited by a click on the selected row, by the edit key or by a double
        // click; such an open edit is what IsInPlaceEditor looks for.
        List->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::DoubleClicked);
        return List;
    };
    lvToDoPriority = MakeNames("lvToDoPriority");
    lvToDoState = MakeNames("lvToDoState");
    // The stack holds the editors in the order of the list choice.
    for (int i = 0, Memo = 0; i < ListChoiceCount; ++i) {
        // The two name lists take their own places, and Memo counts only the text editors: if a
        // single name list stood at place 2, place 3 would get memo 2.
        if (i == ListChoicePriorities)
            Editors->addWidget(lvToDoPriority);
        else if (i == ListChoiceStates)
            Editors->addWidget(lvToDoState);
        else
            Editors->addWidget(m_ListEditors[size_t(Memo++)]);
    }
    L->addWidget(Editors, 1);

    B.Check(L, "chkListSortByUse", "Settings|chkListSortByUse", "Listen nach Verwendung sortieren",
            FIELD(ListSortByUsage));
    B.Choice(L, "cmbNameFormat", FIELD(NameFormat), [] {
        return LangList({{"Settings|cmbNameFormatFMNA", "Vorname Mittelname Familienname (Alias)"},
                         {"Settings|cmbNameFormatNFMA", "Familienname Vorname Mittelname (Alias)"},
                         {"Settings|cmbNameFormatNCFMA", "Familienname, Vorname Mittelname (Alias)"}});
    }, "lblNameFormat", "Settings|lblNameFormat", "Namensformat:");
    auto* Reset = B.Make<QPushButton>("btnResetDescr");
    Reset->setAutoDefault(false);
    m_C->Texts.push_back({Reset, "Settings|btnResetDescr", "Bezeichnungen zur\xC3\xBC" "cksetzen", false});
    auto* ResetRow = new QHBoxLayout;
    ResetRow->addWidget(Reset);
    ResetRow->addStretch(1);
    L->addLayout(ResetRow);
    connect(Reset, &QPushButton::clicked, this, [this] { btnResetDescrClick(); });
}

void TfrmSettings::BuildProjectsPage()
{
    QWidget* Page = AddPage(spProjects, "pnlSettingsProjects", "lblSettingsProjectsTitle");
    m_C->Texts.push_back({Page->findChild<QLabel*>(QStringLiteral("lblSettingsProjectsTitle")),
                          "Settings|lblSettingsProjectsTitle", "Projekte", true});
    TBuilder B{*m_C, Page};
    auto* L = static_cast<QVBoxLayout*>(Page->layout());
    B.Choice(L, "cbPrjExpand", FIELD(ProjectLevelExpand), ExpandLevels, "lblPrjSrcExpand",
             "Settings|lblPrjSrcExpand", "Automatisch ausklappen:");
    QVBoxLayout* G = B.Group(L, "grpPrjOvrProjects", "Settings|grpPrjOvrProjects", "Projekt-\xC3\x9C" "bersicht");
    B.Paging(G, "chkPrjOvrProjectsUsePageView", "Settings|chkPrjOvrProjectsUsePageView", FIELD(OvrProjects.UsePageView),
             "txtPrjOvrProjectsItemsPerPage", "lblPrjOvrProjectsItemsPerPage", "Settings|lblPrjOvrItemsPerPage",
             FIELD(OvrProjects.ItemsPerPage));
    // Back to the page, or the next group box would be made as a child of this one.
    B.Parent = Page;
    G = B.Group(L, "grpPrjOvrToDo", "Settings|grpPrjOvrToDo", "ToDo-\xC3\x9C" "bersicht");
    B.Paging(G, "chkPrjOvrToDoUsePageView", "Settings|chkPrjOvrToDoUsePageView", FIELD(OvrToDo.UsePageView),
             "txtPrjOvrToDoItemsPerPage", "lblPrjOvrToDoItemsPerPage", "Settings|lblPrjOvrItemsPerPage",
             FIELD(OvrToDo.ItemsPerPage));
    B.Parent = Page;
    G = B.Group(L, "grpPrjListHeight", "Settings|grpPrjListHeight", "Listenaufteilung");
    // The stored value is the index, from 0 for automatic to 5 for three quarters, so an entry
    // inserted in between would change the meaning of stored settings.
    B.Choice(G, "cmbPrjListHeight", FIELD(ListHeight), [] {
        return LangList({{"Settings|cmbPrjListHeightAuto", "Automatische Aufteilung"},
                         {"Settings|cmbPrjListHeight14", "1/4 der H\xC3\xB6he"},
                         {"Settings|cmbPrjListHeight13", "1/3 der H\xC3\xB6he"},
                         {"Settings|cmbPrjListHeight12", "Gleichm\xC3\xA4\xC3\x9Fige Aufteilung"},
                         {"Settings|cmbPrjListHeight23", "2/3 der H\xC3\xB6he"},
                         {"Settings|cmbPrjListHeight34", "3/4 der H\xC3\xB6he"}});
    }, "lblPrjListHeight", "Settings|lblPrjListHeight", "H\xC3\xB6he der Liste \"Beteiligte Personen\":");
    B.Parent = Page;
    B.Check(L, "chkPrjWorktimeWarning", "Settings|chkPrjWorktimeWarning",
            "Beim Beenden warnen, wenn Arbeitszeiterfassung noch aktiv ist", FIELD(WorktimeWarning));
    auto* Row = new QHBoxLayout;
    B.Label(Row, "lblNotesFont", "Settings|lblNotesFont", "Standard-Schrift f\xC3\xBCr Notizen:");
    lblNotesFontName = B.Make<QLabel>("lblNotesFontName");
    lblNotesFontName->setTextFormat(Qt::PlainText);
    Row->addWidget(lblNotesFontName);
    auto* FontButton = B.Make<QToolButton>("btnNotesFontSel");
    FontButton->setText(QStringLiteral("..."));
    Row->addWidget(FontButton);
    Row->addStretch(1);
    L->addLayout(Row);
    connect(FontButton, &QToolButton::clicked, this, [this] { btnNotesFontSelClick(); });
    L->addStretch(1);
}

void TfrmSettings::BuildToDoPage()
{
    QWidget* Page = AddPage(spToDo, "pnlSettingsToDo", "lblSettingsToDoTitle");
    m_C->Texts.push_back({Page->findChild<QLabel*>(QStringLiteral("lblSettingsToDoTitle")),
                          "Settings|lblSettingsToDoTitle", "ToDo-Liste", true});
    TBuilder B{*m_C, Page};
    auto* L = static_cast<QVBoxLayout*>(Page->layout());
    B.Check(L, "chkShowDescAfterTitle", "Settings|chkShowDescAfterTitle", "Beschreibung/Changelog hinter Titel anzeigen",
            FIELD(ToDo.ShowDescAfterTitle));
    B.ColorOption(L, "chkMarkErrors", "Settings|chkMarkErrors", "Fehlermeldungen hervorheben:", FIELD(ToDo.MarkErrors),
                  "rbMarkErrorsRed", "Settings|rbMarkErrorsRed", "Roter Text", "rbMarkErrorsColor",
                  "Settings|rbMarkErrorsColor", "shpMarkErrorsColor", FIELD(ToDo.MarkErrorsUseColor),
                  FIELD(ToDo.MarkErrorsColor));
    B.Check(L, "chkAutoAssign", "Settings|chkAutoAssign", "Automatisch auf \"Zugewiesen\" setzen",
            FIELD(ToDo.AutoAssign));
    B.Check(L, "chkAutoProgress", "Settings|chkAutoProgress", "Fortschritt automatisch setzen",
            FIELD(ToDo.AutoProgress));

    QVBoxLayout* G = B.Group(L, "grpDefault", "Settings|grpDefault", "Vorgaben");
    auto* Row = new QHBoxLayout;
    B.Label(Row, "lblDefAssignedTo", "Settings|lblDefAssignedTo", "Entwickler:");
    // The two line edits of this group have no table; they are loaded and stored through their
    // object names.
    auto* DefAssignedTo = B.Make<QLineEdit>("txtDefAssignedTo");
    Row->addWidget(DefAssignedTo, 1);
    G->addLayout(Row);
    Row = new QHBoxLayout;
    B.Label(Row, "lblIdTemplate", "Settings|lblIdTemplate", "Id-Nr.:");
    auto* IdTemplate = B.Make<QLineEdit>("txtIdTemplate");
    // Typing stops at 12 characters; a longer stored template is still shown whole.
    new TTypedLengthLimit(IdTemplate, 12);
    Row->addWidget(IdTemplate, 1);
    QCheckBox* Prefix = B.Check(G, "chkIdPrefix", "Settings|chkIdPrefix", "Pr\xC3\xA4" "fix", FIELD(ToDo.IdPrefix));
    G->removeWidget(Prefix);
    Row->addWidget(Prefix);
    G->addLayout(Row);
    B.Spin(G, "txtDefFinishDays", FIELD(ToDo.DefFinishDays), 0, 9999, 1,
           {{"lblDefFinishDays", "Settings|lblDefFinishDays", "Termin:"},
            {"lblDefFinishDaysDays", "Settings|lblDefFinishDaysDays", "Tage ab heute"}});
    B.Spin(G, "txtWarnFinishDays", FIELD(ToDo.WarnFinishDays), 0, 9999, 1,
           {{"lblWarnFinishDays", "Settings|lblWarnFinishDays", "Warnschwelle vor Termin:"},
            {"lblWarnFinishDaysDays", "Settings|lblWarnFinishDaysDays", "Tage"}});
    B.Parent = Page;
    G = B.Group(L, "grpNameLists", "Settings|grpNameLists", "Gemeldet von / Entwickler");
    B.Choice(G, "cmbShowNames", FIELD(ToDo.ShowNames), NameSources, "lblShowNames", "Settings|lblShowNames",
             "Namen anzeigen:");
    B.Parent = Page;
    B.Paging(L, "chkToDoUsePageView", "Settings|chkToDoUsePageView", FIELD(ToDo.UsePageView), "txtToDoItemsPerPage",
             "lblToDoItemsPerPage", "Settings|lblToDoItemsPerPage", FIELD(ToDo.ItemsPerPage));
    L->addStretch(1);
}

void TfrmSettings::BuildToDoView1Page()
{
    QWidget* Page = AddPage(spToDoView1, "pnlSettingsToDoView1", "lblSettingsToDoView1Title");
    m_C->Texts.push_back({Page->findChild<QLabel*>(QStringLiteral("lblSettingsToDoView1Title")),
                          "Settings|lblSettingsToDoView1Title", "ToDo-Liste / Anzeige 1", true});
    TBuilder B{*m_C, Page};
    auto* L = static_cast<QVBoxLayout*>(Page->layout());
    QVBoxLayout* G = B.Group(L, "grpDone", "Settings|grpDone", "Erledigte Eintr\xC3\xA4ge");
    B.ColorOption(G, "chkMarkDone", "Settings|chkMarkDone", "Andere Textfarbe verwenden:", FIELD(ToDo.MarkDone),
                  "rbMarkDoneGray", "Settings|rbMarkDoneGray", "Grauer Text", "rbMarkDoneColor",
                  "Settings|rbMarkDoneColor", "shpMarkDoneColor", FIELD(ToDo.MarkDoneUseColor),
                  FIELD(ToDo.MarkDoneColor));
    B.Check(G, "chkDoneStriked", "Settings|chkDoneStriked", "Durchgestrichen", FIELD(ToDo.DoneStriked));
    B.Check(G, "chkDoneItalic", "Settings|chkDoneItalic", "Kursiv", FIELD(ToDo.DoneItalic));
    B.Check(G, "chkDoneHideIcons", "Settings|chkDoneHideIcons", "Icons ausblenden", FIELD(ToDo.DoneHideIcons));
    B.Check(G, "chkPriorityDoneToNorm", "Settings|chkPriorityDoneToNorm", "Priorit\xC3\xA4t auf \"Normal\" setzen",
            FIELD(ToDo.PriorityDoneToNorm));
    B.Check(G, "chkProgressDoneTo100", "Settings|chkProgressDoneTo100", "Fortschritt auf 100% setzen",
            FIELD(ToDo.ProgressDoneTo100));
    B.Check(G, "chkVersionDoneToCurrent", "Settings|chkVersionDoneToCurrent", "Versionsnummer aktualisieren",
            FIELD(ToDo.VersionDoneToCurrent));
    B.Check(G, "chkFinishedDateDoneToNow", "Settings|chkFinishedDateDoneToNow", "Fertigstellungszeit aktualisieren",
            FIELD(ToDo.FinishedDateDoneToNow));
    B.Parent = Page;
    G = B.Group(L, "grpIgnored", "Settings|grpIgnored", "Ignorierte Eintr\xC3\xA4ge");
    B.Check(G, "chkIgnoreStriked", "Settings|chkIgnoreStriked", "Durchgestrichen", FIELD(ToDo.IgnoreStriked));
    B.Check(G, "chkIgnoreItalic", "Settings|chkIgnoreItalic", "Kursiv", FIELD(ToDo.IgnoreItalic));
    B.Check(G, "chkIgnoreHideIcons", "Settings|chkIgnoreHideIcons", "Icons ausblenden", FIELD(ToDo.IgnoreHideIcons));
    B.ColorOption(G, "chkMarkIgnore", "Settings|chkMarkIgnore", "Andere Textfarbe verwenden:", FIELD(ToDo.MarkIgnore),
                  "rbMarkIgnoreGray", "Settings|rbMarkIgnoreGray", "Grauer Text", "rbMarkIgnoreColor",
                  "Settings|rbMarkIgnoreColor", "shpMarkIgnoreColor", FIELD(ToDo.MarkIgnoreUseColor),
                  FIELD(ToDo.MarkIgnoreColor));
    B.Parent = Page;
    G = B.Group(L, "grpPrivate", "Settings|grpPrivate", "Inoffizielle Eintr\xC3\xA4ge");
    B.Check(G, "chkPrivateStriked", "Settings|chkPrivateStriked", "Durchgestrichen", FIELD(ToDo.PrivateStriked));
    B.Check(G, "chkPrivateItalic", "Settings|chkPrivateItalic", "Kursiv", FIELD(ToDo.PrivateItalic));
    L->addStretch(1);
}

void TfrmSettings::BuildToDoView2Page()
{
    QWidget* Page = AddPage(spToDoView2, "pnlSettingsToDoView2", "lblSettingsToDoView2Title");
    m_C->Texts.push_back({Page->findChild<QLabel*>(QStringLiteral("lblSettingsToDoView2Title")),
                          "Settings|lblSettingsToDoView2Title", "ToDo-Liste / Anzeige 2", true});
    TBuilder B{*m_C, Page};
    auto* L = static_cast<QVBoxLayout*>(Page->layout());
    QVBoxLayout* G = B.Group(L, "grpState", "Settings|grpState", "Status anzeigen als");
    // Both boxes write into StateUse: icon and text together store IT, the icon alone stores I.
    B.Letter(G, "chkStateIcon", "Settings|chkStateIcon", "Icon", 'I', FIELD(ToDo.StateUse));
    B.Letter(G, "chkStateText", "Settings|chkStateText", "Text", 'T', FIELD(ToDo.StateUse));
    B.Parent = Page;
    G = B.Group(L, "grpPriority", "Settings|grpPriority", "Priorit\xC3\xA4t anzeigen als");
    // Three boxes share this string; with icon and number checked PriorityUse becomes IN.
    B.Letter(G, "chkPriorityIcon", "Settings|chkPriorityIcon", "Icon", 'I', FIELD(ToDo.PriorityUse));
    B.Letter(G, "chkPriorityText", "Settings|chkPriorityText", "Text", 'T', FIELD(ToDo.PriorityUse));
    B.Letter(G, "chkPriorityNumber", "Settings|chkPriorityNumber", "Nummer", 'N', FIELD(ToDo.PriorityUse));
    B.Parent = Page;
    G = B.Group(L, "grpChangeType", "Settings|grpChangeType", "Eintragstyp anzeigen als");
    B.Letter(G, "chkChangeTypLong", "Settings|chkChangeTypLong", "Text", 'T', FIELD(ToDo.ChangeTypeUse));
    B.Letter(G, "chkChangeTypShort", "Settings|chkChangeTypShort", "Abk\xC3\xBCrzung", 'S', FIELD(ToDo.ChangeTypeUse));
    L->addStretch(1);
}

void TfrmSettings::BuildPersonsPage()
{
    QWidget* Page = AddPage(spPersons, "pnlSettingsPersons", "lblSettingsPersonsTitle");
    m_C->Texts.push_back({Page->findChild<QLabel*>(QStringLiteral("lblSettingsPersonsTitle")),
                          "Settings|lblSettingsPersonsTitle", "Personen", true});
    TBuilder B{*m_C, Page};
    auto* L = static_cast<QVBoxLayout*>(Page->layout());
    B.Paging(L, "chkPersonsUsePageView", "Settings|chkPersonsUsePageView", FIELD(Persons.UsePageView),
             "txtPersonsItemsPerPage", "lblPersonsItemsPerPage", "Settings|lblPersonsItemsPerPage",
             FIELD(Persons.ItemsPerPage));
    L->addStretch(1);
}

void TfrmSettings::BuildCustLicPage()
{
    QWidget* Page = AddPage(spCustLic, "pnlSettingsCustLic", "lblSettingsCustLicTitle");
    m_C->Texts.push_back({Page->findChild<QLabel*>(QStringLiteral("lblSettingsCustLicTitle")),
                          "Settings|lblSettingsCustLicTitle", "Kunden und Lizenzen", true});
    TBuilder B{*m_C, Page};
    auto* L = static_cast<QVBoxLayout*>(Page->layout());
    QVBoxLayout* G = B.Group(L, "grpCustomers", "Settings|grpCustomers", "Kunden");
    B.Check(G, "chkCustNewAddLics", "Settings|chkCustNewAddLics", "Lizenzen beim Erstellen eines Kunden hinzuf\xC3\xBCgen",
            FIELD(Customers.NewAddLics));
    B.Check(G, "chkCustEditShowLics", "Settings|chkCustEditShowLics", "Lizenzen des Kunden beim Bearbeiten anzeigen",
            FIELD(Customers.EditShowLics));
    B.Check(G, "chkCustUseNameForRegName", "Settings|chkCustUseNameForRegName",
            "Name der Kontaktperson als Kundenname vorgeben", FIELD(Customers.UseNameForRegName));
    B.Paging(G, "chkCustomersUsePageView", "Settings|chkCustomersUsePageView", FIELD(Customers.UsePageView),
             "txtCustomersItemsPerPage", "lblCustomersItemsPerPage", "Settings|lblCustomersItemsPerPage",
             FIELD(Customers.ItemsPerPage));
    B.Parent = Page;
    G = B.Group(L, "grpLicenses", "Settings|grpLicenses", "Lizenzen");
    B.Check(G, "chkLicUseAppPathForTemp", "Settings|chkLicUseAppPathForTemp",
            "Programmverzeichnis f\xC3\xBCr tempor\xC3\xA4re Dateien verwenden", FIELD(Licenses.UseAppPathForTemp));
    B.Choice(G, "cmbLicSendConfirmMailType", FIELD(Licenses.SendConfirmMailType), [] {
        // Index 0 asks each time, 1 opens the message for editing, 2 sends at once.
        return LangList({{"Settings|cmbLicSendConfirmMailTypeAsk", "Immer nachfragen"},
                         {"Settings|cmbLicSendConfirmMailTypeEdit", "Im Mail-Client bearbeiten"},
                         {"Settings|cmbLicSendConfirmMailTypeSend", "Sofort versenden"}});
    }, "lblLicSendConfirmMailType", "Settings|lblLicSendConfirmMailType", "Best\xC3\xA4tigungsnachricht:");
    L->addStretch(1);
}

void TfrmSettings::BuildSourcecodesPage()
{
    QWidget* Page = AddPage(spSourcecodes, "pnlSettingsSourcecodes", "lblSettingsSourcecodesTitle");
    m_C->Texts.push_back({Page->findChild<QLabel*>(QStringLiteral("lblSettingsSourcecodesTitle")),
                          "Settings|lblSettingsSourcecodesTitle", "Code-Snippets", true});
    TBuilder B{*m_C, Page};
    auto* L = static_cast<QVBoxLayout*>(Page->layout());
    // The second label of the expand levels has the same text as the first.
    B.Choice(L, "cbSrcExpand", FIELD(SourceLevelExpand), ExpandLevels, "lblSrcExpand", "Settings|lblPrjSrcExpand",
             "Automatisch ausklappen:");
    // The choice is stored as text in DefSyntax, not as an index, so the box stays out of Choices
    // and FillChoiceLists treats it apart.
    cbSrcDefSyntax = B.Choice(L, "cbSrcDefSyntax", nullptr, {}, "lblSrcDefSyntax", "Settings|lblSrcDefSyntax",
                              "Vorgabe f\xC3\xBCr Syntaxhighlighter:");
    auto* Row = new QHBoxLayout;
    B.Label(Row, "lblSrcFont", "Settings|lblSrcFont", "Schrift:");
    lblSrcFontName = B.Make<QLabel>("lblSrcFontName");
    lblSrcFontName->setTextFormat(Qt::PlainText);
    Row->addWidget(lblSrcFontName);
    auto* FontButton = B.Make<QToolButton>("btnSrcFontSel");
    FontButton->setText(QStringLiteral("..."));
    Row->addWidget(FontButton);
    Row->addStretch(1);
    L->addLayout(Row);
    connect(FontButton, &QToolButton::clicked, this, [this] { btnSrcFontSelClick(); });
    B.Choice(L, "cmbSrcShowNames", FIELD(SrcShowNames), NameSources, "lblSrcShowNames", "Settings|lblSrcShowNames",
             "Autorennamen anzeigen:");
    B.Choice(L, "cmbSrcFindWindow", FIELD(SrcFindWindow), [] {
        return LangList({{"Settings|cmbSrcFindWindowClose", "Automatisch schlie\xC3\x9F" "en"},
                         {"Settings|cmbSrcFindWindowMinimize", "Automatisch minimieren"},
                         {"Settings|cmbSrcFindWindowNone", "Nicht automatisch schlie\xC3\x9F" "en/minimieren"}});
    }, "lblSrcFindWindow", "Settings|lblSrcFindWindow", "Verhalten des Suchfensters:");
    L->addStretch(1);
}

// ---- texts ------------------------------------------------------------------

void TfrmSettings::ApplyLanguage()
{
    // Runs from the constructor and again after each language choice, so everything here must be
    // repeatable. The table supplies the plain texts; tool tips, column headers and the composed
    // language label are set by hand.
    ApplyLanguageFont(this);
    setWindowTitle(Lang("Settings|frmTitle", "Einstellungen"));
    BuildTree();

    for (const TTextRow& T : m_C->Texts) {
        const QString Text = (T.Title ? QStringLiteral(" ") : QString()) + Lang(T.Key, T.Default);
        // The cast picks the setter: QAbstractButton covers check boxes, radio buttons and push
        // buttons. A widget of another kind would stay without a text.
        if (auto* Label = qobject_cast<QLabel*>(T.Widget))
            Label->setText(Text);
        else if (auto* Button = qobject_cast<QAbstractButton*>(T.Widget))
            Button->setText(Text);
        else if (auto* Group = qobject_cast<QGroupBox*>(T.Widget))
            Group->setTitle(Text);
    }
    // The label names the language in both the chosen language and English.
    const QString LanguageText = Lang("General|lblLanguage", "Sprache");
    // The default text gives "Sprache / Language:"; where the translated word is already Language,
    // it is shown once.
    lblLanguage->setText(LanguageText == QLatin1String("Language") ? QStringLiteral("Language:")
                                                                    : LanguageText + QStringLiteral(" / Language:"));
    for (auto [Name, Key] : {std::pair{"btnNotesFontSel", "Settings|btnNotesFontSel"},
                             std::pair{"btnSrcFontSel", "Settings|btnSrcFontSel"}})
        findChild<QToolButton*>(QLatin1String(Name))->setToolTip(Lang(Key, "Schriftart \xC3\xA4ndern..."));
    btnOk->setText(Lang("General|btnOk", "Ok"));
    btnCancel->setText(Lang("General|btnCancel", "Abbrechen"));
    btnHelp->setText(Lang("Settings|btnHelp", "Hilfe"));
    lvToDoState->headerItem()->setText(0, Lang("Settings|lvToDoState", "Status"));
    lvToDoPriority->headerItem()->setText(0, Lang("Settings|lvToDoPriority", "Priorit\xC3\xA4t"));

    FillChoiceLists();
    {
        QStringList Entries;
        for (int i = 0; i < ListChoiceCount; ++i) {
            const char* Key = nullptr;
            const char* Default = nullptr;
            ListChoiceText(i, Key, Default);
            Entries.append(Lang(Key, Default));
        }
        // Clearing and filling would send index changes for a half-built list; the one wanted
        // signal is sent below.
        const QSignalBlocker Block(cbDescription);
        cbDescription->clear();
        cbDescription->addItems(Entries);
    }
    // addItems has already selected entry 0, so setting 0 alone would send no signal. The step to
    // -1, which cbDescriptionChange ignores, makes the change to 0 a real one, and the editor
    // stack follows.
    cbDescription->setCurrentIndex(-1);
    cbDescription->setCurrentIndex(0);
    if (m_Changelog)
        m_Changelog->ApplyLanguage();
}

void TfrmSettings::BuildTree()
{
    // Blocked for the whole method, so that rebuilding switches no pages. This includes ShowPage
    // at the end: it marks the general page in the tree but leaves the stack alone. The two still
    // agree, because that page is the first in the stack and the language box that causes later
    // rebuilds sits on it.
    const QSignalBlocker Block(tvSettings);
    tvSettings->clear();
    std::vector<QTreeWidgetItem*> Nodes;
    for (const auto& Row : TreeRows) {
        // Works because a parent's row comes before those of its children, so its node is already
        // in Nodes at the row's index.
        QTreeWidgetItem* Node = Row.Parent < 0 ? new QTreeWidgetItem(tvSettings)
                                               : new QTreeWidgetItem(Nodes[size_t(Row.Parent)]);
        Node->setText(0, Lang(Row.Key, Row.Default));
        Node->setData(0, PageRole, Row.Page);
        Node->setFlags(Node->flags() & ~Qt::ItemIsEditable);
        if (m_Host.Image)
            Node->setIcon(0, m_Host.Image(Row.Icon));
        Nodes.push_back(Node);
    }
    tvSettings->expandAll();
    ShowPage(spGeneral);
}

// The choice lists in the language now loaded, each keeping its choice; the
// default syntax keeps its text.
void TfrmSettings::FillChoiceLists()
{
    for (const TChoiceRow& Row : m_C->Choices)
        RefillKeepingIndex(Row.Combo, Row.Entries());
    const QSignalBlocker Block(cbSrcDefSyntax);
    // Remembered as text, so the same syntax is found again even if it stands at another place in
    // the new list.
    const QString Syntax = cbSrcDefSyntax->currentIndex() >= 0 ? cbSrcDefSyntax->currentText() : QString();
    cbSrcDefSyntax->clear();
    cbSrcDefSyntax->addItems(
        SyntaxChoiceList(Lang("Settings|cbSrcDefSyntaxNone", "(Keine)"), Settings.ProgramDir));
    // addItems selects the first entry of a list that was empty; this takes that back, so without
    // a remembered text nothing is selected.
    cbSrcDefSyntax->setCurrentIndex(-1);
    if (!Syntax.isEmpty())
        SelectComboIndexOf(cbSrcDefSyntax, Syntax);
}

// Puts back the texts that cbLanguageClick may have replaced. Settings.Language needs no such
// step, since only StoreControls writes it.
void TfrmSettings::reject()
{
    LangStrings = m_TextsAtOpen;
    QDialog::reject();
}

// Shows the chosen language in the whole dialog at once. Values already entered on the pages
// survive, because ApplyLanguage renews the texts and refills the lists by index without loading
// from Settings.
void TfrmSettings::cbLanguageClick()
{
    // The language is loaded into the program's one text table at once; a
    // name without a file leaves the built-in texts.
    const QString File = LanguageFileOf(Settings.ProgramDir, cbLanguage->currentText());
    if (File.isEmpty())
        LangStrings.clear();
    else
        LoadLanguageFile(File);
    ApplyLanguage();
}

// ---- loading and storing ------------------------------------------------------

void TfrmSettings::LoadControls()
{
    TSettings& S = Settings;
    for (const TCheckRow& Row : m_C->Checks)
        Row.Box->setChecked(*Row.Field(S));
    // setValue draws a number outside the range to its nearest end, and OK then stores that: an
    // items-per-page count of 0 is shown and saved as 1.
    for (const TSpinRow& Row : m_C->Spins)
        Row.Spin->setValue(*Row.Field(S));
    for (const TChoiceRow& Row : m_C->Choices) {
        // A stored value without an entry selects nothing. StoreControls leaves the setting alone
        // at -1, so such a value survives OK unless the user picks an entry.
        const int Value = *Row.Field(S);
        Row.Combo->setCurrentIndex(Value >= 0 && Value < Row.Combo->count() ? Value : -1);
    }
    // The case of the stored letters does not matter: for the priority, "in" checks the icon and
    // the number box. Letters without a box are dropped at the next OK.
    for (const TLetterRow& Row : m_C->Letters)
        Row.Box->setChecked(Row.Field(S)->contains(Row.Letter, Qt::CaseInsensitive));
    // The first option when the colour is not chosen.
    for (const TColorRow& Row : m_C->Colors) {
        (*Row.Use(S) ? Row.UseColor : Row.First)->setChecked(true);
        Row.Field->SetColor(*Row.Color(S));
    }
    findChild<QLineEdit*>(QStringLiteral("txtDefAssignedTo"))->setText(S.ToDo.DefAssignedTo);
    findChild<QLineEdit*>(QStringLiteral("txtIdTemplate"))->setText(S.ToDo.IdTemplate);
    {
        const QSignalBlocker Block(cbSrcDefSyntax);
        cbSrcDefSyntax->setCurrentIndex(-1);
        SelectComboIndexOf(cbSrcDefSyntax, S.DefSyntax);
    }
    chkStartWithWindows->setChecked(IsAutostartFor(m_Host.ProgramFile));
    ShowFontName(lblNotesFontName, S.NotesFont);
    ShowFontName(lblSrcFontName, S.SrcFont);
    LoadLists();
    // Connected after the boxes have their states, so loading causes one UpdateEnabling instead of
    // one per changed box. A second run of LoadControls would connect the boxes twice.
    for (const TEnablingRow& Row : m_C->Enabling)
        connect(Row.Box, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    UpdateEnabling();
}

void TfrmSettings::LoadLists()
{
    // In the loop i counts memos, while ListChoiceChangeTypes counts places in the list choice.
    // The two agree only as long as neither name list stands before the change types;
    // StoreControls and the reset depend on the same.
    const auto Editors = SettingsListEditors();
    for (size_t i = 0; i < Editors.size(); ++i)
        TTypedLengthLimit::SetMemoText(
            m_ListEditors[i], ListToEditorText(*Editors[i].Field(Settings), i == size_t(ListChoiceChangeTypes)));
    FillNameRows();
    findChild<QCheckBox*>(QStringLiteral("chkListSortByUse"))->setChecked(Settings.ListSortByUsage);
}

// The rows of the state and priority names with their icons (state n shows
// image 49 + n, priority n image 58 + n).
void TfrmSettings::FillNameRows()
{
    // Names are counted from 1, so element 0 is passed over and row 0 shows Names[1]. The arrays
    // need Count + 1 elements, 10 for the states and 6 for the priorities. StoreControls undoes
    // the shift with n - 1.
    auto Fill = [this](QTreeWidget* List, const QString* Names, int Count, int ImageBase) {
        List->clear();
        for (int n = 1; n <= Count; ++n) {
            auto* Row = new QTreeWidgetItem(List);
            Row->setText(0, Names[n]);
            Row->setFlags(Row->flags() | Qt::ItemIsEditable);
            if (m_Host.Image)
                Row->setIcon(0, m_Host.Image(ImageBase + n));
        }
    };
    Fill(lvToDoState, Settings.ToDo.StateStrings.data(), 9, 49);
    Fill(lvToDoPriority, Settings.ToDo.PriorityStrings.data(), 5, 58);
}

// The reverse of LoadControls, run only from OK. Fonts are left out because ChooseFont has already
// written them, and the start at login is left to btnOkClick.
void TfrmSettings::StoreControls()
{
    TSettings& S = Settings;
    for (const TCheckRow& Row : m_C->Checks)
        *Row.Field(S) = Row.Box->isChecked();
    for (const TSpinRow& Row : m_C->Spins)
        *Row.Field(S) = Row.Spin->value();
    for (const TChoiceRow& Row : m_C->Choices)
        if (Row.Combo->currentIndex() >= 0)
            *Row.Field(S) = Row.Combo->currentIndex();
    // The letters of the checked boxes, in the order of the boxes.
    for (const TLetterRow& Row : m_C->Letters)
        Row.Field(S)->clear();
    // A loop of its own after the clearing: boxes of one setting share the string, so clearing and
    // appending in one pass would lose the letters of the earlier boxes.
    for (const TLetterRow& Row : m_C->Letters)
        if (Row.Box->isChecked())
            Row.Field(S)->append(Row.Letter);
    for (const TColorRow& Row : m_C->Colors) {
        *Row.Use(S) = Row.UseColor->isChecked();
        *Row.Color(S) = Row.Field->Color();
    }
    S.ToDo.DefAssignedTo = findChild<QLineEdit*>(QStringLiteral("txtDefAssignedTo"))->text();
    S.ToDo.IdTemplate = findChild<QLineEdit*>(QStringLiteral("txtIdTemplate"))->text();
    // Without a selection the default syntax becomes empty; otherwise the entry's text is stored
    // as shown.
    S.DefSyntax = cbSrcDefSyntax->currentIndex() >= 0 ? cbSrcDefSyntax->currentText() : QString();
    S.Language = cbLanguage->currentText();

    const auto Editors = SettingsListEditors();
    for (size_t i = 0; i < Editors.size(); ++i)
        *Editors[i].Field(S) =
            EditorTextToList(m_ListEditors[i]->toPlainText(), i == size_t(ListChoiceChangeTypes));
    // Rows 0 to 8 hold the names 1 to 9. FillNameRows makes exactly these nine rows, so each
    // topLevelItem call finds one.
    for (int n = 1; n <= 9; ++n)
        S.ToDo.StateStrings[size_t(n)] = lvToDoState->topLevelItem(n - 1)->text(0);
    for (int n = 1; n <= 5; ++n)
        S.ToDo.PriorityStrings[size_t(n)] = lvToDoPriority->topLevelItem(n - 1)->text(0);
}

// Sets all dependent controls from all boxes, so it does not matter which box was toggled.
void TfrmSettings::UpdateEnabling()
{
    for (const TEnablingRow& Row : m_C->Enabling)
        for (QWidget* W : Row.Controls)
            W->setEnabled(Row.Box->isChecked());
}

void TfrmSettings::ShowFontName(QLabel* Label, const TFontSettings& Font)
{
    Label->setText(FontName(Font));
}

// ---- pages ------------------------------------------------------------------

void TfrmSettings::tvSettingsChange(QTreeWidgetItem* Node)
{
    if (!Node)
        return;
    // Selecting the child sends the tree's signal again, and that inner call shows the page; this
    // one has nothing left to do.
    if (!Node->parent() && Node->childCount() > 0) {
        // The root stands for its first page.
        tvSettings->setCurrentItem(Node->child(0));
        return;
    }
    const int Page = Node->data(0, PageRole).toInt();
    // The page is searched by its property, as the stack's order differs from the tree's: the
    // changelog page is added last but stands in the middle of the tree.
    for (int i = 0; i < pnlSettings->count(); ++i) {
        if (pnlSettings->widget(i)->property("SettingsPage").toInt() == Page) {
            pnlSettings->setCurrentIndex(i);
            break;
        }
    }
}

// Selects the node and leaves the switching of the stack to tvSettingsChange. A page without a
// node leaves the selection as it is, and the root leads on to its first child. The list choice
// returns to its first entry each time.
void TfrmSettings::ShowPage(int Page)
{
    QTreeWidgetItemIterator It(tvSettings);
    for (; *It; ++It) {
        if ((*It)->data(0, PageRole).toInt() == Page) {
            tvSettings->setCurrentItem(*It);
            break;
        }
    }
    if (cbDescription && cbDescription->count() > 0)
        cbDescription->setCurrentIndex(0);
}

// Reads the page from the tree, not the stack; without a selected node it is the root, for which
// there is no help anchor.
int TfrmSettings::CurrentPage() const
{
    QTreeWidgetItem* Node = tvSettings->currentItem();
    return Node ? Node->data(0, PageRole).toInt() : int(spRoot);
}

QString SettingsPageAnchor(int Page)
{
    for (const auto& Row : PageAnchors)
        if (Row.Page == Page)
            return QString::fromLatin1(Row.Anchor);
    return QString();
}

// ---- lists page ---------------------------------------------------------------

void TfrmSettings::cbDescriptionChange()
{
    auto* Editors = findChild<QStackedWidget*>(QStringLiteral("pnlListEditors"));
    const int Index = cbDescription->currentIndex();
    if (Index < 0 || Index >= Editors->count())
        return;
    Editors->setCurrentIndex(Index);
    // The note appears each time the change types are selected, when their editor is already the
    // current one.
    if (Index == ListChoiceChangeTypes)
        Prompts().MessageBox(this,
                             Lang("Settings|MsgImportantNoteHelpText",
                                  "Bevor Sie diesen Wert \xC3\xA4ndern, lesen Sie bitte die entsprechednen Hinweise "
                                  "in der Hilfedatei."),
                             Lang("Settings|MsgImportantNoteHelpTitle", "Wichtiger Hinweis"), TMsgIcon::Warning,
                             TMsgButtons::Ok);
}

void TfrmSettings::btnResetDescrClick()
{
    if (Prompts().MessageBox(this,
                             Lang("Settings|MsgResetDescrText",
                                  "Sollen alle Bezeichnungen auf ihre Standardwerte zur\xC3\xBC" "ckgesetzt werden?"),
                             Lang("Settings|MsgResetDescrTitle", "Bezeichnungen zur\xC3\xBC" "cksetzen"),
                             TMsgIcon::Question, TMsgButtons::OkCancel, TMsgResult::Cancel) != TMsgResult::Ok)
        return;
    // The record changes at once; only the editors of the lists that were
    // reset show the new entries, edits of the others stay.
    ResetSettingsLists(Settings);
    const auto Editors = SettingsListEditors();
    for (const TListResetDefault& Reset : SettingsListResetDefaults()) {
        // Both tables give the address of a list inside Settings, so equal pointers mean the same
        // list. A reset list without a text editor finds no match here.
        for (size_t i = 0; i < Editors.size(); ++i) {
            if (Editors[i].Field(Settings) == Reset.Field(Settings))
                TTypedLengthLimit::SetMemoText(
                    m_ListEditors[i], ListToEditorText(*Reset.Field(Settings), i == size_t(ListChoiceChangeTypes)));
        }
    }
    // The name rows are rebuilt from Settings, which also replaces names typed since they were
    // last filled.
    FillNameRows();
}

// ---- fonts ------------------------------------------------------------------

void TfrmSettings::btnNotesFontSelClick()
{
    ChooseFont(Settings.NotesFont, lblNotesFontName);
}

void TfrmSettings::btnSrcFontSelClick()
{
    ChooseFont(Settings.SrcFont, lblSrcFontName);
}

// The font dialog preset with Font; a confirmed choice changes Font at once
// (its colour stays) and the window applies it.
void TfrmSettings::ChooseFont(TFontSettings& Font, QLabel* NameLabel)
{
    QFont Chosen = FontSettingsToQFont(Font);
    if (!Prompts().ChooseFont(this, Chosen))
        return;
    QFontToFontSettings(Chosen, Font);
    ShowFontName(NameLabel, Font);
    // Called after the write, so the host finds the new font in Settings; the callback may be
    // unset.
    if (m_Host.FontsChanged)
        m_Host.FontsChanged();
}

// ---- OK, help, keys ---------------------------------------------------------

void TfrmSettings::btnOkClick()
{
    try {
        // The controls go into Settings first, then the changelog page adds its part, and the
        // start entry comes last. If that entry cannot be written or removed, a message says so,
        // but the stored settings stay and the dialog closes.
        StoreControls();
        m_Changelog->Accept(Settings.Changelog);
        // The start at login: written or removed here only. Unchecking
        // removes the entry only when it is this program's.
        bool Ok = true;
        if (chkStartWithWindows->isChecked())
            Ok = WriteAutostart(m_Host.ProgramFile);
        else if (IsAutostartFor(m_Host.ProgramFile))
            Ok = RemoveAutostart();
        if (!Ok)
            Prompts().MessageBox(this, Lang("General|MsgWriteErrorText", "Beim Schreiben der Daten ist ein Fehler aufgetreten!"),
                                 Lang("General|MsgWriteErrorTitle", "Fehler beim Schreiben der Daten"),
                                 TMsgIcon::Error, TMsgButtons::Ok);
    } catch (const std::exception&) {
    }
    // The chosen language is the program's now; closing the dialog (which
    // Qt may route through reject()) keeps its texts.
    m_TextsAtOpen = LangStrings;
    accept();
}

void TfrmSettings::btnHelpClick()
{
    if (!Shell().OpenHelpPage(QStringLiteral("settings.html#") + SettingsPageAnchor(CurrentPage())))
        Prompts().MessageBox(this, Lang("General|MsgNoHelpText", "Die Hilfedatei \"Halvorn.chm\" konnte nicht ge\xC3\xB6" "ffnet werden!"),
                             Lang("General|MsgNoHelpTitle", "Hilfedatei nicht gefunden"), TMsgIcon::None,
                             TMsgButtons::Ok);
}

// While a state or priority name is edited in place, Enter and Esc belong
// to that edit: they end it and nothing else. (The view's delegate lets the
// key travel on to the dialog after it has taken it.)
bool TfrmSettings::IsInPlaceEditor(QWidget*) const
{
    // The editor stays on its row until the queued end of the edit.
    for (QTreeWidget* List : {lvToDoState, lvToDoPriority})
        if (List->currentIndex().isValid() && List->indexWidget(List->currentIndex()))
            return true;
    // The test looks at the two lists, not at the widget passed in: with no widget on the current
    // row of either, no edit is open.
    return false;
}

// Returns true when the key is used up. The order matters: an open name edit keeps Enter and Esc,
// plain F1 opens the help, and only the rest goes to HandleDialogKey with the two buttons.
bool TfrmSettings::HandleKey(QWidget* Focus, QKeyEvent* Key)
{
    const bool EditKey = Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter || Key->key() == Qt::Key_Escape;
    if (EditKey && IsInPlaceEditor(Focus))
        return false;
    // The keypad flag is masked out, so F1 counts as plain unless Shift, Ctrl or the like is held.
    if (Key->key() == Qt::Key_F1 && (Key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        btnHelpClick();
        return true;
    }
    return HandleDialogKey(Key, Focus, btnOk, btnCancel);
}

// Sees the keys of the controls that existed at the end of the constructor. Returning true keeps a
// key from the widget, otherwise it goes on as usual.
bool TfrmSettings::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress) {
        auto* W = qobject_cast<QWidget*>(Watched);
        // A popup, such as an opened drop-down list, is a window of its own and keeps its keys.
        if (W && W->window() == this && HandleKey(W, static_cast<QKeyEvent*>(Event)))
            return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

// Gets the keys that no control has taken and those sent to the dialog itself, on which no filter
// is installed. Enter and Esc are never passed to QDialog, whose own handling would press a
// default button or reject the dialog.
void TfrmSettings::keyPressEvent(QKeyEvent* Event)
{
    QWidget* Focus = focusWidget();
    const bool EditKey =
        Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter || Event->key() == Qt::Key_Escape;
    if (EditKey && IsInPlaceEditor(Focus))
        return;   // an edit's Enter or Esc that reached the dialog closes nothing
    if (!HandleKey(Focus ? Focus : this, Event) && !EditKey)
        QDialog::keyPressEvent(Event);
}

// Runs the dialog modally and returns true only for OK. The tree's signals are no longer blocked
// here, so ShowPage does switch the stack.
bool ShowSettingsDialog(QWidget* Parent, const TSettingsHost& Host, int StartPage)
{
    TfrmSettings Dialog(Host, Parent);
    Dialog.ShowPage(StartPage);
    return Dialog.exec() == QDialog::Accepted;
}
