// A proven backup (written, restored into a private database, the book check with the engine's full
// validation, then put in place) of the sample book and of a book of 20,000 vouchers, against the
// engine's bare backup of the same book. Runs alternate; the ratio is that of their means.
#include "app/uToolPath.h"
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

// Every generated voucher gets two lines (a note on every third) and its number's claim, after the
// desk's opening closing: a book the check finds clean.
QString LinesAndClaimsSql(const QString& desk) {
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE PFID VARCHAR(14); DECLARE S INTEGER; DECLARE M VARCHAR(40); "
               "DECLARE B DOUBLE PRECISION; DECLARE R DOUBLE PRECISION; BEGIN "
               "INSERT INTO TBPENZTARZARAS (PZID, DEV, KELT, ELOZOPZID, ZARTEGYENLEG, SORSZ, CU) "
               "  VALUES ('Z%1NYITO', '%1', DATE '2008-12-31', NULL, 0, 1, ''); "
               "FOR SELECT PFID, SORSZ, MSORSZ, BRUTTO, RBRUTTO FROM TBPENZTARFEJ WHERE DEV = '%1' INTO :PFID, :S, :M, :B, :R DO BEGIN "
               "  INSERT INTO TBPENZTARTETEL (PTID, PFID, JOGCIM, KOLTSEGHELY, MEGJ, BRUTTO, RBRUTTO) "
               "    VALUES ('A' || SUBSTRING(:PFID FROM 2), :PFID, 'Áru', 'Központ', NULL, :B - 1, :R - SIGN(:R)); "
               "  INSERT INTO TBPENZTARTETEL (PTID, PFID, JOGCIM, KOLTSEGHELY, MEGJ, BRUTTO, RBRUTTO) "
               "    VALUES ('B' || SUBSTRING(:PFID FROM 2), :PFID, 'Szolgáltatás', 'Iroda', "
               "    IIF(MOD(:S, 3) = 0, 'Tétel megjegyzése ' || :S, NULL), 1, SIGN(:R)); "
               "  INSERT INTO TBALAPMOZGASSORSZ (MTID, GAZDEV, SORSZ, BID, MSORSZ) VALUES ('%1' || LPAD(1, 11, '0'), 2000, :S, :PFID, :M); "
               "END END")
        .arg(desk);
}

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
    const QString sample = MakeBenchBook(folder, "SAMPLE.GDB", 0);
    const QString large =
        MakeBenchBook(folder, "LARGE.GDB", kVouchers, [](TFbConnection& book, const QString& desk) { book.ExecuteImmediate(LinesAndClaimsSql(desk)); });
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
