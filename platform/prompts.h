#pragma once
// One injectable interface for every modal question the program asks, so
// tests answer them without blocking. The program uses the Qt dialogs
// (TQtPrompts); tests install a TScriptedPrompts (tests/common) that records
// each question and returns prepared answers.

#include "platform/color.h"

#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;

enum class TMsgIcon { None, Information, Warning, Error, Question };

// Button sets and results of a message box.
enum class TMsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class TMsgResult { None, Ok, Cancel, Yes, No, Retry, Abort, Ignore };

class TPrompts {
public:
    virtual ~TPrompts() = default;
    // A message box; the text is shown as plain text. Default names the
    // default button (TMsgResult::None: the first one).
    virtual TMsgResult MessageBox(QWidget* Parent, const QString& Text, const QString& Caption,
                                  TMsgIcon Icon, TMsgButtons Buttons,
                                  TMsgResult Default = TMsgResult::None) = 0;
    // An input box; false when cancelled (Value unchanged then).
    virtual bool InputQuery(QWidget* Parent, const QString& Caption, const QString& Prompt,
                            QString& Value) = 0;
    // File dialogs; empty text / empty list when cancelled. Filter uses Qt's
    // "Text files (*.txt);;All files (*)" form.
    virtual QString OpenFileName(QWidget* Parent, const QString& Title, const QString& Dir,
                                 const QString& Filter) = 0;
    virtual QStringList OpenFileNames(QWidget* Parent, const QString& Title, const QString& Dir,
                                      const QString& Filter) = 0;
    virtual QString SaveFileName(QWidget* Parent, const QString& Title, const QString& Dir,
                                 const QString& Filter) = 0;
    // The save dialog that also reports the filter the user chose, as one
    // entry of Filter (e.g. "Text files (*.txt)"). Without a dialog of its
    // own an implementation reports the first entry, the one a save dialog
    // starts with.
    virtual QString SaveFileNameAndFilter(QWidget* Parent, const QString& Title, const QString& Dir,
                                          const QString& Filter, QString& SelectedFilter);
    // Folder picker; empty when cancelled. The folder comes without a
    // trailing "/" (except the root "/").
    virtual QString BrowseForFolder(QWidget* Parent, const QString& Title,
                                    const QString& InitialDir) = 0;
    // Font and colour dialogs preset with the value; true and the value
    // changed when confirmed. Font colours are not part of QFont: callers
    // keep theirs.
    virtual bool ChooseFont(QWidget* Parent, QFont& Font) = 0;
    virtual bool ChooseColor(QWidget* Parent, TColor& Color) = 0;
};

// The prompts in use (the Qt dialogs unless replaced).
TPrompts& Prompts();
// Installs another implementation (not owned); nullptr restores the Qt
// dialogs. Returns the implementation installed before (nullptr for the Qt
// dialogs), so a caller can put it back.
TPrompts* SetPrompts(TPrompts* P);

// Turns a filter of "Description|Patterns|Description|Patterns" pairs
// (patterns separated by ";", as the language files write them) into Qt's
// "Description (patterns);;..." form. "*.*" becomes "*", so files without an
// extension are listed too; a pattern list in parentheses at the end of a
// description is replaced by the converted patterns.
QString DialogFilter(const QString& PipeFilter);

// FileName with the extension of the chosen filter (one entry of a Qt
// filter) added when the name has none: "out" with "Text files (*.txt)"
// becomes "out.txt"; a name with an extension, a name ending in ".", and a
// filter for all files ("*") add nothing.
QString WithFilterExtension(const QString& FileName, const QString& SelectedFilter);

// The real dialogs.
class TQtPrompts : public TPrompts {
public:
    TMsgResult MessageBox(QWidget* Parent, const QString& Text, const QString& Caption,
                          TMsgIcon Icon, TMsgButtons Buttons, TMsgResult Default) override;
    bool InputQuery(QWidget* Parent, const QString& Caption, const QString& Prompt,
                    QString& Value) override;
    QString OpenFileName(QWidget* Parent, const QString& Title, const QString& Dir,
                         const QString& Filter) override;
    QStringList OpenFileNames(QWidget* Parent, const QString& Title, const QString& Dir,
                              const QString& Filter) override;
    QString SaveFileName(QWidget* Parent, const QString& Title, const QString& Dir,
                         const QString& Filter) override;
    QString SaveFileNameAndFilter(QWidget* Parent, const QString& Title, const QString& Dir,
                                  const QString& Filter, QString& SelectedFilter) override;
    QString BrowseForFolder(QWidget* Parent, const QString& Title, const QString& InitialDir) override;
    bool ChooseFont(QWidget* Parent, QFont& Font) override;
    bool ChooseColor(QWidget* Parent, TColor& Color) override;
};
