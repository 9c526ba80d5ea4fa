// A book made before the rules were in the database is brought to the current schema: every row
// kept, the protection added, and a second run changes nothing.
#include "db/uDbUpgrade.h"
#include "db/uSqlScript.h"
#include "shell/uAdminJobs.h"
#include "support/TBookRows.h"
#include "support/TTestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The path is built at compile time from QT_TESTCASE_SOURCEDIR.
QString Fixture(const QString& name) { return QStringLiteral(QT_TESTCASE_SOURCEDIR "/fixtures/") + name; }

QString ReadText(const QString& path) {
    QFile file(path);
    // Throwing stops the test, where a missing fixture would otherwise run as an empty script.
    if (!file.open(QIODevice::ReadOnly)) throw EError("cannot read " + path);
    return QString::fromUtf8(file.readAll());
}

// A book of the earlier schema with a closed period, an open voucher and a partner, made as the
// program of that time made them (the closing's updates straight on the tables).
void MakeOldBook(const QString& path) {
    // Creates a new file, runs the older schema script one statement at a time, then inserts the
    // rows.
    TFbConnection connection;
    connection.Create(path, TTestDatabase::Login());
    for (const QString& statement : SplitSqlScript(ReadText(Fixture("schema_before_protection.sql"))))
        connection.ExecuteImmediate(statement);
    // P1 is closed by the later closing P4 through direct updates on P1 and P2; P5 is an open
    // voucher; each voucher has an item and a sequence row; P7 is a partner with its version row.
    for (const char* sql : {
             "INSERT INTO TBALAPDEV VALUES ('HUF','Forint')",
             "INSERT INTO TBPENZTARZARAS (PZID,DEV,KELT,ZARTEGYENLEG,SORSZ,CU) VALUES ('P1','HUF','2009-01-01',1000,1,'')",
             "INSERT INTO TBPENZTARFEJ (PFID,DEV,SORSZ,MSORSZ,IRANY,KELT,MEGJ,PNEVE1,BRUTTO,RBRUTTO,AKOD,CU) VALUES "
             "('P2','HUF',1,'HUF000001',0,'2009-01-02','Első','Vevő',500,500,4,'')",
             "INSERT INTO TBPENZTARTETEL (PTID,PFID,JOGCIM,KOLTSEGHELY,BRUTTO,RBRUTTO) VALUES ('P3','P2','Bér','Otthon',500,500)",
             "INSERT INTO TBALAPMOZGASSORSZ VALUES ('HUF00000000001',2000,1,'P2','HUF000001')",
             "INSERT INTO TBPENZTARZARAS (PZID,DEV,KELT,ZARTEGYENLEG,SORSZ,CU) VALUES ('P4','HUF','2009-01-03',1500,2,'')",
             "UPDATE TBPENZTARZARAS SET ELOZOPZID='P4' WHERE PZID='P1'",
             "UPDATE TBPENZTARFEJ SET PZID='P4',AKOD=10 WHERE PFID='P2'",
             "INSERT INTO TBPENZTARFEJ (PFID,DEV,SORSZ,MSORSZ,IRANY,KELT,PNEVE1,BRUTTO,RBRUTTO,AKOD,CU) VALUES "
             "('P5','HUF',2,'HUF000002',1,'2009-01-04','Vevő',200,-200,4,'')",
             "INSERT INTO TBPENZTARTETEL (PTID,PFID,JOGCIM,KOLTSEGHELY,BRUTTO,RBRUTTO) VALUES ('P6','P5','Bér','Otthon',200,-200)",
             "INSERT INTO TBALAPMOZGASSORSZ VALUES ('HUF00000000001',2000,2,'P5','HUF000002')",
             "INSERT INTO TBPARTNEREK (PID,VERZIO,PNEVE1,TOROLT) VALUES ('P7',1,'Kiss Anna','F')",
             "INSERT INTO TBPARTNEREKVER VALUES ('P7',1,'F')",
         })
        connection.ExecuteImmediate(QString::fromUtf8(sql));
}

// What the book's definition holds, to tell whether a run changed anything.
QStringList Definition(const QString& path) {
    // All six counts are read in one read-only transaction.
    TFbConnection connection;
    connection.Attach(path, TTestDatabase::Login());
    TFbTransaction transaction(connection, TTransactionKind::ReadOnly);
    QStringList counts;
    // RDB$FORMATS gains a row whenever a table's format changes, so an altered table also changes
    // these counts.
    for (const char* sql : {"SELECT COUNT(*) FROM RDB$TRIGGERS", "SELECT COUNT(*) FROM RDB$USER_PRIVILEGES",
                            "SELECT COUNT(*) FROM RDB$PROCEDURES", "SELECT COUNT(*) FROM RDB$FORMATS",
                            "SELECT COUNT(*) FROM RDB$RELATIONS", "SELECT COUNT(*) FROM RDB$EXCEPTIONS"}) {
        TFbStatement query(connection, sql);
        query.Open(transaction);
        query.Fetch();
        counts << query.Value(0).toString();
    }
    return counts;
}

// The rows of the tables the earlier schema had: the new ones are left out.
QMap<QString, QStringList> RowsOfOldTables(const QString& path) {
    // The three tables added by the upgrade are dropped from the map, so it can be compared with
    // the snapshot taken before the upgrade.
    QMap<QString, QStringList> rows = EveryRow(path);
    for (const char* added : {"TBALAPMOZGASSORSZKULCS", "TBPENZTARSTORNO", "TBPENZTARCIMLET"}) rows.remove(added);
    return rows;
}

// Backups are counted as the .fbk files in the folder.
QStringList Backups(const QString& folder) { return QDir(folder).entryList({"*.fbk"}, QDir::Files); }

bool Protected(const QString& path) {
    TFbConnection connection;
    connection.Attach(path, TTestDatabase::Login());
    return BookIsProtected(connection);
}

TEST(UpgradeTest, AnOlderBookGetsTheProtectionKeepsEveryRowAndASecondRunIsANoOp) {
    QTemporaryDir folder;
    const QString book = folder.filePath("OLD.GDB");
    MakeOldBook(book);
    EXPECT_FALSE(Protected(book));
    const QMap<QString, QStringList> before = EveryRow(book);

    // The arguments are given as on a command line, program name first; 0 means success.
    ASSERT_EQ(UpgradeDatabaseJob({"pelbanor", "--upgrade-database", book}), 0);
    EXPECT_TRUE(Protected(book));
    EXPECT_EQ(RowsOfOldTables(book), before);
    EXPECT_EQ(EveryRow(book).value("TBPENZTARSTORNO"), QStringList()); // a new table, empty
    // Exactly one backup is taken.
    EXPECT_EQ(Backups(folder.path()).size(), 1); // taken before the change
    {
        TFbConnection connection;
        connection.Attach(book, TTestDatabase::Login());
        EXPECT_TRUE(PendingUpgradeSteps(connection).isEmpty());
        // After the upgrade, updating the closed voucher P2 or deleting the open voucher P5 is
        // rejected with EDbError.
        EXPECT_THROW(connection.ExecuteImmediate("UPDATE TBPENZTARFEJ SET BRUTTO=1 WHERE PFID='P2'"), EDbError);
        EXPECT_THROW(connection.ExecuteImmediate("DELETE FROM TBPENZTARFEJ WHERE PFID='P5'"), EDbError);
    }

    // The definition is snapshot before the second run, so equal counts afterwards show that
    // nothing was redefined.
    const QStringList definition = Definition(book);
    ASSERT_EQ(UpgradeDatabaseJob({"pelbanor", "--upgrade-database", book}), 0);
    EXPECT_EQ(Definition(book), definition);
    EXPECT_EQ(Backups(folder.path()).size(), 1); // nothing to do, nothing backed up
    EXPECT_EQ(RowsOfOldTables(book), before);
}

// A fresh test database is already protected and needs no steps.
TEST(UpgradeTest, ANewBookIsProtectedAndHasNothingPending) {
    TTestDatabase database;
    EXPECT_TRUE(BookIsProtected(database.Module().Connection()));
    EXPECT_TRUE(PendingUpgradeSteps(database.Module().Connection()).isEmpty());
}

TEST(UpgradeTest, AMissingBookIsSaidAndNothingIsMade) {
    QTemporaryDir folder;
    // A missing path returns 1, and the folder stays empty: no database and no backup are created.
    EXPECT_EQ(UpgradeDatabaseJob({"pelbanor", "--upgrade-database", folder.filePath("NINCS.GDB")}), 1);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
