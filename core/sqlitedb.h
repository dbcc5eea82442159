#pragma once
// Database layer: a thin wrapper over SQLite 3 through which every part of
// the program reads and writes both databases.
//
// Two APIs live side by side:
//  - the text API (ExecSQL / GetTable with a complete SQL text), kept because
//    plug-ins send raw SQL and because stored data must stay compatible;
//  - prepared statements with bound parameters, which the program's own code
//    uses for every value that comes from the user, a file or a plug-in.
//    Text values are bound in their EncodeSqlText form, so rows written either
//    way are byte-identical.
//
// Text encoding: SQL and values are passed to SQLite as UTF-8. A stored value
// that is not valid UTF-8 (written by an older single-byte version) is read
// as Windows-1252.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Every failure of the layer. The message is the whole report.
class ESQLiteException : public std::runtime_error {
public:
    explicit ESQLiteException(const QString& Message);
    QString Message() const { return m_message; }
private:
    QString m_message;
};

// The stored form of every text value: "$" becomes 0x01, then "'" becomes
// "$SQ$". Decoding undoes both in reverse order.
QString EncodeSqlText(const QString& S);
QString DecodeSqlText(const QString& S);

// Storage classes of SQLite, as used for column types.
enum TSQLiteColumnType : int {
    sctInteger = 1,
    sctFloat = 2,
    sctText = 3,
    sctBlob = 4,
    sctNull = 5,
};

// A bound parameter value, bound to the ? marks in order. QString values are
// bound in their EncodeSqlText form; use TSqlRawText to bind a text exactly
// as given; a QByteArray is a blob (an empty one a zero-length blob).
// Write string literals as QString("...") (a bare char pointer would also
// convert to QByteArray). The number of values must equal the number of
// ? marks, otherwise the call raises.
struct TSqlNull {};
struct TSqlRawText { QString Text; };
using TSqlValue = std::variant<TSqlNull, qint64, double, QString, TSqlRawText, QByteArray>;
using TSqlParams = std::vector<TSqlValue>;

class TSQLiteTable;

// One open database file.
class TSQLiteDatabase {
public:
    // Opens (and if need be creates) the file and runs the three PRAGMAs.
    explicit TSQLiteDatabase(const QString& FileName);
    ~TSQLiteDatabase();
    TSQLiteDatabase(const TSQLiteDatabase&) = delete;
    TSQLiteDatabase& operator=(const TSQLiteDatabase&) = delete;

    // Prepares the first statement of SQL, steps it once (it must complete
    // without a row) and finalizes it, also when it fails. Raises
    // ESQLiteException.
    void ExecSQL(const QString& SQL);
    void ExecSQL(const QString& SQL, const TSqlParams& Params);

    // Runs a query and returns its complete result; the caller owns it.
    std::unique_ptr<TSQLiteTable> GetTable(const QString& SQL);
    std::unique_ptr<TSQLiteTable> GetTable(const QString& SQL, const TSqlParams& Params);

    // Whether a table of that name exists (letter case ignored).
    bool TableExists(const QString& Name);

    qint64 GetLastInsertRowID() const;

    // A mark of the database's state: rows written through this connection,
    // the version of the data as other connections wrote it, and the
    // version of the schema. Equal marks mean that nothing was written in
    // between, so results read before still hold.
    struct TChangeMark {
        qint64 Changes = -1;
        qint64 DataVersion = -1;
        qint64 SchemaVersion = -1;
        bool operator==(const TChangeMark&) const = default;
    };
    // A mark that equals no other when the state cannot be read.
    TChangeMark ChangeMark();

    QString FileName() const { return m_fileName; }
    sqlite3* Handle() const { return m_db; }

private:
    friend class TSQLiteTable;
    sqlite3* m_db = nullptr;
    QString m_fileName;
};

// The complete result of one query, held in memory, with a row cursor.
class TSQLiteTable {
public:
    TSQLiteTable(TSQLiteDatabase& Database, const QString& SQL);
    TSQLiteTable(TSQLiteDatabase& Database, const QString& SQL, const TSqlParams& Params);
    ~TSQLiteTable();
    TSQLiteTable(const TSQLiteTable&) = delete;
    TSQLiteTable& operator=(const TSQLiteTable&) = delete;

    // Columns are known from the first row on: a result without rows has
    // no columns.
    int RowCount() const { return m_rowCount; }
    int ColumnCount() const { return m_columnCount; }
    QString ColumnName(int Index) const;   // upper case
    int ColumnType(int Index) const;       // TSQLiteColumnType
    int CurrentRow() const { return m_row; }

    bool Eof() const { return m_row >= m_rowCount; }
    bool Bof() const { return m_row == 0; }
    bool Next();
    bool Previous();
    bool MoveFirst();
    bool MoveLast();

    // Column of Name, letter case ignored; the first of equal names wins.
    int FieldIndex(const QString& Name) const;

    // Getters of the current row. Each raises at the end of the table and
    // for an index outside the columns.
    //
    // FieldText: the cell as text without DecodeSqlText: an integer in
    // decimal and a float with the locale's decimal separator (an absent
    // number reads "0"), text and blob bytes as text (absent: empty).
    QString FieldText(int Index) const;
    // FieldText decoded by DecodeSqlText; an absent integer reads "0".
    QString FieldByName(const QString& Name) const;
    // Empty for an absent cell, else FieldText decoded by DecodeSqlText.
    QString FieldAsString(int Index) const;
    // Absent: 0. Integer and float columns only (a float is truncated).
    qint64 FieldAsInteger(int Index) const;
    double FieldAsDouble(int Index) const;
    // Absent (NULL or zero bytes): nullptr; blob columns only. The array
    // stays owned by the table.
    const QByteArray* FieldAsBlob(int Index) const;
    QByteArray FieldAsBlobText(int Index) const;

    // Whether the current row's cell holds no value (NULL).
    bool IsNull(int Index) const;

    // The first column of every row of SQL, each as FieldAsString reads
    // it, without holding the whole result: for long lists of one column.
    static QStringList ColumnStrings(TSQLiteDatabase& Database, const QString& SQL);

private:
    struct Cell;
    static std::unique_ptr<Cell> ReadCell(sqlite3_stmt* Stmt, int Column, int Type);
    static QString CellText(const Cell* C, int Type);
    void Run(TSQLiteDatabase& Database, const QString& SQL, const TSqlParams* Params);
    const Cell* CellAt(int Index) const;

    std::vector<std::unique_ptr<Cell>> m_cells;
    std::vector<QString> m_columnNames;
    std::vector<int> m_columnTypes;
    int m_rowCount = 0;
    int m_columnCount = 0;
    int m_row = 0;
};

// The two open databases and their shared current result tables.
extern std::unique_ptr<TSQLiteDatabase> MainDatabase;
extern std::unique_ptr<TSQLiteTable> MainQuery;
extern std::unique_ptr<TSQLiteDatabase> SnippetsDatabase;
extern std::unique_ptr<TSQLiteTable> SnippetsQuery;
