#pragma once
// Where prepared pages go: the program's own preview window, and the system's print queues, where a
// printer is found by its name and never silently replaced by another.
#include "platform/uReport.h"
#include "toolkit/uToolErrors.h"

#include <functional>

class QPrinter;
class TMintaRiport;

// No printer is installed, or none is the default: the user may look at the printout instead.
class ENoPrinter : public EError {
public:
    using EError::EError;
};

class TReportOutput {
public:
    virtual ~TReportOutput() = default;
    virtual void Preview(TMintaRiport& report, const TPreparedReport& pages) = 0;
    // Throws EError naming the printer when it is unknown or the job fails; ENoPrinter when an empty
    // name or "Default" finds no default printer.
    virtual void Print(TMintaRiport& report, const TPreparedReport& pages, const QString& printer) = 0;
};

// Tests put an output of their own in place; nullptr restores the program's own.
void SetReportOutput(TReportOutput* output);
// The program's own output, installed by the windows above the reports.
void SetSystemOutput(TReportOutput* output);
// Throws EError when neither is there.
TReportOutput& ReportOutput();

// The pages are painted from the paper's corner on A4, in the report's own margins.
void PreparePrinter(QPrinter& printer, const QString& title);

// An empty name and "Default" mean the system's default printer.
bool IsDefaultPrinterName(const QString& name);
// The names of the printers installed on this computer, as the print service lists them.
QStringList InstalledPrinters();
// Tests give the list of printers; an empty function restores the print service's.
void SetInstalledPrintersSource(std::function<QStringList()> source);
