/*
 * Keeps named filter texts in one ordered vector, where a filter's position is its index. Loading
 * replaces the whole vector and saving writes it back in the same order, so positions found by
 * lookup hold only until the list is next changed. Adding does not look for duplicate names; a
 * caller that wants unique names asks for that first.
 */
#include "todo/filterlist.h"

#include <QLocale>
#include <QStringList>

#include <utility>

void TFilter::Add(const TFilterItem& Item)
{
    m_items.push_back(Item);
}

void TFilter::Put(int Index, const TFilterItem& Item)
{
    if (InRange(Index))
        m_items[static_cast<size_t>(Index)] = Item;
}

bool TFilter::Get(int Index, TFilterItem& Item) const
{
    if (!InRange(Index))
        return false;
    Item = m_items[static_cast<size_t>(Index)];
    return true;
}

void TFilter::Delete(int Index)
{
    if (InRange(Index))
        m_items.erase(m_items.begin() + Index);
}

void TFilter::Exchange(int I, int J)
{
    if (InRange(I) && InRange(J))
        std::swap(m_items[static_cast<size_t>(I)], m_items[static_cast<size_t>(J)]);
}

void TFilter::Clear()
{
    m_items.clear();
}

bool TFilter::NameExists(const QString& Name) const
{
    const QLocale locale = QLocale::system();
    const QString upper = locale.toUpper(Name);
    for (const TFilterItem& item : m_items)
        if (locale.toUpper(item.Name) == upper)
            return true;
    return false;
}

int TFilter::IndexOfExpression(const QString& ViewFilter) const
{
    QString filter = ViewFilter;
    // Stored " AND (state <> 7)" becomes "(state <> 7)", which matches an item whose Expression is
    // "state <> 7"; with equal expressions the lowest index wins.
    if (filter.startsWith(QLatin1String(" AND ")))
        filter.remove(0, 5);
    for (int i = 0; i < Count(); ++i)
        if (filter == QLatin1Char('(') + m_items[static_cast<size_t>(i)].Expression + QLatin1Char(')'))
            return i;
    return -1;
}

void TFilter::LoadFromText(const QString& Text)
{
    Clear();
    if (Text.isEmpty())
        return;
    QString text = Text;
    // CR LF must be folded before lone CR, or each pair would become two breaks and add an empty
    // filter.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A line break after the last line ends that line; it starts no new one.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        TFilterItem item;
        // value() gives an empty string for a missing field, so a line without a tab loads as a
        // name with an empty expression.
        item.Name = fields.value(0);
        item.Expression = fields.value(1);
        m_items.push_back(item);
    }
}

QString TFilter::SaveToText() const
{
    QString text;
    for (const TFilterItem& item : m_items)
        text += item.Name + QLatin1Char('\t') + item.Expression + QLatin1String("\r\n");
    // Drops the last CR LF; for an empty list the text is already empty and stays so.
    text.chop(2);
    return text;
}

void TFilter::Sort(const QString& Keys)
{
    QString keys = Keys.toUpper();
    if (keys.isEmpty())
        keys = QStringLiteral("NAME");
    if (!keys.split(QLatin1Char('|')).contains(QLatin1String("NAME")) || Count() < 2)
        return;
    const QLocale locale = QLocale::system();
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        // Passes repeat until one makes no exchange. The strict ">" keeps equal names in order and
        // lets the loop end. Upper-cased names compare by character code, so "Ä" sorts after "Z".
        for (int i = 0; i + 1 < Count(); ++i) {
            if (locale.toUpper(m_items[static_cast<size_t>(i)].Name)
                > locale.toUpper(m_items[static_cast<size_t>(i + 1)].Name)) {
                Exchange(i, i + 1);
                exchanged = true;
            }
        }
    }
}
