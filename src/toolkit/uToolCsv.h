#pragma once
// Reading CSV files as spreadsheet programs save them: ";" or "," between the fields, values between
// double quotes when they hold the separator, a quote or a line break, UTF-8 or Windows-1250 bytes.
#include <QList>
#include <QString>
#include <QStringList>

// The file's text: UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark dropped), else
// Windows-1250.
QString DecodeTextFile(const QByteArray& bytes);

struct TCsvLine {
    int number = 0; // the line of the file where the record starts, counting from 1
    QStringList cells;
};

// The records of the text, the header first; the separator is the one of ";" and "," that occurs more
// often outside quotes in the first line. Cells are trimmed; empty lines are left out.
QList<TCsvLine> ParseCsv(const QString& text);

// Reads and parses a file; throws EError when it cannot be read.
QList<TCsvLine> ReadCsvFile(const QString& fileName);
