/*
 * Builds the SQL shared by the address-book tables and runs it. Table and column names are put
 * into the statement as they stand, so they must come from the code, while values are bound to ?
 * marks in the order of the columns. Database failures come back as false or -1. For a delete,
 * RunContactsDelete holds the transaction and its Body gathers file paths, for instance through
 * DeleteOwnedFileRows.
 */
#include "contacts/contactsrows.h"

#include "mainwindow/attachedfiles.h"

#include <QRegularExpression>

QString ContactsEMailCell(const QString& Text)
{
    QString text = Text.trimmed();
    // The pair \r\n is tried first, so "a\r\nb" becomes "a, b" and not "a, , b". Trimming
    // beforehand keeps a final line end from leaving a comma.
    static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n"));
    text.replace(lineEnds, QStringLiteral(", "));
    return text;
}

QStringList AppendQualifiedColumns(QStringList List, const QString& Prefix, std::span<const char* const> Columns)
{
    for (const char* c : Columns)
        List.append(Prefix + QLatin1String(c));
    return List;
}

// Values needs at least as many places as Columns. Without exactly one matching row it is left
// untouched; a column the table lacks gives an empty text.
bool ReadContactsRow(TSQLiteDatabase& Db, const char* Table, qint64 Id, std::span<const char* const> Columns,
                     std::span<QString> Values,
                     const std::function<QString(const TSQLiteTable& T, size_t Column, int Field)>& Cell,
                     const std::function<void(const TSQLiteTable& T)>& Rest)
{
    try {
        auto t = Db.GetTable(QStringLiteral("SELECT * FROM ") + QLatin1String(Table) + QStringLiteral(" WHERE id = ?;"),
                             TSqlParams{Id});
        if (t->RowCount() != 1)
            return false;
        for (size_t i = 0; i < Columns.size(); ++i) {
            const int index = t->FieldIndex(QLatin1String(Columns[i]));
            if (index < 0)
                Values[i].clear();
            else
                Values[i] = Cell(*t, i, index);
        }
        if (Rest)
            Rest(*t);
        return true;
    } catch (const ESQLiteException&) {
        return false;
    }
}

// With FirstColumn given, its value must be the first in Params: FirstColumn a and Columns b, c
// give T(a,b,c) VALUES(?,?,?).
qint64 InsertContactsRow(TSQLiteDatabase& Db, const QString& Table, std::span<const char* const> Columns,
                         const TSqlParams& Params, const QString& FirstColumn)
{
    QStringList cols, marks;
    if (!FirstColumn.isEmpty()) {
        cols.append(FirstColumn);
        marks.append(QStringLiteral("?"));
    }
    for (const char* c : Columns) {
        cols.append(QLatin1String(c));
        marks.append(QStringLiteral("?"));
    }
    if (!ContactsExec(Db, QStringLiteral("INSERT INTO ") + Table + QLatin1Char('(') + cols.join(QLatin1Char(','))
                              + QStringLiteral(") VALUES(") + marks.join(QLatin1Char(',')) + QStringLiteral(");"),
                      Params))
        return -1;
    // Read at once, since the next insert on this connection replaces it.
    return Db.GetLastInsertRowID();
}

bool UpdateContactsRow(TSQLiteDatabase& Db, const QString& Table, std::span<const char* const> Columns,
                       TSqlParams Params, qint64 Id)
{
    QStringList sets;
    for (const char* c : Columns)
        sets.append(QLatin1String(c) + QStringLiteral("=?"));
    // The id fills the last mark, the one in WHERE; Params is a copy, so the caller's list doesn't
    // grow.
    Params.push_back(Id);
    return ContactsExec(Db, QStringLiteral("UPDATE ") + Table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                                + QStringLiteral(" WHERE id=?;"),
                        Params);
}

bool RunContactsDelete(TSQLiteDatabase& Db, const std::function<bool(QStringList& Copies)>& Body)
{
    if (!ContactsExec(Db, QStringLiteral("BEGIN EXCLUSIVE TRANSACTION;")))
        return false;
    QStringList copies;
    // COMMIT is tried only when Body succeeds, and a failed COMMIT is rolled back too. Files are
    // removed after the commit because a rollback could not bring them back.
    if (Body(copies) && ContactsExec(Db, QStringLiteral("COMMIT TRANSACTION;"))) {
        RemoveAttachmentCopies(copies);
        return true;
    }
    ContactsExec(Db, QStringLiteral("ROLLBACK TRANSACTION;"));
    return false;
}

bool DeleteOwnedFileRows(TSQLiteDatabase& Db, int TableId, qint64 RowId, const QString& AttachmentsDir,
                         QStringList& Copies)
{
    QStringList paths;
    const bool ok = DeleteAttachedFileRows(Db, TableId, RowId, AttachmentsDir, paths);
    // Paths are added to those of earlier calls, even on failure; RunContactsDelete then drops
    // them unused.
    Copies += paths;
    return ok;
}
