#pragma once
// The plug-ins as suppliers of the customer and licence dialogs' value
// fields (contacts/valuefields.h).

#include "contacts/valuefields.h"

#include <functional>

class TPluginManager;

// A provider over the plug-ins of Manager; Refresh reloads all views.
TValueProvider MakePluginValueProvider(TPluginManager& Manager, std::function<void()> Refresh);
