/*
 * Implements the program's own output. Preview opens TFrmPreview with a callback that mails the
 * shown pages. Printing finds the printer by name, prepares a high-resolution A4 QPrinter and
 * paints all pages through one QPainter. InstallSystemOutput registers a single static instance.
 */
#include "reports/uSystemOutput.h"

#include "reports/uFrmEmailKuldes.h"
#include "reports/uFrmPreview.h"
#include "reports/uMintaRiport.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

QPrinterInfo FindPrinter(const QString& name) {
    if (!IsDefaultPrinterName(name)) {
        const QPrinterInfo named = QPrinterInfo::printerInfo(name);
        // An unknown name fails; it never falls back to the default printer.
        if (named.isNull()) throw EError(QStringLiteral("Ismeretlen nyomtató: „%1”").arg(name));
        return named;
    }
    const QPrinterInfo system = QPrinterInfo::defaultPrinter();
    if (!system.isNull()) return system;
    // Two messages tell apart a computer with no printers from one without a default.
    if (InstalledPrinters().isEmpty()) throw ENoPrinter(QStringLiteral("Ezen a számítógépen nincs telepített nyomtató."));
    throw ENoPrinter(QStringLiteral("Nincs alapértelmezett nyomtató beállítva."));
}

void PaintOn(QPrinter& printer, const TPreparedReport& pages) {
    QPainter painter;
    // begin fails when the printer cannot be opened, and nothing is painted then.
    if (!painter.begin(&printer))
        throw EError(QStringLiteral("A nyomtatás nem indítható: „%1”").arg(printer.printerName()));
    PaintReport(pages, printer, painter);
    // end reports whether the job could be completed.
    if (!painter.end()) throw EError(QStringLiteral("A nyomtatás nem sikerült: „%1”").arg(printer.printerName()));
}

class TSystemOutput : public TReportOutput {
public:
    void Preview(TMintaRiport& report, const TPreparedReport& pages) override {
        TFrmPreview::Execute(pages, report.ExportInfo(), report.PrinterName, report.Title(),
                             [&report](QWidget* window, const TPreparedReport& shown) { SendReportByEmail(window, report, shown); });
    }

    void Print(TMintaRiport& report, const TPreparedReport& pages, const QString& printerName) override {
        // The found printer's settings come first; PreparePrinter then sets A4 portrait, full page
        // and the title.
        QPrinter printer(FindPrinter(printerName), QPrinter::HighResolution);
        PreparePrinter(printer, report.Title());
        PaintOn(printer, pages);
    }
};

} // namespace

void InstallSystemOutput() {
    // The instance is built on the first call and lives until the program ends. Later calls
    // register the same object again.
    static TSystemOutput system;
    SetSystemOutput(&system);
}
