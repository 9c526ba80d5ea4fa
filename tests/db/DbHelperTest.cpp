/*
 * Exercises TDbHelper and the module's record writers against a test database. It covers scalar
 * reads that fall back to defaults, named parameters typed by the first letter of their name, and
 * loading query results into memory tables with their handlers and declared fields. It also covers
 * the busy and progress hooks during a long read, multi-statement transactions and writing a
 * memory table's current row. The fixture records message boxes, so a test can check that a
 * failure showed none.
 */
#include "db/uDbHelper.h"
#include "db/uDbUiHooks.h"
#include "db/uToolDb.h"
#include "platform/uMemTable.h"
#include "support/TMessageRecorder.h"
#include "support/TTestDatabase.h"

#include <gtest/gtest.h>

namespace {

class DbHelperTest : public ::testing::Test {
protected:
    TDbHelper& Helper() { return db.Module().GetDbHelper(); }
    // Inserts each title into TBJOGCIM as a quoted literal, one statement per title.
    void AddTitles(const QStringList& titles) {
        for (const QString& title : titles) Helper().Exec("INSERT INTO TBJOGCIM (JOGCIM) VALUES (" + Quote(title) + ")");
    }
    TTestDatabase db;
    TMessageRecorder messages;
};

TEST_F(DbHelperTest, ScalarsReturnTheirDefaultsOnNoRowNullAndFailure) {
    const QString noRow = "SELECT JOGCIM FROM TBJOGCIM";
    const QString null = "SELECT MAX(SORSZ) FROM TBALAPMOZGASSORSZ";
    const QString failing = "SELECT NOPE FROM NOWHERE";
    // A missing row, a NULL aggregate and a failing query each give every scalar reader its
    // default: 0, 0.0, an empty string or an invalid date-time.
    for (const QString& sql : {noRow, null, failing}) {
        EXPECT_EQ(Helper().ScalarInteger(sql), 0) << sql.toStdString();
        EXPECT_EQ(Helper().ScalarFloat(sql), 0.0);
        EXPECT_EQ(Helper().ScalarString(sql), "");
        EXPECT_FALSE(Helper().ScalarDateTime(sql).isValid());
    }
    EXPECT_TRUE(messages.Empty()); // swallowed without a box
    EXPECT_EQ(Helper().ScalarString("SELECT DEVMEGN FROM TBALAPDEV WHERE DEV='HUF'"), "Magyar forint");
    EXPECT_EQ(Helper().ScalarInteger("SELECT COUNT(*) FROM PRALAPVAROS WHERE VAROS='Budapest'"), 1);
    EXPECT_EQ(Helper().ScalarDateTime("SELECT CAST('2009-03-15' AS DATE) FROM RDB$DATABASE"),
              QDateTime(QDate(2009, 3, 15), QTime(0, 0)));
}

TEST_F(DbHelperTest, NamedParameterValuesAreTypedByTheirFirstLetter) {
    // The S, D and F prefixes make the values a string, a date and a float; the float arrives as
    // the text "301.5" and is still stored as a number.
    Helper().ExecWithParams("INSERT INTO TBALAPDEVARF (DEV, KELT, ARF) VALUES (:SDEV, :DKELT, :FARF)",
                            {{"SDEV", "EUR"}, {"DKELT", QDate(2009, 3, 1)}, {"FARF", "301.5"}});
    // A date-time parameter with a zero time matches the row stored with a plain date.
    EXPECT_DOUBLE_EQ(Helper().ScalarFloatWithParams("SELECT ARF FROM TBALAPDEVARF WHERE DEV=:SDEV AND KELT=:DKELT",
                                                    {{"SDEV", "EUR"}, {"DKELT", QDateTime(QDate(2009, 3, 1), QTime(0, 0))}}),
                     301.5);
    // An X-prefixed name binds NULL whatever value is given, as the count of SERTEK IS NULL rows
    // shows.
    Helper().ExecWithParams("INSERT INTO TBPARAM (KULCS, SERTEK) VALUES (:SKULCS, :XVALUE)", {{"SKULCS", "K"}, {"XVALUE", "v"}});
    EXPECT_EQ(Helper().ScalarInteger("SELECT COUNT(*) FROM TBPARAM WHERE KULCS='K' AND SERTEK IS NULL"), 1);

}

TEST_F(DbHelperTest, LoadIntoTableTakesTheColumnsAndRunsTheHandlersPerRow) {
    AddTitles({"Bér", "Élelmiszer", "Rezsi"});
    TMemTable table;
    int newRows = 0, posts = 0;
    table.OnNewRecord = [&](TMemTable&) { ++newRows; };
    table.BeforePost = [&](TMemTable&) { ++posts; };
    // The table has no declared fields, so the query's columns become its fields; OnNewRecord and
    // BeforePost run once per row.
    Helper().LoadIntoTable("SELECT JOGCIM, 'T' AS AKTIV, 1.5 AS SZAM FROM TBJOGCIM ORDER BY JOGCIM", table);
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(newRows, 3);
    EXPECT_EQ(posts, 3);
    EXPECT_EQ(table.FieldDef(1).name, "JOGCIM");
    // After the load the table stands on its first row.
    EXPECT_EQ(table.CurrentRow(), 0);
    EXPECT_EQ(table.Value("JOGCIM").toString(), QString::fromUtf8("Bér"));
    EXPECT_EQ(table.Value("AKTIV").toString(), "T"); // a text column stays text

    TMemTable declared;
    declared.AddField("JOGCIM", TFieldKind::String, 40);
    declared.AddField("AKTIV", TFieldKind::Boolean);
    declared.AddField("NINCS", TFieldKind::Integer);
    declared.AddField("ROVID", TFieldKind::String, 2);
    declared.AddField("NAP", TFieldKind::DateTime);
    // Into declared fields, only matching columns are filled: MAS is not added, NINCS stays NULL,
    // 'T' becomes true for a Boolean and 'abc' is cut to width 2.
    Helper().LoadIntoTable("SELECT JOGCIM, 'T' AS AKTIV, 'x' AS MAS, 'abc' AS ROVID, DATE '2009-03-15' AS NAP "
                           "FROM TBJOGCIM", declared);
    EXPECT_EQ(declared.FieldCount(), 6); // its own fields only
    EXPECT_TRUE(declared.Value("AKTIV").toBool());
    EXPECT_FALSE(declared.Value("NINCS").isValid());
    EXPECT_EQ(declared.Value("ROVID").toString(), "ab"); // cut to the field's width
    EXPECT_EQ(declared.Value("NAP").toDateTime(), QDateTime(QDate(2009, 3, 15), QTime(0, 0)));

    // A failing query raises nothing here; the table is left closed.
    Helper().LoadIntoTable("SELECT NOPE FROM TBJOGCIM", declared);
    EXPECT_FALSE(declared.Active());
}

TEST_F(DbHelperTest, RefusedRowDuringLoadReachesTheCaller) {
    AddTitles({"A", "B"});
    TMemTable table;
    table.BeforePost = [](TMemTable& t) {
        // Refusing the second row throws from BeforePost in the middle of the load.
        if (t.Value("JOGCIM").toString() == "B") throw EAbort();
    };
    // The EAbort reaches the caller, and the table's controls are enabled again afterwards.
    EXPECT_THROW(Helper().LoadIntoTable("SELECT JOGCIM FROM TBJOGCIM ORDER BY 1", table), EAbort);
    EXPECT_FALSE(table.ControlsDisabled());
}

TEST_F(DbHelperTest, QueryToTableAndFillList) {
    AddTitles({" Bér ", "Rezsi"});
    std::unique_ptr<TMemTable> table = Helper().QueryToTable("SELECT JOGCIM FROM TBJOGCIM ORDER BY 1");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->RowCount(), 2);
    // Even for a failing query a table is returned, only closed.
    std::unique_ptr<TMemTable> failed = Helper().QueryToTable("SELECT NOPE FROM TBJOGCIM");
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->Active());

    QStringList list{"régi"};
    // The earlier entry stays first, and " Bér " comes back trimmed.
    Helper().FillList(list, "SELECT JOGCIM FROM TBJOGCIM ORDER BY 1", true, false);
    EXPECT_EQ(list, QStringList({QString::fromUtf8("régi"), QString::fromUtf8("Bér"), "Rezsi"}));
    // With a failing query and the last flag true, the list ends up empty.
    Helper().FillList(list, "SELECT NOPE FROM TBJOGCIM", true, true);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(DbHelperTest, BusyIndicatorAndProgressWhileReadingManyRows) {
    const int rows = 130;
    for (int i = 0; i < rows; ++i) AddTitles({QString("J%1").arg(i, 3, 10, QLatin1Char('0'))});
    int busyShown = 0, busyHidden = 0, progress = 0;
    TMemTable table;
    // Each setProgressPosition call is paired with the rows loaded at that moment, to tell moves
    // during the read from the reset after it.
    QList<QPair<int, int>> moves; // each position set, with the rows read by then
    TDbUiHooks& hooks = DbUiHooks();
    hooks.showBusy = [&] { ++busyShown; };
    hooks.hideBusy = [&] { ++busyHidden; };
    hooks.progressPosition = [&] { return progress; };
    hooks.setProgressPosition = [&](int value) {
        progress = value;
        moves.append({value, table.RowCount()});
    };
    Helper().LoadIntoTable("SELECT JOGCIM FROM TBJOGCIM", table);
    // The hooks are shared and their lambdas capture this test's locals by reference, so they are
    // cleared before those locals go out of scope.
    hooks.showBusy = hooks.hideBusy = nullptr;
    hooks.progressPosition = nullptr;
    hooks.setProgressPosition = nullptr;
    EXPECT_EQ(table.RowCount(), rows);
    EXPECT_EQ(busyShown, 1);
    EXPECT_EQ(busyHidden, 1);
    // The bar moves forward more than once while the rows are read, and is back at zero after.
    ASSERT_GE(moves.size(), 3);
    EXPECT_EQ(moves.last().first, 0);
    // Every move but the last is larger than the one before and falls strictly between the first
    // and the 130th row.
    for (qsizetype i = 0; i + 1 < moves.size(); ++i) {
        EXPECT_GT(moves[i].first, i > 0 ? moves[i - 1].first : 0) << "move " << i;
        EXPECT_GT(moves[i].second, 0) << "move " << i;
        EXPECT_LT(moves[i].second, rows) << "move " << i;
    }
}

TEST_F(DbHelperTest, FailedMultiStatementTransactionLeavesNothingBehind) {
    std::unique_ptr<TFbTransaction> transaction = Helper().NewTransaction();
    ASSERT_TRUE(transaction);
    TMemTable record;
    record.AddField("JOGCIM", TFieldKind::String, 40);
    record.Open();
    record.Append();
    record.SetValue("JOGCIM", "Első");
    record.Post();
    try {
        // The record's current row, "Első", is inserted inside the shared transaction and stays
        // uncommitted until a commit.
        db.Module().ExecForRecordIn(transaction.get(), &record, "INSERT INTO TBJOGCIM (JOGCIM) VALUES (:JOGCIM)");
        // The failing second statement surfaces here as EAbort, so CommitAndFree is never reached.
        Helper().ExecIn(transaction.get(), "INSERT INTO NOWHERE VALUES (1)");
        CommitAndFree(transaction);
        FAIL() << "the second statement should have failed";
    } catch (const EAbort&) {
        // Rollback undoes the first insert and releases the transaction, leaving the pointer empty
        // and the table without rows.
        RollbackAndFree(transaction);
    }
    EXPECT_FALSE(transaction);
    EXPECT_EQ(Helper().ScalarInteger("SELECT COUNT(*) FROM TBJOGCIM"), 0);
}

TEST_F(DbHelperTest, ExecForRecordWritesTheCurrentRow) {
    TMemTable record;
    record.AddField("PID", TFieldKind::String, 14);
    record.AddField("VERZIO", TFieldKind::Integer);
    record.AddField("INFO", TFieldKind::Boolean);
    // A record that is not yet open writes nothing and reports false.
    EXPECT_FALSE(db.Module().ExecForRecord(&record, "INSERT INTO TBPARTNEREKVER (PID, VERZIO, INFO) VALUES (:PID,:VERZIO,:INFO)"));
    record.Open();
    record.Append();
    record.SetValue("PID", "P1");
    record.SetValue("VERZIO", 1);
    record.SetValue("INFO", false);
    record.Post();
    // An empty SQL text is refused with false as well.
    EXPECT_FALSE(db.Module().ExecForRecord(&record, ""));
    EXPECT_TRUE(db.Module().ExecForRecord(&record, "INSERT INTO TBPARTNEREKVER (PID, VERZIO, INFO) VALUES (:PID,:VERZIO,:INFO)"));
    record.Edit();
    record.SetValue("VERZIO", 2);
    record.Post();
    // OLD_PID binds the value the field held before the edit, so the row stored as P1 is the one
    // updated.
    EXPECT_TRUE(db.Module().ExecForRecord(&record, "UPDATE TBPARTNEREKVER SET VERZIO=:VERZIO WHERE PID=:OLD_PID"));
    // VERZIO 2 and the false Boolean concatenate to "2F", so false was written as F.
    EXPECT_EQ(Helper().ScalarString("SELECT VERZIO || INFO FROM TBPARTNEREKVER WHERE PID='P1'"), "2F");
    // Inserting P1 a second time throws EDbError instead of returning false.
    EXPECT_THROW(db.Module().ExecForRecord(&record, "INSERT INTO TBPARTNEREKVER (PID, VERZIO) VALUES (:PID,:VERZIO)"), EDbError);
}

} // namespace
