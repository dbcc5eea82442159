#pragma once
// One immediate transaction around a piece of database work.

#include "core/sqlitedb.h"

// Runs Work inside "BEGIN IMMEDIATE TRANSACTION;" ... "END TRANSACTION;".
// True when the work committed. False when the transaction could not begin
// (Work is not run then), or when Work or the commit raised an
// ESQLiteException: the transaction is then rolled back (a failed rollback
// is passed over).
template <class TWork>
bool RunInImmediateTransaction(TSQLiteDatabase& Db, TWork&& Work)
{
    try {
        Db.ExecSQL(QStringLiteral("BEGIN IMMEDIATE TRANSACTION;"));
    } catch (const ESQLiteException&) {
        return false;
    }
    try {
        Work();
        Db.ExecSQL(QStringLiteral("END TRANSACTION;"));
    } catch (const ESQLiteException&) {
        try {
            Db.ExecSQL(QStringLiteral("ROLLBACK TRANSACTION;"));
        } catch (const ESQLiteException&) {
        }
        return false;
    }
    return true;
}
