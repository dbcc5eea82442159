#pragma once
// The catalogue of the user settings file: one row per stored key with its
// element path, its value kind, the field of TSettings it fills, its default
// (a fixed value or a language text), its range rule and, for lists, the
// entries an empty list gets and the numbered language key whose texts are
// added after them. LoadSettings, SaveSettings and the tests walk this one
// table; the value forms of the file are implemented here as well.
//
// Value forms:
//   text          the element text unchanged; missing element = default
//   Boolean       written "1"/"0"; read as a number (non-zero = true) or
//                 "True"/"False" in any case
//   Integer       written in decimal; read in decimal or, after a leading
//                 "$", in hexadecimal (up to 8 digits, taken as 32 bits)
//   named colour  written as a colour constant name when there is one,
//                 else "$" and 8 hex digits; read as a name or an Integer
//   list          each entry followed by CR LF; read by splitting at CR LF,
//                 CR or LF (empty inner entries kept)
//   font style    the letters "B", "I", "U", "S" in this order, each when
//                 set; read as any of these letters anywhere, case ignored
// A value that cannot be read, or an element that holds sub-elements where
// a value belongs, takes the default.

#include "core/settings.h"

#include <QString>
#include <QStringList>

#include <span>
#include <variant>

class TXmlDoc;

enum class TSettingKind {
    Text,          // the element text
    TrimmedText,   // the element text without leading and trailing blanks
    Bool,
    Integer,
    IntColor,      // a colour stored as a decimal Integer
    NamedColor,    // a colour stored by name or as "$" hexadecimal
    List,
    HistoryList,   // a list of which at most SettingsHistoryMax entries are kept
    FontStyle,     // TFontStyleFlag bits as style letters
};

enum class TSettingRange {
    None,
    Fallback,   // a value outside Min..Max becomes Fallback
    Clamp,      // a value outside Min..Max becomes the nearest bound
};

// The field a row reads and writes, by kind: QString for the text kinds,
// bool for Bool, int for Integer, the colours and FontStyle, QStringList
// for the lists.
using TSettingField = std::variant<QString*, bool*, int*, QStringList*>;

// One default entry of a list: the language text of LangKey with the
// German default Text, or Text itself when LangKey is null.
struct TListDefault {
    const char* LangKey;
    const char* Text;   // UTF-8
};

struct TSettingKey {
    const char* Path;                  // "Settings\ToDo\ItemsPerPage"
    TSettingKind Kind;
    TSettingField (*Field)(TSettings& S);
    const char* DefText = nullptr;     // default of the text kinds (UTF-8); German default of DefLangKey
    const char* DefLangKey = nullptr;  // the default is GetLangText(DefLangKey, DefText)
    int DefInt = 0;                    // default of Bool (0/1), Integer, the colours and FontStyle
    TSettingRange Range = TSettingRange::None;
    int Min = 0;
    int Max = 0;
    int Fallback = 0;
    std::span<const TListDefault> ListDefaults = {};
    const char* NumberedKey = nullptr; // "PreDef|AddProdType": texts of key + "1", "2", ... follow
    bool LoadedByHand = false;         // read by a step of LoadSettings of its own; saved normally
};

// Entries kept of a history list when reading.
constexpr int SettingsHistoryMax = 30;

// Every stored key, the "Appearance" keys first, then the options in the
// order in which TSettings declares them.
std::span<const TSettingKey> SettingKeys();
// The row of a path (compared without regard to case), or nullptr.
const TSettingKey* FindSettingKey(const QString& Path);

// Keys of older releases: read (and partly moved or deleted) by
// LoadSettings, never written.
std::span<const char* const> LegacySettingKeys();

// Value forms. The parsers return false for text that cannot be read.
bool ParseSettingInteger(const QString& Text, int& Value);
bool ParseSettingBool(const QString& Text, bool& Value);
bool ParseSettingColor(const QString& Text, TColor& Value);
int ParseFontStyle(const QString& Text);
QString FontStyleToString(int Style);
QStringList SplitSettingsList(const QString& Text);
QString JoinSettingsList(const QStringList& List);

// The default text of a text row (language lookups included).
QString SettingKeyDefaultText(const TSettingKey& Key);
// The range rule of a row applied to Value.
int ApplySettingRange(const TSettingKey& Key, int Value);
// The entries an empty list of this row gets: its defaults, then the
// numbered language texts up to the first empty one.
QStringList SettingListDefaults(const TSettingKey& Key);

// Reads one row from Doc into S, with its default and rule.
void LoadSettingKey(const TXmlDoc& Doc, const TSettingKey& Key, TSettings& S);
// Sets the field of one row to its default, as if the key were missing.
void SetSettingKeyDefault(const TSettingKey& Key, TSettings& S);
// The text a row writes for the current value of S.
QString SettingKeyText(const TSettingKey& Key, TSettings& S);
// Writes one row of S into Doc; false when it could not be written.
bool SaveSettingKey(TXmlDoc& Doc, const TSettingKey& Key, TSettings& S);

// Writes Value at Path, creating the missing elements. An element in the
// way is made to fit: an element on the path that holds a text loses the
// text, and the target element loses sub-elements it holds. Other elements
// are left alone. Returns false only on an unexpected failure.
bool WriteSettingValue(TXmlDoc& Doc, const QString& Path, const QString& Value);
// The text of the element at Path, false when it is missing or holds
// sub-elements instead of a value.
bool ReadSettingValue(const TXmlDoc& Doc, const QString& Path, QString& Value);

// The built-in entries of the "reset lists" button of the settings dialog's
// lists page. They differ from the entries that loading gives an empty list
// (SettingListDefaults) for a few lists, and cover only the lists that the
// reset touches.
struct TListResetDefault {
    QStringList* (*Field)(TSettings& S);
    std::span<const TListDefault> Entries;
    const char* NumberedKey;   // null: none
};
std::span<const TListResetDefault> SettingsListResetDefaults();
// Replaces the lists of SettingsListResetDefaults and the to-do state and
// priority names of S by their built-in entries (language texts).
void ResetSettingsLists(TSettings& S);
