#include "core/sqlitedb.h"

#include "core/textcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

std::unique_ptr<TSQLiteDatabase> MainDatabase;
std::unique_ptr<TSQLiteTable> MainQuery;
std::unique_ptr<TSQLiteDatabase> SnippetsDatabase;
std::unique_ptr<TSQLiteTable> SnippetsQuery;

namespace {

const char kErrExecSql[] = "Error executing SQL";
const char kErrPrepare[] = "Could not prepare SQL statement";
const char kErrExecStatement[] = "Error executing SQL statement";
const char kErrRetrieve[] = "Could not retrieve data";
const char kErrEof[] = "Table is at End of File";
const char kErrNotBlob[] = "Not a Blob field";
const char kErrNotNumber[] = "Not an integer or numeric field";

// Finalizes a prepared statement when it goes out of scope, so that no
// failure path (a raise from a step, a bind or a cell conversion) can leave
// an unfinalized statement behind, which would keep the database from
// closing and VACUUM from running.
class TStatement {
public:
    TStatement() = default;
    ~TStatement() { if (m_stmt) sqlite3_finalize(m_stmt); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;
    sqlite3_stmt** Out() { return &m_stmt; }
    sqlite3_stmt* Get() const { return m_stmt; }
private:
    sqlite3_stmt* m_stmt = nullptr;
};

// The message of a failure with a statement: the step's text alone when
// SQLite reports no error for the connection, otherwise followed by the
// statement in double quotes and SQLite's message.
[[noreturn]] void RaiseWithStatement(sqlite3* Db, const char* Text, const QString& SQL)
{
    QString msg = QString::fromLatin1(Text);
    if (Db && sqlite3_errcode(Db) != SQLITE_OK) {
        const char* err = sqlite3_errmsg(Db);
        msg += QStringLiteral(" \"") + SQL + QStringLiteral("\" : ")
            + (err ? DecodeText(err, qsizetype(std::strlen(err))) : QString());
    }
    throw ESQLiteException(msg);
}

void BindParams(sqlite3* Db, sqlite3_stmt* Stmt, const QString& SQL, const TSqlParams& Params)
{
    const int expected = sqlite3_bind_parameter_count(Stmt);
    if (expected != int(Params.size())) {
        throw ESQLiteException(QStringLiteral("%1 \"%2\" : expected %3 parameters, got %4")
                                   .arg(QString::fromLatin1(kErrExecSql), SQL)
                                   .arg(expected)
                                   .arg(Params.size()));
    }
    for (int i = 0; i < expected; ++i) {
        const int pos = i + 1;
        const TSqlValue& v = Params[size_t(i)];
        int rc = SQLITE_OK;
        if (std::holds_alternative<TSqlNull>(v)) {
            rc = sqlite3_bind_null(Stmt, pos);
        } else if (const qint64* n = std::get_if<qint64>(&v)) {
            rc = sqlite3_bind_int64(Stmt, pos, *n);
        } else if (const double* d = std::get_if<double>(&v)) {
            rc = sqlite3_bind_double(Stmt, pos, *d);
        } else if (const QString* s = std::get_if<QString>(&v)) {
            // Stored form, so that a bound row equals one written as text.
            const QByteArray utf8 = EncodeSqlText(*s).toUtf8();
            rc = sqlite3_bind_text64(Stmt, pos, utf8.constData(), sqlite3_uint64(utf8.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        } else if (const TSqlRawText* r = std::get_if<TSqlRawText>(&v)) {
            const QByteArray utf8 = r->Text.toUtf8();
            rc = sqlite3_bind_text64(Stmt, pos, utf8.constData(), sqlite3_uint64(utf8.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        } else if (const QByteArray* b = std::get_if<QByteArray>(&v)) {
            // A null data pointer would bind NULL; an empty array is a
            // zero-length blob.
            rc = b->isEmpty() ? sqlite3_bind_zeroblob(Stmt, pos, 0)
                              : sqlite3_bind_blob64(Stmt, pos, b->constData(),
                                                    sqlite3_uint64(b->size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            RaiseWithStatement(Db, kErrExecSql, SQL);
    }
}

// Prepares the first statement of SQL and binds Params when given.
void Prepare(sqlite3* Db, const QString& SQL, const TSqlParams* Params, TStatement& Stmt)
{
    const QByteArray utf8 = SQL.toUtf8();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(Db, utf8.constData(), int(utf8.size()), Stmt.Out(), &tail);
    if (rc != SQLITE_OK)
        RaiseWithStatement(Db, kErrExecSql, SQL);
    if (!Stmt.Get())
        RaiseWithStatement(Db, kErrPrepare, SQL);
    if (Params)
        BindParams(Db, Stmt.Get(), SQL, *Params);
}

// Steps a query: true with a row, false when it is done; a busy database
// and any other failure raise.
bool StepRow(sqlite3* Db, sqlite3_stmt* Stmt, const QString& SQL)
{
    const int rc = sqlite3_step(Stmt);
    if (rc == SQLITE_DONE)
        return false;
    if (rc == SQLITE_BUSY)
        throw ESQLiteException(QString::fromLatin1(kErrPrepare));
    if (rc != SQLITE_ROW)
        RaiseWithStatement(Db, kErrRetrieve, SQL);
    return true;
}

// The column typing rule: the declared type, compared exactly, decides;
// a column without one (an expression) takes the storage class of its
// value in the first row.
int ColumnTypeOf(sqlite3_stmt* Stmt, int Column)
{
    const char* decl = sqlite3_column_decltype(Stmt, Column);
    if (!decl)
        return sqlite3_column_type(Stmt, Column);
    const QByteArray d(decl);
    if (d == "INTEGER" || d == "BOOLEAN")
        return sctInteger;
    if (d == "NUMERIC" || d == "FLOAT" || d == "DOUBLE" || d == "REAL")
        return sctFloat;
    if (d == "BLOB")
        return sctBlob;
    return sctText;
}

// The general float-to-text form with up to 15 significant digits and the
// locale's decimal separator (no group separators).
QString FloatToText(double Value)
{
    QString s = QString::number(Value, 'g', 15);
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        s.replace(QLatin1Char('.'), point);
    return s;
}

// A double truncated toward zero, clamped to the range of qint64 (NaN
// gives 0) so that no value makes the conversion undefined.
qint64 TruncToInt64(double Value)
{
    if (std::isnan(Value))
        return 0;
    if (Value >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (Value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(Value));
}

[[noreturn]] void RaiseIndexOutOfRange(int Index)
{
    throw ESQLiteException(QStringLiteral("Field index out of range: %1").arg(Index));
}

} // namespace

// ---------------------------------------------------------------------------

ESQLiteException::ESQLiteException(const QString& Message)
    : std::runtime_error(Message.toStdString()), m_message(Message)
{
}

QString EncodeSqlText(const QString& S)
{
    QString r = S;
    r.replace(QLatin1Char('$'), QChar(0x01));
    r.replace(QLatin1Char('\''), QStringLiteral("$SQ$"));
    return r;
}

QString DecodeSqlText(const QString& S)
{
    // Most texts hold neither form: they are returned as they are.
    const QChar* Data = S.constData();
    qsizetype i = 0;
    while (i < S.size() && Data[i] != QLatin1Char('$') && Data[i].unicode() != 0x01)
        ++i;
    if (i == S.size())
        return S;
    QString r = S;
    r.replace(QStringLiteral("$SQ$"), QStringLiteral("'"));
    r.replace(QChar(0x01), QLatin1Char('$'));
    return r;
}

// ---------------------------------------------------------------------------

TSQLiteDatabase::TSQLiteDatabase(const QString& FileName)
    : m_fileName(FileName)
{
    const QByteArray name = QFile::encodeName(FileName);
    const int rc = sqlite3_open(name.constData(), &m_db);
    if (rc != SQLITE_OK) {
        QString msg = QStringLiteral("Failed to open database \"") + FileName + QStringLiteral("\" : ");
        if (m_db) {
            const char* err = sqlite3_errmsg(m_db);
            msg += err ? DecodeText(err, qsizetype(std::strlen(err))) : QString();
            sqlite3_close(m_db);
            m_db = nullptr;
        } else {
            msg += QStringLiteral("unknown error");
        }
        throw ESQLiteException(msg);
    }
    try {
        ExecSQL(QStringLiteral("PRAGMA synchronous = ON;"));
        ExecSQL(QStringLiteral("PRAGMA temp_store = MEMORY;"));
        ExecSQL(QStringLiteral("PRAGMA legacy_file_format = OFF;"));
        // A page cache that holds the whole file (a quarter more for
        // growth), at least SQLite's usual 2 MB and at most 64 MB, so that
        // list pages of a large database do not reread the file.
        const qint64 FileKiB = QFileInfo(FileName).size() / 1024;
        const qint64 CacheKiB = std::clamp<qint64>(FileKiB + FileKiB / 4, 2048, 65536);
        ExecSQL(QStringLiteral("PRAGMA cache_size = -%1;").arg(CacheKiB));
    } catch (...) {
        // The destructor does not run for a failed constructor.
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

TSQLiteDatabase::~TSQLiteDatabase()
{
    if (!m_db)
        return;
    // Every statement is finalized by the layer, so a plain close succeeds;
    // should one ever remain, the connection still closes once it is gone.
    if (sqlite3_close(m_db) != SQLITE_OK)
        sqlite3_close_v2(m_db);
}

void TSQLiteDatabase::ExecSQL(const QString& SQL)
{
    TStatement stmt;
    Prepare(m_db, SQL, nullptr, stmt);
    if (sqlite3_step(stmt.Get()) != SQLITE_DONE)
        RaiseWithStatement(m_db, kErrExecStatement, SQL);
}

void TSQLiteDatabase::ExecSQL(const QString& SQL, const TSqlParams& Params)
{
    TStatement stmt;
    Prepare(m_db, SQL, &Params, stmt);
    if (sqlite3_step(stmt.Get()) != SQLITE_DONE)
        RaiseWithStatement(m_db, kErrExecStatement, SQL);
}

std::unique_ptr<TSQLiteTable> TSQLiteDatabase::GetTable(const QString& SQL)
{
    return std::make_unique<TSQLiteTable>(*this, SQL);
}

std::unique_ptr<TSQLiteTable> TSQLiteDatabase::GetTable(const QString& SQL, const TSqlParams& Params)
{
    return std::make_unique<TSQLiteTable>(*this, SQL, Params);
}

bool TSQLiteDatabase::TableExists(const QString& Name)
{
    // The name is bound rather than spliced into the text.
    const auto table = GetTable(
        QStringLiteral("select [sql] from sqlite_master where [type] = 'table' and lower(name) = ? "),
        TSqlParams{TSqlRawText{Name.toLower()}});
    return table->RowCount() > 0;
}

TSQLiteDatabase::TChangeMark TSQLiteDatabase::ChangeMark()
{
    static qint64 Unreadable = 0;
    TChangeMark Mark;
    try {
        Mark.Changes = sqlite3_total_changes64(m_db);
        Mark.DataVersion = GetTable(QStringLiteral("PRAGMA data_version;"))->FieldAsInteger(0);
        Mark.SchemaVersion = GetTable(QStringLiteral("PRAGMA schema_version;"))->FieldAsInteger(0);
    } catch (const ESQLiteException&) {
        // Never equal to an earlier mark.
        Mark = TChangeMark{-2, --Unreadable, 0};
    }
    return Mark;
}

qint64 TSQLiteDatabase::GetLastInsertRowID() const
{
    return sqlite3_last_insert_rowid(m_db);
}

// ---------------------------------------------------------------------------

// One stored value. Integer and float cells use their number, text, blob
// and null-typed cells their bytes.
struct TSQLiteTable::Cell {
    qint64 Int = 0;
    double Float = 0.0;
    QByteArray Bytes;
};

std::unique_ptr<TSQLiteTable::Cell> TSQLiteTable::ReadCell(sqlite3_stmt* Stmt, int Column, int Type)
{
    if (sqlite3_column_type(Stmt, Column) == SQLITE_NULL)
        return nullptr;
    auto cell = std::make_unique<Cell>();
    switch (Type) {
    case sctInteger:
        cell->Int = sqlite3_column_int64(Stmt, Column);
        break;
    case sctFloat:
        cell->Float = sqlite3_column_double(Stmt, Column);
        break;
    case sctBlob: {
        const void* data = sqlite3_column_blob(Stmt, Column);
        const int size = sqlite3_column_bytes(Stmt, Column);
        if (!data || size <= 0)
            return nullptr;   // an empty blob has no stream
        cell->Bytes = QByteArray(static_cast<const char*>(data), size);
        break;
    }
    default: {
        // Text up to its terminating zero byte.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(Stmt, Column));
        cell->Bytes = QByteArray(text ? text : "");
        break;
    }
    }
    return cell;
}

QString TSQLiteTable::CellText(const Cell* C, int Type)
{
    switch (Type) {
    case sctInteger:
        return C ? QString::number(C->Int) : QStringLiteral("0");
    case sctFloat:
        return C ? FloatToText(C->Float) : QStringLiteral("0");
    default:
        // Text, blob and a null-typed column whose later rows hold values.
        return C ? DecodeText(C->Bytes) : QString();
    }
}

QStringList TSQLiteTable::ColumnStrings(TSQLiteDatabase& Database, const QString& SQL)
{
    QStringList Strings;
    sqlite3* db = Database.m_db;
    TStatement stmt;
    Prepare(db, SQL, nullptr, stmt);
    sqlite3_stmt* s = stmt.Get();
    int type = -1;
    while (StepRow(db, s, SQL)) {
        if (type < 0)
            type = ColumnTypeOf(s, 0);
        const std::unique_ptr<Cell> cell = ReadCell(s, 0, type);
        Strings.append(cell ? DecodeSqlText(CellText(cell.get(), type)) : QString());
    }
    return Strings;
}

TSQLiteTable::TSQLiteTable(TSQLiteDatabase& Database, const QString& SQL)
{
    Run(Database, SQL, nullptr);
}

TSQLiteTable::TSQLiteTable(TSQLiteDatabase& Database, const QString& SQL, const TSqlParams& Params)
{
    Run(Database, SQL, &Params);
}

TSQLiteTable::~TSQLiteTable() = default;

void TSQLiteTable::Run(TSQLiteDatabase& Database, const QString& SQL, const TSqlParams* Params)
{
    sqlite3* db = Database.m_db;
    m_rowCount = 0;
    m_columnCount = 0;
    TStatement stmt;
    Prepare(db, SQL, Params, stmt);
    sqlite3_stmt* s = stmt.Get();

    while (StepRow(db, s, SQL)) {

        if (m_rowCount == 0) {
            m_columnCount = sqlite3_column_count(s);
            m_columnNames.reserve(size_t(m_columnCount));
            m_columnTypes.reserve(size_t(m_columnCount));
            for (int c = 0; c < m_columnCount; ++c) {
                const char* name = sqlite3_column_name(s, c);
                m_columnNames.push_back(QString::fromUtf8(name ? name : "").toUpper());
                m_columnTypes.push_back(ColumnTypeOf(s, c));
            }
        }
        ++m_rowCount;

        for (int c = 0; c < m_columnCount; ++c)
            m_cells.push_back(ReadCell(s, c, m_columnTypes[size_t(c)]));
    }
    m_row = 0;
}

QString TSQLiteTable::ColumnName(int Index) const
{
    if (Index < 0 || Index >= m_columnCount)
        RaiseIndexOutOfRange(Index);
    return m_columnNames[size_t(Index)];
}

int TSQLiteTable::ColumnType(int Index) const
{
    if (Index < 0 || Index >= m_columnCount)
        RaiseIndexOutOfRange(Index);
    return m_columnTypes[size_t(Index)];
}

bool TSQLiteTable::Next()
{
    if (Eof())
        return false;
    ++m_row;
    return true;
}

bool TSQLiteTable::Previous()
{
    if (m_row <= 0)
        return false;
    --m_row;
    return true;
}

bool TSQLiteTable::MoveFirst()
{
    if (m_rowCount <= 0)
        return false;
    m_row = 0;
    return true;
}

bool TSQLiteTable::MoveLast()
{
    if (m_rowCount <= 0)
        return false;
    m_row = m_rowCount - 1;
    return true;
}

int TSQLiteTable::FieldIndex(const QString& Name) const
{
    if (m_columnCount == 0)
        throw ESQLiteException(QStringLiteral("Field ") + Name + QStringLiteral(" Not found. Empty dataset"));
    for (int c = 0; c < m_columnCount; ++c) {
        if (m_columnNames[size_t(c)].compare(Name, Qt::CaseInsensitive) == 0)
            return c;
    }
    throw ESQLiteException(QStringLiteral("Field not found in dataset: ") + Name);
}

// The current row's cell of column Index (nullptr when absent); raises at
// the end of the table and for an index outside the columns.
const TSQLiteTable::Cell* TSQLiteTable::CellAt(int Index) const
{
    if (Eof())
        throw ESQLiteException(QString::fromLatin1(kErrEof));
    if (Index < 0 || Index >= m_columnCount)
        RaiseIndexOutOfRange(Index);
    return m_cells[size_t(m_row) * size_t(m_columnCount) + size_t(Index)].get();
}

QString TSQLiteTable::FieldText(int Index) const
{
    const Cell* cell = CellAt(Index);
    return CellText(cell, m_columnTypes[size_t(Index)]);
}

QString TSQLiteTable::FieldByName(const QString& Name) const
{
    return DecodeSqlText(FieldText(FieldIndex(Name)));
}

QString TSQLiteTable::FieldAsString(int Index) const
{
    if (!CellAt(Index))
        return QString();
    return DecodeSqlText(FieldText(Index));
}

qint64 TSQLiteTable::FieldAsInteger(int Index) const
{
    const Cell* cell = CellAt(Index);
    if (!cell)
        return 0;
    switch (m_columnTypes[size_t(Index)]) {
    case sctInteger:
        return cell->Int;
    case sctFloat:
        return TruncToInt64(cell->Float);
    default:
        throw ESQLiteException(QString::fromLatin1(kErrNotNumber));
    }
}

double TSQLiteTable::FieldAsDouble(int Index) const
{
    const Cell* cell = CellAt(Index);
    if (!cell)
        return 0.0;
    switch (m_columnTypes[size_t(Index)]) {
    case sctInteger:
        return double(cell->Int);
    case sctFloat:
        return cell->Float;
    default:
        throw ESQLiteException(QString::fromLatin1(kErrNotNumber));
    }
}

const QByteArray* TSQLiteTable::FieldAsBlob(int Index) const
{
    const Cell* cell = CellAt(Index);
    if (!cell)
        return nullptr;
    if (m_columnTypes[size_t(Index)] != sctBlob)
        throw ESQLiteException(QString::fromLatin1(kErrNotBlob));
    return &cell->Bytes;
}

QByteArray TSQLiteTable::FieldAsBlobText(int Index) const
{
    const QByteArray* blob = FieldAsBlob(Index);
    return blob ? *blob : QByteArray();
}

bool TSQLiteTable::IsNull(int Index) const
{
    return CellAt(Index) == nullptr;
}
