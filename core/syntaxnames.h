#pragma once
// The syntax choices of the snippet library: the none entry, the built-in
// languages and the user's rule files "Highlighters/*.hgl" of the program
// folder. The snippet pages and the settings dialog's default syntax both
// offer this list.
#include <QMap>
#include <QString>
#include <QStringList>

// The thirteen built-in syntax names, as stored in the snippets' "syntax"
// column and matched case-sensitively.
const QStringList& BuiltInSyntaxNames();

// The rule files of the folder ProgramDir + "Highlighters/": name (the file
// name without its ".hgl", matched without regard to case) to the file's
// real path. A rule file is only ever found through this map, never by
// building a path from a stored name.
QMap<QString, QString> HighlighterFiles(const QString& ProgramDir);

// The rule file of the syntax Name (looked up in HighlighterFiles without
// regard to case); empty when there is none.
QString HighlighterFileFor(const QString& ProgramDir, const QString& Name);

// The whole choice list: NoneText, the built-in names and the rule-file
// names, sorted without regard to case, each name once (a rule file named
// like a built-in language is not listed twice).
QStringList SyntaxChoiceList(const QString& NoneText, const QString& ProgramDir);
