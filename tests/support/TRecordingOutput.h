#pragma once
// Takes the place of the preview and the printers in tests.
#include "reports/uMintaRiport.h"

#include <vector>

// Records every pass of the print procedure with the copy marker it carried.
class TRecordingOutput : public TReportOutput {
public:
    struct TPass {
        bool preview;
        QString printer;
        QString marker;
        TPreparedReport pages;
    };

    TRecordingOutput() { SetReportOutput(this); }
    ~TRecordingOutput() override { SetReportOutput(nullptr); }

    void Preview(TMintaRiport& report, const TPreparedReport& pages) override {
        passes.push_back(TPass{true, report.PrinterName, Marker(report), pages});
    }
    void Print(TMintaRiport& report, const TPreparedReport& pages, const QString& printer) override {
        if (int(passes.size()) + 1 == failingPass) throw EError("A nyomtató nem válaszol.");
        passes.push_back(TPass{false, printer, Marker(report), pages});
    }
    static QString Marker(const TMintaRiport& report) {
        return report.Params.RowValue(0, report.Params.FindField("PELDANYSZAM")).toString();
    }

    std::vector<TPass> passes;
    int failingPass = 0;
};
