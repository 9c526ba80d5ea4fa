/*
 * These tests check the analysis tabs of the cash-desk voucher browser: the item-line summary, the
 * per-tab tables MM1 to MM4, the bar charts and the Ctrl+E spreadsheet export. The fixture adds a
 * title and a cost centre and points the browser at the HUF desk. Record saves vouchers through
 * TPenztarBizonylat. Each test then calls Refresh and switches the Lapok tab widget, because a
 * tab's table is filled only when that tab is shown and only when there are vouchers. A later
 * Refresh empties the tables again until their tabs are shown.
 */
#include "CashDeskTestSupport.h"

#include "cashdesk_windows/uFrmPenztarBizonylatok.h"
#include "cashdesk_windows/uFrmPenztarElemzesek.h"
#include "framework/uToolExport.h"
#include "platform/widgets/uDataGrid.h"
#include "support/TAnsweredFileDialog.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QTabWidget>
#include <QValueAxis>
#include <QProcess>
#include <QTemporaryDir>

namespace {

class AnalysisTest : public CashDeskTest {
protected:
    void SetUp() override {
        CashDeskTest::SetUp();
        Sql().Exec("INSERT INTO TBJOGCIM VALUES ('Rezsi')");
        Sql().Exec("INSERT INTO TBKOLTSEGHELY VALUES ('Autó')");
        // The browser member is constructed with the fixture, before SetUp runs. The desk is
        // therefore set here, after the base SetUp has prepared the book.
        browser.SetCashDesk("HUF");
    }
    // One voucher with the given (title, cost centre, amount) lines.
    void Record(int direction, const QString& customer, const QList<std::tuple<QString, QString, double>>& lines) {
        TPenztarBizonylat voucher(program.Module());
        voucher.PrepareNew("HUF", direction);
        voucher.SetHeaderValue("PNEVE1", customer);
        // After PrepareNew the voucher already has one line, so NewLine is called only for the
        // second and later lines. Each SetLineValue writes to the current line.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) voucher.NewLine();
            voucher.SetLineValue("JOGCIM", std::get<0>(lines[i]));
            voucher.SetLineValue("KOLTSEGHELY", std::get<1>(lines[i]));
            voucher.SetLineValue("BRUTTO", std::get<2>(lines[i]));
        }
        // A failed ASSERT inside this void helper returns only from Record. The calling test keeps
        // running.
        ASSERT_TRUE(voucher.Save());
    }
    TFrmPenztarBizonylatok browser{nullptr, "HAZIPENZTAR"};
};

TEST_F(AnalysisTest, SummaryRowsPerTitleAndCostCentreInTheOrderKeysOccur) {
    ASSERT_TRUE(Open("HUF", 0));
    Record(0, "Kovács", {{"Bér", "Otthon", 300}, {"Bér", "Otthon", 200}});
    Record(1, "Nagy", {{"Rezsi", "Autó", 80}});
    browser.Refresh();
    TMemTable summary;
    summary.AddField("CSOPORT", TFieldKind::String, 40);
    summary.AddField("KOD", TFieldKind::String, 90);
    summary.AddField("ERTEK", TFieldKind::Float);
    // Every new summary row starts with ERTEK at 0. The expected values below are per-key sums of
    // the line amounts.
    summary.OnNewRecord = [](TMemTable& row) { row.SetValue("ERTEK", 0.0); };
    summary.Open();
    browser.LoadItemLines(summary);
    QStringList rows;
    for (int row = 0; row < summary.RowCount(); ++row)
        rows << summary.RowValue(row, 1).toString() + ":" + summary.RowValue(row, 2).toString() + "=" +
                    QString::number(summary.RowValue(row, 3).toDouble());
    // The receipt (direction 0) has lines of 300 and 200 under the same keys, which merge into
    // Bér=500 and Otthon=500. The payment (direction 1) of 80 is signed negative, giving -80. The
    // rows follow the order in which the keys first occur, each title row followed by its
    // cost-centre row.
    EXPECT_EQ(rows, QStringList({QString::fromUtf8("Jogcímek:Bér=500"), QString::fromUtf8("Költséghelyek:Otthon=500"),
                                 QString::fromUtf8("Jogcímek:Rezsi=-80"), QString::fromUtf8("Költséghelyek:Autó=-80")}));
    EXPECT_FALSE(browser.Analysis->MM1.Active()); // the item-line tab is filled when shown
    browser.Lapok->setCurrentIndex(1);
    // MM1 has one row per voucher line: the receipt's two lines plus the payment's one give 3.
    EXPECT_EQ(browser.Analysis->MM1.RowCount(), 3);
}

TEST_F(AnalysisTest, TabsLoadLazilyAndOnlyWithVouchers) {
    ASSERT_TRUE(Open("HUF", 0));
    browser.Refresh();
    // Every tab from 1 onward is shown while the desk has no vouchers.
    for (int tab = 1; tab < browser.Lapok->count(); ++tab) browser.Lapok->setCurrentIndex(tab);
    for (TMemTable* table : {&browser.Analysis->MM1, &browser.Analysis->MM2, &browser.Analysis->MM3, &browser.Analysis->MM4})
        EXPECT_FALSE(table->Active()); // an empty voucher list loads nothing

    Record(0, "Kovács", {{"Bér", "Otthon", 300}, {"Bér", "Otthon", 200}, {"Rezsi", "Autó", 10}});
    Record(1, "Nagy", {{"Rezsi", "Autó", 80}});
    browser.Refresh();
    EXPECT_EQ(browser.Lapok->currentIndex(), 0);
    browser.Lapok->setCurrentIndex(2);
    ASSERT_EQ(browser.Analysis->MM2.RowCount(), 1);
    // All four lines share one day, so MM2 has a single row. The receipt's three lines still count
    // as one voucher, so the count is 2.
    EXPECT_EQ(browser.Analysis->MM2.Value("DARAB").toLongLong(), 2); // vouchers, not lines
    EXPECT_EQ(browser.Analysis->DailyGrid->FooterText(*browser.Analysis->DailyGrid->Column("BRUTTO")),
              QString::fromUtf8("Átlag 430,00")); // 510 in, 80 out
    browser.Lapok->setCurrentIndex(3);
    browser.Lapok->setCurrentIndex(4);
    // MM3 holds one row per cost centre (Otthon, Autó) and MM4 one per title (Bér, Rezsi), so each
    // has 2 rows.
    EXPECT_EQ(browser.Analysis->MM3.RowCount(), 2);
    EXPECT_EQ(browser.Analysis->MM4.RowCount(), 2);

    // Only MM2 to MM4 are checked after the reload, and tab 0 is current at this point.
    browser.Refresh(); // a reload empties them until their tab is shown again
    for (TMemTable* table : {&browser.Analysis->MM2, &browser.Analysis->MM3, &browser.Analysis->MM4})
        EXPECT_FALSE(table->Active());
}

TEST_F(AnalysisTest, ChartsShowTheSignedTotalsAscending) {
    ASSERT_TRUE(Open("HUF", 0));
    Record(0, "Kovács", {{"Bér", "Otthon", 300}});
    Record(1, "Nagy", {{"Rezsi", "Autó", 80}});
    Record(1, "Nagy", {{"Rezsi", "Otthon", 500}});
    browser.Refresh();
    browser.Lapok->setCurrentIndex(3);
    // qobject_cast returns null when the first series is not a bar series. The ASSERT stops the
    // test before that null is used.
    auto* series = qobject_cast<QBarSeries*>(browser.Analysis->CostCentreChart->chart()->series().first());
    ASSERT_TRUE(series);
    QBarSet* set = series->barSets().first();
    EXPECT_EQ(set->label(), QString::fromUtf8("Pénzmozgás"));
    ASSERT_EQ(set->count(), 2);
    // Bars are ordered by signed total, ascending, so Otthon at -200 comes before Autó at -80.
    EXPECT_DOUBLE_EQ(set->at(0), -200); // Otthon: 300 - 500
    EXPECT_DOUBLE_EQ(set->at(1), -80);  // Autó
    double total = 0;
    // Column 2 of MM3 holds each cost centre's total. The chart's bar sum must equal the table's
    // sum.
    for (int row = 0; row < browser.Analysis->MM3.RowCount(); ++row) total += browser.Analysis->MM3.RowValue(row, 2).toDouble();
    EXPECT_DOUBLE_EQ(set->sum(), total);
}

TEST_F(AnalysisTest, CustomersAreGroupedByTheNameAsTyped) {
    ASSERT_TRUE(Open("HUF", 0));
    Record(0, "Kovács János", {{"Bér", "Otthon", 100}});
    // This name differs from the first only in its accents, so it forms a group of its own.
    Record(0, "Kovacs Janos", {{"Bér", "Otthon", 50}});
    Record(1, "Kovács János", {{"Bér", "Otthon", 30}});
    browser.Refresh();
    TDataGrid* grid = browser.Analysis->CustomerGrid;
    QStringList groups;
    for (const auto& line : grid->DisplayLines())
        if (line.kind == TDataGrid::TDisplayLine::Group) groups << line.group;
    EXPECT_EQ(groups, QStringList({"Kovacs Janos", QString::fromUtf8("Kovács János")}));
    // The group footer's amount is the receipt of 100 minus the payment of 30, which is 70.
    EXPECT_EQ(grid->GroupFooterText(QString::fromUtf8("Kovács János"), *grid->Column("RBRUTTO")), "70,00");
    // The footer of the customer-name column counts the group's two vouchers.
    EXPECT_EQ(grid->GroupFooterText(QString::fromUtf8("Kovács János"), *grid->Column("PNEVE1")), "2,00");
}

// Charts follow every reload: a desk or period without vouchers shows empty charts, painted without
// an error, and values are written in the program's number format.
TEST_F(AnalysisTest, ChartsAreEmptiedByEveryReloadAndUseTheMoneyFormat) {
    ASSERT_TRUE(Open("HUF", 0));
    Record(0, "Kovács", {{"Bér", "Otthon", 1373680}});
    browser.Refresh();
    // The window is shown, and tabs 3, 4 and 6 are visited. These tabs hold the cost-centre, title
    // and balance charts, in the order of the charts array.
    browser.show();
    QChartView* charts[] = {browser.Analysis->CostCentreChart, browser.Analysis->TitleChart, browser.Analysis->BalanceChart};
    for (int tab : {3, 4, 6}) browser.Lapok->setCurrentIndex(tab);
    for (QChartView* chart : charts) {
        ASSERT_EQ(chart->chart()->series().size(), 1);
        EXPECT_TRUE(chart->chart()->localizeNumbers());
        auto* values = qobject_cast<QValueAxis*>(chart->chart()->axes(Qt::Vertical).first());
        ASSERT_TRUE(values);
        EXPECT_EQ(values->labelFormat(), "%.2f");
    }

    browser.SetCashDesk("EUR"); // no vouchers there
    browser.Refresh();
    for (int tab : {3, 4, 6}) {
        browser.Lapok->setCurrentIndex(tab);
        // grab() forces each tab to paint, so drawing an empty chart runs for real. The message
        // check at the end then sees any error it raised.
        browser.Lapok->currentWidget()->grab();
    }
    for (QChartView* chart : charts) {
        EXPECT_TRUE(chart->chart()->series().isEmpty());
        EXPECT_TRUE(chart->chart()->axes().isEmpty()); // no axis over nothing (no 1970.01.01.)
    }
    EXPECT_TRUE(program.Messages().Empty()) << LastMessage().toStdString();
}

// Ctrl+E writes what the tab that is showing shows: its sheet named after the tab, dates as dates and
// the footer's figures as numbers.
TEST_F(AnalysisTest, CtrlEExportsTheTabThatIsShowing) {
    ASSERT_TRUE(Open("HUF", 0));
    Record(0, "Kovács", {{"Bér", "Otthon", 300}});
    Record(1, "Nagy", {{"Rezsi", "Autó", 80}});
    browser.Refresh();
    QTemporaryDir folder;
    // The temporary directory, and the export written into it, are removed when the test ends.
    const QString file = folder.filePath("napi.xlsx");
    browser.Lapok->setCurrentIndex(2);
    {
        // For the lifetime of this block, the export's file dialog is answered with the path in
        // file.
        TAnsweredFileDialog answer(TFileDialog::Export, file);
        EXPECT_TRUE(browser.HandleKeyDown(Qt::Key_E, Qt::ControlModifier));
    }
    // part runs the external unzip tool, which must be on PATH, to print one member of the xlsx
    // archive. It returns empty output if the member or the tool is missing.
    const auto part = [&file](const char* name) {
        QProcess unzip;
        unzip.start("unzip", {"-p", file, name});
        unzip.waitForFinished();
        return unzip.readAllStandardOutput();
    };
    // The workbook's only sheet is named after the tab that was showing, tab 2.
    EXPECT_TRUE(part("xl/workbook.xml").contains(QString::fromUtf8("name=\"Napi pénzmozgások\"").toUtf8()));
    const QByteArray sheet = part("xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet.contains("<v>39943</v>")) << sheet.toStdString(); // 2009.05.10. as a date serial
    EXPECT_TRUE(sheet.contains("<v>2</v>"));   // the footer's count of vouchers
    EXPECT_TRUE(sheet.contains("<v>220</v>")); // the footer's average over the one day, 300 - 80
    // The footer's numeric format, with its text prefix, is written into the workbook styles, so
    // the footer cells can hold plain numbers.
    EXPECT_TRUE(part("xl/styles.xml").contains(QString::fromUtf8("&quot;Átlag &quot;#,##0.00").toUtf8()));
}

} // namespace
