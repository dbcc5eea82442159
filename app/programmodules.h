#pragma once
// The subsystems of the program as page modules of the main window, in the
// order of the project views: product and project pages with the attached
// files first, then the to-dos; the plug-in host last, as it reaches every
// other module.

class TfrmMain;

// Adds every module of the program to Window, before its FormCreate.
void AddProgramModules(TfrmMain& Window);
