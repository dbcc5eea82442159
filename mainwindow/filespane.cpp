/*
 * Shows the files attached to one record in a list, with a tool bar and a popup menu that share
 * the same actions, and runs adding, editing, deleting, searching and opening. SetOwner names the
 * record and LoadFilesList reads its rows; adding, editing and deleting write to the database and
 * then load the list again instead of changing items in place. The table id selects the database,
 * the sort order and the refusal text. Selection changes and each load end in UpdateFilesActions,
 * which enables the commands that fit.
 */
#include "mainwindow/filespane.h"

#include "core/fileutils.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/startup.h"
#include "core/widgetutils.h"
#include "mainwindow/attachedfiles.h"
#include "mainwindow/formFilesEdit.h"
#include "mainwindow/gridlines.h"
#include "mainwindow/listmech.h"
#include "platform/fileicons.h"
#include "platform/prompts.h"
#include "platform/waitcursor.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The owner's message when files are added to a record not stored yet.
struct TRefusal {
    int TableId;
    const char* TitleKey;
    const char* TextKey;
    const char* Text;
};

const TRefusal Refusals[] = {
    {foVersion, "Version|MsgAddFileNewTitle", "Version|MsgAddFileNewText",
     "Der Versions-Eintrag muss gespeichert werden, bevor Dateien hinzugefügt werden können."},
    {foToDo, "ToDo|MsgAddFileNewTitle", "ToDo|MsgAddFileNewText",
     "Der ToDo-Eintrag muss gespeichert werden, bevor Dateien hinzugefügt werden können."},
    {foPerson, "Pers|MsgAddFileNewTitle", "Pers|MsgAddFileNewText",
     "Der Personen-Eintrag muss gespeichert werden, bevor Dateien hinzugefügt werden können."},
    {foCustomer, "Cust|MsgAddFileNewTitle", "Cust|MsgAddFileNewText",
     "Der Kunden-Eintrag muss gespeichert werden, bevor Dateien hinzugefügt werden können."},
    {foLicense, "Lic|MsgAddFileNewTitle", "Lic|MsgAddFileNewText",
     "Der Lizenz-Eintrag muss gespeichert werden, bevor Dateien hinzugefügt werden können."},
};

// The columns by tag: language key, default caption, initial width.
struct TFilesColumn {
    const char* Key;
    const char* Caption;
    int Width;
};

// The index in this array is the column's tag, so the order must match the tags used in the
// lookups below. The id column starts one pixel wide: it is there to be read by the code but
// hardly visible.
const TFilesColumn Columns[] = {
    {"Main|lvFilesName", "Dateiname", 150},
    {"Main|lvFilesCat", "Kategorie", 110},
    {"Main|lvFilesDesc", "Beschreibung", 412},
    {"Main|lvFilesId", "Id", 1},
};

QIcon ActionIcon(const char* ThemeName, QStyle::StandardPixmap Fallback)
{
    // The style's standard icon steps in when the icon theme has none of that name.
    return QIcon::fromTheme(QString::fromLatin1(ThemeName), QApplication::style()->standardIcon(Fallback));
}

// The description in one line.
QString OneLine(const QString& Text)
{
    QString s = Text;
    // The pair is replaced first, so "A\r\nB" becomes "A B" with one space; the single characters
    // would otherwise give two.
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

QString DefaultFolder()
{
    const TPathMacroContext& ctx = PathMacroContext();
    // The project path comes from a function that may not be set; without it the folder is empty.
    return ctx.PrjPath ? ctx.PrjPath() : QString();
}

void ShowNotFound(QWidget* Owner, const QString& Path)
{
    Prompts().MessageBox(Owner,
                         GetLangText(QStringLiteral("General|MsgFileNotFoundText"),
                                     QStringLiteral("Die Datei \"%s1%\" wurde nicht gefunden!"), {Path}),
                         Lang("General|MsgFileNotFoundTitle", "Datei nicht gefunden"), TMsgIcon::Error,
                         TMsgButtons::Ok);
}

// There is no open-with dialog to fall back on: say so.
void ShowOpenFailed(QWidget* Owner, const QString& Path)
{
    Prompts().MessageBox(Owner,
                         GetLangText(QStringLiteral("General|MsgFileOpenErrorText"),
                                     QStringLiteral("Die Datei \"%s1%\" konnte nicht geöffnet werden!"), {Path}),
                         Lang("General|MsgFileOpenErrorTitle", "Datei öffnen"), TMsgIcon::Error,
                         TMsgButtons::Ok);
}

} // namespace

TFilesPane::TFilesPane(int TableId, QWidget* Parent, const QString& NamePart)
    : QGroupBox(Parent), m_TableId(TableId), m_NamePart(NamePart)
{
    // NamePart goes into the object names of the box, the list, the menu, the tool bar and the
    // actions, so panes with different parts can be told apart by name.
    setObjectName(QStringLiteral("grp") + NamePart);

    m_List = new QTreeWidget(this);
    m_List->setObjectName(QStringLiteral("lv") + NamePart);
    m_List->setRootIsDecorated(false);
    m_List->setItemsExpandable(false);
    m_List->setUniformRowHeights(true);
    m_List->setAllColumnsShowFocus(true);
    m_List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_List->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The rows keep the order in which they were loaded. A header click changes the sort order and
    // loads again, so Qt must not sort on its own.
    m_List->setSortingEnabled(false);
    m_List->setIconSize(FileIconSize(true));
    m_List->setColumnCount(4);
    // LoadFilesList casts the list's delegate back to this type without a check, so another
    // delegate class must not be set here alone.
    m_List->setItemDelegate(new TGridLinesDelegate(m_List));
    m_List->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* header = m_List->header();
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    header->setStretchLastSection(false);
    for (int tag = 0; tag < 4; ++tag) {
        // The columns are still in their first order, so logical index and tag are equal here.
        // Later code looks columns up by tag.
        m_List->headerItem()->setData(tag, Qt::UserRole, tag);
        m_List->setColumnWidth(tag, Columns[tag].Width);
    }

    m_Popup = new QMenu(this);
    m_Popup->setObjectName(QStringLiteral("pmnu") + NamePart);
    m_ToolBar = new QToolBar(this);
    m_ToolBar->setObjectName(QStringLiteral("tb") + NamePart);
    m_ToolBar->setIconSize(QSize(16, 16));

    struct TActionDef {
        // The address of the member that receives the action; the loop below fills the members
        // through it.
        QAction** Target;
        const char* Name;
        const char* Theme;
        QStyle::StandardPixmap Fallback;
        QKeySequence Key;
    };
    const TActionDef defs[] = {
        {&m_New, "New", "document-new", QStyle::SP_FileIcon, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {&m_Edit, "Edit", "document-properties", QStyle::SP_FileDialogDetailedView,
         QKeySequence(Qt::CTRL | Qt::Key_E)},
        {&m_Delete, "Delete", "edit-delete", QStyle::SP_TrashIcon, QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {&m_Search, "Search", "edit-find", QStyle::SP_FileDialogContentsView, QKeySequence(Qt::CTRL | Qt::Key_F)},
        {&m_SearchNext, "SearchNext", "go-down", QStyle::SP_ArrowDown, QKeySequence(Qt::Key_F3)},
        {&m_Open, "Open", "document-open", QStyle::SP_DialogOpenButton, QKeySequence(Qt::CTRL | Qt::Key_O)},
    };
    for (const TActionDef& d : defs) {
        QAction* a = new QAction(ActionIcon(d.Theme, d.Fallback), QString(), this);
        a->setObjectName(QStringLiteral("pmnu") + NamePart + QString::fromLatin1(d.Name));
        a->setShortcut(d.Key);
        // The pane's keys work while the focus is inside it, so several
        // panes and the owner's own commands do not collide.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        m_Popup->addAction(a);
        m_ToolBar->addAction(a);
        // The tool bar creates the button when the action is added, so it can only be named after
        // that.
        if (QWidget* button = m_ToolBar->widgetForAction(a))
            button->setObjectName(QStringLiteral("tb") + NamePart + QString::fromLatin1(d.Name));
        *d.Target = a;
    }
    // The separators need the finished actions as their anchors, hence they follow the loop. They
    // split the commands into three groups: new, edit and delete; the two searches; open.
    m_Popup->insertSeparator(m_Search);
    m_Popup->insertSeparator(m_Open);
    m_ToolBar->insertSeparator(m_Search);
    m_ToolBar->insertSeparator(m_Open);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_ToolBar);
    layout->addWidget(m_List, 1);

    connect(m_New, &QAction::triggered, this, &TFilesPane::AddFiles);
    connect(m_Edit, &QAction::triggered, this, &TFilesPane::EditFile);
    connect(m_Delete, &QAction::triggered, this, &TFilesPane::DeleteFiles);
    connect(m_Search, &QAction::triggered, this, &TFilesPane::SearchFiles);
    connect(m_SearchNext, &QAction::triggered, this, &TFilesPane::SearchNextFile);
    connect(m_Open, &QAction::triggered, this, &TFilesPane::OpenSelectedFile);
    connect(m_List, &QTreeWidget::itemSelectionChanged, this, &TFilesPane::UpdateFilesActions);
    // For a scroll area Qt reports the position in viewport coordinates, so the viewport has to
    // map it.
    connect(m_List, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Pos) { m_Popup->popup(m_List->viewport()->mapToGlobal(Pos)); });
    new TListHeaderClicks(m_List, [this](int Column, bool Shift) { ColumnClick(Column, Shift); });
    // An item view receives its mouse events in the viewport, so a filter on the list itself would
    // miss the double-click.
    m_List->viewport()->installEventFilter(this);

    ApplyLanguageTexts();
    UpdateFilesActions();
}

QWidget* TFilesPane::OwnerForm() const
{
    // The window is looked up at each call, since the pane may be placed into another window after
    // its construction.
    return m_OwnerForm ? m_OwnerForm : window();
}

// This only records the owner; the rows of the former record stay in the list until LoadFilesList
// runs.
void TFilesPane::SetOwner(qint64 RowId, bool Stored)
{
    m_RowId = RowId;
    m_Stored = Stored;
}

void TFilesPane::ApplyLanguageTexts()
{
    setTitle(Lang("Main|grpFiles", "Angeschlossene Dateien"));
    for (int tag = 0; tag < 4; ++tag) {
        const int column = FindColumnByTag(m_List, tag);
        if (column >= 0)
            m_List->headerItem()->setText(column, Lang(Columns[tag].Key, Columns[tag].Caption));
    }
    struct TTexts {
        QAction* Action;
        const char* CaptionKey;
        const char* Caption;
        const char* HintKey;
        const char* Hint;
    };
    const TTexts texts[] = {
        {m_New, "Main|pmnuFilesNew", "&Neuer Eintrag...", "Main|tbFilesNew", "Neuen Eintrag erstellen..."},
        {m_Edit, "Main|pmnuFilesEdit", "Eintrag &bearbeiten...", "Main|tbFilesEdit", "Eintrag bearbeiten..."},
        {m_Delete, "Main|pmnuFilesDelete", "Ausgewählte Einträge &löschen", "Main|tbFilesDelete",
         "Ausgewählte Einträge löschen..."},
        {m_Search, "Main|pmnuFilesSearch", "&Suchen...", "General|tbSearch", "Eintrag suchen..."},
        {m_SearchNext, "Main|pmnuFilesSearchNext", "&Weitersuchen", "General|tbSearchNext",
         "Nächsten Eintrag suchen"},
        {m_Open, "Main|pmnuFilesOpen", "Datei &öffnen", "Main|tbFilesOpen", "Aktuelle Datei öffnen"},
    };
    for (const TTexts& t : texts) {
        t.Action->setText(Lang(t.CaptionKey, t.Caption));
        t.Action->setToolTip(Lang(t.HintKey, t.Hint));
    }
    // The captions have just been replaced, so the sort marks are applied again afterwards.
    MarkFilesSortColumn();
}

QList<qint64> TFilesPane::SelectedIds() const
{
    QList<qint64> ids;
    const int idColumn = FindColumnByTag(m_List, 3);
    for (int i = 0; i < m_List->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_List->topLevelItem(i);
        // The id is normally taken from the user data of column 0; the text of the id column
        // serves only items that lack it. The ids come in displayed order from top to bottom.
        if (item->isSelected())
            ids.append(item->data(0, Qt::UserRole).isValid() ? item->data(0, Qt::UserRole).toLongLong()
                                                             : item->text(idColumn).toLongLong());
    }
    return ids;
}

QTreeWidgetItem* TFilesPane::SelectedItem() const
{
    QTreeWidgetItem* current = m_List->currentItem();
    // The current item can be unselected, for example after a Ctrl click on it, so it counts only
    // while selected. Otherwise the topmost selected row is taken, and null means that nothing is
    // selected.
    if (current && current->isSelected())
        return current;
    for (int i = 0; i < m_List->topLevelItemCount(); ++i)
        if (m_List->topLevelItem(i)->isSelected())
            return m_List->topLevelItem(i);
    return nullptr;
}

void TFilesPane::ShowWriteError()
{
    Prompts().MessageBox(OwnerForm(), Lang("General|MsgWriteErrorText", "Beim Schreiben der Daten ist ein Fehler aufgetreten!"),
                         Lang("General|MsgWriteErrorTitle", "Fehler beim Schreiben der Daten"), TMsgIcon::Error,
                         TMsgButtons::Ok);
}

void TFilesPane::MarkFilesSortColumn()
{
    const QString* order = FilesSortOrder(m_TableId);
    // A table without a sort order gets an empty order and no keys, so no column is marked.
    UpdateListSortMarks(m_List, order ? *order : QString(), order ? FilesSortKeysByTag() : QStringList());
}

void TFilesPane::UpdateFilesActions()
{
    const int selected = static_cast<int>(m_List->selectedItems().size());
    const bool hasItems = m_List->topLevelItemCount() > 0;
    m_Delete->setEnabled(selected >= 1);
    // Editing and opening work on exactly one row, while deleting takes any number from one up.
    m_Edit->setEnabled(selected == 1);
    m_Open->setEnabled(selected == 1);
    m_Search->setEnabled(hasItems);
    m_SearchNext->setEnabled(hasItems);
}

void TFilesPane::LoadFilesList(qint64 SelectId)
{
    TWaitCursor wait;
    int index = -1;
    // The position is noted before clear() destroys the items. It is a row number and not an id:
    // after row 2 of five is deleted, the row that follows it moves up and becomes selected. If
    // the last row was deleted, index 4 no longer exists among four rows and nothing is selected.
    if (QTreeWidgetItem* item = SelectedItem())
        index = m_List->indexOfTopLevelItem(item);
    m_List->clear();
    // The grid setting is read at each load, so a changed setting shows from the next load on.
    static_cast<TGridLinesDelegate*>(m_List->itemDelegate())->Grid = Settings.ShowGridLines;
    MarkFilesSortColumn();

    std::vector<TAttachedFile> rows;
    TSQLiteDatabase* db = FilesDatabase(m_TableId);
    const QString* order = FilesSortOrder(m_TableId);
    // Without a database or a sort order, or when reading fails, the list stays empty; the steps
    // after this block still run, so the actions and the listeners are brought up to date.
    if (db && order && LoadAttachedFiles(*db, m_TableId, m_RowId, *order, rows)) {
        const QString attachments = AttachmentsFolder();
        const int nameColumn = FindColumnByTag(m_List, 0);
        const int catColumn = FindColumnByTag(m_List, 1);
        const int descColumn = FindColumnByTag(m_List, 2);
        const int idColumn = FindColumnByTag(m_List, 3);
        QList<QTreeWidgetItem*> items;
        items.reserve(static_cast<qsizetype>(rows.size()));
        for (const TAttachedFile& f : rows) {
            auto* item = new QTreeWidgetItem;
            item->setText(nameColumn, FileDisplayName(f, attachments));
            item->setIcon(nameColumn, FileIcon(EffectiveFilePath(f, attachments), true));
            item->setText(catColumn, f.Category);
            // The list shows the description without line breaks; EditFile reads the row from the
            // database and so keeps them.
            item->setText(descColumn, OneLine(f.Description));
            item->setText(idColumn, QString::number(f.Id));
            // Edit, delete and open find the row through this value, so it has to be set on each
            // item.
            item->setData(0, Qt::UserRole, f.Id);
            // The item is not appended yet, so the current size is its future position. A match
            // replaces the position noted before; an id that is not found leaves that one in
            // force.
            if (SelectId != -1 && f.Id == SelectId)
                index = static_cast<int>(items.size());
            items.append(item);
        }
        m_List->addTopLevelItems(items);
    }

    if (index >= 0 && index < m_List->topLevelItemCount()) {
        QTreeWidgetItem* item = m_List->topLevelItem(index);
        m_List->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_List->scrollToItem(item);
    }
    // Adding rows without selecting one does not change the selection, so the search commands
    // would stay disabled without this direct call.
    UpdateFilesActions();
    emit FilesListLoaded();
}

void TFilesPane::AddFiles()
{
    // The new rows refer to the record by m_RowId, so the record must be stored before files can
    // be attached.
    if (!m_Stored) {
        // The message depends on the table; for a table id without an entry the method returns
        // without one.
        for (const TRefusal& r : Refusals) {
            if (r.TableId == m_TableId) {
                Prompts().MessageBox(OwnerForm(), GetLangText(QString::fromLatin1(r.TextKey), QString::fromUtf8(r.Text)),
                                     GetLangText(QString::fromLatin1(r.TitleKey), QStringLiteral("Dateien hinzufügen")),
                                     TMsgIcon::Information, TMsgButtons::Ok);
                break;
            }
        }
        return;
    }
    TSQLiteDatabase* db = FilesDatabase(m_TableId);
    if (!db)
        return;

    TfrmFilesEdit dialog(OwnerForm());
    dialog.SetDefaultFolder(DefaultFolder());
    dialog.PrepareAdd();
    if (dialog.exec() != QDialog::Accepted)
        return;

    TFileAddRequest request;
    request.TableId = m_TableId;
    request.RowId = m_RowId;
    request.Multi = dialog.MultiMode();
    // A single name is wrapped in a list, so both modes use the same call below.
    request.Names = request.Multi ? dialog.MultiFileNames() : QStringList{dialog.FileNameText()};
    request.AsCopy = dialog.SaveAsCopy();
    request.Arguments = dialog.Arguments();
    request.Category = dialog.Category();
    request.Description = dialog.Description();

    TWaitCursor wait;
    QWidget* owner = OwnerForm();
    // The function is asked when copying a file fails. Yes adds the file as a link instead; No and
    // Cancel both stop. The wait cursor is on during the call, so the arrow is shown while the
    // question is open.
    const TFileAddResult result = AddAttachedFiles(*db, AttachmentsFolder(), request, [owner](const QString&) {
        TArrowCursor arrow;
        const TMsgResult answer = Prompts().MessageBox(
            owner,
            Lang("General|MsgAttachCopyErrorText",
                 "Beim Kopieren der Anlage ist ein Fehler aufgetreten!%w%Möchten Sie die Datei als Verweis hinzufügen?"),
            Lang("General|MsgAttachCopyErrorTitle", "Fehler beim Kopieren der Datei"), TMsgIcon::Error,
            TMsgButtons::YesNoCancel);
        return answer == TMsgResult::Yes ? TCopyFailChoice::AddAsLink : TCopyFailChoice::Stop;
    });
    if (result.WriteError) {
        TArrowCursor arrow;
        ShowWriteError();
    }
    // The list is loaded after a write error too, so it shows what was really stored. The id
    // passed here makes the new row the selected one.
    LoadFilesList(result.NewId);
}

void TFilesPane::EditFile()
{
    QTreeWidgetItem* item = SelectedItem();
    TSQLiteDatabase* db = FilesDatabase(m_TableId);
    if (!item || !db)
        return;
    // The row is read again because the list holds only a display name and a one-line description.
    // If it has been removed in the meantime, nothing happens.
    std::optional<TAttachedFile> row = ReadAttachedFile(*db, item->data(0, Qt::UserRole).toLongLong());
    if (!row)
        return;

    TfrmFilesEdit dialog(OwnerForm());
    dialog.SetDefaultFolder(DefaultFolder());
    dialog.PrepareEdit(*row);
    if (dialog.exec() != QDialog::Accepted)
        return;

    // Only these four fields are taken from the dialog; the other fields keep the values just read
    // and go back with the row.
    row->FileName = dialog.FileNameText();
    row->Arguments = dialog.Arguments();
    row->Category = dialog.Category();
    row->Description = dialog.Description();
    bool ok = false;
    {
        // The inner block ends the wait cursor before the error message appears. The list is
        // loaded in either case, so after a failed update it shows the stored values again.
        TWaitCursor wait;
        ok = UpdateAttachedFile(*db, *row);
        LoadFilesList(-1);
    }
    if (!ok)
        ShowWriteError();
}

void TFilesPane::DeleteFiles()
{
    // The ids are collected before the question is asked, so the deletion covers the rows that
    // were selected when the command started.
    const QList<qint64> ids = SelectedIds();
    TSQLiteDatabase* db = FilesDatabase(m_TableId);
    if (ids.isEmpty() || !db)
        return;
    const bool one = ids.size() == 1;
    const TMsgResult answer = Prompts().MessageBox(
        OwnerForm(),
        one ? Lang("Main|MsgFileDelText", "Soll der ausgewählte Eintrag gelöscht werden?")
            : Lang("Main|MsgFileDelMultiText", "Sollen alle ausgewählten Einträge gelöscht werden?"),
        one ? Lang("Main|MsgFileDelTitle", "Eintrag löschen") : Lang("Main|MsgFileDelMultiTitle", "Einträge löschen"),
        TMsgIcon::Question, TMsgButtons::YesNo, TMsgResult::No);
    if (answer != TMsgResult::Yes)
        return;
    bool ok = false;
    {
        TWaitCursor wait;
        // One entry and several take different functions, matching the wording of the question
        // above; both receive the attachments folder along with the ids.
        ok = one ? DeleteAttachedFile(*db, ids.first(), AttachmentsFolder())
                 : DeleteAttachedFileList(*db, ids, AttachmentsFolder());
    }
    if (!ok)
        ShowWriteError();
    // With -1 no id is looked for, so the selection stays at its old position and falls on the row
    // that moved up.
    LoadFilesList(-1);
}

void TFilesPane::OpenSelectedFile()
{
    if (QTreeWidgetItem* item = SelectedItem())
        OpenFileById(OwnerForm(), item->data(0, Qt::UserRole).toLongLong(), m_TableId);
}

void TFilesPane::SearchFiles()
{
    ListSearch(OwnerForm(), m_List);
}

void TFilesPane::SearchNextFile()
{
    ListSearchNext(OwnerForm(), m_List);
}

void TFilesPane::ListDblClick()
{
    // The selection decides here, not the mouse position: with a selected row the double-click
    // edits it, without one it starts adding files.
    if (SelectedItem())
        EditFile();
    else
        AddFiles();
}

void TFilesPane::ColumnClick(int Column, bool Shift)
{
    QString* order = FilesSortOrder(m_TableId);
    // The list is loaded again only when ListColumnClick reports true. The reload keeps the
    // selected position and not the file, so after a new sort another file may be selected there.
    if (order && ListColumnClick(m_List, Column, Shift, *order, FilesSortKeysByTag()))
        LoadFilesList(-1);
}

bool TFilesPane::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == m_List->viewport() && Event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        ListDblClick();
        // Returning true ends the event here, so the list's own double-click handling does not run
        // as well. Other buttons and events go on to the base class.
        return true;
    }
    return QGroupBox::eventFilter(Watched, Event);
}

void OpenFileById(QWidget* Owner, qint64 FileId, int TableId)
{
    TSQLiteDatabase* db = FilesDatabase(TableId);
    if (!db)
        return;
    QString path;
    // The call fills path, which the two error messages show to the user. A missing row is treated
    // like a successful opening: no message appears.
    switch (OpenAttachedFileById(*db, FileId, AttachmentsFolder(), path)) {
    case TOpenFileResult::NotFound:
        ShowNotFound(Owner, path);
        break;
    case TOpenFileResult::Failed:
        ShowOpenFailed(Owner, path);
        break;
    case TOpenFileResult::NoRow:
    case TOpenFileResult::Opened:
        break;
    }
}
