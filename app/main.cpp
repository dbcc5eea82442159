// Program entry: creates the application object and runs the main block
// (core/startup.h) with the main window. The main window's FormCreate runs
// InitApplication; when the start-up fails it has shown its message and no
// window is returned. The subsystems' page modules are added to the window
// here, before FormCreate.
#include "contacts/contactsmodule.h"
#include "contacts/customersmodule.h"
#include "core/startup.h"
#include "mainwindow/changelogmodule.h"
#include "mainwindow/formMain.h"
#include "mainwindow/mainimages.h"
#include "mainwindow/pagesmodule.h"
#include "plugins/pluginsmodule.h"
#include "snippets/snippetsmodule.h"
#include "todo/overviewmodule.h"
#include "todo/todomodule.h"

#include <QApplication>

#include <memory>

namespace {

QWidget* CreateMainWindow(const QString& ExeFileName)
{
    auto Window = std::make_unique<TfrmMain>();
    // The order is the order of the project views: product and project
    // pages with the attached files first, then the to-dos.
    Window->AddModule(std::make_unique<TPagesModule>());
    Window->AddModule(std::make_unique<TToDoModule>());
    Window->AddModule(std::make_unique<TChangelogModule>());
    Window->AddModule(std::make_unique<TContactsModule>());
    Window->AddModule(std::make_unique<TCustomersModule>());
    Window->AddModule(std::make_unique<TSnippetsModule>());
    Window->AddModule(std::make_unique<TOverviewModule>());
    // The plug-in host last: it reaches every other module.
    Window->AddModule(std::make_unique<TPluginsModule>());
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
