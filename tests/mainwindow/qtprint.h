/*
 * Both overloads write UTF-8 text in quotes; gtest finds them by argument-dependent lookup in the
 * global namespace they share with QString.
 */
#pragma once
// Readable gtest output for Qt strings.
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& S, std::ostream* Os)
{
    *Os << '"' << S.toStdString() << '"';
}

inline void PrintTo(const QStringList& L, std::ostream* Os)
{
    *Os << '{';
    for (qsizetype i = 0; i < L.size(); ++i)
        *Os << (i ? ", " : "") << '"' << L.at(i).toStdString() << '"';
    *Os << '}';
}
