#pragma once
// Where prepared pages can be written: one entry point for the preview, the command line and the
// e-mail, the format chosen by the target's extension. Every target is written through a temporary
// file that replaces it only when complete.
#include "platform/uReport.h"
#include "reports/uExportFormat.h"

#include <QString>
#include <QStringList>

#include <optional>

// The format that a file name's extension asks for (.pdf .html .xlsx .xml .rtf .txt .prn .png .jpg
// .bmp .tif .gif, in any case); nothing for an unknown extension.
std::optional<TExportFormat> ExportFormatForPath(const QString& path);
// The file-type filters of a save dialog, Hungarian, PDF first.
QStringList ExportFileFilters();
// Throws EError with a Hungarian sentence naming the file when the target cannot be written; an
// existing file is then left as it was.
void ExportReport(const TPreparedReport& report, const QString& path, TExportFormat format, const TExportInfo& info);
