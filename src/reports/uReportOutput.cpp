#include "reports/uReportOutput.h"

#include "app/uMessageBoxes.h"
#include "app/uToolMessage.h"
#include "reports/uMintaRiport.h"

#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QToolBar>

#include <algorithm>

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

// The page is painted from the paper's corner, in the report's own margins.
void PreparePrinter(QPrinter& printer, const QString& title) {
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(title);
}

void PaintOn(QPrinter& printer, const TPreparedReport& pages) {
    QPainter painter;
    if (!painter.begin(&printer))
        throw EError(QStringLiteral("A nyomtatás nem indítható: „%1”").arg(printer.printerName()));
    PaintReport(pages, printer, painter);
    if (!painter.end()) throw EError(QStringLiteral("A nyomtatás nem sikerült: „%1”").arg(printer.printerName()));
}

void AddExportActions(QPrintPreviewDialog& preview, TMintaRiport& report, const TPreparedReport& pages) {
    QToolBar* bar = preview.findChild<QToolBar*>();
    if (!bar) return;
    bar->addSeparator();
    QAction* pdf = bar->addAction(QStringLiteral("Exportálás PDF-fájlba…"));
    QObject::connect(pdf, &QAction::triggered, &preview, [&] {
        const QString path = QFileDialog::getSaveFileName(&preview, QStringLiteral("Exportálás PDF-fájlba"),
                                                          QStringLiteral("kimutatas.pdf"), QStringLiteral("PDF-fájl (*.pdf)"));
        if (path.isEmpty()) return;
        try {
            WriteReportPdf(pages, path, report.PdfTitle, report.PdfCreator);
        } catch (const EError& error) {
            ShowError(error.Message(), &preview);
        }
    });
    QAction* image = bar->addAction(QStringLiteral("Az oldal exportálása képként…"));
    QObject::connect(image, &QAction::triggered, &preview, [&] {
        const QString path = QFileDialog::getSaveFileName(&preview, QStringLiteral("Az oldal exportálása képként"),
                                                          QStringLiteral("oldal.png"), QStringLiteral("Kép (*.png *.jpg *.bmp)"));
        if (path.isEmpty()) return;
        // The page the preview shows.
        const QPrintPreviewWidget* view = preview.findChild<QPrintPreviewWidget*>();
        const int page = view ? std::clamp(view->currentPage() - 1, 0, pages.PageCount() - 1) : 0;
        if (!RenderReportPage(pages, page, 150).save(path)) ShowError(QStringLiteral("A kép nem írható: %1").arg(path), &preview);
    });
}

class TSystemOutput : public TReportOutput {
public:
    void Preview(TMintaRiport& report, const TPreparedReport& pages) override {
        QPrinter printer(QPrinter::HighResolution);
        PreparePrinter(printer, report.Title());
        const QPrinterInfo chosen = QPrinterInfo::printerInfo(report.PrinterName);
        if (!chosen.isNull()) printer.setPrinterName(chosen.printerName());
        QPrintPreviewDialog preview(&printer, MessageMainWindow());
        preview.setWindowTitle(QStringLiteral("Nyomtatási kép – %1").arg(report.Title()));
        if (const QScreen* screen = QGuiApplication::primaryScreen()) preview.resize(screen->availableSize() * 0.85);
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&pages](QPrinter* target) {
            QPainter painter(target);
            PaintReport(pages, *target, painter);
        });
        AddExportActions(preview, report, pages);
        preview.exec();
    }

    void Print(TMintaRiport& report, const TPreparedReport& pages, const QString& printerName) override {
        QPrinter printer(FindPrinter(printerName), QPrinter::HighResolution);
        PreparePrinter(printer, report.Title());
        PaintOn(printer, pages);
    }
};

TReportOutput* g_output = nullptr;

} // namespace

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
