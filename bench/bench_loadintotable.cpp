// LoadIntoTable of the open vouchers of a desk (2,000, 20,000 and 100,000 of them), against a bare
// fetch loop over the same SELECT through the client API in the same process, taken in turns; and
// against Qt SQL's Firebird driver reading every row of the 100,000 into a QSqlQueryModel.
// Prints the ratios of the means.
#include "db/uDbHelper.h"
#include "db/uDbSchema.h"
#include "db/uDmPelbanor.h"
#include "platform/uMemTable.h"

#include "BenchDatabase.h"
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQueryModel>

#include <cstdio>
#include <map>

namespace {

struct TBenchDatabase {
    TBenchBook book;
    TMintaDm& module = dmMain->DatabaseModule();

    TBenchDatabase() {
        for (const int size : {2000, 20000, 100000}) {
            TBookShape shape;
            shape.openVouchers = size;
            GenerateBook(SizedDesk(size), shape);
        }
    }
};

TBenchDatabase* g_database = nullptr;
std::map<int, TAlternatingRatio> g_ratios;
std::map<int, TAlternatingRatio> g_decodeRatios;
TAlternatingRatio g_againstQtSql;

void LoadIntoTable(benchmark::State& state) {
    const int size = int(state.range(0));
    const QByteArray sql = OpenPeriodSql(SizedDesk(size));
    TAlternatingRatio& ratio = g_ratios[size];
    for (auto _ : state) {
        TMemTable table;
        double runningBalance = 0;
        int amountField = -1; // found once, as the browser's running balance does
        table.BeforePost = [&](TMemTable& t) {
            if (amountField < 0) amountField = t.FindField("RBRUTTO");
            runningBalance += t.Value(amountField).toDouble();
        };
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

// Our client's own fetch loop, every column decoded (texts, moments, the notes' blobs) but kept
// nowhere, against the bare loop: splits the load's extra time into decoding and the table's share.
void DecodedFetch(benchmark::State& state) {
    const int size = int(state.range(0));
    const QByteArray sql = OpenPeriodSql(SizedDesk(size));
    TFbConnection& connection = g_database->module.Connection();
    for (auto _ : state) {
        g_decodeRatios[size].Run(
            [&] { benchmark::DoNotOptimize(BareFetchRows(connection.Handle(), sql.constData())); },
            [&] {
                TFbTransaction transaction(connection, TTransactionKind::ReadOnly);
                TFbStatement statement(connection, QString::fromUtf8(sql));
                statement.Open(transaction);
                int rows = 0;
                while (statement.Fetch()) ++rows;
                statement.Close();
                transaction.Commit();
                benchmark::DoNotOptimize(rows);
            });
    }
    state.counters["ratio"] = g_decodeRatios[size].Ratio();
}

// Qt's own way of reading a query result: the model over the driver, every row fetched.
void LoadThroughQtSql(benchmark::State& state) {
    if (!QSqlDatabase::isDriverAvailable("QIBASE")) {
        state.SkipWithError("Qt's Firebird driver is not installed");
        return;
    }
    QSqlDatabase qt = QSqlDatabase::addDatabase("QIBASE", "bench");
    qt.setDatabaseName(g_database->module.Settings().Database);
    qt.setUserName(g_database->module.Settings().User);
    qt.setPassword(g_database->module.Settings().Password);
    qt.setConnectOptions("ISC_DPB_LC_CTYPE=WIN1250");
    if (!qt.open()) {
        state.SkipWithError(qt.lastError().text().toUtf8().constData());
        return;
    }
    const QString sql = QString::fromUtf8(OpenPeriodSql(SizedDesk(100000)));
    for (auto _ : state) {
        TMemTable table;
        g_againstQtSql.Run(
            [&] {
                QSqlQueryModel model;
                model.setQuery(sql, qt);
                while (model.canFetchMore()) model.fetchMore();
                benchmark::DoNotOptimize(model.rowCount());
            },
            [&] { g_database->module.GetDbHelper().LoadIntoTable(sql, table); });
    }
    state.counters["ratio"] = g_againstQtSql.Ratio();
}

} // namespace

BENCHMARK(LoadThroughQtSql)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DecodedFetch)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LoadIntoTable)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    TBenchProgram<QCoreApplication> program(argc, argv);
    TBenchDatabase database;
    g_database = &database;
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [size, ratio] : g_ratios)
        std::printf("LoadIntoTable of %d vouchers / bare fetch loop: %.2f (%.1f ms against %.1f ms)\n", size, ratio.Ratio(),
                    ratio.MeasuredMean() * 1000, ratio.BaselineMean() * 1000);
    for (const auto& [size, ratio] : g_decodeRatios)
        std::printf("decoded fetch of %d vouchers (no table) / bare fetch loop: %.2f (%.1f ms against %.1f ms)\n", size,
                    ratio.Ratio(), ratio.MeasuredMean() * 1000, ratio.BaselineMean() * 1000);
    if (g_againstQtSql.BaselineMean() > 0)
        std::printf("LoadIntoTable of 100000 vouchers / Qt SQL's QSqlQueryModel: %.2f (%.1f ms against %.1f ms)\n",
                    g_againstQtSql.Ratio(), g_againstQtSql.MeasuredMean() * 1000, g_againstQtSql.BaselineMean() * 1000);
    QSqlDatabase::removeDatabase("bench");
    return 0;
}
