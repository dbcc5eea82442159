#pragma once
// Language files and text lookup. Every visible text is looked up by a key
// ("Section|Entry") in the loaded language file, with a built-in German
// default; %s1%, %s2%, ... take parameters, %w% %r% %n% %t% %_% and $%$ are
// escapes.

#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

// The lines of the loaded language file.
extern QStringList LangStrings;

// Empties LangStrings and loads the file; the number of lines added, or -1
// when the file does not exist.
int LoadLanguageFile(const QString& FileName);

// Lookup without parameters (placeholders stay as they are).
QString GetLangText(const QString& Key, const QString& Default);
// Lookup with parameters %s1%, %s2%, ...
QString GetLangText(const QString& Key, const QString& Default, const QStringList& Params);
// The raw form: Params joined by 0x01; the one-character string "\0" means
// no parameters.
void GetLangText(const QString& Key, const QString& Default, const QString& Params, QString& Text);

// Windows character-set number of a charset name ("GREEK" -> 161); 1 when unknown.
int CharsetFromName(const QString& Name);

// Fills a combo box with "Deutsch (intern)" and the *.lng files of Folder and
// selects CurrentLanguage (case ignored), else the first entry.
void FillLanguageList(QComboBox* Combo, const QString& Folder, const QString& CurrentLanguage);

// Sets the font of a form from "Font|Name", "Font|Size" and "Font|Charset".
void ApplyLanguageFont(QWidget* Form);

// Fills the HTML special-character table (core/specialchars.h) from the
// file that "LangSpecFiles|SpecialCharsTable" names, else
// ProgramDir + "SpecialChars.lst". ProgramDir ends with "/".
void LoadSpecialChars(const QString& ProgramDir);
