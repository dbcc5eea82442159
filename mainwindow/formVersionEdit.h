#pragma once
// The version dialog: version text, publication date, state, description
// and, once the version is stored, its attached files (owner kind 2).
//
// The caller sets the edit mode and the version id (EditMode false and id
// 0 for a new version), the caption and the values, runs the dialog and
// reads the values back after OK. The date picker shows only the date: the
// publication time keeps the time of day it had (a new version: the time
// the dialog was filled), so editing a version never moves it to midnight.

#include "mainwindow/versions.h"

#include <QDate>
#include <QDialog>
#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TFilesPane;

class TfrmVersionEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVersionEdit(QWidget* Parent = nullptr);

    // Edit mode on: an existing version (files can be attached); off: a new
    // one (the files pane refuses new files).
    void SetEditMode(bool EditMode, qint64 VersionId);
    bool EditMode() const { return m_EditMode; }
    qint64 VersionId() const { return m_VersionId; }

    // Fills the fields. A state outside the state list selects none.
    void SetData(const TVersionData& Data);
    // The values of the fields: the picked date with the kept time of day;
    // the state as chosen, or the stored one while no state was chosen.
    TVersionData Data() const;

    QLineEdit* txtVersion = nullptr;
    QDateEdit* dtpDateModified = nullptr;
    QComboBox* cbState = nullptr;
    QPlainTextEdit* txtComment = nullptr;
    QToolButton* btnDescrEdit = nullptr;
    TFilesPane* grpFiles = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    // Opens the description in the text editor dialog.
    void btnDescrEditClick();

protected:
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ApplyLanguage();
    void CommentChanged();

    bool m_EditMode = false;
    qint64 m_VersionId = 0;
    TVersionData m_Stored;
    QDate m_ShownDate;   // the date the picker got from SetData
    int m_CommentLength = 0;
    bool m_Filling = false;
    bool m_LayoutRestored = false;

    QLabel* lblVersion = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblState = nullptr;
    QLabel* lblDescription = nullptr;
};
