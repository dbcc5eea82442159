// The snippets branch, the snippet pages and the search window in the main
// window.
#include "snippets/snippetsmodule.h"

#include "core/language.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/widgetutils.h"
#include "mainwindow/attachedfiles.h"
#include "mainwindow/editcommands.h"
#include "mainwindow/formMain.h"
#include "mainwindow/mainimages.h"
#include "mainwindow/navtree.h"
#include "mainwindow/notespage.h"
#include "platform/prompts.h"
#include "platform/waitcursor.h"
#include "snippets/formSrcSearch.h"
#include "snippets/snippetspage.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Ties the snippet store, the navigation tree and the snippet page together. A snippet reaches the
// page through the tree: a command stores a row, adds a node that carries the row id in
// NavDataRole, and selecting that node ends in NavigationChanged, which loads it. NodeId reads the
// id back and gives 0 for a null node or one without an id; 0 is also the parent id from which the
// root branch is read. FormCreate has to run first, since m_Page is null until then. Writes go to
// the database before the tree is touched, so a failed write leaves the nodes as they were.
qint64 NodeId(const QTreeWidgetItem* Node)
{
    return Node ? Node->data(0, NavDataRole).toLongLong() : 0;
}

// Visited is shared by the whole recursion, not kept per path, so a folder gets one node at most.
// Started at folder 5 with 7 below it and 5 stored again below 7, the walk adds 7, finds 5 already
// in the set and stops there.
void LoadTree(TSQLiteDatabase& Db, QTreeWidgetItem* Node, qint64 ParentId, QSet<qint64>& Visited)
{
    for (const TFolderRow& F : ChildFolders(Db, ParentId)) {
        if (Visited.contains(F.Id))
            continue;
        Visited.insert(F.Id);
        QTreeWidgetItem* Child = AddNavNode(Node, F.Name, niFolderOpen, niFolder);
        Child->setData(0, NavDataRole, F.Id);
        LoadTree(Db, Child, F.Id, Visited);
    }
    // Snippets follow the folders of the same level and need no Visited check, because nothing is
    // read below them. Folder and snippet nodes keep their ids in the same role, so an id has a
    // meaning only together with NavKind.
    for (const TFolderRow& S : ChildSnippets(Db, ParentId)) {
        QTreeWidgetItem* Child = AddNavNode(Node, S.Name, niSnippet, niSnippetSelected);
        Child->setData(0, NavDataRole, S.Id);
    }
}

} // namespace

void LoadSnippetTree(TSQLiteDatabase& Db, QTreeWidgetItem* Node, qint64 ParentId)
{
    QSet<qint64> Visited;
    // The starting folder counts as visited too; otherwise a cycle leading back to it would add it
    // once more below itself.
    Visited.insert(ParentId);
    LoadTree(Db, Node, ParentId, Visited);
}

QTreeWidgetItem* FindSnippetNode(QTreeWidgetItem* Node, qint64 Id)
{
    if (!Node)
        return nullptr;
    for (int i = 0; i < Node->childCount(); ++i) {
        QTreeWidgetItem* Child = Node->child(i);
        // A folder is searched but its own id is not compared, because it is a folder id and may
        // equal the wanted snippet id.
        if (NavKind(Child) == TNavKind::SnippetFolder) {
            if (QTreeWidgetItem* Hit = FindSnippetNode(Child, Id))
                return Hit;
        } else if (NodeId(Child) == Id) {
            return Child;
        }
    }
    return nullptr;
}

TSnippetsModule::TSnippetsModule() = default;
// Defined here and not in the header, where TfrmSrcSearch is only forward declared: destroying the
// unique_ptr needs the complete type.
TSnippetsModule::~TSnippetsModule() = default;

TSnippetsPage* TSnippetsModule::Page() const
{
    return m_Page;
}

TfrmSrcSearch* TSnippetsModule::SearchWindow() const
{
    return m_Search.get();
}

qint64 TSnippetsModule::CurrentSnippetId() const
{
    return m_Page ? m_Page->CurrentSnippet.Id : -1;
}

// The row is built from the widgets, not read from the database, so the result can differ from
// what is stored until the next save.
std::optional<TSnippetRow> TSnippetsModule::CurrentSnippetValues() const
{
    if (!m_Page || m_Page->CurrentSnippet.Id < 0)
        return std::nullopt;
    return m_Page->PageValues();
}

bool TSnippetsModule::SetCurrentSnippetValue(const QString& Column, const QString& Value)
{
    // The tests run from left to right, so the setter is reached only with a page and a shown
    // snippet. It changes the page and marks it modified; storing is left to the next save.
    return m_Page && m_Page->CurrentSnippet.Id >= 0 && m_Page->SetPageValue(Column, Value);
}

void TSnippetsModule::FormCreate(TfrmMain& Main)
{
    // Receiver of the menu connections made below. Destroying it in FormDestroy cuts them, so the
    // lambdas cannot run on this module afterwards.
    m_Context = std::make_unique<QObject>();
    auto* Layout = Main.pnlSources->layout() ? Main.pnlSources->layout() : new QVBoxLayout(Main.pnlSources);
    Layout->setContentsMargins(0, 0, 0, 0);
    // The panel owns the page as its Qt parent; m_Page is a QPointer and turns null by itself when
    // the panel deletes it.
    m_Page = new TSnippetsPage(Main.pnlSources);
    Layout->addWidget(m_Page);
    m_Page->FillSyntaxList();
    m_Page->ApplySettings();
    m_Page->FillAuthorList(MainDatabase.get());
    // The stored index may not fit the tabs that exist: with five tabs, 0 to 4 are taken and
    // anything else leaves the first tab in front.
    if (Settings.Layout.LastSourcesTab >= 0 && Settings.Layout.LastSourcesTab < m_Page->pcSources->count())
        m_Page->pcSources->setCurrentIndex(Settings.Layout.LastSourcesTab);
    // PluginEvents is looked at when a snippet loads, so a host may set or replace its handler
    // after FormCreate.
    m_Page->SnippetLoaded = [this] {
        if (PluginEvents.SourcecodeLoaded)
            PluginEvents.SourcecodeLoaded();
    };
    TfrmMain* Window = &Main;
    m_Page->InfoPanelChanged = [this, Window] { UpdateSrcInfoPanel(*Window); };

    for (QAction* A : {Main.mnuFileNewSnippet, Main.tbMainNewSnippet, Main.mnuFileSrcSearch, Main.tbSrcSearch})
        if (A)
            A->setEnabled(true);
    if (Main.mnuFileNewSnippet)
        QObject::connect(Main.mnuFileNewSnippet, &QAction::triggered, m_Context.get(),
                         [this, Window] { mnuFileNewSnippetClick(*Window); });
    if (Main.mnuFileSrcSearch)
        QObject::connect(Main.mnuFileSrcSearch, &QAction::triggered, m_Context.get(),
                         [this, Window] { ShowSrcSearch(*Window); });
}

void TSnippetsModule::ApplyLanguage(TfrmMain&)
{
    if (m_Page)
        m_Page->ApplyLanguage();
    if (m_Search)
        m_Search->ApplyLanguage();
}

void TSnippetsModule::FormClose(TfrmMain&)
{
    if (!m_Page)
        return;
    // Stores the state that FormCreate and ApplySettings read back. The search window has no
    // parent widget and would stay open, so it is hidden here and destroyed in FormDestroy.
    Settings.SrcWordWrap = m_Page->tbSourcesWordWrap->isChecked();
    Settings.Layout.LastSourcesTab = m_Page->pcSources->currentIndex();
    if (m_Search)
        m_Search->hide();
}

void TSnippetsModule::SettingsChanged(TfrmMain&)
{
    if (!m_Page)
        return;
    // The list is refilled first, as the available syntaxes can depend on the settings;
    // FillSyntaxList keeps the selected entry if it still exists.
    m_Page->FillSyntaxList();
    m_Page->ApplySettings();
}

void TSnippetsModule::FormDestroy(TfrmMain&)
{
    m_Context.reset();
    m_Search.reset();
}

void TSnippetsModule::BuildNavRoot(TfrmMain&, QTreeWidgetItem* Root)
{
    if (!SnippetsDatabase || !Root)
        return;
    TSQLiteDatabase& Db = *SnippetsDatabase;
    try {
        // One transaction around the walk spares SQLite a lock for each of the many small queries
        // and keeps other writers out while the tree is read. It is only a help: if it cannot be
        // started, the tree is loaded without it, and the END below may then fail without harm to
        // the result.
        Db.ExecSQL(QStringLiteral("BEGIN IMMEDIATE TRANSACTION;"));
    } catch (const ESQLiteException&) {
    }
    LoadSnippetTree(Db, Root, 0);
    try {
        Db.ExecSQL(QStringLiteral("END TRANSACTION;"));
    } catch (const ESQLiteException&) {
    }
    SortNavBranch(Root);
    ExpandTreeToLevel(Root, Settings.SourceLevelExpand);
    // Done after ExpandTreeToLevel, so the root ends up open whatever level is set.
    Root->setExpanded(true);
}

bool TSnippetsModule::SaveIfModified(TfrmMain&)
{
    return m_Page ? m_Page->SaveSnippetIfModified() : true;
}

void TSnippetsModule::ClearCurrent(TfrmMain&)
{
    if (!m_Page)
        return;
    // Id -1 means that no snippet is shown: SaveSnippet then writes nothing, and the plug-in calls
    // for the current values get none. The texts in the widgets are left alone.
    m_Page->CurrentSnippet.Id = -1;
    m_Page->CurrentSnippet.Name.clear();
}

void TSnippetsModule::NavigationChanged(TfrmMain&, QTreeWidgetItem* Node)
{
    if (!m_Page || NavKind(Node) != TNavKind::Snippet)
        return;
    // Refreshed before each load, since persons may have been edited in the meantime; LoadSnippet
    // then puts the snippet's own author into the box.
    m_Page->FillAuthorList(MainDatabase.get());
    m_Page->LoadSnippet(NodeId(Node));
}

bool TSnippetsModule::CreateSnippet(TfrmMain& Main, QTreeWidgetItem* FolderNode)
{
    if (!SnippetsDatabase || !FolderNode)
        return false;
    TWaitCursor Cursor;
    TSQLiteDatabase& Db = *SnippetsDatabase;
    const qint64 FolderId = NodeId(FolderNode);
    const QString Name = UniqueSnippetName(Db, FolderId, Lang("Main|SrcCreatePrefix", "Neuer Code-Snippet"));
    const QString None = Lang("Settings|cbSrcDefSyntaxNone", "(Keine)");
    // None must come from the same language key as the entry in the page's syntax list, or
    // ShowSyntax would not find a stored "none" there.
    const QString Syntax = NewSnippetSyntax(Settings.DefSyntax, GetFolderRecentSyntax(Db, FolderId), None);
    qint64 Id = 0;
    try {
        Id = InsertSnippet(Db, FolderId, Name, Syntax);
    } catch (const ESQLiteException&) {
        ShowWriteErrorMessage(&Main);
        return false;
    }
    QTreeWidgetItem* Node = AddNavNode(FolderNode, Name, niSnippet, niSnippetSelected);
    // The id has to be on the node before it is clicked, because NavigationChanged loads whatever
    // id it finds there.
    Node->setData(0, NavDataRole, Id);
    FolderNode->setExpanded(true);
    // Selecting the node shows the pages and loads the new snippet.
    ClickTreeNode(Node);
    return true;
}

void TSnippetsModule::mnuFileNewSnippetClick(TfrmMain& Main)
{
    // Moves the selection to a node that NavNew accepts, the root or a folder, before handing over
    // to the main window's own New command.
    QTreeWidgetItem* Node = Main.tvNav->currentItem();
    if (NavBranch(Node) != TNavBranch::Snippets)
        Main.tvNav->setCurrentItem(Main.RootSnippets);
    else if (NavKind(Node) == TNavKind::Snippet)
        // A snippet holds no snippets: the new one goes into its folder.
        Main.tvNav->setCurrentItem(Node->parent());
    Main.tvNav->setFocus();
    Main.pmnuNavNewClick();
}

bool TSnippetsModule::NavNew(TfrmMain& Main, QTreeWidgetItem* Node)
{
    const TNavKind Kind = NavKind(Node);
    // The root takes snippets directly: its id is 0, the parent id under which BuildNavRoot reads
    // the top level.
    if (Kind != TNavKind::Root && Kind != TNavKind::SnippetFolder)
        return false;
    if (CreateSnippet(Main, Node))
        return true;
    Prompts().MessageBox(&Main, Lang("Main|MsgSrcCreateErrText", "Es konnte kein neuer Code-Snippet erstellt werden!"),
                         Lang("Main|MsgSrcCreateErrTitle", "Code-Snippet erstellen"), TMsgIcon::Error, TMsgButtons::Ok);
    return false;
}

bool TSnippetsModule::NavNewFolder(TfrmMain& Main, QTreeWidgetItem* Node)
{
    if (!SnippetsDatabase)
        return false;
    TSQLiteDatabase& Db = *SnippetsDatabase;
    const qint64 ParentId = NodeId(Node);
    QString Name;
    // Counts up until the name is free in this folder. With "Neuer Ordner 1" and "Neuer Ordner 2"
    // taken, the third pass ends the loop with "Neuer Ordner 3". The translated text must keep its
    // %s1% mark, or the name would be the same on each pass.
    for (int N = 1;; ++N) {
        Name = GetLangText(QStringLiteral("Main|NewFolderPrefix"), QStringLiteral("Neuer Ordner %s1%"), {QString::number(N)});
        if (!FolderNameExists(Db, ParentId, Name, true))
            break;
    }
    qint64 Id = 0;
    try {
        Id = InsertFolder(Db, ParentId, Name);
    } catch (const ESQLiteException&) {
        ShowWriteErrorMessage(&Main);
        return false;
    }
    QTreeWidgetItem* Folder = AddNavNode(Node, Name, niFolder, niFolderOpen);
    Folder->setData(0, NavDataRole, Id);
    Node->sortChildren(0, Qt::AscendingOrder);
    // Opens the name for editing at once; the folder is already stored under its generated name,
    // so leaving the edit unchanged still gives a valid folder.
    EditTreeNode(Folder);
    return true;
}

void TSnippetsModule::NavRenamed(TfrmMain& Main, QTreeWidgetItem* Node, const QString& NewText)
{
    const qint64 Id = NodeId(Node);
    if (Id == 0 || !SnippetsDatabase)
        return;
    const bool Folder = NavKind(Node) == TNavKind::SnippetFolder;
    const bool Ok = Folder ? RenameFolder(*SnippetsDatabase, Id, NewText) : RenameSnippet(*SnippetsDatabase, Id, NewText);
    if (!Ok) {
        ShowWriteErrorMessage(&Main);
        return;
    }
    if (!Folder && m_Page && m_Page->CurrentSnippet.Id == Id) {
        // PageValues copies this name into the row it builds, so a later save would otherwise
        // carry the old one.
        m_Page->CurrentSnippet.Name = NewText;
        // The title shows the new name once the node holds it.
        TfrmMain* Window = &Main;
        // Delayed until control returns to the event loop. Node is merely compared with the
        // current item and not dereferenced, as the selection may have moved on by then.
        QTimer::singleShot(0, Window, [this, Window, Node] {
            if (Window->tvNav->currentItem() == Node)
                UpdateSrcInfoPanel(*Window);
        });
    }
}

bool TSnippetsModule::NavDelete(TfrmMain& Main, QTreeWidgetItem* Node)
{
    // A node without a parent is a branch root and cannot be deleted.
    if (!SnippetsDatabase || !Node || !Node->parent())
        return false;
    const bool Folder = NavKind(Node) == TNavKind::SnippetFolder;
    const QString Text = Folder ? GetLangText(QStringLiteral("Main|MsgSrcDelFolderText"),
                                              QStringLiteral("Soll der Ordner \"%s1%\" mit allen Unterordnern und "
                                                             "Code-Snippets gelöscht werden?"),
                                              {Node->text(0)})
                                : GetLangText(QStringLiteral("Main|MsgSrcDelSrcText"),
                                              QStringLiteral("Soll der Code-Snippet \"%s1%\" gelöscht werden?"),
                                              {Node->text(0)});
    if (Prompts().MessageBox(&Main, Text, Lang("Main|MsgSrcDelTitle", "Löschen"), TMsgIcon::Question,
                             TMsgButtons::YesNo, TMsgResult::No)
        != TMsgResult::Yes)
        return false;
    const qint64 Id = NodeId(Node);
    const QString Attachments = AttachmentsFolder();
    const bool Ok = Folder ? DeleteFolder(*SnippetsDatabase, Id, Attachments)
                           : DeleteSnippet(*SnippetsDatabase, Id, Attachments);
    if (!Ok) {
        ShowWriteErrorMessage(&Main);
        return false;
    }
    if (m_Page) {
        // Reset before the node goes: deleting the current item moves the tree's selection, and a
        // save started by that move must find nothing to write for the deleted row.
        m_Page->CurrentSnippet.Id = -1;
        m_Page->CurrentSnippet.Modified = false;
    }
    // The item's destructor takes it out of the tree together with its child nodes.
    delete Node;
    return true;
}

bool TSnippetsModule::NavDrop(TfrmMain& Main, QTreeWidgetItem* Dragged, QTreeWidgetItem* Target)
{
    if (!SnippetsDatabase)
        return false;
    const qint64 Id = NodeId(Dragged);
    const qint64 TargetId = NodeId(Target);
    // Changes the stored parent only; the nodes stay where they are, and the result tells the
    // caller whether the move was stored.
    const bool Ok = NavKind(Dragged) == TNavKind::SnippetFolder ? MoveFolder(*SnippetsDatabase, Id, TargetId)
                                                                : MoveSnippet(*SnippetsDatabase, Id, TargetId);
    if (!Ok)
        ShowWriteErrorMessage(&Main);
    return Ok;
}

void TSnippetsModule::ShowSrcSearch(TfrmMain& Main)
{
    // Created on first use and then kept, so its contents and position survive closing and
    // reopening.
    if (!m_Search) {
        m_Search = std::make_unique<TfrmSrcSearch>();
        TfrmMain* Window = &Main;
        m_Search->GoToSnippet = [this, Window](qint64 Id) { SelectSnippetById(*Window, Id); };
        const QRect R = Main.frameGeometry();
        // Centres the window over the main window: with the centre at 500,400 and a size of 400 by
        // 300 it goes to 300,250.
        m_Search->move(R.center() - QPoint(m_Search->width() / 2, m_Search->height() / 2));
    }
    m_Search->showNormal();
    m_Search->raise();
    m_Search->activateWindow();
}

bool TSnippetsModule::SelectSnippetById(TfrmMain& Main, qint64 Id)
{
    // False here can also mean that the search found a row which is stored but not in the loaded
    // tree.
    QTreeWidgetItem* Node = FindSnippetNode(Main.RootSnippets, Id);
    if (!Node)
        return false;
    Main.tvNav->setCurrentItem(Node);
    Main.tvNav->scrollToItem(Node);
    Main.tvNav->setFocus();
    return true;
}

void TSnippetsModule::UpdateSrcInfoPanel(TfrmMain& Main)
{
    QTreeWidgetItem* Node = Main.tvNav->currentItem();
    if (!Node || !m_Page)
        return;
    QString Path = GetNodePath(Node, true);
    if (Path.startsWith(QLatin1Char('\\')))
        Path.remove(0, 1);
    // Splits off the last part of the path. For "A\B\C" the cut is at 3, the name is "C" and the
    // folder "A\B", shown as "C (A / B)". Without a separator the cut is -1 and the folder stays
    // empty.
    const int Cut = std::max(Path.lastIndexOf(QLatin1Char('\\')), Path.lastIndexOf(QLatin1Char(':')));
    const QString Name = Cut >= 0 ? Path.mid(Cut + 1) : Path;
    QString Folder = Cut >= 0 ? Path.left(Cut) : QString();
    Folder.replace(QLatin1Char('\\'), QLatin1String(" / "));
    QString Descr = m_Page->txtSrcDesc->toPlainText();
    Descr.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The labels show plain text, so "&" shows as typed.
    Main.lblPrjInfoName->setTextFormat(Qt::PlainText);
    Main.lblPrjInfoDescr->setTextFormat(Qt::PlainText);
    Main.lblPrjInfoName->setText(Name + QStringLiteral(" (") + Folder + QLatin1Char(')'));
    // The text comes from the editor, so unsaved edits show as well; line breaks became blanks
    // above and 500 characters are the cap for the label.
    Main.lblPrjInfoDescr->setText(Descr.left(500));
    Main.imgPrjIcon->setPixmap(MainImage(niSnippet).pixmap(32, 32));
}
