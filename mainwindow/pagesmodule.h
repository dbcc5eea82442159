#pragma once
// The main-window module of the project pages: the product page, the
// project page with the project's attached files, the notes page, and the
// about box of the Help menu.
//
// FormCreate builds the pages into the window's tab sheets tabProduct,
// tabProject and tabNotes. The window's project hooks reach the pages: a
// loaded row fills them, the dependent views load the project's attached
// files (owner kind project, the project id), a save takes the fields back
// into the row, and a cleared project empties them. Every edit marks the
// window's project as modified; the product fields keep the info panel
// current and the icon clicks change the project icon.
//
// The files list is named lvFiles, so the window restores and stores its
// column layout (Settings.Files.ColumnData) and counts its rows in the
// status bar; the description button of the files dialog opens the text
// editor dialog. The notes font and word wrap come from the settings when
// the pages are built and after the settings dialog; the word wrap goes
// back into the settings when the window closes.

#include "mainwindow/mainmodule.h"

#include <QPointer>

#include <memory>

class TFilesPane;
class TNotesPage;
class TProductPages;
class QWidget;

class TPagesModule : public TMainModule {
public:
    TPagesModule();
    ~TPagesModule() override;
    TPagesModule(const TPagesModule&) = delete;
    TPagesModule& operator=(const TPagesModule&) = delete;

    // The pages; null before FormCreate (and after the window is gone).
    TProductPages* Product() const;
    TNotesPage* Notes() const;
    TFilesPane* Files() const;

    // Help > Info: the about box, modally.
    static void ShowAboutBox(QWidget* Parent);

    void FormCreate(TfrmMain& Main) override;
    void ApplyLanguage(TfrmMain& Main) override;
    void FormClose(TfrmMain& Main) override;
    void SettingsChanged(TfrmMain& Main) override;
    void FormDestroy(TfrmMain& Main) override;

    void ProjectRowLoaded(TfrmMain& Main, const TProjectRow& Row) override;
    void LoadProjectViews(TfrmMain& Main) override;
    void ProjectCleared(TfrmMain& Main) override;
    void ProjectSaving(TfrmMain& Main, TProjectRow& Row) override;
    void ProjectSaved(TfrmMain& Main, bool Ok) override;
    void ProjectRenamed(TfrmMain& Main, const QString& OldName, const QString& NewName) override;
    void RefreshListLayout(TfrmMain& Main) override;

private:
    void BuildFilesPane(TfrmMain& Main);
    void ApplyNotesFont();

    std::unique_ptr<TProductPages> m_Product;
    QPointer<TNotesPage> m_Notes;
    QPointer<TFilesPane> m_Files;
    bool m_TextEditorInstalled = false;
};
