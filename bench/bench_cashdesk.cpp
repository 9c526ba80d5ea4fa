// The voucher browser's reload of an open period of 20,000 vouchers against a bare fetch of the
// same SELECT, and saving a voucher of three lines against bare inserts of the same rows.
// Prints the two ratios at the end.
#include "cashdesk/uCashDesk.h"
#include "cashdesk/uFrmPenztarBizonylatok.h"
#include "cashdesk/uPenztarBizonylatAdat.h"
#include "cashdesk/uPenztarZarasAdat.h"
#include "db/uDbHelper.h"
#include "db/uDbSchema.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "toolkit/uToolClock.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kVouchers = 20000;
constexpr int kSaves = 1000;
const char* const kSelect = "SELECT * FROM TBPENZTARFEJ WHERE DEV='HUF' AND PZID IS NULL ORDER BY SORSZ";

double g_seconds[4] = {0, 0, 0, 0}; // bare fetch, refresh, bare insert, save

TMintaDm& Module() { return dmMain->DatabaseModule(); }

void GenerateOpenPeriod() {
    Module().GetDbHelper().ExecOrFail({"INSERT INTO TBJOGCIM VALUES ('Bér')", "INSERT INTO TBKOLTSEGHELY VALUES ('Otthon')"});
    TPenztarZaras opening;
    opening.ConfirmOpening = [](const QString&) { return true; };
    opening.PrepareClosing("HUF");
    opening.SetCountedBalance(100000.0);
    opening.Close();
    Module().Connection().ExecuteImmediate(QString(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE B DOUBLE PRECISION; BEGIN "
        "WHILE (I <= %1) DO BEGIN "
        "  B = MOD(:I * 7919, 100000) / 10.0; "
        "  INSERT INTO TBPENZTARFEJ (PFID, DEV, SORSZ, MSORSZ, IRANY, KELT, MEGJ, PID, PNEVE1, BRUTTO, RBRUTTO, "
        "    PZID, SZMSORSZ, AKOD, CU) VALUES ('X' || LPAD(:I, 13, '0'), 'HUF', :I, 'HUF' || LPAD(:I, 6, '0'), "
        "    MOD(:I, 2), DATEADD(:I / 100 DAY TO TIMESTAMP '2009-01-01 00:00:00'), "
        "    IIF(MOD(:I, 50) = 0, 'Megjegyzés ' || :I, NULL), 'P*************', 'Vásárló ' || MOD(:I, 300), "
        "    :B, IIF(MOD(:I, 2) = 0, :B, -:B), NULL, 'SZ-' || :I, 4, ''); "
        "  I = I + 1; "
        "END END").arg(kVouchers));
}

void BareFetch(benchmark::State& state) {
    for (auto _ : state) {
        TTimer timer(g_seconds[0]);
        benchmark::DoNotOptimize(BareFetchRows(Module().Connection().Handle(), kSelect));
    }
}

void Refresh(benchmark::State& state) {
    TFrmPenztarBizonylatok browser(nullptr, "HAZIPENZTAR");
    browser.SetCashDesk("HUF");
    for (auto _ : state) {
        TTimer timer(g_seconds[1]);
        browser.Refresh();
        if (browser.FF.RowCount() != kVouchers) state.SkipWithError("wrong row count");
    }
}

void BareInsert(benchmark::State& state) {
    TDbHelper& helper = Module().GetDbHelper();
    int next = 0;
    for (auto _ : state) {
        TTimer timer(g_seconds[2]);
        for (int i = 0; i < kSaves; ++i, ++next) {
            const QString id = QString("B%1").arg(next, 13, 10, QLatin1Char('0'));
            QStringList statements{QString("INSERT INTO TBPENZTARFEJ (PFID,DEV,SORSZ,MSORSZ,IRANY,KELT,PNEVE1,BRUTTO,RBRUTTO,AKOD) "
                                           "VALUES ('%1','EUR',%2,'EUR','0',CURRENT_DATE,'Vevő',60,60,4)").arg(id).arg(next)};
            for (int line = 0; line < 3; ++line)
                statements << QString("INSERT INTO TBPENZTARTETEL (PTID,PFID,JOGCIM,KOLTSEGHELY,BRUTTO,RBRUTTO) "
                                      "VALUES ('%1','%2','Bér','Otthon',20,20)")
                                  .arg(QString("L%1%2").arg(next, 11, 10, QLatin1Char('0')).arg(line, 2, 10, QLatin1Char('0')), id);
            helper.ExecOrFail(statements);
        }
    }
}

void Save(benchmark::State& state) {
    for (auto _ : state) {
        TTimer timer(g_seconds[3]);
        for (int i = 0; i < kSaves; ++i) {
            TPenztarBizonylat voucher;
            voucher.PrepareNew("HUF", 0);
            voucher.SetHeaderValue("PNEVE1", "Vevő");
            for (int line = 0; line < 3; ++line) {
                if (line > 0) voucher.NewLine();
                voucher.SetLineValue("JOGCIM", "Bér");
                voucher.SetLineValue("KOLTSEGHELY", "Otthon");
                voucher.SetLineValue("BRUTTO", 20.0);
            }
            if (!voucher.Save()) state.SkipWithError("not saved");
        }
    }
}

} // namespace

BENCHMARK(BareFetch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Refresh)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareInsert)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Save)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    const TFbLogin login{TDmPelbanor::kDefaultUser, TDmPelbanor::kDefaultPassword};
    CreateDatabase(folder.filePath("BENCH.GDB"), login);
    TdmMain dataModule;
    dataModule.ConnectTo(TDataBaseSettings{"PELBANORDB", "", folder.filePath("BENCH.GDB"), login.user, login.password});
    GenerateOpenPeriod();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_seconds[0] > 0) std::printf("Refresh / bare fetch: %.2f\n", g_seconds[1] / g_seconds[0]);
    if (g_seconds[2] > 0)
        std::printf("save of a 3-line voucher: %.2f ms; / bare inserts of the same rows: %.2f\n", g_seconds[3] * 1000 / kSaves,
                    g_seconds[3] / g_seconds[2]);
    return 0;
}
