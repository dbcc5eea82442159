#pragma once
// The plug-in dialog: every found plug-in with its name, version and path,
// checked when it is loaded; OK writes the checked paths to
// "AllowedPlugins.ini" (taking effect at the next start).

#include <QDialog>

class QPushButton;
class QTreeWidget;
class TPluginManager;

class TfrmPlugins : public QDialog {
    Q_OBJECT
public:
    TfrmPlugins(TPluginManager& Manager, QWidget* Parent);

    QTreeWidget* lvPlugins = nullptr;
    QPushButton* btnConfig = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    void FormCreate();
    void lvPluginsChange();
    void btnConfigClick();
    // Writes the list; the dialog closes with OK only when the write
    // succeeded (a failed write shows the error and keeps the old file).
    void btnOkClick();

private:
    TPluginManager& m_Manager;
};
