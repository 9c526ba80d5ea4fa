#include "db/uExchangeFile.h"

#include "db/uToolXmlDocument.h"
#include "toolkit/uToolCsv.h"
#include "toolkit/uToolErrors.h"

#include <QFileInfo>

TExchangeData ReadCsvExchange(const QString& fileName) {
    const QList<TCsvLine> lines = ReadCsvFile(fileName);
    if (lines.isEmpty()) throw EError(QStringLiteral("A fájl üres: %1").arg(fileName));
    TExchangeData data;
    for (const QString& name : lines.first().cells) data.fields << name.toUpper();
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const TCsvLine& line = lines[index];
        TExchangeRow row;
        row.place = QStringLiteral("%1. sor").arg(line.number);
        if (line.cells.size() > data.fields.size())
            row.problem = QStringLiteral("több mező van benne, mint a fejlécben (%1 a %2 helyett).").arg(line.cells.size()).arg(data.fields.size());
        // A spreadsheet may leave the empty cells at the end of a line out.
        for (qsizetype field = 0; field < data.fields.size(); ++field) row.values.insert(data.fields[field], line.cells.value(field));
        data.rows.append(row);
    }
    return data;
}

TExchangeData ReadExchangeFile(const QString& fileName) {
    const QString extension = QFileInfo(fileName).suffix().toUpper();
    if (extension == QStringLiteral("CSV")) return ReadCsvExchange(fileName);
    if (extension == QStringLiteral("XML")) return ReadXmlDocument(fileName);
    throw EError(QStringLiteral("Nem támogatott file formátum"));
}
