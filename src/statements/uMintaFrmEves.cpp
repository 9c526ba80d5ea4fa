/*
 * Builds the savings and turnover breakdown windows. Each has a grid with one code column, one
 * column for the current month and twelve for the months before it, captioned with their year and
 * month. A variant only chooses the captions, the grouping and whether the month columns show
 * totals or differences. TMonthlyBreakdown fills the rows, and LoadData starts that load.
 */
#include "statements/uMintaFrmEves.h"

#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "platform/widgets/uDataGrid.h"
#include "statements/uStatementsHelp.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolDate.h"
#include "ui/uToolWorking.h"

#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

// The six variants differ in caption, code column caption, grouping and the turnover flag; each
// window class passes one of them in.
const TBreakdownVariant kSavingsByTitle{"Megtakaítások időszakokra (jogcímenként)", "Jogcím", TBreakdownBy::Title, false};
const TBreakdownVariant kSavingsByCostCentre{"Megtakaítások időszakokra (költséghelyenként)", "Költséghely", TBreakdownBy::CostCentre,
                                             false};
const TBreakdownVariant kSavingsByCustomer{"Megtakaítások időszakokra (ügyfelenként)", "Ügyfél neve", TBreakdownBy::Customer, false};
const TBreakdownVariant kTurnoverByTitle{"Forgalom jogcímenként (visszamenőleg egy évre)", "Jogcím", TBreakdownBy::Title, true};
const TBreakdownVariant kTurnoverByCostCentre{"Forgalom költséghelyenként (visszamenőleg egy évre)", "Költséghely",
                                              TBreakdownBy::CostCentre, true};
const TBreakdownVariant kTurnoverByCustomer{"Forgalom ügyfelenként (visszamenőleg egy évre)", "Ügyfél neve", TBreakdownBy::Customer, true};

TMintaFrmEves::TMintaFrmEves(const TBreakdownVariant& variant, QWidget* parent)
    : TMintaFrmDetails(parent), m_variant(variant), m_breakdown(dmMain->DatabaseModule(), variant.by, MM) {
    setWindowTitle(QString::fromUtf8(variant.caption));
    SetHelpTopic(kStatementsHelpTopic);
    resize(782, 489);
    cxLabel1 = new QLabel(QStringLiteral("Aktuális hónap összesítése az előző hónapokhoz képesti megtakarításokat mutatja.pl. "
                                         "Előző nóaphoz képest mennyivel kevesebb,vagy több az aktuális havi forg."),
                          this);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    cxLabel1->setContentsMargins(8, 4, 8, 2);
    cxLabel1->setWordWrap(true);
    // The explanation goes above everything else in the window's layout; turnover windows empty
    // and hide it.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, cxLabel1);
    if (variant.turnover) {
        cxLabel1->clear();
        cxLabel1->hide();
    }
    BuildColumns();
}

void TMintaFrmEves::BuildColumns() {
    RACS->AddColumn(QStringLiteral("KOD"), QString::fromUtf8(m_variant.codeCaption), 200);
    RACS->AddColumn(QStringLiteral("AKTHONAP"), QStringLiteral("Akt.hónap"), 70).format = QStringLiteral(",0.00");
    // From the previous month back to the same month a year ago.
    QDate month = MonthStart(Today()).addDays(-1);
    // `month` starts on the last day of the previous month, and each step moves to the day before
    // its month's start. Example: in March, column 1 is captioned with February and column 12 with
    // March of the previous year.
    for (int n = 1; n <= kBreakdownMonths; ++n) {
        RACS->AddColumn(m_variant.turnover ? MonthTotalField(n) : MonthDifferenceField(n), month.toString(QStringLiteral("yyyy.MM.")), 70)
            .format = QStringLiteral(",0.00");
        month = MonthStart(month).addDays(-1);
    }
    // The columns are declared first, then the table is attached and the columns are applied.
    RACS->SetTable(&MM);
    RACS->ApplyColumns();
}

void TMintaFrmEves::LoadData(const QString& cashDesk) {
    CashDesk = cashDesk;
    ShowProcessing();
    // The guard hides the busy indicator also when Load throws.
    const auto release = qScopeGuard([] { HideBusy(); }); // an empty desk included
    m_breakdown.Load(cashDesk);
}
