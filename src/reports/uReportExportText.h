#pragma once
// The pages laid out in characters, as a plain-text file or as text for a dot-matrix printer: every
// printed line on a line of its own, the texts at the columns their positions give (a text that
// would run into its left neighbour moves right by a blank), a form feed after each page.
#include "platform/uReport.h"

#include <QString>

// The pages as lines of characters, "\n" after each line, a form feed between pages.
QString ReportInCharacters(const TPreparedReport& report);
// UTF-8 text, form feeds between pages. Throws EError naming the file.
void ExportText(const TPreparedReport& report, const QString& path);
// The printer's code page (e.g. "CP852"), CR LF line ends, a form feed after every page so the last
// sheet comes out too. A character the code page cannot hold is refused with a Hungarian message
// naming it and its line, never printed as something else. Throws EError naming the file.
void ExportDotMatrix(const TPreparedReport& report, const QString& path, const QString& codePage);
