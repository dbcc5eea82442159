#pragma once
// Connects the host interface's customer and licence slots to the open
// customer and licence dialogs of the customers module: the fields and
// values of the index tables in plugins/hvm_plugin.h are the dialogs'
// controls, so reads include what the user has typed and not yet saved,
// and writes go into the controls (saved when the user confirms the
// dialog). Without a module, or while a dialog is closed, the slots answer
// as for a closed dialog.

class TCustomersModule;

// Fills CustomerHooks() from Module; null clears them.
void InstallCustomerHooks(TCustomersModule* Module);
