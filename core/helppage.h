#pragma once
// Opening a page of the program's HTML help from a window or dialog.

#include <QString>

class QWidget;

// Opens Page ("install.html", "settings.html#todo") with the shell opener.
// When the page is missing or the desktop cannot show it, a message box
// owned by Owner says so and names the file it looked for. Returns whether
// the page was opened.
bool ShowHelpPage(QWidget* Owner, const QString& Page);
