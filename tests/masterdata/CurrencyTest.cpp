/*
 * Tests exchange rates and the currency windows against the test program's database, with the
 * clock pinned so the rate window's default date is known. Currencies are inserted straight into
 * TBALAPDEV, while HUF is expected as the home currency without any insertion. Record fills the
 * rate window's date, currency and rate editors and calls its Record, the same step a user's entry
 * takes. Rate lookups go through RateAt, and the pick list TFrmDEV is checked for the rates it
 * shows after writes and refused writes.
 */
#include "masterdata/uDeviza.h"
#include "masterdata_windows/uFrmDEV.h"
#include "masterdata_windows/uFrmDEVARF.h"
#include "platform/widgets/uDataGrid.h"
#include "support/TAnsweredModal.h"
#include "support/TTestProgram.h"
#include "toolkit/uToolClock.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class CurrencyTest : public ::testing::Test {
protected:
    // TearDown unpins the clock so later tests see real time again.
    void SetUp() override { PinClock(QDateTime(QDate(2009, 3, 20), QTime(9, 0))); }
    void TearDown() override { UnpinClock(); }
    TCheckedSql Sql() { return program.Sql(); }
    void AddCurrency(const QString& code) { Sql().Exec("INSERT INTO TBALAPDEV VALUES ('" + code + "', '')"); }
    void Record(TFrmDEVARF& window, const QDate& date, const QString& code, double rate) {
        window.eDatum->setDate(date);
        // An empty code matches no item here, so the combo ends with no currency selected, which
        // the entry check refuses.
        window.eDEV->setCurrentIndex(window.eDEV->findText(code));
        window.eARF->setValue(rate);
        window.Record();
    }
    TTestProgram program;
};

// RateAt takes the newest rate on or before the day, so the 5th gets the 1st's 290 and the 10th
// gets its own 300.5. It returns 1 before any rate, for a currency with no rates, and for HUF.
// CurrencyCodes lists HUF among the added codes in sorted order.
TEST_F(CurrencyTest, RateOnADay) {
    AddCurrency("EUR");
    AddCurrency("USD");
    TFrmDEVARF window;
    window.LoadRates();
    Record(window, QDate(2009, 3, 1), "EUR", 290);
    Record(window, QDate(2009, 3, 10), "EUR", 300.5);
    EXPECT_DOUBLE_EQ(RateAt(program.Module(), "EUR", QDate(2009, 3, 5)), 290);
    EXPECT_DOUBLE_EQ(RateAt(program.Module(), "EUR", QDate(2009, 3, 10)), 300.5);
    EXPECT_DOUBLE_EQ(RateAt(program.Module(), "EUR", QDate(2009, 2, 28)), 1); // before any rate
    EXPECT_DOUBLE_EQ(RateAt(program.Module(), "USD", QDate(2009, 3, 5)), 1);
    EXPECT_DOUBLE_EQ(RateAt(program.Module(), "HUF", QDate(2009, 3, 5)), 1);
    EXPECT_EQ(DefaultCurrency(program.Module()), "HUF");
    EXPECT_EQ(CurrencyCodes(program.Module()), QStringList({"EUR", "HUF", "USD"}));
}

// The window opens on the pinned day and offers only the added currencies. After a record, the
// date stays while the currency and rate clear. A second EUR record on the same day replaces the
// first, leaving one row that holds 295.
TEST_F(CurrencyTest, RecordingReplacesAndTheTableShowsDatesNewestFirst) {
    AddCurrency("EUR");
    AddCurrency("USD");
    Sql().Exec("INSERT INTO TBALAPDEVARF VALUES ('USD', '2009-03-02', 210)");
    TFrmDEVARF window;
    window.LoadRates();
    EXPECT_EQ(window.eDatum->date(), QDate(2009, 3, 20));
    EXPECT_EQ(window.eDEV->count(), 2); // HUF left out
    Record(window, QDate(2009, 3, 5), "EUR", 290);
    EXPECT_EQ(window.eDatum->date(), QDate(2009, 3, 5)); // the date stays
    EXPECT_EQ(window.eDEV->currentIndex(), -1);
    EXPECT_DOUBLE_EQ(window.eARF->value(), 0);
    Record(window, QDate(2009, 3, 5), "EUR", 295);
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBALAPDEVARF WHERE DEV='EUR'"), 1);
    EXPECT_DOUBLE_EQ(RateAt(program.Module(), "EUR", QDate(2009, 3, 5)), 295);

    // The reopened table pivots the rates into one row per date, newest first, and one column per
    // currency after RecId and KELT. A currency without a rate that day holds an invalid value.
    TFrmDEVARF reopened;
    reopened.LoadRates();
    TMemTable& rates = reopened.Rates;
    ASSERT_EQ(rates.RowCount(), 2);
    EXPECT_EQ(rates.FieldCount(), 4); // RecId, KELT, EUR, USD
    EXPECT_EQ(rates.RowValue(0, rates.FindField("KELT")).toDate(), QDate(2009, 3, 5));
    EXPECT_DOUBLE_EQ(rates.RowValue(0, rates.FindField("EUR")).toDouble(), 295);
    EXPECT_FALSE(rates.RowValue(0, rates.FindField("USD")).isValid()); // no rate that day
    EXPECT_DOUBLE_EQ(rates.RowValue(1, rates.FindField("USD")).toDouble(), 210);
}

// A missing date, a missing currency and a zero rate each stop the record with their own message,
// and no rate is written.
TEST_F(CurrencyTest, EntryRowChecks) {
    AddCurrency("EUR");
    TFrmDEVARF window;
    window.LoadRates();
    Record(window, TFrmDEVARF::NoDate(), "EUR", 1);
    EXPECT_EQ(program.Messages().Last().text, QString::fromUtf8("Értéknapot meg kell adnia!"));
    Record(window, QDate(2009, 3, 5), "", 1);
    EXPECT_EQ(program.Messages().Last().text, QString::fromUtf8("Devizát meg kell adnia!"));
    Record(window, QDate(2009, 3, 5), "EUR", 0);
    EXPECT_EQ(program.Messages().Last().text, QString::fromUtf8("Árfolyam>0!"));
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBALAPDEVARF"), 0);
}

// With only the home currency, the combo is empty and the table has just its two base fields,
// shown as a single visible column.
TEST_F(CurrencyTest, OnlyHomeCurrencyGivesADateColumnOnly) {
    TFrmDEVARF window;
    window.LoadRates();
    EXPECT_EQ(window.eDEV->count(), 0);
    EXPECT_EQ(window.Rates.FieldCount(), 2);
    EXPECT_EQ(window.RACS->VisibleColumns().size(), 1u);
}

TEST_F(CurrencyTest, PickListShowsRatesAndStartsOnTheDefault) {
    AddCurrency("EUR");
    Sql().Exec("INSERT INTO TBALAPDEVARF VALUES ('EUR', '2009-03-02', 290.1234)");
    TFrmDEV list;
    list.Load("");
    ASSERT_EQ(list.MM.RowCount(), 2);
    EXPECT_EQ(list.SelectedValue(), "HUF");
    list.MM.Locate("DEV", "EUR");
    EXPECT_EQ(list.RACS->CellText(list.MM.CurrentRow(), *list.RACS->Column("ARF")), "290,1234");
}

// A rate saved in the exchange-rate window shows in the list once that window closes.
TEST_F(CurrencyTest, PickListShowsTheRateSavedMeanwhile) {
    // The answering handler records a new EUR rate in the opened rate window and rejects it. The
    // list still reflects the rate, so it rereads after that window closes.
    AddCurrency("EUR");
    TFrmDEV list;
    list.Load("");
    ASSERT_TRUE(list.MM.Locate("DEV", "EUR"));
    const TAnsweredModal rateWindow([this](QWidget* window) {
        Record(*static_cast<TFrmDEVARF*>(window), QDate(2009, 3, 19), "EUR", 310.5);
        static_cast<QDialog*>(window)->reject();
    });
    list.BtnArf->click();
    EXPECT_EQ(list.MM.Value("DEV").toString(), "EUR"); // still on the same currency
    EXPECT_EQ(list.RACS->CellText(list.MM.CurrentRow(), *list.RACS->Column("ARF")), "310,5000");
}

// Validate refuses an empty code and the existing HUF but accepts " EU". AddCurrency stores that
// code with its leading space and its description, and a new list then sees two rows.
TEST_F(CurrencyTest, NewCurrencyIsValidatedStoredAsTypedAndListed) {
    TFrmDEVUj dialog;
    EXPECT_FALSE(dialog.Validate());
    EXPECT_EQ(program.Messages().Last().text, QString::fromUtf8("Devizát meg kell adnia!"));
    dialog.eDEV->setText("HUF");
    EXPECT_FALSE(dialog.Validate());
    EXPECT_EQ(program.Messages().Last().text, QString::fromUtf8("Két egyforma értéket nem adhat meg!"));
    dialog.eDEV->setText(" EU");
    EXPECT_TRUE(dialog.Validate());

    TFrmDEV list;
    list.Load("");
    list.AddCurrency(" EU", "Euró");
    EXPECT_EQ(Sql().String("SELECT DEVMEGN FROM TBALAPDEV WHERE DEV=' EU'"), QString::fromUtf8("Euró"));
    TFrmDEV reopened; // the cached list was forgotten
    reopened.Load("");
    EXPECT_EQ(reopened.MM.RowCount(), 2);
}

// Check constraints make the database refuse code XXX and rates of 1000 or more. Each refused
// write throws EError, the list keeps two rows, and both the pivot table and RateAt keep the
// earlier 300.
TEST_F(CurrencyTest, RefusedWritesAreShownAndTheWindowsKeepToTheDatabase) {
    program.Module().Connection().ExecuteImmediate("ALTER TABLE TBALAPDEV ADD CONSTRAINT CK_DEV CHECK (DEV <> 'XXX')");
    program.Module().Connection().ExecuteImmediate("ALTER TABLE TBALAPDEVARF ADD CONSTRAINT CK_ARF CHECK (ARF < 1000)");
    AddCurrency("EUR");
    TFrmDEV list;
    list.Load("");
    EXPECT_THROW(list.AddCurrency("XXX", ""), EError);
    EXPECT_EQ(list.MM.RowCount(), 2);

    TFrmDEVARF window;
    window.LoadRates();
    Record(window, QDate(2009, 3, 5), "EUR", 300);
    window.eDEV->setCurrentIndex(window.eDEV->findText("EUR"));
    window.eARF->setValue(5000);
    EXPECT_THROW(window.Record(), EError);
    EXPECT_DOUBLE_EQ(window.Rates.RowValue(0, window.Rates.FindField("EUR")).toDouble(), 300);
    EXPECT_DOUBLE_EQ(RateAt(program.Module(), "EUR", QDate(2009, 3, 5)), 300); // the old rate stays
}

} // namespace
