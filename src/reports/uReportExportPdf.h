#pragma once
// The PDF export: the pages with the document's title, author, producer and creator; no outline, no
// background, no restrictions (printing, copying and annotating are allowed).
#include "platform/uReport.h"

#include <QByteArray>
#include <QString>

struct TExportInfo;

// The document's information (title, author, producer, creator) for a PDF that Qt wrote, as an
// incremental update to append to it, made from its last kPdfTail bytes and its size: the bytes
// written before stay as they are. Throws EError when the PDF has no trailer to update.
QByteArray DocumentInfoUpdate(const QByteArray& tail, qint64 pdfSize, const TExportInfo& info);
// Throws EError naming the file.
void ExportPdf(const TPreparedReport& report, const QString& path, const TExportInfo& info);
