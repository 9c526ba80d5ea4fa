// LoadIntoTable of 100,000 voucher headers, against a bare fetch loop over the same SELECT through
// the client API in the same process (the baseline). Prints the ratio of the two at the end.
#include "db/uDbHelper.h"
#include "db/uDbSchema.h"
#include "db/uDmPelbanor.h"
#include "platform/uMemTable.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int kVouchers = 100000;
const char* const kSelect = "SELECT * FROM TBPENZTARFEJ WHERE DEV='HUF' AND PZID IS NULL ORDER BY SORSZ";

struct TBenchDatabase {
    QTemporaryDir folder;
    TDmPelbanor module;

    TBenchDatabase() {
        const QString path = folder.filePath("BENCH.GDB");
        const TFbLogin login{TDmPelbanor::kDefaultUser, TDmPelbanor::kDefaultPassword};
        CreateDatabase(path, login);
        module.ApplySettings(TDataBaseSettings{"PELBANORDB", "", path, login.user, login.password});
        module.Connect();
        // Generated in the database: receipts and payments, a note on every 50th.
        module.Connection().ExecuteImmediate(QString(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE B DOUBLE PRECISION; BEGIN "
            "WHILE (I <= %1) DO BEGIN "
            "  B = MOD(I * 7919, 100000) / 10.0; "
            "  INSERT INTO TBPENZTARFEJ (PFID, DEV, SORSZ, MSORSZ, IRANY, KELT, MEGJ, PID, PNEVE1, BRUTTO, RBRUTTO, "
            "    PZID, SZMSORSZ, AKOD, CU) VALUES ('P' || LPAD(:I, 13, '0'), 'HUF', :I, 'HUF' || LPAD(:I, 6, '0'), "
            "    MOD(:I, 2), DATEADD(:I / 100 DAY TO TIMESTAMP '2009-01-01 00:00:00'), "
            "    IIF(MOD(:I, 50) = 0, 'Megjegyzés ' || :I, NULL), 'P*************', 'Vásárló ' || MOD(:I, 300), "
            "    :B, IIF(MOD(:I, 2) = 0, :B, -:B), NULL, 'SZ-' || :I, 4, ''); "
            "  I = I + 1; "
            "END END").arg(kVouchers));
    }
};

TBenchDatabase* g_database = nullptr;
double g_bareSeconds = 0;
double g_loadSeconds = 0;

void BareFetchLoop(benchmark::State& state) {
    for (auto _ : state) {
        TTimer timer(g_bareSeconds);
        benchmark::DoNotOptimize(BareFetchRows(g_database->module.Connection().Handle(), kSelect));
    }
}

void LoadIntoTable(benchmark::State& state) {
    for (auto _ : state) {
        TMemTable table; // emptied outside the timing: only the load is measured
        TTimer timer(g_loadSeconds);
        double runningBalance = 0;
        table.BeforePost = [&runningBalance](TMemTable& t) { runningBalance += t.Value("RBRUTTO").toDouble(); };
        g_database->module.GetDbHelper().LoadIntoTable(kSelect, table);
        benchmark::DoNotOptimize(runningBalance);
        if (table.RowCount() != kVouchers) state.SkipWithError("wrong row count");
    }
}

} // namespace

BENCHMARK(BareFetchLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LoadIntoTable)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TBenchDatabase database;
    g_database = &database;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_bareSeconds > 0) std::printf("LoadIntoTable / bare fetch loop: %.2f\n", g_loadSeconds / g_bareSeconds);
    return 0;
}
