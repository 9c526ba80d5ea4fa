#pragma once
// The spreadsheet export (.xlsx): one row per printed line, the pages one below the other, every text
// in the column of its left edge (the edges of all pages make the columns, so a table's columns stay
// columns). Printed amounts become numbers in the money format, printed dates dates.
#include "platform/uReport.h"

#include <QString>
#include <QVariant>

// What a printed text is as a cell: a double for an amount (grouped thousands, two decimals), a QDate
// for a date ("yyyy.mm.dd."), the text itself otherwise.
QVariant CellValue(const QString& printed);
// Throws EError naming the file.
void ExportSheet(const TPreparedReport& report, const QString& path, const QString& title, const QString& author);
