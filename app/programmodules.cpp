/*
 * Hands the main window one new instance of each page module. Each call moves a temporary
 * unique_ptr into AddModule, so ownership leaves this function at once and no pointer is kept
 * here. The call order is the order in which the window receives them.
 */
#include "app/programmodules.h"

#include "contacts/contactsmodule.h"
#include "contacts/customersmodule.h"
#include "mainwindow/changelogmodule.h"
#include "mainwindow/formMain.h"
#include "mainwindow/pagesmodule.h"
#include "plugins/pluginsmodule.h"
#include "snippets/snippetsmodule.h"
#include "todo/overviewmodule.h"
#include "todo/todomodule.h"

#include <memory>

void AddProgramModules(TfrmMain& Window)
{
    Window.AddModule(std::make_unique<TPagesModule>());
    Window.AddModule(std::make_unique<TToDoModule>());
    Window.AddModule(std::make_unique<TChangelogModule>());
    Window.AddModule(std::make_unique<TContactsModule>());
    Window.AddModule(std::make_unique<TCustomersModule>());
    Window.AddModule(std::make_unique<TSnippetsModule>());
    Window.AddModule(std::make_unique<TOverviewModule>());
    Window.AddModule(std::make_unique<TPluginsModule>());
}
