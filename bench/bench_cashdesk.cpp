// The voucher browser's reload of an open period (2,000, 20,000 and 100,000 vouchers) on a shown
// window with its painting done, against a bare fetch of the same SELECT; saving a voucher of three
// lines against bare inserts of the same rows. Baseline and measured runs alternate; the ratios are
// those of their means.
#include "cashdesk/uCashDesk.h"
#include "cashdesk/uFrmPenztarBizonylatok.h"
#include "cashdesk/uPenztarBizonylatAdat.h"
#include "cashdesk/uPenztarZarasAdat.h"
#include "db/uDbHelper.h"
#include "db/uDbSchema.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"

#include "BenchDatabase.h"
#include "BenchSupport.h"

#include <QApplication>

#include <cstdio>
#include <map>

namespace {

constexpr int kSaves = 200;

std::map<int, TAlternatingRatio> g_refreshes;
TAlternatingRatio g_saves;

TMintaDm& Module() { return dmMain->DatabaseModule(); }

void GenerateBook() {
    TDbHelper& helper = Module().GetDbHelper();
    helper.ExecOrFail({"INSERT INTO TBJOGCIM VALUES ('Bér')", "INSERT INTO TBKOLTSEGHELY VALUES ('Otthon')"});
    for (const int size : {2000, 20000, 100000}) {
        helper.ExecOrFail({QString("INSERT INTO TBALAPDEV (DEV, DEVMEGN) VALUES ('%1', 'Próba')").arg(SizedDesk(size))});
        Module().Connection().ExecuteImmediate(GeneratedVouchersSql(SizedDesk(size), size));
    }
    TPenztarZaras opening;
    opening.ConfirmOpening = [](const QString&) { return true; };
    opening.PrepareClosing("HUF");
    opening.SetCountedBalance(100000.0);
    opening.Close();
}

void Refresh(benchmark::State& state) {
    const int size = int(state.range(0));
    const QByteArray sql = OpenPeriodSql(SizedDesk(size));
    TFrmPenztarBizonylatok browser(nullptr, "HAZIPENZTAR");
    browser.resize(1200, 800);
    browser.show();
    browser.SetCashDesk(SizedDesk(size));
    TAlternatingRatio& ratio = g_refreshes[size];
    for (auto _ : state) {
        ratio.Run([&] { benchmark::DoNotOptimize(BareFetchRows(Module().Connection().Handle(), sql.constData())); },
                  [&] {
                      browser.Refresh();
                      browser.repaint(); // the first paint of the list and its footer belongs to the reload
                      QCoreApplication::processEvents();
                  });
        if (browser.FF.RowCount() != size) state.SkipWithError("wrong row count");
    }
    state.counters["ratio"] = ratio.Ratio();
}

void BareInsert(int next) {
    const QString id = QString("B%1").arg(next, 13, 10, QLatin1Char('0'));
    QStringList statements{QString("INSERT INTO TBPENZTARFEJ (PFID,DEV,SORSZ,MSORSZ,IRANY,KELT,PNEVE1,BRUTTO,RBRUTTO,AKOD) "
                                   "VALUES ('%1','EUR',%2,'EUR','0',CURRENT_DATE,'Vevő',60,60,4)").arg(id).arg(next)};
    for (int line = 0; line < 3; ++line)
        statements << QString("INSERT INTO TBPENZTARTETEL (PTID,PFID,JOGCIM,KOLTSEGHELY,BRUTTO,RBRUTTO) "
                              "VALUES ('%1','%2','Bér','Otthon',20,20)")
                          .arg(QString("L%1%2").arg(next, 11, 10, QLatin1Char('0')).arg(line, 2, 10, QLatin1Char('0')), id);
    Module().GetDbHelper().ExecOrFail(statements);
}

bool SaveVoucher() {
    TPenztarBizonylat voucher;
    voucher.PrepareNew("HUF", 0);
    voucher.SetHeaderValue("PNEVE1", "Vevő");
    for (int line = 0; line < 3; ++line) {
        if (line > 0) voucher.NewLine();
        voucher.SetLineValue("JOGCIM", "Bér");
        voucher.SetLineValue("KOLTSEGHELY", "Otthon");
        voucher.SetLineValue("BRUTTO", 20.0);
    }
    return voucher.Save();
}

void Save(benchmark::State& state) {
    int next = 0;
    for (auto _ : state) {
        bool saved = true;
        g_saves.Run([&] { BareInsert(next++); }, [&] { saved = SaveVoucher(); });
        if (!saved) state.SkipWithError("not saved");
    }
    state.counters["ratio"] = g_saves.Ratio();
}

} // namespace

BENCHMARK(Refresh)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Save)->Unit(benchmark::kMillisecond)->Iterations(kSaves);

int main(int argc, char** argv) {
    TBenchProgram<QApplication> program(argc, argv);
    TBenchBook book;
    GenerateBook();
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [size, ratio] : g_refreshes)
        std::printf("Refresh of %d vouchers, painted / bare fetch: %.2f (%.1f ms against %.1f ms)\n", size, ratio.Ratio(),
                    ratio.MeasuredMean() * 1000, ratio.BaselineMean() * 1000);
    std::printf("save of a 3-line voucher: %.2f ms; / bare inserts of the same rows: %.2f\n", g_saves.MeasuredMean() * 1000,
                g_saves.Ratio());
    return 0;
}
