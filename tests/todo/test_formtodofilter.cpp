// The filter dialogs driven like a user: keys pressed on the focused list,
// items chosen, buttons clicked, nodes dragged; then the returned filter
// text and the stored named filters are checked.
#include "todo/formToDoFilter.h"

#include "core/settings.h"
#include "core/language.h"

#include "common/scriptedprompts.h"
#include "mainwindow/mainimages.h"
#include "common/testutil.h"
#include "todo_testinput.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using todotest::MouseClick;
using todotest::PressKey;

void Choose(QComboBox* Combo, int Index)
{
    Combo->setCurrentIndex(Index);
    emit Combo->activated(Index);
}

void ChooseText(QComboBox* Combo, const QString& Text)
{
    const int i = Combo->findText(Text);
    ASSERT_GE(i, 0) << Text.toStdString();
    Choose(Combo, i);
}

QStringList Items(const QComboBox* Combo)
{
    QStringList items;
    for (int i = 0; i < Combo->count(); ++i)
        items << Combo->itemText(i);
    return items;
}

QStringList Names(const QTreeWidget* List)
{
    QStringList names;
    for (int i = 0; i < List->topLevelItemCount(); ++i)
        names << List->topLevelItem(i)->text(0);
    return names;
}

// The tree as text: every node's text, children in brackets.
QString TreeText(const QTreeWidgetItem* Item)
{
    QString s = Item->text(0);
    if (Item->childCount() > 0) {
        QStringList children;
        for (int i = 0; i < Item->childCount(); ++i)
            children << TreeText(Item->child(i));
        s += " [" + children.join(" | ") + "]";
    }
    return s;
}

QString TreeText(const QTreeWidget* Tree)
{
    QStringList top;
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
        top << TreeText(Tree->topLevelItem(i));
    return top.join(" | ");
}

// The control among the four value controls that is shown.
QString ShownValueControl(const TfrmToDoFilter& D)
{
    for (QWidget* w : std::initializer_list<QWidget*>{D.txtValue, D.cbValue, D.cbtxtValue, D.dtValue})
        if (w->isVisible())
            return w->objectName();
    return QString();
}

class FormToDoFilter : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Saved = Settings;
        LangStrings.clear();
        TToDo& t = Settings.ToDo;
        t.ChangeTypeList = {"+\tNeu", "-\tFehler"};
        for (int i = 1; i <= 9; ++i)
            t.StateStrings[size_t(i)] = QString("S%1").arg(i);
        t.StateStrings[8] = "Erledigt";
        for (int i = 1; i <= 5; ++i)
            t.PriorityStrings[size_t(i)] = QString("P%1").arg(i);
        t.PriorityStrings[1] = "Sehr hoch";
        t.Filters.clear();
        t.ViewFilter.clear();
        Settings.OvrToDo.Filters.clear();
        Settings.OvrToDo.ViewFilter.clear();
    }

    void TearDown() override { Settings = m_Saved; }

    // A dialog on screen, active, as the user sees it after opening it.
    std::unique_ptr<TfrmToDoFilter> Open(bool Overview = false)
    {
        std::unique_ptr<TfrmToDoFilter> d(Overview ? new TfrmPrjOvrToDoFilter : new TfrmToDoFilter);
        d->show();
        d->activateWindow();
        todotest::ProcessEvents();
        EXPECT_TRUE(d->isActiveWindow());
        return d;
    }

    static void Key(QWidget* W, Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier)
    {
        W->setFocus();
        PressKey(W, K, M);
    }

    // Types Text into the open in-place editor of the filter list and
    // presses Enter.
    static void TypeName(TfrmToDoFilter& D, const QString& Text)
    {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "no in-place editor";
        ASSERT_TRUE(D.lvFilter->isAncestorOf(editor));
        editor->selectAll();
        todotest::TypeText(editor, Text);
        PressKey(editor, Qt::Key_Return);
    }

    static void ClickNode(QTreeWidget* Tree, QTreeWidgetItem* Item)
    {
        ASSERT_NE(Item, nullptr);
        Tree->scrollToItem(Item);
        MouseClick(Tree->viewport(), Tree->visualItemRect(Item).center());
    }

    // Drags the selected node of the tree and drops it at Pos of the viewport.
    static void DropAt(QTreeWidget* Tree, const QPoint& Pos)
    {
        QMimeData data;
        data.setData("application/x-qabstractitemmodeldatalist", QByteArray());
        // The drag enters the tree first: it becomes the drop's target.
        QDragEnterEvent enter(Pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Tree->viewport(), &enter);
        QDropEvent drop(QPointF(Pos), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Tree->viewport(), &drop);
    }

    TScriptedPrompts Prompts_;
    TPromptsInstaller UsePrompts{Prompts_};

private:
    TSettings m_Saved;
};

// ---------------------------------------------------------------------------
// Building a filter

// The user makes a named filter with Ctrl+N, names it in place, and builds
// condition, joiner and block with the editing controls; OK hands back the
// text and stores the named filter.
TEST_F(FormToDoFilter, BuildsConditionJoinerAndBlockAndSavesTheNamedFilter)
{
    auto d = Open();
    EXPECT_EQ(d->windowTitle(), "ToDo-Filter");
    EXPECT_EQ(d->lvFilter->topLevelItemCount(), 0);
    EXPECT_FALSE(d->btnExprAdd->isEnabled());

    Key(d->lvFilter, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(Names(d->lvFilter), QStringList{"Neuer Filter 1"});
    TypeName(*d, "Mine");
    EXPECT_EQ(Names(d->lvFilter), QStringList{"Mine"});
    EXPECT_TRUE(d->btnExprAdd->isEnabled());

    Choose(d->cbField, 0);   // ToDo: Titel
    ChooseText(d->cbOperator, "=");
    d->txtValue->setFocus();
    todotest::TypeText(d->txtValue, "abc");
    MouseClick(d->btnExprAdd);
    ChooseText(d->cbOp, "UND");
    MouseClick(d->btnOpAdd);
    Choose(d->cbField, 15);  // ToDo: Status
    ChooseText(d->cbOperator, "<");
    ChooseText(d->cbValue, "8 - Erledigt");
    MouseClick(d->btnSubExprAdd);
    ChooseText(d->cbOp, "ODER");
    MouseClick(d->btnOpAdd);
    Choose(d->cbField, 14);  // ToDo: Priorität
    ChooseText(d->cbOperator, "=");
    ChooseText(d->cbValue, "1 - Sehr hoch");
    MouseClick(d->btnExprAdd);

    EXPECT_EQ(TreeText(d->tvFilter).toStdString(),
              "\"ToDo: Titel\" = \"abc\" | UND | Block [\"ToDo: Status\" < \"8 - Erledigt\" | ODER | "
              "\"ToDo: Priorit\xC3\xA4t\" = \"1 - Sehr hoch\"]");
    EXPECT_TRUE(d->ExprModified());

    MouseClick(d->btnOk);
    EXPECT_TRUE(Prompts_.Calls().isEmpty()) << "no question after OK has saved";
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    const QString expected = "title = 'abc' AND  ( state < 7 OR priority = 0 )";
    EXPECT_EQ(d->ResultExpression(), expected);
    EXPECT_EQ(Settings.ToDo.Filters, "Mine\t" + expected);
}

// The caller's command: OK makes the text the view filter's source, and the
// named filters reach "Halvorn.ini" with the settings.
TEST_F(FormToDoFilter, RunReturnsTheTextAndTheFiltersReachTheSettingsFile)
{
    hvmtest::TempDir tmp;
    Settings.UserSettingsFile = tmp.File("Halvorn.ini");
    Settings.ToDo.Filters = "Open\tstate <> 7";
    Settings.ToDo.ViewFilter = " AND (state <> 7)";
    QString result;
    bool ok = false;
    ASSERT_TRUE(hvmtest::WhenShown<TfrmToDoFilter>(
        [&](TfrmToDoFilter& d) {
            EXPECT_EQ(d.lvFilter->currentItem(), d.lvFilter->topLevelItem(0));
            EXPECT_EQ(TreeText(d.tvFilter), "\"ToDo: Status\" <> \"8 - Erledigt\"");
            ClickNode(d.tvFilter, d.tvFilter->topLevelItem(0));
            ChooseText(d.cbOperator, "<");
            MouseClick(d.btnExprChange);
            MouseClick(d.btnOk);
        },
        [&] { ok = RunToDoFilterDialog(nullptr, false, result); }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(result, "state < 7");
    EXPECT_EQ(Settings.ToDo.Filters, "Open\tstate < 7");
    ASSERT_TRUE(SaveSettings());
    const QString file = QString::fromUtf8(hvmtest::ReadAll(Settings.UserSettingsFile));
    EXPECT_TRUE(file.contains("Open")) << file.toStdString();
    EXPECT_TRUE(file.contains("state &lt; 7") || file.contains("state < 7")) << file.toStdString();
}

// With no named filters OK hands back the empty text: all to-dos shown.
TEST_F(FormToDoFilter, WithoutNamedFiltersOkGivesTheEmptyFilter)
{
    Settings.ToDo.ViewFilter = " AND (state <> 7)";
    auto d = Open();
    EXPECT_EQ(d->lvFilter->topLevelItemCount(), 0);
    EXPECT_EQ(d->tvFilter->topLevelItemCount(), 0);
    for (QWidget* w : std::initializer_list<QWidget*>{d->cbField, d->cbOperator, d->txtValue, d->btnExprAdd,
                                                      d->btnSubExprAdd, d->cbOp, d->btnOpAdd, d->btnFilterItemDelete})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(d->pmnuFilterRename->isEnabled());
    EXPECT_FALSE(d->tbFilterDelete->isEnabled());
    MouseClick(d->btnOk);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->ResultExpression(), "");
}

// At show the named filter the view filter shows is selected; a view filter
// of a menu command matches none, and the first one is selected.
TEST_F(FormToDoFilter, ShowSelectsTheFilterOfTheActiveViewFilter)
{
    Settings.ToDo.Filters = "Zeta\ttitle = 'x'\r\nAlpha\tstate <> 7";
    const struct {
        const char* ViewFilter;
        const char* Selected;
    } cases[] = {
        {" AND (title = 'x')", "Zeta"},
        {" AND (state <> 7)", "Alpha"},
        {"title = 'x'", "Alpha"},   // the bare text is not the stored form
        {"", "Alpha"},
    };
    for (const auto& c : cases) {
        Settings.ToDo.ViewFilter = c.ViewFilter;
        auto d = Open();
        EXPECT_EQ(Names(d->lvFilter), (QStringList{"Alpha", "Zeta"}));
        ASSERT_NE(d->lvFilter->currentItem(), nullptr) << c.ViewFilter;
        EXPECT_EQ(d->lvFilter->currentItem()->text(0), c.Selected) << c.ViewFilter;
        EXPECT_TRUE(d->lvFilter->hasFocus());
        d->btnCancel->click();
    }
}

// ---------------------------------------------------------------------------
// The named-filter list

TEST_F(FormToDoFilter, NewNamesAreNumberedFromOneAndReuseFreedNumbers)
{
    auto d = Open();
    Key(d->lvFilter, Qt::Key_N, Qt::ControlModifier);
    PressKey(QApplication::focusWidget(), Qt::Key_Escape);
    MouseClick(d->tbFilter->widgetForAction(d->tbFilterNew));
    PressKey(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible()) << "Esc in the in-place editor only ends the editing";
    EXPECT_EQ(Names(d->lvFilter), (QStringList{"Neuer Filter 1", "Neuer Filter 2"}));

    d->lvFilter->setCurrentItem(d->lvFilter->topLevelItem(0));
    Prompts_.AnswerMessage(TMsgResult::Yes);
    Key(d->lvFilter, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(Prompts_.Calls().size(), 1);
    EXPECT_EQ(Prompts_.Last().Text, "Soll der Filter \"Neuer Filter 1\" gel\xC3\xB6scht werden?");
    EXPECT_EQ(Prompts_.Last().Caption, "Filter l\xC3\xB6schen");
    EXPECT_EQ(Prompts_.Last().Icon, TMsgIcon::Question);
    EXPECT_EQ(Prompts_.Last().Default, TMsgResult::No);
    EXPECT_EQ(Names(d->lvFilter), QStringList{"Neuer Filter 2"});

    Key(d->lvFilter, Qt::Key_N, Qt::ControlModifier);
    PressKey(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(Names(d->lvFilter), (QStringList{"Neuer Filter 2", "Neuer Filter 1"}));

    // Ctrl+S saves the list; nothing is left to ask about.
    Key(d->lvFilter, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Settings.ToDo.Filters, "Neuer Filter 2\t\r\nNeuer Filter 1\t");
    EXPECT_FALSE(d->ListModified());
    d->btnCancel->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(Prompts_.Calls().size(), 1);
}

TEST_F(FormToDoFilter, DeleteAnsweredNoKeepsTheFilter)
{
    Settings.ToDo.Filters = "Alpha\tstate <> 7";
    auto d = Open();
    Prompts_.AnswerMessage(TMsgResult::No);
    MouseClick(d->tbFilter->widgetForAction(d->tbFilterDelete));
    EXPECT_EQ(Names(d->lvFilter), QStringList{"Alpha"});
    EXPECT_FALSE(d->ListModified());
    d->btnCancel->click();
}

// F2 renames in place. The own name in other letter case is allowed; the
// name of another filter (any case) and names that would split the stored
// line are refused and the old name stays.
TEST_F(FormToDoFilter, RenameInPlaceChecksTheName)
{
    const struct {
        const char* NewName;
        const char* Expected;
        const char* Message;   // empty: accepted
    } cases[] = {
        {"ALPHA", "ALPHA", ""},
        {"Renamed", "Renamed", ""},
        {"beta", "Alpha", "Ein Filter mit diesem Namen existiert bereits."},
        {"a\tb", "Alpha", "Der Name eines Filters darf keinen Tabulator und keinen Zeilenumbruch enthalten."},
    };
    for (const auto& c : cases) {
        Prompts_.Clear();
        Settings.ToDo.Filters = "Alpha\tstate <> 7\r\nBeta\ttitle = 'b'";
        Settings.ToDo.ViewFilter = " AND (state <> 7)";
        auto d = Open();
        if (*c.Message)
            Prompts_.AnswerMessage(TMsgResult::Ok);
        Key(d->lvFilter, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << c.NewName;
        editor->setText(c.NewName);
        PressKey(editor, Qt::Key_Return);
        // Enter ends the rename only: the dialog stays open.
        EXPECT_TRUE(d->isVisible()) << c.NewName;
        EXPECT_NE(d->result(), QDialog::Accepted) << c.NewName;
        EXPECT_EQ(d->lvFilter->topLevelItem(0)->text(0), c.Expected) << c.NewName;
        TFilterItem f;
        d->FilterList().Get(0, f);
        EXPECT_EQ(f.Name, c.Expected) << c.NewName;
        if (*c.Message) {
            ASSERT_EQ(Prompts_.Calls().size(), 1) << c.NewName;
            EXPECT_EQ(Prompts_.Last().Text, c.Message);
        } else {
            EXPECT_TRUE(Prompts_.Calls().isEmpty()) << c.NewName;
        }
        Prompts_.AnswerMessage(TMsgResult::No);
        d->btnCancel->click();
        Prompts_.AllowUnusedAnswers();
    }
}

// ---------------------------------------------------------------------------
// Closing

// A changed tree asks at Cancel: No discards, Yes saves, Cancel stays.
TEST_F(FormToDoFilter, ClosingQuestionAfterAChange)
{
    const struct {
        TMsgResult Answer;
        const char* Filters;
    } cases[] = {
        {TMsgResult::No, "A\tstate <> 7"},
        {TMsgResult::Yes, "A\tstate <> 7 AND progress = 20"},
    };
    for (const auto& c : cases) {
        Prompts_.Clear();
        Settings.ToDo.Filters = "A\tstate <> 7";
        auto d = Open();
        Choose(d->cbField, 8);   // ToDo: Fortschritt
        ChooseText(d->cbValue, "100");
        MouseClick(d->btnOpAdd);
        MouseClick(d->btnExprAdd);

        Prompts_.AnswerMessage(TMsgResult::Cancel);
        d->btnCancel->click();
        EXPECT_TRUE(d->isVisible()) << "Cancel keeps the dialog open";
        Prompts_.AnswerMessage(c.Answer);
        d->btnCancel->click();
        EXPECT_FALSE(d->isVisible());
        ASSERT_EQ(Prompts_.Calls().size(), 2);
        EXPECT_EQ(Prompts_.Last().Caption, "Filter speichern");
        EXPECT_EQ(Prompts_.Last().Buttons, TMsgButtons::YesNoCancel);
        EXPECT_EQ(Prompts_.Last().Icon, TMsgIcon::Question);
        EXPECT_EQ(Settings.ToDo.Filters, c.Filters);
        EXPECT_EQ(d->ResultExpression(), "");
    }
}

// Changing A, then looking at B and back shows A's changed tree; the change
// is still unsaved, so Cancel asks, and Yes keeps it in A (not in B).
TEST_F(FormToDoFilter, SwitchingFiltersKeepsUnsavedEditsInTheirFilter)
{
    Settings.ToDo.Filters = "A\tstate <> 7\r\nB\ttitle = 'b'";
    auto d = Open();
    ASSERT_EQ(d->lvFilter->currentItem()->text(0), "A");
    ClickNode(d->tvFilter, d->tvFilter->topLevelItem(0));
    MouseClick(d->btnFilterItemDelete);
    EXPECT_EQ(d->tvFilter->topLevelItemCount(), 0);

    ClickNode(d->lvFilter, d->lvFilter->topLevelItem(1));
    EXPECT_EQ(TreeText(d->tvFilter), "\"ToDo: Titel\" = \"b\"");
    ClickNode(d->lvFilter, d->lvFilter->topLevelItem(0));
    EXPECT_EQ(d->tvFilter->topLevelItemCount(), 0);

    Prompts_.AnswerMessage(TMsgResult::Yes);
    d->btnCancel->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(Prompts_.Calls().size(), 1);
    EXPECT_EQ(Settings.ToDo.Filters, "A\t\r\nB\ttitle = 'b'");
}

// Deleting a filter whose tree was changed drops that change with it and
// puts it into no other filter.
TEST_F(FormToDoFilter, DeletingTheChangedFilterMisplacesNothing)
{
    Settings.ToDo.Filters = "A\tstate <> 7\r\nB\ttitle = 'b'\r\nC\tprogress = 1";
    auto d = Open();
    ClickNode(d->lvFilter, d->lvFilter->topLevelItem(1));
    ClickNode(d->tvFilter, d->tvFilter->topLevelItem(0));
    Key(d->tvFilter, Qt::Key_Delete);
    EXPECT_EQ(d->tvFilter->topLevelItemCount(), 0);
    Prompts_.AnswerMessage(TMsgResult::Yes);
    Key(d->lvFilter, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Names(d->lvFilter), (QStringList{"A", "C"}));
    ClickNode(d->lvFilter, d->lvFilter->topLevelItem(1));
    EXPECT_EQ(TreeText(d->tvFilter), "\"ToDo: Fortschritt\" = \"5\"");
    MouseClick(d->btnOk);
    EXPECT_EQ(Settings.ToDo.Filters, "A\tstate <> 7\r\nC\tprogress = 1");
    EXPECT_EQ(d->ResultExpression(), "progress = 1");
}

// A stored filter that cannot be read shows the message and its partial
// tree, cannot be edited, and keeps its stored text.
TEST_F(FormToDoFilter, UnreadableStoredFilterKeepsItsText)
{
    Settings.ToDo.Filters = "Bad\ttitle = 'x' AND type = 99";
    Settings.ToDo.ViewFilter = " AND (title = 'x' AND type = 99)";
    Prompts_.AnswerMessage(TMsgResult::Ok);
    auto d = Open();
    ASSERT_EQ(Prompts_.Calls().size(), 1);
    EXPECT_EQ(Prompts_.Last().Text, "Der Filter hat ein falsches Format.");
    EXPECT_EQ(Prompts_.Last().Caption, "Fehler beim Laden des Filters");
    EXPECT_EQ(Prompts_.Last().Icon, TMsgIcon::Error);
    EXPECT_EQ(TreeText(d->tvFilter), "\"ToDo: Titel\" = \"x\" | UND");
    EXPECT_FALSE(d->btnExprAdd->isEnabled());
    EXPECT_FALSE(d->btnFilterItemDelete->isEnabled());
    Key(d->tvFilter, Qt::Key_Delete);
    EXPECT_EQ(d->tvFilter->topLevelItemCount(), 2);

    Key(d->lvFilter, Qt::Key_S, Qt::ControlModifier);
    MouseClick(d->btnOk);
    EXPECT_EQ(Settings.ToDo.Filters, "Bad\ttitle = 'x' AND type = 99");
    EXPECT_EQ(d->ResultExpression(), "title = 'x' AND type = 99");
}

// ---------------------------------------------------------------------------
// The tree and the editing controls

// A drop moves the dragged node in front of the target as its sibling; a
// drop onto the node itself, its descendant or empty space changes nothing.
TEST_F(FormToDoFilter, DragAndDropMovesNodesInFrontOfTheTarget)
{
    Settings.ToDo.Filters = "A\ttitle = 'a' AND ( title = 'b' OR title = 'c' )";
    const QString start = "\"ToDo: Titel\" = \"a\" | UND | Block [\"ToDo: Titel\" = \"b\" | ODER | "
                          "\"ToDo: Titel\" = \"c\"]";
    enum Target { Self, Descendant, Empty, Other };
    const struct {
        const char* Name;
        std::vector<int> Dragged;   // path of the dragged node
        Target Where;
        std::vector<int> TargetPath;
        const char* Expected;       // empty: unchanged
        const char* Expression;
    } cases[] = {
        {"onto itself", {2}, Self, {}, "", ""},
        {"onto its own child", {2}, Descendant, {2, 1}, "", ""},
        {"onto empty space", {0}, Empty, {}, "", ""},
        {"into the block", {0}, Other, {2, 2},
         "UND | Block [\"ToDo: Titel\" = \"b\" | ODER | \"ToDo: Titel\" = \"a\" | \"ToDo: Titel\" = \"c\"]",
         "AND  ( title = 'b' OR title = 'a' title = 'c' )"},
        {"out of the block", {2, 2}, Other, {0},
         "\"ToDo: Titel\" = \"c\" | \"ToDo: Titel\" = \"a\" | UND | Block [\"ToDo: Titel\" = \"b\" | ODER]",
         "title = 'c' title = 'a' AND  ( title = 'b' OR )"},
    };
    auto at = [](QTreeWidget* T, const std::vector<int>& Path) {
        QTreeWidgetItem* item = nullptr;
        for (int i : Path)
            item = item ? item->child(i) : T->topLevelItem(i);
        return item;
    };
    for (const auto& c : cases) {
        auto d = Open();
        ASSERT_EQ(TreeText(d->tvFilter), start);
        QTreeWidgetItem* dragged = at(d->tvFilter, c.Dragged);
        ClickNode(d->tvFilter, dragged);
        ASSERT_EQ(d->tvFilter->currentItem(), dragged);
        QPoint pos;
        if (c.Where == Self)
            pos = d->tvFilter->visualItemRect(dragged).center();
        else if (c.Where == Empty)
            pos = QPoint(5, d->tvFilter->viewport()->height() - 3);
        else
            pos = d->tvFilter->visualItemRect(at(d->tvFilter, c.TargetPath)).center();
        DropAt(d->tvFilter, pos);
        const bool unchanged = !*c.Expected;
        EXPECT_EQ(TreeText(d->tvFilter), unchanged ? start : QString(c.Expected)) << c.Name;
        EXPECT_EQ(d->ExprModified(), !unchanged) << c.Name;
        if (!unchanged) {
            Key(d->lvFilter, Qt::Key_S, Qt::ControlModifier);
            EXPECT_EQ(Settings.ToDo.Filters, QString("A\t") + c.Expression) << c.Name;
            Settings.ToDo.Filters = "A\ttitle = 'a' AND ( title = 'b' OR title = 'c' )";
        }
        d->btnCancel->click();
        EXPECT_FALSE(d->isVisible()) << c.Name;
    }
}

// Selecting a node loads its values into the editing controls.
TEST_F(FormToDoFilter, SelectingANodeLoadsItsValues)
{
    Settings.ToDo.Filters =
        "A\tprogress >= 10 ORNOT finishtime < %TODODEADLINETHRESHOLD% AND title LIKE 'it$SQ$s%' AND "
        "private = -1 AND type <> 1 AND version = '%PRODUCTVERSION%'";
    auto d = Open();
    ASSERT_EQ(d->tvFilter->topLevelItemCount(), 11);
    const struct {
        int Node;
        const char* Field;
        const char* Operator;
        const char* Control;
        const char* Value;
    } cases[] = {
        {0, "ToDo: Fortschritt", ">=", "cbValue", "50"},
        {2, "ToDo: Termin (Wert)", "<", "cbValue", "Warnschwelle"},
        {4, "ToDo: Titel", "beginnt mit", "txtValue", "it's"},
        {6, "ToDo: Inoffiziell", "=", "cbValue", "Ja"},
        {8, "ToDo: Eintragstyp", "<>", "cbValue", "-   Fehler"},
        {10, "ToDo: Version", "=", "cbtxtValue", "%PRODUCTVERSION%"},
    };
    for (const auto& c : cases) {
        ClickNode(d->tvFilter, d->tvFilter->topLevelItem(c.Node));
        EXPECT_EQ(d->cbField->currentText(), c.Field) << c.Node;
        EXPECT_EQ(d->cbOperator->currentText(), c.Operator) << c.Node;
        EXPECT_EQ(ShownValueControl(*d), c.Control) << c.Node;
        const QString value = d->txtValue->isVisible() ? d->txtValue->text()
                              : d->cbValue->isVisible() ? d->cbValue->currentText()
                                                        : d->cbtxtValue->currentText();
        EXPECT_EQ(value, c.Value) << c.Node;
    }
    // A joiner: its text in cbOp, the condition controls back at the first
    // field and operator.
    ClickNode(d->tvFilter, d->tvFilter->topLevelItem(1));
    EXPECT_EQ(d->cbOp->currentText(), "ODER NICHT");
    EXPECT_EQ(d->cbField->currentIndex(), 0);
    EXPECT_EQ(d->cbOperator->currentText(), "=");
    EXPECT_EQ(ShownValueControl(*d), "txtValue");
    // Changing it to UND writes AND.
    ChooseText(d->cbOp, "UND");
    MouseClick(d->btnOpChange);
    EXPECT_EQ(d->tvFilter->topLevelItem(1)->text(0), "UND");
    Prompts_.AnswerMessage(TMsgResult::No);
    d->btnCancel->click();
}

// A date condition: the picker shows the stored day, and the written value
// is that day at 12:00:00.
TEST_F(FormToDoFilter, DateConditionsRoundTrip)
{
    auto d = Open();
    Key(d->lvFilter, Qt::Key_N, Qt::ControlModifier);
    PressKey(QApplication::focusWidget(), Qt::Key_Escape);
    Choose(d->cbField, 7);   // ToDo: Erstellungsdatum
    EXPECT_EQ(ShownValueControl(*d), "dtValue");
    d->dtValue->setDate(QDate(2008, 12, 24));
    ChooseText(d->cbOperator, ">=");
    MouseClick(d->btnExprAdd);
    d->dtValue->setDate(QDate(2001, 1, 1));
    Choose(d->cbField, 0);
    MouseClick(d->btnOpAdd);
    ClickNode(d->tvFilter, d->tvFilter->topLevelItem(0));
    EXPECT_EQ(d->cbField->currentIndex(), 7);
    EXPECT_EQ(d->dtValue->date(), QDate(2008, 12, 24));
    MouseClick(d->btnOk);
    // 2008-12-24 12:00:00 counted as UTC.
    EXPECT_EQ(d->ResultExpression(), "createtime >= 1230120000 AND");
}

// The value control and lists of every kind of field.
TEST_F(FormToDoFilter, EditingControlsFollowTheFieldKind)
{
    const struct {
        bool Overview;
        int Field;
        const char* Control;
        int Operators;
        QStringList Values;   // cbValue or cbtxtValue entries
    } cases[] = {
        {false, 0, "txtValue", 9, {}},
        {false, 3, "cbValue", 2, {"Ja", "Nein"}},
        {false, 6, "cbValue", 6, {"+   Neu", "-   Fehler"}},
        {false, 7, "dtValue", 6, {}},
        {false, 11, "dtValue", 6, {}},
        {false, 12, "cbValue", 6, {"Heute", "Warnschwelle"}},
        {false, 13, "cbtxtValue", 9, {"%PRODUCTVERSION%"}},
        {false, 14, "cbValue", 6, {"1 - Sehr hoch", "2 - P2", "3 - P3", "4 - P4", "5 - P5"}},
        {true, 13, "cbtxtValue", 9, {"%PROJECTVERSION%"}},
        {true, 16, "txtValue", 9, {}},
        {true, 20, "cbtxtValue", 9, {"%TODOVERSION%"}},
        {true, 27, "txtValue", 9, {}},
    };
    for (const auto& c : cases) {
        Settings.OvrToDo.Filters = Settings.ToDo.Filters = "A\t";
        auto d = Open(c.Overview);
        EXPECT_EQ(d->cbField->count(), c.Overview ? 28 : 16);
        Choose(d->cbField, c.Field);
        EXPECT_EQ(ShownValueControl(*d), c.Control) << c.Field;
        EXPECT_EQ(d->cbOperator->count(), c.Operators) << c.Field;
        EXPECT_EQ(d->cbOperator->currentIndex(), 0);
        if (d->cbValue->isVisible()) {
            EXPECT_EQ(Items(d->cbValue), c.Values) << c.Field;
            EXPECT_EQ(d->cbValue->currentIndex(), 0);
        }
        if (d->cbtxtValue->isVisible()) {
            EXPECT_EQ(Items(d->cbtxtValue), c.Values) << c.Field;
        }
        d->btnCancel->click();
    }
    // Progress: 0, 5, ... 100; states: 9 entries.
    auto d = Open();
    Key(d->lvFilter, Qt::Key_N, Qt::ControlModifier);
    PressKey(QApplication::focusWidget(), Qt::Key_Escape);
    Choose(d->cbField, 8);
    EXPECT_EQ(d->cbValue->count(), 21);
    EXPECT_EQ(d->cbValue->itemText(20), "100");
    Choose(d->cbField, 15);
    EXPECT_EQ(d->cbValue->count(), 9);
    EXPECT_EQ(d->cbValue->itemText(7), "8 - Erledigt");
    Prompts_.AnswerMessage(TMsgResult::No);
    d->btnCancel->click();
}

// The overview dialog writes the to-do columns with "todo." and the project
// columns with "projects.", and reads both back.
TEST_F(FormToDoFilter, OverviewDialogWritesQualifiedColumns)
{
    Settings.OvrToDo.Filters = "Old\tprojects.name = 'p' AND todo.title LIKE '%y%'";
    auto d = Open(true);
    EXPECT_EQ(d->windowTitle(), "ToDo-Filter (Projekt\xC3\xBC" "bersicht)");
    EXPECT_EQ(TreeText(d->tvFilter), "\"Projekt: Projektname\" = \"p\" | UND | \"ToDo: Titel\" enth\xC3\xA4lt \"y\"");
    Choose(d->cbField, 13);  // ToDo: Version
    d->cbtxtValue->setCurrentIndex(0);
    ChooseText(d->cbOperator, "<");
    ChooseText(d->cbOp, "ODER");
    MouseClick(d->btnOpAdd);
    MouseClick(d->btnExprAdd);
    MouseClick(d->btnOk);
    const QString expected = "projects.name = 'p' AND todo.title LIKE '%y%' OR todo.version < '%PROJECTVERSION%'";
    EXPECT_EQ(d->ResultExpression(), expected);
    EXPECT_EQ(Settings.OvrToDo.Filters, "Old\t" + expected);
    EXPECT_EQ(Settings.ToDo.Filters, "");
}

// A text nested deeper than the limit is reported, not read without end.
TEST_F(FormToDoFilter, DeeplyNestedStoredTextIsRefused)
{
    Settings.ToDo.Filters = "Deep\t" + QString("( ").repeated(200) + "title = 'x'" + QString(" )").repeated(200);
    Prompts_.AnswerMessage(TMsgResult::Ok);
    auto d = Open();
    EXPECT_EQ(Prompts_.Count(TPromptKind::MessageBox), 1);
    EXPECT_FALSE(d->btnExprAdd->isEnabled());
    d->btnCancel->click();
}

} // namespace

// Both filter dialogs show every command of their tool bar at the size they
// open with, each with an icon; nothing is left in an overflow.
TEST_F(FormToDoFilter, ToolBarShowsEveryCommandWithAnIcon)
{
    SetUpIconThemes();
    for (const bool Overview : {false, true}) {
        auto d = Open(Overview);
        EXPECT_EQ(hvmtest::ToolBarProblems(d->tbFilter).join("; ").toStdString(), "") << Overview;
        int Buttons = 0;
        for (QToolButton* Button : d->tbFilter->findChildren<QToolButton*>())
            Buttons += Button->objectName().startsWith("tbFilter") ? 1 : 0;
        EXPECT_EQ(Buttons, 4) << Overview;
    }
}
