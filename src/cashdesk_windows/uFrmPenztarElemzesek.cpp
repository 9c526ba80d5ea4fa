/*
 * Adds the analysis tabs that follow the voucher tab: an item line grid and a daily grid over
 * Data's MM1 and MM2, bar charts of the cost-centre and title totals in MM3 and MM4, a grid
 * grouped by customer over the browser's own vouchers, and a running-balance line chart. Each tab
 * loads lazily when it is shown and its table is empty, reading the cash desk and period filter
 * from the TShownVouchers it was given. The browser calls CloseTables after each load or change,
 * which empties the tables and charts so the next showing loads them again. The TTab values must
 * stay in step with the order in which the constructor adds tabs.
 */
#include "cashdesk_windows/uFrmPenztarElemzesek.h"

#include "appcore/uToolMessage.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"
#include "framework/uToolExport.h"
#include "platform/widgets/uDataGrid.h"
#include "toolkit/uToolDate.h"
#include "toolkit/uToolString.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QTabWidget>
#include <QValueAxis>

#include <algorithm>

namespace {

// The tab indices: the voucher tab is added first, then the constructor adds the rest in this
// order.
enum TTab { Vouchers, ItemLines, Daily, CostCentres, Titles, Customers, Balance };

// Takes the marks from the voucher grid, so the direction icons look the same on every tab.
QIcon DirectionIconOf(const TDataGrid& vouchers, const QVariant& direction) { return vouchers.IconFor(direction); }

TGridColumn& Amount(TDataGrid* grid, const QString& field, const QString& caption, int width) {
    TGridColumn& column = grid->AddColumn(field, caption, width);
    // Grouped thousands with two decimals.
    column.format = QStringLiteral(",0.00");
    return column;
}

TDataGrid* ReadOnlyGrid(const QString& name, TMemTable& table, QWidget* parent) {
    auto* grid = new TDataGrid(parent);
    grid->setObjectName(name);
    grid->SetTable(&table);
    grid->SetFooterVisible(true);
    return grid;
}

// A chart in the program's number format: grouped, two decimals, never e-notation.
QChart* NewChart() {
    auto* chart = new QChart();
    // Axis and label numbers follow the program's locale.
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale());
    chart->legend()->setAlignment(Qt::AlignRight);
    return chart;
}

// The view takes the chart and lets go of the one it showed (which the view does not delete).
void Replace(QChartView* view, QChart* chart) {
    QChart* previous = view->chart();
    // The new chart is set before the old one is deleted, so the view never holds a deleted chart.
    view->setChart(chart);
    delete previous;
}

// One series over the given category axis and a value axis. Without data the chart stays empty:
// an axis over no categories or no dates is worse than none.
void ShowChart(QChartView* view, QAbstractSeries* series, QAbstractAxis* axisX) {
    QChart* chart = NewChart();
    chart->addSeries(series);
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    auto* axisY = new QValueAxis();
    // Value axis labels with two decimals rather than the default format.
    axisY->setLabelFormat(QStringLiteral("%.2f"));
    chart->addAxis(axisY, Qt::AlignLeft);
    // Each axis is added to the chart before the series is attached to it.
    series->attachAxis(axisY);
    Replace(view, chart);
}

// A line chart whose point labels are money: drawn here, since the chart's own labels fall back to
// e-notation for large values.
class TMoneyLineChartView : public QChartView {
public:
    using QChartView::QChartView;

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override {
        // The chart is drawn first, then the money labels on top of it.
        QChartView::drawForeground(painter, rect);
        // The empty charts that CloseTables and ShowBalanceChart set have no series, so nothing is
        // labelled.
        if (!chart() || chart()->series().isEmpty()) return;
        // Only ShowBalanceChart fills this view, and always with one line series.
        auto* line = static_cast<QLineSeries*>(chart()->series().first());
        painter->save();
        painter->setPen(line->color());
        const QFontMetrics metrics(painter->font());
        for (const QPointF& point : line->points()) {
            const QString label = FormatMoney(point.y());
            const QPointF at = chart()->mapToPosition(point, line);
            // Each label is centred horizontally 6 pixels above its point.
            painter->drawText(QPointF(at.x() - metrics.horizontalAdvance(label) / 2.0, at.y() - 6), label);
        }
        painter->restore();
    }
};

// A plain view unless another is passed, as the balance chart passes its money view; each starts
// with an empty chart.
QChartView* ChartView(const QString& name, QChartView* view = new QChartView()) {
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    Replace(view, NewChart());
    return view;
}

} // namespace

TFrmPenztarElemzesek::TFrmPenztarElemzesek(TShownVouchers& shown, QTabWidget& tabs)
    : QObject(&tabs), Data(dmMain->DatabaseModule()), m_shown(shown), m_tabs(tabs) {
    BuildItemLines();
    BuildDaily();
    CostCentreChart = ChartView(QStringLiteral("CostCentreChart"));
    m_tabs.addTab(CostCentreChart, QStringLiteral("Költséghely eloszlás"));
    TitleChart = ChartView(QStringLiteral("TitleChart"));
    m_tabs.addTab(TitleChart, QStringLiteral("Jogcím eloszlás"));
    BuildCustomers();
    BalanceChart = ChartView(QStringLiteral("BalanceChart"), new TMoneyLineChartView());
    m_tabs.addTab(BalanceChart, QStringLiteral("Egyenleg változása"));
    for (int tab = 0; tab < m_tabs.count(); ++tab)
        if (auto* grid = qobject_cast<TDataGrid*>(m_tabs.widget(tab))) grid->SetCaption(m_tabs.tabText(tab));
    // Loads the data of a tab when it becomes current.
    connect(&m_tabs, &QTabWidget::currentChanged, this, [this](int index) { RunGuarded([this, index] { TabShown(index); }); });
}

void TFrmPenztarElemzesek::BuildItemLines() {
    ItemLinesGrid = ReadOnlyGrid(QStringLiteral("ItemLinesGrid"), Data.MM1, &m_tabs);
    ItemLinesGrid->AddColumn(QStringLiteral("IRANY"), QStringLiteral("Ir"), 21).icon = true;
    ItemLinesGrid->AddColumn(QStringLiteral("MSORSZ"), QStringLiteral("Biz.sorsz."), 80).footer = TSummaryKind::Count;
    ItemLinesGrid->AddColumn(QStringLiteral("KELT"), QStringLiteral("Biz.kelt"), 70).format = QStringLiteral("yyyy.mm.dd.");
    ItemLinesGrid->AddColumn(QStringLiteral("SZMSORSZ"), QStringLiteral("Hiv.sorsz"), 70);
    ItemLinesGrid->AddColumn(QStringLiteral("PNEVE1"), QStringLiteral("Ügyfél neve"), 150);
    ItemLinesGrid->AddColumn(QStringLiteral("JOGCIM"), QStringLiteral("Jogcím"), 90);
    ItemLinesGrid->AddColumn(QStringLiteral("KOLTSEGHELY"), QStringLiteral("Költséghely"), 90);
    TGridColumn& amount = Amount(ItemLinesGrid, QStringLiteral("BRUTTO"), QStringLiteral("Összeg"), 90);
    amount.bold = true;
    amount.background = QColor(245, 245, 141);
    amount.footer = TSummaryKind::Sum;
    Amount(ItemLinesGrid, QStringLiteral("RBRUTTO"), QStringLiteral("Összeg(elöj.)"), 71);
    ItemLinesGrid->AddColumn(QStringLiteral("MEGJ"), QStringLiteral("Megjegyzés"), 200);
    ItemLinesGrid->SetRowsFitText(true);
    // The direction icons come from the browser's voucher grid.
    ItemLinesGrid->SetIconProvider([this](const QVariant& direction) { return DirectionIconOf(m_shown.VoucherGrid(), direction); });
    ItemLinesGrid->ApplyColumns();
    m_tabs.addTab(ItemLinesGrid, QStringLiteral("Részletes-tételes pénzmozgás"));
}

void TFrmPenztarElemzesek::BuildDaily() {
    DailyGrid = ReadOnlyGrid(QStringLiteral("DailyGrid"), Data.MM2, &m_tabs);
    DailyGrid->AddColumn(QStringLiteral("KELT"), QStringLiteral("Munkanap"), 120).format = QStringLiteral("yyyy.mm.dd.");
    Amount(DailyGrid, QStringLiteral("DARAB"), QStringLiteral("Pénzt.bizonylatok száma"), 132).footer = TSummaryKind::Sum;
    // The count footer sums to the period's voucher total, and the movement footer averages the
    // daily totals.
    Amount(DailyGrid, QStringLiteral("BRUTTO"), QStringLiteral("Összes pénzmozgás"), 120).footer = TSummaryKind::Average;
    DailyGrid->ApplyColumns();
    m_tabs.addTab(DailyGrid, QStringLiteral("Napi pénzmozgások"));
}

void TFrmPenztarElemzesek::BuildCustomers() {
    // Shares the browser's voucher table, so this tab loads nothing of its own and needs no
    // handling in TabShown.
    CustomerGrid = ReadOnlyGrid(QStringLiteral("CustomerGrid"), m_shown.Vouchers(), &m_tabs);
    // Hidden even though the name column sets a count footer.
    CustomerGrid->SetFooterVisible(false);
    CustomerGrid->AddColumn(QStringLiteral("PNEVE1"), QStringLiteral("Ügyfél neve"), 160).footer = TSummaryKind::Count;
    CustomerGrid->AddColumn(QStringLiteral("MSORSZ"), QStringLiteral("Pénzt.biz.sorsz."), 80);
    CustomerGrid->AddColumn(QStringLiteral("IRANY"), QStringLiteral("Ir"), 22).icon = true;
    CustomerGrid->AddColumn(QStringLiteral("KELT"), QStringLiteral("Kelt."), 60).format = QStringLiteral("yyyy.mm.dd.");
    CustomerGrid->AddColumn(QStringLiteral("SZMSORSZ"), QStringLiteral("Hiv.sorszáma"), 81);
    Amount(CustomerGrid, QStringLiteral("BRUTTO"), QStringLiteral("Összeg"), 80);
    Amount(CustomerGrid, QStringLiteral("RBRUTTO"), QStringLiteral("Összeg(előj)"), 85).footer = TSummaryKind::Sum;
    CustomerGrid->AddColumn(QStringLiteral("DEV"), QStringLiteral("Dev"), 40);
    CustomerGrid->SetIconProvider([this](const QVariant& direction) { return DirectionIconOf(m_shown.VoucherGrid(), direction); });
    // Rows are grouped by customer name.
    CustomerGrid->SetGroupField(QStringLiteral("PNEVE1"), true);
    m_tabs.addTab(CustomerGrid, QStringLiteral("Ügyfelenkénti pénzmozgások"));
}

// The browser's desk and period filter at the time of the call.
TAnalysedPeriod TFrmPenztarElemzesek::Shown() const { return TAnalysedPeriod{m_shown.CashDesk(), m_shown.PeriodFilter()}; }

void TFrmPenztarElemzesek::AddLineTotals(TMemTable& summary, const QString& voucherId) { Data.AddLineTotals(Shown(), summary, voucherId); }

void TFrmPenztarElemzesek::LoadItemLines() {
    // The current voucher's id is kept before loading, so the item lines open on that voucher's
    // lines.
    const QString current = HasRows(&m_shown.Vouchers()) ? m_shown.Vouchers().Value(QStringLiteral("PFID")).toString() : QString();
    // Without a chosen desk nothing loads, but the locate still runs on whatever MM1 holds.
    if (!m_shown.CashDesk().isEmpty()) Data.LoadItemLines(Shown());
    if (HasRows(&Data.MM1)) Data.MM1.Locate(QStringLiteral("PFID"), current);
}

void TFrmPenztarElemzesek::LoadDailyMovements() {
    Data.LoadDailyMovements(Shown());
    // Opens on the day of the current voucher.
    if (HasRows(&Data.MM2) && HasRows(&m_shown.Vouchers()))
        Data.MM2.Locate(QStringLiteral("KELT"), m_shown.Vouchers().Value(QStringLiteral("KELT")));
}

void TFrmPenztarElemzesek::LoadCostCentreTotals() {
    Data.LoadCostCentreTotals(Shown());
    ShowColumnChart(CostCentreChart, Data.MM3, QStringLiteral("KOLTSEGHELY"), QStringLiteral("Költséghelyek"));
}

void TFrmPenztarElemzesek::LoadTitleTotals() {
    Data.LoadTitleTotals(Shown());
    ShowColumnChart(TitleChart, Data.MM4, QStringLiteral("JOGCIM"), QStringLiteral("Jogcímek"));
}

void TFrmPenztarElemzesek::ShowColumnChart(QChartView* view, const TMemTable& table, const QString& field, const QString& title) {
    // With no totals the chart is cleared rather than drawn over no categories.
    if (!HasRows(&table)) {
        Replace(view, NewChart());
        return;
    }
    std::vector<std::pair<double, QString>> bars;
    const int keyField = table.FindField(field);
    const int valueField = table.FindField(QStringLiteral("BRUTTO"));
    for (int row = 0; table.Active() && row < table.RowCount(); ++row)
        bars.emplace_back(table.RowValue(row, valueField).toDouble(), table.RowValue(row, keyField).toString());
    // Bars ascend by amount; the sort is stable, so equal amounts keep the table's order: 300 A,
    // 100 B, 300 C gives B, A, C.
    std::stable_sort(bars.begin(), bars.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto* set = new QBarSet(QStringLiteral("Pénzmozgás"));
    QStringList categories;
    for (const auto& [value, key] : bars) {
        *set << value;
        categories << key;
    }
    auto* series = new QBarSeries();
    series->append(set);
    auto* axisX = new QBarCategoryAxis();
    axisX->append(categories);
    axisX->setTitleText(title);
    ShowChart(view, series, axisX);
}

void TFrmPenztarElemzesek::ShowBalanceChart() {
    if (!HasRows(&m_shown.Vouchers())) {
        Replace(BalanceChart, NewChart());
        return;
    }
    auto* series = new QLineSeries();
    series->setName(QStringLiteral("Egyenleg"));
    QPen pen = series->pen();
    pen.setWidth(2);
    series->setPen(pen);
    const TMemTable& vouchers = m_shown.Vouchers();
    const int dateField = vouchers.FindField(QStringLiteral("KELT"));
    const int balanceField = vouchers.FindField(QStringLiteral("GONGYOL"));
    for (int row = 0; vouchers.Active() && row < vouchers.RowCount(); ++row)
        series->append(double(vouchers.RowValue(row, dateField).toDateTime().toMSecsSinceEpoch()),
                       vouchers.RowValue(row, balanceField).toDouble());
    auto* axisX = new QDateTimeAxis();
    axisX->setFormat(QStringLiteral("yyyy.MM.dd."));
    ShowChart(BalanceChart, series, axisX);
}

void TFrmPenztarElemzesek::CloseTables() {
    Data.Close();
    // The charts are emptied too, so none shows figures of the previous load.
    for (QChartView* chart : {CostCentreChart, TitleChart, BalanceChart}) Replace(chart, NewChart());
}

void TFrmPenztarElemzesek::ExportTab(int index) {
    const QString caption = m_tabs.tabText(index);
    switch (index) {
    case CostCentres:
        ExportDataSet(Data.MM3, caption);
        break;
    case Titles:
        ExportDataSet(Data.MM4, caption);
        break;
    case Balance:
        // The balance tab has no grid of its own.
        ExportGrid(m_shown.VoucherGrid()); // the dates and running balances the chart draws
        break;
    default:
        // Grid tabs export their own grid; a chart tab with no grid exports nothing here.
        if (auto* grid = qobject_cast<TDataGrid*>(m_tabs.widget(index))) ExportGrid(*grid);
    }
}

void TFrmPenztarElemzesek::TabShown(int index) {
    // Redrawn at every showing, before the check below, so with no vouchers it is cleared instead
    // of left stale.
    if (index == Balance) ShowBalanceChart();
    if (!HasRows(&m_shown.Vouchers())) return;
    switch (index) {
    case ItemLines:
        // Loads only when empty, so coming back to a tab does not reload it; CloseTables empties
        // the tables so the next showing loads again.
        if (!HasRows(&Data.MM1)) LoadItemLines();
        break;
    case Daily:
        if (!HasRows(&Data.MM2)) LoadDailyMovements();
        break;
    case CostCentres:
        if (!HasRows(&Data.MM3)) LoadCostCentreTotals();
        break;
    case Titles:
        if (!HasRows(&Data.MM4)) LoadTitleTotals();
        break;
    default:
        break;
    }
}
