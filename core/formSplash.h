#pragma once
// The splash window shown while the program starts: a borderless window
// centred on the screen with the program icon, the title, the description,
// version, copyright and rights lines and a state line that the start-up
// code updates.

#include <QWidget>

class QLabel;

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(const QString& ExeFileName, QWidget* Parent = nullptr);

    // Fills the description, version and rights lines in the current
    // language (the main window does this again once the chosen language is
    // loaded).
    void ApplyTexts();
    // The state line at the bottom ("Info|lblStateInitDB", ...).
    void SetState(const QString& Text);

    QLabel* lblTitle = nullptr;
    QLabel* lblDesc = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCopy = nullptr;
    QLabel* lblRights = nullptr;
    QLabel* lblState = nullptr;
    QLabel* imgIcon = nullptr;

private:
    QString m_exeFileName;
};

// The splash window while it exists (created and freed by the main window).
extern TfrmSplash* frmSplash;
