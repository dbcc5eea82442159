#pragma once
// Small database helpers of the address book's data functions.
#include "core/sqlitedb.h"

// An integer cell; NULL reads 0.
inline qint64 ContactsIntCell(const TSQLiteTable& T, int Index)
{
    return T.IsNull(Index) ? 0 : T.FieldAsInteger(Index);
}

// Runs one statement with bound values; false when it failed.
inline bool ContactsExec(TSQLiteDatabase& Db, const QString& Sql, const TSqlParams& Params = {})
{
    try {
        Db.ExecSQL(Sql, Params);
        return true;
    } catch (const ESQLiteException&) {
        return false;
    }
}
