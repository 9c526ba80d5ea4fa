/*
 * Checks the denomination count of a cash closing end to end. Counts typed into the
 * TFrmCimletjegyzek window, opened from the closing dialog with F6, become the dialog's counted
 * balance. The non-zero counts are stored in TBPENZTARCIMLET under the closing's id when the
 * closing is recorded. ParseCountRows and the window refuse wrong rows with a message that names
 * the row and its denomination. A book whose database lacks the count table still closes, and
 * asking for a count there reports how to upgrade instead of opening the window.
 */
#include "CashDeskTestSupport.h"
#include "cashdesk/uCashDesk.h"
#include "cashdesk/uCimletjegyzekAdat.h"
#include "cashdesk_windows/uFrmCimletjegyzek.h"
#include "cashdesk_windows/uFrmPenztarZaras.h"
#include "db/uDmPelbanor.h"
#include "support/TAnsweredModal.h"
#include "toolkit/uToolErrors.h"
#include "toolkit/uToolString.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

using DenominationCountTest = CashDeskTest;

// HUF rows, largest first: 20 000 is row 0, 500 row 5, 5 row 11.
constexpr int k20000 = 0;
// The HUF list has 12 rows (checked below); row 1 is "10 000", as the wrong-row message in a later
// test shows.
constexpr int k500 = 5;
constexpr int k5 = 11;

// Reads DARAB for one denomination of one closing. The denomination goes into the SQL as a numeric
// literal, so fractions are written with a point ("0.5"), not the comma the window shows. The
// query is built by concatenation, so both arguments must be plain ids and numbers.
qint64 StoredCount(TDbHelper& helper, const QString& closingId, const QString& denomination) {
    return helper.ScalarInteger("SELECT DARAB FROM TBPENZTARCIMLET WHERE PZID='" + closingId + "' AND CIMLET=" + denomination);
}

// 3 × 20 000 + 2 × 500 + 1 × 5 = 61 005. This equals the kept balance, the opening's 61 003 plus
// the voucher of 2, so the count matches and the window shows no note.
TEST_F(DenominationCountTest, ACountFillsTheCountedBalanceAndIsStoredWithTheClosing) {
    ASSERT_TRUE(Open("HUF", 61003));
    Voucher("HUF", 0, {2}); // kept 61 005: a multiple of 5
    TFrmPenztarZaras dialog;
    dialog.PrepareClosing("HUF");
    dialog.show();
    QString note;
    const TAnsweredModal count([&note](QWidget* window) {
        auto* count = qobject_cast<TFrmCimletjegyzek*>(window);
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->RACS->rowCount(), 12);
        // Typed down the "Darab" column: Enter and Tab move to the next row's count.
        QTest::keyClicks(count->CountField(k20000), "3");
        // Rows 0 to 4 get one key each, Return on even rows and Tab on odd ones, and focus must be
        // on the row's own count field before each key. Five keys therefore land focus on row 5,
        // the 500 row, without a click.
        for (int row = k20000; row < k500; ++row) {
            ASSERT_EQ(count->focusWidget(), count->CountField(row));
            QTest::keyClick(count->CountField(row), row % 2 ? Qt::Key_Tab : Qt::Key_Return);
        }
        EXPECT_EQ(count->focusWidget(), count->CountField(k500));
        QTest::keyClicks(count->CountField(k500), "2");
        // setText bypasses the keyboard path; the total must follow direct edits as well as typed
        // keys.
        count->CountField(k5)->setText("1");
        EXPECT_EQ(count->lOsszesen->text(), "Összesen: " + FormatMoney(61005) + " HUF"); // as typed
        // The note is read while the window is still open; once BtnRogzit closes it, the callback
        // has nothing left to inspect.
        note = count->lMegjegyzes->text();
        count->BtnRogzit->click();
    });
    // F6 opens the count window modally; the TAnsweredModal callback above runs inside it and
    // closes it with BtnRogzit, so control only returns here afterwards.
    QTest::keyClick(&dialog, Qt::Key_F6);
    EXPECT_TRUE(note.isEmpty());
    // The counted balance field is formatted with a decimal comma and two decimals.
    EXPECT_EQ(dialog.eZARTEGYENLEG->text(), "61005,00");
    dialog.BtnRogzit->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const QString closingId = dialog.Closing.ClosingId();
    EXPECT_DOUBLE_EQ(LastClosingBalance(program.Module(), "HUF"), 61005);
    // Only the three rows with a count are stored; the nine rows left empty produce no record.
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARCIMLET WHERE PZID='" + closingId + "'"), 3);
    EXPECT_EQ(StoredCount(Helper(), closingId, "20000"), 3);
    EXPECT_EQ(StoredCount(Helper(), closingId, "500"), 2);
    EXPECT_EQ(StoredCount(Helper(), closingId, "5"), 1);
}

// An opening closing of EUR. ConfirmOpening answers the opening question with yes, so Close runs
// without a dialog. The counts 2 × 50 + 1 × 0,5 + 1 × 0,2 make exactly the counted 100,7, so the
// closing and its three count rows are stored.
TEST_F(DenominationCountTest, TheOpeningClosingStoresItsCountAndARefusedClosingStoresNone) {
    TPenztarZaras opening(program.Module(), program.UserName());
    opening.ConfirmOpening = [](const QString&) { return true; };
    opening.PrepareClosing("EUR");
    opening.SetCountedBalance(100.7);
    opening.SetDenominationCount({{50, 2}, {0.5, 1}, {0.2, 1}});
    ASSERT_TRUE(opening.Close());
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARCIMLET WHERE PZID='" + opening.ClosingId() + "'"), 3);
    EXPECT_EQ(StoredCount(Helper(), opening.ClosingId(), "0.5"), 1);
    const TDenominationCounts loaded = LoadDenominationCount(program.Module(), opening.ClosingId());
    ASSERT_EQ(loaded.size(), 3u);
    // The third loaded entry is 0,2, the smallest denomination. CountTotal adds denomination ×
    // count over the loaded entries back to 100,7.
    EXPECT_DOUBLE_EQ(loaded[2].denomination, 0.2);
    EXPECT_DOUBLE_EQ(CountTotal(loaded), 100.7);

    TPenztarZaras mismatch(program.Module(), program.UserName()); // the count does not make the kept balance: nothing is stored
    mismatch.PrepareClosing("EUR");
    mismatch.SetCountedBalance(50);
    mismatch.SetDenominationCount({{50, 1}});
    EXPECT_FALSE(mismatch.Close());
    // Still only the opening's three rows: Close refused the mismatched count (1 × 50 against a
    // kept 100,7) before writing any count.
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARCIMLET"), 3);
}

// Each case is a list of rows, each row a denomination text and a count text. The row numbers in
// the messages start at 1. A count must be a whole number from 0 to 9 999 999. "100" and "100,00"
// parse to the same denomination, so the second is refused as a duplicate.
TEST_F(DenominationCountTest, WrongRowsAreRefusedByName) {
    const struct {
        QList<TTypedCountRow> rows;
        const char* message;
    } cases[] = {
        {{{"20 000", "1"}, {"10 000", "-1"}}, "Címletjegyzék, 2. sor (10 000): a darabszám csak 0 és 9999999 közötti egész szám lehet!"},
        {{{"500", "1,5"}}, "Címletjegyzék, 1. sor (500): a darabszám csak 0 és 9999999 közötti egész szám lehet!"},
        {{{"500", "10000000"}}, "Címletjegyzék, 1. sor (500): a darabszám csak 0 és 9999999 közötti egész szám lehet!"},
        {{{"", "2"}}, "Címletjegyzék, 1. sor: a címlet megadása kötelező!"},
        {{{"0", "2"}}, "Címletjegyzék, 1. sor (0): a címlet megadása kötelező, és nagyobb kell legyen nullánál!"},
        {{{"100", "1"}, {"100,00", "2"}}, "Címletjegyzék, 2. sor (100,00): ez a címlet már szerepel egy korábbi sorban!"},
    };
    for (const auto& wrong : cases) {
        try {
            ParseCountRows(wrong.rows);
            // Reached only if ParseCountRows did not throw; the expected message is reported so
            // the failing case can be identified.
            ADD_FAILURE() << wrong.message;
        } catch (const EError& error) {
            EXPECT_EQ(error.Message(), QString::fromUtf8(wrong.message));
        }
    }
    // Empty counts and empty free rows are no rows.
    const TDenominationCounts counts = ParseCountRows({{"100", ""}, {"", ""}, {"5", " 0 "}, {"12,5", "2"}});
    // Only the 12,5 row remains. "100" has an empty count, the free row is empty, and " 0 " is
    // trimmed to a zero count. 12,5 × 2 gives the total of 25.
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_DOUBLE_EQ(CountTotal(counts), 25);
}

// The window is prepared with the running balance of 61 003, which is not a multiple of 5. The
// note therefore warns that a count in coins of at least 5 cannot match it exactly.
TEST_F(DenominationCountTest, TheWindowNamesAWrongRowAndStaysOpen) {
    ASSERT_TRUE(Open("HUF", 61003));
    TFrmCimletjegyzek count;
    count.PrepareCount("HUF", RunningBalance(program.Module(), "HUF"), {});
    count.show();
    EXPECT_EQ(count.lMegjegyzes->text(), QString::fromUtf8("A vezetett egyenleg (") + FormatMoney(61003) +
                                             QString::fromUtf8(") nem osztható 5-tel: a legkisebb érme 5 Ft, így a "
                                                               "számolt összeg ettől eltér."));
    count.CountField(1)->setText("-1");
    // While any row is invalid, the total shows "--" instead of an amount.
    EXPECT_EQ(count.lOsszesen->text(), QString::fromUtf8("Összesen: --"));
    count.BtnRogzit->click();
    // The refused save leaves the window open, and the message names row 2, the 10 000 row, with
    // the bad count.
    EXPECT_TRUE(count.isVisible());
    EXPECT_EQ(LastMessage(), QString::fromUtf8("Címletjegyzék, 2. sor (10 000): a darabszám csak 0 és 9999999 közötti egész szám lehet!"));
    // A currency without a list: rows of denomination and count, typed freely.
    TFrmCimletjegyzek free;
    // For a currency without a fixed list, the rows are free denomination and count pairs. The
    // given count {100, 2} is loaded into row 0, its denomination formatted with two decimals. The
    // total of 2 × 100 + 3 × 0,5 is 201,5.
    free.PrepareCount("CHF", 0, {{100, 2}});
    ASSERT_NE(free.DenominationField(0), nullptr);
    EXPECT_EQ(free.DenominationField(0)->text(), "100,00");
    free.DenominationField(1)->setText("0,5");
    free.CountField(1)->setText("3");
    EXPECT_EQ(free.lOsszesen->text(), QString::fromUtf8("Összesen: ") + FormatMoney(201.5) + " CHF");
}

// A book made before the count had its table still closes; the count says what the book needs.
TEST_F(DenominationCountTest, AnOlderBookWithoutTheTableStillCloses) {
    ASSERT_TRUE(Open("HUF", 1000));
    // The table is dropped on the program's own connection; the dialog below must cope with a
    // schema that lacks it.
    program.Module().Connection().ExecuteImmediate("DROP TABLE TBPENZTARCIMLET");
    TDmPelbanor reopened; // a new connection asks again
    reopened.ApplySettings(program.Module().Settings());
    // The closing table itself is still present, so only the count feature is missing.
    ASSERT_FALSE(reopened.HasTable("TBPENZTARCIMLET"));
    ASSERT_TRUE(reopened.HasTable("TBPENZTARZARAS"));
    TFrmPenztarZaras dialog;
    dialog.PrepareClosing("HUF");
    dialog.show();
    dialog.BtnCimletjegyzek->click(); // no window opens: the test would hang on it
    // Instead of a window, the user gets a message ending in the upgrade command line.
    EXPECT_TRUE(LastMessage().endsWith("pelbanor --upgrade-database")) << LastMessage().toStdString();
    // 1000 is the kept balance since the opening, so the closing is accepted without a count.
    dialog.eZARTEGYENLEG->setText("1000");
    dialog.BtnRogzit->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(LastClosingId(program.Module(), "HUF"), dialog.Closing.ClosingId());
}

} // namespace
