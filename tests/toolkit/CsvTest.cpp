/*
 * Tests ParseCsv on spreadsheet exports: semicolon or comma separators, quoting and doubled
 * quotes, line breaks inside quotes, skipped blank lines, trimmed cells, and the line each record
 * starts on. It also tests how DecodeTextFile chooses between UTF-8 and Windows-1250.
 */
#include "toolkit/uToolCsv.h"

#include <gtest/gtest.h>

namespace {

// Drops the line numbers so the cases compare cells only.
QList<QStringList> Cells(const QString& text) {
    QList<QStringList> cells;
    for (const TCsvLine& line : ParseCsv(text)) cells << line.cells;
    return cells;
}

} // namespace

TEST(Csv, SpreadsheetFormsAreRead) {
    const struct {
        const char* text;
        QList<QStringList> cells;
    } cases[] = {
        {"A;B\r\n1;2\r\n", {{"A", "B"}, {"1", "2"}}},
        {"A,B\n1,2", {{"A", "B"}, {"1", "2"}}},                                   // comma, no final line break
        {"A;B\r\n\r\n 1 ; 2 \r\n", {{"A", "B"}, {"1", "2"}}},                     // empty line left out, cells trimmed
        {"A;B\r\n\"x;y\";\"say \"\"hi\"\"\"\r\n", {{"A", "B"}, {"x;y", "say \"hi\""}}},
        {"A;B\r\n\"two\r\nlines\";2\r\n", {{"A", "B"}, {"two\r\nlines", "2"}}},
        {"A;B\r\n\"Öcsi\" Bt.;Kiss \"Öcsi\"\r\n", {{"A", "B"}, {"\"Öcsi\" Bt.", "Kiss \"Öcsi\""}}}, // quotes inside a plain value stay
        {"A;B\r\n1;\r\n", {{"A", "B"}, {"1", ""}}},
        {"Név,\"Pécs; Fő u. 1.\",Irsz\r\n", {{"Név", "Pécs; Fő u. 1.", "Irsz"}}}, // separators counted outside quotes
    };
    for (const auto& test : cases) {
        // Tags every failure with the input text.
        SCOPED_TRACE(test.text);
        EXPECT_EQ(Cells(QString::fromUtf8(test.text)), test.cells);
    }
}

TEST(Csv, EachRecordKnowsTheLineItStartsOn) {
    const QList<TCsvLine> lines = ParseCsv(QStringLiteral("A;B\r\n\"x\r\ny\";1\r\n\r\nz;2\r\n"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].number, 1);
    EXPECT_EQ(lines[1].number, 2);
    EXPECT_EQ(lines[2].number, 5);
}

TEST(Csv, Utf8OrWindows1250) {
    // With the byte order mark the rest is UTF-8; bytes that are not valid UTF-8 are read as
    // Windows-1250.
    EXPECT_EQ(DecodeTextFile(QByteArray("\xEF\xBB\xBF\xC5\x91z")), QStringLiteral("őz")); // UTF-8 with its mark
    EXPECT_EQ(DecodeTextFile(QByteArray("\xF5z\xFB")), QStringLiteral("őzű"));            // not UTF-8: Windows-1250
}
