// Appending and posting rows through a before-post handler, against a plain vector of structs
// filled with the same values (the baseline). Reports rows per second and heap bytes per row.
#include "platform/uMemTable.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <vector>

namespace {

constexpr int kRows = 1000000;

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd; // small blocks and mmapped ones
}

// Seconds per row of the last run of each benchmark, for the ratio printed at the end.
double g_baselineSecondsPerRow = 0;
double g_tableSecondsPerRow = 0;

class TRowTimer {
public:
    explicit TRowTimer(double& result) : m_result(result), m_start(std::chrono::steady_clock::now()) {}
    ~TRowTimer() {
        m_result = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count() / kRows;
    }

private:
    double& m_result;
    std::chrono::steady_clock::time_point m_start;
};

struct TPlainRow {
    qint64 id;
    QString name;
    qint64 count;
    double amount;
    QDateTime date;
    bool flag;
};

const QDateTime kDate(QDate(2009, 3, 15), QTime(0, 0));

void AppendThroughHandler(benchmark::State& state) {
    for (auto _ : state) {
        const size_t heapBefore = HeapInUse();
        TRowTimer timer(g_tableSecondsPerRow);
        TMemTable table;
        table.AddField("NEV", TFieldKind::String, 40);
        table.AddField("DB", TFieldKind::Integer);
        table.AddField("OSSZEG", TFieldKind::Float);
        table.AddField("KELT", TFieldKind::DateTime);
        table.AddField("AKTIV", TFieldKind::Boolean);
        double total = 0;
        table.BeforePost = [&total](TMemTable& t) { total += t.Value(3).toDouble(); };
        table.Open();
        const QString name = QStringLiteral("Kovács János");
        for (int i = 0; i < kRows; ++i) {
            table.Append();
            table.SetValue(1, name);
            table.SetValue(2, qint64(i));
            table.SetValue(3, i * 0.5);
            table.SetValue(4, kDate);
            table.SetValue(5, (i & 1) != 0);
            table.Post();
        }
        benchmark::DoNotOptimize(total);
        state.counters["bytes_per_row"] = double(HeapInUse() - heapBefore) / kRows;
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

void BaselinePlainVector(benchmark::State& state) {
    for (auto _ : state) {
        const size_t heapBefore = HeapInUse();
        TRowTimer timer(g_baselineSecondsPerRow);
        std::vector<TPlainRow> rows;
        double total = 0;
        const QString name = QStringLiteral("Kovács János");
        for (int i = 0; i < kRows; ++i) {
            rows.push_back(TPlainRow{i + 1, name, i, i * 0.5, kDate, (i & 1) != 0});
            total += rows.back().amount;
        }
        benchmark::DoNotOptimize(total);
        state.counters["bytes_per_row"] = double(HeapInUse() - heapBefore) / kRows;
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BaselinePlainVector)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AppendThroughHandler)->Unit(benchmark::kMillisecond)->Iterations(3);
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_baselineSecondsPerRow > 0)
        std::printf("memory table / plain vector time per row: %.2f\n", g_tableSecondsPerRow / g_baselineSecondsPerRow);
    return 0;
}
