#pragma once
// Texts of the main window that follow a rule: the captions of the to-do
// state and priority items, the column titles of the lists by tag, the
// contact-mail link and the title of the info panel's name line.

#include <QString>
#include <QStringList>

#include <array>

// The caption of state or priority Number (1-based) with the text Text:
// with "N" in Use (letter case ignored) the number, with "T" the text,
// joined by " - " when both are there; empty when Use holds neither.
QString StateCaption(const QString& Use, int Number, const QString& Text);

// The language key ("Main|lvToDoTitle") and the German default of the
// column with that tag in the list of that object name; false for a list
// or tag without a caption of its own.
bool ListColumnCaption(const QString& ListName, int Tag, QString& Key, QString& Default);

// "mailto:" + Address + "?subject=" + the URL-encoded Subject.
QString ContactMailUrl(const QString& Address, const QString& Subject);

// A navigation path ("\Projekte\Kunde A\Tool") as the info panel shows it:
// without the leading "\", each further "\" shown as " / ".
QString NavPathCaption(const QString& Path);

// The caption (hint for a tool button) of one of the main window's own
// menus, menu items, tool buttons and tab sheets by its object name, in the
// current language ("Main|" + the name, with the German default); AppTitle
// fills %s1% where the text names the program. Empty for a name that is
// none of them.
QString MainControlText(const QString& Name, const QString& AppTitle);

// The entries of the selection boxes whose entries are texts, in the
// current language and in the order the boxes show them.
QStringList PersonsSearchFieldTexts();
// The two whole-record entries, then the six fields in the alphabetical
// order of their texts.
QStringList CustomersSearchFieldTexts();
QStringList LicenseFilterTexts();
// "All", then the nine state captions by the state-caption rule.
QStringList ChangelogStateTexts(const QString& Use, const std::array<QString, 10>& States);

// A stored selection index when it names one of Count entries, else the
// first entry (-1 for no entries).
int StoredIndexOrFirst(int Index, int Count);
