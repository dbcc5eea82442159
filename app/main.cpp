// Program entry: creates the application object and runs the main block
// (core/startup.h) with the main window. The main window's FormCreate runs
// InitApplication; when the start-up fails it has shown its message and no
// window is returned. The subsystems' page modules are added to the window
// here, before FormCreate.
#include "app/programmodules.h"
#include "core/startup.h"
#include "mainwindow/formMain.h"
#include "mainwindow/mainimages.h"

#include <QApplication>

#include <memory>

namespace {

QWidget* CreateMainWindow(const QString& ExeFileName)
{
    auto Window = std::make_unique<TfrmMain>();
    AddProgramModules(*Window);
    if (!Window->FormCreate(ExeFileName))
        return nullptr;
    return Window.release();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication App(argc, argv);
    SetUpIconThemes();
    return RunMainBlock(QCoreApplication::applicationFilePath(), CreateMainWindow);
}
