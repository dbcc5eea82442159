/*
 * Builds the shared inputs and compares results for the to-do tests. Entries and attached files
 * are written with direct SQL into the database the caller passes in, so its tables must exist
 * first. The ids that come back link a file to its entry or name an expected row. Requests and
 * results are then turned into plain values that a test can compare.
 */
#include "test_todolist_data.h"

namespace todotest {

TToDo DefaultOptions()
{
    TToDo o;
    const char* states[] = {"Offen", "Zugewiesen", "Planung", "Entwicklung", "Alpha-Test",
                            "Beta-Test", "Abgeschlossen", "Erledigt", "Ignoriert"};
    // The texts start at index 1, one above the stored value: state 7 finds "Erledigt" in
    // StateStrings[8].
    for (int i = 0; i < 9; ++i)
        o.StateStrings[size_t(i) + 1] = QString::fromUtf8(states[i]);
    const char* priorities[] = {"Sehr hoch", "Hoch", "Normal", "Niedrig", "Sehr niedrig"};
    for (int i = 0; i < 5; ++i)
        o.PriorityStrings[size_t(i) + 1] = QString::fromUtf8(priorities[i]);
    // A tab parts the symbol from its text. The position is the stored type, so type 2 is
    // "Fehler".
    o.ChangeTypeList = {QStringLiteral("+\tHinzugef\u00FCgt"), QStringLiteral("*\tGe\u00E4ndert"),
                        QStringLiteral("-\tFehler"), QStringLiteral("!\tSecurity bug")};
    return o;
}

qint64 AddEntry(TSQLiteDatabase& Db, const TEntry& E)
{
    // The values must stay in the order of the columns. No id is given, so SQLite numbers the rows
    // of a new table from 1.
    Db.ExecSQL(QStringLiteral("INSERT INTO todo (projectid, createtime, finishtime, state, priority, category, "
                              "type, private, title, idnumber, assignedby, assignedto, progress, version, "
                              "description, changelog) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
               {E.Project, E.CreateTime, E.FinishTime, E.State, E.Priority, E.Category, E.Type, E.Private,
                E.Title, E.IdNumber, E.AssignedBy, E.AssignedTo, E.Progress, E.Version, E.Description,
                E.Changelog});
    return Db.GetLastInsertRowID();
}

qint64 AddFile(TSQLiteDatabase& Db, qint64 ToDoId, const QString& FileName)
{
    Db.ExecSQL(QStringLiteral("INSERT INTO files (tableid, tablerowid, filename, attachment, arguments, category, "
                              "description) VALUES (3, ?, ?, '', '', '', '')"),
               {ToDoId, FileName});
    return Db.GetLastInsertRowID();
}

QString Snapshot(TSQLiteDatabase& Db)
{
    // Gives one line such as "1:1:0:entry;2:1:0:entry". Changes to other columns, such as
    // priority, do not show in it.
    auto t = Db.GetTable(QStringLiteral(
        "SELECT group_concat(id || ':' || projectid || ':' || state || ':' || title, ';') FROM todo;"));
    auto m = Db.GetTable(QStringLiteral("SELECT group_concat(name, ';') FROM sqlite_master;"));
    return t->FieldText(0) + QStringLiteral(" # ") + m->FieldText(0);
}

TToDoListRequest ListRequest(qint64 Project, const QString& Filter, const QString& Order, bool Paging, int PerPage,
                             int Page, int PageCount, bool Recount, const QString& ProductVersion)
{
    TToDoListRequest q;
    q.ProjectId = Project;
    q.ViewFilter = Filter;
    q.SortOrder = Order;
    q.UsePageView = Paging;
    q.ItemsPerPage = PerPage;
    q.Page = Page;
    q.PageCount = PageCount;
    q.Recount = Recount;
    q.Macros = CurrentFilterMacroContext(ProductVersion, 0);
    return q;
}

std::vector<qint64> RowIds(const TToDoListResult& R)
{
    std::vector<qint64> ids;
    for (const TToDoRow& row : R.Rows)
        ids.push_back(row.Record.Id);
    return ids;
}

} // namespace todotest
