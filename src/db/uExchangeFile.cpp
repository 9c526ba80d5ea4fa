/*
 * Reads an exchange file into TExchangeData, choosing the reader by extension. A CSV file takes
 * its first line as the upper-cased field names, and each later line becomes a record keyed by
 * those names.
 */
#include "db/uExchangeFile.h"

#include "db/uToolXmlDocument.h"
#include "toolkit/uToolCsv.h"
#include "toolkit/uToolErrors.h"

#include <QFileInfo>

#include <utility>

TExchangeData ReadCsvExchange(const QString& fileName) {
    QList<TCsvLine> lines = ReadCsvFile(fileName);
    // A file with no lines, not even a header, is refused.
    if (lines.isEmpty()) throw EError(QStringLiteral("A fájl üres: %1").arg(fileName));
    TExchangeData data;
    data.csvForm = true;
    // Header cells are upper-cased so that lookups by field name ignore case.
    for (const QString& name : lines.first().cells) data.fields << name.toUpper();
    data.rows.reserve(lines.size() - 1);
    for (qsizetype index = 1; index < lines.size(); ++index) {
        TCsvLine line = std::exchange(lines[index], TCsvLine()); // the file's text is held once
        TExchangeRow row;
        row.place = QStringLiteral("%1. sor").arg(line.number);
        // A line with more cells than the header is still kept, with its problem set. Its extra
        // cells are dropped because only header positions are read.
        if (line.cells.size() > data.fields.size())
            row.problem = QStringLiteral("több mező van benne (%1), mint a fejlécben (%2).").arg(line.cells.size()).arg(data.fields.size());
        // A spreadsheet may leave the empty cells at the end of a line out.
        for (qsizetype field = 0; field < data.fields.size(); ++field) row.values.insert(data.fields[field], CsvCellValue(line.cells.value(field)));
        data.rows.append(std::move(row));
    }
    return data;
}

TExchangeData ReadExchangeFile(const QString& fileName) {
    // The extension is upper-cased, so "data.csv" and "DATA.CSV" both go to the CSV reader.
    const QString extension = QFileInfo(fileName).suffix().toUpper();
    if (extension == QStringLiteral("CSV")) return ReadCsvExchange(fileName);
    if (extension == QStringLiteral("XML")) return ReadXmlDocument(fileName);
    throw EError(QStringLiteral("Nem támogatott file formátum"));
}
