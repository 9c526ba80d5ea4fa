// What a user waits for when printing, on a book made like the program makes them (1.7 item lines
// per voucher, notes on 5 % of the vouchers and 60 % of the lines, 2,000 customers):
// - one voucher looked up by its number, read, laid out and written as PDF, nothing kept between
//   printouts, against a bare PDF writer painting the same texts at the same places; the first
//   printout of the process is timed on its own;
// - the newest voucher of 300,000 against the oldest;
// - the cash report of an open period of 300,000 vouchers against one of 2,000: time per voucher and
//   peak memory, each report written by a process of its own (the `--cash-report` job's work), so
//   its peak memory is its own.
// Each pair is taken in turns, the order swapped every round; the ratios are those of the means.
#include "cashdesk/uCashDesk.h"
#include "db/uDbHelper.h"
#include "db/uDbSchema.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDbCache.h"
#include "reports/uRepPenztarBizonylat.h"
#include "reports/uRepPenztarJelentes.h"

#include "BenchDatabase.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

constexpr int kSmallPeriod = 2000;
constexpr int kLargePeriod = 300000;
const char* const kSmallDesk = "S02";
const char* const kLargeDesk = "SXX";
const char* const kChildSwitch = "--cash-report-child";

// Open vouchers of a desk written in the database, numbered from `first`: receipts and payments,
// one or two item lines (1.7 on average) of 40 titles and 15 cost centres, a note on 60 % of the
// lines and 5 % of the vouchers, 2,000 customers (one in fifty with a name long enough to wrap).
QString RealisticVouchersSql(const QString& desk, int first, int count) {
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = %2; DECLARE L INTEGER; DECLARE N INTEGER; "
               "DECLARE B DOUBLE PRECISION; DECLARE T DOUBLE PRECISION; BEGIN "
               "WHILE (I < %2 + %3) DO BEGIN "
               "  N = IIF(MOD(I, 10) < 7, 2, 1); T = 0; L = 1; "
               "  WHILE (L <= N) DO BEGIN T = T + MOD((I * 2 + L) * 7919, 100000) / 10.0; L = L + 1; END "
               "  L = 1; "
               "  INSERT INTO TBPENZTARFEJ (PFID, DEV, SORSZ, MSORSZ, IRANY, KELT, MEGJ, PID, PNEVE1, BRUTTO, RBRUTTO, "
               "    PZID, SZMSORSZ, AKOD, CU) VALUES ('%1' || LPAD(:I, 11, '0'), '%1', :I, '%1/' || LPAD(:I, 6, '0'), "
               "    MOD(:I, 2), DATEADD(:I / 100 DAY TO TIMESTAMP '2009-01-01 00:00:00'), "
               "    IIF(MOD(:I, 20) = 0, 'Megjegyzés a(z) ' || :I || '. bizonylathoz', NULL), "
               "    'P' || LPAD(MOD(:I * 7, 2000), 13, '0'), 'Ügyfél ' || MOD(:I * 7, 2000) || "
               "    IIF(MOD(:I * 7, 2000) < 40, ' Kereskedelmi és Szolgáltató Korlátolt Felelősségű Társaság', ''), "
               "    :T, IIF(MOD(:I, 2) = 0, :T, -:T), NULL, IIF(MOD(:I, 3) = 0, 'SZ-' || :I, NULL), 4, ''); "
               "  WHILE (L <= N) DO BEGIN "
               "    B = MOD((I * 2 + L) * 7919, 100000) / 10.0; "
               "    INSERT INTO TBPENZTARTETEL (PTID, PFID, JOGCIM, KOLTSEGHELY, MEGJ, BRUTTO, RBRUTTO) VALUES ("
               "      '%1' || LPAD(:I, 9, '0') || 'T' || :L, '%1' || LPAD(:I, 11, '0'), 'Jogcím ' || MOD(:I + :L, 40), "
               "      'Költséghely ' || MOD(:I, 15), "
               "      IIF(MOD(:I * 2 + :L, 5) < 3, 'A(z) ' || :L || '. tétel megjegyzése, kelt ' || :I || '.', NULL), "
               "      :B, IIF(MOD(:I, 2) = 0, :B, -:B)); "
               "    L = L + 1; "
               "  END "
               "  I = I + 1; "
               "END END")
        .arg(desk)
        .arg(first)
        .arg(count);
}

// A book of its own with both desks, nobody attached to it afterwards.
QString MakeRealisticBook(const QTemporaryDir& folder) {
    const QString path = folder.filePath("PRINTOUT.GDB");
    CreateDatabase(path, TFbLogin{TDmPelbanor::kDefaultUser, TDmPelbanor::kDefaultPassword});
    TdmMain dataModule;
    dataModule.ConnectTo(BenchSettingsOf(path));
    for (const auto& [desk, size] : {std::pair{kSmallDesk, kSmallPeriod}, std::pair{kLargeDesk, kLargePeriod}}) {
        dataModule.DatabaseModule().GetDbHelper().ExecOrFail(
            {QString("INSERT INTO TBALAPDEV (DEV, DEVMEGN) VALUES ('%1', 'Próba')").arg(desk)});
        for (int first = 1; first <= size; first += 50000)
            dataModule.DatabaseModule().Connection().ExecuteImmediate(
                RealisticVouchersSql(desk, first, std::min(50000, size - first + 1)));
    }
    return path;
}

QString VoucherNumber(const QString& desk, int number) { return QString("%1/%2").arg(desk).arg(number, 6, 10, QLatin1Char('0')); }

double ProcessorSeconds() {
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

// The child's work: the `--cash-report` job's report, timed; its seconds and processor seconds go to
// the standard output.
int CashReportChild(const QString& book, const QString& desk, const QString& pdf) {
    TdmMain dataModule;
    dataModule.ConnectTo(BenchSettingsOf(book));
    const auto start = std::chrono::steady_clock::now();
    const double processorStart = ProcessorSeconds();
    TRepPenztarJelentes::WritePeriodPdf(dataModule.DatabaseModule(), QString(), desk, QString(), pdf);
    std::printf("%.6f %.6f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                ProcessorSeconds() - processorStart);
    return 0;
}

// The report's own time and processor time (less touched by other work on the machine), as the
// child measured them, and the child's peak memory.
struct TChildRun {
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMegabytes = 0;
};

TChildRun RunCashReportChild(const QString& book, const char* desk, const QString& pdf) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw EError("pipe");
    const QByteArray bookPath = book.toLocal8Bit();
    const QByteArray pdfPath = pdf.toLocal8Bit();
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        execl("/proc/self/exe", "bench_printout", kChildSwitch, bookPath.constData(), desk, pdfPath.constData(), nullptr);
        _exit(127);
    }
    close(pipeEnds[1]);
    QByteArray said;
    char buffer[256];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, got);
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw EError(QString("the report of %1 failed: %2").arg(desk, QString::fromLocal8Bit(said)));
    const QList<QByteArray> times = said.trimmed().split(' ');
    if (times.size() != 2) throw EError(QString("the report of %1 said: %2").arg(desk, QString::fromLocal8Bit(said)));
    return TChildRun{times[0].toDouble(), times[1].toDouble(), usage.ru_maxrss / 1024.0};
}

// Baseline and measured runs in turns, the baseline first in one round and second in the next, so
// neither gains from what the other left warm; the ratio is that of the means.
class TTurns {
public:
    template <typename Baseline, typename Measured> void Run(Baseline&& baseline, Measured&& measured) {
        if (m_rounds++ % 2 == 0) m_baselineFirst.Run(baseline, measured);
        else m_measuredFirst.Run(measured, baseline);
    }
    double BaselineMean() const { return Mean(m_baselineFirst.BaselineMean(), m_measuredFirst.MeasuredMean()); }
    double MeasuredMean() const { return Mean(m_baselineFirst.MeasuredMean(), m_measuredFirst.BaselineMean()); }
    double Ratio() const { return BaselineMean() > 0 ? MeasuredMean() / BaselineMean() : 0; }

private:
    // The mean over both kinds of round, the first kind having the odd round if any.
    double Mean(double baselineFirst, double measuredFirst) const {
        if (m_rounds == 0) return 0;
        const int first = (m_rounds + 1) / 2;
        return (baselineFirst * first + measuredFirst * (m_rounds - first)) / m_rounds;
    }
    TAlternatingRatio m_baselineFirst;
    TAlternatingRatio m_measuredFirst;
    int m_rounds = 0;
};

QString g_book;
QString g_folder;
std::unique_ptr<TdmMain> g_dataModule;
TTurns g_voucherRatio;
TTurns g_newestRatio; // the oldest voucher as the baseline
double g_firstSeconds = 0;
TChildRun g_small;
TChildRun g_large;
int g_reportRounds = 0;

// Connected after the report children have run: the embedded engine keeps the book to one process.
void Connect() {
    if (g_dataModule) return;
    g_dataModule = std::make_unique<TdmMain>();
    g_dataModule->ConnectTo(BenchSettingsOf(g_book));
}

// What `--print-voucher NUMBER --pdf FILE` does after connecting; nothing read before is reused.
void VoucherToPdf(const QString& number) {
    dmMain->DatabaseModule().RecordCache().Clear();
    TRepPenztarBizonylat report(dmMain->DatabaseModule(), dmMain->UserName());
    if (!report.LoadVoucher(VoucherIdByNumber(dmMain->DatabaseModule(), number))) throw EError("no voucher " + number);
    WriteReportPdf(report.Prepare(), g_folder + "/bizonylat.pdf", report.PdfTitle, report.PdfCreator);
}

// The placed texts of the printout painted straight onto a PDF page.
void BarePdf(const TPreparedReport& layout) {
    QPdfWriter writer(g_folder + "/bare.pdf");
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    QPainter painter(&writer);
    for (const TPlacedItem& item : layout.pages[0].items) {
        if (item.kind != TPlacedKind::Text) continue;
        painter.setFont(ReportQFont(item.font));
        painter.drawText(QPointF(item.box.left() / 25.4 * 300, item.box.bottom() / 25.4 * 300), item.text);
    }
}

void VoucherPdf(benchmark::State& state) {
    Connect();
    const QString number = VoucherNumber(kLargeDesk, kLargePeriod / 2);
    TRepPenztarBizonylat report(dmMain->DatabaseModule(), dmMain->UserName());
    report.LoadVoucher(VoucherIdByNumber(dmMain->DatabaseModule(), number));
    const TPreparedReport layout = report.Prepare();
    const auto start = std::chrono::steady_clock::now();
    VoucherToPdf(number); // the first of the process: fonts found and loaded
    g_firstSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (auto _ : state) g_voucherRatio.Run([&] { BarePdf(layout); }, [&] { VoucherToPdf(number); });
    state.counters["ratio"] = g_voucherRatio.Ratio();
}

void NewestVoucher(benchmark::State& state) {
    Connect();
    const QString oldest = VoucherNumber(kLargeDesk, 1);
    const QString newest = VoucherNumber(kLargeDesk, kLargePeriod);
    for (auto _ : state) g_newestRatio.Run([&] { VoucherToPdf(oldest); }, [&] { VoucherToPdf(newest); });
    state.counters["ratio"] = g_newestRatio.Ratio();
}

void CashReportSizes(benchmark::State& state) {
    const QString pdf = g_folder + "/jelentes.pdf";
    for (auto _ : state) {
        const bool smallFirst = g_reportRounds++ % 2 == 0;
        const TChildRun first = RunCashReportChild(g_book, smallFirst ? kSmallDesk : kLargeDesk, pdf);
        const TChildRun second = RunCashReportChild(g_book, smallFirst ? kLargeDesk : kSmallDesk, pdf);
        const TChildRun& small = smallFirst ? first : second;
        const TChildRun& large = smallFirst ? second : first;
        g_small.seconds += small.seconds;
        g_large.seconds += large.seconds;
        g_small.cpuSeconds += small.cpuSeconds;
        g_large.cpuSeconds += large.cpuSeconds;
        g_small.peakMegabytes = std::max(g_small.peakMegabytes, small.peakMegabytes);
        g_large.peakMegabytes = std::max(g_large.peakMegabytes, large.peakMegabytes);
    }
    state.counters["per_voucher_ratio"] = (g_large.seconds / kLargePeriod) / (g_small.seconds / kSmallPeriod);
    state.counters["peak_ratio"] = g_large.peakMegabytes / g_small.peakMegabytes;
}

} // namespace

// The reports first: their children need the book to themselves.
BENCHMARK(CashReportSizes)->Unit(benchmark::kSecond)->Iterations(4);
BENCHMARK(VoucherPdf)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(NewestVoucher)->Unit(benchmark::kMillisecond)->Iterations(100);

int main(int argc, char** argv) {
    TBenchProgram<QApplication> program(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == kChildSwitch)
        return CashReportChild(QString::fromLocal8Bit(argv[2]), argv[3], QString::fromLocal8Bit(argv[4]));
    QTemporaryDir folder;
    g_folder = folder.path();
    const auto made = std::chrono::steady_clock::now();
    g_book = MakeRealisticBook(folder);
    std::printf("book of %d + %d vouchers made in %.0f s\n", kSmallPeriod, kLargePeriod,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - made).count());
    benchmark::RunSpecifiedBenchmarks();
    if (g_reportRounds > 0)
        std::printf("cash report, %d / %d vouchers: %.2f s / %.1f s; time per voucher %d / %d: %.2f "
                    "(processor time %.2f s / %.1f s: %.2f); peak memory %.0f MB / %.0f MB: %.2f\n",
                    kSmallPeriod, kLargePeriod, g_small.seconds / g_reportRounds, g_large.seconds / g_reportRounds,
                    kLargePeriod, kSmallPeriod, (g_large.seconds / kLargePeriod) / (g_small.seconds / kSmallPeriod),
                    g_small.cpuSeconds / g_reportRounds, g_large.cpuSeconds / g_reportRounds,
                    (g_large.cpuSeconds / kLargePeriod) / (g_small.cpuSeconds / kSmallPeriod), g_large.peakMegabytes,
                    g_small.peakMegabytes, g_large.peakMegabytes / g_small.peakMegabytes);
    if (g_voucherRatio.MeasuredMean() > 0)
        std::printf("voucher to PDF with its read: first %.1f ms, repeated %.1f ms; repeated / bare PDF of the same "
                    "texts: %.2f (%.1f ms)\n",
                    g_firstSeconds * 1000, g_voucherRatio.MeasuredMean() * 1000, g_voucherRatio.Ratio(), g_voucherRatio.BaselineMean() * 1000);
    if (g_newestRatio.MeasuredMean() > 0)
        std::printf("the newest of %d vouchers / the oldest: %.2f (%.1f ms / %.1f ms)\n", kLargePeriod,
                    g_newestRatio.Ratio(), g_newestRatio.MeasuredMean() * 1000, g_newestRatio.BaselineMean() * 1000);
    return 0;
}
