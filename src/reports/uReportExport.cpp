/*
 * Maps file suffixes to export formats and sends a prepared report to the writer for the chosen
 * format. ExportFormatForPath picks a format from the path's suffix, and ExportFileFilters gives
 * the matching dialog filter texts. ExportReport refuses a report with no pages and makes sure
 * that every EError it throws names the target file.
 */
#include "reports/uReportExport.h"

#include "reports/uReportExportHtml.h"
#include "reports/uReportExportImage.h"
#include "reports/uReportExportPdf.h"
#include "reports/uReportExportRtf.h"
#include "reports/uReportExportSheet.h"
#include "reports/uReportExportText.h"
#include "reports/uReportExportXml.h"
#include "toolkit/uToolErrors.h"

#include <QFileInfo>

#include <array>

namespace {

struct TFormatName {
    const char* extension;
    TExportFormat format;
};

// Several suffixes map to one format (htm and html, jpg and jpeg, tif and tiff); the lookup
// returns the first match.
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

// Each writer gets only the parts of the export info it uses; the five image formats share one
// writer, which is passed the format.
void Write(const TPreparedReport& report, const QString& path, TExportFormat format, const TExportInfo& info) {
    switch (format) {
    case TExportFormat::Pdf:
        return ExportPdf(report, path, info);
    case TExportFormat::Html:
        return ExportHtml(report, path, info.title);
    case TExportFormat::Xlsx:
        return ExportSheet(report, path, info.title, info.author);
    case TExportFormat::Xml:
        return ExportXml(report, path, info.title);
    case TExportFormat::Rtf:
        return ExportRtf(report, path, info.title);
    case TExportFormat::Text:
        return ExportText(report, path);
    case TExportFormat::DotMatrix:
        return ExportDotMatrix(report, path, info.dotMatrixCodePage);
    case TExportFormat::Png:
    case TExportFormat::Jpeg:
    case TExportFormat::Bmp:
    case TExportFormat::Tiff:
    case TExportFormat::Gif:
        return ExportImages(report, path, format);
    }
}

} // namespace

std::optional<TExportFormat> ExportFormatForPath(const QString& path) {
    // Only the part after the last dot counts, lowercased: "Jelentes.PDF" gives Pdf, while
    // "a.tar.gz" looks up "gz" and gives no format.
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const TFormatName& name : kExtensions)
        if (suffix == QLatin1String(name.extension)) return name.format;
    return std::nullopt;
}

// The filters follow the same order as kExtensions but are kept apart from it; a new format needs
// an entry in both and a case in Write.
QStringList ExportFileFilters() {
    return {QStringLiteral("PDF-fájl (*.pdf)"),
            QStringLiteral("HTML-fájl (*.html *.htm)"),
            QStringLiteral("Excel-munkafüzet (*.xlsx)"),
            QStringLiteral("XML-fájl (*.xml)"),
            QStringLiteral("RTF-dokumentum (*.rtf)"),
            QStringLiteral("Szövegfájl (*.txt)"),
            QStringLiteral("Mátrixnyomtató-szöveg (*.prn)"),
            QStringLiteral("PNG-kép (*.png)"),
            QStringLiteral("JPEG-kép (*.jpg *.jpeg)"),
            QStringLiteral("BMP-kép (*.bmp)"),
            QStringLiteral("TIFF-kép (*.tif *.tiff)"),
            QStringLiteral("GIF-kép (*.gif)")};
}

void ExportReport(const TPreparedReport& report, const QString& path, TExportFormat format, const TExportInfo& info) {
    // A report with no pages is refused before any writer is called.
    if (report.PageCount() == 0) throw EError(QStringLiteral("A fájl nem írható: %1\rA kimutatásnak nincs oldala.").arg(path));
    try {
        Write(report, path, format, info);
    } catch (const EError& error) {
        // Errors that already name the file are passed on unchanged, so the path is not named
        // twice; any other EError is thrown again with the path in front.
        if (error.Message().contains(path)) throw;
        throw EError(QStringLiteral("A fájl nem írható: %1\r%2").arg(path, error.Message()));
    }
}
