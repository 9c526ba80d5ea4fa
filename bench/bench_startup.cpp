// The program's start as the user meets it: the program launched as a process of its own until its
// main window shows the remembered desk's list (splash included; with PELBANOR_EXIT_WHEN_READY set
// the program says "ready" when it has painted that window, and ends). On realistic books of 20,000
// and 100,000 open vouchers, against launching it on an empty book, against a bare process that
// connects and fetches the same open period, and the 100,000 against a book of as many headers
// only. Baseline and measured runs alternate, each first in turn; the ratios are those of their means.
#include "appcore/uToolRegistry.h"
#include "platform/uIniFile.h"

#include "BenchDatabase.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QProcess>

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace {

const QString kDesk = QStringLiteral("HUF");

// A folder with the program in it and its book where it looks first (DATA/GPELBANORDB.GDB).
class TProgramFolder {
public:
    TProgramFolder(const QTemporaryDir& parent, const QString& name, const TBookShape& shape)
        : m_folder(parent.filePath(name)), m_vouchers(shape.openVouchers) {
        QDir().mkpath(m_folder + "/DATA");
        // The program finds its folder by its own path: a link of its own (a copy across file systems).
        std::error_code linked;
        std::filesystem::create_hard_link(PROGRAM, Program().toStdString(), linked);
        if (linked) std::filesystem::copy_file(PROGRAM, Program().toStdString());
        QTemporaryDir scratch;
        m_book = m_folder + "/DATA/GPELBANORDB.GDB";
        QFile::rename(MakeGeneratedBook(scratch, "BOOK.GDB", kDesk, shape), m_book);
    }
    QString Program() const { return m_folder + "/pelbanor"; }
    QString Book() const { return m_book; }
    int Vouchers() const { return m_vouchers; }

private:
    QString m_folder;
    int m_vouchers;
    QString m_book;
};

// Seconds from the launch until the process says "ready" with the rows it shows; then waits for its
// end, not counted.
double SecondsUntilReady(const QString& program, const QStringList& arguments, int rows) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PELBANOR_EXIT_WHEN_READY", "1");
    process.setProcessEnvironment(environment);
    const auto start = std::chrono::steady_clock::now();
    process.start(program, arguments);
    QByteArray said;
    while (!said.contains('\n') && process.waitForReadyRead(120000)) said += process.readAllStandardOutput();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    process.waitForFinished(120000);
    said += process.readAllStandardOutput(); // what came with the end
    if (said.trimmed() != "ready " + QByteArray::number(rows)) throw std::runtime_error(("not ready (exit " + QByteArray::number(process.exitCode()) + "): " + said + process.readAllStandardError()).toStdString());
    return seconds;
}

double Start(const TProgramFolder& folder) { return SecondsUntilReady(folder.Program(), {}, folder.Vouchers()); }
double BareConnectAndFetch(const TProgramFolder& folder) {
    return SecondsUntilReady(BARE_FETCH, {folder.Book(), kDesk}, folder.Vouchers());
}

struct TStartRatios {
    TAlternatingRatio againstBare;
    TAlternatingRatio againstEmpty;
};
std::map<int, TStartRatios> g_starts;
TAlternatingRatio g_emptyAgainstBare;
TAlternatingRatio g_againstHeadersOnly;

} // namespace

int main(int argc, char** argv) {
    TBenchProgram<QApplication> program(argc, argv);
    // The desk the launched programs remember, in the user store they share with this process, under
    // their own name.
    IniFileWrite(UserStoreFile(), TIniEncoding::Utf8, "\\SOFTWARE\\pelbanor\\HAZIPENZTAR", "LAST", kDesk);
    QTemporaryDir folder;
    const TProgramFolder empty(folder, "empty", TBookShape{});
    std::map<int, std::unique_ptr<TProgramFolder>> books;
    for (const int size : {20000, 100000}) {
        TBookShape shape;
        shape.openVouchers = size;
        books[size] = std::make_unique<TProgramFolder>(folder, QString::number(size), shape);
    }
    TBookShape headers;
    headers.openVouchers = 100000;
    headers.lines = false;
    const TProgramFolder headersOnly(folder, "headers", headers);

    benchmark::RegisterBenchmark("Start/empty book", [&](benchmark::State& state) {
        for (auto _ : state) g_emptyAgainstBare.RunTimed([&] { return BareConnectAndFetch(empty); }, [&] { return Start(empty); });
        state.counters["ratio"] = g_emptyAgainstBare.Ratio();
    })->Unit(benchmark::kMillisecond)->Iterations(4);
    for (const auto& [size, book] : books)
        benchmark::RegisterBenchmark(("Start/" + std::to_string(size) + " vouchers").c_str(), [&, size = size](benchmark::State& state) {
            TStartRatios& ratios = g_starts[size];
            for (auto _ : state) {
                ratios.againstBare.RunTimed([&] { return BareConnectAndFetch(*books[size]); }, [&] { return Start(*books[size]); });
                ratios.againstEmpty.RunTimed([&] { return Start(empty); }, [&] { return Start(*books[size]); });
            }
            state.counters["ratio"] = ratios.againstEmpty.Ratio();
        })->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("Start/100000 vouchers against headers only", [&](benchmark::State& state) {
        for (auto _ : state) g_againstHeadersOnly.RunTimed([&] { return Start(headersOnly); }, [&] { return Start(*books[100000]); });
        state.counters["ratio"] = g_againstHeadersOnly.Ratio();
    })->Unit(benchmark::kMillisecond)->Iterations(4);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("start on the empty book: %.0f ms; / bare connect-and-fetch process: %.2f (%.0f ms)\n",
                g_emptyAgainstBare.MeasuredMean() * 1000, g_emptyAgainstBare.Ratio(), g_emptyAgainstBare.BaselineMean() * 1000);
    for (const auto& [size, ratios] : g_starts)
        std::printf("start on %d vouchers: %.0f ms; / start on the empty book: %.2f; / bare connect-and-fetch process: %.2f (%.0f ms)\n",
                    size, ratios.againstEmpty.MeasuredMean() * 1000, ratios.againstEmpty.Ratio(), ratios.againstBare.Ratio(),
                    ratios.againstBare.BaselineMean() * 1000);
    std::printf("start on 100000 vouchers / on 100000 headers only: %.2f (%.0f ms against %.0f ms)\n", g_againstHeadersOnly.Ratio(),
                g_againstHeadersOnly.MeasuredMean() * 1000, g_againstHeadersOnly.BaselineMean() * 1000);
    return 0;
}
