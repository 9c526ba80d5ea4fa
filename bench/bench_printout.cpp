// Turning one cash voucher of three lines into a PDF: reading it, laying it out and writing the file,
// against a bare PDF writer painting the same texts at the same places (no data, no layout). The
// first printout of the process (fonts found and loaded) is timed on its own; the repeated ones are
// taken in turns with the baseline, and the ratio is that of their means.
// The cash report of an open period of 20,000 vouchers, read, laid out and written as PDF, against a
// bare fetch of the same rows; also its pages per second.
#include "cashdesk/uPenztarBizonylatAdat.h"
#include "cashdesk/uPenztarZarasAdat.h"
#include "db/uDbHelper.h"
#include "db/uDbSchema.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "cashdesk/uCashDesk.h"
#include "reports/uRepPenztarBizonylat.h"
#include "reports/uRepPenztarJelentes.h"

#include "BenchDatabase.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kReportVouchers = 20000;
TAlternatingRatio g_ratio;
TAlternatingRatio g_reportRatio;
int g_reportPages = 0;
double g_firstSeconds = 0;
QString g_voucherId;
QString g_folder;

QString RecordVoucher() {
    dmMain->DatabaseModule().GetDbHelper().ExecOrFail(
        {"INSERT INTO TBJOGCIM VALUES ('Bér')", "INSERT INTO TBKOLTSEGHELY VALUES ('Otthon')"});
    TPenztarZaras opening;
    opening.ConfirmOpening = [](const QString&) { return true; };
    opening.PrepareClosing("HUF");
    opening.SetCountedBalance(0.0);
    opening.Close();
    TPenztarBizonylat voucher;
    voucher.PrepareNew("HUF", 1);
    voucher.SetHeaderValue("PNEVE1", "Kovács János");
    for (int line = 0; line < 3; ++line) {
        if (line > 0) voucher.NewLine();
        voucher.SetLineValue("JOGCIM", "Bér");
        voucher.SetLineValue("KOLTSEGHELY", "Otthon");
        voucher.SetLineValue("BRUTTO", 411.52);
    }
    voucher.Save();
    return voucher.VoucherId();
}

void VoucherToPdf() {
    TRepPenztarBizonylat report;
    report.LoadVoucher(g_voucherId);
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
    TRepPenztarBizonylat report;
    report.LoadVoucher(g_voucherId);
    const TPreparedReport layout = report.Prepare();
    for (auto _ : state) g_ratio.Run([&] { BarePdf(layout); }, VoucherToPdf);
    state.counters["ratio"] = g_ratio.Ratio();
}

void CashReportToPdf() {
    const QString desk = SizedDesk(kReportVouchers);
    TMemTable vouchers;
    LoadPeriodVouchers(vouchers, desk, QString());
    TRepPenztarJelentes report;
    report.LoadCashHeader(QString(), desk);
    report.LoadVouchers(vouchers);
    const TPreparedReport pages = report.Prepare();
    g_reportPages = pages.PageCount();
    WriteReportPdf(pages, g_folder + "/jelentes.pdf", report.PdfTitle, report.PdfCreator);
}

void CashReportPdf(benchmark::State& state) {
    const QByteArray sql = OpenPeriodSql(SizedDesk(kReportVouchers));
    for (auto _ : state)
        g_reportRatio.Run([&] { benchmark::DoNotOptimize(BareFetchRows(dmMain->DatabaseModule().Connection().Handle(), sql)); },
                          CashReportToPdf);
    state.counters["ratio"] = g_reportRatio.Ratio();
}

} // namespace

BENCHMARK(VoucherPdf)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(CashReportPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    TBenchProgram<QApplication> program(argc, argv);
    TBenchBook book;
    g_folder = book.Folder();
    g_voucherId = RecordVoucher();
    book.Connection().ExecuteImmediate(GeneratedVouchersSql(SizedDesk(kReportVouchers), kReportVouchers));
    const auto start = std::chrono::steady_clock::now();
    VoucherToPdf();
    g_firstSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::RunSpecifiedBenchmarks();
    std::printf("voucher to PDF: first %.1f ms, repeated %.1f ms; repeated / bare PDF of the same texts: %.2f (%.1f ms)\n",
                g_firstSeconds * 1000, g_ratio.MeasuredMean() * 1000, g_ratio.Ratio(), g_ratio.BaselineMean() * 1000);
    if (g_reportRatio.MeasuredMean() > 0)
        std::printf("cash report of %d vouchers to PDF: %.0f ms, %d pages, %.0f pages/s; / bare fetch of the rows: %.1f (%.1f ms)\n",
                    kReportVouchers, g_reportRatio.MeasuredMean() * 1000, g_reportPages,
                    g_reportPages / g_reportRatio.MeasuredMean(), g_reportRatio.Ratio(), g_reportRatio.BaselineMean() * 1000);
    return 0;
}
