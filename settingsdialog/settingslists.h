#pragma once
// The lists page of the settings dialog as plain data and logic: which
// list of the settings record each entry of the list choice edits, and how
// a list turns into the text of its editor and back.

#include "core/settings.h"

#include <QString>
#include <QStringList>

#include <span>

// One entry of the list choice: its language text, the object name of its
// text field and the list it edits. Limit is the longest text the user can
// type into the field (0: no limit).
struct TSettingsListEditor {
    const char* LangKey;
    const char* Default;   // UTF-8
    const char* Editor;
    QStringList* (*Field)(TSettings& S);
    int Limit;
};

// Positions of the two name lists (the state and priority list views) and
// the change types in the list choice.
inline constexpr int ListChoiceChangeTypes = 5;
inline constexpr int ListChoicePriorities = 9;
inline constexpr int ListChoiceStates = 10;
inline constexpr int ListChoiceCount = 22;

// The twenty text-field entries, in the order of the list choice; the two
// list views (ListChoicePriorities, ListChoiceStates) are not in it.
std::span<const TSettingsListEditor> SettingsListEditors();
// The language key and German default of choice entry Index (0..21).
void ListChoiceText(int Index, const char*& LangKey, const char*& Default);

// The text a field shows for List: one entry per line, the whole text
// trimmed. For the change types every TAB is shown as "|", so an entry
// reads as the code, "|" and the text.
QString ListToEditorText(const QStringList& List, bool ChangeTypes);
// The list a field's text stores: its lines in order, each trimmed (blanks
// and control characters at both ends), the empty ones left out. For the
// change types the first "|" of a line becomes the TAB between code and
// text; a "|" inside the text stays.
QStringList EditorTextToList(const QString& Text, bool ChangeTypes);
