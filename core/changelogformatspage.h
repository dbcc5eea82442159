#pragma once
// The changelog page of the settings dialog: the changelog options of the
// settings record (automatic copy, default format) and the editor of the
// changelog formats in the formats folder (core/changelogformats.h) with
// their five text parts, encoding and alternative data.
//
// The page tracks the format being edited by its name. Leaving a changed
// format (choosing another one, creating, renaming) writes its files;
// Accept writes it too and stores the options in the record.

#include "core/settings.h"

#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;

// Opens a text in the program's text editor dialog with the caption;
// returns true and the edited text (lines separated by "\n") after OK.
using TTextEditorFunction = std::function<bool(QWidget* Parent, const QString& Caption, QString& Text)>;

class TChangelogFormatsPage : public QWidget {
    Q_OBJECT
public:
    // FormatsDir: the formats folder (SettingsDir + "Templates/Changelog/").
    // The page fills the format list, selects the first format, loads it and
    // shows the options of Options (AutoCopy, DefaultFormat).
    explicit TChangelogFormatsPage(const QString& FormatsDir, const TChangelog& Options,
                                   QWidget* Parent = nullptr);

    // The editor behind the five edit buttons; without one they are hidden.
    void SetTextEditor(TTextEditorFunction Editor);

    // The language texts; the encoding list is refilled keeping its choice,
    // then the format list is refilled and the format selected again
    // (a changed format is saved first).
    void ApplyLanguage();

    // OK of the dialog: saves the format being edited, then stores AutoCopy
    // and DefaultFormat (empty for "the format used last" or no choice).
    void Accept(TChangelog& Options);

    // Writes the format being edited when it was changed: "Settings.ini" and
    // the five parts. False when a file could not be written (no message,
    // as the dialog closes anyway).
    bool SaveEditedFormat();

    // The name of the format being edited, empty for none.
    QString EditedFormat() const { return m_EditedFormat; }
    bool IsModified() const { return m_Modified; }

    // The handlers of the tool buttons and the format list (public so the
    // dialog and tests can run them as a click would).
    void tbChangelogNewClick();
    void tbChangelogRenameClick();
    void tbChangelogDeleteClick();
    void cbChangelogFormatChange();

signals:
    // A format was created, renamed or deleted: lists of formats elsewhere
    // need refilling.
    void FormatsChanged();

private:
    void BuildWidgets();
    void ApplyTexts();
    void FillEncodingList();
    // Refills the format list and selects Name (case ignored), else the
    // first format; emits no change.
    void FillFormatList(const QString& Name);
    // Refills the default-format list and selects the entry of the name
    // (an empty name: "the format used last"); none when it is missing.
    void FillDefaultFormatList(const QString& DefaultFormat);
    QString DefaultFormatChoice() const;
    void SetEditorEnabled(bool Enabled);
    void ClearEditor();
    void PartChanged(int Part);
    void EditPart(int Part);
    void ScrollToPart(int Part);
    QString FormatDir(const QString& Name) const;

    bool eventFilter(QObject* Watched, QEvent* Event) override;

    QString m_FormatsDir;
    QString m_EditedFormat;
    bool m_Modified = false;
    bool m_Loading = false;
    bool m_DefaultIsRecent = true;     // the default-format choice, kept by name
    QString m_DefaultName;
    TTextEditorFunction m_Editor;

    QLabel* m_Title = nullptr;
    QCheckBox* m_AutoCopy = nullptr;
    QLabel* m_DefaultLabel = nullptr;
    QComboBox* m_Default = nullptr;
    QGroupBox* m_TemplateGroup = nullptr;
    QLabel* m_FormatLabel = nullptr;
    QComboBox* m_Format = nullptr;
    QToolButton* m_New = nullptr;
    QToolButton* m_Rename = nullptr;
    QToolButton* m_Delete = nullptr;
    QLabel* m_EncodingLabel = nullptr;
    QComboBox* m_Encoding = nullptr;
    QGroupBox* m_AltGroup = nullptr;
    QCheckBox* m_UseAltDesc = nullptr;
    QCheckBox* m_UseAltTitle = nullptr;
    QScrollArea* m_Scroll = nullptr;
    QLabel* m_PartLabels[5] = {};
    QPlainTextEdit* m_Parts[5] = {};
    QToolButton* m_PartEdit[5] = {};
    int m_PartLength[5] = {};
};

// The title bar that heads every page of the settings dialog: dark
// background, light text of 16 pixels, plain text.
QLabel* CreateSettingsTitleBar(QWidget* Parent, const QString& Name);

// The page in a dialog of its own with OK and Cancel, for a changelog page
// that has no settings dialog to open (outside the main window). OK saves the format being edited and stores
// the options into Options; returns whether OK was pressed.
bool ShowChangelogFormatsDialog(QWidget* Parent, const QString& FormatsDir, TChangelog& Options,
                                const TTextEditorFunction& Editor);
