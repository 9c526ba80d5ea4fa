#pragma once
// Reading the exchange files of master data back: the system's XML document and any CSV file whose
// header line names the fields.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct TExchangeRow {
    QString place; // where the record stands in the file, for messages ("3. sor", "2. rekord")
    QHash<QString, QString> values; // by field name in upper case; a field the record does not give is absent
    QString problem; // why the record cannot be read as it stands; empty when it can
};

struct TExchangeData {
    QStringList fields; // every field name the file gives, in upper case, in order of appearance
    QList<TExchangeRow> rows;
    // The values are in the CSV form (CsvCellText), which cannot carry every text: a stored value is
    // compared with the file in that form.
    bool csvForm = false;
};

// The most distinct field names a file may give.
constexpr int kMaxExchangeFields = 200;

// By the file's extension (CSV or XML, in any case); any other throws "Nem támogatott file formátum".
// Throws EError when the file cannot be read, is not of its kind or is beyond the bounds (size,
// fields, nesting).
TExchangeData ReadExchangeFile(const QString& fileName);
TExchangeData ReadCsvExchange(const QString& fileName);
