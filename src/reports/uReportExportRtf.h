#pragma once
// The RTF export: the texts in reading order for a word processor, every printed line a paragraph
// whose tab stops put the texts at their places, a page break between pages.
#include "platform/uReport.h"

#include <QByteArray>
#include <QString>

// A text as RTF: the control characters escaped, everything beyond ASCII as \uN (UTF-16 units)
// followed by \'3f, a "?" for readers that know no Unicode (a bare "?" would glue to the next word).
QByteArray RtfText(const QString& text);
// Throws EError naming the file.
void ExportRtf(const TPreparedReport& report, const QString& path, const QString& title);
