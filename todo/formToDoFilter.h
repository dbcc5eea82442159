#pragma once
// The filter dialogs of the two to-do lists: TfrmToDoFilter edits the named
// filters of a project's to-do list (Settings.ToDo), TfrmPrjOvrToDoFilter
// those of the list of all projects' to-dos (Settings.OvrToDo). Both are one
// design: on the left the named filters, in the middle the selected filter
// as an expression tree, on the right the controls that edit the tree's
// conditions, joiners and blocks.
//
// The dialog writes the Filters key of its list itself (save all, OK, Yes to
// the closing question); OK hands back the filter text of the tree in
// ResultExpression(), which the caller makes the view filter.
//
// Unsaved edits are never lost silently: a filter's tree that was changed
// and then left for another filter stays in the list and counts as an
// unsaved change of the list, so closing still asks. A stored filter that
// cannot be read keeps its stored text: its partial tree is shown, but it
// cannot be edited and is never written back shortened.

#include "todo/filterlang.h"
#include "todo/filterlist.h"

#include <QDialog>
#include <QString>

class QAction;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmToDoFilter : public QDialog {
    Q_OBJECT
public:
    // Loads the named filters of the list (overview: the list of all
    // projects' to-dos) from the settings and builds the controls.
    explicit TfrmToDoFilter(QWidget* Parent = nullptr, bool Overview = false);
    ~TfrmToDoFilter() override;

    bool Overview() const { return m_Overview; }
    // The filter text OK hands back (empty after Cancel).
    QString ResultExpression() const { return m_ResultExpression; }
    bool ExprModified() const { return m_ExprModified; }
    bool ListModified() const { return m_ListModified; }
    // The named filters as the dialog holds them now.
    const TFilter& FilterList() const { return m_FilterList; }

    void ApplyToDoFilterLanguage();

    // Handlers of the named-filter list.
    void FormShow();
    void pmnuFilterNewClick();
    void pmnuFilterRenameClick();
    void pmnuFilterDeleteClick();
    void pmnuFilterSaveAllClick();
    void lvFilterColumnClick();
    // Handlers of the tree and its editing controls.
    void cbFieldChange();
    void btnExprChangeClick();
    void btnExprAddClick();
    void btnSubExprAddClick();
    void btnOpAddClick();
    void btnOpChangeClick();
    void btnFilterItemDeleteClick();
    void btnOkClick();
    void btnCancelClick();

    // The controls, under their names.
    QToolBar* tbFilter = nullptr;
    QAction* tbFilterNew = nullptr;
    QAction* tbFilterRename = nullptr;
    QAction* tbFilterDelete = nullptr;
    QAction* tbFilterSave = nullptr;
    QTreeWidget* lvFilter = nullptr;
    QMenu* pmnuFilter = nullptr;
    QAction* pmnuFilterNew = nullptr;
    QAction* pmnuFilterRename = nullptr;
    QAction* pmnuFilterDelete = nullptr;
    QAction* pmnuFilterSaveAll = nullptr;
    QTreeWidget* tvFilter = nullptr;
    QGroupBox* grpExpr = nullptr;
    QLabel* lblField = nullptr;
    QComboBox* cbField = nullptr;
    QLabel* lblOperator = nullptr;
    QComboBox* cbOperator = nullptr;
    QLabel* lblValue = nullptr;
    QLineEdit* txtValue = nullptr;
    QComboBox* cbValue = nullptr;
    QComboBox* cbtxtValue = nullptr;
    QDateEdit* dtValue = nullptr;
    QPushButton* btnExprChange = nullptr;
    QPushButton* btnExprAdd = nullptr;
    QPushButton* btnSubExprAdd = nullptr;
    QGroupBox* grpOp = nullptr;
    QComboBox* cbOp = nullptr;
    QPushButton* btnOpChange = nullptr;
    QPushButton* btnOpAdd = nullptr;
    QPushButton* btnFilterItemDelete = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void done(int Result) override;

private:
    QString& FiltersKey() const;
    const QString& ViewFilterKey() const;
    int SelectedIndex() const;
    void SelectFilter(int Index);
    void FillFilterList();
    void UpdateFilterActions();
    void lvFilterChange();
    void lvFilterEdited(QTreeWidgetItem* Item);
    // Writes the shown tree into its named filter when it was changed.
    void StoreCurrentFilter();
    void WriteFiltersKey();
    QString UniqueFilterName(const QString& Prefix) const;
    void StartItemRename(QTreeWidgetItem* Item);
    // Rebuilds the tree from a filter text (NoFilterMarker(): empty tree,
    // editing controls off).
    void ShowExpression(const QString& Text);
    void SetEditingEnabled(bool Enabled);
    QString CurrentTreeExpression() const;
    void tvFilterChange();
    QString ShownValue() const;
    // A new node of Kind as the last sibling of the selected node (at the
    // top level when none is selected), made current.
    QTreeWidgetItem* AddSiblingNode(TFilterNodeKind Kind, const QString& Text);
    void MoveNode(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target);
    bool FormCloseQuery();

    bool m_Overview;
    TFilterLanguage m_Lang;
    TFilter m_FilterList;
    bool m_Adding = false;
    bool m_ExprModified = false;
    bool m_ListModified = false;
    bool m_Shown = false;
    QString m_ResultExpression;
    // The named filter whose tree is shown (-1: none), and whether its
    // stored text could be read.
    int m_TreeIndex = -1;
    bool m_TreeReadable = true;
    bool m_Filling = false;
};

class TfrmPrjOvrToDoFilter : public TfrmToDoFilter {
    Q_OBJECT
public:
    explicit TfrmPrjOvrToDoFilter(QWidget* Parent = nullptr) : TfrmToDoFilter(Parent, true) {}
};

// The filter-dialog command of a to-do list: runs the dialog of the list
// (Overview: all projects' to-dos); true with the filter text to use when it
// closed with OK.
bool RunToDoFilterDialog(QWidget* Parent, bool Overview, QString& ResultExpression);

// The captions of the current language and the settings lists (change
// types, priority and state texts) the dialogs convert with.
TFilterLanguage FilterLanguageFromSettings(bool Overview);
