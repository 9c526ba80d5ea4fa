/*
 * Keeps the process-wide outputs and the source of printer names. An output set by SetReportOutput
 * takes precedence over the one from SetSystemOutput. An empty printer source falls back to the
 * print service's list.
 */
#include "reports/uReportOutput.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

TReportOutput* g_output = nullptr;
TReportOutput* g_systemOutput = nullptr;

} // namespace

void PreparePrinter(QPrinter& printer, const QString& title) {
    // Coordinates then start at the paper's corner instead of the printable area.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(title);
}

void SetReportOutput(TReportOutput* output) { g_output = output; }

void SetSystemOutput(TReportOutput* output) { g_systemOutput = output; }

TReportOutput& ReportOutput() {
    if (g_output) return *g_output;
    if (!g_systemOutput) throw EError(QStringLiteral("A nyomtatás ebben a programrészben nem érhető el."));
    return *g_systemOutput;
}

bool IsDefaultPrinterName(const QString& name) {
    // Blanks around the name and letter case are ignored, so " default " also means the default
    // printer.
    return name.trimmed().isEmpty() || name.trimmed().compare(QStringLiteral("Default"), Qt::CaseInsensitive) == 0;
}

namespace {
std::function<QStringList()> g_installedPrinters;
}

void SetInstalledPrintersSource(std::function<QStringList()> source) { g_installedPrinters = std::move(source); }

QStringList InstalledPrinters() { return g_installedPrinters ? g_installedPrinters() : QPrinterInfo::availablePrinterNames(); }
