/*
 * Tests the database client layer: named-parameter parsing, script splitting, typed value round
 * trips, refusal of text the connection cannot encode, and the wording and kind of engine errors.
 * It also checks that CreateDatabase refuses an existing file and a missing folder. The plain TEST
 * cases need no database, while the FbClientTest fixture and the CreateDatabase test each work on
 * their own TTestDatabase.
 */
#include "db/uDbSchema.h"
#include "db/uFbClient.h"
#include "db/uSqlParams.h"
#include "db/uSqlScript.h"
#include "support/TTestDatabase.h"

#include <gtest/gtest.h>

// Each case gives the SQL, the text with every parameter replaced by "?", and the names in order
// of appearance.
TEST(NamedParams, ParsedOutsideLiteralsAndComments) {
    struct Case {
        const char* sql;
        const char* positional;
        QStringList names;
    } cases[] = {
        {"INSERT INTO T(A,B) VALUES(:A,:b)", "INSERT INTO T(A,B) VALUES(?,?)", {"A", "B"}},
        {"SELECT ':X' FROM T WHERE A=:PFID OR B=:PFID", "SELECT ':X' FROM T WHERE A=? OR B=?", {"PFID", "PFID"}},
        {"SELECT 1 -- :A\nFROM T /* :B */ WHERE C=:C", "SELECT 1 -- :A\nFROM T /* :B */ WHERE C=?", {"C"}},
        {"SELECT 'O''Brien:' FROM \"X:Y\" WHERE D=:OLD_PID", "SELECT 'O''Brien:' FROM \"X:Y\" WHERE D=?", {"OLD_PID"}},
    };
    for (const Case& c : cases) {
        const TParsedSql parsed = ParseNamedParams(c.sql);
        EXPECT_EQ(parsed.sql, c.positional);
        EXPECT_EQ(parsed.occurrences, c.names) << c.sql;
    }
}

TEST(SqlScript, SplitsAtTheCurrentTerminator) {
    // After SET TERM ^ the semicolons in the procedure body do not split it. The terminators, the
    // comment line and the SET TERM lines themselves do not appear in the result, leaving three
    // statements.
    const QStringList statements = SplitSqlScript(
        "-- note\nCREATE TABLE A (X INTEGER);\n\nSET TERM ^ ;\nCREATE PROCEDURE P AS\nBEGIN\n  X = 1;\nEND^\n"
        "SET TERM ; ^\nINSERT INTO A VALUES (1);\n");
    ASSERT_EQ(statements.size(), 3);
    EXPECT_EQ(statements[0], "CREATE TABLE A (X INTEGER)");
    EXPECT_EQ(statements[1], "CREATE PROCEDURE P AS\nBEGIN\n  X = 1;\nEND");
    EXPECT_EQ(statements[2], "INSERT INTO A VALUES (1)");
}

class FbClientTest : public ::testing::Test {
protected:
    TFbConnection& Connection() { return db.Module().Connection(); }
    TTestDatabase db;
};

TEST_F(FbClientTest, ValuesRoundTripWithTheirTypes) {
    // One column of each kind the client maps: text, integer, double, date, timestamp, text blob,
    // numeric and fixed char.
    Connection().ExecuteImmediate("CREATE TABLE T (S VARCHAR(40), I INTEGER, F DOUBLE PRECISION, D DATE, "
                                  "TS TIMESTAMP, M BLOB SUB_TYPE TEXT, N NUMERIC(15,2), C CHAR(3))");
    const QString hungarian = QString::fromUtf8("árvíztűrő tükörfúrógép ÁRVÍZTŰRŐ");
    // Longer than 65535 characters and ending in a character outside ASCII, to check that a long
    // blob comes back whole.
    const QString longMemo = QString(70000, QLatin1Char('x')) + QString::fromUtf8("ő");
    {
        TFbTransaction transaction(Connection(), TTransactionKind::ReadCommitted);
        TFbStatement insert(Connection(), "INSERT INTO T VALUES (:S,:I,:F,:D,:TS,:M,:N,:C)");
        insert.SetParam("S", hungarian);
        insert.SetParam("I", qint64(42));
        insert.SetParam("F", 1000.004);
        insert.SetParam("D", QDate(2009, 3, 15));
        insert.SetParam("TS", QDateTime(QDate(2009, 3, 15), QTime(18, 30, 5)));
        insert.SetParam("M", longMemo);
        insert.SetParam("N", 12.5);
        insert.SetParam("C", "T");
        insert.Execute(transaction);
        insert.ClearParams();
        // With the parameters cleared, the second insert stores a row of NULLs.
        insert.Execute(transaction); // all NULL
        transaction.Commit();
    }
    TFbTransaction transaction(Connection(), TTransactionKind::ReadCommitted);
    TFbStatement select(Connection(), "SELECT S, I, F, D, TS, M, N, C FROM T ORDER BY I");
    select.Open(transaction);
    ASSERT_TRUE(select.Fetch());
    EXPECT_FALSE(select.Value(0).isValid()); // NULLs sort first
    ASSERT_TRUE(select.Fetch());
    EXPECT_EQ(select.Value(0).toString(), hungarian);
    EXPECT_EQ(select.Value(1).toLongLong(), 42);
    EXPECT_DOUBLE_EQ(select.Value(2).toDouble(), 1000.004);
    EXPECT_EQ(select.Value(3).toDate(), QDate(2009, 3, 15));
    EXPECT_EQ(select.Value(4).toDateTime(), QDateTime(QDate(2009, 3, 15), QTime(18, 30, 5)));
    EXPECT_EQ(select.Value(5).toString(), longMemo);
    EXPECT_DOUBLE_EQ(select.Value(6).toDouble(), 12.5);
    EXPECT_EQ(select.Value(7).toString(), "T");
    EXPECT_FALSE(select.Fetch());
    EXPECT_EQ(select.Column(0).name, "S");
    EXPECT_EQ(select.Column(0).kind, TColumnKind::Text);
    EXPECT_EQ(select.Column(0).length, 40);
    EXPECT_EQ(select.Column(5).kind, TColumnKind::Memo);
    // A NUMERIC(15,2) column is reported as a float column.
    EXPECT_EQ(select.Column(6).kind, TColumnKind::Float);
    select.Close();
}

TEST_F(FbClientTest, UnencodableTextIsRefusedBeforeAnythingIsWritten) {
    TFbTransaction transaction(Connection(), TTransactionKind::ReadCommitted);
    TFbStatement insert(Connection(), "INSERT INTO TBJOGCIM (JOGCIM) VALUES (:JOGCIM)");
    // The smiley cannot be encoded on this connection, so the insert must fail before anything is
    // sent.
    insert.SetParam("JOGCIM", QString::fromUtf8("Bérleti díj ☺"));
    try {
        insert.Execute(transaction);
        FAIL() << "no error";
    } catch (const EError& error) {
        // The message names the offending character between „ and ” quotes.
        EXPECT_TRUE(error.Message().contains(QString::fromUtf8("„☺”"))) << error.Message().toStdString();
    }
    // A literal with characters that cannot be encoded is refused the same way through
    // ExecuteImmediate.
    EXPECT_THROW(Connection().ExecuteImmediate(QString::fromUtf8("INSERT INTO TBJOGCIM VALUES ('€ és ¥')")), EError);
    transaction.Commit();
    TFbTransaction reader(Connection(), TTransactionKind::ReadCommitted);
    TFbStatement count(Connection(), "SELECT COUNT(*) FROM TBJOGCIM");
    count.Open(reader);
    ASSERT_TRUE(count.Fetch());
    // The count of zero after the commit shows that neither insert wrote a row.
    EXPECT_EQ(count.Value(0).toLongLong(), 0);
}

TEST_F(FbClientTest, DatabaseErrorsCarryTheClientsMessage) {
    TFbTransaction transaction(Connection(), TTransactionKind::ReadCommitted);
    TFbStatement bad(Connection(), "SELECT NOPE FROM TBJOGCIM");
    try {
        bad.Open(transaction);
        FAIL() << "no error";
    } catch (const EDbError& error) {
        // The engine's text is kept in the message, so the bad column name appears in it.
        EXPECT_TRUE(error.Message().contains("NOPE")) << error.Message().toStdString();
    }
}

TEST(CreateDatabase, RefusesAnExistingFileAndAMissingFolder) {
    TTestDatabase db;
    try {
        // The test database already exists at this path, so creating it again must fail with the
        // Hungarian message.
        CreateDatabase(db.Path(), TTestDatabase::Login());
        FAIL() << "overwrote";
    } catch (const EError& error) {
        EXPECT_TRUE(error.Message().startsWith(QString::fromUtf8("Az adatbázis már létezik"))) << error.Message().toStdString();
    }
    EXPECT_THROW(CreateDatabase(db.Folder() + "/nincs/X.GDB", TTestDatabase::Login()), EError);
}

// The common engine failures speak Hungarian first, with the engine's own text after it, and say
// what kind of failure they are.
TEST_F(FbClientTest, CommonFailuresSpeakHungarianFirst) {
    // Runs the statement in its own transaction unless one is given and returns the error it
    // raised, or an empty EDbError when it succeeded.
    const auto failureOf = [this](TFbConnection& connection, const QString& sql, TFbTransaction* transaction = nullptr) {
        TFbTransaction own(connection, TTransactionKind::ReadCommitted);
        TFbStatement statement(connection, sql);
        try {
            statement.Execute(transaction ? *transaction : own);
        } catch (const EDbError& error) {
            return error;
        }
        return EDbError(QString());
    };
    // A value too long for the DEV column gives the Hungarian text first and the engine's
    // truncation text after it.
    const EDbError tooLong = failureOf(Connection(), "INSERT INTO TBALAPDEV (DEV, DEVMEGN) VALUES ('HOSSZU', 'x')");
    EXPECT_TRUE(tooLong.Message().startsWith(QString::fromUtf8("Az érték túl nagy vagy túl hosszú"))) << tooLong.Message().toStdString();
    EXPECT_TRUE(tooLong.Message().contains("truncation"));
    // HUF is already present, so a second insert is reported as a Conflict.
    const EDbError twice = failureOf(Connection(), "INSERT INTO TBALAPDEV (DEV, DEVMEGN) VALUES ('HUF', 'x')");
    EXPECT_TRUE(twice.Message().startsWith(QString::fromUtf8("Ilyen adat már szerepel az adatbázisban."))) << twice.Message().toStdString();
    EXPECT_EQ(twice.Failure(), TDbFailure::Conflict);

    // Another attachment holds the row: a no-wait update fails at once, in Hungarian.
    TFbConnection other;
    other.Attach(db.Module().ConnectionString(), TFbLogin{db.Module().Settings().User, db.Module().Settings().Password});
    // This transaction is never committed, so the other attachment keeps its lock on the HUF row
    // for the rest of the test.
    TFbTransaction holding(other, TTransactionKind::ReadCommitted);
    TFbStatement hold(other, "UPDATE TBALAPDEV SET DEVMEGN='a' WHERE DEV='HUF'");
    hold.Execute(holding);
    const EDbError locked = failureOf(Connection(), "UPDATE TBALAPDEV SET DEVMEGN='b' WHERE DEV='HUF'");
    EXPECT_TRUE(locked.Message().startsWith(QString::fromUtf8("Egy másik munkaállomás éppen ugyanezt az adatot módosítja.")))
        << locked.Message().toStdString();
    EXPECT_EQ(locked.Failure(), TDbFailure::Conflict);
}
