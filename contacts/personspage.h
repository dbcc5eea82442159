#pragma once
// The address book page of the main window (pnlPersons): the tool bar, the
// search bar (role filter, search field, search text with its history,
// "Suchen"), the list lvPersons and its popup menu, with the commands new,
// edit, delete, open attached file, search, search next, send mail and the
// page controls. The list is loaded by LoadPersonsList from a structured
// filter (contacts/persons.h); sorting, sort marks, pages and in-list search
// use the shared list mechanism.

#include "contacts/persons.h"

#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TPersonsPage : public QWidget {
    Q_OBJECT
public:
    explicit TPersonsPage(QWidget* Parent = nullptr);

    // Puts the stored search bar values in place: the role filter (or
    // "Alle"), the history and the last search text.
    void LoadSearchBar();
    // Refills the role-filter combo from Settings.PersRole.RoleList with
    // "Alle" as entry 0; its typed text stays.
    void FillPersonsRoleFilter();
    void ApplyLanguage();

    // The list loader. Page below 1 means 1.
    void LoadPersonsList(qint64 SelectId, const TPersonsFilter& Filter, int Page, bool Recount);
    const TPersonsFilter& LastSearch() const { return m_LastSearch; }
    int PersonsPage() const { return m_Page; }
    int PersonsPageCount() const { return m_PageCount; }
    // Id of the person last inserted by AddPerson (-1 after a failure).
    qint64 CurrentPersonId() const { return m_CurrentPersonId; }

    // Commands.
    void btnPersonsSearchClick();
    void AddPerson();
    void EditPerson();
    void DeletePersons();
    void SendMail();
    void Search();
    void SearchNext();
    void PagePrev();
    void PageNext();
    void PageSelectChange();
    void ColumnClick(int Column, bool Shift);
    void UpdatePersonsActions();
    void UpdatePersonsSortMarks();

    QList<qint64> SelectedIds() const;
    QAction* Action(const QString& Name) const;

    QToolBar* tbPersons = nullptr;
    QComboBox* cmbPersonsRoleFilter = nullptr;
    QComboBox* cmbPersonsSearchField = nullptr;
    QComboBox* cmbPersonsSearchText = nullptr;
    QPushButton* btnPersonsSearch = nullptr;
    QComboBox* cbPersonsPageSelect = nullptr;
    QTreeWidget* lvPersons = nullptr;
    QMenu* pmnuPersons = nullptr;
    QMenu* pmnuPersonsOpenFile = nullptr;

signals:
    // The list was loaded or its selection changed.
    void StatusBarUpdateRequested();
    // After data changed behind other views' back (a person was deleted).
    void PersonsChanged();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildWidgets();
    void ShowWriteError();
    // Runs a handler; an exception is shown, never leaving the slot.
    void Guarded(const std::function<void()>& Handler);
    QList<QTreeWidgetItem*> SelectedItems() const;
    void RemoveHistoryEntry();

    TPersonsFilter m_LastSearch;
    int m_Page = 1;
    int m_PageCount = -1;
    qint64 m_CurrentPersonId = -1;
    bool m_Loading = false;
    QLabel* m_lblRoleFilter = nullptr;
    QLabel* m_lblSearchField = nullptr;
    QLabel* m_lblSearchText = nullptr;
};
