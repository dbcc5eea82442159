#pragma once
// The values of one record of an address-book table whose written columns
// are a fixed list of names (persons, customers, licences): one text per
// column, reached by the column's name.

#include <QByteArrayAlgorithms>
#include <QString>

#include <array>
#include <span>

// The index of Column in Columns; -1 when it is not one of them.
inline int ContactsColumnIndex(std::span<const char* const> Columns, const char* Column)
{
    for (size_t i = 0; i < Columns.size(); ++i)
        if (qstrcmp(Columns[i], Column) == 0)
            return int(i);
    return -1;
}

// Values is indexed like the table's column list Columns(). Value gives ""
// for a name that is not a column; SetValue ignores one.
template <size_t N, const std::array<const char*, N>& (*Columns)()>
struct TContactsRecordValues {
    std::array<QString, N> Values;

    QString Value(const char* Column) const
    {
        const int i = ContactsColumnIndex(Columns(), Column);
        return i < 0 ? QString() : Values[size_t(i)];
    }
    void SetValue(const char* Column, const QString& Text)
    {
        if (const int i = ContactsColumnIndex(Columns(), Column); i >= 0)
            Values[size_t(i)] = Text;
    }
};
