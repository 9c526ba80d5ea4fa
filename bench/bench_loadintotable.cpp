// LoadIntoTable of the open vouchers of a desk (2,000, 20,000 and 100,000 of them), against a bare
// fetch loop over the same SELECT through the client API in the same process, taken in turns.
// Prints the ratio of the means per size.
#include "db/uDbHelper.h"
#include "db/uDbSchema.h"
#include "db/uDmPelbanor.h"
#include "platform/uMemTable.h"

#include "BenchSupport.h"

#include <QCoreApplication>

#include <cstdio>
#include <map>

namespace {

struct TBenchDatabase {
    QTemporaryDir folder;
    TDmPelbanor module;

    TBenchDatabase() {
        const QString path = folder.filePath("BENCH.GDB");
        const TFbLogin login{TDmPelbanor::kDefaultUser, TDmPelbanor::kDefaultPassword};
        CreateDatabase(path, login);
        module.ApplySettings(TDataBaseSettings{"PELBANORDB", "", path, login.user, login.password});
        module.Connect();
        for (const int size : {2000, 20000, 100000}) module.Connection().ExecuteImmediate(GeneratedVouchersSql(SizedDesk(size), size));
    }
};

TBenchDatabase* g_database = nullptr;
std::map<int, TAlternatingRatio> g_ratios;

void LoadIntoTable(benchmark::State& state) {
    const int size = int(state.range(0));
    const QByteArray sql = OpenPeriodSql(SizedDesk(size));
    TAlternatingRatio& ratio = g_ratios[size];
    for (auto _ : state) {
        TMemTable table;
        double runningBalance = 0;
        table.BeforePost = [&runningBalance](TMemTable& t) { runningBalance += t.Value("RBRUTTO").toDouble(); };
        ratio.Run([&] { benchmark::DoNotOptimize(BareFetchRows(g_database->module.Connection().Handle(), sql.constData())); },
                  [&] { g_database->module.GetDbHelper().LoadIntoTable(QString::fromUtf8(sql), table); });
        benchmark::DoNotOptimize(runningBalance);
        if (table.RowCount() != size) state.SkipWithError("wrong row count");
        state.PauseTiming();
        table.Close(); // emptying the table is not part of the load
        state.ResumeTiming();
    }
    state.counters["ratio"] = ratio.Ratio();
}

} // namespace

BENCHMARK(LoadIntoTable)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    TBenchProgram<QCoreApplication> program(argc, argv);
    TBenchDatabase database;
    g_database = &database;
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [size, ratio] : g_ratios)
        std::printf("LoadIntoTable of %d vouchers / bare fetch loop: %.2f (%.1f ms against %.1f ms)\n", size, ratio.Ratio(),
                    ratio.MeasuredMean() * 1000, ratio.BaselineMean() * 1000);
    return 0;
}
