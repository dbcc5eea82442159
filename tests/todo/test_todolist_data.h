#pragma once
// Shared fixtures of the to-do list tests: display options with the
// German default texts, and a real main database in a temporary folder
// with rows added through bound parameters.

#include "core/settings.h"
#include "core/sqlitedb.h"
#include "todo/todolist.h"

#include <QString>

#include <vector>

#include "common/testutil.h"

namespace todotest {

// Settings.ToDo defaults with the state, priority and change-type texts
// that LoadSettings would give in German.
TToDo DefaultOptions();

// One entry to insert; unset fields take these values.
struct TEntry {
    qint64 Project = 1;
    qint64 State = 0;
    qint64 Priority = 2;
    qint64 Type = 0;
    qint64 Private = 0;
    qint64 Progress = 0;
    QString Title = QStringLiteral("entry");
    QString Category;
    QString Version;
    QString IdNumber;
    QString AssignedBy;
    QString AssignedTo;
    QString Description;
    QString Changelog;
    qint64 CreateTime = 1230076800;   // 24.12.2008 00:00
    qint64 FinishTime = 1230163200;   // 25.12.2008 00:00
};

// Inserts the entry into Db and returns its id.
qint64 AddEntry(TSQLiteDatabase& Db, const TEntry& E);
// Attaches a file (files.tableid 3) to an entry; returns the files row id.
qint64 AddFile(TSQLiteDatabase& Db, qint64 ToDoId, const QString& FileName);

// Every row of todo and the names of all schema objects, to prove that a
// query changed nothing.
QString Snapshot(TSQLiteDatabase& Db);

// A request for the list of a project's to-dos; the filter macros know
// ProductVersion as the product version.
TToDoListRequest ListRequest(qint64 Project, const QString& Filter, const QString& Order, bool Paging, int PerPage,
                             int Page, int PageCount, bool Recount, const QString& ProductVersion);

// The entry ids of a loaded list, in its order.
std::vector<qint64> RowIds(const TToDoListResult& R);

} // namespace todotest
