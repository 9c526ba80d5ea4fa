// The annual cash statement of about 100,000 item lines of realistic vouchers (notes included): the
// load and all eight pivots, against a bare fetch of the same statement; and each monthly breakdown
// over five years of such lines, against a bare fetch of its statement. Baseline and measured runs
// alternate; the ratios are those of their means.
#include "db/uDbSchema.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "statements/uFrmPenztarKimutatas.h"
#include "statements/uMintaFrmEves.h"
#include "statements_data/uCashStatement.h"
#include "statements_data/uMonthlyBreakdown.h"
#include "toolkit/uToolDate.h"

#include "BenchDatabase.h"
#include "BenchSupport.h"

#include <QApplication>

#include <cstdio>
#include <map>
#include <string>

namespace {

// 58,800 vouchers at 1.7 item lines each come to 99,960 lines, the "about 100,000" of the
// statements.
constexpr int kVouchers = 58800; // 1.7 item lines each
TAlternatingRatio g_annual;
// One ratio per breakdown, keyed by its benchmark name; it outlives the runs so that main can
// print it afterwards.
std::map<std::string, TAlternatingRatio> g_breakdowns;

// About 100,000 item lines of realistic vouchers spread over `days` days from `start`.
void Generate(const QString& desk, const QDate& start, int days) {
    TBookShape shape;
    shape.openVouchers = kVouchers;
    shape.firstDay = start;
    // Rounded up so that the days hold every voucher: 365 days give 59,164 / 365 = 162 a day
    // (59,130 places); five years give 60,624 / 1,825 = 33 a day (60,225 places).
    shape.vouchersPerDay = (kVouchers + days - 1) / days;
    GenerateBook(desk, shape);
}

void Fetch(const QString& sql) {
    // DoNotOptimize keeps the fetched rows from being discarded, so the baseline's fetch is
    // counted in full.
    benchmark::DoNotOptimize(BareFetchRows(dmMain->DatabaseModule().Connection().Handle(), sql.toUtf8().constData()));
}

void AnnualStatement(benchmark::State& state) {
    // Built once, outside the rounds, so the baseline times only the fetch and not the making of
    // its text.
    const QString sql = TCashStatement::Statement("STA", YearStart(2009), YearEnd(2009));
    for (auto _ : state)
        g_annual.Run([&] { Fetch(sql); },
                     [] {
                         // The window is built inside the measured step, so its construction is
                         // timed and each round starts from a new window.
                         TFrmPenztarEveskimutatas window;
                         window.CashDesk = "STA";
                         window.Year = 2009;
                         window.Prepare();
                     });
    state.counters["ratio"] = g_annual.Ratio();
}

template <typename TWindow> void Breakdown(benchmark::State& state, const char* name, TBreakdownBy by) {
    TAlternatingRatio& ratio = g_breakdowns[name];
    TMemTable rows;
    const QString sql = TMonthlyBreakdown(dmMain->DatabaseModule(), by, rows).Statement("BRK");
    for (auto _ : state) {
        // Here the window is built outside ratio.Run, so only LoadData is timed against the fetch.
        TWindow window;
        ratio.Run([&] { Fetch(sql); }, [&] { window.LoadData("BRK"); });
    }
    state.counters["ratio"] = ratio.Ratio();
}

} // namespace

// This is registered before main runs, but it runs only at RunSpecifiedBenchmarks, after main has
// made and filled the book it reads.
BENCHMARK(AnnualStatement)->Unit(benchmark::kMillisecond)->Iterations(3);
template <typename TWindow> void RegisterBreakdown(const char* name, TBreakdownBy by) {
    // The name is captured as a pointer to a string literal, which lives as long as the program.
    benchmark::RegisterBenchmark(name, [name, by](benchmark::State& state) { Breakdown<TWindow>(state, name, by); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
}

int main(int argc, char** argv) {
    TBenchProgram<QApplication> program(argc, argv);
    TBenchBook book;
    Generate("STA", QDate(2009, 1, 1), 365);
    Generate("BRK", QDate(2005, 1, 1), 5 * 365);
    // The clock is pinned before any benchmark runs, so every round sees the same current moment.
    PinClock(QDateTime(QDate(2009, 12, 15), QTime(10, 0)));
    RegisterBreakdown<TFrmMegtakaritasJgocimek>("savings by title", TBreakdownBy::Title);
    RegisterBreakdown<TFrmMegtakaritasKoltseghelyek>("savings by cost centre", TBreakdownBy::CostCentre);
    RegisterBreakdown<TFrmMegtakaritasUgyfelek>("savings by customer", TBreakdownBy::Customer);
    RegisterBreakdown<TFrmForgalomJgocimek>("turnover by title", TBreakdownBy::Title);
    RegisterBreakdown<TFrmForgalomKoltseghelyek>("turnover by cost centre", TBreakdownBy::CostCentre);
    RegisterBreakdown<TFrmForgalomUgyfelenkent>("turnover by customer", TBreakdownBy::Customer);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("annual statement of %d vouchers' item lines, load and eight pivots / bare fetch: %.2f (%.0f ms against %.0f ms)\n",
                kVouchers, g_annual.Ratio(), g_annual.MeasuredMean() * 1000, g_annual.BaselineMean() * 1000);
    // The std::map yields the breakdowns in name order, not in registration order.
    for (const auto& [name, ratio] : g_breakdowns)
        std::printf("%s over five years / bare fetch of its statement: %.2f (%.0f ms against %.0f ms)\n", name.c_str(),
                    ratio.Ratio(), ratio.MeasuredMean() * 1000, ratio.BaselineMean() * 1000);
    return 0;
}
