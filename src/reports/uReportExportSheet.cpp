/*
 * Writes the report as one worksheet through libxlsxwriter into the temporary path that
 * SaveFileThrough supplies. ColumnEdges collects the left edges of every text on every page and
 * merges edges closer than 1.5 mm, so all pages share one set of columns. Column widths follow the
 * distance between edges. Each printed line becomes the next row, pages following on with no gap.
 * WriteCell turns text that reads as an amount or a date into a number or date cell with its own
 * format.
 */
#include "reports/uReportExportSheet.h"

#include "reports/uReportExportLines.h"
#include "toolkit/uToolErrors.h"
#include "toolkit/uToolFile.h"
#include "toolkit/uToolString.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Left edges closer than this make one column.
constexpr double kSameColumnMm = 1.5;

// The left edges of the texts of every page, one per column, left to right.
std::vector<double> ColumnEdges(const TPreparedReport& report) {
    // Each edge is compared with the last edge kept, not with its neighbour: lefts 8, 8.5, 9.2 and
    // 40 give edges 8 and 40.
    std::vector<double> lefts;
    for (const TPreparedPage& page : report.pages)
        for (const TPrintedLine& line : PrintedLines(page))
            for (const TPlacedItem* text : line.texts) lefts.push_back(text->box.left());
    std::sort(lefts.begin(), lefts.end());
    std::vector<double> edges;
    for (const double left : lefts)
        if (edges.empty() || left - edges.back() > kSameColumnMm) edges.push_back(left);
    return edges;
}

lxw_col_t ColumnOf(const std::vector<double>& edges, double left) {
    // Picks the last edge no further right than left + 1.5 mm. With edges {8, 40}, a left of 39
    // falls in column 1. A left before every edge would give −1, which is held at column 0.
    const auto after = std::upper_bound(edges.begin(), edges.end(), left + kSameColumnMm);
    return lxw_col_t(std::max<std::ptrdiff_t>(after - edges.begin() - 1, 0));
}

// Created once per workbook and shared by every cell.
struct TSheetFormats {
    lxw_format* money;
    lxw_format* date;
};

void WriteCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const QString& printed, const TSheetFormats& formats) {
    const QVariant value = CellValue(printed);
    // Numbers get "#,##0.00" and dates get "yyyy.mm.dd." at midnight; any other text is written
    // unchanged as a UTF-8 string without a format.
    if (value.typeId() == QMetaType::Double) {
        worksheet_write_number(sheet, row, column, value.toDouble(), formats.money);
    } else if (value.typeId() == QMetaType::QDate) {
        const QDate date = value.toDate();
        lxw_datetime moment{date.year(), date.month(), date.day(), 0, 0, 0};
        worksheet_write_datetime(sheet, row, column, &moment, formats.date);
    } else {
        worksheet_write_string(sheet, row, column, printed.toUtf8().constData(), nullptr);
    }
}

// The texts of a line by column; two texts in one column share its cell.
void WriteLine(lxw_worksheet* sheet, lxw_row_t row, const TPrintedLine& line, const std::vector<double>& edges,
               const TSheetFormats& formats) {
    // The map keys on the column, so cells are written in column order. Texts in one column are
    // joined with a space, left to right, and their line breaks become spaces; the joined text is
    // what CellValue then judges.
    std::map<lxw_col_t, QString> cells;
    for (const TPlacedItem* text : line.texts) {
        QString& cell = cells[ColumnOf(edges, text->box.left())];
        cell += (cell.isEmpty() ? QString() : QStringLiteral(" ")) + QString(text->text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    for (const auto& [column, text] : cells) WriteCell(sheet, row, column, text, formats);
}

void SetColumnWidths(lxw_worksheet* sheet, const std::vector<double>& edges, double pageWidth) {
    constexpr double kMmPerCharacter = 1.9; // a digit of the sheet's standard font
    for (size_t column = 0; column < edges.size(); ++column) {
        const double right = column + 1 < edges.size() ? edges[column + 1] : pageWidth;
        // The width is in characters, with the last column reaching to the page's width and no
        // column narrower than 2. Edges 8 and 40 on a 210 mm page give about 16.8 and 89.5.
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), std::max(2.0, (right - edges[column]) / kMmPerCharacter), nullptr);
    }
}

void WriteWorkbook(const TPreparedReport& report, const QString& temporaryPath, const QString& path, const QString& title,
                   const QString& author) {
    // The failure is built first because it is thrown both when the workbook cannot be created and
    // when closing fails; libxlsxwriter assembles the file when the workbook is closed.
    const EError failure(QStringLiteral("A fájl nem írható: %1").arg(path));
    lxw_workbook* workbook = workbook_new(QFile::encodeName(temporaryPath).constData());
    if (!workbook) throw failure;
    QByteArray titleText = title.toUtf8();
    QByteArray authorText = author.toUtf8();
    lxw_doc_properties properties{};
    properties.title = titleText.data();
    properties.author = authorText.data();
    workbook_set_properties(workbook, &properties);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Kimutatás");
    const TSheetFormats formats{workbook_add_format(workbook), workbook_add_format(workbook)};
    format_set_num_format(formats.money, "#,##0.00");
    format_set_num_format(formats.date, "yyyy.mm.dd.");
    const std::vector<double> edges = ColumnEdges(report);
    SetColumnWidths(sheet, edges, report.pageWidth);
    // The row counter runs on across pages.
    lxw_row_t row = 0;
    for (const TPreparedPage& page : report.pages)
        for (const TPrintedLine& line : PrintedLines(page)) WriteLine(sheet, row++, line, edges, formats);
    if (workbook_close(workbook) != LXW_NO_ERROR) throw failure;
}

} // namespace

QVariant CellValue(const QString& printed) {
    // An amount has an optional minus and exactly two decimals after a comma or point. Its whole
    // part is either digits grouped in threes by a space, a no-break space or a narrow no-break
    // space, or plain digits. "1 234,50" matches; "1234.5" stays text.
    static const QRegularExpression amount(QStringLiteral("^-?\\d{1,3}([ \\x{00A0}\\x{202F}]\\d{3})*[,.]\\d\\d$|^-?\\d+[,.]\\d\\d$"));
    static const QRegularExpression date(QStringLiteral("^\\d{4}\\.\\d\\d\\.\\d\\d\\.$"));
    // Matching uses the trimmed text, but text that is not converted keeps its original spacing.
    const QString text = printed.trimmed();
    if (amount.match(text).hasMatch()) {
        try {
            return ParseAmount(text).toDouble();
        } catch (const EError&) {
            return printed; // beyond what an amount can be
        }
    }
    if (date.match(text).hasMatch()) {
        // The pattern admits impossible days such as "2023.02.30."; QDate rejects them, and they
        // stay text.
        const QDate day = QDate::fromString(text, QStringLiteral("yyyy.MM.dd."));
        if (day.isValid()) return day;
    }
    return printed;
}

void ExportSheet(const TPreparedReport& report, const QString& path, const QString& title, const QString& author) {
    // Writes nothing itself; the workbook is written into the temporary path that SaveFileThrough
    // supplies.
    SaveFileThrough(path, [&](const QString& temporaryPath) { WriteWorkbook(report, temporaryPath, path, title, author); });
}
