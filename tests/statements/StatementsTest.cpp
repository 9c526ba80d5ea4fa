/*
 * Drives the statement windows as a user would: the annual and periodic statement windows with
 * their pivot tabs, the savings and turnover breakdown windows, and the menu entries that open
 * them for a chosen desk. Each test pins "today", records vouchers, prepares a window and reads
 * its grids, bound tables and widgets. Modal windows and the export file dialog are answered by
 * the TAnsweredModal and TAnsweredFileDialog guards, which act only while they are in scope. Cell
 * and ColumnField go from a grid's caption to its field and then to the value in the bound table.
 */
#include "cashdesk/CashDeskTestSupport.h"

#include "framework/uToolExport.h"
#include "platform/widgets/uDataGrid.h"
#include "platform/widgets/uPivotGrid.h"
#include "statements/uFrmPenztarKimutatas.h"
#include "statements/uMintaFrmEves.h"
#include "statements/uStatementsMenu.h"
#include "support/TAnsweredFileDialog.h"
#include "support/TAnsweredModal.h"
#include "toolkit/uToolString.h"
#include "ui/uToolHourGlass.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

class StatementsTest : public CashDeskTest {
protected:
    // Finds the row by the pivot's row field and returns the asked field's value; the result is
    // invalid when no row matches.
    static QVariant Cell(const TMemTable& table, const QString& rowValue, const QString& field) {
        for (int row = 0; row < table.RowCount(); ++row)
            if (table.RowValue(row, table.FindField(kPivotRowField)).toString() == rowValue)
                return table.RowValue(row, table.FindField(field));
        return QVariant();
    }
    // The field of a pivot column by its caption.
    static QString ColumnField(TPivotGrid& pivot, const QString& caption) {
        for (const TGridColumn& column : pivot.Grid()->Columns())
            if (column.caption == caption) return column.field;
        return QString();
    }
    static QStringList Captions(TPivotGrid& pivot) {
        QStringList captions;
        for (const TGridColumn& column : pivot.Grid()->Columns()) captions << column.caption;
        return captions;
    }
    // A spinner that was never made counts as not shown.
    static bool SpinnerShown() { return Spinner() && Spinner()->isVisible(); }
};

TEST_F(StatementsTest, TheAnnualStatementHasTwelveMonthsAndCountsPaymentsUnderKi) {
    PinDay(QDate(2009, 1, 5));
    ASSERT_TRUE(Open("HUF", 1000));
    // A window prepared before any voucher exists.
    TFrmPenztarEveskimutatas empty;
    empty.CashDesk = "HUF";
    empty.Prepare();
    EXPECT_EQ(empty.Pivots.size(), 8u);
    for (TPivotGrid* pivot : empty.Pivots) {
        EXPECT_TRUE(pivot->Grid()->DisplayRows().empty()) << pivot->objectName().toStdString();
        EXPECT_EQ(pivot->Grid()->Columns().size(), 2u); // no month columns
    }

    PinDay(QDate(2009, 3, 10));
    Voucher("HUF", 0, {100.10});
    Voucher("HUF", 1, {40});
    TFrmPenztarEveskimutatas window;
    window.CashDesk = "HUF";
    window.Prepare();
    EXPECT_EQ(window.eEV->value(), 2009);
    TPivotGrid& months = *window.Pivots[1]; // titles by month
    QStringList expected{QString::fromUtf8("Jogcím")};
    for (int month = 1; month <= 12; ++month) expected << QString("%1.hó").arg(month, 2, 10, QLatin1Char('0'));
    expected << QString::fromUtf8("Végösszeg");
    EXPECT_EQ(Captions(months), expected);
    // The column is found by its caption in the grid, then its field is read from the pivot table
    // behind the window.
    const TMemTable& monthTable = window.Data.Pivots()[1].table;
    // Bér in March: the receipt of 100.10 minus the payment of 40 = 60.10.
    EXPECT_DOUBLE_EQ(Cell(monthTable, QString::fromUtf8("Bér"), ColumnField(months, "03.hó")).toDouble(), 60.10);
    EXPECT_EQ(months.Grid()->DisplayRows().size(), 2u); // Bér and the grand total; nothing made up

    TPivotGrid& directions = *window.Pivots[6]; // titles by direction
    EXPECT_EQ(Captions(directions), QStringList({QString::fromUtf8("Jogcím"), "BE", "KI", QString::fromUtf8("Végösszeg")}));

    // Ctrl+E writes the tab the user sees, as shown.
    QTemporaryDir folder;
    const QString file = folder.filePath("irany.html");
    // Tab 6 is selected, so the export must take that tab and not the first.
    window.Lapok->setCurrentIndex(6);
    {
        // The export's file dialog is answered with `file` until the closing brace.
        TAnsweredFileDialog answer(TFileDialog::Export, file);
        EXPECT_TRUE(window.PreviewKey(Qt::Key_E, Qt::ControlModifier));
    }
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray html = written.readAll();
    EXPECT_TRUE(html.contains("KI") && html.contains("BE")) << html.toStdString();
    // Amounts are written as shown, with a decimal comma, so the payment appears as −40,00.
    EXPECT_TRUE(html.contains("-40,00")) << html.toStdString();

    // Years outside the accepted range keep Year at 2009 and clear the data, so the view never
    // mixes the old figures with the new year.
    for (int refused : {1999, 2500}) {
        window.eEV->setValue(refused);
        window.LoadYear();
        EXPECT_EQ(window.Year, 2009) << refused;
        // No figures of 2009 under the refused year.
        EXPECT_EQ(window.Data.MM1.RowCount(), 0);
        for (TPivotGrid* pivot : window.Pivots) EXPECT_TRUE(pivot->Grid()->DisplayRows().empty()) << pivot->objectName().toStdString();
    }
    window.eEV->setValue(2008);
    window.BtnFrissit->click(); // "Betölt" keeps the tab the user is on
    EXPECT_EQ(window.Year, 2008);
    EXPECT_EQ(window.Lapok->currentIndex(), 6);
}

TEST_F(StatementsTest, ThePeriodicStatementShowsThisMonth) {
    PinDay(QDate(2009, 3, 1));
    ASSERT_TRUE(Open("HUF", 0));
    PinDay(QDate(2009, 3, 31));
    // 23:30 on the month's last day, checking that the whole last day is included.
    RawReceipt("HUF", "2009-03-31 23:30:00", 25, {25});
    TFrmPenztarIdoszakiKimutatas window;
    window.CashDesk = "HUF";
    window.Prepare(); // this month: 2009.03.01.-2009.03.31.
    EXPECT_EQ(window.ePenztar->text(), "2009.03.01.-2009.03.31.");
    EXPECT_EQ(window.Pivots.size(), 5u);
    EXPECT_EQ(window.Lapok->tabText(0), "Partner-Jogcím");
    EXPECT_EQ(window.Pivots[0]->Grid()->DisplayRows().size(), 2u); // Kovács János and the grand total
}

TEST_F(StatementsTest, BreakdownsCompareTheCurrentMonthWithTheTwelveBefore) {
    PinDay(QDate(2009, 3, 1));
    // An opening of 100000 on March 1, then payments of 8000 in April and 5000 in May, with May as
    // the current month.
    ASSERT_TRUE(Open("HUF", 100000));
    PinDay(QDate(2009, 4, 10));
    Voucher("HUF", 1, {8000});
    PinDay(QDate(2009, 5, 15));
    Voucher("HUF", 1, {5000});

    TFrmMegtakaritasJgocimek savings;
    savings.LoadData("HUF");
    ASSERT_EQ(savings.MM.RowCount(), 1);
    savings.MM.First();
    // E1 is May's −5000 minus April's −8000 = 3000; the months before have no amount, so each
    // later E is −5000.
    EXPECT_DOUBLE_EQ(savings.MM.Value("E1").toDouble(), 3000);
    for (int n = 2; n <= 12; ++n) EXPECT_DOUBLE_EQ(savings.MM.Value(QString("E%1").arg(n)).toDouble(), -5000) << n;
    const std::vector<TGridColumn>& columns = savings.RACS->Columns();
    // Column 2 is the first month back and column 13 the twelfth: April 2009 down to May 2008.
    EXPECT_EQ(columns[2].caption, "2009.04.");
    EXPECT_EQ(columns[13].caption, "2008.05.");
    EXPECT_EQ(savings.windowTitle(), QString::fromUtf8("Megtakaítások időszakokra (jogcímenként)"));

    TFrmForgalomUgyfelenkent turnover;
    turnover.LoadData("HUF");
    turnover.MM.First();
    EXPECT_EQ(turnover.MM.Value("KOD").toString(), QString::fromUtf8("Kovács János"));
    // F1 is April's −8000; March had no voucher, so F2 stays empty.
    EXPECT_DOUBLE_EQ(turnover.MM.Value("F1").toDouble(), -8000);
    EXPECT_FALSE(turnover.MM.Value("F2").isValid());
    EXPECT_EQ(turnover.RACS->Columns()[2].field, "F1");
    // Visibility is checked relative to the window, which is never shown.
    EXPECT_FALSE(turnover.cxLabel1->isVisibleTo(&turnover));
    // The loading spinner is gone once LoadData returns.
    EXPECT_FALSE(SpinnerShown());
}

TEST_F(StatementsTest, ABreakdownOfADeskWithoutVouchersLeavesNoSpinner) {
    TFrmForgalomKoltseghelyek window;
    window.LoadData("EUR");
    EXPECT_EQ(window.MM.RowCount(), 0);
    EXPECT_FALSE(SpinnerShown());
    // An empty load must still re-enable the table's controls, not only hide the spinner.
    EXPECT_FALSE(window.MM.ControlsDisabled());
}

// The statements give the browser's menu its entries; each opens its window for the chosen desk.
TEST_F(StatementsTest, TheMenuEntriesShowTheirWindowForTheChosenDesk) {
    QMenu menu;
    QString desk;
    // The desk is read through the lambda when an entry fires, so setting `desk` later still
    // reaches the window.
    AddStatementEntries(menu, StatementEntries(), [&] { return desk; });
    AddStatementEntries(menu, BreakdownEntries(), [&] { return desk; });
    const auto captions = [](const QMenu& of) {
        QStringList texts;
        for (const QAction* entry : of.actions()) texts << entry->text();
        return texts;
    };
    EXPECT_EQ(captions(menu), QStringList({QString::fromUtf8("Éves pénztárelemzés"), QString::fromUtf8("Időszaki pénztárelemzés"),
                                           QString::fromUtf8("Megtakarítás"), "Forgalom"}));
    const QStringList byCode{QString::fromUtf8("Jogcímenként"), QString::fromUtf8("Költséghelyenként"), QString::fromUtf8("Ügyfelenként")};
    // Entries 2 and 3 are submenus, each offering the three keys.
    QMenu* savings = menu.actions()[2]->menu();
    QMenu* turnover = menu.actions()[3]->menu();
    ASSERT_TRUE(savings && turnover);
    EXPECT_EQ(captions(*savings), byCode);
    EXPECT_EQ(captions(*turnover), byCode);

    desk = "HUF";
    {
        // The guard answers the modal window the entry opens, and reject closes it.
        const TAnsweredModal shown([](QWidget* window) {
            auto* breakdown = qobject_cast<TFrmForgalomKoltseghelyek*>(window);
            ASSERT_TRUE(breakdown);
            EXPECT_EQ(breakdown->CashDesk, "HUF");
            breakdown->reject();
        });
        // Turnover by cost centre, the second of the three keys.
        turnover->actions()[1]->trigger();
    }
    {
        const TAnsweredModal shown([](QWidget* window) {
            EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Éves kimutatás - pénztár bizonylatok elemzése..."));
            static_cast<QDialog*>(window)->reject();
        });
        // The annual statement, the menu's first entry.
        menu.actions()[0]->trigger();
    }
}

} // namespace
