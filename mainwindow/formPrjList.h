#pragma once
// The project picker: lists every project (name, product name, id) and
// lets the user choose one, for moving or copying to-dos to another
// project. The caller sets the caption and the label text, runs the dialog
// modally and, after OK, reads SelectedProjectId().

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class TSQLiteDatabase;

class TfrmPrjList : public QDialog {
    Q_OBJECT
public:
    // Lists the projects of Db ("SELECT id,name,title FROM projects ORDER
    // BY title;"); the list keeps itself sorted by project name. A failing
    // query leaves the list empty.
    explicit TfrmPrjList(TSQLiteDatabase& Db, QWidget* Parent = nullptr);

    // The id of the selected project; -1 when none is selected. OK closes
    // the dialog also without a selection; the caller then does nothing.
    qint64 SelectedProjectId() const;

    void ApplyLanguage();

    QLabel* lblProjects = nullptr;
    QTreeWidget* lvProjects = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void UpdateOkButton();
};
