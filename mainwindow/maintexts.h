#pragma once
// Texts of the main window that follow a rule: the captions of the to-do
// state and priority items, the column titles of the lists by tag, the
// contact-mail link and the title of the info panel's name line.

#include <QString>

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
