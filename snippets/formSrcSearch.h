#pragma once
// The snippet search window: four search fields with their histories
// (name, source code, description, everywhere), the result list and the
// jump to a hit. Modeless, created once and kept for the run; closing it
// hides it, and it never keeps the program running.

#include "snippets/snippetstore.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class TfrmSrcSearch : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSrcSearch(QWidget* Parent = nullptr);

    // Selects the snippet in the navigation tree (set by the module).
    std::function<void(qint64 Id)> GoToSnippet;

    void ApplyLanguage();
    void btnSearchClick();
    void btnOkClick();
    void lvResultsSelectItem();

    QComboBox* cbName = nullptr;
    QComboBox* cbSource = nullptr;
    QComboBox* cbDescription = nullptr;
    QComboBox* cbFull = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QTreeWidget* lvResults = nullptr;
    QLabel* lblFound = nullptr;

protected:
    void closeEvent(QCloseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};
