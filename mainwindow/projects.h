#pragma once
// Project records: one row of the table "projects" per project. The name is
// unique (exact comparison) and is also the text of the project's node in
// the navigation tree. These functions read and write the rows; the main
// window calls them and shows their failures.
//
// Every value goes through bound parameters; text values are bound in their
// stored form (EncodeSqlText) by the database layer.

#include <QString>
#include <QStringList>

#include <vector>

class TSQLiteDatabase;

// One note page of a project.
struct TProjectNote {
    QString Name;
    QString Text;
};

// The project shown in the pages.
struct TProject {
    qint64 Id = -1;             // -1: no project shown
    QString Name;
    bool Modified = false;      // an edit since the last load or save
    QString IconFile;
    std::vector<TProjectNote> Notes;
    int ActiveNote = -1;        // index into Notes, -1 for none
};

extern TProject CurrentProject;

// All columns of a "projects" row. The main window keeps the row it loaded
// and writes it back; the pages put their edits into it before a save, so
// a column without an editing page is written back exactly as it was read.
struct TProjectRow {
    qint64 Id = -1;
    QString Name;
    QString Title;          // product name
    QString Edition;
    QString Type;
    QString Version;
    qint64 WorkTime = 0;    // minutes
    qint64 WorkTimeStart = 0;   // Unix seconds of the running stopwatch, 0 for none
    QString Language;       // one language per line, CR LF separated
    QString IconFile;
    QString PrjFile;
    QString PrjPath;
    QString PrjPrgFile;
    QString ProgLang;
    QString UserDef;        // Name=Value lines
    QString Description;
    QString Notes;
};

// Reads the row of that name. True only when exactly one row comes back
// (Row is filled then); a failing query gives false.
bool ReadProjectRow(TSQLiteDatabase& Db, const QString& Name, TProjectRow& Row);

// Writes the fifteen data columns (title to notes) of the row with Row.Id
// in one UPDATE. Raises ESQLiteException on failure.
void WriteProjectRow(TSQLiteDatabase& Db, const TProjectRow& Row);

// Whether a project of that name exists (exact comparison); a failing
// query gives false.
bool ProjectNameExists(TSQLiteDatabase& Db, const QString& Name);

// Prefix + " 1", Prefix + " 2", ...: the first that no project carries.
QString UniqueProjectName(TSQLiteDatabase& Db, const QString& Prefix);

// The predefined user-defined names as the text of a new project's
// user-defined list: every "=" is removed from the entries of List (List
// keeps the cleaned entries), each entry becomes "entry=" + CR LF, and
// trailing blanks and line breaks are cut.
QString PreDefUserDefText(QStringList& List);

// Inserts a new project whose product name equals its name; worktime,
// worktimestart and prjprgfile stay NULL. Returns the new row id. Raises
// ESQLiteException on failure.
qint64 InsertProject(TSQLiteDatabase& Db, const QString& Name, const QString& UserDef);

// Renames the project OldName. Equal names (exact) succeed at once. When
// another project already carries NewName the result is false and NewName
// becomes OldName. A failing update gives false.
bool RenameProject(TSQLiteDatabase& Db, const QString& OldName, QString& NewName);

// The project names as the database sorts them ("ORDER BY name ASC"); a
// failing query gives the names read so far (none).
QStringList ProjectNames(TSQLiteDatabase& Db);

// Deletes the project of that name with everything it owns, in one
// transaction: its attached files, the attached files of its versions and
// to-dos, its persons' roles, versions and to-dos, and the row itself.
// Either everything goes or nothing does. Only after the commit are the
// copies of the removed attached files deleted from AttachmentsDir; a name
// that is not a bare file name, or a copy that another row still names, is
// left alone. A missing project succeeds without a change. Returns false
// when the transaction failed (nothing was changed then).
bool DeleteProjectByName(TSQLiteDatabase& Db, const QString& Name, const QString& AttachmentsDir);

// The projects whose stopwatch runs ("worktimestart > 1"), sorted by name:
// at most the first ten names, each followed by CR LF, and "...\r\n" after
// them when there are more. Returns the total number of such projects; a
// failing query counts as none.
int RunningStopwatchProjects(TSQLiteDatabase& Db, QString& Names);

// The work-time warning for Count projects with the names text of
// RunningStopwatchProjects, in the current language: the one-project or
// several-projects part, CR LF, and the question.
QString WorkTimeAlertText(int Count, const QString& Names);

// The info panel's name line of a product: the name, " (" + edition + ")"
// when there is one, a blank and the version (always), " - " + type when
// there is one. The description line: the description with every CR LF
// replaced by a blank, cut to 250 characters.
QString ProjectInfoNameText(const QString& Title, const QString& Edition, const QString& Version,
                            const QString& Type);
QString ProjectInfoDescText(const QString& Description);
