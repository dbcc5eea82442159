#pragma once
// The code-snippet library inside the main window: the snippets branch of
// the navigation tree (folders and snippets of "Snippets.db"), the snippet
// pages in pnlSources, File > New snippet and File > Search snippets with
// their tool buttons, and the search window.
//
// For the plug-in host the module offers the snippet loaded event, the
// shown snippet's values (unsaved edits included) and their setters; the
// rules of a built-in language (HighlighterByName) and the HTML export of
// a text (ExportHtml) are plain functions of snippets/highlighters.h.

#include "mainwindow/mainmodule.h"
#include "snippets/snippetstore.h"

#include <QPointer>

#include <functional>
#include <memory>

class QObject;
class TSnippetsPage;
class TfrmSrcSearch;

class TSnippetsModule : public TMainModule {
public:
    struct TPluginEvents {
        // A snippet was loaded into the pages ("HVMP_SourcecodeLoaded").
        std::function<void()> SourcecodeLoaded;
    };

    TSnippetsModule();
    ~TSnippetsModule() override;
    TSnippetsModule(const TSnippetsModule&) = delete;
    TSnippetsModule& operator=(const TSnippetsModule&) = delete;

    TPluginEvents PluginEvents;

    TSnippetsPage* Page() const;
    TfrmSrcSearch* SearchWindow() const;

    // The snippet shown: id -1 while none is.
    qint64 CurrentSnippetId() const;
    // Its values as the pages show them; nullopt while none is shown.
    std::optional<TSnippetRow> CurrentSnippetValues() const;
    // Sets a column of the shown snippet in its page (syntax, author,
    // sourcecode, description, required, sample, misc); false while none
    // is shown or for another column.
    bool SetCurrentSnippetValue(const QString& Column, const QString& Value);

    TNavBranch OwnedBranch() const override { return TNavBranch::Snippets; }
    void FormCreate(TfrmMain& Main) override;
    void ApplyLanguage(TfrmMain& Main) override;
    void FormClose(TfrmMain& Main) override;
    void SettingsChanged(TfrmMain& Main) override;
    void FormDestroy(TfrmMain& Main) override;
    void BuildNavRoot(TfrmMain& Main, QTreeWidgetItem* Root) override;
    bool SaveIfModified(TfrmMain& Main) override;
    void ClearCurrent(TfrmMain& Main) override;
    void NavigationChanged(TfrmMain& Main, QTreeWidgetItem* Node) override;
    bool NavNew(TfrmMain& Main, QTreeWidgetItem* Node) override;
    bool NavNewFolder(TfrmMain& Main, QTreeWidgetItem* Node) override;
    void NavRenamed(TfrmMain& Main, QTreeWidgetItem* Node, const QString& NewText) override;
    bool NavDelete(TfrmMain& Main, QTreeWidgetItem* Node) override;
    bool NavDrop(TfrmMain& Main, QTreeWidgetItem* Dragged, QTreeWidgetItem* Target) override;

    // The commands.
    bool CreateSnippet(TfrmMain& Main, QTreeWidgetItem* FolderNode);
    void mnuFileNewSnippetClick(TfrmMain& Main);
    void ShowSrcSearch(TfrmMain& Main);
    // Selects and focuses the node of snippet Id (which loads it); false
    // when it is not in the tree.
    bool SelectSnippetById(TfrmMain& Main, qint64 Id);
    void UpdateSrcInfoPanel(TfrmMain& Main);

private:
    QPointer<TSnippetsPage> m_Page;
    std::unique_ptr<TfrmSrcSearch> m_Search;
    std::unique_ptr<QObject> m_Context;
};

// Adds the folders and snippets below ParentId to Node, depth first; a
// folder id met twice (a stored cycle) is not followed again.
void LoadSnippetTree(TSQLiteDatabase& Db, QTreeWidgetItem* Node, qint64 ParentId);
// The node of snippet Id below Node (folders searched first), or null.
QTreeWidgetItem* FindSnippetNode(QTreeWidgetItem* Node, qint64 Id);
