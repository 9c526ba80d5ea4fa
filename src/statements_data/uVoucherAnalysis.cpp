/*
 * Loads the data for analysing one cash desk's vouchers in a period. The item lines go into MM1,
 * the daily voucher counts and totals into MM2, and the totals per cost centre and per title into
 * MM3 and MM4. Each query narrows the desk's rows with the period's filter, which is pasted into
 * the SQL as it is. AddLineTotals instead adds its sums to a summary table the caller supplies,
 * and Close closes all four tables.
 */
#include "statements_data/uVoucherAnalysis.h"

#include "cashdesk/uCashDesk.h"
#include "cashdesk/uSummaryRows.h"
#include "db/uDbHelper.h"
#include "db/uMintaDm.h"
#include "db/uToolDb.h"
#include "statements_data/uItemLines.h"

#include <QScopeGuard>

namespace {

// The lines of the period: the join's condition still open for a voucher's key.
QString LinesOfPeriod(const TAnalysedPeriod& period) { return ItemLinesOfDesk(period.cashDesk) + QStringLiteral(" AND ") + period.filter; }

} // namespace

// MM1 gets the item line fields; MM2, MM3 and MM4 get the fields that their queries return.
TVoucherAnalysis::TVoucherAnalysis(TMintaDm& module) : m_module(module) {
    AddItemLineFields(MM1);
    MM2.AddField(QStringLiteral("KELT"), TFieldKind::DateTime);
    MM2.AddField(QStringLiteral("DARAB"), TFieldKind::Integer);
    MM2.AddField(QStringLiteral("BRUTTO"), TFieldKind::Float);
    MM3.AddField(QStringLiteral("KOLTSEGHELY"), TFieldKind::String, 40);
    MM3.AddField(QStringLiteral("BRUTTO"), TFieldKind::Float);
    MM4.AddField(QStringLiteral("JOGCIM"), TFieldKind::String, 40);
    MM4.AddField(QStringLiteral("BRUTTO"), TFieldKind::Float);
}

void TVoucherAnalysis::LoadItemLines(const TAnalysedPeriod& period) {
    MM1.DisableControls();
    const auto resume = qScopeGuard([this] { MM1.EnableControls(); });
    // The closing " )" ends the join's ON condition, which ItemLinesOfDesk opened, after the
    // filter.
    m_module.GetDbHelper().LoadIntoTable(QStringLiteral("SELECT ") + ItemLineColumns() + LinesOfPeriod(period) + QStringLiteral(" )"), MM1);
}

void TVoucherAnalysis::LoadDailyMovements(const TAnalysedPeriod& period) {
    MM2.DisableControls();
    const auto resume = qScopeGuard([this] { MM2.EnableControls(); });
    // Reads the voucher heads alone, without the join, so here the filter may only name columns of
    // TBPENZTARFEJ. It gives one row per KELT value, in date order.
    m_module.GetDbHelper().LoadIntoTable(
        QStringLiteral("SELECT TBPENZTARFEJ.KELT,COUNT(*) AS DARAB,SUM(RBRUTTO) AS BRUTTO FROM TBPENZTARFEJ "
                       "WHERE DEV=") +
            Quote(period.cashDesk) + QStringLiteral(" AND ") + period.filter + QStringLiteral(" GROUP BY TBPENZTARFEJ.KELT ORDER BY 1"),
        MM2);
}

void TVoucherAnalysis::LoadTotals(const TAnalysedPeriod& period, TMemTable& table, const QString& field) {
    table.DisableControls();
    // The guard captures by reference because the table is a parameter; its controls resume even
    // if the query throws.
    const auto resume = qScopeGuard([&] { table.EnableControls(); });
    // `field` names a TBPENZTARTETEL column that is both grouped and sorted on; each row holds one
    // value of it with its summed amount.
    m_module.GetDbHelper().LoadIntoTable(QStringLiteral("SELECT TBPENZTARTETEL.%1,SUM(TBPENZTARTETEL.RBRUTTO) AS BRUTTO").arg(field) +
                                             LinesOfPeriod(period) + QStringLiteral(") ") +
                                             QStringLiteral(" GROUP BY TBPENZTARTETEL.%1 ORDER BY 1").arg(field),
                                         table);
}

void TVoucherAnalysis::LoadCostCentreTotals(const TAnalysedPeriod& period) { LoadTotals(period, MM3, QStringLiteral("KOLTSEGHELY")); }

void TVoucherAnalysis::LoadTitleTotals(const TAnalysedPeriod& period) { LoadTotals(period, MM4, QStringLiteral("JOGCIM")); }

void TVoucherAnalysis::AddLineTotals(const TAnalysedPeriod& period, TMemTable& summary, const QString& voucherId) {
    // Without a desk no query runs, and the summary is left as it was.
    if (period.cashDesk.isEmpty()) return;
    // The engine sums per title and cost centre: the summary gets a row per key, not a search per line.
    const auto totals = m_module.GetDbHelper().QueryToTable(
        QStringLiteral("SELECT TBPENZTARTETEL.JOGCIM,TBPENZTARTETEL.KOLTSEGHELY,SUM(TBPENZTARTETEL.RBRUTTO) AS RBRUTTO,"
                       "MIN(TBPENZTARFEJ.SORSZ) AS ELSO") +
        LinesOfPeriod(period) + (voucherId.isEmpty() ? QString() : QStringLiteral(" AND TBPENZTARFEJ.PFID=") + Quote(voucherId)) +
        QStringLiteral(") GROUP BY TBPENZTARTETEL.JOGCIM,TBPENZTARTETEL.KOLTSEGHELY ORDER BY 4,1,2"));
    // The query gives one row per pair of title and cost centre. The rows are ordered by the
    // lowest voucher serial among their lines, then by title and cost centre, and a non-empty
    // voucherId narrows them to that voucher. A missing or closed result adds nothing.
    if (!totals || !totals->Active()) return;
    TSummaryRows rows(summary);
    const int title = totals->FindField(QStringLiteral("JOGCIM"));
    const int costCentre = totals->FindField(QStringLiteral("KOLTSEGHELY"));
    const int amount = totals->FindField(QStringLiteral("RBRUTTO"));
    for (int row = 0; row < totals->RowCount(); ++row) {
        const double value = totals->RowValue(row, amount).toDouble();
        // Each pair's amount is added twice: once under its title and once under its cost centre.
        rows.Add(QStringLiteral("Jogcímek"), totals->RowValue(row, title).toString(), value);
        rows.Add(QStringLiteral("Költséghelyek"), totals->RowValue(row, costCentre).toString(), value);
    }
}

void TVoucherAnalysis::Close() {
    // Closes all four tables, whichever of them were loaded.
    for (TMemTable* table : {&MM1, &MM2, &MM3, &MM4}) table->Close();
}
