#pragma once
// The changelog output formats that the settings create: a new installation
// gets the formats "Text" and "HTML" with their default templates, and the
// templates that older releases kept in the user settings file are moved
// into the format folders "Text", "HTML" and "CHM".
//
// A format is a folder below SettingsDir + "Templates/Changelog/" named after
// the format. It holds the templates "PageHeader.txt", "Header.txt",
// "Entry.txt", "Footer.txt" and "PageFooter.txt" and the options file
// "Settings.ini" ([AlternateData] UseDescription, UseTitle; [DataFormat]
// Encoding). A missing template reads as the empty text.

#include <QString>

class TXmlDoc;

// SettingsDir + "Templates/Changelog/" (SettingsDir ends with "/").
QString ChangelogFormatsDir(const QString& SettingsDir);

// Creates the folders "Text" and "HTML" in FormatsDir with their header,
// entry and footer templates (language texts with built-in defaults) and a
// "Settings.ini" that turns both alternatives on. False when a folder or a
// file could not be written.
bool CreateDefaultChangelogFormats(const QString& FormatsDir);

// Writes the templates of an older release, read from Doc, into the format
// folders "Text", "HTML" and "CHM" in FormatsDir, with a "Settings.ini" from
// the old alternative-data options. Only when every file was written are the
// old keys deleted from Doc, so nothing is lost when a write fails. False
// when something could not be written.
bool ConvertOldChangelogTemplates(TXmlDoc& Doc, const QString& FormatsDir);

// True when Doc still holds the templates of an older release (a non-empty
// "Settings\Changelog\TemplateText").
bool HasOldChangelogTemplates(const TXmlDoc& Doc);

// When the folder SettingsDir + "Templates/Changelog" does not exist: converts
// the old templates of Doc when there are any, else creates the default
// formats. Does nothing while the folder exists (also when it is empty).
// False when creating or converting failed part-way.
bool EnsureChangelogFormats(TXmlDoc& Doc, const QString& SettingsDir);
