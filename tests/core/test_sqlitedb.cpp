/*
 * Runs the SQLite wrapper against real database files in a temporary folder and checks what it
 * stores, reads back and reports. The fixture opens a new file with one table t before each of its
 * tests. Statements go out through ExecSQL, with values written into the text or bound as
 * parameters; GetTable returns a result whose cursor and column types the tests then examine.
 * Texts are kept in a stored form without apostrophes, so several checks compare raw bytes as well
 * as decoded text. Failures arrive as exceptions, and no statement may stay open after one.
 */
#include "core/sqlitedb.h"

#include "common/testutil.h"

#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

namespace {

// The message of the ESQLiteException that Call raises, or "<no exception>".
QString RaisedMessage(const std::function<void()>& Call)
{
    // Only the wrapper's own exception is turned into text; any other type passes through and
    // fails the test. The placeholder makes a missing exception show up as an ordinary text
    // mismatch.
    try {
        Call();
    } catch (const ESQLiteException& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

// No prepared statement is left open on the connection.
bool NoOpenStatements(const TSQLiteDatabase& Db)
{
    // With a null second argument SQLite returns the connection's first prepared statement, so
    // null means there is none.
    return sqlite3_next_stmt(Db.Handle(), nullptr) == nullptr;
}

// Each test gets its own fixture object and so its own file: ids in t start at 1 and no rows carry
// over.
class SQLiteDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.IsValid());
        m_db = std::make_unique<TSQLiteDatabase>(m_dir.File("test.db"));
        Db().ExecSQL("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT,s TEXT,n INTEGER,b BLOB);");
    }
    TSQLiteDatabase& Db() { return *m_db; }
    // Reads the cell through SQLite's own hex and typeof, past the wrapper's decoding, and gives
    // for example blob:0001FF. Column becomes part of the statement text, so it has to be a plain
    // column name.
    QString HexOf(const QString& Column, qint64 Id)
    {
        const auto t = Db().GetTable(QString("SELECT hex(%1) AS h, typeof(%1) AS ty FROM t WHERE id = %2;")
                                         .arg(Column).arg(Id));
        return t->FieldByName("ty") + ":" + t->FieldByName("h");
    }

    // Declared before m_db because members are destroyed in reverse order: the connection closes
    // before the folder object goes.
    hvmtest::TempDir m_dir;
    std::unique_ptr<TSQLiteDatabase> m_db;
};

// Stands for a typed $ in stored text, which leaves real $ signs free to mark $SQ$, the stored
// apostrophe.
const QString kOne(QChar(0x01));

// An apostrophe is stored as $SQ$ and a $ as 0x01. Since typed dollars are replaced, a typed $SQ$
// is stored as 0x01 SQ 0x01 and comes back unchanged instead of turning into an apostrophe.
TEST(SqlText, EncodeAndDecode)
{
    struct Case { QString plain; QString stored; };
    const Case cases[] = {
        {"it's $5 $SQ$", "it$SQ$s " + kOne + "5 " + kOne + "SQ" + kOne},
        {"''", "$SQ$$SQ$"},
        {"$$", kOne + kOne},
        {"", ""},
        {"plain", "plain"},
        {"$sq$", kOne + "sq" + kOne},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeSqlText(c.plain), c.stored) << c.plain.toStdString();
        EXPECT_EQ(DecodeSqlText(c.stored), c.plain) << c.plain.toStdString();
        // Without apostrophes the result can be placed between single quotes in a statement, as
        // the inserts below do, without ending the literal early.
        EXPECT_FALSE(EncodeSqlText(c.plain).contains('\''));
    }
    // A 0x01 typed into a text is not kept: it reads back as "$".
    EXPECT_EQ(DecodeSqlText(EncodeSqlText("a" + kOne + "b")), "a$b");
    // Decoding is case-sensitive.
    EXPECT_EQ(DecodeSqlText("$sq$"), "$sq$");
}

TEST_F(SQLiteDb, TrickyTextsRoundTripAndBoundRowsEqualTextRows)
{
    // Literals are split after a hex escape where the next letter is e: it would otherwise be read
    // as another hex digit of the same escape.
    const QString texts[] = {
        "it's $5 $SQ$",
        QString::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC"),
        QString::fromUtf8("emoji \xF0\x9F\x98\x80"),
        "line\r\nbreak\ttab \"quoted\"",
        "",
        "x" + kOne + "y",
    };
    for (const QString& text : texts) {
        // Each text is inserted twice, encoded by the caller and bound as a QString. Equal bytes
        // below show that binding applies the same encoding, so callers must not encode a bound
        // text themselves.
        Db().ExecSQL("INSERT INTO t(s) VALUES('" + EncodeSqlText(text) + "');");
        const qint64 textId = Db().GetLastInsertRowID();
        Db().ExecSQL("INSERT INTO t(s) VALUES(?);", {text});
        const qint64 boundId = Db().GetLastInsertRowID();
        ASSERT_EQ(boundId, textId + 1);

        EXPECT_EQ(HexOf("s", textId), HexOf("s", boundId)) << text.toStdString();
        EXPECT_TRUE(HexOf("s", textId).startsWith("text:"));

        const QString expected = DecodeSqlText(EncodeSqlText(text));   // 0x01 becomes "$"
        const auto t = Db().GetTable("SELECT s FROM t WHERE id IN (?, ?) ORDER BY id;",
                                     {textId, boundId});
        ASSERT_EQ(t->RowCount(), 2);
        for (; !t->Eof(); t->Next()) {
            // FieldByName and FieldAsString decode, while FieldText hands out the stored form.
            EXPECT_EQ(t->FieldByName("s"), expected);
            EXPECT_EQ(t->FieldAsString(0), expected);
            EXPECT_EQ(t->FieldText(0), EncodeSqlText(text));
        }
    }
    // The stored bytes are UTF-8 of the stored form.
    Db().ExecSQL("INSERT INTO t(s) VALUES(?);", {QString::fromUtf8("\xC3\xB6'$")});
    // C3B6 is the o umlaut in UTF-8, 24535124 spells $SQ$, and 01 replaces the dollar.
    EXPECT_EQ(HexOf("s", Db().GetLastInsertRowID()), "text:C3B624535124" "01");

    // A bound text finds the row written as text.
    const auto found = Db().GetTable("SELECT id FROM t WHERE s = ?;", {QString("it's $5 $SQ$")});
    EXPECT_EQ(found->RowCount(), 2);
}

TEST_F(SQLiteDb, OldSingleByteTextsReadAsWindows1252)
{
    // A row written by an older single-byte version: "Größe €" and an
    // apostrophe in stored form, in Windows-1252 bytes.
    const QByteArray legacy("Gr\xF6\xDF" "e \x80 it$SQ$s");
    // Inserted with the plain SQLite calls because a QString bound through the wrapper would be
    // stored as UTF-8. SQLITE_TRANSIENT makes SQLite copy the bytes.
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(Db().Handle(), "INSERT INTO t(s) VALUES(?)", -1, &stmt, nullptr), SQLITE_OK);
    sqlite3_bind_text(stmt, 1, legacy.constData(), int(legacy.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
    const qint64 rawId = Db().GetLastInsertRowID();
    // The same through a cast of a blob literal.
    Db().ExecSQL("INSERT INTO t(s) VALUES(CAST(x'" + QString::fromLatin1(legacy.toHex()) + "' AS TEXT));");
    const qint64 castId = Db().GetLastInsertRowID();

    const QString expected = QString::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC it's");
    for (qint64 id : {rawId, castId}) {
        const auto t = Db().GetTable("SELECT s FROM t WHERE id = ?;", {id});
        ASSERT_EQ(t->RowCount(), 1);
        EXPECT_EQ(t->FieldByName("s"), expected);
        EXPECT_EQ(t->FieldAsString(0), expected);
    }
}

TEST_F(SQLiteDb, ColumnTypesFollowDeclaredTypeOrFirstValue)
{
    Db().ExecSQL("CREATE TABLE ty (a INTEGER,b BOOLEAN,c NUMERIC,d FLOAT,e DOUBLE,f REAL,g BLOB,"
                 "h TEXT,i VARCHAR(19),j BYTE,k Boolean,l);");
    Db().ExecSQL("INSERT INTO ty VALUES (1,1,1.5,1.5,1.5,1.5,x'01','t','v',7,1,2.5);");
    // Types are fixed by the first row: a result without rows has no columns.
    const auto empty = Db().GetTable("SELECT a, id FROM ty, t;");
    EXPECT_EQ(empty->RowCount(), 0);
    EXPECT_EQ(empty->ColumnCount(), 0);

    // Expressions have no declared type, so the value in the first row decides, as it does for
    // column l, which was declared without one.
    const auto r = Db().GetTable("SELECT a,b,c,d,e,f,g,h,i,j,k,l,COUNT(*),MAX(a)+0.5,'x',x'00',NULL FROM ty;");
    // The declared type is matched with its case: BOOLEAN gives an integer column, Boolean a text
    // column. BYTE and VARCHAR(19) also end up as text, even though the BYTE cell holds the number
    // 7.
    const int expected[] = {sctInteger, sctInteger, sctFloat, sctFloat, sctFloat, sctFloat, sctBlob,
                            sctText, sctText, sctText, sctText, sctFloat, sctInteger, sctFloat,
                            sctText, sctBlob, sctNull};
    ASSERT_EQ(r->ColumnCount(), int(std::size(expected)));
    for (int c = 0; c < r->ColumnCount(); ++c)
        EXPECT_EQ(r->ColumnType(c), expected[c]) << "column " << c;
    EXPECT_EQ(r->ColumnName(0), "A");
    EXPECT_EQ(r->ColumnName(12), "COUNT(*)");
    EXPECT_EQ(RaisedMessage([&] { r->ColumnName(17); }), "Field index out of range: 17");
}

TEST_F(SQLiteDb, ByteColumnReadsAsText)
{
    Db().ExecSQL("CREATE TABLE files (id INTEGER PRIMARY KEY AUTOINCREMENT,tableid BYTE,tablerowid INTEGER);");
    Db().ExecSQL("INSERT INTO files(tableid,tablerowid) VALUES(3,12);");
    const auto t = Db().GetTable("SELECT * FROM files;");
    // SQLite stores the 3 as a number, but the column counts as text, so the numeric getters
    // refuse it; callers read the text 3 and convert it themselves.
    EXPECT_EQ(t->ColumnType(t->FieldIndex("tableid")), sctText);
    EXPECT_EQ(t->FieldByName("tableid"), "3");
    EXPECT_EQ(t->FieldAsInteger(t->FieldIndex("tablerowid")), 12);
    EXPECT_EQ(RaisedMessage([&] { t->FieldAsInteger(t->FieldIndex("tableid")); }),
              "Not an integer or numeric field");
    EXPECT_EQ(RaisedMessage([&] { t->FieldAsDouble(t->FieldIndex("tableid")); }),
              "Not an integer or numeric field");
}

TEST_F(SQLiteDb, NullRules)
{
    // The largest id of an empty table: one row, its cell absent.
    const auto maxId = Db().GetTable("SELECT MAX(id) FROM t;");
    ASSERT_EQ(maxId->RowCount(), 1);
    // Without a declared type the column takes the type of its NULL, so reading by name gives an
    // empty text rather than 0.
    EXPECT_EQ(maxId->ColumnType(0), sctNull);
    EXPECT_TRUE(maxId->IsNull(0));
    EXPECT_EQ(maxId->FieldAsInteger(0), 0);
    EXPECT_EQ(maxId->FieldAsDouble(0), 0.0);
    EXPECT_EQ(maxId->FieldByName("MAX(id)"), "");
    EXPECT_EQ(maxId->FieldAsString(0), "");
    EXPECT_EQ(maxId->FieldAsBlob(0), nullptr);

    // NULL in typed columns: a number reads "0" by name, empty by index.
    Db().ExecSQL("CREATE TABLE nu (i INTEGER,f REAL,s TEXT,b BLOB);");
    Db().ExecSQL("INSERT INTO nu VALUES(NULL,NULL,NULL,NULL);");
    const auto t = Db().GetTable("SELECT i,f,s,b FROM nu;");
    struct Case { const char* name; const char* byName; };
    const Case cases[] = {{"i", "0"}, {"f", "0"}, {"s", ""}, {"b", ""}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(t->FieldByName(cases[c].name), cases[c].byName) << cases[c].name;
        EXPECT_EQ(t->FieldText(c), cases[c].byName) << cases[c].name;
        EXPECT_EQ(t->FieldAsString(c), "") << cases[c].name;
        EXPECT_TRUE(t->IsNull(c));
        // The NULL check precedes the type check: an integer read of the text and blob columns
        // gives 0 here, where a filled cell would raise an exception.
        EXPECT_EQ(t->FieldAsInteger(c), 0);
        EXPECT_EQ(t->FieldAsBlobText(c), QByteArray());
    }

    // A column typed by a NULL in its first row still shows later values.
    const auto mixed = Db().GetTable("SELECT NULL AS v UNION ALL SELECT 'abc';");
    ASSERT_EQ(mixed->RowCount(), 2);
    EXPECT_EQ(mixed->ColumnType(0), sctNull);
    EXPECT_EQ(mixed->FieldByName("v"), "");
    mixed->Next();
    EXPECT_EQ(mixed->FieldByName("v"), "abc");
}

TEST_F(SQLiteDb, NumbersAndFloatText)
{
    const auto t = Db().GetTable("SELECT 2.5 AS f, -2.7 AS g, 7 AS i, 9223372036854775807 AS big, 1e300 AS huge, "
                                 "0.1 + 0.2 AS sum, 1234567.0 AS large;");
    // Cut towards zero, not rounded down to -3.
    EXPECT_EQ(t->FieldAsInteger(1), -2);
    EXPECT_EQ(t->FieldAsDouble(2), 7.0);
    EXPECT_EQ(t->FieldAsInteger(3), std::numeric_limits<qint64>::max());
    // 1e300 does not fit and is limited to the largest 64-bit value.
    EXPECT_EQ(t->FieldAsInteger(4), std::numeric_limits<qint64>::max());
    EXPECT_EQ(t->FieldText(3), "9223372036854775807");

    // A default-constructed QLocale copies the current default. The default is global to the
    // process, so it is put back at the end.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The same result object gives 2,5 here and 2.5 later: the text follows the default locale at
    // the time of the call. The tiny excess in 0.1 + 0.2 does not reach the text.
    EXPECT_EQ(t->FieldText(0), "2,5");
    EXPECT_EQ(t->FieldText(5), "0,3");
    EXPECT_EQ(t->FieldText(6), "1234567");      // no group separators
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(t->FieldText(0), "2.5");
    EXPECT_EQ(t->FieldText(1), "-2.7");
    QLocale::setDefault(saved);
}

TEST_F(SQLiteDb, Blobs)
{
    // The length is given because the first byte is zero and would otherwise end the text at once.
    const QByteArray bytes("\x00\x01\xFF", 3);
    Db().ExecSQL("INSERT INTO t(b) VALUES(?);", {bytes});
    const qint64 full = Db().GetLastInsertRowID();
    Db().ExecSQL("INSERT INTO t(b) VALUES(?);", {QByteArray()});
    const qint64 empty = Db().GetLastInsertRowID();
    EXPECT_EQ(HexOf("b", full), "blob:0001FF");
    EXPECT_EQ(HexOf("b", empty), "blob:");       // a zero-length blob, not NULL

    const auto t = Db().GetTable("SELECT b, s FROM t WHERE id IN (?, ?) ORDER BY id;", {full, empty});
    ASSERT_NE(t->FieldAsBlob(0), nullptr);
    EXPECT_EQ(*t->FieldAsBlob(0), bytes);
    EXPECT_EQ(t->FieldAsBlobText(0), bytes);
    EXPECT_EQ(RaisedMessage([&] { t->FieldAsInteger(0); }), "Not an integer or numeric field");
    t->Next();
    // A zero-length blob reads as NULL, although HexOf shows that it is stored as a blob; the
    // difference is lost to callers of the table.
    EXPECT_EQ(t->FieldAsBlob(0), nullptr);
    EXPECT_TRUE(t->IsNull(0));
    EXPECT_EQ(t->FieldAsBlobText(0), QByteArray());

    const auto txt = Db().GetTable("SELECT 'abc' AS s;");
    EXPECT_EQ(RaisedMessage([&] { txt->FieldAsBlob(0); }), "Not a Blob field");
}

TEST_F(SQLiteDb, CursorMoves)
{
    for (qint64 i = 1; i <= 3; ++i)
        Db().ExecSQL("INSERT INTO t(n) VALUES(?);", {i * 10});
    const auto t = Db().GetTable("SELECT n FROM t ORDER BY id;");
    ASSERT_EQ(t->RowCount(), 3);
    EXPECT_TRUE(t->Bof());
    EXPECT_FALSE(t->Eof());
    // A move that has nowhere to go returns false and leaves the cursor in place.
    EXPECT_FALSE(t->Previous());
    EXPECT_TRUE(t->Next());
    EXPECT_TRUE(t->Next());
    EXPECT_EQ(t->FieldAsInteger(0), 30);
    EXPECT_TRUE(t->Next());           // from the last row to EOF
    // Next returned true although no row follows, so a reading loop has to test Eof and not the
    // result of Next.
    EXPECT_TRUE(t->Eof());
    EXPECT_FALSE(t->Next());
    EXPECT_EQ(RaisedMessage([&] { t->FieldAsInteger(0); }), "Table is at End of File");
    EXPECT_EQ(RaisedMessage([&] { t->FieldByName("n"); }), "Table is at End of File");
    EXPECT_TRUE(t->Previous());
    EXPECT_EQ(t->FieldAsInteger(0), 30);
    EXPECT_TRUE(t->MoveFirst());
    EXPECT_EQ(t->FieldText(0), "10");
    EXPECT_TRUE(t->MoveLast());
    EXPECT_EQ(t->CurrentRow(), 2);

    // An empty result is at both ends at once, and all four moves fail.
    const auto none = Db().GetTable("SELECT n FROM t WHERE id < 0;");
    EXPECT_TRUE(none->Eof());
    EXPECT_TRUE(none->Bof());
    EXPECT_FALSE(none->Next());
    EXPECT_FALSE(none->Previous());
    EXPECT_FALSE(none->MoveFirst());
    EXPECT_FALSE(none->MoveLast());
    EXPECT_EQ(RaisedMessage([&] { none->FieldText(0); }), "Table is at End of File");
}

TEST_F(SQLiteDb, FieldIndexByName)
{
    Db().ExecSQL("CREATE TABLE u (id INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT);");
    Db().ExecSQL("INSERT INTO t(s) VALUES('first');");
    Db().ExecSQL("INSERT INTO t(s) VALUES('second');");
    Db().ExecSQL("INSERT INTO u(id,name) VALUES(7,'x');");
    const auto t = Db().GetTable("SELECT t.id, u.id, t.s AS Label FROM t, u ORDER BY t.id;");
    // Both t.id and u.id are named id; the first one wins, so the value is 1 and not 7. Reading
    // u.id takes its index or an alias.
    EXPECT_EQ(t->FieldIndex("ID"), 0);
    EXPECT_EQ(t->FieldByName("id"), "1");
    EXPECT_EQ(t->FieldIndex("label"), 2);
    EXPECT_EQ(t->ColumnName(2), "LABEL");
    EXPECT_EQ(RaisedMessage([&] { t->FieldIndex("nope"); }), "Field not found in dataset: nope");

    const auto none = Db().GetTable("SELECT id FROM u WHERE id < 0;");
    // Without rows there are no columns to search, hence a different message from that for an
    // unknown name.
    EXPECT_EQ(RaisedMessage([&] { none->FieldIndex("id"); }), "Field id Not found. Empty dataset");
    EXPECT_EQ(RaisedMessage([&] { none->FieldByName("id"); }), "Field id Not found. Empty dataset");
    EXPECT_EQ(RaisedMessage([&] { t->FieldText(3); }), "Field index out of range: 3");
    EXPECT_EQ(RaisedMessage([&] { t->FieldAsString(-1); }), "Field index out of range: -1");
}

TEST_F(SQLiteDb, FailureMessagesAndNoStatementLeftOpen)
{
    Db().ExecSQL("CREATE TABLE p (id INTEGER PRIMARY KEY AUTOINCREMENT,name VARCHAR(64) UNIQUE);");
    Db().ExecSQL("INSERT INTO p(name) VALUES('a');");
    struct Case { const char* what; std::function<void()> call; QString message; };
    // The wording tells the stage: "Error executing SQL" means preparing or matching parameters
    // failed, "Error executing SQL statement" running, and "Could not retrieve data" fetching
    // rows. Empty or comment-only text yields no statement at all and gets a message without the
    // SQL.
    const Case cases[] = {
        {"prepare error, query", [&] { Db().GetTable("SELECT * FROM nosuch;"); },
         "Error executing SQL \"SELECT * FROM nosuch;\" : no such table: nosuch"},
        {"prepare error, exec", [&] { Db().ExecSQL("UPDATE nosuch SET a = 1;"); },
         "Error executing SQL \"UPDATE nosuch SET a = 1;\" : no such table: nosuch"},
        {"empty text, query", [&] { Db().GetTable(""); }, "Could not prepare SQL statement"},
        {"comment only, exec", [&] { Db().ExecSQL("-- nothing"); }, "Could not prepare SQL statement"},
        {"exec yields a row", [&] { Db().ExecSQL("SELECT 1;"); },
         "Error executing SQL statement \"SELECT 1;\" : another row available"},
        {"exec constraint", [&] { Db().ExecSQL("INSERT INTO p(name) VALUES('a');"); },
         "Error executing SQL statement \"INSERT INTO p(name) VALUES('a');\" : UNIQUE constraint failed: p.name"},
        {"bound exec constraint", [&] { Db().ExecSQL("INSERT INTO p(name) VALUES(?);", {QString("a")}); },
         "Error executing SQL statement \"INSERT INTO p(name) VALUES(?);\" : UNIQUE constraint failed: p.name"},
        {"query step error", [&] { Db().GetTable("SELECT abs(-9223372036854775808);"); },
         "Could not retrieve data \"SELECT abs(-9223372036854775808);\" : integer overflow"},
        {"bound query step error", [&] { Db().GetTable("SELECT abs(?);", {std::numeric_limits<qint64>::min()}); },
         "Could not retrieve data \"SELECT abs(?);\" : integer overflow"},
        {"too few parameters", [&] { Db().GetTable("SELECT ?, ?;", {qint64(1)}); },
         "Error executing SQL \"SELECT ?, ?;\" : expected 2 parameters, got 1"},
        {"too many parameters", [&] { Db().ExecSQL("DELETE FROM p;", {qint64(1)}); },
         "Error executing SQL \"DELETE FROM p;\" : expected 0 parameters, got 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RaisedMessage(c.call), c.message) << c.what;
        EXPECT_TRUE(NoOpenStatements(Db())) << c.what;
    }
    // A failed query leaves the table unchanged and the connection usable;
    // VACUUM refuses to run while any statement is still open.
    EXPECT_EQ(Db().GetTable("SELECT COUNT(*) FROM p;")->FieldAsInteger(0), 1);
    EXPECT_NO_THROW(Db().ExecSQL("VACUUM;"));
}

TEST_F(SQLiteDb, LockedDatabaseFailsAtOnce)
{
    Db().ExecSQL("INSERT INTO t(s) VALUES('x');");
    TSQLiteDatabase other(m_dir.File("test.db"));
    // An exclusive lock keeps the other connection from reading too, not just from writing.
    other.ExecSQL("BEGIN EXCLUSIVE TRANSACTION;");
    EXPECT_EQ(RaisedMessage([&] { Db().GetTable("SELECT * FROM t;"); }), "Could not prepare SQL statement");
    EXPECT_EQ(RaisedMessage([&] { Db().ExecSQL("INSERT INTO t(s) VALUES('y');"); }),
              "Error executing SQL statement \"INSERT INTO t(s) VALUES('y');\" : database is locked");
    EXPECT_EQ(RaisedMessage([&] { Db().TableExists("t"); }), "Could not prepare SQL statement");
    EXPECT_TRUE(NoOpenStatements(Db()));
    other.ExecSQL("END TRANSACTION;");
    // Only x is counted: the refused insert was not queued, and the connection works again once
    // the lock is gone.
    EXPECT_EQ(Db().GetTable("SELECT COUNT(*) FROM t;")->FieldAsInteger(0), 1);
}

TEST(SQLiteOpen, OpenRunsPragmasAndReportsFailure)
{
    hvmtest::TempDir dir;
    {
        TSQLiteDatabase db(dir.File("new.db"));
        EXPECT_TRUE(QFile::exists(dir.File("new.db")));
        // SQLite's usual values are 2 and 0, so 1 and 2 show that opening applied its settings.
        EXPECT_EQ(db.GetTable("PRAGMA synchronous;")->FieldAsInteger(0), 1);   // ON
        EXPECT_EQ(db.GetTable("PRAGMA temp_store;")->FieldAsInteger(0), 2);    // MEMORY
        EXPECT_EQ(db.FileName(), dir.File("new.db"));
    }
    // SQLite creates a missing file but not missing folders.
    const QString missing = dir.File("no/such/folder/x.db");
    EXPECT_EQ(RaisedMessage([&] { TSQLiteDatabase db(missing); }),
              "Failed to open database \"" + missing + "\" : unable to open database file");
}

TEST_F(SQLiteDb, BoundValueKinds)
{
    // The C++ type selects the binding: TSqlNull gives NULL, qint64 an integer, QByteArray a blob.
    Db().ExecSQL("INSERT INTO t(s,n,b) VALUES(?,?,?);", {TSqlNull{}, qint64(-5), QByteArray("\x01", 1)});
    const qint64 id = Db().GetLastInsertRowID();
    const auto t = Db().GetTable("SELECT s, n, ? AS raw, ? AS enc, ? AS f FROM t WHERE id = ?;",
                                 {TSqlRawText{"a$b'c"}, QString("a$b'c"), 0.25, id});
    ASSERT_EQ(t->RowCount(), 1);
    EXPECT_TRUE(t->IsNull(0));
    EXPECT_EQ(t->FieldAsInteger(1), -5);
    EXPECT_EQ(t->FieldText(2), "a$b'c");                       // as given
    EXPECT_EQ(t->FieldText(3), "a" + kOne + "b$SQ$c");         // stored form
    EXPECT_EQ(t->FieldByName("enc"), "a$b'c");
    EXPECT_EQ(t->ColumnType(4), sctFloat);
    EXPECT_EQ(t->FieldAsDouble(4), 0.25);
}

TEST_F(SQLiteDb, TableExistsIgnoresCaseAndQuotes)
{
    Db().ExecSQL("CREATE TABLE todo (id INTEGER PRIMARY KEY AUTOINCREMENT);");
    Db().ExecSQL("CREATE TABLE MixedCase (id INTEGER);");
    EXPECT_TRUE(Db().TableExists("TODO"));
    EXPECT_TRUE(Db().TableExists("todo"));
    EXPECT_TRUE(Db().TableExists("mixedcase"));
    EXPECT_FALSE(Db().TableExists("persons"));
    // The name is compared as a value. Pasted into the statement unencoded, it would close the
    // literal and make the condition true for any row.
    EXPECT_FALSE(Db().TableExists("x' OR '1'='1"));
    EXPECT_TRUE(NoOpenStatements(Db()));
}

} // namespace

TEST(SQLiteCache, ThePageCacheHoldsTheWholeFileUpToItsLimit)
{
    // Cache size in bytes of a database opened anew.
    const auto CacheBytes = [](const QString& File) {
        // The database is opened again for each measurement because the cache size follows the
        // file size found at opening.
        TSQLiteDatabase Db(File);
        auto T = Db.GetTable("PRAGMA cache_size;");
        const qint64 Value = T->FieldAsInteger(0);
        // Negative: KiB; positive: pages.
        return Value < 0 ? -Value * 1024 : Value * 4096;
    };
    hvmtest::TempDir Dir;
    const QString File = Dir.File("cache.db");
    {
        TSQLiteDatabase Db(File);
        Db.ExecSQL("CREATE TABLE t (v TEXT);");
    }
    // SQLite's own default of 2000 KiB is 2048000 bytes, just under the 2097152 asked for here.
    EXPECT_GE(CacheBytes(File), 2 * 1024 * 1024) << "never below SQLite's usual 2 MB";
    {
        TSQLiteDatabase Db(File);
        // One transaction for all rows; otherwise each insert would commit on its own and be far
        // slower.
        Db.ExecSQL("BEGIN;");
        for (int i = 0; i < 10000; ++i)
            Db.ExecSQL("INSERT INTO t VALUES (?);", {QString(1000, QChar('a' + i % 26))});
        Db.ExecSQL("COMMIT;");
    }
    const qint64 FileSize = QFileInfo(File).size();
    // 10000 texts of 1000 letters make about 10 MB, above the 8388608 bytes needed and well under
    // the 64 MiB limit, so both checks below can hold together.
    ASSERT_GT(FileSize, 8 * 1024 * 1024);
    EXPECT_GE(CacheBytes(File), FileSize);
    EXPECT_LE(CacheBytes(File), 64 * 1024 * 1024);
}

// The change mark stays while nothing is written and moves with every kind
// of write: rows through this connection, rows through another connection,
// a change of the schema alone.
TEST_F(SQLiteDb, ChangeMarkMovesWithEveryWrite)
{
    // The writes depend on their order: the update needs this row a, the delete needs the b
    // inserted first, and the drop needs the table created before it.
    Db().ExecSQL("INSERT INTO t(s) VALUES('a');");
    TSQLiteDatabase Other(m_dir.File("test.db"));
    const std::pair<const char*, std::function<void()>> Writes[] = {
        {"insert", [&] { Db().ExecSQL("INSERT INTO t(s) VALUES('b');"); }},
        {"update", [&] { Db().ExecSQL("UPDATE t SET s = 'c' WHERE s = 'a';"); }},
        {"delete", [&] { Db().ExecSQL("DELETE FROM t WHERE s = 'b';"); }},
        {"other connection", [&] { Other.ExecSQL("INSERT INTO t(s) VALUES('d');"); }},
        {"schema", [&] { Db().ExecSQL("CREATE TABLE u (id INTEGER);"); }},
        {"dropped table", [&] { Db().ExecSQL("DROP TABLE u;"); }},
    };
    for (const auto& [Name, Write] : Writes) {
        const TSQLiteDatabase::TChangeMark Before = Db().ChangeMark();
        Db().GetTable("SELECT * FROM t;");
        EXPECT_EQ(Db().ChangeMark(), Before) << Name << ": reading changes nothing";
        Write();
        EXPECT_FALSE(Db().ChangeMark() == Before) << Name;
    }
}

// One column read as a list gives what FieldAsString gives row by row, for
// every kind of cell: stored forms, NULL, numbers, blobs, old single-byte
// texts, text cut at a zero byte.
TEST_F(SQLiteDb, ColumnStringsReadLikeTheTable)
{
    Db().ExecSQL("INSERT INTO t(s,n,b) VALUES(?,?,?);", {QString("a$b'c"), qint64(7), QByteArray("xy")});
    Db().ExecSQL("INSERT INTO t(s,n,b) VALUES(NULL,NULL,?);", {QByteArray()});
    Db().ExecSQL("INSERT INTO t(s,n,b) VALUES(?,-3,NULL);", {QString::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e")});
    Db().ExecSQL("INSERT INTO t(s) VALUES(CAST(X'4772F6DF65' AS TEXT));");   // Windows-1252 bytes
    Db().ExecSQL("INSERT INTO t(s) VALUES(CAST(X'610062' AS TEXT));");       // a zero byte inside
    for (const char* Sql : {"SELECT s FROM t ORDER BY id;", "SELECT n FROM t ORDER BY id;",
                            "SELECT b FROM t ORDER BY id;", "SELECT 1.5 * n FROM t ORDER BY id;",
                            "SELECT s FROM t WHERE id < 0;"}) {
        QStringList Want;
        for (const auto T = Db().GetTable(Sql); !T->Eof(); T->Next())
            Want << T->FieldAsString(0);
        const QStringList Got = TSQLiteTable::ColumnStrings(Db(), Sql);
        EXPECT_EQ(Got, Want) << Sql;
        ASSERT_EQ(Got.size(), Want.size()) << Sql;
        // QString treats a null and an empty text as equal, so the comparison above cannot tell
        // them apart and the null state is checked on its own.
        for (qsizetype i = 0; i < Got.size(); ++i)
            EXPECT_EQ(Got[i].isNull(), Want[i].isNull()) << Sql << " row " << i;
    }
    EXPECT_EQ(TSQLiteTable::ColumnStrings(Db(), "SELECT s FROM t ORDER BY id;").first(), "a$b'c");
    // Only the start of both messages is compared, enough to show the same kind of error.
    EXPECT_EQ(RaisedMessage([&] { TSQLiteTable::ColumnStrings(Db(), "SELECT nothing FROM t;"); }).left(30),
              RaisedMessage([&] { Db().GetTable("SELECT nothing FROM t;"); }).left(30));
    EXPECT_TRUE(NoOpenStatements(Db()));
}
