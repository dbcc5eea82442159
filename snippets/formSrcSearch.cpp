// The snippet search window.
#include "snippets/formSrcSearch.h"

#include "core/language.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/widgetutils.h"
#include "platform/waitcursor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Builds the window once and fills the combo boxes from the stored histories. Object names must be
// set before ApplyLanguage runs, since it finds the labels and the group box by name.
TfrmSrcSearch::TfrmSrcSearch(QWidget* Parent)
    : QWidget(Parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmSrcSearch"));
    // Closing the main window ends the program even while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* Layout = new QVBoxLayout(this);
    auto* grpSearchIn = new QGroupBox(this);
    grpSearchIn->setObjectName(QStringLiteral("grpSearchIn"));
    auto* Grid = new QGridLayout(grpSearchIn);
    // One search field: where to store the combo box pointer, the object names of box and label,
    // and the history list in the settings that fills it.
    struct TField {
        QComboBox** Combo;
        const char* Name;
        const char* Label;
        QStringList* History;
    };
    const TField Fields[] = {
        {&cbName, "cbName", "lblName", &Settings.Snippets.FindLastNameList},
        {&cbSource, "cbSource", "lblSource", &Settings.Snippets.FindLastSourceList},
        {&cbDescription, "cbDescription", "lblDescription", &Settings.Snippets.FindLastDescriptionList},
        {&cbFull, "cbFull", "lblFull", &Settings.Snippets.FindLastFullList},
    };
    int Row = 0;
    for (const TField& F : Fields) {
        auto* L = new QLabel(grpSearchIn);
        L->setObjectName(QLatin1String(F.Label));
        auto* C = new QComboBox(grpSearchIn);
        C->setObjectName(QLatin1String(F.Name));
        C->setEditable(true);
        // Qt must not add typed texts itself; the history is kept by btnSearchClick through
        // RememberComboText.
        C->setInsertPolicy(QComboBox::NoInsert);
        C->addItems(*F.History);
        // Adding items to an empty combo box selects the first one. The text is cleared so that an
        // old search term does not become part of the next search unnoticed.
        C->setEditText(QString());
        C->setMinimumWidth(260);
        C->installEventFilter(this);
        Grid->addWidget(L, Row, 0);
        Grid->addWidget(C, Row, 1);
        *F.Combo = C;
        ++Row;
    }
    Grid->setColumnStretch(1, 1);
    Layout->addWidget(grpSearchIn);
    auto* lblResult = new QLabel(this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    Layout->addWidget(lblResult);
    lvResults = new QTreeWidget(this);
    lvResults->setObjectName(QStringLiteral("lvResults"));
    lvResults->setRootIsDecorated(false);
    lvResults->setColumnCount(2);
    lvResults->setSelectionMode(QAbstractItemView::SingleSelection);
    lvResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvResults->header()->setStretchLastSection(true);
    lvResults->setColumnWidth(0, 260);
    Layout->addWidget(lvResults, 1);
    lblFound = new QLabel(this);
    lblFound->setObjectName(QStringLiteral("lblFound"));
    lblFound->setTextFormat(Qt::PlainText);
    Layout->addWidget(lblFound);
    auto* Buttons = new QHBoxLayout;
    btnSearch = new QPushButton(this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // Nothing is selected yet; lvResultsSelectItem enables the button once a row is.
    btnOk->setEnabled(false);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* B : {btnSearch, btnOk, btnCancel})
        B->setAutoDefault(false);
    Buttons->addStretch(1);
    Buttons->addWidget(btnSearch);
    Buttons->addWidget(btnOk);
    Buttons->addWidget(btnCancel);
    Layout->addLayout(Buttons);

    connect(btnSearch, &QPushButton::clicked, this, &TfrmSrcSearch::btnSearchClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmSrcSearch::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(lvResults, &QTreeWidget::itemSelectionChanged, this, &TfrmSrcSearch::lvResultsSelectItem);
    connect(lvResults, &QTreeWidget::itemDoubleClicked, this, [this] { btnOkClick(); });
    // The list handles Enter itself, so the filter lets the window's keyPressEvent have it first.
    lvResults->installEventFilter(this);
    ApplyLanguage();
    resize(520, 480);
}

// Sets every text of the window anew without touching the entered terms or the results, so it can
// run again after a language change. The label names serve both as object names and as the last
// part of the language keys; a name that differs from the constructor's would make findChild
// return null, which is dereferenced here.
void TfrmSrcSearch::ApplyLanguage()
{
    ApplyLanguageFont(this);
    setWindowTitle(Lang("SrcSearch|frmTitle", "Code-Snippets suchen"));
    findChild<QGroupBox*>(QStringLiteral("grpSearchIn"))->setTitle(Lang("SrcSearch|grpSearchIn", "Suche"));
    const std::pair<const char*, const char*> Labels[] = {
        {"lblName", "Name:"}, {"lblSource", "Quellcode:"}, {"lblDescription", "Beschreibung:"},
        {"lblFull", "Überall:"}, {"lblResult", "Suchergebnis:"},
    };
    for (const auto& [Name, Default] : Labels)
        findChild<QLabel*>(QLatin1String(Name))
            ->setText(GetLangText(QStringLiteral("SrcSearch|") + QLatin1String(Name), QString::fromUtf8(Default)));
    btnOk->setText(Lang("SrcSearch|btnOk", "Zum Eintrag wechseln"));
    btnSearch->setText(Lang("SrcSearch|btnSearch", "Suchen"));
    btnCancel->setText(Lang("General|btnClose", "Schließen"));
    lvResults->setHeaderLabels({Lang("SrcSearch|lvResultsName", "Name"), Lang("SrcSearch|lvResultsSyntax", "Syntax")});
}

// Runs one search from the four fields and replaces the result list. The button stays disabled and
// the list unpainted while this runs, and both are restored at the end; a return added in between
// would have to restore them too.
void TfrmSrcSearch::btnSearchClick()
{
    btnSearch->setEnabled(false);
    TWaitCursor Cursor;
    lvResults->setUpdatesEnabled(false);
    lvResults->clear();
    TSnippetSearch Search;
    // These pairs must match the table in the constructor, or a field's terms would end up in
    // another field's history.
    const std::pair<QComboBox*, QStringList*> Histories[] = {
        {cbName, &Settings.Snippets.FindLastNameList},
        {cbSource, &Settings.Snippets.FindLastSourceList},
        {cbDescription, &Settings.Snippets.FindLastDescriptionList},
        {cbFull, &Settings.Snippets.FindLastFullList},
    };
    for (const auto& [Combo, History] : Histories)
        RememberComboText(Combo, *History);
    Search.Name = cbName->currentText();
    Search.Source = cbSource->currentText();
    Search.Description = cbDescription->currentText();
    Search.Full = cbFull->currentText();
    std::vector<TSnippetHit> Hits;
    // Without an open database the hits stay empty: the list is cleared and the count shown is 0.
    if (SnippetsDatabase)
        Hits = SearchSnippets(*SnippetsDatabase, Search);
    for (const TSnippetHit& Hit : Hits) {
        auto* Item = new QTreeWidgetItem(lvResults, {Hit.Name, Hit.Syntax});
        // The id travels with the row, so btnOkClick can tell apart snippets of the same name.
        Item->setData(0, Qt::UserRole, Hit.Id);
    }
    lblFound->setText(GetLangText(QStringLiteral("SrcSearch|lblFound"), QStringLiteral("%s1% Code-Snippets gefunden"),
                                  {QString::number(Hits.size())}));
    lvResults->setUpdatesEnabled(true);
    // Called directly because clearing the list need not report a selection change, and the button
    // could stay enabled from the previous results.
    lvResultsSelectItem();
    btnSearch->setEnabled(true);
}

// Reached by the button, a double click and Enter in the list. Enter does not depend on the button
// being enabled, so the selection is checked here again.
void TfrmSrcSearch::btnOkClick()
{
    const QList<QTreeWidgetItem*> Selected = lvResults->selectedItems();
    if (Selected.size() != 1)
        return;
    // The callback may be unset; then no jump takes place, but the window is still treated as set
    // below.
    if (GoToSnippet)
        GoToSnippet(Selected.first()->data(0, Qt::UserRole).toLongLong());
    // 0 hides the window, 1 minimizes it, and any other value leaves it open beside the snippet.
    switch (Settings.SrcFindWindow) {
    case 0: hide(); break;
    case 1: showMinimized(); break;
    default: break;
    }
}

void TfrmSrcSearch::lvResultsSelectItem()
{
    btnOk->setEnabled(lvResults->selectedItems().size() == 1);
}

// The close button, Escape and the title bar all end up here. As the widgets live on, the terms
// and results are still there when the window is shown again.
void TfrmSrcSearch::closeEvent(QCloseEvent* Event)
{
    // Kept for the whole run: closing only hides the window.
    Event->ignore();
    hide();
}

void TfrmSrcSearch::keyPressEvent(QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter means "go to the entry" while the list has the focus and "search" everywhere else.
        // In a list without a selected row it does nothing, because btnOkClick returns.
        if (lvResults->hasFocus())
            btnOkClick();
        else
            btnSearchClick();
        return;
    default:
        QWidget::keyPressEvent(Event);
    }
}

// Watches the combo boxes and the result list, which could use up Escape and Enter before the
// window sees them. Those keys go straight to keyPressEvent, and returning true keeps the watched
// widget from acting on them a second time. Other keys pass through, so typing and moving in the
// list work as usual.
bool TfrmSrcSearch::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        if (Key->key() == Qt::Key_Escape || Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) {
            keyPressEvent(Key);
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
