#pragma once
// The persons involved in the current project, on the project page: the
// list lvPersRole with its tool bar tbPersRole and popup menu pmnuPersRole,
// and the commands new, edit, delete, search, search next, jump to the
// person and send mail. The project page places the tool bar and the list
// (TProductPages::SetPersRoleList); the pane keeps the commands.

#include <QObject>
#include <QPointer>
#include <QToolBar>
#include <QTreeWidget>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QTreeWidgetItem;
class QWidget;

class TPersRolePane : public QObject {
    Q_OBJECT
public:
    explicit TPersRolePane(QObject* Parent = nullptr);
    ~TPersRolePane() override;

    QToolBar* ToolBar() const { return tbPersRole; }
    QTreeWidget* List() const { return lvPersRole; }
    QAction* Action(const QString& Name) const;

    // Parent of the dialogs and message boxes.
    void SetOwnerForm(QWidget* Form) { m_OwnerForm = Form; }
    // The project whose entries are listed (-1: none).
    void SetProject(qint64 ProjectId) { m_ProjectId = ProjectId; }
    // The address book's new-person command (returns the new id or -1) and
    // the jump to a person.
    void SetAddPerson(std::function<qint64()> F) { m_AddPerson = std::move(F); }
    void SetSelectPerson(std::function<void(qint64 PersonId)> F) { m_SelectPerson = std::move(F); }

    void ApplyLanguage();
    // SelectId -1 keeps the previously selected position.
    void LoadPersRoleList(qint64 SelectId);
    void AddPersRole();
    void EditPersRole();
    void DeletePersRoles();
    void SelectPerson();
    void SendMail();
    void Search();
    void SearchNext();
    void ColumnClick(int Column, bool Shift);
    void UpdatePersRoleActions();
    void UpdatePersRoleSortMarks();

    QList<qint64> SelectedIds() const;

signals:
    void ListLoaded();

private:
    QList<QTreeWidgetItem*> SelectedItems() const;
    void ShowWriteError();
    void Guarded(const std::function<void()>& Handler);
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    // Placed into the project page, which may go first.
    QPointer<QToolBar> tbPersRole;
    QPointer<QTreeWidget> lvPersRole;
    QMenu* pmnuPersRole = nullptr;
    QWidget* m_OwnerForm = nullptr;
    qint64 m_ProjectId = -1;
    std::function<qint64()> m_AddPerson;
    std::function<void(qint64)> m_SelectPerson;
};
