// The statements' and analyses' data without a window, on a small book: two vouchers in February
// closed at the month's end, a payment in March and the reversal of a February payment.
#include "cashdesk/CashDeskTestSupport.h"

#include "cashdesk/uCashDesk.h"
#include "statements_data/uCashStatement.h"
#include "statements_data/uMonthlyBreakdown.h"
#include "statements_data/uVoucherAnalysis.h"
#include "toolkit/uToolDate.h"

namespace {

// Checks the statement data classes without a window. A fixture records a small book, and each
// test loads a statement, a monthly breakdown or a voucher analysis over it. It then compares
// cells with sums traced by hand. "Today" is pinned before each step, so each voucher gets that
// day and the breakdowns treat March 2009 as the current month. Cell finds a pivot cell by row
// text and column caption, and Totals flattens a two-field table for comparison. closedPeriod
// holds the code of the period closed in February, which the analysis tests filter on.
class StatementsDataTest : public CashDeskTest {
protected:
    void SetUp() override {
        CashDeskTest::SetUp();
        AddRezsiAndAuto();
        PinDay(QDate(2009, 1, 5));
        ASSERT_TRUE(Open("HUF", 1000));
        PinDay(QDate(2009, 2, 10));
        Record(0, "Kovács", {{"Bér", "Otthon", 300}, {"Rezsi", "Autó", 50}});
        PinDay(QDate(2009, 2, 20));
        const QString payment = Record(1, "Nagy", {{"Rezsi", "Autó", 80}});
        PinDay(QDate(2009, 2, 28));
        // The closing amount matches the book: 1000 opening + 300 + 50 received − 80 paid = 1270.
        ASSERT_TRUE(CloseWith("HUF", 1270, &closedPeriod)) << LastMessage().toStdString();
        PinDay(QDate(2009, 3, 10));
        Record(1, "Nagy", {{"Rezsi", "Otthon", 500}});
        // The reversal of the February payment of 80 counts as a receipt of +80 on Rezsi/Autó for
        // Nagy in March, as the cases below show, while closed February keeps the −80.
        TPenztarBizonylat reversal(program.Module(), program.UserName());
        reversal.PrepareReversal(payment);
        reversal.SetHeaderValue("KELT", QDate(2009, 3, 10)); // it would keep the reversed voucher's day
        ASSERT_TRUE(reversal.Save()) << LastMessage().toStdString();
        // Later loads run with today in March 2009, the month the breakdowns count as current.
        PinDay(QDate(2009, 3, 15));
    }

    // The amount of a pivot's cell, by the row's value and the column's value; invalid when empty.
    static QVariant Cell(const TStatementPivot& pivot, const QString& row, const QString& column) {
        // The grand-total column has a field of its own; any other caption is looked up by its
        // index in pivot.columns, and a field not found fails the EXPECT_GE below.
        const int field = column == kPivotTotal ? pivot.table.FindField(kPivotTotalField)
                                                : pivot.table.FindField(PivotColumnField(pivot.columns.indexOf(column)));
        EXPECT_GE(field, 0) << column.toStdString();
        for (int at = 0; at < pivot.table.RowCount(); ++at)
            if (pivot.table.RowText(at, 1) == row) return pivot.table.RowValue(at, field);
        ADD_FAILURE() << "no row " << row.toStdString();
        return QVariant();
    }
    // The rows of a two-field table as "key=amount".
    static QStringList Totals(const TMemTable& table) {
        QStringList rows;
        // The Active() check makes a closed table give an empty list instead of reading rows.
        for (int at = 0; table.Active() && at < table.RowCount(); ++at)
            rows << table.RowText(at, 1) + "=" + QString::number(table.RowValue(at, 2).toDouble());
        return rows;
    }

    QString closedPeriod;
};

// The month captions of a year's pivots, "01.hó" to "12.hó", with the month zero-padded to two
// digits.
QStringList Months() {
    QStringList months;
    for (int month = 1; month <= 12; ++month) months << QString("%1.hó").arg(month, 2, 10, QLatin1Char('0'));
    return months;
}

// The year's pivots take every line, of the closed period and the open one, reversals signed as
// receipts; the month tabs list all twelve months.
TEST_F(StatementsDataTest, TheAnnualPivotsSumBySignedAmount) {
    // Each name selects one pivot, fetched later with Pivot(name); the cases show Lap1 as
    // customers by month, Lap2 as titles by month, Lap3 as cost centres by month and Lap8 as
    // titles by direction.
    TCashStatement statement(program.Module(), {"Lap1", "Lap2", "Lap3", "Lap4", "Lap5", "Lap7", "Lap8", "Lap9"});
    statement.Load("HUF", YearStart(2009), YearEnd(2009));
    // Five lines in 2009: two from the February receipt, one from each payment and one from the
    // reversal.
    EXPECT_EQ(statement.MM1.RowCount(), 5);

    struct TCase {
        const char* tab;
        const char* row;
        const char* column;
        double amount;
    };
    // Worked sums: Nagy in March is −500 + 80 = −420. Autó over the year is 50 − 80 + 80 = 50.
    // Lap2's grand total is 300 − 30 − 420 = −150. Rezsi's BE is 50 + 80 = 130 and its KI is −80 −
    // 500 = −580.
    const TCase cases[] = {
        {"Lap1", "Kovács", "02.hó", 350},     {"Lap1", "Nagy", "02.hó", -80},      {"Lap1", "Nagy", "03.hó", -420},
        {"Lap2", "Bér", "02.hó", 300},        {"Lap2", "Rezsi", "02.hó", -30},     {"Lap2", "Rezsi", "03.hó", -420},
        {"Lap3", "Otthon", "03.hó", -500},    {"Lap3", "Autó", "03.hó", 80},       {"Lap3", "Autó", "Végösszeg", 50},
        {"Lap4", "Nagy", "Rezsi", -500},      {"Lap5", "Kovács", "Autó", 50},      {"Lap7", "Rezsi", "Otthon", -500},
        {"Lap8", "Rezsi", "BE", 130},         {"Lap8", "Rezsi", "KI", -580},       {"Lap9", "Otthon", "KI", -500},
        {"Lap2", "Végösszeg", "03.hó", -420}, {"Lap2", "Végösszeg", "Végösszeg", -150},
    };
    for (const TCase& c : cases)
        EXPECT_DOUBLE_EQ(Cell(statement.Pivot(c.tab), QString::fromUtf8(c.row), QString::fromUtf8(c.column)).toDouble(), c.amount)
            << c.tab << " " << c.row << " " << c.column;
    // All twelve month columns are listed, though only February and March have amounts.
    EXPECT_EQ(statement.Pivot("Lap2").columns, Months());
    EXPECT_FALSE(Cell(statement.Pivot("Lap2"), QString::fromUtf8("Bér"), "03.hó").isValid());
    EXPECT_EQ(statement.Pivot("Lap8").columns, QStringList({"BE", "KI"}));
}

// An interval takes its last day whole and nothing outside it; a period without vouchers gives empty
// pivots without month columns.
TEST_F(StatementsDataTest, AnIntervalTakesItsDaysOnlyAndAnEmptyOneGivesNoColumns) {
    // A receipt of 25 half an hour before midnight on the interval's last day, which must still
    // fall inside it.
    RawReceipt("HUF", "2009-03-31 23:30:00", 25, {25});
    TCashStatement statement(program.Module(), {"Lap2", "Lap7"});
    ASSERT_EQ(statement.Pivots().size(), 2u);
    statement.Load("HUF", QDate(2009, 3, 1), QDate(2009, 3, 31));
    // Three March lines: the 500 payment, the reversal and the late receipt; February's lines stay
    // out.
    EXPECT_EQ(statement.MM1.RowCount(), 3);
    EXPECT_DOUBLE_EQ(Cell(statement.Pivot("Lap7"), QString::fromUtf8("Rezsi"), QString::fromUtf8("Otthon")).toDouble(), -500);
    EXPECT_DOUBLE_EQ(Cell(statement.Pivot("Lap7"), QString::fromUtf8("Bér"), QString::fromUtf8("Otthon")).toDouble(), 25);
    // March's grand total: −500 + 80 + 25 = −395.
    EXPECT_DOUBLE_EQ(Cell(statement.Pivot("Lap7"), kPivotTotal, kPivotTotal).toDouble(), -395);

    // A later year and a month after the last voucher both hold nothing.
    for (const auto& [from, to] : {std::pair{QDate(2010, 1, 1), QDate(2010, 12, 31)}, std::pair{QDate(2009, 4, 1), QDate(2009, 4, 30)}}) {
        statement.Load("HUF", from, to);
        EXPECT_EQ(statement.MM1.RowCount(), 0);
        for (const TStatementPivot& pivot : statement.Pivots()) {
            EXPECT_EQ(pivot.table.RowCount(), 0) << pivot.name.toStdString();
            EXPECT_TRUE(pivot.columns.isEmpty()) << pivot.name.toStdString(); // no month columns of an empty year
        }
    }
    // Clear empties the pivots of a loaded year too, not only of an empty one.
    statement.Load("HUF", YearStart(2009), YearEnd(2009));
    statement.Clear();
    EXPECT_EQ(statement.Pivot("Lap2").table.RowCount(), 0);
}

TEST_F(StatementsDataTest, BreakdownsCompareTheCurrentMonthWithTheTwelveBefore) {
    // Each call builds a fresh breakdown into its own table, returned by unique_ptr so that the
    // rows outlive the breakdown object.
    const auto rowsOf = [this](TBreakdownBy by, const QString& desk) {
        auto rows = std::make_unique<TMemTable>();
        TMonthlyBreakdown breakdown(program.Module(), by, *rows);
        breakdown.Load(desk);
        return rows;
    };
    // Joins AKTHONAP with F1, E1, F2, E2, F3 and E3; an empty value joins as an empty string,
    // hence the double spaces in the expected text.
    const auto line = [](TMemTable& rows, const QString& code) {
        EXPECT_TRUE(rows.Locate("KOD", code)) << code.toStdString();
        QStringList values{rows.Value("AKTHONAP").toString()};
        for (int n = 1; n <= 3; ++n) values << rows.Value(QString("F%1").arg(n)).toString() << rows.Value(QString("E%1").arg(n)).toString();
        return values.join(' ');
    };
    const auto titles = rowsOf(TBreakdownBy::Title, "HUF");
    ASSERT_EQ(titles->RowCount(), 2);
    titles->First();
    EXPECT_EQ(titles->Value("KOD").toString(), QString::fromUtf8("Bér")); // in Hungarian order
    // F_n is the amount n months before the current month, and E_n is the current amount minus it,
    // with an empty F counted as 0. For Rezsi, −420 − (−30) = −390 and −420 − 0 = −420.
    EXPECT_EQ(line(*titles, QString::fromUtf8("Bér")), "0 300 -300  0  0");
    EXPECT_EQ(line(*titles, "Rezsi"), "-420 -30 -390  -420  -420");
    const auto costCentres = rowsOf(TBreakdownBy::CostCentre, "HUF");
    EXPECT_EQ(line(*costCentres, "Otthon"), "-500 300 -800  -500  -500");
    EXPECT_EQ(line(*costCentres, QString::fromUtf8("Autó")), "80 -30 110  80  80");
    const auto customers = rowsOf(TBreakdownBy::Customer, "HUF");
    EXPECT_EQ(line(*customers, "Nagy"), "-420 -80 -340  -420  -420");

    // A year on, March 2009 is the twelfth month back; February 2009 is in no column, its code still listed.
    PinDay(QDate(2010, 3, 5));
    const auto later = rowsOf(TBreakdownBy::Title, "HUF");
    ASSERT_TRUE(later->Locate("KOD", "Rezsi"));
    EXPECT_DOUBLE_EQ(later->Value("F12").toDouble(), -420);
    ASSERT_TRUE(later->Locate("KOD", QString::fromUtf8("Bér")));
    EXPECT_DOUBLE_EQ(later->Value("AKTHONAP").toDouble(), 0);
    // None of Bér's months falls within the twelve, so every F field is empty rather than zero.
    for (int n = 1; n <= 12; ++n) EXPECT_FALSE(later->Value(QString("F%1").arg(n)).isValid()) << n;

    EXPECT_EQ(rowsOf(TBreakdownBy::Title, "EUR")->RowCount(), 0); // a desk without vouchers
}

// The analysis tabs of a closed period and of the open one; a desk without vouchers gives empty views.
TEST_F(StatementsDataTest, TheAnalysisViewsCoverTheirPeriodOnly) {
    TVoucherAnalysis analysis(program.Module());
    // The closed period's code takes only February's vouchers; an empty code takes the open
    // period, March.
    const TAnalysedPeriod closed{"HUF", PeriodFilter(closedPeriod)};
    analysis.LoadItemLines(closed);
    // Three item lines: the two of the February receipt and the payment's one. The reversal of a
    // February voucher is dated in March and stays out.
    EXPECT_EQ(analysis.MM1.RowCount(), 3);
    analysis.LoadDailyMovements(closed);
    ASSERT_EQ(analysis.MM2.RowCount(), 2);
    // One row per day, with the amount in column 3: 300 + 50 on February 10 and −80 on February
    // 20.
    EXPECT_EQ(analysis.MM2.RowValue(0, 1).toDate(), QDate(2009, 2, 10));
    EXPECT_DOUBLE_EQ(analysis.MM2.RowValue(0, 3).toDouble(), 350);
    EXPECT_DOUBLE_EQ(analysis.MM2.RowValue(1, 3).toDouble(), -80);
    analysis.LoadCostCentreTotals(closed);
    // Cost-centre totals: Autó is 50 − 80 = −30 and Otthon is 300.
    EXPECT_EQ(Totals(analysis.MM3), QStringList({QString::fromUtf8("Autó=-30"), "Otthon=300"}));
    analysis.LoadTitleTotals(closed);
    EXPECT_EQ(Totals(analysis.MM4), QStringList({QString::fromUtf8("Bér=300"), "Rezsi=-30"}));

    const TAnalysedPeriod open{"HUF", PeriodFilter(QString())};
    analysis.LoadTitleTotals(open);
    // Open period: −500 + 80 = −420, under a single title.
    EXPECT_EQ(Totals(analysis.MM4), QStringList({"Rezsi=-420"}));
    analysis.LoadDailyMovements(open);
    // Both March vouchers fall on one day, so they make one row.
    ASSERT_EQ(analysis.MM2.RowCount(), 1);
    EXPECT_EQ(analysis.MM2.Value("DARAB").toLongLong(), 2); // vouchers, not lines

    // Close leaves all four tables inactive, and loading again afterwards still works.
    analysis.Close();
    for (TMemTable* table : {&analysis.MM1, &analysis.MM2, &analysis.MM3, &analysis.MM4}) EXPECT_FALSE(table->Active());
    // A desk with no vouchers loads to empty tables.
    const TAnalysedPeriod none{"EUR", PeriodFilter(QString())};
    analysis.LoadItemLines(none);
    analysis.LoadCostCentreTotals(none);
    EXPECT_EQ(analysis.MM1.RowCount(), 0);
    EXPECT_EQ(analysis.MM3.RowCount(), 0);
}

// Each key appears once, where it first occurs, with its amounts summed. Bér and Otthon come from
// the first line, then Rezsi (50 − 80 = −30) and Autó.
TEST_F(StatementsDataTest, LineTotalsAddToTheSummaryInTheOrderKeysOccur) {
    TMemTable summary;
    OpenSummary(summary);
    TVoucherAnalysis analysis(program.Module());
    analysis.AddLineTotals({"HUF", PeriodFilter(closedPeriod)}, summary);
    analysis.AddLineTotals({"", PeriodFilter(closedPeriod)}, summary); // no desk: nothing
    EXPECT_EQ(SummaryRows(summary), QStringList({QString::fromUtf8("Jogcímek:Bér=300"), QString::fromUtf8("Költséghelyek:Otthon=300"),
                                 QString::fromUtf8("Jogcímek:Rezsi=-30"), QString::fromUtf8("Költséghelyek:Autó=-30")}));
}

} // namespace
