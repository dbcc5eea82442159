#include "test_todolist_data.h"

namespace todotest {

TToDo DefaultOptions()
{
    TToDo o;
    const char* states[] = {"Offen", "Zugewiesen", "Planung", "Entwicklung", "Alpha-Test",
                            "Beta-Test", "Abgeschlossen", "Erledigt", "Ignoriert"};
    for (int i = 0; i < 9; ++i)
        o.StateStrings[size_t(i) + 1] = QString::fromUtf8(states[i]);
    const char* priorities[] = {"Sehr hoch", "Hoch", "Normal", "Niedrig", "Sehr niedrig"};
    for (int i = 0; i < 5; ++i)
        o.PriorityStrings[size_t(i) + 1] = QString::fromUtf8(priorities[i]);
    o.ChangeTypeList = {QStringLiteral("+\tHinzugef\u00FCgt"), QStringLiteral("*\tGe\u00E4ndert"),
                        QStringLiteral("-\tFehler"), QStringLiteral("!\tSecurity bug")};
    return o;
}

qint64 AddEntry(TSQLiteDatabase& Db, const TEntry& E)
{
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
    auto t = Db.GetTable(QStringLiteral(
        "SELECT group_concat(id || ':' || projectid || ':' || state || ':' || title, ';') FROM todo;"));
    auto m = Db.GetTable(QStringLiteral("SELECT group_concat(name, ';') FROM sqlite_master;"));
    return t->FieldText(0) + QStringLiteral(" # ") + m->FieldText(0);
}

} // namespace todotest
