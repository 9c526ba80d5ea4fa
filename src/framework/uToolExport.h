#pragma once
// Writing what a grid shows to a file, in the format its extension names: text, XML, HTML, or an
// Excel workbook (.xlsx) for anything else. Every row is written, with every group expanded.
#include <QString>

class TDataGrid;
class TMemTable;

// The file actually written: the extension replaced by the format's own (.txt, .xml, .html, .xlsx).
QString ExportFileName(const QString& fileName);
// Throws EError when the file cannot be written.
void ExportGridToFile(const TDataGrid& grid, const QString& fileName);
// The grid as tab-separated text: the captions, then every row.
QString GridAsText(const TDataGrid& grid);

// Asks for a file name, then exports the grid; a failure is shown in the error box.
void ExportGrid(const TDataGrid& grid);
// False, after telling the user, when the table has nothing to export.
bool HasExportableRows(const TMemTable& table);
// Exports any memory table through a hidden grid; the caption names the sheet.
void ExportDataSet(TMemTable& table, const QString& caption = QString());
