#pragma once
// Reading CSV files as spreadsheet programs save them: ";" or "," between the fields, values between
// double quotes when they hold the separator, a quote or a line break, UTF-8 or Windows-1250 bytes.
#include <QList>
#include <QString>
#include <QStringList>

// The file's text: UTF-16 or UTF-32 when a byte-order mark says so, UTF-8 when the bytes are valid
// UTF-8 (a leading byte-order mark dropped), else Windows-1250.
QString DecodeTextFile(const QByteArray& bytes);

struct TCsvLine {
    int number = 0; // the line of the file where the record starts, counting from 1
    QStringList cells;
};

// The most fields a line may have.
constexpr int kMaxCsvFields = 200;

// The records of the text, the header first; the separator is the one of ";" and "," that occurs more
// often outside quotes in the first line. Cells are trimmed; empty lines are left out. Throws EError
// for a line of more than kMaxCsvFields fields.
QList<TCsvLine> ParseCsv(const QString& text);

// Reads and parses a file; throws EError when it cannot be read or is too big (ReadOutsideFile).
QList<TCsvLine> ReadCsvFile(const QString& fileName);

// Text a spreadsheet shows as text instead of running it: a leading =, +, -, @, tab or carriage
// return gets a "'" before it.
QString SpreadsheetText(const QString& text);
// A text value as the program's CSV files carry it: on one line, trimmed, without ";", shown by a
// spreadsheet as text.
QString CsvCellText(const QString& value);
// The value a cell of such a file gives back: the "'" put before a formula-like value is dropped.
QString CsvCellValue(const QString& cell);
