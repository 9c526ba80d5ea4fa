// What the user waits for in the main window, each on a realistic book of its own (2,000, 20,000 and
// 100,000 open vouchers of the desk shown; a book of 100,000 such vouchers and 100,000 headers only
// in two desks):
// - "Frissít": the browser's reload with the balance summary, painted, against a bare fetch of the
//   open period; and the 100,000 realistic vouchers against the same number of headers only;
// - F3: saving a voucher of three lines until the list and the summary show it, painted, against
//   the same rows and claim written by statements prepared once, in one transaction; and against
//   the same save followed by a full reload.
// Baseline and measured runs alternate, each first in turn; the ratios are those of their means.
#include "cashdesk/uCashDesk.h"
#include "cashdesk/uPenztarBizonylatAdat.h"
#include "cashdesk_windows/uFrmPenztarBizonylatok.h"
#include "db/uDbHelper.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uFbClient.h"
#include "db/uSequenceClaim.h"
#include "shell/uFrmMain.h"

#include "BenchDatabase.h"
#include "BenchSupport.h"

#include <QApplication>

#include <cstdio>
#include <map>

namespace {

const QString kDesk = QStringLiteral("HUF");
const QString kHeadersOnly = QStringLiteral("SXH");
const QString kBareDesk = QStringLiteral("BAR"); // the baseline's rows stay out of the desks shown
constexpr int kSaves = 8;

std::map<int, TAlternatingRatio> g_reloads;
TAlternatingRatio g_reloadAgainstHeaders;
std::map<int, TAlternatingRatio> g_saves;
std::map<int, TAlternatingRatio> g_savesAgainstReload;

TMintaDm& Module() { return dmMain->DatabaseModule(); }

QTemporaryDir* g_folder = nullptr;

// Made on first use, so a run of some benchmarks waits only for their books.
const QString& Book(int size) {
    static std::map<int, QString> books;
    auto found = books.find(size);
    if (found != books.end()) return found->second;
    TBookShape shape;
    shape.openVouchers = size;
    return books[size] = MakeGeneratedBook(*g_folder, QStringLiteral("B%1.GDB").arg(size), kDesk, shape);
}

// The same number of realistic vouchers and of headers only, on two desks.
const QString& TwoDeskBook() {
    static const QString book = [] {
        TBookShape shape;
        shape.openVouchers = 100000;
        const QString made = MakeGeneratedBook(*g_folder, QStringLiteral("TWO.GDB"), kDesk, shape);
        TdmMain dataModule;
        dataModule.ConnectTo(BenchSettingsOf(made));
        shape.lines = false;
        GenerateBook(kHeadersOnly, shape);
        return made;
    }();
    return book;
}

// The main window on a book of its own, with the desk it shows and the baseline's desk.
class TShownMainWindow {
public:
    explicit TShownMainWindow(const QString& book)
        : m_connected(Connect(m_dataModule, book)), m_window([this](QWidget* owner) {
              m_browser = new TFrmPenztarBizonylatok(owner, TFrmPenztarBizonylatok::kKey);
              return m_browser;
          }) {
        m_window.resize(1200, 800);
        m_window.show();
    }
    TFrmPenztarBizonylatok& Browser() { return *m_browser; }
    void Show(const QString& desk) {
        m_browser->SetCashDesk(desk);
        m_browser->SetChosenPeriod(QString());
        Reload();
    }
    // "Frissít": the list, then the summary on its refresh event.
    void Reload() {
        m_browser->Refresh();
        Paint();
    }
    void Paint() {
        m_window.repaint();
        QCoreApplication::processEvents();
    }

private:
    static bool Connect(TdmMain& dataModule, const QString& book) {
        dataModule.ConnectTo(BenchSettingsOf(book));
        Module().GetDbHelper().ExecOrFail({QStringLiteral("UPDATE OR INSERT INTO TBALAPDEV (DEV, DEVMEGN) VALUES ('%1', 'Próba') MATCHING (DEV)").arg(kBareDesk)});
        return true;
    }
    TdmMain m_dataModule;
    bool m_connected;
    TFrmPenztarBizonylatok* m_browser = nullptr;
    TFrmMain m_window;
};

TShownMainWindow* g_window = nullptr;

void Reload(benchmark::State& state) {
    const int size = int(state.range(0));
    const QByteArray sql = OpenPeriodSql(kDesk);
    TShownMainWindow window(Book(size));
    g_window = &window;
    g_window->Show(kDesk);
    TAlternatingRatio& ratio = g_reloads[size];
    for (auto _ : state) {
        ratio.Run([&] { benchmark::DoNotOptimize(BareFetchRows(Module().Connection().Handle(), sql.constData())); },
                  [&] { g_window->Reload(); });
        if (g_window->Browser().FF.RowCount() != size) state.SkipWithError("wrong row count");
    }
    state.counters["ratio"] = ratio.Ratio();
}

void ReloadAgainstHeadersOnly(benchmark::State& state) {
    TShownMainWindow window(TwoDeskBook());
    g_window = &window;
    for (auto _ : state)
        g_reloadAgainstHeaders.Run([] { g_window->Show(kHeadersOnly); }, [] { g_window->Show(kDesk); });
    state.counters["ratio"] = g_reloadAgainstHeaders.Ratio();
}

QString SaveVoucher(const QString& desk) {
    TPenztarBizonylat voucher(Module(), dmMain->UserName());
    voucher.PrepareNew(desk, 0);
    voucher.SetHeaderValue("PNEVE1", "Ügyfél 17");
    for (int line = 0; line < 3; ++line) {
        if (line > 0) voucher.NewLine();
        voucher.SetLineValue("JOGCIM", "Jogcím 01");
        voucher.SetLineValue("KOLTSEGHELY", "Költséghely 01");
        voucher.SetLineValue("BRUTTO", 20.0);
    }
    return voucher.Save() ? voucher.VoucherId() : QString();
}

// The same rows a save writes, through statements prepared once.
class TBareInserts {
public:
    void Write() {
        TFbTransaction transaction(Module().Connection(), TTransactionKind::ReadCommitted);
        transaction.Start();
        const QString id = QStringLiteral("B%1").arg(++m_next, 13, 10, QLatin1Char('0'));
        m_header.SetParam("PFID", id);
        m_header.SetParam("DEV", kBareDesk);
        m_header.SetParam("SORSZ", 900000 + m_next);
        m_header.Execute(transaction);
        for (int line = 0; line < 3; ++line) {
            m_line.SetParam("PTID", QStringLiteral("L%1%2").arg(m_next, 11, 10, QLatin1Char('0')).arg(line, 2, 10, QLatin1Char('0')));
            m_line.SetParam("PFID", id);
            m_line.Execute(transaction);
        }
        m_claim.SetParam("MTID", kBareDesk);
        m_claim.SetParam("GAZDEV", qint64(kSequenceSlot));
        m_claim.SetParam("SORSZ", m_next);
        m_claim.SetParam("BID", id);
        m_claim.SetParam("MSORSZ", id);
        m_claim.Execute(transaction);
        transaction.Commit();
    }

private:
    int m_next = 0;
    TFbStatement m_header{Module().Connection(),
                          "INSERT INTO TBPENZTARFEJ (PFID,DEV,SORSZ,MSORSZ,IRANY,KELT,PID,PNEVE1,BRUTTO,RBRUTTO,AKOD,CU,CD) "
                          "VALUES (:PFID,:DEV,:SORSZ,:PFID,0,CURRENT_DATE,'P*************','Ügyfél 17',60,60,4,'',CURRENT_TIMESTAMP)"};
    TFbStatement m_line{Module().Connection(), "INSERT INTO TBPENZTARTETEL (PTID,PFID,JOGCIM,KOLTSEGHELY,BRUTTO,RBRUTTO) "
                                               "VALUES (:PTID,:PFID,'Jogcím 01','Költséghely 01',20,20)"};
    TFbStatement m_claim{Module().Connection(), SequenceClaimSql()};
};

void SaveUntilShown(const QString& desk) {
    const QString id = SaveVoucher(desk);
    g_window->Browser().ShowRecorded(id);
    g_window->Paint();
    if (id.isEmpty() || g_window->Browser().FF.Value("PFID").toString() != id) throw std::runtime_error("the saved voucher is not shown");
}

void SaveThenReload(const QString& desk) {
    const QString id = SaveVoucher(desk);
    g_window->Reload();
    if (id.isEmpty() || !g_window->Browser().LocateVoucher(id)) throw std::runtime_error("the saved voucher is not shown");
}

void Save(benchmark::State& state) {
    const int size = int(state.range(0));
    const QString desk = kDesk;
    TShownMainWindow window(Book(size));
    g_window = &window;
    g_window->Show(desk);
    TBareInserts bare;
    for (auto _ : state) {
        g_saves[size].Run([&] { bare.Write(); }, [&] { SaveUntilShown(desk); });
        g_savesAgainstReload[size].Run([&] { SaveThenReload(desk); }, [&] { SaveUntilShown(desk); });
    }
    state.counters["ratio"] = g_saves[size].Ratio();
}

} // namespace

BENCHMARK(Reload)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ReloadAgainstHeadersOnly)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(Save)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(kSaves);

int main(int argc, char** argv) {
    TBenchProgram<QApplication> program(argc, argv);
    QTemporaryDir folder;
    g_folder = &folder;
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [size, ratio] : g_reloads)
        std::printf("\"Frissít\" of %d vouchers with the summary, painted / bare fetch: %.2f (%.1f ms against %.1f ms)\n", size,
                    ratio.Ratio(), ratio.MeasuredMean() * 1000, ratio.BaselineMean() * 1000);
    if (g_reloadAgainstHeaders.MeasuredMean() > 0)
        std::printf("\"Frissít\" of 100000 vouchers / of 100000 headers only: %.2f (%.1f ms against %.1f ms)\n", g_reloadAgainstHeaders.Ratio(),
                    g_reloadAgainstHeaders.MeasuredMean() * 1000, g_reloadAgainstHeaders.BaselineMean() * 1000);
    for (const auto& [size, ratio] : g_saves)
        std::printf("F3 save of a 3-line voucher until shown, %d vouchers: %.1f ms; / prepared bare inserts: %.2f; / save and full reload: %.2f (%.1f ms)\n",
                    size, ratio.MeasuredMean() * 1000, ratio.Ratio(), g_savesAgainstReload[size].Ratio(),
                    g_savesAgainstReload[size].BaselineMean() * 1000);
    return 0;
}
