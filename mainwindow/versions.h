#pragma once
// The versions of a project: rows of the table "versions" with a version
// text (at most 19 characters, not unique), a publication time in Unix
// seconds, a state (an index into Settings\Version\StateList) and a
// description, plus the files attached to each version (owner kind 2).
//
// These functions read and write the rows; the versions page and the
// version dialog call them and show their failures. Every value is a bound
// parameter; sort orders from the settings pass a whitelist.

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QDate;
class TSQLiteDatabase;

// Maximum lengths of the dialog's fields.
inline constexpr int MaxVersionLength = 19;
inline constexpr int MaxVersionDescriptionLength = 1024;

// The values of one version row. Description keeps its stored CR LF.
struct TVersionData {
    QString Version;
    qint64 PublishTime = 0;   // Unix seconds
    int State = 0;            // -1 for none
    QString Description;

    bool operator==(const TVersionData&) const = default;
};

// One row of the list, with the names of its attached files.
struct TVersionRow {
    qint64 Id = -1;
    TVersionData Data;
    QString FilesText;   // the file-name parts, ordered by name (case ignored), joined by ", "
};

// One attached file of a version, for the open-file submenu.
struct TVersionFile {
    qint64 Id = -1;
    QString Name;   // the file-name part of the stored name
};

// ---------------------------------------------------------------------------
// Sorting

// The sort keys by column tag: 0 "version", 1 "publishtime", 2 "state",
// 3 "description", 4 "id"; the files column (tag 5) and any other tag have
// none (empty).
QString VersionSortKey(int Tag);
// The sort order of the list unless the settings say otherwise.
QString DefaultVersionSortOrder();
// The text after "ORDER BY": the stored order through the column whitelist
// (the default when nothing valid is left), followed by the id, so versions
// that agree in every sorted column, such as two rows with the same version
// text, keep the order in which they were added.
QString VersionOrderBySql(const QString& SortOrder);
// The new order after a click on column ClickedTag, built from the keys of
// TagsInColumnOrder (the displayed order; tags without a key are skipped):
// with Shift "*" + the clicked key followed by the others; otherwise a
// stored order that leads with the key ("key|", case ignored) turns
// descending, one that leads with "*key|" ascending again, and any other
// gets the new order. A tag without a key leaves Stored as it is.
QString VersionSortOrderAfterClick(const QString& Stored, int ClickedTag, const QList<int>& TagsInColumnOrder,
                                   bool Shift);
// The tag of the column the order leads with, Descending set for a leading
// "*"; -1 when it leads with no known key.
int VersionSortColumnTag(const QString& SortOrder, bool& Descending);

// ---------------------------------------------------------------------------
// Texts of the list

// The State-th entry of StateList, empty when State is outside it.
QString VersionStateText(int State, const QStringList& StateList);
// The description on one line: every CR LF becomes one blank.
QString VersionDescriptionLine(const QString& Description);

// ---------------------------------------------------------------------------
// Reading and writing

// The project's versions in the order of SortOrder, each with its files
// text (one query for the versions, one for all their files). Raises
// ESQLiteException.
std::vector<TVersionRow> ReadVersionList(TSQLiteDatabase& Db, qint64 ProjectId, const QString& SortOrder);

// The row with that id; false unless exactly one row answers.
bool ReadVersion(TSQLiteDatabase& Db, qint64 Id, TVersionData& Data);

// The attached files of a version ordered by stored name, case ignored.
// Raises ESQLiteException.
std::vector<TVersionFile> ReadVersionFiles(TSQLiteDatabase& Db, qint64 VersionId);

// INSERT of a new version of the project; returns the new row id. Raises
// ESQLiteException.
qint64 InsertVersion(TSQLiteDatabase& Db, qint64 ProjectId, const TVersionData& Data);
// UPDATE of every value of the row Id. Raises ESQLiteException.
void UpdateVersion(TSQLiteDatabase& Db, qint64 Id, const TVersionData& Data);

// Deletes the versions and their attached files in one exclusive
// transaction, the last id first. Each version goes as a whole (its row
// and its files' rows) or not at all; a version that fails does not stop
// the others. The copies of the deleted files are removed from
// AttachmentsDir only after the commit. To-dos that carry a deleted
// version's text are not changed. False when a version or the commit
// failed.
bool DeleteVersionRows(TSQLiteDatabase& Db, const QList<qint64>& Ids, const QString& AttachmentsDir);

// The calendar date of a publication time (Unix seconds).
QDate PublishDate(qint64 PublishTime);
// The publication time after the date was changed to NewDate: the new date
// with the time of day of StoredTime (Unix seconds).
qint64 PublishTimeOnDate(qint64 StoredTime, const QDate& NewDate);
