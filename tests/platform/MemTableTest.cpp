/*
 * Exercises the in-memory table used throughout the platform. It covers how fields are laid out
 * and converted, how the browse, insert and edit states move, how navigation, search and bookmarks
 * pick the current row, and in what order the user handlers run. Each test starts from the
 * fixture's open table with five fields, so the automatic RecId sits at index 0 and NEV, DB,
 * OSSZEG, KELT and AKTIV at 1 to 5. Signals for display updates are held back while
 * DisableControls is in force.
 */
#include "platform/uMemTable.h"
#include "toolkit/uToolErrors.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

class MemTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.AddField("NEV", TFieldKind::String, 5);
        table.AddField("DB", TFieldKind::Integer);
        table.AddField("OSSZEG", TFieldKind::Float);
        table.AddField("KELT", TFieldKind::DateTime);
        table.AddField("AKTIV", TFieldKind::Boolean);
        table.Open();
    }

    // Each call leaves the new row current and the table back in browse state.
    void AddRow(const QString& name, qint64 count, double amount) {
        table.Append();
        table.SetValue("NEV", name);
        table.SetValue("DB", count);
        table.SetValue("OSSZEG", amount);
        table.Post();
    }

    QStringList Names() {
        QStringList names;
        for (int row = 0; row < table.RowCount(); ++row) names << table.RowValue(row, 1).toString();
        return names;
    }

    TMemTable table;
};

TEST_F(MemTableTest, RecIdIsTheFirstFieldAndNumbersRows) {
    EXPECT_EQ(table.FieldDef(0).name, "RecId");
    AddRow("a", 1, 1);
    AddRow("b", 2, 2);
    // RecId counts up from 1 in the order rows are appended.
    EXPECT_EQ(table.RowValue(0, 0).toLongLong(), 1);
    EXPECT_EQ(table.RowValue(1, 0).toLongLong(), 2);
    EXPECT_THROW(table.AddField("X", TFieldKind::String), EError); // layout is fixed while open
}

TEST_F(MemTableTest, StatesAndEditing) {
    EXPECT_EQ(table.State(), TTableState::Browse);
    table.Append();
    EXPECT_EQ(table.State(), TTableState::Insert);
    table.SetValue("NEV", "Kovács János");
    EXPECT_EQ(table.Value("NEV").toString(), "Kovác"); // width 5
    table.Cancel();
    EXPECT_EQ(table.State(), TTableState::Browse);
    // Cancelling an append discards the unposted row completely.
    EXPECT_EQ(table.RowCount(), 0);

    AddRow("a", 1, 1.5);
    table.Edit();
    EXPECT_EQ(table.State(), TTableState::Edit);
    table.SetValue("OSSZEG", 2.5);
    table.Cancel();
    // Cancel brings back the stored value and drops the change.
    EXPECT_DOUBLE_EQ(table.Value("OSSZEG").toDouble(), 1.5);
    table.Edit();
    table.SetValue("OSSZEG", 2.5);
    table.Post();
    EXPECT_DOUBLE_EQ(table.Value("OSSZEG").toDouble(), 2.5);
    EXPECT_THROW(table.SetValue("OSSZEG", 3), EError); // browse state
}

TEST_F(MemTableTest, ValuesTakeTheFieldType) {
    table.Append();
    // Text values are converted to the field type: "42" becomes a LongLong, "T" becomes true, and
    // a date is stored as a datetime at midnight.
    table.SetValue("DB", "42");
    table.SetValue("OSSZEG", "1000.004");
    table.SetValue("KELT", QDate(2009, 3, 15));
    table.SetValue("AKTIV", "T");
    table.Post();
    EXPECT_EQ(table.Value("DB").metaType().id(), QMetaType::LongLong);
    EXPECT_DOUBLE_EQ(table.Value("OSSZEG").toDouble(), 1000.004);
    EXPECT_EQ(table.Value("KELT").toDateTime(), QDateTime(QDate(2009, 3, 15), QTime(0, 0)));
    EXPECT_TRUE(table.Value("AKTIV").toBool());
    // A field never set in the new row stays NULL.
    EXPECT_TRUE(table.FieldByName("NEV").IsNull());
    table.Edit();
    table.SetValue("AKTIV", "F");
    table.Post();
    EXPECT_FALSE(table.FieldByName("aktiv").AsBoolean()); // names match without regard to case
    EXPECT_THROW(table.Value("NINCS"), EError);
    // NULL stays NULL in a stored row, a text of a field's width is kept whole, a longer one is cut.
    table.Edit();
    table.SetValue("KELT", QVariant());
    table.SetValue("NEV", QString(5, 'x'));
    table.Post();
    EXPECT_FALSE(table.Value("KELT").isValid());
    EXPECT_EQ(table.Value("NEV").toString().size(), 5);
    table.Edit();
    table.SetValue("NEV", QString(6, 'x'));
    table.Post();
    EXPECT_EQ(table.Value("NEV").toString().size(), 5);
}

TEST_F(MemTableTest, NavigationAndDelete) {
    for (const char* name : {"a", "b", "c"}) AddRow(name, 1, 1);
    QStringList walked;
    // Next past the last row sets Eof, which ends the walk after c.
    for (table.First(); !table.Eof(); table.Next()) walked << table.Value("NEV").toString();
    EXPECT_EQ(walked, QStringList({"a", "b", "c"}));
    table.Last();
    table.Prior();
    EXPECT_EQ(table.Value("NEV").toString(), "b");
    table.Delete();
    // Deleting a middle row makes the following row current.
    EXPECT_EQ(table.Value("NEV").toString(), "c");
    table.Delete();
    EXPECT_EQ(table.Value("NEV").toString(), "a"); // the last row gone: the one before it is current
    table.Delete();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_TRUE(table.Eof());
    // Deleting from an empty table throws instead of doing nothing.
    EXPECT_THROW(table.Delete(), EError);
}

TEST_F(MemTableTest, NavigationPostsAPendingEdit) {
    AddRow("a", 1, 1);
    AddRow("b", 2, 2);
    table.First();
    table.Edit();
    table.SetValue("DB", 10);
    // Moving away posts the pending edit and returns to browse. Column 2 of row 0 is DB, now 10.
    table.Next();
    EXPECT_EQ(table.State(), TTableState::Browse);
    EXPECT_EQ(table.RowValue(0, 2).toLongLong(), 10);
}

TEST_F(MemTableTest, CloseEmptiesTheTable) {
    AddRow("a", 1, 1);
    table.Close();
    EXPECT_FALSE(table.Active());
    // A closed table refuses Append, and reopening it finds no rows because Close discarded them.
    EXPECT_THROW(table.Append(), EError);
    table.Open();
    EXPECT_TRUE(table.IsEmpty());
}

TEST_F(MemTableTest, LocateExactAndPartialKeyCaseSensitive) {
    AddRow("alma", 1, 1.5);
    AddRow("Alma", 2, 2.5);
    AddRow("almás", 3, 3.5);
    struct Case {
        QStringList fields;
        QVariantList values;
        bool partial;
        int row; // -1: not found, the current row stays
    } cases[] = {
        {{"NEV"}, {"Alma"}, false, 1},
        {{"NEV"}, {"alm"}, false, -1},
        {{"NEV"}, {"almá"}, true, 2},
        {{"NEV"}, {"ALMA"}, true, -1},
        {{"DB"}, {3}, false, 2},
        {{"OSSZEG"}, {"2.5"}, false, 1},
        {{"NEV", "DB"}, {"alma", 1}, false, 0},
        {{"NEV", "DB"}, {"alma", 2}, false, -1},
        {{"NEV"}, {""}, true, 0},
    };
    // Every case starts from the last row, so a miss leaves CurrentRow at 2. Exact alm misses
    // alma, partial almá finds almás, ALMA finds nothing because case counts, the text 2.5 matches
    // the float 2.5, and an empty partial key matches row 0.
    for (const Case& c : cases) {
        table.Last();
        EXPECT_EQ(table.Locate(c.fields, c.values, c.partial), c.row >= 0) << c.values.first().toString().toStdString();
        EXPECT_EQ(table.CurrentRow(), c.row >= 0 ? c.row : 2) << c.values.first().toString().toStdString();
    }
}

TEST_F(MemTableTest, BookmarkReturnsToTheRowAfterDeletesBefore) {
    for (const char* name : {"a", "b", "c", "d"}) AddRow(name, 1, 1);
    table.MoveTo(2);
    // The bookmark is taken on c. Deleting a moves c from row 2 to row 1, yet the bookmark still
    // finds it, and it fails only once c itself is deleted.
    const TBookmark mark = table.Bookmark();
    table.First();
    table.Delete();
    EXPECT_TRUE(table.GotoBookmark(mark));
    EXPECT_EQ(table.Value("NEV").toString(), "c");
    table.Delete();
    EXPECT_FALSE(table.GotoBookmark(mark));
}

TEST_F(MemTableTest, BeforePostMayRefuseTheRowSilently) {
    table.BeforePost = [](TMemTable& t) {
        if (t.Value("OSSZEG").toDouble() <= 0) throw EAbort();
    };
    AddRow("jó", 1, 5);
    table.Append();
    table.SetValue("OSSZEG", -1);
    EXPECT_THROW(table.Post(), EAbort);
    EXPECT_EQ(table.State(), TTableState::Insert); // the typed row is kept for correcting
    // The refused row is not stored, so the count stays at the one earlier row.
    EXPECT_EQ(table.RowCount(), 1);
    table.SetValue("OSSZEG", 3);
    table.Post();
    EXPECT_EQ(table.RowCount(), 2);
}

TEST_F(MemTableTest, HandlersRunInOrder) {
    QStringList calls;
    table.OnNewRecord = [&](TMemTable& t) {
        calls << "new";
        t.SetValue("DB", 7); // defaults of a new row
    };
    table.BeforePost = [&](TMemTable&) { calls << "beforePost"; };
    table.BeforeScroll = [&](TMemTable&) { calls << "beforeScroll"; };
    table.AfterScroll = [&](TMemTable&) { calls << "afterScroll"; };
    table.Append();
    EXPECT_EQ(table.Value("DB").toLongLong(), 7);
    table.Post();
    // Append fires beforeScroll, then OnNewRecord, which may set defaults, then afterScroll. Post
    // then fires BeforePost.
    EXPECT_EQ(calls, QStringList({"beforeScroll", "new", "afterScroll", "beforePost"}));
    calls.clear();
    // A second row gives First somewhere to move to.
    table.Append();
    table.Post();
    calls.clear();
    table.First();
    table.First(); // already there: no scroll
    EXPECT_EQ(calls, QStringList({"beforeScroll", "afterScroll"}));
}

TEST_F(MemTableTest, CalculatedFieldsFollowTheRow) {
    // The calculated field must be added while the table is closed, because the layout is fixed
    // while it is open.
    table.Close();
    table.AddCalcField("NAGY", TFieldKind::String, 10);
    int calculations = 0;
    table.OnCalcFields = [&](TMemTable& t) {
        ++calculations;
        t.SetValue("NAGY", t.Value("NEV").toString().toUpper());
        EXPECT_THROW(t.SetValue("NEV", "x"), EError); // only calculated fields are written here
    };
    table.Open();
    AddRow("kis", 1, 1);
    EXPECT_EQ(table.Value("NAGY").toString(), "KIS");
    table.Edit();
    table.SetValue("NEV", "más");
    table.Post();
    EXPECT_EQ(table.Value("NAGY").toString(), QString::fromUtf8("MÁS"));
    // Two runs, over one append and one edit, each leaving NAGY as the uppercase of the name
    // posted.
    EXPECT_EQ(calculations, 2);
}

TEST_F(MemTableTest, SuspendedDisplayUpdatesResetOnceAtTheEnd) {
    QSignalSpy resets(&table, &TMemTable::tableReset);
    QSignalSpy inserts(&table, &TMemTable::rowInserted);
    table.DisableControls();
    // The calls nest: two disables need two enables before updates resume.
    table.DisableControls();
    AddRow("a", 1, 1);
    AddRow("b", 1, 1);
    table.EnableControls();
    // The inner enable alone brings no reset.
    EXPECT_EQ(resets.count(), 0);
    table.EnableControls();
    // The outer enable sends a single reset in place of the two row inserts.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserts.count(), 0);
    AddRow("c", 1, 1);
    // With updates resumed, each append signals its insert again.
    EXPECT_EQ(inserts.count(), 1);
}

} // namespace
