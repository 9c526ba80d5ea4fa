/*
 * Keeps one cash desk's item lines in MM1, together with the pivot tables built from them for the
 * tabs a window asks for. The constructor declares MM1's fields, including the calculated month
 * and direction, and picks the tabs from kTabs. Every Load or Clear replaces the lines and
 * rebuilds each pivot, so the pivots always follow MM1. Statement builds the query that Load runs.
 */
#include "statements_data/uCashStatement.h"

#include "cashdesk/uCashDesk.h"
#include "db/uDbHelper.h"
#include "db/uMintaDm.h"
#include "db/uToolDb.h"
#include "statements_data/uItemLines.h"
#include "toolkit/uToolErrors.h"

#include <QScopeGuard>

namespace {

struct TTab {
    const char* name;
    const char* caption;
    const char* rowField;
    const char* rowCaption;
    const char* columnField;
    const char* columnCaption;
};

// The tabs are listed in their display order. Lap6 has no entry, so a window that asks for it gets
// no tab; every pivot sums RBRUTTO.
const TTab kTabs[] = {
    {"Lap1", "Partnerek-Hónap", "PNEVE1", "Ügyfél neve", "HONAP", "Hónap"},
    {"Lap2", "Jogcímek-Hónap", "JOGCIM", "Jogcím", "HONAP", "Hónap"},
    {"Lap3", "Költséghely-Hónap", "KOLTSEGHELY", "Költséghely", "HONAP", "Hónap"},
    {"Lap4", "Partner-Jogcím", "PNEVE1", "Ügyfél neve", "JOGCIM", "Jogcím"},
    {"Lap5", "Partner-Költséghely", "PNEVE1", "Ügyfél neve", "KOLTSEGHELY", "Költséghely"},
    {"Lap7", "Jogcím-Költséghely", "JOGCIM", "Jogcím", "KOLTSEGHELY", "Költséghely"},
    {"Lap8", "Jogcím-irány", "JOGCIM", "Jogcím", "SIRANY", "Irány"},
    {"Lap9", "Költséghely-irány", "KOLTSEGHELY", "Költséghely", "SIRANY", "Irány"},
};

const QString kMonthField = QStringLiteral("HONAP");

// "01.hó" … "12.hó": the month columns, made once rather than for every line.
const QStringList& MonthCaptions() {
    static const QStringList captions = [] {
        QStringList months;
        // The month number is padded to two digits: 3 gives "03.hó".
        for (int month = 1; month <= 12; ++month) months << QStringLiteral("%1.hó").arg(month, 2, 10, QLatin1Char('0'));
        return months;
    }();
    return captions;
}

} // namespace

TCashStatement::TCashStatement(TMintaDm& module, const QStringList& tabs) : m_module(module) {
    DeclareLines();
    // The order follows kTabs, not `tabs`. Names in `tabs` that kTabs lacks are skipped, and a
    // name repeated in `tabs` still gives one pivot.
    for (const TTab& tab : kTabs) {
        if (!tabs.contains(QString::fromLatin1(tab.name))) continue;
        // A deque keeps references to the earlier pivots valid as more are added.
        TStatementPivot& pivot = m_pivots.emplace_back();
        pivot.name = QString::fromLatin1(tab.name);
        pivot.caption = QString::fromUtf8(tab.caption);
        pivot.definition = TPivotDefinition{QString::fromLatin1(tab.rowField), QString::fromUtf8(tab.rowCaption),
                                            QString::fromLatin1(tab.columnField), QString::fromUtf8(tab.columnCaption),
                                            QStringLiteral("RBRUTTO"), QStringLiteral("Pénzmozgás"), {}};
    }
    BuildPivots();
}

void TCashStatement::DeclareLines() {
    AddItemLineFields(MM1);
    MM1.AddCalcField(kMonthField, TFieldKind::String, 10);
    MM1.AddCalcField(QStringLiteral("SIRANY"), TFieldKind::String, 4);
    // The field indices are looked up once and captured, so each calculation reads and writes by
    // index only.
    MM1.OnCalcFields = [kelt = MM1.FindField(QStringLiteral("KELT")), irany = MM1.FindField(QStringLiteral("IRANY")),
                        honap = MM1.FindField(kMonthField), sirany = MM1.FindField(QStringLiteral("SIRANY"))](TMemTable& line) {
        const QDate day = line.Value(kelt).toDate();
        // A line dated in March gets "03.hó"; a line without a valid date gets an empty month.
        line.SetValue(honap, day.isValid() ? MonthCaptions()[day.month() - 1] : QString());
        // IRANY 1 becomes KI; any other value, an empty one included, becomes BE.
        line.SetValue(sirany, line.Value(irany).toLongLong() == 1 ? QStringLiteral("KI") : QStringLiteral("BE"));
    };
}

// The closing ')' ends the join's ON condition that ItemLinesOfDesk leaves open. Example: when
// first and last are the same day, the query takes KELT from that day up to, but not including,
// the next day.
QString TCashStatement::Statement(const QString& cashDesk, const QDate& first, const QDate& last) {
    // The upper bound is the next day, exclusive: the last day counts at any time of day.
    return QStringLiteral("SELECT ") + ItemLineColumns() + ItemLinesOfDesk(cashDesk) + QStringLiteral("  AND TBPENZTARFEJ.KELT>=") +
           DateLiteral(first) + QStringLiteral(" AND TBPENZTARFEJ.KELT<") + DateLiteral(last.addDays(1)) + QLatin1Char(')');
}

void TCashStatement::Load(const QString& cashDesk, const QDate& first, const QDate& last) {
    MM1.DisableControls();
    // MM1's controls resume even if the query throws; the pivots are rebuilt only after a load
    // succeeds.
    const auto resume = qScopeGuard([this] { MM1.EnableControls(); });
    m_module.GetDbHelper().LoadIntoTable(Statement(cashDesk, first, last), MM1);
    BuildPivots();
}

void TCashStatement::Clear() {
    MM1.Close();
    MM1.Open();
    BuildPivots();
}

void TCashStatement::BuildPivots() {
    const TPivotSource source(MM1);
    for (TStatementPivot& pivot : m_pivots) {
        // Every month of the year has its column on the month tabs, without rows made up for it.
        const bool months = pivot.definition.columnField == kMonthField && MM1.Active() && !MM1.IsEmpty();
        pivot.definition.fixedColumns = months ? MonthCaptions() : QStringList();
        pivot.columns = BuildPivot(source, pivot.definition, pivot.table);
    }
}

const TStatementPivot& TCashStatement::Pivot(const QString& name) const {
    for (const TStatementPivot& pivot : m_pivots)
        if (pivot.name == name) return pivot;
    // Asking for a tab that was not built throws instead of returning a default pivot.
    throw EError(QStringLiteral("A kimutatásnak nincs ilyen lapja: %1").arg(name));
}
