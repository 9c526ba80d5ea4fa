#include "reports/uReportOutput.h"

#include "reports/uFrmEmailKuldes.h"
#include "reports/uFrmPreview.h"
#include "reports/uMintaRiport.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

QPrinterInfo FindPrinter(const QString& name) {
    if (!IsDefaultPrinterName(name)) {
        const QPrinterInfo named = QPrinterInfo::printerInfo(name);
        if (named.isNull()) throw EError(QStringLiteral("Ismeretlen nyomtató: „%1”").arg(name));
        return named;
    }
    const QPrinterInfo system = QPrinterInfo::defaultPrinter();
    if (!system.isNull()) return system;
    if (InstalledPrinters().isEmpty()) throw ENoPrinter(QStringLiteral("Ezen a számítógépen nincs telepített nyomtató."));
    throw ENoPrinter(QStringLiteral("Nincs alapértelmezett nyomtató beállítva."));
}

void PaintOn(QPrinter& printer, const TPreparedReport& pages) {
    QPainter painter;
    if (!painter.begin(&printer))
        throw EError(QStringLiteral("A nyomtatás nem indítható: „%1”").arg(printer.printerName()));
    PaintReport(pages, printer, painter);
    if (!painter.end()) throw EError(QStringLiteral("A nyomtatás nem sikerült: „%1”").arg(printer.printerName()));
}

class TSystemOutput : public TReportOutput {
public:
    void Preview(TMintaRiport& report, const TPreparedReport& pages) override {
        TFrmPreview::Execute(pages, report.ExportInfo(), report.PrinterName, report.Title(),
                             [&report](QWidget* window, const TPreparedReport& shown) { SendReportByEmail(window, report, shown); });
    }

    void Print(TMintaRiport& report, const TPreparedReport& pages, const QString& printerName) override {
        QPrinter printer(FindPrinter(printerName), QPrinter::HighResolution);
        PreparePrinter(printer, report.Title());
        PaintOn(printer, pages);
    }
};

TReportOutput* g_output = nullptr;

} // namespace

void PreparePrinter(QPrinter& printer, const QString& title) {
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(title);
}

void SetReportOutput(TReportOutput* output) { g_output = output; }

TReportOutput& ReportOutput() {
    static TSystemOutput system;
    return g_output ? *g_output : system;
}

bool IsDefaultPrinterName(const QString& name) {
    return name.trimmed().isEmpty() || name.trimmed().compare(QStringLiteral("Default"), Qt::CaseInsensitive) == 0;
}

namespace {
std::function<QStringList()> g_installedPrinters;
}

void SetInstalledPrintersSource(std::function<QStringList()> source) { g_installedPrinters = std::move(source); }

QStringList InstalledPrinters() { return g_installedPrinters ? g_installedPrinters() : QPrinterInfo::availablePrinterNames(); }
