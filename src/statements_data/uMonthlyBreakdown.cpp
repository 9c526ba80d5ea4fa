/*
 * Sums one cash desk's item amounts per code, year and month in the database, then spreads those
 * sums into one row per code. The query returns every month. Load keeps only the current month and
 * the twelve before it, placing each by its distance from the current month. The calculated E
 * fields compare the current month with each earlier one whenever a row is calculated.
 */
#include "statements_data/uMonthlyBreakdown.h"

#include "db/uDbHelper.h"
#include "db/uMintaDm.h"
#include "db/uToolDb.h"
#include "platform/uMemTable.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolDate.h"
#include "toolkit/uToolString.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// The statement's grouping column, in the order of TBreakdownBy.
const char* const kCodeExpressions[] = {"tbpenztartetel.jogcim", "tbpenztartetel.koltseghely", "tbpenztarfej.pneve1"};

// The months of one code: the current one and the twelve before it.
struct TCodeMonths {
    // Stays 0 when the code had no movement in the current month.
    double current = 0;
    // Slot k holds the month k+1 back; an empty slot leaves F(k+1) unset.
    std::array<std::optional<double>, kBreakdownMonths> earlier;
};

// Counts months from year 0, so the difference of two indexes is the number of months between
// them: March against February of the same year gives 1.
int MonthIndex(const QDate& date) { return date.year() * 12 + date.month() - 1; }

} // namespace

QString MonthTotalField(int n) { return QStringLiteral("F%1").arg(n); }

QString MonthDifferenceField(int n) { return QStringLiteral("E%1").arg(n); }

TMonthlyBreakdown::TMonthlyBreakdown(TMintaDm& module, TBreakdownBy by, TMemTable& rows) : m_module(module), m_by(by), m_rows(rows) {
    DeclareFields();
}

void TMonthlyBreakdown::DeclareFields() {
    m_rows.AddField(QStringLiteral("KOD"), TFieldKind::String, 90);
    m_rows.AddField(QStringLiteral("AKTHONAP"), TFieldKind::Float);
    for (int n = 1; n <= kBreakdownMonths; ++n) m_rows.AddField(MonthTotalField(n), TFieldKind::Float);
    for (int n = 1; n <= kBreakdownMonths; ++n) m_rows.AddCalcField(MonthDifferenceField(n), TFieldKind::Float);
    const int current = m_rows.FindField(QStringLiteral("AKTHONAP"));
    // The loop reaches F2 … F12 and E2 … E12 as offsets from F1 and E1, which relies on
    // DeclareFields adding each run in order.
    m_rows.OnCalcFields = [current, earlier = m_rows.FindField(MonthTotalField(1)),
                           difference = m_rows.FindField(MonthDifferenceField(1))](TMemTable& row) {
        const double now = row.Value(current).toDouble();
        // Example: AKTHONAP 150.00 and F1 100.00 give E1 50.00; each difference is rounded to
        // cents.
        for (int n = 0; n < kBreakdownMonths; ++n) row.SetValue(difference + n, RoundToCents(now - row.Value(earlier + n).toDouble()));
    };
}

QString TMonthlyBreakdown::Statement(const QString& cashDesk) const {
    // The enum's value indexes kCodeExpressions, so TBreakdownBy and that array must stay in the
    // same order.
    const QString code = QString::fromLatin1(kCodeExpressions[int(m_by)]);
    return QStringLiteral("select Extract(year from tbpenztarfej.kelt) As Ev, Extract(month from tbpenztarfej.kelt) As honap, ") +
           code +
           QStringLiteral(" as kod, sum(tbpenztartetel.rbrutto) as osszes  from tbpenztarfej inner join tbpenztartetel on  "
                          "tbpenztarfej.pfid=tbpenztartetel.pfid and  tbpenztarfej.dev=") +
           Quote(cashDesk) +
           QStringLiteral(" group by Extract(year from tbpenztarfej.kelt),Extract(month from tbpenztarfej.kelt), ") + code;
}

void TMonthlyBreakdown::Load(const QString& cashDesk) {
    m_rows.DisableControls();
    const auto resume = qScopeGuard([this] { m_rows.EnableControls(); });
    TMemTable result;
    m_module.GetDbHelper().LoadIntoTable(Statement(cashDesk), result);
    // An empty or failed result returns before the rows are closed, so the rows shown before stay
    // in place.
    if (!result.Active() || result.IsEmpty()) return;
    const int current = MonthIndex(MonthStart(Today()));
    QHash<QString, TCodeMonths> byCode;
    QStringList codes;
    const int year = result.FindField(QStringLiteral("EV")), month = result.FindField(QStringLiteral("HONAP"));
    const int code = result.FindField(QStringLiteral("KOD")), total = result.FindField(QStringLiteral("OSSZES"));
    for (int row = 0; row < result.RowCount(); ++row) {
        const QString name = result.RowValue(row, code).toString();
        // `codes` keeps each name once, in the order it was first seen, for the sort below.
        if (!byCode.contains(name)) codes << name;
        TCodeMonths& months = byCode[name];
        // `back` is how many months the row's month lies before the current one. Example: in
        // March, a February row of the same year gives 1 and goes to F1, and a March row of the
        // previous year gives 12. A later month gives a negative number and lands in no column.
        const int back = current - (int(result.RowValue(row, year).toLongLong()) * 12 + int(result.RowValue(row, month).toLongLong()) - 1);
        const double amount = RoundToCents(result.RowValue(row, total).toDouble());
        if (back == 0) months.current = amount;
        else if (back >= 1 && back <= kBreakdownMonths) months.earlier[size_t(back - 1)] = amount;
    }
    // Codes are sorted with the Hungarian locale's collation rather than by code point.
    QCollator collator{QLocale(QLocale::Hungarian, QLocale::Hungary)};
    std::sort(codes.begin(), codes.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    // The rows are replaced only after the whole result has been read.
    m_rows.Close();
    m_rows.Open();
    for (const QString& name : codes) {
        const TCodeMonths& months = byCode[name];
        m_rows.Append();
        m_rows.SetValue(QStringLiteral("KOD"), name);
        m_rows.SetValue(QStringLiteral("AKTHONAP"), months.current);
        for (int n = 1; n <= kBreakdownMonths; ++n)
            if (months.earlier[size_t(n - 1)]) m_rows.SetValue(MonthTotalField(n), *months.earlier[size_t(n - 1)]);
        m_rows.Post();
    }
    // The cursor is moved back to the first row after the appends.
    m_rows.First();
}
