// Start-up: from nothing to the main window showing the remembered cash desk (connect, the browser's
// first load, the summary, the first paint), on the sample book and on a book of 100,000 open
// vouchers, against a bare connect and fetch of the same open period. Runs alternate; the ratio is
// that of their means. The splash screen's fixed wait is not counted.
#include "app/uFrmMain.h"
#include "app/uToolRegistry.h"
#include "cashdesk/uDemoBook.h"
#include "cashdesk/uFrmPenztarBizonylatok.h"
#include "db/uDbHelper.h"
#include "db/uDbSchema.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "toolkit/uToolClock.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QDate>

#include <cstdio>
#include <map>

namespace {

const TFbLogin kLogin{TDmPelbanor::kDefaultUser, TDmPelbanor::kDefaultPassword};
std::map<QString, TAlternatingRatio> g_ratios;

TDataBaseSettings SettingsOf(const QString& path) { return TDataBaseSettings{"PELBANORDB", "", path, kLogin.user, kLogin.password}; }

QString MakeBook(const QTemporaryDir& folder, const QString& name, bool large) {
    const QString path = folder.filePath(name);
    CreateDatabase(path, kLogin);
    TdmMain dataModule;
    dataModule.ConnectTo(SettingsOf(path));
    if (large) {
        dataModule.DatabaseModule().GetDbHelper().ExecOrFail(
            {QString("INSERT INTO TBALAPDEV (DEV, DEVMEGN) VALUES ('%1', 'Próba')").arg(SizedDesk(100000))});
        dataModule.DatabaseModule().Connection().ExecuteImmediate(GeneratedVouchersSql(SizedDesk(100000), 100000));
    } else {
        WriteDemoBook(QDate::currentDate());
        UnpinClock();
    }
    return path;
}

void BareConnectAndFetch(const QString& path, const QString& desk) {
    TFbConnection connection;
    connection.Attach(path, kLogin);
    benchmark::DoNotOptimize(BareFetchRows(connection.Handle(), OpenPeriodSql(desk).constData()));
    connection.Detach();
}

void StartMainWindow(const QString& path) {
    TdmMain dataModule;
    dataModule.ConnectTo(SettingsOf(path));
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
    const QString sample = MakeBook(folder, "SAMPLE.GDB", false);
    const QString large = MakeBook(folder, "LARGE.GDB", true);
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
