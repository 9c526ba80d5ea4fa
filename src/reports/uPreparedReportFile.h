#pragma once
// Prepared pages kept in a file of our own and read back into the preview: an XML file holding every
// placed item, its box, font and text, and the document's properties (docs/prepared-report-format.md).
// What is read comes from outside: its size, pages, items and texts are bounded and every value is
// checked before it is used.
#include "reports/uReportExport.h"

#include <QByteArray>

// The extension the program gives the files.
inline const QString kPreparedReportSuffix = QStringLiteral("pbn");

struct TSavedReport {
    TPreparedReport pages;
    TExportInfo info;
};

// Writes through a temporary file beside the target; throws EError naming the file.
void SavePreparedReport(const TPreparedReport& pages, const TExportInfo& info, const QString& path);
QByteArray PreparedReportXml(const TPreparedReport& pages, const TExportInfo& info);
// Throws EError with a Hungarian sentence naming the file and what is wrong in it.
TSavedReport LoadPreparedReport(const QString& path);
// `source` names the file in the messages.
TSavedReport ReadPreparedReport(const QByteArray& xml, const QString& source);
