// Program entry: creates the application object and runs the main block
// (core/startup.h). Until the real main window exists, a plain window titled
// "Halvorn Manager" stands in for it; it takes over what the main window
// does around the start: the splash window, InitApplication and its result,
// the end of the loading state after the first show, coming to the front
// when a second instance asks, saving the settings on close and closing the
// databases at the end.
#include "core/cmdline.h"
#include "core/formSplash.h"
#include "core/language.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/xmldoc.h"
#include "platform/prompts.h"
#include "platform/singleinstance.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QShowEvent>

namespace {

void FreeSplash()
{
    delete frmSplash;
    frmSplash = nullptr;
}

class TPlaceholderMainWindow : public QMainWindow {
public:
    TPlaceholderMainWindow()
    {
        setObjectName(QStringLiteral("frmMain"));
        setWindowTitle(QStringLiteral("Halvorn Manager"));
        resize(800, 600);
        if (InstanceGuard)
            connect(InstanceGuard, &TSingleInstance::ActivateRequested, this, [this] { BringToFront(); });
    }
    ~TPlaceholderMainWindow() override
    {
        CloseDatabasesAtExit();
    }

protected:
    void showEvent(QShowEvent* Event) override
    {
        QMainWindow::showEvent(Event);
        if (m_firstShowDone)
            return;
        m_firstShowDone = true;
        FreeSplash();
        ReleaseLoadingMutex();
    }
    void closeEvent(QCloseEvent* Event) override
    {
        SaveSettings();
        QMainWindow::closeEvent(Event);
    }

private:
    // Restored from minimized (or hidden) and raised.
    void BringToFront()
    {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
    }

    bool m_firstShowDone = false;
};

QWidget* CreateMainWindow(const QString& ExeFileName)
{
    if (!HasCmdSwitch(QStringLiteral("NOSPLASH"))) {
        frmSplash = new TfrmSplash(ExeFileName);
        frmSplash->show();
        frmSplash->SetState(GetLangText(QStringLiteral("Info|lblStateInitDB"),
                                        QStringLiteral("Initialisiere Datenbank...")));
        QApplication::processEvents();
    }
    UserSettingsDoc = std::make_unique<TXmlDoc>(QStringLiteral("?xml"));

    const int Result = InitApplication(ExeFileName);
    if (Result != 0) {
        if (Result > 0)
            Prompts().MessageBox(nullptr, InitErrorText(Result), QStringLiteral("Initialization"),
                                 TMsgIcon::Error, TMsgButtons::Ok);
        FreeSplash();
        CloseDatabasesAtExit();
        return nullptr;
    }
    if (frmSplash) {
        frmSplash->ApplyTexts();
        frmSplash->SetState(GetLangText(QStringLiteral("Info|lblStateInitApp"),
                                        QStringLiteral("Initialisiere Programmoberfläche...")));
        QApplication::processEvents();
    }
    return new TPlaceholderMainWindow;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication App(argc, argv);
    return RunMainBlock(QCoreApplication::applicationFilePath(), CreateMainWindow);
}
