#pragma once
// The dialog for one attached file: adding (one file, or many in the
// multi-file mode) and editing a stored row. It only collects and checks
// the input; storing is the caller's (TFilesPane).

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;
struct TAttachedFile;

// The long-text editor the description button opens: shows Text under
// Caption and returns true with the edited Text when the user confirms.
using TTextEditorFunc = std::function<bool(QWidget* Parent, const QString& Caption, QString& Text)>;
// Installs the editor (the program's text editor dialog); without one the
// description button is disabled.
void SetFilesTextEditor(TTextEditorFunc Editor);

class TfrmFilesEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFilesEdit(QWidget* Parent = nullptr);

    // False when adding, true when editing a stored row.
    bool EditMode() const { return m_EditMode; }
    void SetEditMode(bool Edit) { m_EditMode = Edit; }
    // Start folder of the file chooser when the entered name has no existing
    // folder (the project folder of the main window).
    QString DefaultFolder() const { return m_DefaultFolder; }
    void SetDefaultFolder(const QString& Folder) { m_DefaultFolder = Folder; }

    // Adjusts the dialog for adding: add caption, multi-file button shown,
    // "save as" enabled with the link selected.
    void PrepareAdd();
    // Adjusts the dialog for editing File: edit mode, edit caption, fields
    // filled; a copy shows "save as" copy and cannot choose another file.
    // "Save as" stays disabled, so the kind of a row never changes.
    void PrepareEdit(const TAttachedFile& File);

    // The input.
    bool MultiMode() const { return m_Multi; }
    bool SaveAsCopy() const;
    QString FileNameText() const;
    // The lines of the multi-file memo that are not blank.
    QStringList MultiFileNames() const;
    QString Arguments() const;
    QString Category() const;
    // With CR LF line ends, as stored.
    QString Description() const;

    // Handlers, also called by tests.
    void btnOkClick();
    void btnMultiFilesClick();
    void btnFileSelClick();
    void btnMultiFilesSelClick();
    void btnDescrEditClick();
    void txtFileNameExit();

    // The OK check without closing: true when the entered names exist; else
    // the not-found message was shown for the first failing name. A passing
    // check puts the category at the top of the category list.
    bool CheckInput();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SetMultiMode(bool Multi);
    void ShowNotFound(const QString& Name);
    bool HandleKey(QObject* Target, QKeyEvent* Key);

    bool m_EditMode = false;
    bool m_Multi = false;
    QString m_DefaultFolder;

    QLabel* lblFileName = nullptr;
    QLineEdit* txtFileName = nullptr;
    QToolButton* btnFileSel = nullptr;
    QLabel* lblArguments = nullptr;
    QLineEdit* txtArguments = nullptr;
    QLabel* lblCategory = nullptr;
    QComboBox* cbCategory = nullptr;
    QLabel* lblDescription = nullptr;
    QPlainTextEdit* txtDescription = nullptr;
    QToolButton* btnDescrEdit = nullptr;
    QLabel* lblSaveAs = nullptr;
    QComboBox* cmbSaveAs = nullptr;
    QPushButton* btnMultiFiles = nullptr;
    QWidget* pnlMultiFiles = nullptr;
    QLabel* lblMultiFiles = nullptr;
    QPlainTextEdit* txtMultiFiles = nullptr;
    QPushButton* btnMultiFilesSel = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};
