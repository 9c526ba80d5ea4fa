/*
 * Checks the database module: settings read from the program folder's ini with their defaults, and
 * the connection-failure report and end request sent through the UI hooks. It also covers the
 * per-user record of a successful connection, key generation, recent choices per function and the
 * prepared-statement store. Tests that touch settings run inside a ProgramFolderScope, so their
 * ini reads and writes land in a fresh temporary folder; the others use TTestDatabase.
 */
#include "shell/uApplication.h"
#include "appcore/uToolIni.h"
#include "appcore/uToolPath.h"
#include "appcore/uToolRegistry.h"
#include "db/uDbHelper.h"
#include "db/uDbUiHooks.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "support/TMessageRecorder.h"
#include "support/TTestDatabase.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace {

// Points the program folder at a temporary directory for the life of the scope, so ini values
// written by one test do not reach another.
class ProgramFolderScope {
public:
    // The member folder is constructed before this body runs, so its path already exists when the
    // override is set.
    ProgramFolderScope() { SetProgramFolderOverride(folder.path()); }
    // Clearing the override with an empty string sends later code back to the normal program
    // folder.
    ~ProgramFolderScope() { SetProgramFolderOverride(QString()); }
    QTemporaryDir folder;
};

TEST(DatabaseSettings, ConnectionStringAndDefaults) {
    ProgramFolderScope program;
    TDmPelbanor module;
    module.LoadSettings(); // no Settings.ini at all
    EXPECT_EQ(module.Settings().Alias, "PELBANORDB");
    EXPECT_EQ(module.Settings().Server, "");
    // With no server set, the connection string is a plain file path under the program folder's
    // DATA directory.
    EXPECT_EQ(module.ConnectionString(), program.folder.path() + "/DATA/GPELBANORDB.GDB");
    EXPECT_EQ(module.Settings().User, "SYSDBA");
    EXPECT_EQ(module.Settings().Password, TDmPelbanor::kDefaultPassword);

    // Each key carries the alias as a suffix; after the reload, server and database are joined by
    // a colon, so "srv" and "/data/X.GDB" give "srv:/data/X.GDB".
    IniWriteString("SYSTEM", "SERVER_PELBANORDB", "srv");
    IniWriteString("SYSTEM", "DATABASE_PELBANORDB", "/data/X.GDB");
    IniWriteString("SYSTEM", "PASSWORD_PELBANORDB", "titok");
    module.LoadSettings();
    EXPECT_EQ(module.ConnectionString(), "srv:/data/X.GDB");
    EXPECT_EQ(module.Settings().Password, "titok");
}

TEST(Connection, FailureShowsTheFiveLinesEndsTheProgramAndIsTriedAgain) {
    ProgramFolderScope program;
    // The subfolder does not exist in the fresh temporary folder, so the connect attempt has to
    // fail.
    IniWriteString("SYSTEM", "DATABASE_PELBANORDB", program.folder.path() + "/nincs/X.GDB");
    IniWriteString("SYSTEM", "LASTBACKUPPELBANORDB", "tegnap");
    ConnectShellDbHooks();
    int endRequests = 0;
    // A counter replaces the hook, so the failure does not end the test process and the requests
    // can be counted.
    DbUiHooks().endApplication = [&] { ++endRequests; };
    TMessageRecorder messages;
    {
        // Constructing the main module makes the first connect attempt, which gives one message
        // and one end request.
        TdmMain main;
        TDmPelbanor& module = main.DatabaseModule();
        EXPECT_FALSE(module.Connected());
        ASSERT_EQ(messages.Messages().size(), 1);
        const QStringList lines = messages.Last().text.split('\n');
        ASSERT_GE(lines.size(), 5);
        EXPECT_EQ(messages.Last().caption, "Hiba!");
        EXPECT_EQ(lines[0], QString::fromUtf8("Hiba a kapcsolódás közben:"));
        EXPECT_EQ(lines[1], program.folder.path() + "/nincs/X.GDB");
        EXPECT_EQ(lines[2], QString::fromUtf8("Utolsó mentés:tegnap"));
        EXPECT_EQ(lines[3], "IB/FB Verzio:" + ClientLibraryVersion());
        EXPECT_TRUE(lines[3].contains(QRegularExpression("\\d+\\.\\d+$"))) << lines[3].toStdString();
        EXPECT_EQ(endRequests, 1);

        // Both the helper and its query try to connect again and fail, adding two messages and two
        // end requests; the query yields 0.
        EXPECT_EQ(module.GetDbHelper().ScalarInteger("SELECT 1 FROM RDB$DATABASE"), 0);
        EXPECT_EQ(messages.Messages().size(), 3); // the helper and its query each tried again
        EXPECT_EQ(endRequests, 3);
    }
    // The hooks outlive this test, so they are cleared before other tests run.
    DbUiHooks().endApplication = nullptr;
    DbUiHooks().tellConnectionFailure = nullptr;
}

TEST(Connection, SuccessIsRememberedPerUser) {
    TTestDatabase db;
    EXPECT_TRUE(db.Module().Connected());
    // The registry holds the path of the database that was opened, under the alias.
    EXPECT_EQ(RegReadString("RECENT", "PELBANORDB", ""), db.Path());
}

TEST(MakeId, FourteenCharacterKeysWithTheKindLetter) {
    TTestDatabase db;
    QSet<QString> ids;
    for (int i = 0; i < 20; ++i) {
        // Because keys start with 'P' for both "P" and "Partner", only the kind's first letter
        // goes into the key.
        const QString id = db.Module().MakeId(i % 2 ? "P" : "Partner");
        EXPECT_EQ(id.size(), 14);
        EXPECT_EQ(id.at(0), 'P');
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 20);
}

TEST(MakeId, FailureCarriesAStandbyIdentifier) {
    TTestDatabase db;
    // With the procedure gone, the key cannot come from the database.
    db.Module().Connection().ExecuteImmediate("DROP PROCEDURE PRTOOLDBMAKEID");
    try {
        db.Module().MakeId("P");
        FAIL() << "no error";
    } catch (const EMakeIdError& error) {
        EXPECT_TRUE(QRegularExpression("^HH[0-9A-F]{4}[0-9]{8}$").match(error.StandbyId()).hasMatch())
            << error.StandbyId().toStdString();
    }
}

TEST(RecentChoices, OnePerFunctionOnThisWorkstation) {
    TTestDatabase db;
    EXPECT_EQ(db.Module().GetRecent("TFrmVAROS"), "");
    db.Module().SetRecent("TFrmVAROS", "Szeged");
    db.Module().SetRecent("TFrmVAROS", "Pécs");
    db.Module().SetRecent("TFrmDEV", "EUR");
    // The second SetRecent replaces the first for the same function, so two functions leave two
    // rows.
    EXPECT_EQ(db.Module().GetRecent("TFrmVAROS"), QString::fromUtf8("Pécs"));
    EXPECT_EQ(db.Sql().Integer("SELECT COUNT(*) FROM TBSYSRECENT"), 2);
}

// A statement taken from the module stays usable while other reads fill the module's statement
// store past its limit (which forgets every statement it holds).
TEST(PreparedStatements, AHeldStatementOutlivesTheStoreFillingUp) {
    TTestDatabase db;
    const std::shared_ptr<TFbStatement> held =
        db.Module().PreparedStatement("SELECT COUNT(*) FROM TBALAPDEV WHERE DEV=:DEV");
    // Two hundred different texts each take a store entry, which pushes the store past its limit
    // while held is still owned here.
    for (int value = 0; value < 200; ++value)
        ASSERT_EQ(db.Module().GetDbHelper().ScalarOrFail(QString("SELECT %1 FROM RDB$DATABASE").arg(value)).toInt(), value);
    held->SetParam("DEV", "HUF");
    held->Open(db.Module().ReaderTransaction());
    ASSERT_TRUE(held->Fetch());
    EXPECT_EQ(held->Value(0).toLongLong(), 1);
    held->Close();
}

// A read whose result decides what is written says when it failed instead of answering "nothing".
TEST(PreparedStatements, AFailedDecidingReadIsPassedOn) {
    TTestDatabase db;
    EXPECT_THROW(db.Module().GetDbHelper().ScalarOrFail("SELECT NOSUCH FROM TBALAPDEV"), EDbError);
    EXPECT_EQ(db.Module().GetDbHelper().ScalarInteger("SELECT NOSUCH FROM TBALAPDEV"), 0); // a display read stays quiet
}

} // namespace
