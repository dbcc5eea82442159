/*
 * Shows the versions of one project in a list and lets the user add, edit, delete and sort them
 * and open their attached files. The constructor builds the list, the actions and the buttons and
 * connects their signals to the methods. Writes and sort clicks end in LoadVersionList, which
 * reads the rows again from MainDatabase in the order held by Settings, so rows are rebuilt rather
 * than patched. Each row keeps its version id in the user role of column 0, and the methods get
 * from the selection to that id. A negative project id or a missing database leaves the list
 * empty.
 */
#include "mainwindow/versionspage.h"

#include "core/dateformat.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/startup.h"
#include "core/strutils.h"
#include "core/timeutils.h"
#include "mainwindow/attachedfiles.h"
#include "mainwindow/columnlayout.h"
#include "mainwindow/filespane.h"
#include "mainwindow/formVersionEdit.h"
#include "mainwindow/gridlines.h"
#include "mainwindow/versions.h"
#include "platform/prompts.h"
#include "platform/waitcursor.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

// The columns of lvVer by tag: language key, default caption, width,
// alignment.
struct TVersionColumn {
    const char* Key;
    const char* Caption;
    int Width;
    Qt::Alignment Align;
};

// The index in this table is the column tag, so the order must agree with the tags of
// VersionSortKey and with the column numbers used in LoadVersionList. A new column also needs
// ColumnCount raised, as the loops run up to that constant.
const TVersionColumn Columns[] = {
    {"Main|lvVerVer", "Version", 80, Qt::AlignLeft},
    {"Main|lvVerDate", "Datum", 110, Qt::AlignHCenter},
    {"Main|lvVerState", "Status", 100, Qt::AlignLeft},
    {"Main|lvVerDesc", "Beschreibung", 400, Qt::AlignLeft},
    {"Main|lvVerId", "Id", 1, Qt::AlignRight},
    {"Main|lvVerFiles", "Dateien", 100, Qt::AlignLeft},
};
constexpr int ColumnCount = 6;
constexpr int TagDescription = 3;
constexpr int TagId = 4;
constexpr int TagFiles = 5;

// The icon theme wins; the style's standard icon is used where the theme has no icon of that name.
QIcon ActionIcon(const char* ThemeName, QStyle::StandardPixmap Fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(ThemeName), QApplication::style()->standardIcon(Fallback));
}

QToolButton* ButtonFor(QWidget* Parent, QAction* Action, const char* Name)
{
    auto* Button = new QToolButton(Parent);
    Button->setObjectName(QString::fromLatin1(Name));
    // The default action lends the button its icon and enabled state and is triggered by a click,
    // so UpdateVersionActions only has to switch the action.
    Button->setDefaultAction(Action);
    Button->setAutoRaise(true);
    return Button;
}

} // namespace

TVersionsPage::TVersionsPage(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("pnlVersionsPage"));
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);

    lvVer = new QTreeWidget(this);
    lvVer->setObjectName(QStringLiteral("lvVer"));
    lvVer->setRootIsDecorated(false);
    lvVer->setItemsExpandable(false);
    lvVer->setUniformRowHeights(true);
    lvVer->setAllColumnsShowFocus(true);
    lvVer->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvVer->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvVer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The rows arrive sorted from the query. Sorting by the widget would order them by their
    // displayed text, for example dates as strings.
    lvVer->setSortingEnabled(false);
    lvVer->setItemDelegate(new TGridLinesDelegate(lvVer));
    lvVer->setContextMenuPolicy(Qt::CustomContextMenu);
    lvVer->setColumnCount(ColumnCount);
    QHeaderView* Header = lvVer->header();
    // Without clickable sections the header sends no sectionClicked, and sorting by a click would
    // not work.
    Header->setSectionsClickable(true);
    Header->setSectionsMovable(true);
    Header->setStretchLastSection(false);
    Header->setMinimumSectionSize(1);   // the id column is 1 pixel wide
    for (int Tag = 0; Tag < ColumnCount; ++Tag) {
        // The tag is stored with the header item so that lvVerColumnClick can translate a column
        // into its sort key.
        lvVer->headerItem()->setData(Tag, Qt::UserRole, Tag);
        lvVer->headerItem()->setTextAlignment(Tag, Columns[Tag].Align | Qt::AlignVCenter);
        lvVer->setColumnWidth(Tag, Columns[Tag].Width);
    }
    SetColumnAutoSize(lvVer, TagDescription, Settings.ListAutoSize);

    pmnuVer = new QMenu(this);
    pmnuVer->setObjectName(QStringLiteral("pmnuVer"));
    const auto MakeAction = [this](const char* Name, const char* Theme, QStyle::StandardPixmap Fallback,
                                   const QKeySequence& Key) {
        auto* A = new QAction(ActionIcon(Theme, Fallback), QString(), this);
        A->setObjectName(QString::fromLatin1(Name));
        A->setShortcut(Key);
        // The keys work while the focus is inside the page.
        A->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A shortcut limited to a widget and its children needs the action on that widget;
        // membership in the popup menu alone would not bind the keys to the page.
        addAction(A);
        pmnuVer->addAction(A);
        return A;
    };
    pmnuVerNew = MakeAction("pmnuVerNew", "document-new", QStyle::SP_FileIcon, QKeySequence(Qt::CTRL | Qt::Key_N));
    pmnuVerEdit = MakeAction("pmnuVerEdit", "document-properties", QStyle::SP_FileDialogDetailedView,
                             QKeySequence(Qt::CTRL | Qt::Key_E));
    pmnuVerDelete = MakeAction("pmnuVerDelete", "edit-delete", QStyle::SP_TrashIcon,
                               QKeySequence(Qt::CTRL | Qt::Key_Delete));
    pmnuVer->addSeparator();
    pmnuVerOpenFile = new QMenu(this);
    pmnuVerOpenFile->setObjectName(QStringLiteral("pmnuVerOpenFile"));
    pmnuVerOpenFile->menuAction()->setIcon(ActionIcon("document-open", QStyle::SP_DialogOpenButton));
    pmnuVer->addMenu(pmnuVerOpenFile);

    auto* Bar = new QToolBar(this);
    Bar->setObjectName(QStringLiteral("tbVersions"));
    Bar->setIconSize(QSize(16, 16));
    tbVerNew = ButtonFor(Bar, pmnuVerNew, "tbVerNew");
    tbVerEdit = ButtonFor(Bar, pmnuVerEdit, "tbVerEdit");
    tbVerDelete = ButtonFor(Bar, pmnuVerDelete, "tbVerDelete");
    // This button has no default action: its click opens the first file and its arrow shows the
    // submenu. UpdateVersionActions therefore enables it separately from the menu entry.
    tbVerOpenFile = new QToolButton(Bar);
    tbVerOpenFile->setObjectName(QStringLiteral("tbVerOpenFile"));
    tbVerOpenFile->setIcon(pmnuVerOpenFile->menuAction()->icon());
    tbVerOpenFile->setMenu(pmnuVerOpenFile);
    tbVerOpenFile->setPopupMode(QToolButton::MenuButtonPopup);
    tbVerOpenFile->setAutoRaise(true);
    Bar->addWidget(tbVerNew);
    Bar->addWidget(tbVerEdit);
    Bar->addWidget(tbVerDelete);
    Bar->addSeparator();
    Bar->addWidget(tbVerOpenFile);
    Layout->addWidget(Bar);
    Layout->addWidget(lvVer, 1);

    connect(pmnuVerNew, &QAction::triggered, this, &TVersionsPage::AddVersion);
    connect(pmnuVerEdit, &QAction::triggered, this, &TVersionsPage::EditVersion);
    connect(pmnuVerDelete, &QAction::triggered, this, &TVersionsPage::DeleteVersions);
    connect(tbVerOpenFile, &QToolButton::clicked, this, &TVersionsPage::tbVerOpenFileClick);
    connect(lvVer, &QTreeWidget::itemDoubleClicked, this, [this] { lvVerDblClick(); });
    connect(lvVer, &QTreeWidget::itemSelectionChanged, this, [this] {
        emit SelectionChanged();
        UpdateVersionActions();
    });
    connect(lvVer, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Pos) { pmnuVer->popup(lvVer->viewport()->mapToGlobal(Pos)); });
    // The signal carries no modifier keys, so Shift is read from the keyboard state at the moment
    // of the click.
    connect(Header, &QHeaderView::sectionClicked, this, [this](int Column) {
        lvVerColumnClick(Column, QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    });

    ApplyLanguage();
    UpdateVersionActions();
}

void TVersionsPage::ApplyLanguage()
{
    for (int Tag = 0; Tag < ColumnCount; ++Tag)
        lvVer->headerItem()->setText(Tag, Lang(Columns[Tag].Key, Columns[Tag].Caption));
    // The captions set above have no sort marker; this call puts it back on the leading column.
    UpdateVersionSortMarks();
    pmnuVerNew->setText(Lang("Main|pmnuVerNew", "&Neuer Eintrag..."));
    pmnuVerEdit->setText(Lang("Main|pmnuVerEdit", "Eintrag &bearbeiten..."));
    pmnuVerDelete->setText(Lang("Main|pmnuVerDelete", "Ausgewählte Einträge &löschen"));
    pmnuVerOpenFile->setTitle(Lang("Main|pmnuVerOpenFile", "Datei ö&ffnen"));
    tbVerNew->setToolTip(Lang("Main|tbVerNew", "Neuen Eintrag erstellen..."));
    tbVerEdit->setToolTip(Lang("Main|tbVerEdit", "Eintrag bearbeiten..."));
    tbVerDelete->setToolTip(Lang("Main|tbVerDelete", "Ausgewählte Einträge löschen..."));
    tbVerOpenFile->setToolTip(Lang("Main|tbVerOpenFile", "Angeschlossene Datei öffnen"));
}

void TVersionsPage::Load(qint64 ProjectId)
{
    m_ProjectId = ProjectId;
    // Emptying the list first removes the selection, so LoadVersionList finds no remembered row
    // and the position from the previous project is not carried over.
    lvVer->clear();
    LoadVersionList(-1);
}

void TVersionsPage::Clear()
{
    Load(-1);
}

qint64 TVersionsPage::ItemId(const QTreeWidgetItem* Item) const
{
    // No item gives -1, the value used throughout for "no version".
    return Item ? Item->data(0, Qt::UserRole).toLongLong() : -1;
}

QTreeWidgetItem* TVersionsPage::SelectedItem() const
{
    const QList<QTreeWidgetItem*> Items = lvVer->selectedItems();
    if (Items.isEmpty())
        return nullptr;
    QTreeWidgetItem* Current = lvVer->currentItem();
    // The current item can be unselected, for example after Ctrl+click has taken it out of the
    // selection. It is preferred only while selected; otherwise the first selected item stands in.
    return (Current && Current->isSelected()) ? Current : Items.first();
}

QList<qint64> TVersionsPage::SelectedIds() const
{
    QList<qint64> Ids;
    // Walking the rows from top to bottom gives the list order, which selectedItems does not
    // promise.
    for (int i = 0; i < lvVer->topLevelItemCount(); ++i) {
        QTreeWidgetItem* Item = lvVer->topLevelItem(i);
        if (Item->isSelected())
            Ids << ItemId(Item);
    }
    return Ids;
}

void TVersionsPage::ShowWriteError()
{
    Prompts().MessageBox(window(), Lang("General|MsgWriteErrorText", "Beim Schreiben der Daten ist ein Fehler aufgetreten!"),
                         Lang("General|MsgWriteErrorTitle", "Fehler beim Schreiben der Daten"), TMsgIcon::Error,
                         TMsgButtons::Ok);
}

void TVersionsPage::UpdateVersionSortMarks()
{
    // Every caption is written afresh, which removes the marker from the column that led before
    // and keeps markers from piling up.
    for (int Tag = 0; Tag < ColumnCount; ++Tag)
        lvVer->headerItem()->setText(Tag, Lang(Columns[Tag].Key, Columns[Tag].Caption));
    bool Descending = false;
    // A stored order that leads with "*publishtime|" gives tag 1 and Descending true, so the date
    // column gets the descending marker. An order without a known leading key gives -1 and no
    // marker.
    const int Tag = VersionSortColumnTag(Settings.Version.SortOrder, Descending);
    const QString& Marker = Descending ? SortMarkerDesc : SortMarkerAsc;
    if (Tag >= 0 && !Marker.isEmpty())
        lvVer->headerItem()->setText(Tag, lvVer->headerItem()->text(Tag) + QLatin1Char(' ') + Marker);
}

void TVersionsPage::LoadVersionList(qint64 SelectId)
{
    TWaitCursor Wait;
    // The position must be taken before the list is cleared, because clearing deletes the items
    // and with them the selection.
    const int RememberedRow = SelectedItem() ? lvVer->indexOfTopLevelItem(SelectedItem()) : -1;
    lvVer->clear();
    // The cast relies on the delegate installed in the constructor. Setting the flag here makes a
    // changed grid-line setting take effect with the next load.
    static_cast<TGridLinesDelegate*>(lvVer->itemDelegate())->Grid = Settings.ShowGridLines;
    UpdateVersionSortMarks();

    int SelectRow = RememberedRow;
    if (m_ProjectId >= 0 && MainDatabase) {
        try {
            const std::vector<TVersionRow> Rows = ReadVersionList(*MainDatabase, m_ProjectId, Settings.Version.SortOrder);
            QList<QTreeWidgetItem*> Items;
            Items.reserve(qsizetype(Rows.size()));
            for (const TVersionRow& Row : Rows) {
                auto* Item = new QTreeWidgetItem;
                Item->setText(0, Row.Data.Version);
                Item->setData(0, Qt::UserRole, Row.Id);
                Item->setText(1, FormatDateTime(QStringLiteral("ddddd"), UnixTimeToDateTime(quint32(Row.Data.PublishTime))));
                Item->setText(2, VersionStateText(Row.Data.State, Settings.Version.StateList));
                Item->setText(TagDescription, VersionDescriptionLine(Row.Data.Description));
                Item->setText(TagId, QString::number(Row.Id));
                Item->setText(TagFiles, Row.FilesText);
                for (int Tag = 0; Tag < ColumnCount; ++Tag)
                    Item->setTextAlignment(Tag, Columns[Tag].Align | Qt::AlignVCenter);
                // The item is not appended yet, so the current size of Items is the index this row
                // will get. A match replaces the remembered position; without one that position
                // stays in force.
                if (SelectId >= 0 && Row.Id == SelectId)
                    SelectRow = int(Items.size());
                Items << Item;
            }
            lvVer->addTopLevelItems(Items);
        } catch (const ESQLiteException&) {
            // A failed read leaves the list empty, and the range check below then selects nothing.
            lvVer->clear();
        }
    }

    // The remembered position may now lie past the end. With five rows, deleting row 1 selects the
    // row that moved up to 1; deleting row 4 leaves four rows, 4 is out of range and nothing is
    // selected.
    if (SelectRow >= 0 && SelectRow < lvVer->topLevelItemCount()) {
        QTreeWidgetItem* Item = lvVer->topLevelItem(SelectRow);
        lvVer->setCurrentItem(Item);
        lvVer->scrollToItem(Item);
    }
    // Called explicitly because a load that ends without a selection gives no selection signal to
    // rely on.
    UpdateVersionActions();
    emit SelectionChanged();
}

void TVersionsPage::UpdateVersionActions()
{
    // Deleting works on one or more rows, editing and opening on exactly one: with three rows
    // selected only the delete action of these stays enabled.
    const int Selected = int(lvVer->selectedItems().size());
    pmnuVerDelete->setEnabled(Selected >= 1);
    pmnuVerEdit->setEnabled(Selected == 1);
    QTreeWidgetItem* Item = SelectedItem();
    // The files text already in the row tells whether there is anything to open, so rows without
    // files need no query.
    const bool CanOpen = pmnuVerEdit->isEnabled() && Item && !Item->text(TagFiles).isEmpty();
    pmnuVerOpenFile->menuAction()->setEnabled(CanOpen);
    tbVerOpenFile->setEnabled(CanOpen);

    // The submenu belongs to one version, so the old entries go before the early return; otherwise
    // files of the previous selection would remain.
    pmnuVerOpenFile->clear();
    const qint64 Id = ItemId(Item);
    if (!CanOpen || Id < 0 || !MainDatabase)
        return;
    try {
        for (const TVersionFile& File : ReadVersionFiles(*MainDatabase, Id)) {
            QAction* A = pmnuVerOpenFile->addAction(EscapeAccelerators(File.Name));
            A->setData(File.Id);
            // The lambda runs long after the loop, when File no longer exists, so it captures a
            // copy of the id.
            const qint64 FileId = File.Id;
            connect(A, &QAction::triggered, this, [this, FileId] { OpenFileById(window(), FileId, foVersion); });
        }
    } catch (const ESQLiteException&) {
        pmnuVerOpenFile->clear();
    }
}

void TVersionsPage::tbVerOpenFileClick()
{
    // The entries follow the order of ReadVersionFiles, by name, so the click opens the first file
    // by name. An empty submenu makes the click do nothing.
    const QList<QAction*> Items = pmnuVerOpenFile->actions();
    if (!Items.isEmpty())
        Items.first()->trigger();
}

void TVersionsPage::lvVerDblClick()
{
    if (SelectedItem())
        EditVersion();
    else
        AddVersion();
}

void TVersionsPage::lvVerColumnClick(int Column, bool Shift)
{
    const int Tag = lvVer->headerItem()->data(Column, Qt::UserRole).toInt();
    if (VersionSortKey(Tag).isEmpty())
        return;   // the files column cannot be sorted
    QList<int> Tags;
    // logicalIndex turns a displayed position into the column there. If the user dragged the state
    // column to the front, Tags is 2, 0, 1, 3, 4, 5, and state comes before version among the keys
    // that follow the clicked one.
    for (int Position = 0; Position < lvVer->columnCount(); ++Position)
        Tags << lvVer->headerItem()->data(lvVer->header()->logicalIndex(Position), Qt::UserRole).toInt();
    // The order is kept in Settings, where both the query and the sort marker of the following
    // load read it.
    Settings.Version.SortOrder = VersionSortOrderAfterClick(Settings.Version.SortOrder, Tag, Tags, Shift);
    LoadVersionList(-1);
}

void TVersionsPage::AddVersion()
{
    if (m_ProjectId < 0 || !MainDatabase)
        return;
    TfrmVersionEdit Dialog(window());
    Dialog.setWindowTitle(Lang("Version|frmTitleAdd", "Versions-Eintrag erstellen"));
    Dialog.SetEditMode(false, 0);
    TVersionData Data;
    Data.PublishTime = NowUnixTime();
    Data.State = 0;
    Dialog.SetData(Data);
    if (Dialog.exec() != QDialog::Accepted)
        return;
    TWaitCursor Wait;
    // Stays -1 when the insert fails, so the load below keeps the previous position; otherwise it
    // selects the new row.
    qint64 NewId = -1;
    try {
        NewId = InsertVersion(*MainDatabase, m_ProjectId, Dialog.Data());
    } catch (const ESQLiteException&) {
        // The wait cursor ends before the message box opens, since the box waits for the user.
        Wait.Restore();
        ShowWriteError();
    }
    LoadVersionList(NewId);
}

void TVersionsPage::EditVersion()
{
    QTreeWidgetItem* Item = SelectedItem();
    if (!Item || !MainDatabase)
        return;
    const qint64 Id = ItemId(Item);
    TVersionData Data;
    // The values come from the database and not from the list, whose description has its line
    // breaks replaced by blanks. If the row is gone, no dialog opens.
    if (!ReadVersion(*MainDatabase, Id, Data))
        return;
    TfrmVersionEdit Dialog(window());
    Dialog.setWindowTitle(Lang("Version|frmTitleEdit", "Versions-Eintrag bearbeiten"));
    Dialog.SetEditMode(true, Id);
    Dialog.SetData(Data);
    const bool Accepted = Dialog.exec() == QDialog::Accepted;
    if (Accepted) {
        TWaitCursor Wait;
        try {
            UpdateVersion(*MainDatabase, Id, Dialog.Data());
        } catch (const ESQLiteException&) {
            Wait.Restore();
            ShowWriteError();
        }
    }
    // The files may have changed in the dialog also when it was cancelled.
    LoadVersionList(-1);
}

void TVersionsPage::DeleteVersions()
{
    const QList<qint64> Ids = SelectedIds();
    if (Ids.isEmpty() || !MainDatabase)
        return;
    const bool One = Ids.size() == 1;
    const QString Text = One ? Lang("Main|MsgVerDelText", "Soll der ausgewählte Eintrag gelöscht werden?")
                             : Lang("Main|MsgVerDelMultiText", "Sollen alle ausgewählten Einträge gelöscht werden?");
    const QString Title = One ? Lang("Main|MsgVerDelTitle", "Eintrag löschen")
                              : Lang("Main|MsgVerDelMultiTitle", "Einträge löschen");
    // No is passed as the default answer, and anything but Yes leaves the rows untouched.
    if (Prompts().MessageBox(window(), Text, Title, TMsgIcon::Question, TMsgButtons::YesNo, TMsgResult::No) !=
        TMsgResult::Yes)
        return;
    bool Ok = false;
    {
        TWaitCursor Wait;
        Ok = DeleteVersionRows(*MainDatabase, Ids, AttachmentsFolder());
    }
    // Some versions may be deleted although others failed, so the list is loaded again in either
    // case.
    if (!Ok)
        ShowWriteError();
    LoadVersionList(-1);
}

// The order matters: pending changes are saved, the before-hook runs, the version text is read,
// the row is inserted, and changes are saved again before the after-hook runs.
qint64 TVersionsPage::btnVerToVerListClick(const TProductVersionHooks& Hooks)
{
    const auto Saved = [&Hooks] { return !Hooks.SaveModified || Hooks.SaveModified(); };
    if (!Saved())
        return -1;
    // The views are refreshed only if at least one plug-in reported a change. The refresh may load
    // the page again, so the project is checked after it.
    if (Hooks.BeforeAdd && Hooks.BeforeAdd() > 0 && Hooks.RefreshAllViews)
        Hooks.RefreshAllViews();

    qint64 NewId = -1;
    if (m_ProjectId >= 0 && MainDatabase) {
        TVersionData Data;
        Data.Version = Hooks.ProductVersion ? Hooks.ProductVersion() : QString();
        Data.PublishTime = NowUnixTime();
        Data.State = 0;
        try {
            NewId = InsertVersion(*MainDatabase, m_ProjectId, Data);
        } catch (const ESQLiteException&) {
            ShowWriteError();
        }
        LoadVersionList(-1);
        if (Hooks.ShowVersionsPage)
            Hooks.ShowVersionsPage();
    }

    // The row is already written at this point, so a refused save skips only the after-hook and
    // the new id is still returned.
    if (!Saved())
        return NewId;
    if (Hooks.AfterAdd && Hooks.AfterAdd() > 0 && Hooks.RefreshAllViews)
        Hooks.RefreshAllViews();
    return NewId;
}
