#pragma once
// What an exchange file of master data gives back, whatever its kind: the field names and the records.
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
