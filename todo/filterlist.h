#pragma once
// Named filters of a to-do list.
//
// Text form (the Filters settings keys): one line per filter, the name, a
// tab and the filter text; lines joined by CR LF, none after the last line.
// An empty list is the empty text.

#include <QString>

#include <vector>

struct TFilterItem {
    QString Name;         // should hold no tab and no line break
    QString Expression;   // a bare filter text
};

class TFilter {
public:
    TFilter() = default;
    virtual ~TFilter() = default;

    // Indexes outside the list are ignored by every operation.
    void Add(const TFilterItem& Item);
    void Put(int Index, const TFilterItem& Item);
    bool Get(int Index, TFilterItem& Item) const;
    void Delete(int Index);
    void Exchange(int I, int J);
    void Clear();
    int Count() const { return static_cast<int>(m_items.size()); }

    // Whether a filter has this name, both upper-cased with the locale's rules.
    bool NameExists(const QString& Name) const;

    // Index of the named filter a stored view filter shows: a leading " AND "
    // (exactly) is cut off and the rest compared, case-sensitively and as a
    // whole, with "(" + Expression + ")". -1 when none.
    int IndexOfExpression(const QString& ViewFilter) const;

    // Replaces all filters from the text form: lines end at CR, LF or CR LF;
    // a line's name is the text before its first tab, the expression the text
    // between the first and the second tab (or to the end).
    void LoadFromText(const QString& Text);
    QString SaveToText() const;

    // Sorts by a "|"-separated key list (upper-cased; empty means "NAME").
    // The only key is "NAME"; equal names keep their order.
    void Sort(const QString& Keys);

private:
    bool InRange(int Index) const { return Index >= 0 && Index < Count(); }
    std::vector<TFilterItem> m_items;
};
