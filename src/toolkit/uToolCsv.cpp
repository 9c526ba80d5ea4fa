/*
 * Turns a text file's bytes into text and splits the text into CSV records. A hand-written parser
 * picks the separator from the first line and counts file lines across quoted line breaks. A
 * quoted value that is badly closed is read back as plain text. Writing and reading a cell are
 * paired: the apostrophe SpreadsheetText puts before a formula-like value is removed again by
 * CsvCellValue.
 */
#include "toolkit/uToolCsv.h"

#include "toolkit/uToolCodepage.h"
#include "toolkit/uToolErrors.h"
#include "toolkit/uToolFile.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <limits>
#include <optional>

namespace {

// Each quote toggles the state, so separators inside quotes are not counted. "a;b,c,d" gives ','.
// A tie, including no separator at all, gives ';'.
QChar SeparatorOf(const QString& text) {
    int semicolons = 0, commas = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) break;
        else if (!quoted && c == QLatin1Char(';')) ++semicolons;
        else if (!quoted && c == QLatin1Char(',')) ++commas;
    }
    return commas > semicolons ? QLatin1Char(',') : QLatin1Char(';');
}

class TCsvParser {
public:
    // m_text is a reference, so the text must outlive the parser; ParseCsv's argument lives
    // through the whole call.
    explicit TCsvParser(const QString& text) : m_text(text), m_separator(SeparatorOf(text)) {}

    QList<TCsvLine> Lines() {
        QList<TCsvLine> lines;
        while (m_pos < m_text.size()) {
            TCsvLine line;
            line.number = m_line;
            line.cells = Record();
            // A blank or space-only line yields one empty cell and is dropped, but Record has
            // already counted its line.
            if (line.cells.size() > 1 || !line.cells.first().isEmpty()) lines.append(line);
        }
        return lines;
    }

private:
    bool AtLineEnd(qsizetype pos) const {
        return pos >= m_text.size() || m_text[pos] == QLatin1Char('\r') || m_text[pos] == QLatin1Char('\n');
    }
    bool AtCellEnd(qsizetype pos) const { return AtLineEnd(pos) || m_text[pos] == m_separator; }

    // One record, its line break included.
    QStringList Record() {
        // Saved before Cell can move m_line past quoted line breaks, so the error names the line
        // where the record starts.
        const int number = m_line;
        QStringList cells{Cell()};
        while (m_pos < m_text.size() && m_text[m_pos] == m_separator) {
            ++m_pos;
            // Checked before the next cell is read: with 200 cells in hand, a further separator
            // throws.
            if (cells.size() == kMaxCsvFields)
                throw EError(QStringLiteral("A fájl %1. sorában több mint %2 mező áll, ennyit a program nem vesz át.").arg(number).arg(kMaxCsvFields));
            cells << Cell();
        }
        // CR, LF or CRLF each end one record.
        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('\r')) ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('\n')) ++m_pos;
        ++m_line;
        return cells;
    }

    // A value between quotes counts as quoted only when nothing but blanks follows its closing quote;
    // otherwise its quotes are part of a plain value.
    QString Cell() {
        const qsizetype start = m_pos;
        qsizetype pos = start;
        while (pos < m_text.size() && m_text[pos] == QLatin1Char(' ')) ++pos;
        // Once a quote was found unclosed, quotes after that point are read as plain characters.
        // This keeps each later cell from scanning to the end again.
        if (pos < m_text.size() && m_text[pos] == QLatin1Char('"') && pos < m_unclosedFrom) {
            QString value;
            int breaks = 0;
            for (++pos; pos < m_text.size(); ++pos) {
                const QChar c = m_text[pos];
                // A doubled quote inside the value yields one quote.
                if (c == QLatin1Char('"') && pos + 1 < m_text.size() && m_text[pos + 1] == QLatin1Char('"')) ++pos;
                else if (c == QLatin1Char('"')) break;
                else if (c == QLatin1Char('\n')) ++breaks;
                value += c;
            }
            if (pos >= m_text.size()) m_unclosedFrom = start; // no quote after this one can close either
            qsizetype after = pos + 1;
            while (after < m_text.size() && m_text[after] == QLatin1Char(' ')) ++after;
            // A closing quote followed by other text, as in `"ab"c;`, fails this test, and the
            // cell is read plainly as `"ab"c`.
            if (pos < m_text.size() && AtCellEnd(after)) {
                m_pos = after;
                m_line += breaks;
                return value;
            }
        }
        // The plain reading restarts at the cell's first character, leading spaces included, and
        // trims at the end.
        m_pos = start;
        while (!AtCellEnd(m_pos)) ++m_pos;
        return m_text.mid(start, m_pos - start).trimmed();
    }

    const QString& m_text;
    const QChar m_separator;
    qsizetype m_pos = 0;
    int m_line = 1;
    // Set at the start of the first cell whose quote never closes.
    qsizetype m_unclosedFrom = std::numeric_limits<qsizetype>::max(); // a quote from here on is never closed
};

} // namespace

QString DecodeTextFile(const QByteArray& bytes) {
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
        marked && *marked != QStringConverter::Utf8) { // UTF-16 or UTF-32, told by the byte-order mark
        QStringDecoder decoder(*marked, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(bytes);
        // The stateless decoder reports invalid sequences through hasError instead of keeping them
        // for a later call.
        if (decoder.hasError()) throw EError(QStringLiteral("A fájl bájtjai nem felelnek meg a bájtsorrend-jel szerinti kódolásnak."));
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        return text;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Bytes that are not valid UTF-8 fall back to Windows-1250, which decodes any byte.
    if (utf8.hasError()) text = DecodeWin1250(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

QList<TCsvLine> ParseCsv(const QString& text) { return TCsvParser(text).Lines(); }

namespace {
// The characters a spreadsheet may treat as the start of a formula; the null QChar of an empty
// text is not among them.
bool RunsInSpreadsheet(QChar first) { return QStringLiteral("=+-@\t\r").contains(first); }
} // namespace

QString SpreadsheetText(const QString& text) {
    return !text.isEmpty() && RunsInSpreadsheet(text.front()) ? QLatin1Char('\'') + text : text;
}

QString CsvCellText(const QString& value) {
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
    // Order matters: line breaks become spaces, then the text is trimmed, semicolons are removed,
    // and the guard is added last. "=A1;\r\nB" becomes "'=A1 B".
    return SpreadsheetText(QString(value).replace(lineBreaks, QStringLiteral(" ")).trimmed().remove(QLatin1Char(';')));
}

QString CsvCellValue(const QString& cell) {
    // Only an apostrophe before a guarded character is removed, so "'=SUM" gives "=SUM" while
    // "'abc" stays as it is.
    return cell.size() > 1 && cell.front() == QLatin1Char('\'') && RunsInSpreadsheet(cell[1]) ? cell.mid(1) : cell;
}

// Decoding is chosen from the bytes alone, with no name of an encoding passed in.
QList<TCsvLine> ReadCsvFile(const QString& fileName) { return ParseCsv(DecodeTextFile(ReadOutsideFile(fileName))); }
