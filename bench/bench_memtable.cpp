// Appending and posting a million rows through a before-post handler, against a plain vector of
// structs filled with the same values, taken in turns. Every row has a text and a moment of its own,
// made the same way on both sides, as the rows of a real load have. Reports the ratio of the means
// and heap bytes per row.
#include "platform/uMemTable.h"

#include "BenchSupport.h"

#include <QString>

#include <cstdio>
#include <malloc.h>
#include <vector>

namespace {

constexpr int kRows = 1000000;

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd; // small blocks and mmapped ones
}

struct TPlainRow {
    qint64 id;
    QString name;
    qint64 count;
    double amount;
    QDateTime date;
    bool flag;
};

const QDateTime kDate(QDate(2009, 3, 15), QTime(0, 0));

QString NameOf(int row) { return QStringLiteral("Kovács János ") + QString::number(row); }
QDateTime MomentOf(int row) { return kDate.addSecs(row); }
TAlternatingRatio g_ratio;
double g_tableBytesPerRow = 0;
double g_plainBytesPerRow = 0;

void FillPlainVector() {
    const size_t heapBefore = HeapInUse();
    std::vector<TPlainRow> rows;
    double total = 0;
    for (int i = 0; i < kRows; ++i) {
        rows.push_back(TPlainRow{i + 1, NameOf(i), i, i * 0.5, MomentOf(i), (i & 1) != 0});
        total += rows.back().amount;
    }
    benchmark::DoNotOptimize(total);
    g_plainBytesPerRow = double(HeapInUse() - heapBefore) / kRows;
}

void FillThroughHandler() {
    const size_t heapBefore = HeapInUse();
    TMemTable table;
    table.AddField("NEV", TFieldKind::String, 40);
    table.AddField("DB", TFieldKind::Integer);
    table.AddField("OSSZEG", TFieldKind::Float);
    table.AddField("KELT", TFieldKind::DateTime);
    table.AddField("AKTIV", TFieldKind::Boolean);
    double total = 0;
    table.BeforePost = [&total](TMemTable& t) { total += t.Value(3).toDouble(); };
    table.Open();
    for (int i = 0; i < kRows; ++i) {
        table.Append();
        table.SetValue(1, NameOf(i));
        table.SetValue(2, qint64(i));
        table.SetValue(3, i * 0.5);
        table.SetValue(4, MomentOf(i));
        table.SetValue(5, (i & 1) != 0);
        table.Post();
    }
    benchmark::DoNotOptimize(total);
    g_tableBytesPerRow = double(HeapInUse() - heapBefore) / kRows;
}

// Appending and posting rows through a before-post handler, in turns with a plain vector of structs
// filled with the same values.
void AppendThroughHandler(benchmark::State& state) {
    for (auto _ : state) g_ratio.Run(FillPlainVector, FillThroughHandler);
    state.counters["bytes_per_row"] = g_tableBytesPerRow;
    state.counters["plain_bytes_per_row"] = g_plainBytesPerRow;
    state.counters["ratio"] = g_ratio.Ratio();
}

} // namespace

BENCHMARK(AppendThroughHandler)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("memory table / plain vector time per row: %.2f; %.0f heap bytes per row against %.0f\n", g_ratio.Ratio(),
                g_tableBytesPerRow, g_plainBytesPerRow);
    return 0;
}
