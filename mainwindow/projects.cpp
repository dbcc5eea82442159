/*
 * Reads, writes and deletes project rows and builds the texts shown about them. A row filled by
 * ReadProjectRow can be edited and handed to WriteProjectRow, which finds it again by Id; the name
 * changes only through RenameProject. WriteProjectRow and InsertProject let an ESQLiteException
 * through to the caller, while the lookups turn it into false, zero or an empty list. Deleting has
 * two stages, the rows in a transaction and the file copies after it. RunningStopwatchProjects
 * supplies the count and names that WorkTimeAlertText puts into words.
 */
#include "mainwindow/projects.h"

#include "core/language.h"
#include "mainwindow/attachedfiles.h"
#include "core/sqlitedb.h"
#include "core/sqltransaction.h"


// None of the functions here read or change it, so after a rename or a delete the caller has to
// bring it up to date.
TProject CurrentProject;

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Trailing blanks and line breaks (and other white space) removed.
QString TrimRight(const QString& S)
{
    // End is one past the last character kept. Testing End > 0 first keeps at() off index -1, so a
    // text of blanks alone gives an empty string.
    qsizetype End = S.size();
    while (End > 0 && S.at(End - 1).isSpace())
        --End;
    return S.left(End);
}

QString TextField(const TSQLiteTable& T, const char* Column)
{
    // The row comes from SELECT *, so a table without this column gives an empty text here instead
    // of an error.
    const int Index = T.FieldIndex(QLatin1String(Column));
    return Index < 0 ? QString() : T.FieldAsString(Index);
}

qint64 IntegerField(const TSQLiteTable& T, const char* Column)
{
    // NULL, a missing column and text that is no number all give 0. InsertProject leaves worktime
    // NULL, so a new project reads as 0, and the next WriteProjectRow stores that 0.
    const int Index = T.FieldIndex(QLatin1String(Column));
    if (Index < 0 || T.IsNull(Index))
        return 0;
    // Older rows may hold the number as text.
    return T.FieldByName(QLatin1String(Column)).toLongLong();
}

} // namespace

bool ReadProjectRow(TSQLiteDatabase& Db, const QString& Name, TProjectRow& Row)
{
    try {
        const auto T = Db.GetTable(QStringLiteral("SELECT * FROM projects WHERE name = ?;"), {Name});
        if (T->RowCount() != 1)
            return false;
        // Filled apart from Row, so an exception halfway leaves the caller's row as it was.
        TProjectRow R;
        R.Id = IntegerField(*T, "id");
        R.Name = TextField(*T, "name");
        R.Title = TextField(*T, "title");
        R.Edition = TextField(*T, "edition");
        R.Type = TextField(*T, "type");
        R.Version = TextField(*T, "version");
        R.WorkTime = IntegerField(*T, "worktime");
        R.WorkTimeStart = IntegerField(*T, "worktimestart");
        R.Language = TextField(*T, "language");
        R.IconFile = TextField(*T, "iconfile");
        R.PrjFile = TextField(*T, "prjfile");
        R.PrjPath = TextField(*T, "prjpath");
        R.PrjPrgFile = TextField(*T, "prjprgfile");
        R.ProgLang = TextField(*T, "proglang");
        R.UserDef = TextField(*T, "userdef");
        R.Description = TextField(*T, "description");
        R.Notes = TextField(*T, "notes");
        Row = R;
        return true;
    } catch (const ESQLiteException&) {
        return false;
    }
}

void WriteProjectRow(TSQLiteDatabase& Db, const TProjectRow& Row)
{
    // The values are matched by position: their order must follow the SET list, with Id last for
    // the WHERE. Name is not among them, so a changed Row.Name is not stored. An Id that matches
    // no row changes nothing and raises nothing.
    Db.ExecSQL(QStringLiteral("UPDATE projects SET title = ?, edition = ?, type = ?, version = ?, "
                              "worktime = ?, worktimestart = ?, language = ?, iconfile = ?, "
                              "prjfile = ?, prjpath = ?, prjprgfile = ?, proglang = ?, userdef = ?, "
                              "description = ?, notes = ? WHERE id = ?;"),
               {Row.Title, Row.Edition, Row.Type, Row.Version, Row.WorkTime, Row.WorkTimeStart,
                Row.Language, Row.IconFile, Row.PrjFile, Row.PrjPath, Row.PrjPrgFile, Row.ProgLang,
                Row.UserDef, Row.Description, Row.Notes, Row.Id});
}

bool ProjectNameExists(TSQLiteDatabase& Db, const QString& Name)
{
    try {
        return Db.GetTable(QStringLiteral("SELECT name FROM projects WHERE name = ?;"), {Name})->RowCount() > 0;
    } catch (const ESQLiteException&) {
        return false;
    }
}

QString UniqueProjectName(TSQLiteDatabase& Db, const QString& Prefix)
{
    // Gaps are used again: with "P 1" and "P 3" taken the result is "P 2". A failing query counts
    // as a free name and so ends the loop. The name is not reserved; it stays free until a row is
    // inserted.
    for (qint64 N = 1;; ++N) {
        const QString Name = Prefix + QLatin1Char(' ') + QString::number(N);
        if (!ProjectNameExists(Db, Name))
            return Name;
    }
}

QString PreDefUserDefText(QStringList& List)
{
    QString Text;
    // The entries "a=b" and "c" give "ab=", CR LF, "c=". As each line ends in "=", the final trim
    // removes just the last CR LF, and blanks inside an entry stay.
    for (QString& Entry : List) {
        Entry.remove(QLatin1Char('='));
        Text += Entry + QLatin1Char('=') + CrLf;
    }
    return TrimRight(Text);
}

qint64 InsertProject(TSQLiteDatabase& Db, const QString& Name, const QString& UserDef)
{
    Db.ExecSQL(QStringLiteral("INSERT INTO projects(name,title,edition,type,language,version,iconfile,"
                              "prjfile,prjpath,proglang,userdef,description,notes) "
                              "VALUES(?,?,'','','','','','','','',?,'','');"),
               {Name, Name, UserDef});
    // This is the id of the connection's latest insert, so no other insert may come between the
    // two calls.
    return Db.GetLastInsertRowID();
}

bool RenameProject(TSQLiteDatabase& Db, const QString& OldName, QString& NewName)
{
    // Has to come before the lookup, which would otherwise find the project's own row and report
    // the name as taken.
    if (OldName == NewName)
        return true;
    try {
        if (Db.GetTable(QStringLiteral("SELECT name FROM projects WHERE name = ?;"), {NewName})->RowCount() > 0) {
            // Lets a caller that edits the name in place show the old one again. The failing
            // update below leaves NewName as it was passed.
            NewName = OldName;
            return false;
        }
    } catch (const ESQLiteException&) {
        // The update is still tried: the unique name column refuses a taken
        // name by itself.
    }
    // The result is whether the row now carries the new name, so the tree
    // never shows a name the row no longer has.
    try {
        Db.ExecSQL(QStringLiteral("UPDATE projects SET name = ? WHERE name = ?;"), {NewName, OldName});
    } catch (const ESQLiteException&) {
        return false;
    }
    return true;
}

QStringList ProjectNames(TSQLiteDatabase& Db)
{
    try {
        return TSQLiteTable::ColumnStrings(Db, QStringLiteral("SELECT name FROM projects ORDER BY name ASC;"));
    } catch (const ESQLiteException&) {
    }
    return QStringList();
}

bool DeleteProjectByName(TSQLiteDatabase& Db, const QString& Name, const QString& AttachmentsDir)
{
    QStringList Copies;
    const bool Committed = RunInImmediateTransaction(Db, [&] {
        // With no such project the loop does not run and the empty transaction still counts as
        // success.
        const auto Ids = Db.GetTable(QStringLiteral("SELECT id FROM projects WHERE name = ?;"), {Name});
        for (; !Ids->Eof(); Ids->Next()) {
            const qint64 Id = Ids->FieldAsInteger(0);
            // The attached files of the project, of its versions and of its
            // to-dos; their copies are removed after the commit.
            auto DeleteFilesOf = [&](int TableId, qint64 RowId) {
                QStringList Paths;
                // The exception leaves the whole lambda, so one failure stops the deletion of the
                // entire project.
                if (!DeleteAttachedFileRows(Db, TableId, RowId, AttachmentsDir, Paths))
                    throw ESQLiteException(QStringLiteral("DeleteAttachedFileRows"));
                Copies += Paths;
            };
            // Files go first: the ids of versions and to-dos are looked up by projectid, and once
            // those rows were deleted their files could no longer be found.
            DeleteFilesOf(foProject, Id);
            for (auto [Table, Owner] : {std::pair{"versions", foVersion}, std::pair{"todo", foToDo}}) {
                // A table name cannot be a bound parameter, so it is put into the text; it comes
                // from the two literals above.
                const auto Rows = Db.GetTable(QStringLiteral("SELECT id FROM %1 WHERE projectid = ?;")
                                                  .arg(QLatin1String(Table)),
                                              {Id});
                for (; !Rows->Eof(); Rows->Next())
                    DeleteFilesOf(Owner, Rows->FieldAsInteger(0));
            }
            Db.ExecSQL(QStringLiteral("DELETE FROM persrole WHERE projectid = ?;"), {Id});
            Db.ExecSQL(QStringLiteral("DELETE FROM versions WHERE projectid = ?;"), {Id});
            Db.ExecSQL(QStringLiteral("DELETE FROM todo WHERE projectid = ?;"), {Id});
            Db.ExecSQL(QStringLiteral("DELETE FROM projects WHERE id = ?;"), {Id});
        }
    });
    if (!Committed)
        return false;

    // The rows are gone; now their copies. A copy that another row still
    // names stays.
    QStringList Remove;
    // The query runs after the commit, so this project's own rows no longer count as users of a
    // copy. Two of its rows sharing one copy list the path twice, and it is taken once. When the
    // query fails the copy stays, since a leftover file does less harm than a lost one.
    for (const QString& Path : std::as_const(Copies)) {
        if (Remove.contains(Path))
            continue;
        try {
            if (Db.GetTable(QStringLiteral("SELECT id FROM files WHERE attachment = ?;"), {FileNamePart(Path)})
                    ->RowCount()
                > 0)
                continue;
        } catch (const ESQLiteException&) {
            continue;
        }
        Remove << Path;
    }
    RemoveAttachmentCopies(Remove);
    return true;
}

int RunningStopwatchProjects(TSQLiteDatabase& Db, QString& Names)
{
    Names.clear();
    try {
        const auto T = Db.GetTable(QStringLiteral("SELECT name FROM projects WHERE worktimestart > 1 ORDER BY name;"));
        int Listed = 0;
        for (; !T->Eof(); T->Next()) {
            // Checked before adding, so exactly ten names get no "...". With twelve, ten names and
            // "..." are listed and the result is still 12, because RowCount does not depend on
            // where the loop stopped.
            if (Listed == 10) {
                Names += QStringLiteral("...") + CrLf;
                break;
            }
            Names += T->FieldAsString(0) + CrLf;
            ++Listed;
        }
        return T->RowCount();
    } catch (const ESQLiteException&) {
        Names.clear();
        return 0;
    }
}

QString WorkTimeAlertText(int Count, const QString& Names)
{
    QString First;
    // The single name stands inside quotation marks, so its CR LF must be trimmed or the closing
    // mark would land on the next line. Any other count, 0 included, takes the plural text.
    if (Count == 1)
        First = GetLangText(QStringLiteral("Main|MsgWorkTimeAlertPrj1Text"),
                            QStringLiteral("Für das Projekt \"%s1%\" ist die Arbeitszeiterfassung noch aktiv.%w%"),
                            {TrimRight(Names)});
    else
        First = GetLangText(QStringLiteral("Main|MsgWorkTimeAlertPrj2Text"),
                            QStringLiteral("Für %s1% Projekte ist die Arbeitszeiterfassung noch aktiv:%w%%w%%s2%%w%"),
                            {QString::number(Count), TrimRight(Names)});
    return First + CrLf
           + GetLangText(QStringLiteral("Main|MsgWorkTimeAlertText"),
                         QStringLiteral("Die Erfassung der Arbeitszeit wird nach dem Beenden fortgesetzt.%w%%w%"
                                        "Möchten Sie Halvorn Manager dennoch beenden?"));
}

QString ProjectInfoNameText(const QString& Title, const QString& Edition, const QString& Version,
                            const QString& Type)
{
    // "Editor", "Pro", "2.1" and "Beta" give "Editor (Pro) 2.1 - Beta". With an empty version the
    // blank before it remains.
    QString Text = Title;
    if (!Edition.isEmpty())
        Text += QStringLiteral(" (") + Edition + QLatin1Char(')');
    Text += QLatin1Char(' ') + Version;
    if (!Type.isEmpty())
        Text += QStringLiteral(" - ") + Type;
    return Text;
}

QString ProjectInfoDescText(const QString& Description)
{
    QString Text = Description;
    // The pair is replaced before the single characters, otherwise each CR LF would leave two
    // blanks. The cut to 250 counts the text after these replacements.
    Text.replace(CrLf, QStringLiteral(" "));
    Text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    Text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Text.left(250);
}
