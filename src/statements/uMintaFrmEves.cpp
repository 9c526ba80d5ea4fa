#include "statements/uMintaFrmEves.h"

#include "db/uDbHelper.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"
#include "platform/widgets/uDataGrid.h"
#include "statements/uStatementsHelp.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolDate.h"
#include "toolkit/uToolString.h"
#include "ui/uToolWorking.h"

#include <QCollator>
#include <QHash>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <optional>

const TBreakdownVariant kSavingsByTitle{"Megtakaítások időszakokra (jogcímenként)", "Jogcím", "tbpenztartetel.jogcim", false};
const TBreakdownVariant kSavingsByCostCentre{"Megtakaítások időszakokra (költséghelyenként)", "Költséghely",
                                             "tbpenztartetel.koltseghely", false};
const TBreakdownVariant kSavingsByCustomer{"Megtakaítások időszakokra (ügyfelenként)", "Ügyfél neve", "tbpenztarfej.pneve1", false};
const TBreakdownVariant kTurnoverByTitle{"Forgalom jogcímenként (visszamenőleg egy évre)", "Jogcím", "tbpenztartetel.jogcim", true};
const TBreakdownVariant kTurnoverByCostCentre{"Forgalom költséghelyenként (visszamenőleg egy évre)", "Költséghely",
                                              "tbpenztartetel.koltseghely", true};
const TBreakdownVariant kTurnoverByCustomer{"Forgalom ügyfelenként (visszamenőleg egy évre)", "Ügyfél neve",
                                            "tbpenztarfej.pneve1", true};

namespace {

constexpr int kMonths = 12;

QString MonthField(const char* prefix, int n) { return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(n); }

// The months of one code: the current one and the twelve before it.
struct TCodeMonths {
    double current = 0;
    std::array<std::optional<double>, kMonths> earlier;
};

int MonthIndex(const QDate& date) { return date.year() * 12 + date.month() - 1; }

} // namespace

TMintaFrmEves::TMintaFrmEves(const TBreakdownVariant& variant, QWidget* parent) : TMintaFrmDetails(parent), m_variant(variant) {
    setWindowTitle(QString::fromUtf8(variant.caption));
    SetHelpTopic(kStatementsHelpTopic);
    resize(782, 489);
    cxLabel1 = new QLabel(QStringLiteral("Aktuális hónap összesítése az előző hónapokhoz képesti megtakarításokat mutatja.pl. "
                                         "Előző nóaphoz képest mennyivel kevesebb,vagy több az aktuális havi forg."),
                          this);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    cxLabel1->setContentsMargins(8, 4, 8, 2);
    cxLabel1->setWordWrap(true);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, cxLabel1);
    if (variant.turnover) {
        cxLabel1->clear();
        cxLabel1->hide();
    }
    DeclareFields();
    BuildColumns();
}

void TMintaFrmEves::DeclareFields() {
    MM.AddField(QStringLiteral("KOD"), TFieldKind::String, 90);
    MM.AddField(QStringLiteral("AKTHONAP"), TFieldKind::Float);
    for (int n = 1; n <= kMonths; ++n) MM.AddField(MonthField("F", n), TFieldKind::Float);
    for (int n = 1; n <= kMonths; ++n) MM.AddCalcField(MonthField("E", n), TFieldKind::Float);
    const int current = MM.FindField(QStringLiteral("AKTHONAP"));
    MM.OnCalcFields = [current, earlier = MM.FindField(QStringLiteral("F1")),
                       difference = MM.FindField(QStringLiteral("E1"))](TMemTable& row) {
        const double now = row.Value(current).toDouble();
        for (int n = 0; n < kMonths; ++n) row.SetValue(difference + n, RoundToCents(now - row.Value(earlier + n).toDouble()));
    };
}

void TMintaFrmEves::BuildColumns() {
    RACS->AddColumn(QStringLiteral("KOD"), QString::fromUtf8(m_variant.codeCaption), 200);
    RACS->AddColumn(QStringLiteral("AKTHONAP"), QStringLiteral("Akt.hónap"), 70).format = QStringLiteral(",0.00");
    // From the previous month back to the same month a year ago.
    QDate month = MonthStart(Today()).addDays(-1);
    for (int n = 1; n <= kMonths; ++n) {
        RACS->AddColumn(MonthField(m_variant.turnover ? "F" : "E", n), month.toString(QStringLiteral("yyyy.MM.")), 70).format =
            QStringLiteral(",0.00");
        month = MonthStart(month).addDays(-1);
    }
    RACS->SetTable(&MM);
    RACS->ApplyColumns();
}

QString TMintaFrmEves::Statement(const QString& cashDesk) const {
    const QString code = QString::fromLatin1(m_variant.codeExpression);
    return QStringLiteral("select Extract(year from tbpenztarfej.kelt) As Ev, Extract(month from tbpenztarfej.kelt) As honap, ") +
           code +
           QStringLiteral(" as kod, sum(tbpenztartetel.rbrutto) as osszes  from tbpenztarfej inner join tbpenztartetel on  "
                          "tbpenztarfej.pfid=tbpenztartetel.pfid and  tbpenztarfej.dev=") +
           Quote(cashDesk) +
           QStringLiteral(" group by Extract(year from tbpenztarfej.kelt),Extract(month from tbpenztarfej.kelt), ") + code;
}

void TMintaFrmEves::LoadData(const QString& cashDesk) {
    CashDesk = cashDesk;
    LoadBreakdown(Statement(cashDesk));
}

void TMintaFrmEves::LoadBreakdown(const QString& sql) {
    MM.DisableControls();
    ShowProcessing();
    // The grid and the busy indicator are given back whatever happens, an empty desk included.
    const auto release = qScopeGuard([this] {
        MM.EnableControls();
        HideBusy();
    });
    TMemTable result;
    dmMain->DatabaseModule().GetDbHelper().LoadIntoTable(sql, result);
    if (!result.Active() || result.IsEmpty()) return;
    const int current = MonthIndex(MonthStart(Today()));
    QHash<QString, TCodeMonths> byCode;
    QStringList codes;
    const int year = result.FindField(QStringLiteral("EV")), month = result.FindField(QStringLiteral("HONAP"));
    const int code = result.FindField(QStringLiteral("KOD")), total = result.FindField(QStringLiteral("OSSZES"));
    for (int row = 0; row < result.RowCount(); ++row) {
        const QString name = result.RowValue(row, code).toString();
        if (!byCode.contains(name)) codes << name;
        TCodeMonths& months = byCode[name];
        const int back = current - (int(result.RowValue(row, year).toLongLong()) * 12 + int(result.RowValue(row, month).toLongLong()) - 1);
        const double amount = RoundToCents(result.RowValue(row, total).toDouble());
        if (back == 0) months.current = amount;
        else if (back >= 1 && back <= kMonths) months.earlier[size_t(back - 1)] = amount;
    }
    QCollator collator{QLocale(QLocale::Hungarian, QLocale::Hungary)};
    std::sort(codes.begin(), codes.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    MM.Close();
    MM.Open();
    for (const QString& name : codes) {
        const TCodeMonths& months = byCode[name];
        MM.Append();
        MM.SetValue(QStringLiteral("KOD"), name);
        MM.SetValue(QStringLiteral("AKTHONAP"), months.current);
        for (int n = 1; n <= kMonths; ++n)
            if (months.earlier[size_t(n - 1)]) MM.SetValue(MonthField("F", n), *months.earlier[size_t(n - 1)]);
        MM.Post();
    }
    MM.First();
}
