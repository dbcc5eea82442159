#pragma once
// The address book's data: the persons list with its search, role filter,
// sort order and pages, the person record, deleting persons with their
// roles and attached files, and the rows of the person dialog's projects
// page. Plain functions over a TSQLiteDatabase; every value is bound.
//
// Search conditions are structured (TPersonsFilter): a search text becomes
// a field set, a LIKE pattern and a negation, never SQL text, so nothing a
// user types or the settings file holds can change what a query does.

#include "contacts/contactsrecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class QDate;
class TSQLiteDatabase;

inline constexpr int kFilesOwnerPerson = 4;     // files.tableid of a person's attachments
inline constexpr int kGenderImageBase = 31;     // image of gender g: 31 + g (0..3)

// Column tags of lvPersons.
enum TPersonsTag : int {
    ptName = 0, ptFirstName, ptMidName, ptAlias, ptEMail, ptId, ptFiles,
    kPersonsColumnCount
};

// The sort keys by tag (the files column has none) and the ORDER BY text of
// a stored sort order (unknown keys dropped, nothing left: the default).
const QStringList& PersonsSortKeysByTag();
QString PersonsDefaultSortOrder();
QString PersonsOrderBySql(const QString& SortOrder);

// 31 + gender, a gender outside 0..3 counting as 3 (unknown).
int PersonGenderImage(int Gender);

// The e-mail cell: private and company addresses joined by CR LF, trimmed,
// every CR LF (and any other line end) replaced by ", ".
QString PersonEMailText(const QString& PrivEMail, const QString& WorkEMail);
// The first entry of an e-mail cell (before the first ","), trimmed.
QString FirstEMailAddress(const QString& EMailText);

// ---------------------------------------------------------------------------
// Search

enum class TPersonsFieldSet { TextFields = 0, Name = 1 };

// A list filter: nothing, everyone, a search of a field set, or one person
// (after adding a person or jumping to one). The persons page keeps the
// filter it last loaded with for its reloads; it lives for the run only.
struct TPersonsFilter {
    enum TKind { Nothing, All, Search, OnePerson };
    TKind Kind = All;
    TPersonsFieldSet Fields = TPersonsFieldSet::TextFields;
    QString Pattern;     // LIKE pattern as the user means it ("*" already "%")
    bool Negate = false;
    qint64 PersonId = -1;   // OnePerson

    bool operator==(const TPersonsFilter&) const = default;
};

// The filter of the search bar's text: empty -> Nothing; "*" or "%" (after
// "*" became "%") -> All; otherwise a leading "^" negates, a remaining "-"
// means the empty text, and the pattern matches whole fields.
TPersonsFilter PersonsSearchFilter(const QString& SearchText, TPersonsFieldSet Fields);
TPersonsFilter PersonsOnePersonFilter(qint64 PersonId);

// The columns a field set searches; with Roles the text fields also search
// persrole.role and persrole.description.
QStringList PersonsSearchColumns(TPersonsFieldSet Fields, bool Roles);

// ---------------------------------------------------------------------------
// The list

struct TPersonRow {
    qint64 Id = -1;
    QString Name, FirstName, MidName, Alias;
    int Gender = 3;
    QString PrivEMail, WorkEMail;
    QString FilesText;   // file-name parts ordered by name (case ignored), joined by ", "
};

struct TPersonsListRequest {
    TPersonsFilter Filter;
    QString RoleFilter;     // LIKE pattern on persrole.role; empty: none
    QString SortOrder;
    bool UsePageView = false;
    int ItemsPerPage = 40;
    int Page = 1;
    int PageCount = -1;     // known so far; below 1: count
    bool Recount = true;
};

struct TPersonsListResult {
    bool Ok = true;
    int Page = 1;
    int PageCount = 1;
    std::vector<TPersonRow> Rows;
};

// The SQL of one list query and its bound values (for tests and benchmarks).
struct TPersonsSql {
    QString Select;     // without LIMIT
    QString Count;
    std::vector<QString> Params;   // bound as text (stored-encoded by the layer)
    bool JoinsRoles = false;       // the role filter applies (an EXISTS over persrole)
};
TPersonsSql PersonsListSql(const TPersonsListRequest& Request, bool RolesExist);

// Whether persrole has any row (a failing query counts as none).
bool PersRoleRowsExist(TSQLiteDatabase& Db);

// Runs the list query; with paging the rows are counted with COUNT (only
// when PageCount is below 1 or Recount is set) and only the page's rows are
// read. A failing query gives Ok false and no rows. The files text is read
// for the returned rows only.
TPersonsListResult QueryPersonsList(TSQLiteDatabase& Db, const TPersonsListRequest& Request);

// The attached files of one person: (files.id, file-name part), ordered by
// file name without regard to case.
std::vector<std::pair<qint64, QString>> PersonFiles(TSQLiteDatabase& Db, qint64 PersonId);


// ---------------------------------------------------------------------------
// The record

// The 35 written columns in their fixed order.
const std::array<const char*, 35>& PersonColumns();

// Values: the gender entry (index 4) holds the number as text.
struct TPersonRecord : TContactsRecordValues<35, PersonColumns> {
    qint64 Id = -1;

    int Gender() const;
};

bool ReadPerson(TSQLiteDatabase& Db, qint64 Id, TPersonRecord& Record);
// The new id, -1 when the insert failed.
qint64 InsertPerson(TSQLiteDatabase& Db, const TPersonRecord& Record);
bool UpdatePerson(TSQLiteDatabase& Db, const TPersonRecord& Record);

// Deletes the persons, their persrole rows and attached-file rows in one
// exclusive transaction; the attachment copies are removed only after the
// commit. A failure rolls everything back. False when anything failed.
bool DeletePersons(TSQLiteDatabase& Db, const QList<qint64>& Ids, const QString& AttachmentsDir);

// The projects page of the person dialog: project name, role, description.
struct TPersonProject {
    QString Project, Role, Description;
};
std::vector<TPersonProject> PersonProjects(TSQLiteDatabase& Db, qint64 PersonId);

// ---------------------------------------------------------------------------
// Birth dates: the locale's short date with a four-digit year.

// The Qt date format used for birth dates (the short format of Locale with
// its year written with four digits).
QString BirthDateFormat();
QString BirthDateToText(const QDate& Date);
// A null date when Text cannot be read.
QDate BirthDateFromText(const QString& Text);
// 1899-12-30, the stored "no birth date".
QDate NoBirthDate();
