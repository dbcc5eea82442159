#pragma once
// Language files and text lookup. Every visible text is looked up by a key
// ("Section|Entry") in the loaded language file, with a built-in German
// default; %s1%, %s2%, ... take parameters, %w% %r% %n% %t% %_% and $%$ are
// escapes.
//
// A language file holds one entry per line, "key=text"; lines are trimmed,
// empty lines and lines starting with "#" are skipped. Files are read as
// Unicode when they begin with a byte-order mark, UTF-8 when they are valid
// UTF-8, otherwise in the Windows code page that their own "Font|Charset"
// entry names (Windows-1252 when it names none).

#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

// The name of the built-in language; it has no file.
inline constexpr const char* BuiltInLanguageName = "Deutsch (intern)";

// The lines of the loaded language file. Code may read it directly; the
// lookup keeps a key index that is rebuilt whenever the list has changed.
extern QStringList LangStrings;

// Empties LangStrings and loads the file; the number of lines added, or -1
// when the file does not exist or cannot be read. Unicode files with a
// byte-order mark (UTF-8, UTF-16, UTF-32, either byte order) are read as
// such. A file that exists but cannot be read or holds no text this reader
// knows (a character 0 without a byte-order mark, as in UTF-16 saved
// without one) is reported in a warning message box (Prompts).
int LoadLanguageFile(const QString& FileName);

// Lookup without parameters (placeholders stay as they are; the escapes
// are still replaced).
QString GetLangText(const QString& Key, const QString& Default);
// Lookup with parameters: Params[0] replaces %s1%, Params[1] %s2%, ...,
// in that order. An empty list means no parameters.
QString GetLangText(const QString& Key, const QString& Default, const QStringList& Params);
// The raw form: Params joined by 0x01; the one-character string "\0" means
// no parameters (an empty Params is one empty parameter).
void GetLangText(const QString& Key, const QString& Default, const QString& Params, QString& Text);

// Windows character-set number of a charset name ("GREEK" -> 161); 1 when
// unknown. Surrounding blanks and letter case are ignored.
int CharsetFromName(const QString& Name);

// The Windows code page used to read a single-byte language file whose
// "Font|Charset" is Name ("GREEK" -> 1253); 1252 for every other name.
int CodePageFromCharsetName(const QString& Name);

// Clears the combo box, adds "Deutsch (intern)" and the name (without
// extension) of every *.lng file of Folder (extension in any case, sorted by
// name) and selects CurrentLanguage (case ignored), else the first entry.
// The combo box emits no signals while it is filled.
void FillLanguageList(QComboBox* Combo, const QString& Folder, const QString& CurrentLanguage);

// Sets the font of a form from "Font|Name" (default "Tahoma"; a family that
// is not installed keeps the application's default family) and "Font|Size"
// (default 8; a size that is not a number above 0 gives 8). "Font|Charset"
// has no effect on fonts here: Qt picks glyphs by Unicode; the charset only
// chooses the code page of a single-byte language file.
void ApplyLanguageFont(QWidget* Form);

// Fills the HTML special-character table (core/specialchars.h) from the
// file that "LangSpecFiles|SpecialCharsTable" names relative to ProgramDir
// (a name that would leave ProgramDir is not used), else
// ProgramDir + "SpecialChars.lst". ProgramDir ends with "/".
void LoadSpecialChars(const QString& ProgramDir);

// Shorthand for the many fixed keys and defaults written in the source
// (UTF-8 literals): GetLangText without parameters.
QString Lang(const char* Key, const char* Default);
