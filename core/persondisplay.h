#pragma once
// The one rule for showing a person's name. Every list, combo box and
// picker that shows persons (address book, roles, to-do dialog, snippet
// authors, plug-in host) calls this, so a changed name format shows the
// same way everywhere.
#include <QString>

// The display name of a person by the name format:
//   0: first name, middle name, family name, then " (alias)";
//   1: family name, first name, middle name, then " (alias)";
//   2: family name + "," followed by the remainder of format 1 (which
//      begins with a blank); with an empty family name or an empty
//      remainder the two are simply joined.
// Each part is trimmed and left out, with its separating blank, when
// empty. A person without first, middle and family name shows the alias
// alone, without brackets. A format outside 0..2 counts as 0. The result
// is trimmed.
QString PersonDisplayName(const QString& Name, const QString& FirstName, const QString& MidName,
                          const QString& Alias, int NameFormat);
