#pragma once
// The plug-ins as suppliers of the customer and licence dialogs' value
// fields (contacts/valuefields.h).

#include "contacts/valuefields.h"

#include <functional>

class TPluginManager;

// A provider over the plug-ins of Manager. BeforeCall runs before each value
// call (it saves the modified project and snippet, so the refresh after a
// call that reports a change never overwrites what the plug-in wrote);
// Refresh reloads all views.
TValueProvider MakePluginValueProvider(TPluginManager& Manager, std::function<void()> BeforeCall,
                                       std::function<void()> Refresh);
