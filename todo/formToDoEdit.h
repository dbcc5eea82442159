#pragma once
// The dialog that creates and edits one to-do entry, with the entry's
// attached files, and the two commands that run it: AddToDo inserts a new
// entry of a project, EditToDo updates an existing one.
//
// The dialog keeps the entry it was prepared with: a stored state,
// priority, progress or change type that its lists do not offer is shown
// as no selection and written back unchanged unless the user chooses
// another value.

#include "todo/todoactions.h"

#include <QDialog>
#include <QString>
#include <QTime>

#include <stdexcept>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTime;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TFilesPane;

// The write-error message ("General|MsgWriteErrorTitle" /
// "General|MsgWriteErrorText", error icon).
void ShowToDoWriteError(QWidget* Parent);

// Raised by EditToDo for a stored row whose number columns hold something
// else than whole numbers: the program's general error handler shows it.
class EToDoValueError : public std::runtime_error {
public:
    explicit EToDoValueError(const QString& Message);
    QString Message() const { return m_Message; }

private:
    QString m_Message;
};

class TfrmToDoEdit : public QDialog {
    Q_OBJECT
public:
    // Builds the controls and fills the lists from the settings and, by
    // Settings.ToDo.ShowNames, the persons of MainDatabase.
    explicit TfrmToDoEdit(QWidget* Parent = nullptr);

    bool EditMode() const { return m_EditMode; }
    qint64 ToDoId() const { return m_ToDoId; }

    // The product page's version, which the done rules put into an empty
    // version field.
    void SetProductVersion(const QString& Version) { m_ProductVersion = Version; }

    // A new entry of project ProjectId: the add caption, the proposed id
    // number, the default developer, created Now, due Now + DefFinishDays
    // days, normal priority, state open, progress 0, no change type.
    void PrepareAdd(qint64 ProjectId, const QString& IdNumber, const QDateTime& Now);
    // An existing entry: the edit caption and every field from Entry; the
    // dates show their stored day at 12:00:00.
    void PrepareEdit(const TToDoEntry& Entry);

    // The entry as the controls hold it (Id and ProjectId as prepared).
    TToDoEntry Entry() const;

    void ApplyToDoEditLanguage();

    // Handlers.
    void FormShow();
    void FormClose();
    void btnOkClick();
    void cbAssignedToChange();
    void cbeStateChange();
    void btnDescriptionEditClick();
    void btnChangelogEditClick();

    TFilesPane* FilesPane() const { return m_Files; }

public slots:
    void done(int Result) override;

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateControls();
    void FillLists();
    void SetDates(const QDate& Created, const QTime& CreatedTime, const QDate& Finished, const QTime& FinishedTime);
    bool HandleKey(QObject* Target, QKeyEvent* Key);
    bool EditLongText(QPlainTextEdit* Memo, const QString& Caption);

    bool m_EditMode = false;
    qint64 m_ToDoId = -1;
    TToDoEntry m_Entry;          // as prepared: the values the lists cannot show
    QString m_ProductVersion;
    QTime m_CreatedTime;         // the pickers' time of day
    QTime m_FinishedTime;
    bool m_Shown = false;

public:
    // The controls under their names.
    QLabel* lblTitle = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLabel* lblDescription = nullptr;
    QPlainTextEdit* txtDescription = nullptr;
    QToolButton* btnDescriptionEdit = nullptr;
    QLabel* lblChangelog = nullptr;
    QPlainTextEdit* txtChangelog = nullptr;
    QToolButton* btnChangelogEdit = nullptr;
    QLabel* lblAssignedBy = nullptr;
    QComboBox* cbAssignedBy = nullptr;
    QLabel* lblAssignedTo = nullptr;
    QComboBox* cbAssignedTo = nullptr;
    QLabel* lblIdNumber = nullptr;
    QLineEdit* txtIdNumber = nullptr;
    QLabel* lblCategory = nullptr;
    QComboBox* cbCategory = nullptr;
    QLabel* lblEntryType = nullptr;
    QComboBox* cbEntryType = nullptr;
    QLabel* lblPriority = nullptr;
    QComboBox* cbePriority = nullptr;
    QLabel* lblState = nullptr;
    QComboBox* cbeState = nullptr;
    QLabel* lblCreated = nullptr;
    QDateEdit* dtpCreated = nullptr;
    QLabel* lblFinished = nullptr;
    QDateEdit* dtpFinished = nullptr;
    QLabel* lblVersion = nullptr;
    QLineEdit* txtVersion = nullptr;
    QLabel* lblProgress = nullptr;
    QComboBox* cbProgress = nullptr;
    QLabel* lblPercent = nullptr;
    QCheckBox* chkUnofficial = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    TFilesPane* m_Files = nullptr;
};

// What became of an add or edit.
enum class TToDoEditOutcome {
    NotShown,      // no project, or the entry could not be read
    Cancelled,     // closed with Cancel (file changes made in it stay)
    Saved,
    WriteFailed,   // OK, but the INSERT or UPDATE failed (the message was shown)
};

struct TToDoEditResult {
    TToDoEditOutcome Outcome = TToDoEditOutcome::NotShown;
    qint64 Id = -1;   // the new entry's id after an add that was saved
};

// A new entry of project ProjectId (nothing for an id below 0) in
// MainDatabase: runs the dialog and, on OK, inserts the row.
TToDoEditResult AddToDo(QWidget* Parent, qint64 ProjectId, const QString& ProductVersion);

// Edits the entry Id of MainDatabase: reads it (a failing query or a
// missing row ends silently), runs the dialog and, on OK, updates the row.
// Raises EToDoValueError when a number column of the row holds no whole
// number or private is neither -1 nor 0.
TToDoEditResult EditToDo(QWidget* Parent, qint64 Id, const QString& ProductVersion);
