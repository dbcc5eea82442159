/*
 * Reduces the input to a family name, a given-name block and an alias, then arranges them by the
 * format. The alias suffix carries its own leading blank, so it can be appended directly to
 * whatever precedes it.
 */
#include "core/persondisplay.h"

#include <QStringList>

namespace {

// The non-empty trimmed parts joined by single blanks.
QString JoinParts(std::initializer_list<QString> Parts)
{
    QStringList kept;
    for (const QString& p : Parts) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            kept.append(t);
    }
    return kept.join(QLatin1Char(' '));
}

} // namespace

QString PersonDisplayName(const QString& Name, const QString& FirstName, const QString& MidName,
                          const QString& Alias, int NameFormat)
{
    const QString family = Name.trimmed();
    const QString given = JoinParts({FirstName, MidName});
    const QString alias = Alias.trimmed();
    // Past this check at least one name is present, so the bracketed alias has a name before it.
    if (family.isEmpty() && given.isEmpty())
        return alias;
    const QString aliasPart = alias.isEmpty() ? QString() : QStringLiteral(" (") + alias + QLatin1Char(')');
    QString result;
    switch (NameFormat) {
    case 1:
        result = JoinParts({family, given}) + aliasPart;
        break;
    case 2: {
        // The remainder as format 1 writes it after the family name: it
        // starts with the blank that separates it.
        const QString remainder = (given.isEmpty() ? QString() : QStringLiteral(" ") + given) + aliasPart;
        // "Muster" with "Eva" gives "Muster, Eva"; "Muster" alone gets no comma. Without a family
        // name the text starts with a blank, which the final trim removes.
        if (family.isEmpty() || remainder.isEmpty())
            result = family + remainder;
        else
            result = family + QLatin1Char(',') + remainder;
        break;
    }
    default:
        result = JoinParts({given, family}) + aliasPart;
        break;
    }
    return result.trimmed();
}
