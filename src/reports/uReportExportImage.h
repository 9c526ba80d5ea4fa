#pragma once
// The picture exports: every page a picture at kImageDotsPerInch, in grey. PNG, JPEG, BMP and GIF
// make one file per page, the first page at the name asked for and page n (from 2) at "name-n.ext";
// TIFF makes one file holding every page. Either every file is written or none is replaced.
#include "platform/uReport.h"
#include "reports/uExportFormat.h"

#include <QString>
#include <QStringList>

constexpr double kImageDotsPerInch = 150;

// The file that page `page` (from 0) of a picture export goes to.
QString PageImagePath(const QString& path, int page);
// Throws EError naming the file. `format` is one of the picture formats.
void ExportImages(const TPreparedReport& report, const QString& path, TExportFormat format);
