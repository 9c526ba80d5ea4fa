/*
 * Checks on a single workstation how vouchers are stored and refused. Receipts and payments are
 * stored with their numbers and signed totals (RBRUTTO is negative for payments). Every schema
 * column has a field. The rules cover dates, amount bounds and rounding to cents, required lines,
 * the customer name, cost centre and positive amounts. Reversals are tested with and without the
 * TBPENZTARSTORNO record, as are a rolled-back save and text the database cannot encode. The
 * fixture's Voucher helper takes a desk, a direction (0 receipt, 1 payment), line amounts and an
 * optional date, and returns the new voucher's id or an empty string.
 */
#include "CashDeskTestSupport.h"

#include "cashdesk/uCashDesk.h"
#include "toolkit/uToolString.h"

#include <cmath>
#include <limits>

namespace {

using VoucherTest = CashDeskTest;

TEST_F(VoucherTest, ReceiptAndPaymentStoredWithSignsTotalsAndNumbers) {
    ASSERT_TRUE(Open("HUF", 1000));
    // Receipt 300 + 200 = 500 and payment 100 + 50 = 150. The balance becomes 1000 + 500 − 150 =
    // 1350.
    const QString receipt = Voucher("HUF", 0, {300, 200});
    const QString payment = Voucher("HUF", 1, {100, 50});
    ASSERT_FALSE(receipt.isEmpty());
    ASSERT_FALSE(payment.isEmpty());
    // A receipt is stored with formatted number HUF000001, sequence 1, code 4 (open), and gross
    // and signed totals both 500.
    EXPECT_EQ(Sql().String("SELECT MSORSZ || '/' || SORSZ || '/' || AKOD || '/' || BRUTTO || '/' || RBRUTTO FROM "
                           "TBPENZTARFEJ WHERE PFID='" + receipt + "'"),
              "HUF000001/1/4/500.0000000000000/500.0000000000000");
    EXPECT_EQ(Sql().String("SELECT MSORSZ FROM TBPENZTARFEJ WHERE PFID='" + payment + "'"), "HUF000002");
    // A payment keeps positive amounts in BRUTTO and the negative sign only in RBRUTTO, on the
    // header and on every line.
    EXPECT_DOUBLE_EQ(Sql().Float("SELECT RBRUTTO FROM TBPENZTARFEJ WHERE PFID='" + payment + "'"), -150);
    const QStringList lines = Sql().Strings("SELECT RBRUTTO FROM TBPENZTARTETEL WHERE PFID='" + payment + "' ORDER BY RBRUTTO");
    EXPECT_EQ(lines.size(), 2);
    EXPECT_DOUBLE_EQ(lines[0].toDouble(), -100);
    EXPECT_DOUBLE_EQ(lines[1].toDouble(), -50);
    EXPECT_EQ(Sql().String("SELECT PID FROM TBPENZTARFEJ WHERE PFID='" + receipt + "'"), "P*************");
    EXPECT_TRUE(Sql().Value("SELECT CD FROM TBPENZTARFEJ WHERE PFID='" + receipt + "'").toDateTime().isValid());
    EXPECT_DOUBLE_EQ(RunningBalance(program.Module(), "HUF"), 1350);
}

// Each voucher field is one row of the field table: a column of the schema without its row would be
// neither read into the voucher nor stored.
TEST_F(VoucherTest, EveryColumnOfTheVoucherTablesIsAFieldAndIsStored) {
    const struct {
        const char* table;
        void (*addFields)(TMemTable&);
        QString insert;
    } tables[] = {{"TBPENZTARFEJ", AddVoucherHeaderFields, VoucherHeaderInsertSql()},
                  {"TBPENZTARTETEL", AddVoucherLineFields, VoucherLineInsertSql()}};
    for (const auto& table : tables) {
        SCOPED_TRACE(table.table);
        TMemTable fields;
        table.addFields(fields);
        const QStringList columns = Sql().Strings(QString("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                                                          "RDB$RELATION_NAME='%1' ORDER BY RDB$FIELD_POSITION").arg(table.table));
        ASSERT_FALSE(columns.isEmpty());
        // The column list is cut from the insert SQL between the first "(" and the next ")". Both
        // lists are sorted, so only membership is compared, not order.
        QStringList inserted = table.insert.section('(', 1, 1).section(')', 0, 0).split(',');
        QStringList sortedColumns = columns;
        inserted.sort();
        sortedColumns.sort();
        EXPECT_EQ(inserted, sortedColumns);
        for (const QString& column : columns) EXPECT_GE(fields.FindField(column), 0) << column.toStdString();
    }
    TMemTable itemLine;
    AddItemLineFields(itemLine);
    QStringList named;
    for (int field = 1; field < itemLine.FieldCount(); ++field) named << itemLine.FieldDef(field).name; // after the row number
    // Unlike the tables above, the item-line columns must match in order, once their table
    // prefixes are removed.
    EXPECT_EQ(ItemLineColumns().replace("TBPENZTARFEJ.", "").replace("TBPENZTARTETEL.", "").split(','), named);
}

TEST_F(VoucherTest, DateRules) {
    ASSERT_TRUE(Open("HUF", 0));
    // 2009-05-11 is in the future for the fixture's day and is refused. 2009-05-10 is accepted
    // below as the latest date.
    EXPECT_TRUE(Voucher("HUF", 0, {1}, QDate(2009, 5, 11)).isEmpty());
    EXPECT_EQ(LastMessage(), QString::fromUtf8("Előre nem rögzíthet pénztárbizonylatot!"));
    EXPECT_FALSE(Voucher("HUF", 0, {1}, QDate(2009, 1, 1)).isEmpty()); // no voucher yet: any past date
    EXPECT_FALSE(Voucher("HUF", 0, {1}, QDate(2009, 5, 10)).isEmpty());
    // Once a voucher dated 05-10 exists, an earlier date is refused, and the message names 05-10
    // as the earliest allowed.
    EXPECT_TRUE(Voucher("HUF", 0, {1}, QDate(2009, 5, 9)).isEmpty());
    EXPECT_EQ(LastMessage(), QString::fromUtf8("Erre a dátumra már nem rögzíthet pénztárbizonylatot!\nLegkorábbra:2009.05.10. tud rögzíteni!"));
    EXPECT_FALSE(Voucher("HUF", 0, {1}, QDate(2009, 5, 10)).isEmpty()); // the latest date itself
    PinDay(QDate(2009, 5, 12));
    ASSERT_TRUE(CloseWith("HUF", 3));
    EXPECT_TRUE(Voucher("HUF", 0, {1}, QDate(2009, 5, 9)).isEmpty()); // closed vouchers count
}

// An amount that is not finite or not below 10^12 never reaches the book; a stored amount is whole cents.
TEST_F(VoucherTest, AmountsAreFiniteBoundedAndKeptToCents) {
    ASSERT_TRUE(Open("HUF", 0));
    const double inf = std::numeric_limits<double>::infinity();
    // The last case passes each line under the bound, but their total of 1,2 × 10^12 is over it.
    const QList<QList<double>> refused = {{inf}, {-inf}, {std::nan("")}, {1e12}, {-1e12}, {6e11, 6e11}};
    for (const QList<double>& amounts : refused) {
        EXPECT_TRUE(Voucher("HUF", 0, amounts).isEmpty()) << amounts.first();
        EXPECT_TRUE(LastMessage().contains(QString::fromUtf8("legfeljebb ") + FormatMoney(999999999999.99)))
            << LastMessage().toStdString();
    }
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARFEJ"), 0);
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARTETEL"), 0);

    // 12,3456 is kept as 12,35. The total is 12,35 + 0,1 + 0,2 = 12,65, stored as −12,65 for a
    // payment.
    const QString voucher = Voucher("HUF", 1, {12.3456, 0.1, 0.2});
    ASSERT_FALSE(voucher.isEmpty());
    EXPECT_EQ(Sql().Float("SELECT RBRUTTO FROM TBPENZTARFEJ WHERE PFID='" + voucher + "'"), -12.65);
    // BRUTTO > 1 isolates the rounded 12,35 line from the 0,1 and 0,2 lines.
    EXPECT_EQ(Sql().Float("SELECT MIN(BRUTTO) FROM TBPENZTARTETEL WHERE PFID='" + voucher + "' AND BRUTTO > 1"), 12.35);
    EXPECT_EQ(Sql().Float(OpenPeriodSumSql("HUF")), -12.65);
}

TEST_F(VoucherTest, LineChecks) {
    ASSERT_TRUE(Open("HUF", 0));
    TPenztarBizonylat empty(program.Module(), program.UserName());
    empty.PrepareNew("HUF", 0);
    empty.SetHeaderValue("PNEVE1", "Kovács");
    // A line nobody touched is removed before the checks, so the voucher counts as having no
    // lines.
    EXPECT_FALSE(empty.Save()); // the untouched line is dropped first
    EXPECT_EQ(LastMessage(), QString::fromUtf8("Legalább egy tételsort meg kell adnia!"));

    TPenztarBizonylat noCostCentre(program.Module(), program.UserName());
    noCostCentre.PrepareNew("HUF", 0);
    noCostCentre.SetHeaderValue("PNEVE1", "Kovács");
    noCostCentre.SetLineValue("JOGCIM", "Bér");
    noCostCentre.SetLineValue("BRUTTO", 10.0);
    EXPECT_FALSE(noCostCentre.Save());
    EXPECT_EQ(LastMessage(), QString::fromUtf8("Költséghely megadása kötelező!"));
    // NewLine refuses to leave a line without a cost centre, throwing EAbort instead of adding a
    // line.
    EXPECT_THROW(noCostCentre.NewLine(), EAbort); // the line can't be left like this either

    TPenztarBizonylat noCustomer(program.Module(), program.UserName());
    noCustomer.PrepareNew("HUF", 0);
    // A name of only spaces counts as empty. This voucher has no lines, yet the name message
    // comes, so the name is checked before the lines.
    noCustomer.SetHeaderValue("PNEVE1", "   ");
    EXPECT_FALSE(noCustomer.Save());
    EXPECT_EQ(LastMessage(), QString::fromUtf8("Ügyfél nevét meg kell adnia!"));
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARFEJ"), 0);
}

// A line of nothing is refused by its number; a voucher must move money in its own direction, a
// deduction inside it stays possible.
TEST_F(VoucherTest, AmountsAboveZero) {
    ASSERT_TRUE(Open("HUF", 0));
    const struct {
        QList<double> amounts;
        const char* message; // empty: stored
    } cases[] = {
        {{100, 0}, "2. tétel: az összeg (>0) nem lehet nulla!"},
        {{0}, "1. tétel: az összeg (>0) nem lehet nulla!"},
        {{-5}, "A bizonylat végösszegének nullánál nagyobbnak kell lennie."},
        {{50, -50}, "A bizonylat végösszegének nullánál nagyobbnak kell lennie."},
        {{100, -30}, ""},
    };
    // Messages are cleared before each case so LastMessage belongs to that case. A case is
    // expected to store exactly when its message is empty.
    for (const auto& c : cases) {
        program.Messages().Clear();
        const QString stored = Voucher("HUF", 0, c.amounts);
        EXPECT_EQ(stored.isEmpty(), *c.message != 0) << c.message;
        if (*c.message) {
            EXPECT_EQ(LastMessage(), QString::fromUtf8(c.message));
        }
    }
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARFEJ"), 1);
    // Only the 100 − 30 voucher was stored, so the balance is 70.
    EXPECT_DOUBLE_EQ(RunningBalance(program.Module(), "HUF"), 70);

    // An empty amount is no amount: F2 keeps the line open instead of adding a line of 0,00.
    TPenztarBizonylat voucher(program.Module(), program.UserName());
    voucher.PrepareNew("HUF", 1);
    voucher.SetLineValue("JOGCIM", "Bér");
    voucher.SetLineValue("KOLTSEGHELY", "Otthon");
    // Without an amount, NewLine throws and the line is not posted, so TT has no rows.
    EXPECT_THROW(voucher.NewLine(), EAbort);
    EXPECT_EQ(voucher.TT.RowCount(), 0);
}

// Vouchers stored before the rule are read as they are, and their reversal undoes them.
TEST_F(VoucherTest, AStoredVoucherOfNoPositiveTotalIsReversedAsItIs) {
    ASSERT_TRUE(Open("HUF", 0));
    const QString stored = "P0000000000001";
    QStringList statements{"INSERT INTO TBPENZTARFEJ (PFID,DEV,SORSZ,MSORSZ,IRANY,KELT,PNEVE1,BRUTTO,RBRUTTO,AKOD) VALUES ('" + stored +
                           "','HUF',1,'HUF000001',0,'2009-05-10','Kovács',-300,-300,4)"};
    for (const char* amount : {"-100", "-200", "0"})
        statements << "INSERT INTO TBPENZTARTETEL (PTID,PFID,JOGCIM,KOLTSEGHELY,BRUTTO,RBRUTTO) VALUES ('T" + QString(amount) + "','" +
                          stored + "','Bér','Otthon'," + amount + "," + amount + ")";
    Helper().ExecOrFail(statements); // a voucher and its lines are stored together
    // Loaded from the stored −300 voucher, the reversal keeps all three lines, the zero line
    // included, and saves. −300 plus the reversal's +300 gives a balance of 0.
    TPenztarBizonylat reversal(program.Module(), program.UserName());
    reversal.PrepareReversal(stored);
    EXPECT_EQ(reversal.TT.RowCount(), 3);
    ASSERT_TRUE(reversal.Save()) << LastMessage().toStdString();
    EXPECT_DOUBLE_EQ(RunningBalance(program.Module(), "HUF"), 0);
}

TEST_F(VoucherTest, AReversalRecordsWhichVoucherItReverses) {
    ASSERT_TRUE(Open("HUF", 0));
    const QString payment = Voucher("HUF", 1, {100});
    TPenztarBizonylat reversal(program.Module(), program.UserName());
    reversal.PrepareReversal(payment);
    // ReversedId is known right after preparing, before the save.
    EXPECT_EQ(reversal.ReversedId(), payment);
    ASSERT_TRUE(reversal.Save());
    EXPECT_EQ(Sql().String("SELECT EREDETIPFID FROM TBPENZTARSTORNO WHERE PFID='" + reversal.VoucherId() + "'"), payment);
    // The payment is HUF000001 and its reversal HUF000002. A reversal is not itself reversed, and
    // ReversedVouchers maps the original's id to the reversal's number.
    EXPECT_EQ(ReversalNumbers(program.Module(), payment), QStringList{"HUF000002"});
    EXPECT_TRUE(ReversalNumbers(program.Module(), reversal.VoucherId()).isEmpty());
    EXPECT_EQ(ReversedVouchers(program.Module(), "HUF").value(payment), "HUF000002");
    EXPECT_TRUE(Voucher("HUF", 0, {5}).size() > 0);
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARSTORNO"), 1); // a new voucher reverses nothing

    // A failed save leaves no record behind.
    program.Module().Connection().ExecuteImmediate("ALTER TABLE TBPENZTARTETEL ADD CONSTRAINT CK_TILTOTT CHECK (BRUTTO <> 100)");
    TPenztarBizonylat failed(program.Module(), program.UserName());
    failed.PrepareReversal(payment);
    EXPECT_FALSE(failed.Save());
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARSTORNO"), 1);
}

// A book made before reversals were recorded reverses as before, without the record.
TEST_F(VoucherTest, ABookWithoutTheReversalTableStillReverses) {
    ASSERT_TRUE(Open("HUF", 0));
    program.Module().Connection().ExecuteImmediate("DROP TABLE TBPENZTARSTORNO");
    const QString payment = Voucher("HUF", 1, {100});
    TPenztarBizonylat reversal(program.Module(), program.UserName());
    reversal.PrepareReversal(payment);
    ASSERT_TRUE(reversal.Save()) << LastMessage().toStdString();
    // Without the table, reversals still save and cancel the payment (−100 + 100 = 0), and the
    // lookups return empty results.
    EXPECT_FALSE(BookRecordsReversals(program.Module()));
    EXPECT_TRUE(ReversalNumbers(program.Module(), payment).isEmpty());
    EXPECT_TRUE(ReversedVouchers(program.Module(), "HUF").isEmpty());
    EXPECT_DOUBLE_EQ(RunningBalance(program.Module(), "HUF"), 0);
}

TEST_F(VoucherTest, ReversalOfAReceiptIsAPaymentWithTheSameLines) {
    ASSERT_TRUE(Open("HUF", 0));
    TPenztarBizonylat receipt(program.Module(), program.UserName());
    receipt.PrepareNew("HUF", 0);
    receipt.SetHeaderValue("PNEVE1", "Kovács János");
    receipt.SetHeaderValue("SZMSORSZ", "SZ-17");
    receipt.SetHeaderValue("MEGJ", "előleg");
    receipt.SetLineValue("JOGCIM", "Bér");
    receipt.SetLineValue("KOLTSEGHELY", "Otthon");
    receipt.SetLineValue("BRUTTO", 500.0);
    ASSERT_TRUE(receipt.Save());

    TPenztarBizonylat reversal(program.Module(), program.UserName());
    reversal.PrepareReversal(receipt.VoucherId());
    // A reversal of a receipt is a payment (direction 1). Its number is "-" until the save assigns
    // one.
    EXPECT_EQ(reversal.Direction(), 1);
    EXPECT_EQ(reversal.FF.Value("MSORSZ").toString(), "-");
    ASSERT_TRUE(reversal.Save());
    EXPECT_NE(reversal.VoucherId(), receipt.VoucherId());
    const QString where = " FROM TBPENZTARFEJ WHERE PFID='" + reversal.VoucherId() + "'";
    // The copied header concatenates to the new number HUF000002, direction 1, and the customer,
    // invoice number and remark of the receipt.
    EXPECT_EQ(Sql().String("SELECT MSORSZ || IRANY || PNEVE1 || SZMSORSZ || MEGJ" + where),
              QString::fromUtf8("HUF0000021Kovács JánosSZ-17előleg"));
    EXPECT_DOUBLE_EQ(Sql().Float("SELECT RBRUTTO" + where), -500);
    EXPECT_DOUBLE_EQ(Sql().Float("SELECT RBRUTTO FROM TBPENZTARTETEL WHERE PFID='" + reversal.VoucherId() + "'"), -500);
    // The original receipt is left untouched; the two together bring the balance to 0.
    EXPECT_DOUBLE_EQ(Sql().Float("SELECT RBRUTTO FROM TBPENZTARFEJ WHERE PFID='" + receipt.VoucherId() + "'"), 500);
    EXPECT_DOUBLE_EQ(RunningBalance(program.Module(), "HUF"), 0);
}

TEST_F(VoucherTest, AFailedSaveRollsBackAndKeepsWhatWasTyped) {
    ASSERT_TRUE(Open("HUF", 0));
    // The constraint forbids a line of 13, so the save fails inside the database after the header
    // and numbering rows were written.
    program.Module().Connection().ExecuteImmediate("ALTER TABLE TBPENZTARTETEL ADD CONSTRAINT CK_TILTOTT CHECK (BRUTTO <> 13)");
    TPenztarBizonylat voucher(program.Module(), program.UserName());
    voucher.PrepareNew("HUF", 1);
    voucher.SetHeaderValue("PNEVE1", "Kovács");
    voucher.SetLineValue("JOGCIM", "Bér");
    voucher.SetLineValue("KOLTSEGHELY", "Otthon");
    voucher.SetLineValue("BRUTTO", 13.0);
    EXPECT_FALSE(voucher.Save());
    EXPECT_TRUE(LastMessage().startsWith(QString::fromUtf8("Hiba a bizonylat tárolásakor!\n"))) << LastMessage().toStdString();
    // Both the header and the numbering row are rolled back, while the voucher in memory keeps its
    // line and header.
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARFEJ"), 0);
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBALAPMOZGASSORSZ"), 0);
    EXPECT_EQ(voucher.TT.RowCount(), 1);
    EXPECT_EQ(voucher.FF.Value("PNEVE1").toString(), QString::fromUtf8("Kovács"));
    voucher.TT.Edit();
    voucher.TT.SetValue("BRUTTO", 14.0);
    voucher.TT.Post();
    EXPECT_TRUE(voucher.Save());
    // Because the number was rolled back, the corrected save gets HUF000001 again.
    EXPECT_EQ(Sql().String("SELECT MSORSZ FROM TBPENZTARFEJ"), "HUF000001"); // the number was free again
}

TEST_F(VoucherTest, UnencodableTextIsRefusedAndNothingIsWritten) {
    ASSERT_TRUE(Open("HUF", 0));
    TPenztarBizonylat voucher(program.Module(), program.UserName());
    voucher.PrepareNew("HUF", 0);
    voucher.SetHeaderValue("PNEVE1", QString::fromUtf8("Kovács 😀"));
    // The first line "rendben" is fine; the second is added with NewLine and carries the cups. The
    // customer name's emoji is a second offending field.
    for (const char* remark : {"rendben", "kávé ☕ és ☕"}) {
        if (QString(remark) != "rendben") voucher.NewLine();
        voucher.SetLineValue("JOGCIM", "Bér");
        voucher.SetLineValue("KOLTSEGHELY", "Otthon");
        voucher.SetLineValue("MEGJ", QString::fromUtf8(remark));
        voucher.SetLineValue("BRUTTO", 1.0);
    }
    EXPECT_FALSE(voucher.Save());
    // Every field at once, each by its caption, the lines by their number.
    EXPECT_TRUE(LastMessage().endsWith(QString::fromUtf8("\nÜgyfél neve: „😀”\nMegjegyzés (2. tétel): „☕”"))) << LastMessage().toStdString();
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARFEJ"), 0);
}

} // namespace
