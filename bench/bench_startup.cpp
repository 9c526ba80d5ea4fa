// Start-up: from nothing to the main window showing the remembered cash desk (connect, the browser's
// first load, the summary, the first paint), on the sample book and on a book of 100,000 open
// vouchers, against a bare connect and fetch of the same open period. Runs alternate; the ratio is
// that of their means. The splash screen's fixed wait is not counted.
#include "app/uFrmMain.h"
#include "app/uToolRegistry.h"
#include "cashdesk/uFrmPenztarBizonylatok.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "toolkit/uToolClock.h"

#include "BenchDatabase.h"
#include "BenchSupport.h"

#include <QApplication>

#include <cstdio>
#include <map>

namespace {

const TFbLogin kLogin{TDmPelbanor::kDefaultUser, TDmPelbanor::kDefaultPassword};
std::map<QString, TAlternatingRatio> g_ratios;

void BareConnectAndFetch(const QString& path, const QString& desk) {
    TFbConnection connection;
    connection.Attach(path, kLogin);
    benchmark::DoNotOptimize(BareFetchRows(connection.Handle(), OpenPeriodSql(desk).constData()));
    connection.Detach();
}

void StartMainWindow(const QString& path) {
    TdmMain dataModule;
    dataModule.ConnectTo(BenchSettingsOf(path));
    TFrmMain window([](QWidget* owner) { return new TFrmPenztarBizonylatok(owner, TFrmPenztarBizonylatok::kKey); });
    window.resize(1200, 800);
    window.show();
    window.repaint();
    QCoreApplication::processEvents();
}

void StartUp(benchmark::State& state, const QString& path, const QString& desk) {
    RegWriteString("HAZIPENZTAR", "LAST", desk);
    TAlternatingRatio& ratio = g_ratios[desk];
    for (auto _ : state) ratio.Run([&] { BareConnectAndFetch(path, desk); }, [&] { StartMainWindow(path); });
    state.counters["ratio"] = ratio.Ratio();
}

} // namespace

int main(int argc, char** argv) {
    TBenchProgram<QApplication> program(argc, argv);
    QTemporaryDir folder;
    const QString sample = MakeBenchBook(folder, "SAMPLE.GDB", 0);
    const QString large = MakeBenchBook(folder, "LARGE.GDB", 100000);
    benchmark::RegisterBenchmark("StartUp/sample book", [&](benchmark::State& state) { StartUp(state, sample, "HUF"); })
        ->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("StartUp/100000 vouchers", [&](benchmark::State& state) { StartUp(state, large, SizedDesk(100000)); })
        ->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [desk, ratio] : g_ratios)
        std::printf("start-up showing %s / bare connect and fetch: %.2f (%.1f ms against %.1f ms)\n", qPrintable(desk),
                    ratio.Ratio(), ratio.MeasuredMean() * 1000, ratio.BaselineMean() * 1000);
    return 0;
}
