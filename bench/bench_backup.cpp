// A proven backup (written, restored into a private database, the book check with the engine's full
// validation, then put in place) of the sample book and of a book of 20,000 vouchers, against the
// engine's bare backup of the same book. Runs alternate; the ratio is that of their means.
#include "appcore/uToolPath.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDbBackup.h"

#include "BenchDatabase.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <map>

namespace {

const TFbLogin kLogin{TDmPelbanor::kDefaultUser, TDmPelbanor::kDefaultPassword};
constexpr int kVouchers = 20000;
std::map<QString, TAlternatingRatio> g_ratios;

void BareBackup(const QString& path, const QString& backupFile) {
    QFile::remove(backupFile);
    RunServiceJob(QString(), kLogin, TServiceAction::Backup, path, backupFile, nullptr);
}

void ProvenBackup(const QString& path, const QString& backupFile) {
    benchmark::DoNotOptimize(BackupDatabase(BenchSettingsOf(path), backupFile, nullptr));
}

void Backup(benchmark::State& state, const QString& name, const QString& path, const QString& folder) {
    TAlternatingRatio& ratio = g_ratios[name];
    const QString bare = folder + "/bare.fbk";
    const QString proven = folder + "/proven.fbk";
    for (auto _ : state) ratio.Run([&] { BareBackup(path, bare); }, [&] { ProvenBackup(path, proven); });
    state.counters["ratio"] = ratio.Ratio();
}

} // namespace

int main(int argc, char** argv) {
    TBenchProgram<QApplication> program(argc, argv);
    QTemporaryDir folder;
    SetProgramFolderOverride(folder.path()); // the note on the last backup goes to a Settings.ini of its own
    const QString sample = MakeSampleBook(folder, "SAMPLE.GDB");
    TBookShape shape;
    shape.openVouchers = kVouchers;
    const QString large = MakeGeneratedBook(folder, "LARGE.GDB", "HUF", shape);
    benchmark::RegisterBenchmark("ProvenBackup/sample book", [&](benchmark::State& state) { Backup(state, "sample book", sample, folder.path()); })
        ->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("ProvenBackup/20000 vouchers", [&](benchmark::State& state) { Backup(state, "20000 vouchers", large, folder.path()); })
        ->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [name, ratio] : g_ratios)
        std::printf("proven backup of the %s / bare backup: %.2f (%.0f ms against %.0f ms)\n", qPrintable(name), ratio.Ratio(),
                    ratio.MeasuredMean() * 1000, ratio.BaselineMean() * 1000);
    return 0;
}
