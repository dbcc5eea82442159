#include "todo/todopageactions.h"

#include "core/language.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/timeutils.h"
#include "core/widgetutils.h"
#include "mainwindow/attachedfiles.h"
#include "mainwindow/filespane.h"
#include "mainwindow/formPrjList.h"
#include "mainwindow/listmech.h"
#include "platform/prompts.h"
#include "platform/waitcursor.h"
#include "todo/filterlang.h"
#include "todo/formToDoEdit.h"
#include "todo/todoactions.h"
#include "todo/todopage.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

namespace {

// A yes/no question with No as the default button.
bool Confirm(QWidget* Owner, const char* TextKey, const char* Text, const char* TitleKey, const char* Title)
{
    // Any answer other than Yes counts as No, so callers go ahead only on an explicit Yes.
    return Prompts().MessageBox(Owner, Lang(TextKey, Text), Lang(TitleKey, Title), TMsgIcon::Question,
                                TMsgButtons::YesNo, TMsgResult::No)
        == TMsgResult::Yes;
}

// The columns of the show / hide like the selected entry items, by the
// items' name part.
struct TValueFilterItem {
    // Last part of the action name, after "pmnuToDoFilterShowAct" or "pmnuToDoFilterHideAct".
    const char* NamePart;
    const char* Column;
};
// Five entries give ten possible actions. For example, {"State", "state"} connects
// pmnuToDoFilterShowActState to FilterToDosByValue("state", true) and pmnuToDoFilterHideActState
// to the same call with false.
const TValueFilterItem ValueFilterItems[] = {
    {"State", "state"}, {"Priority", "priority"}, {"Version", "version"}, {"Type", "type"}, {"Category", "category"},
};

} // namespace

// Actions are looked up by name, and a name the page doesn't have is skipped, so a misspelt name
// shows up only as a command that does nothing.
TToDoPageActions::TToDoPageActions(TToDoPage& Page, QObject* Parent) : QObject(Parent), m_Page(Page)
{
    Connect("pmnuToDoNew", &TToDoPageActions::pmnuToDoNewClick);
    Connect("pmnuToDoEdit", &TToDoPageActions::pmnuToDoEditClick);
    Connect("pmnuToDoDelete", &TToDoPageActions::pmnuToDoDeleteClick);
    Connect("pmnuToDoDoneDelete", &TToDoPageActions::pmnuToDoDoneDeleteClick);
    Connect("pmnuToDoCopyToPrj", &TToDoPageActions::pmnuToDoCopyToPrjClick);
    Connect("pmnuToDoMoveToPrj", &TToDoPageActions::pmnuToDoMoveToPrjClick);
    Connect("pmnuToDoVerUpdateSelected", &TToDoPageActions::pmnuToDoVerUpdateSelectedClick);
    Connect("pmnuToDoVerUpdateDone", &TToDoPageActions::pmnuToDoVerUpdateDoneClick);
    Connect("pmnuToDoVerUpdateAll", &TToDoPageActions::pmnuToDoVerUpdateAllClick);
    Connect("pmnuToDoSearch", &TToDoPageActions::pmnuToDoSearchClick);
    Connect("pmnuToDoSearchNext", &TToDoPageActions::pmnuToDoSearchNextClick);
    Connect("pmnuToDoFilterShowAll", &TToDoPageActions::pmnuToDoFilterShowAllClick);
    Connect("pmnuToDoFilterHideDone", &TToDoPageActions::pmnuToDoFilterHideDoneClick);
    Connect("pmnuToDoFilterHideDoneOld", &TToDoPageActions::pmnuToDoFilterHideDoneOldClick);
    Connect("pmnuToDoFilterDialog", &TToDoPageActions::pmnuToDoFilterDialogClick);

    for (const TValueFilterItem& item : ValueFilterItems) {
        for (const bool show : {true, false}) {
            const QString name = QStringLiteral("pmnuToDoFilter") + (show ? QStringLiteral("Show") : QStringLiteral("Hide"))
                + QStringLiteral("Act") + QString::fromLatin1(item.NamePart);
            if (QAction* a = m_Page.Action(name)) {
                // The lambda below captures this string by value, because it runs long after the
                // loop has ended.
                const QString column = QString::fromLatin1(item.Column);
                connect(a, &QAction::triggered, this,
                        [this, column, show] { Guarded([this, column, show] { FilterToDosByValue(column, show); }); });
            }
        }
    }

    // The progress items carry their step (0..20) in their data.
    for (int step = 0; step <= kToDoActionProgressSteps; ++step) {
        // The name carries the percentage while the handler gets the action's data. Step 3 looks
        // up pmnuToDoProgress15, and the number passed on is whatever that action holds as data,
        // not the 15 from its name.
        if (QAction* a = m_Page.Action(QStringLiteral("pmnuToDoProgress") + QString::number(step * 5)))
            connect(a, &QAction::triggered, this, [this, a] {
                Guarded([this, a] { pmnuToDoProgressItemClick(a->data().toInt()); });
            });
    }

    connect(&m_Page, &TToDoPage::OpenFileRequested, this,
            [this](qint64 FileId) { Guarded([this, FileId] { pmnuToDoOpenFileItemClick(FileId); }); });
    // Qt delivers the mouse events of an item view to its viewport, so a filter on the list widget
    // itself would not see the double click.
    m_Viewport = m_Page.ListView()->viewport();
    m_Viewport->installEventFilter(this);
    ConnectStateMenus();
}

void TToDoPageActions::Connect(const char* Name, void (TToDoPageActions::*Handler)())
{
    // The member pointer is captured by value and called on this object inside Guarded, so simple
    // commands need no lambda of their own.
    if (QAction* a = m_Page.Action(QString::fromLatin1(Name)))
        connect(a, &QAction::triggered, this, [this, Handler] { Guarded([this, Handler] { (this->*Handler)(); }); });
}

void TToDoPageActions::ConnectStateMenus()
{
    // Old connections go first. Without this, a second call with the same menu would run the
    // handler twice for one click.
    for (const QMetaObject::Connection& c : m_StateConnections)
        disconnect(c);
    m_StateConnections.clear();
    // A menu reports every item triggered in it, by click and by shortcut;
    // the item's data is the state or priority.
    const auto hook = [this](const char* Name, void (TToDoPageActions::*Handler)(int)) {
        // The menu is fetched through its action on each call, which is how a replaced menu is
        // picked up. An action without a menu is left alone.
        QAction* menuAction = m_Page.Action(QString::fromLatin1(Name));
        QMenu* menu = menuAction ? menuAction->menu() : nullptr;
        if (!menu)
            return;
        // The items have a handler now. Their keys act on the list while it
        // (or a child) has the focus: a menu alone fires no shortcut while it
        // is hidden, so the items are actions of the list as well.
        QWidget* list = m_Page.ListView();
        // Calling this again for the same items is harmless: QWidget::addAction does not list an
        // action twice.
        for (QAction* item : menu->actions()) {
            item->setEnabled(true);
            item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            list->addAction(item);
        }
        m_StateConnections.append(connect(menu, &QMenu::triggered, this, [this, Handler](QAction* A) {
            bool ok = false;
            // An item whose data is not a number is ignored. Without the ok flag it would convert
            // to 0 and be applied as state or priority 0.
            const int value = A->data().toInt(&ok);
            if (ok)
                Guarded([this, Handler, value] { (this->*Handler)(value); });
        }));
    };
    hook("pmnuToDoState", &TToDoPageActions::pmnuToDoStateChangeClick);
    hook("pmnuToDoPriority", &TToDoPageActions::pmnuToDoPriorityChangeClick);
}

bool TToDoPageActions::eventFilter(QObject* Watched, QEvent* Event)
{
    // Only the pointer is compared: the list may be on its way out.
    if (Event->type() == QEvent::MouseButtonDblClick && Watched == m_Viewport.data()
        && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        // The press before the double click has selected the row.
        Guarded([this] { lvToDoDblClick(); });
        // The event is consumed, so the list does not also react to the double click in its own
        // way. Other buttons and other events take the normal route below.
        return true;
    }
    return QObject::eventFilter(Watched, Event);
}

void TToDoPageActions::Guarded(const std::function<void()>& Handler)
{
    // Connected commands and the double click both come through here, so a new handler should be
    // connected the same way.
    m_Page.RunGuarded(Handler);
}

QWidget* TToDoPageActions::Owner() const
{
    // Dialogs and messages get the top-level window as their parent rather than the page inside
    // it.
    return m_Page.window();
}

QList<qint64> TToDoPageActions::SelectedIds() const
{
    QList<qint64> ids;
    QTreeWidget* list = m_Page.ListView();
    // Walking the rows from top to bottom gives list order, whatever order the user selected them
    // in.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (!list->topLevelItem(i)->isSelected())
            continue;
        const qint64 id = m_Page.RowId(i);
        // Rows with a negative id are left out, so the result can be shorter than the selection.
        // Selected rows with the ids 7, -1 and 9 give 7 and 9.
        if (id >= 0)
            ids.append(id);
    }
    return ids;
}

void TToDoPageActions::Reload(qint64 SelectId)
{
    // pmnuToDoNewClick is the one caller that passes an id, that of the entry just added; the
    // others use the default -1.
    m_Page.LoadToDoList(SelectId, -1, true);
}

// ---------------------------------------------------------------------------
// New and edit

void TToDoPageActions::pmnuToDoNewClick()
{
    const TToDoEditResult r = AddToDo(Owner(), m_Page.ProjectId(), m_Page.ProductVersion());
    // A failed write reloads too, so the list shows what is really stored. Any other outcome
    // leaves the list as it is.
    if (r.Outcome == TToDoEditOutcome::Saved || r.Outcome == TToDoEditOutcome::WriteFailed)
        Reload(r.Id);
}

void TToDoPageActions::pmnuToDoEditClick()
{
    const QList<qint64> ids = SelectedIds();
    // Editing needs exactly one entry; with none or several selected the command does nothing.
    if (ids.size() != 1)
        return;
    // Also after Cancel: files attached in the dialog stay and show in the
    // list's files column.
    if (EditToDo(Owner(), ids.first(), m_Page.ProductVersion()).Outcome != TToDoEditOutcome::NotShown)
        Reload();
}

void TToDoPageActions::lvToDoDblClick()
{
    // With no row or several rows selected there is no single entry to edit, so the double click
    // starts a new one instead.
    if (m_Page.SelectedCount() == 1)
        pmnuToDoEditClick();
    else
        pmnuToDoNewClick();
}

// ---------------------------------------------------------------------------
// Deleting

bool ConfirmToDoDelete(QWidget* Owner, int Count)
{
    // Only the wording depends on Count. Callers should rule out 0 first, since it would get the
    // plural question.
    return Count == 1
        ? Confirm(Owner, "Main|MsgToDoDelText", "Soll der ausgewählte Eintrag gelöscht werden?",
                  "Main|MsgToDoDelTitle", "Eintrag löschen")
        : Confirm(Owner, "Main|MsgToDoDelMultiText", "Sollen alle ausgewählten Einträge gelöscht werden?",
                  "Main|MsgToDoDelMultiTitle", "Einträge löschen");
}

void TToDoPageActions::DeleteToDos()
{
    // The ids are collected before the question, so the deletion covers the entries that were
    // selected when the command started.
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty() || !MainDatabase)
        return;
    if (!ConfirmToDoDelete(Owner(), int(ids.size())))
        return;
    TWaitCursor wait;
    const TToDoBatchResult r = DeleteToDoEntries(*MainDatabase, ids, AttachmentsFolder());
    // The wait cursor ends before a message can open; otherwise it would stay over the message
    // box.
    wait.Restore();
    // One message covers the whole batch however many entries failed, and the reload follows in
    // either case.
    if (r.Failed > 0)
        ShowToDoWriteError(Owner());
    Reload();
}

void TToDoPageActions::DeleteDoneToDos()
{
    // This works on the whole project, not the selection, so a negative project id is what stops
    // it.
    if (m_Page.ProjectId() < 0 || !MainDatabase)
        return;
    if (!Confirm(Owner(), "Main|MsgToDoDoneDelText", "Sollen alle erledigten Einträge gelöscht werden?",
                 "Main|MsgToDoDoneDelTitle", "Erledigte Einträge löschen"))
        return;
    TWaitCursor wait;
    const bool ok = DeleteDoneToDoEntries(*MainDatabase, m_Page.ProjectId(), AttachmentsFolder());
    wait.Restore();
    if (!ok)
        ShowToDoWriteError(Owner());
    Reload();
}

// ---------------------------------------------------------------------------
// State, priority, progress, version

void TToDoPageActions::pmnuToDoStateChangeClick(int State)
{
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty() || !MainDatabase)
        return;
    TWaitCursor wait;
    // The callback runs while the wait cursor is still set. TArrowCursor covers just the message,
    // and its scope ends with the callback.
    ChangeToDoState(*MainDatabase, ids, State, m_Page.ProductVersion(), Settings.ToDo, NowUnixTime(), [this](qint64) {
        TArrowCursor arrow;
        ShowToDoWriteError(Owner());
    });
    Reload();
}

void TToDoPageActions::pmnuToDoPriorityChangeClick(int Priority)
{
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty() || !MainDatabase)
        return;
    TWaitCursor wait;
    // Errors are reported from within the batch, as for a state change, so no check follows the
    // call.
    ChangeToDoPriority(*MainDatabase, ids, Priority, [this](qint64) {
        TArrowCursor arrow;
        ShowToDoWriteError(Owner());
    });
    Reload();
}

void TToDoPageActions::pmnuToDoProgressItemClick(int Progress)
{
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty() || !MainDatabase)
        return;
    TWaitCursor wait;
    ChangeToDoProgress(*MainDatabase, ids, Progress, [this](qint64) {
        TArrowCursor arrow;
        ShowToDoWriteError(Owner());
    });
    Reload();
}

void TToDoPageActions::SetVersionAllToDos()
{
    if (m_Page.ProjectId() < 0 || !MainDatabase)
        return;
    TWaitCursor wait;
    // The page's product version is written for the project as a whole, so no selection is needed.
    const bool ok = SetToDoVersionAll(*MainDatabase, m_Page.ProjectId(), m_Page.ProductVersion());
    wait.Restore();
    if (!ok)
        ShowToDoWriteError(Owner());
    Reload();
}

void TToDoPageActions::SetVersionDoneToDos()
{
    if (m_Page.ProjectId() < 0 || !MainDatabase)
        return;
    TWaitCursor wait;
    const bool ok = SetToDoVersionDone(*MainDatabase, m_Page.ProjectId(), m_Page.ProductVersion());
    wait.Restore();
    if (!ok)
        ShowToDoWriteError(Owner());
    Reload();
}

void TToDoPageActions::SetVersionSelectedToDos()
{
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty() || !MainDatabase)
        return;
    TWaitCursor wait;
    // The ids alone determine the entries here, so unlike the two project-wide variants there is
    // no check of the project id.
    SetToDoVersionSelected(*MainDatabase, ids, m_Page.ProductVersion(), [this](qint64) {
        TArrowCursor arrow;
        ShowToDoWriteError(Owner());
    });
    Reload();
}

// ---------------------------------------------------------------------------
// Copy and move

qint64 TToDoPageActions::PickProject(const QString& Caption, const QString& Label)
{
    // MainDatabase is dereferenced without a check, so callers must have tested it before.
    TfrmPrjList picker(*MainDatabase, Owner());
    picker.setWindowTitle(Caption);
    picker.lblProjects->setText(Label);
    if (picker.exec() != QDialog::Accepted)
        return -1;
    // Callers treat any negative result as a cancelled choice and stop without a reload.
    return picker.SelectedProjectId();
}

void TToDoPageActions::pmnuToDoMoveToPrjClick()
{
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty() || !MainDatabase)
        return;
    const qint64 project =
        PickProject(Lang("PrjList|frmTitleMove", "ToDo-Einträge verschieben"),
                    Lang("PrjList|lblProjectsMove", "Projekt, in das die ToDo-Einträge verschoben werden sollen:"));
    if (project < 0)
        return;
    // Created only after the picker has closed, so the user does not choose a project under a wait
    // cursor.
    TWaitCursor wait;
    bool failed = false;
    MoveToDoEntries(*MainDatabase, ids, project, &failed);
    wait.Restore();
    if (failed)
        ShowToDoWriteError(Owner());
    Reload();
}

void TToDoPageActions::pmnuToDoCopyToPrjClick()
{
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty() || !MainDatabase)
        return;
    const qint64 project =
        PickProject(Lang("PrjList|frmTitleCopy", "ToDo-Einträge kopieren"),
                    Lang("PrjList|lblProjectsCopy", "Projekt, in das die ToDo-Einträge kopiert werden sollen:"));
    if (project < 0)
        return;
    TWaitCursor wait;
    // Unlike a move, a copy also needs the attachments folder and the id template and prefix from
    // the settings.
    const TToDoCopyResult r = CopyToDoEntries(*MainDatabase, ids, project, AttachmentsFolder(),
                                              Settings.ToDo.IdTemplate, Settings.ToDo.IdPrefix);
    wait.Restore();
    if (r.WriteFailed)
        ShowToDoWriteError(Owner());
    // Skipped files are reported separately from a failed write, so both messages can appear one
    // after the other. The names are joined with line breaks into one argument: a.txt and b.txt
    // fill the placeholder as two lines.
    if (!r.SkippedFiles.isEmpty())
        Prompts().MessageBox(Owner(),
                             GetLangText(QStringLiteral("Main|MsgToDoCopyFilesSkippedText"),
                                         QStringLiteral("Diese angeschlossenen Dateien konnten nicht kopiert werden "
                                                        "und fehlen bei den Kopien:%w%%s1%"),
                                         {r.SkippedFiles.join(QStringLiteral("\r\n"))}),
                             Lang("General|MsgAttachCopyErrorTitle", "Fehler beim Kopieren der Datei"),
                             TMsgIcon::Warning, TMsgButtons::Ok);
    Reload();
}

// ---------------------------------------------------------------------------
// Files, search and view filters

void TToDoPageActions::pmnuToDoOpenFileItemClick(qint64 FileId)
{
    OpenFileById(Owner(), FileId, foToDo);
}

void TToDoPageActions::pmnuToDoSearchClick()
{
    ListSearch(Owner(), m_Page.ListView());
}

void TToDoPageActions::pmnuToDoSearchNextClick()
{
    ListSearchNext(Owner(), m_Page.ListView());
}

void TToDoPageActions::SetViewFilter(const QString& Filter)
{
    // The setting must be written before the reload, because Reload passes no filter to the page.
    Settings.ToDo.ViewFilter = Filter;
    Reload();
}

void TToDoPageActions::pmnuToDoFilterShowAllClick()
{
    SetViewFilter(QString());
}

void TToDoPageActions::pmnuToDoFilterHideDoneClick()
{
    SetViewFilter(QString::fromLatin1(kToDoFilterHideDone));
}

void TToDoPageActions::pmnuToDoFilterHideDoneOldClick()
{
    SetViewFilter(QString::fromLatin1(kToDoFilterHideDoneOld));
}

void TToDoPageActions::FilterToDosByValue(const QString& Column, bool Show)
{
    const QList<qint64> ids = SelectedIds();
    // The selected row serves as the sample for the filter, so there has to be exactly one.
    if (ids.size() != 1 || !MainDatabase)
        return;
    // Without a result the current filter stays and the list is not reloaded. An empty text is
    // still a result and would replace the filter.
    if (const std::optional<QString> filter = ToDoValueFilter(*MainDatabase, ids.first(), Column, Show))
        SetViewFilter(*filter);
}

void TToDoPageActions::pmnuToDoFilterDialogClick()
{
    QString result;
    // The stored filter changes only when a dialog is set and it returns true; after Cancel,
    // result is dropped.
    if (m_FilterDialog && m_FilterDialog(Owner(), result))
        Settings.ToDo.ViewFilter = result;
    Reload();
}
