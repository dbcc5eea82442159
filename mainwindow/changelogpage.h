#pragma once
// The changelog page of a project (placed into the tab sheet
// "tabChangelog" of the project view): the choice of format, version and to-do state, the generated text
// in a memo and its HTML preview, copy and save.
//
// Embedding: the main window puts the page into its tab sheet and
//  - calls Load(project id) from LoadProject and Clear() when no project is
//    shown, and Refresh(product version) whenever the page becomes the
//    active page of the project view (and after Load while it is active);
//  - calls FillChangelogFormats() where the format list is refilled and
//    ApplyLanguage() from its own language method;
//  - connects ChangelogCreated(trigger) to the plug-in event
//    "HVMP_ChangelogCreated" (and runs RefreshAllViews when a plug-in
//    reports a change);
//  - sets the project-folder function (the start folder of Save).
// The generation itself is plain logic in changelog.h.

#include "core/changelogformatspage.h"

#include <QString>
#include <QTextBrowser>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// The preview: shows HTML text without loading anything from a network and
// without following links. Local files (images of a format) are loaded
// only from inside the formats folder.
class TChangelogBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit TChangelogBrowser(QWidget* Parent = nullptr);
    // The only folder whose files the preview may show (ends with "/").
    void SetAllowedFolder(const QString& Folder) { m_AllowedFolder = Folder; }
    QVariant loadResource(int Type, const QUrl& Name) override;

private:
    QString m_AllowedFolder;
};

// The program's text editor dialog as the editor of the changelog format
// parts.
TTextEditorFunction ChangelogTextEditor();

// Shows an HTML text in the preview (no file and no navigation involved).
void LoadHtmlIntoBrowser(QTextBrowser* Browser, const QString& Html);

class TChangelogPage : public QWidget {
    Q_OBJECT
public:
    explicit TChangelogPage(QWidget* Parent = nullptr);

    // A project was loaded: the memo and the preview are emptied and the
    // version list forgets the previous project's choice.
    void Load(qint64 ProjectId);
    // No project: everything empty.
    void Clear();
    qint64 ProjectId() const { return m_ProjectId; }

    // The language texts, the state list (selecting the stored RecentState)
    // and the format choice (Settings\Changelog\DefaultFormat when set,
    // else RecentFormat; no choice when it names no format).
    void ApplyLanguage();
    // Refills the format list from the formats folder; the chosen format
    // stays chosen while it exists, else the first is chosen.
    void FillChangelogFormats();
    // Refills the version list from the project's public to-dos: the
    // previous choice by its text, else the product version, else all
    // versions. Starts no generation.
    void Refresh(const QString& ProductVersion);

    // Generates the changelog (the create button, or a choice in one of the
    // three lists: Trigger tells which, TChangelogTrigger).
    void btnChangelogCreateClick(int Trigger);
    void tbCLCopyClick();
    void tbCLSaveToFileClick();
    // Opens the changelog formats: through the opener when one is set
    // (the settings dialog on its changelog page), else in a dialog of
    // their own; the format list is refilled afterwards.
    void tbCLFormatsClick();
    void SetFormatsOpener(std::function<void()> Opener) { m_FormatsOpener = std::move(Opener); }

    // The memo's text with CR LF line ends.
    QString ChangelogText() const;

    void SetProjectFolderFunction(std::function<QString()> Function) { m_ProjectFolder = std::move(Function); }

    // The formats folder: SettingsDir + "Templates/Changelog/".
    QString FormatsDir() const;

signals:
    // The final stage of every generation that got past the "no entries"
    // message, after RecentFormat and RecentState were stored.
    void ChangelogCreated(int Trigger);
    // The formats dialog has closed and the format list is filled anew:
    // the version list and the Create button follow it.
    void FormatsEdited();

private:
    std::function<void()> m_FormatsOpener;
    void BuildWidgets();
    void SelectFormat(const QString& Name);

    qint64 m_ProjectId = -1;
    std::function<QString()> m_ProjectFolder;

    QLabel* m_FormatLabel = nullptr;
    QComboBox* m_Format = nullptr;
    QLabel* m_VersionLabel = nullptr;
    QComboBox* m_Version = nullptr;
    QLabel* m_StateLabel = nullptr;
    QComboBox* m_State = nullptr;
    QPushButton* m_Create = nullptr;
    QToolButton* m_Copy = nullptr;
    QToolButton* m_Save = nullptr;
    QToolButton* m_Formats = nullptr;
    QTabWidget* m_Pages = nullptr;
    QWidget* m_TextTab = nullptr;
    QWidget* m_WebTab = nullptr;
    QPlainTextEdit* m_Memo = nullptr;
    TChangelogBrowser* m_Browser = nullptr;
};
