#pragma once
// The analysis tabs of the voucher browser: every item line, the daily totals, the cost-centre and
// title distributions as column charts, the movements per customer and the balance as a line chart,
// all over the cash desk and period the browser shows. The views with a query of their own load
// when their tab is first shown after a reload; their tables are TVoucherAnalysis's.
#include "cashdesk/uShownVouchers.h"
#include "statements_data/uVoucherAnalysis.h"

#include <QObject>

class QChartView;
class QTabWidget;
class TDataGrid;

class TFrmPenztarElemzesek : public QObject {
    Q_OBJECT
public:
    TFrmPenztarElemzesek(TShownVouchers& shown, QTabWidget& tabs);

    // Fills the item-line tab, standing on the current voucher's lines.
    void LoadItemLines();
    // The item-line totals of the shown period for the main window's summary (TVoucherAnalysis).
    void AddLineTotals(TMemTable& summary, const QString& voucherId = QString());
    void LoadDailyMovements();
    void LoadCostCentreTotals();
    void LoadTitleTotals();
    // After every reload of the browser: the views start over.
    void CloseTables();
    // The tab at the index was shown: loads its table when empty and the voucher list is not.
    void TabShown(int index);
    // Ctrl+E on an analysis tab: its grid as shown, or the table behind its chart.
    void ExportTab(int index);

    TVoucherAnalysis Data;
    TDataGrid* ItemLinesGrid;
    TDataGrid* DailyGrid;
    QChartView* CostCentreChart;
    QChartView* TitleChart;
    TDataGrid* CustomerGrid;
    QChartView* BalanceChart;

private:
    void BuildItemLines();
    void BuildDaily();
    void BuildCustomers();
    TAnalysedPeriod Shown() const;
    void ShowColumnChart(QChartView* view, const TMemTable& table, const QString& field, const QString& title);
    void ShowBalanceChart();

    TShownVouchers& m_shown;
    QTabWidget& m_tabs;
};
