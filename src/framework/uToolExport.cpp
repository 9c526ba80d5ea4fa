/*
 * Turns what a TDataGrid displays into a file whose extension picks the format: tab-separated
 * Windows-1250 text, XML, HTML, or an xlsx workbook written with libxlsxwriter. LinesOf flattens
 * the grid into group captions, rows and footers, each carrying its shown texts and, for rows and
 * footers, its raw values. Every writer walks that list against the same VisibleColumns order, so
 * cell i always belongs to column i. ExportGridToFile rewrites the extension with ExportFileName
 * and dispatches on FormatOf. ExportGrid and ExportDataSet add the file prompt, error handling and
 * a hidden grid for a bare table.
 */
#include "framework/uToolExport.h"

#include "appcore/uToolMessage.h"
#include "framework/uFileDialogs.h"
#include "platform/uMemTable.h"
#include "platform/widgets/uDataGrid.h"
#include "toolkit/uToolCodepage.h"
#include "toolkit/uToolCsv.h"
#include "toolkit/uToolErrors.h"
#include "toolkit/uToolFile.h"

#include <xlsxwriter.h>

#include <QFileInfo>
#include <QXmlStreamWriter>

namespace {

enum class TExportFormat { Text, Xml, Html, Workbook };

// Compares the upper-cased suffix, so "a.Txt" is text. Any other suffix, or none at all, falls
// back to the workbook. The enum order is also the index into ExportFileName's extension table.
TExportFormat FormatOf(const QString& fileName) {
    const QString extension = QFileInfo(fileName).suffix().toUpper();
    if (extension == QLatin1String("TXT")) return TExportFormat::Text;
    if (extension == QLatin1String("XML")) return TExportFormat::Xml;
    if (extension == QLatin1String("HTM") || extension == QLatin1String("HTML")) return TExportFormat::Html;
    return TExportFormat::Workbook;
}

// One line of the export: a group caption, a row's cells or a footer's summaries.
struct TExportLine {
    enum Kind { Group, Row, Footer } kind;
    QStringList cells;
    std::vector<QVariant> values; // the raw values of a row, for numbers in the workbook
};

// A group line carries only its caption. A row gets one shown text and one raw value per visible
// column; the value is empty when the column names no table field. A group footer gets each
// column's footer text and value. For rows and footers, cells and values therefore have equal
// length, which GridAsText relies on.
std::vector<TExportLine> LinesOf(const TDataGrid& grid) {
    const std::vector<TGridColumn> columns = grid.VisibleColumns();
    std::vector<TExportLine> lines;
    for (const TDataGrid::TDisplayLine& display : grid.DisplayLines()) {
        TExportLine line{TExportLine::Row, {}, {}};
        if (display.kind == TDataGrid::TDisplayLine::Group) {
            line.kind = TExportLine::Group;
            line.cells << display.group;
        } else {
            for (const TGridColumn& column : columns) {
                if (display.kind == TDataGrid::TDisplayLine::GroupFooter) {
                    line.kind = TExportLine::Footer;
                    line.cells << grid.GroupFooterText(display.group, column);
                    line.values.push_back(grid.GroupFooterValue(display.group, column));
                    continue;
                }
                const int field = grid.Table()->FindField(column.field);
                line.values.push_back(field < 0 ? QVariant() : grid.Table()->RowValue(display.tableRow, field));
                line.cells << grid.CellText(display.tableRow, column);
            }
        }
        lines.push_back(line);
    }
    // The grand total line is added only when at least one visible column has a summary, so a grid
    // without footers gets no empty last line.
    TExportLine footer{TExportLine::Footer, {}, {}};
    bool anyFooter = false;
    for (const TGridColumn& column : columns) {
        footer.cells << grid.FooterText(column);
        footer.values.push_back(grid.FooterValue(column));
        anyFooter = anyFooter || column.footer != TSummaryKind::None;
    }
    if (anyFooter) lines.push_back(footer);
    return lines;
}

QStringList Captions(const TDataGrid& grid) {
    QStringList captions;
    for (const TGridColumn& column : grid.VisibleColumns()) captions << column.caption;
    return captions;
}

// Each group, row or footer becomes an element with one Cell per text. Row and footer cells name
// their column by caption; a group's single cell has no column.
QByteArray XmlOf(const TDataGrid& grid) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Grid"));
    const QStringList captions = Captions(grid);
    for (const TExportLine& line : LinesOf(grid)) {
        xml.writeStartElement(line.kind == TExportLine::Group ? QStringLiteral("Group")
                              : line.kind == TExportLine::Footer ? QStringLiteral("Footer")
                                                                 : QStringLiteral("Row"));
        for (qsizetype i = 0; i < line.cells.size(); ++i) {
            xml.writeStartElement(QStringLiteral("Cell"));
            // captions.value returns an empty string past the end instead of failing.
            if (line.kind != TExportLine::Group) xml.writeAttribute(QStringLiteral("column"), captions.value(i));
            xml.writeCharacters(line.cells[i]);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return bytes;
}

QByteArray HtmlOf(const TDataGrid& grid) {
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\" /></head><body>\n<table border=\"1\">\n<tr>");
    // Captions and cells are escaped, so markup in the data shows as text.
    for (const QString& caption : Captions(grid)) html += QStringLiteral("<th>") + caption.toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n");
    const qsizetype width = Captions(grid).size();
    for (const TExportLine& line : LinesOf(grid)) {
        html += QStringLiteral("<tr>");
        if (line.kind == TExportLine::Group) {
            // A group caption spans the full table width, one column per visible grid column.
            html += QStringLiteral("<td colspan=\"%1\"><b>%2</b></td>").arg(width).arg(line.cells.value(0).toHtmlEscaped());
        } else {
            for (const QString& cell : line.cells)
                html += (line.kind == TExportLine::Footer ? QStringLiteral("<td><b>%1</b></td>") : QStringLiteral("<td>%1</td>"))
                            .arg(cell.toHtmlEscaped());
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n</body></html>\n");
    return html.toUtf8();
}

// Excel's number format for a display format such as ",0.00".
QByteArray NumberFormatOf(const QString& format) {
    // Counts the characters after the first point as decimals: ",0.00" gives "#,##0.00", while
    // ",0" or an empty format gives "#,##0".
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    return decimals > 0 ? "#,##0." + QByteArray(decimals, '0') : QByteArray("#,##0");
}

// A footer's number keeps the words before it ("Max ", "Átlag ") as part of its format.
QByteArray FooterFormatOf(const TGridColumn& column) {
    // An empty footer format falls back to two decimals. The prefix is quoted literal text inside
    // the number format, so the cell keeps its numeric value while showing the word before it.
    const QByteArray number = NumberFormatOf(column.footerFormat.isEmpty() ? QStringLiteral(",0.00") : column.footerFormat);
    switch (column.footer) {
    case TSummaryKind::Max:
        return "\"Max \"" + number;
    case TSummaryKind::Average:
        return QStringLiteral("\"Átlag \"").toUtf8() + number;
    default:
        return number;
    }
}

// A sheet is named after what the grid shows; the workbook allows 31 characters and none of []:*?/\.
QByteArray SheetNameOf(const TDataGrid& grid) {
    // Forbidden characters are removed before trimming and cutting to 31, so a caption made only
    // of such characters or spaces gets the default sheet name.
    QString name = grid.Caption();
    for (const QChar forbidden : QStringLiteral("[]:*?/\\")) name.remove(forbidden);
    name = name.trimmed().left(31);
    return (name.isEmpty() ? QStringLiteral("Munka1") : name).toUtf8();
}

// Only double, 64-bit and int values count as numbers; every other type goes on to the date or
// text branch of WriteCell.
bool IsNumber(const QVariant& value) {
    const int type = value.metaType().id();
    return type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int;
}

lxw_datetime WorkbookDateTime(const QDateTime& moment) {
    const QDate date = moment.date();
    const QTime time = moment.time();
    // Seconds are kept whole; milliseconds are dropped.
    return lxw_datetime{date.year(), date.month(), date.day(), time.hour(), time.minute(), double(time.second())};
}

struct TWorkbookFormats {
    lxw_format* bold;
    lxw_format* date;
    lxw_format* dateTime;
    std::vector<lxw_format*> numbers; // per column
    std::vector<lxw_format*> footers; // per column, bold
};

TWorkbookFormats FormatsFor(lxw_workbook* workbook, const std::vector<TGridColumn>& columns) {
    // The formats are added to the workbook. numbers[i] and footers[i] follow the order of the
    // columns passed in, which WriteWorkbookTo takes from VisibleColumns just as LinesOf does, so
    // WriteCell can index them by cell number.
    TWorkbookFormats formats{workbook_add_format(workbook), workbook_add_format(workbook), workbook_add_format(workbook), {}, {}};
    format_set_bold(formats.bold);
    format_set_num_format(formats.date, "yyyy.mm.dd.");
    format_set_num_format(formats.dateTime, "yyyy.mm.dd. hh:mm");
    for (const TGridColumn& column : columns) {
        lxw_format* number = workbook_add_format(workbook);
        format_set_num_format(number, NumberFormatOf(column.format).constData());
        formats.numbers.push_back(number);
        lxw_format* footer = workbook_add_format(workbook);
        format_set_bold(footer);
        format_set_num_format(footer, FooterFormatOf(column).constData());
        formats.footers.push_back(footer);
    }
    return formats;
}

// Numbers stay numbers and dates dates; the rest is written as the grid shows it.
void WriteCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t cell, const TExportLine& line, const TGridColumn& column,
               const TWorkbookFormats& formats) {
    // A missing value reads as an invalid QVariant and falls through to the text branch.
    const QVariant value = cell < line.values.size() ? line.values[cell] : QVariant();
    const QString& text = line.cells[qsizetype(cell)];
    // Icon columns write the raw value as text, never the displayed text, and stay blank when
    // there is no value.
    if (column.icon) {
        if (value.isValid()) worksheet_write_string(sheet, row, cell, value.toString().toUtf8().constData(), nullptr);
        return;
    }
    if (IsNumber(value)) {
        // Rows use the column's display format; footers use the bold footer format with its
        // prefix.
        worksheet_write_number(sheet, row, cell, value.toDouble(),
                               line.kind == TExportLine::Row ? formats.numbers[cell] : formats.footers[cell]);
        return;
    }
    if (value.metaType().id() == QMetaType::QDateTime && value.toDateTime().isValid()) {
        lxw_datetime moment = WorkbookDateTime(value.toDateTime());
        // Midnight, or a column format that starts with the year, is written as a date alone; any
        // other time gets the date-and-time format.
        const bool dateOnly = value.toDateTime().time() == QTime(0, 0) || column.format.startsWith(QLatin1String("yyyy"));
        worksheet_write_datetime(sheet, row, cell, &moment, dateOnly ? formats.date : formats.dateTime);
        return;
    }
    // Empty text leaves the cell blank, and texts on footer lines are bold.
    if (!text.isEmpty())
        worksheet_write_string(sheet, row, cell, text.toUtf8().constData(), line.kind == TExportLine::Row ? nullptr : formats.bold);
}

// The workbook into the file at `path`; errors name `fileName`, the file the user asked for.
void WriteWorkbookTo(const TDataGrid& grid, const QString& path, const QString& fileName) {
    // Captions fill row 0 in bold, and lines start at row 1. Column widths are the grid's widths
    // divided by 7, so 70 becomes 10. A failure to create or close the workbook throws with the
    // user's file name, not the temporary path.
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook) throw EError(QStringLiteral("A fájl nem írható: %1").arg(fileName));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, SheetNameOf(grid).constData());
    const std::vector<TGridColumn> columns = grid.VisibleColumns();
    const TWorkbookFormats formats = FormatsFor(workbook, columns);
    for (size_t column = 0; column < columns.size(); ++column) {
        worksheet_write_string(sheet, 0, lxw_col_t(column), columns[column].caption.toUtf8().constData(), formats.bold);
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), columns[column].width / 7.0, nullptr);
    }
    lxw_row_t row = 1;
    for (const TExportLine& line : LinesOf(grid)) {
        if (line.kind == TExportLine::Group) {
            // A group caption goes into the first column only.
            worksheet_write_string(sheet, row, 0, line.cells.value(0).toUtf8().constData(), formats.bold);
        } else {
            // Stops at whichever is shorter, the columns or the line's cells, so a line with fewer
            // cells leaves the rest blank.
            for (size_t cell = 0; cell < columns.size() && cell < size_t(line.cells.size()); ++cell)
                WriteCell(sheet, row, lxw_col_t(cell), line, columns[cell], formats);
        }
        ++row;
    }
    if (workbook_close(workbook) != LXW_NO_ERROR) throw EError(QStringLiteral("A fájl nem írható: %1").arg(fileName));
}

void WriteWorkbook(const TDataGrid& grid, const QString& fileName) {
    // SaveFileThrough hands the lambda a temporary path to write to; the user's name is captured
    // only for error messages.
    SaveFileThrough(fileName, [&grid, &fileName](const QString& temporaryPath) { WriteWorkbookTo(grid, temporaryPath, fileName); });
}

} // namespace

QString ExportFileName(const QString& fileName) {
    // Indexed by TExportFormat, so the order must match the enum. Only the last suffix is
    // replaced: "report.htm" becomes "report.html", "report.csv" becomes "report.xlsx", and
    // "report" becomes "report.xlsx".
    static const char* const extensions[] = {"txt", "xml", "html", "xlsx"};
    const QFileInfo info(fileName);
    const QString stem = info.suffix().isEmpty() ? fileName : fileName.left(fileName.size() - info.suffix().size() - 1);
    return stem + QLatin1Char('.') + QString::fromLatin1(extensions[int(FormatOf(fileName))]);
}

namespace {

// A cell of the text export keeps its column (no tab or line break inside), and a text a spreadsheet
// would run is shown as text.
QString TextExportCell(const QString& cell, const QVariant& value) {
    // Only string values pass through SpreadsheetText; numbers and dates stay as shown. Tabs and
    // line breaks become spaces, so each line keeps one cell per column.
    QString text = value.metaType().id() == QMetaType::QString ? SpreadsheetText(cell) : cell;
    for (const QChar breaker : {QLatin1Char('\t'), QLatin1Char('\r'), QLatin1Char('\n')}) text.replace(breaker, QLatin1Char(' '));
    return text;
}

} // namespace

QString GridAsText(const TDataGrid& grid) {
    // A group caption is passed as its own string value, so it is treated like text data.
    QString text = Captions(grid).join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    for (const TExportLine& line : LinesOf(grid)) {
        QStringList cells;
        for (qsizetype cell = 0; cell < line.cells.size(); ++cell)
            cells << TextExportCell(line.cells[cell], line.kind == TExportLine::Group ? QVariant(line.cells[cell]) : line.values.at(size_t(cell)));
        text += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    return text;
}

void ExportGridToFile(const TDataGrid& grid, const QString& fileName) {
    // The format comes from the name as given, and the target carries that format's extension, so
    // the two agree.
    const QString target = ExportFileName(fileName);
    switch (FormatOf(fileName)) {
    case TExportFormat::Text:
        SaveFile(target, EncodeWin1250(GridAsText(grid)));
        break;
    case TExportFormat::Xml:
        SaveFile(target, XmlOf(grid));
        break;
    case TExportFormat::Html:
        SaveFile(target, HtmlOf(grid));
        break;
    case TExportFormat::Workbook:
        WriteWorkbook(grid, target);
        break;
    }
}

void ExportGrid(const TDataGrid& grid) {
    QString fileName;
    // A cancelled file prompt ends silently; anything the export throws is left to RunGuarded.
    if (!ChooseFile(TFileDialog::Export, fileName)) return;
    RunGuarded([&] { ExportGridToFile(grid, fileName); });
}

bool HasExportableRows(const TMemTable& table) {
    // An inactive or empty table shows the error and exports nothing.
    if (table.Active() && !table.IsEmpty()) return true;
    ShowError(QStringLiteral("Nincs megjeleníthető,exportálható adat!"));
    return false;
}

void ExportDataSet(TMemTable& table, const QString& caption) {
    if (!HasExportableRows(table)) return;
    // The grid only points at the table, so the table must stay alive until ExportGrid returns,
    // which it does here because the export runs synchronously.
    TDataGrid grid; // never shown: every field of the table as a column
    grid.SetCaption(caption);
    grid.SetTable(&table);
    ExportGrid(grid);
}
