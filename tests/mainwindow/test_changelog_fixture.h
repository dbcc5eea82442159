#pragma once
// The fixture database of the changelog and version tests: the schema of
// the main database in a temporary folder, filled from
// tests/data/changelog/fixture.sql (one statement per line).

#include "core/schema.h"
#include "core/sqlitedb.h"

#include "common/testutil.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace hvmtest {

inline QString ChangelogDataFile(const QString& Name)
{
    return QStringLiteral(HVM_TEST_DATA_DIR "/changelog/") + Name;
}

// Creates every table of the main database in Db.
inline void CreateMainSchema(TSQLiteDatabase& Db)
{
    for (const char* Table : {"state", "projects", "versions", "files", "persrole", "todo", "persons",
                              "customers", "licenses"})
        ASSERT_TRUE(CreateSchemaTable(Db, QString::fromLatin1(Table))) << Table;
}

// Runs the statements of the fixture file, one per line ("--" lines are
// comments).
inline void LoadFixture(TSQLiteDatabase& Db, const QString& FileName = ChangelogDataFile("fixture.sql"))
{
    const QByteArray Data = ReadAll(FileName);
    ASSERT_FALSE(Data.isEmpty()) << FileName.toStdString();
    for (const QString& Line : QString::fromUtf8(Data).split(QLatin1Char('\n'))) {
        const QString Sql = Line.trimmed();
        if (Sql.isEmpty() || Sql.startsWith(QLatin1String("--")))
            continue;
        Db.ExecSQL(Sql);
    }
}

} // namespace hvmtest
