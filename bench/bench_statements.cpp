// The annual cash statement of 100,000 item lines (300 partners, 40 titles, 15 cost centres): the
// load and all eight pivots, against a bare fetch of the same statement; and each monthly breakdown
// over five years of such lines, against a bare fetch of its statement. Baseline and measured runs
// alternate; the ratios are those of their means.
#include "db/uDbSchema.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "statements/uFrmPenztarKimutatas.h"
#include "statements/uMintaFrmEves.h"
#include "toolkit/uToolDate.h"

#include "BenchDatabase.h"
#include "BenchSupport.h"

#include <QApplication>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kVouchers = 50000; // two item lines each
TAlternatingRatio g_annual;
std::map<std::string, TAlternatingRatio> g_breakdowns;

// Vouchers of a desk spread evenly over `days` days from `start`, each with two item lines.
QString GeneratedLinesSql(const QString& desk, const QString& start, int days) {
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE D DATE; DECLARE P VARCHAR(14); BEGIN "
               "WHILE (I <= %1) DO BEGIN "
               "  D = DATEADD(MOD(I, %3) DAY TO DATE '%2'); P = 'Q%4' || LPAD(:I, 10, '0'); "
               "  INSERT INTO TBPENZTARFEJ (PFID, DEV, SORSZ, MSORSZ, IRANY, KELT, PID, PNEVE1, BRUTTO, RBRUTTO, AKOD, CU, CD) "
               "  VALUES (:P, '%4', :I, '%4' || LPAD(:I, 7, '0'), MOD(:I, 2), :D, 'P*************', 'Partner ' || MOD(:I, 300), "
               "    30, IIF(MOD(:I, 2) = 0, 30, -30), 4, '', :D); "
               "  INSERT INTO TBPENZTARTETEL (PTID, PFID, JOGCIM, KOLTSEGHELY, BRUTTO, RBRUTTO) VALUES ('L%5' || LPAD(:I * 2, 12, '0'), "
               "    :P, 'Jogcím ' || MOD(:I, 40), 'Hely ' || MOD(:I, 15), 10, IIF(MOD(:I, 2) = 0, 10, -10)); "
               "  INSERT INTO TBPENZTARTETEL (PTID, PFID, JOGCIM, KOLTSEGHELY, BRUTTO, RBRUTTO) VALUES ('L%5' || LPAD(:I * 2 + 1, 12, '0'), "
               "    :P, 'Jogcím ' || MOD(:I * 7, 40), 'Hely ' || MOD(:I * 3, 15), 20, IIF(MOD(:I, 2) = 0, 20, -20)); "
               "  I = I + 1; "
               "END END")
        .arg(kVouchers)
        .arg(start)
        .arg(days)
        .arg(desk)
        .arg(desk.left(1));
}

void Fetch(const QString& sql) {
    benchmark::DoNotOptimize(BareFetchRows(dmMain->DatabaseModule().Connection().Handle(), sql.toUtf8().constData()));
}

void AnnualStatement(benchmark::State& state) {
    const QString sql = TFrmPenztarKimutatas::Statement("STA", YearStart(2009), YearEnd(2009));
    for (auto _ : state)
        g_annual.Run([&] { Fetch(sql); },
                     [] {
                         TFrmPenztarEveskimutatas window;
                         window.CashDesk = "STA";
                         window.Year = 2009;
                         window.Prepare();
                     });
    state.counters["ratio"] = g_annual.Ratio();
}

template <typename TWindow> void Breakdown(benchmark::State& state, const char* name) {
    TAlternatingRatio& ratio = g_breakdowns[name];
    for (auto _ : state) {
        TWindow window;
        ratio.Run([&] { Fetch(window.Statement("BRK")); }, [&] { window.LoadData("BRK"); });
    }
    state.counters["ratio"] = ratio.Ratio();
}

} // namespace

BENCHMARK(AnnualStatement)->Unit(benchmark::kMillisecond)->Iterations(3);
template <typename TWindow> void RegisterBreakdown(const char* name) {
    benchmark::RegisterBenchmark(name, [name](benchmark::State& state) { Breakdown<TWindow>(state, name); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
}

int main(int argc, char** argv) {
    TBenchProgram<QApplication> program(argc, argv);
    TBenchBook book;
    PinClock(QDateTime(QDate(2009, 12, 15), QTime(10, 0)));
    book.Connection().ExecuteImmediate(GeneratedLinesSql("STA", "2009-01-01", 365));
    book.Connection().ExecuteImmediate(GeneratedLinesSql("BRK", "2005-01-01", 5 * 365));
    RegisterBreakdown<TFrmMegtakaritasJgocimek>("savings by title");
    RegisterBreakdown<TFrmMegtakaritasKoltseghelyek>("savings by cost centre");
    RegisterBreakdown<TFrmMegtakaritasUgyfelek>("savings by customer");
    RegisterBreakdown<TFrmForgalomJgocimek>("turnover by title");
    RegisterBreakdown<TFrmForgalomKoltseghelyek>("turnover by cost centre");
    RegisterBreakdown<TFrmForgalomUgyfelenkent>("turnover by customer");
    benchmark::RunSpecifiedBenchmarks();
    std::printf("annual statement of %d item lines, load and eight pivots / bare fetch: %.2f (%.0f ms against %.0f ms)\n",
                2 * kVouchers, g_annual.Ratio(), g_annual.MeasuredMean() * 1000, g_annual.BaselineMean() * 1000);
    for (const auto& [name, ratio] : g_breakdowns)
        std::printf("%s over five years / bare fetch of its statement: %.2f (%.0f ms against %.0f ms)\n", name.c_str(),
                    ratio.Ratio(), ratio.MeasuredMean() * 1000, ratio.BaselineMean() * 1000);
    return 0;
}
