#pragma once
// The persons involved in a project (table persrole): the rows of the
// project page's list lvPersRole with their sort order, the entries of the
// role dialog's person picker, and writing entries. Every value is bound.

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class TSQLiteDatabase;

// Column tags of lvPersRole.
enum TPersRoleTag : int { prName = 0, prEMail, prRole, prDescription, prId, kPersRoleColumnCount };

const QStringList& PersRoleSortKeysByTag();
QString PersRoleDefaultSortOrder();
// The stored sort order with the name key written out for NameFormat
// (format 0: first name first) and the e-mail key covering both address
// fields, as "|"-separated items for SortOrderToSql.
QString PersRoleSortKeys(const QString& SortOrder, int NameFormat);
// The ORDER BY text: every column of a key gets that key's direction;
// unknown columns are dropped, nothing left gives the default.
QString PersRoleOrderBySql(const QString& SortOrder, int NameFormat);

struct TPersRoleRow {
    qint64 Id = -1;
    qint64 PersonId = -1;
    QString Name, FirstName, MidName, Alias, PrivEMail, WorkEMail;
    int Gender = 3;
    QString Role, Description;
};

// The entries of a project whose person exists, in the sort order. Ok
// false when the query failed.
std::vector<TPersRoleRow> LoadPersRoles(TSQLiteDatabase& Db, qint64 ProjectId, const QString& SortOrder,
                                        int NameFormat, bool* Ok = nullptr);

struct TPersRoleRecord {
    qint64 Id = -1;
    qint64 ProjectId = -1;
    qint64 PersonId = -1;
    QString Role, Description;
};
bool ReadPersRole(TSQLiteDatabase& Db, qint64 Id, TPersRoleRecord& Record);
// The new id, -1 when the insert failed.
qint64 InsertPersRole(TSQLiteDatabase& Db, const TPersRoleRecord& Record);
bool UpdatePersRole(TSQLiteDatabase& Db, const TPersRoleRecord& Record);
bool DeletePersRole(TSQLiteDatabase& Db, qint64 Id);
// The personid of an entry; -1 when there is none.
qint64 PersRolePersonId(TSQLiteDatabase& Db, qint64 Id);

// One entry of the person picker: display name + " [" + id + "]".
struct TPickerPerson {
    qint64 Id = -1;
    QString Text;
    int Image = 34;
};
// All persons, ordered for NameFormat (family name first for 1 and 2).
std::vector<TPickerPerson> PickerPersons(TSQLiteDatabase& Db, int NameFormat);
// The id at the end of a picker entry (between the last "[" and the last
// character); -1 when it is not a number.
qint64 PickerEntryId(const QString& Text);
