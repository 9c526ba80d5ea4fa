/*
 * Exercises the uToolDb helpers on in-memory tables and on a test database. It covers SQL quoting
 * and literals, copying a record with excluded fields, edit mode and row removal, saving and
 * restoring a position, CSV export, and statement parameters filled from a record. PartnerRecord
 * builds a one-row source whose values name their own fields.
 */
#include "db/uFbClient.h"
#include "db/uToolDb.h"
#include "platform/uMemTable.h"
#include "support/TTestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(ToolDb, QuotingAndLiterals) {
    // Each apostrophe is doubled and the whole is wrapped in quotes, so two apostrophes become
    // four.
    EXPECT_EQ(Quote("O'Brien"), "'O''Brien'");
    EXPECT_EQ(Quote("a''b"), "'a''''b'");
    EXPECT_EQ(Quote(""), "''");
    EXPECT_EQ(DateLiteral(QDateTime()), "NULL");
    // The time is dropped and the date is written month/day/year; an invalid date becomes NULL.
    EXPECT_EQ(DateLiteral(QDateTime(QDate(2009, 12, 31), QTime(18, 30))), "'12/31/2009'");
    EXPECT_EQ(DateLiteral(QDate(2009, 3, 5)), "'03/05/2009'");
    EXPECT_EQ(BoolText(true), "T");
}

// Each field holds its own name in lower case, so a copied value shows which field it came from.
std::unique_ptr<TMemTable> PartnerRecord() {
    auto table = std::make_unique<TMemTable>();
    for (const char* name : {"PID", "CD", "CU", "ID", "PNEVE1"}) table->AddField(name, TFieldKind::String, 40);
    table->Open();
    table->Append();
    for (const char* name : {"PID", "CD", "CU", "ID", "PNEVE1"}) table->SetValue(name, QString(name).toLower());
    table->Post();
    return table;
}

TEST(ToolDb, CopyRecordSkipsExcludedNamesBySubstring) {
    std::unique_ptr<TMemTable> source = PartnerRecord();
    TMemTable target;
    for (const char* name : {"PID", "CD", "CU", "ID", "PNEVE1", "MAS"}) target.AddField(name, TFieldKind::String, 40);
    // Names are excluded by substring: ID is skipped because it occurs in RECID and PID, and MAS
    // has no source field, so only PNEVE1 is copied and the row is posted.
    CopyRecord(*source, target, "RECID,CD,CU,MD,MU,VERZIO,PID", true);
    EXPECT_EQ(target.State(), TTableState::Browse);
    EXPECT_EQ(target.RowCount(), 1);
    for (const char* skipped : {"PID", "CD", "CU", "ID", "MAS"}) EXPECT_FALSE(target.Value(skipped).isValid()) << skipped;
    EXPECT_EQ(target.Value("PNEVE1").toString(), "pneve1");
}

TEST(ToolDb, EditModeAndRemovingRows) {
    TMemTable table;
    table.AddField("A", TFieldKind::String, 10);
    EnsureEditMode(&table); // closed and empty: opened, a row appended
    EXPECT_EQ(table.State(), TTableState::Insert);
    // In insert state, removal cancels the appended row and leaves the table empty.
    RemoveCurrentRow(&table);
    EXPECT_EQ(table.State(), TTableState::Browse);
    RemoveCurrentRow(&table); // empty, browse: nothing
    EXPECT_TRUE(table.IsEmpty());
    table.Append();
    table.SetValue("A", "x");
    table.Post();
    EnsureEditMode(&table);
    EXPECT_EQ(table.State(), TTableState::Edit);
    RemoveCurrentRow(&table); // edit: cancelled, then deleted
    EXPECT_TRUE(table.IsEmpty());
}

TEST(ToolDb, PositionBracketAndRecordText) {
    TMemTable table;
    table.AddField("NEV", TFieldKind::String, 10);
    table.AddField("DB", TFieldKind::Integer);
    table.AddField("KELT", TFieldKind::DateTime);
    table.Open();
    for (const char* name : {"alma", "barack", "citrom"}) {
        table.Append();
        table.SetValue("NEV", name);
        table.SetValue("DB", 2);
        table.Post();
    }
    // SavePosition returns the key of the current row, which is the last one appended, and
    // disables controls until RestorePosition.
    const QString saved = SavePosition(&table, "NEV");
    EXPECT_EQ(saved, "citrom");
    EXPECT_TRUE(table.ControlsDisabled());
    table.First();
    // "bar" finds barack, so the lookup matches on a prefix.
    RestorePosition(&table, "NEV", "bar");
    EXPECT_EQ(table.Value("NEV").toString(), "barack");
    EXPECT_FALSE(table.ControlsDisabled());
    SavePosition(&table, "NEV");
    // An empty key moves to the first row.
    RestorePosition(&table, "NEV", "");
    EXPECT_EQ(table.CurrentRow(), 0);
    // The row number comes first, then each field with a value as <name=value> and a carriage
    // return; the empty KELT is left out.
    EXPECT_EQ(RecordAsText(&table), "<RecId=1>\r<NEV=alma>\r<DB=2>\r");
}

TEST(ToolDb, CsvFileInWindows1250OneLinePerRowWithoutSemicolonsAndMemos) {
    TMemTable table;
    table.AddField("PID", TFieldKind::String, 14);
    table.AddField("PNEVE1", TFieldKind::String, 90);
    table.AddField("MEGJ", TFieldKind::Memo);
    table.AddField("VERZIO", TFieldKind::Integer);
    table.Open();
    for (const char* name : {" Kovács; Bt. ", "Nagy\r\nés\nTársa"}) {
        table.Append();
        table.SetValue("PID", "P1");
        table.SetValue("PNEVE1", QString::fromUtf8(name));
        table.SetValue("MEGJ", "x");
        table.SetValue("VERZIO", 2);
        table.Post();
    }
    QTemporaryDir folder;
    // The memo field MEGJ is left out of the header and the rows. Semicolons are removed, the ends
    // trimmed, and each line break becomes one space.
    WriteCsvFile(folder.filePath("p.csv"), table, "");
    QFile file(folder.filePath("p.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("PID;PNEVE1;VERZIO\r\nP1;Kov\xE1\x63s Bt.;2\r\nP1;Nagy \xE9s T\xE1rsa;2\r\n"));
    // Writing walks the table, so it stops on the last row.
    EXPECT_EQ(table.CurrentRow(), 1); // ends on the last row
}

TEST(ToolDb, ParametersFromTheRecordIncludingOldPrefix) {
    TTestDatabase db;
    std::unique_ptr<TMemTable> record = PartnerRecord();
    // PID appears twice, once with the OLD_ prefix, and both take the record's PID value, pid.
    TFbStatement statement(db.Module().Connection(), "UPDATE TBPARTNEREK SET PID=:PID, TOROLT=:NINCS WHERE PID=:OLD_PID");
    statement.SetParam("NINCS", "F");
    SetParamsFromRecord(*record, statement); // NINCS has no field and keeps its value
    TFbTransaction transaction(db.Module().Connection(), TTransactionKind::ReadCommitted);
    db.Module().Connection().ExecuteImmediate("INSERT INTO TBPARTNEREK (PID, VERZIO, TOROLT) VALUES ('pid', 1, 'T')");
    // The row inserted with TOROLT T is updated in place: it keeps pid and takes F from NINCS.
    statement.Execute(transaction);
    transaction.Commit();
    TFbTransaction reader(db.Module().Connection(), TTransactionKind::ReadCommitted);
    TFbStatement check(db.Module().Connection(), "SELECT TOROLT FROM TBPARTNEREK WHERE PID='pid'");
    check.Open(reader);
    ASSERT_TRUE(check.Fetch());
    EXPECT_EQ(check.Value(0).toString(), "F");
}

} // namespace
