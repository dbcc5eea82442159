// Example plug-in in C++: a careless one. Its menu item throws a C++
// exception, its version text is not valid UTF-8 and its start-up event
// throws too. The program reports the failure once and keeps working.
// It also shows the interface from C++: its Configure entry counts the
// snippets through SQL on the snippets database.
#include "plugins/hvm_plugin.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

IApp* App = nullptr;

void Answer(char** Value, const std::string& Text)
{
    std::free(*Value);
    *Value = static_cast<char*>(std::malloc(Text.size() + 1));
    if (*Value)
        std::memcpy(*Value, Text.c_str(), Text.size() + 1);
}

} // namespace

extern "C" {

HVMP_EXPORT int32_t HVMP_Initialize(IApp* Host)
{
    App = Host;
    return 0;
}

HVMP_EXPORT int32_t HVMP_GetInfo(int32_t Code, char** Value)
{
    switch (Code) {
    case 1: Answer(Value, "Example C++"); return 1;
    case 2: Answer(Value, "\xff\xfe broken"); return 1;
    case 3: Answer(Value, "Careless item"); return 1;
    default: return 0;
    }
}

HVMP_EXPORT int32_t HVMP_GetMenuItemHandlers(void)
{
    return -1;  // every context, and bits that mean nothing
}

HVMP_EXPORT int32_t HVMP_MenuItem(int32_t)
{
    throw std::runtime_error("the careless example always fails");
}

HVMP_EXPORT int32_t HVMP_AppStarted(void)
{
    throw std::logic_error("start-up fails too");
}

HVMP_EXPORT int32_t HVMP_Configure(void)
{
    if (App && App->lpVtbl->SnipQuery(App, "SELECT COUNT(*) FROM snippets;"))
        return static_cast<int32_t>(App->lpVtbl->SnipFieldAsInt64(App, 0));
    return 0;
}

} // extern "C"
