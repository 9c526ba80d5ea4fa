#pragma once
// The HTML export: one UTF-8 file a browser shows like the printed pages, every page as a sheet of
// paper with its texts at their places (selectable text) and its lines and frames drawn over it.
// The file is well-formed XML as well, so programs can read it back.
#include "platform/uReport.h"

#include <QString>

// Throws EError naming the file.
void ExportHtml(const TPreparedReport& report, const QString& path, const QString& title);
