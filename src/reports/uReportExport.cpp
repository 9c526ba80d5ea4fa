#include "reports/uReportExport.h"

#include "toolkit/uToolErrors.h"

#include <QFileInfo>
#include <QImage>

#include <array>
#include <utility>

namespace {

struct TFormatName {
    const char* extension;
    TExportFormat format;
};

constexpr std::array kExtensions{
    TFormatName{"pdf", TExportFormat::Pdf},   TFormatName{"html", TExportFormat::Html},
    TFormatName{"htm", TExportFormat::Html},  TFormatName{"xlsx", TExportFormat::Xlsx},
    TFormatName{"xml", TExportFormat::Xml},   TFormatName{"rtf", TExportFormat::Rtf},
    TFormatName{"txt", TExportFormat::Text},  TFormatName{"prn", TExportFormat::DotMatrix},
    TFormatName{"png", TExportFormat::Png},   TFormatName{"jpg", TExportFormat::Jpeg},
    TFormatName{"jpeg", TExportFormat::Jpeg}, TFormatName{"bmp", TExportFormat::Bmp},
    TFormatName{"tif", TExportFormat::Tiff},  TFormatName{"tiff", TExportFormat::Tiff},
    TFormatName{"gif", TExportFormat::Gif},
};

} // namespace

std::optional<TExportFormat> ExportFormatForPath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const TFormatName& name : kExtensions)
        if (suffix == QLatin1String(name.extension)) return name.format;
    return std::nullopt;
}

QStringList ExportFileFilters() {
    return {QStringLiteral("PDF-fájl (*.pdf)"), QStringLiteral("Kép (*.png *.jpg *.bmp)")};
}

void ExportReport(const TPreparedReport& report, const QString& path, TExportFormat format, const TExportInfo& info) {
    switch (format) {
    case TExportFormat::Pdf:
        WriteReportPdf(report, path, info.title, info.creator);
        return;
    default:
        throw EError(QStringLiteral("Ez a fájltípus még nem írható: %1").arg(path));
    }
}
