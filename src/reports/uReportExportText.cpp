/*
 * Lays out each prepared page as rows of characters and joins the pages with form feeds. Each
 * printed line takes rows from its top position down. Each of its texts is split by TextLines for
 * its box's width in columns, and each piece is written at the column its alignment gives, counted
 * from the report's leftmost text. The dot-matrix path converts line ends to CR LF and encodes the
 * text in a code page. It writes nothing when a character has no code there.
 */
#include "reports/uReportExportText.h"

#include "reports/uReportExportLines.h"
#include "toolkit/uToolCodepage.h"
#include "toolkit/uToolErrors.h"
#include "toolkit/uToolFile.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A condensed printer's pitch (17 characters an inch) and six lines an inch: an A4 line of a report
// fits a printer line.
constexpr double kColumnMm = 25.4 / 17;
// About 4.233 mm per character row; a line whose top is 12.7 mm down falls on row 3.
constexpr double kRowMm = 25.4 / 6;
const QChar kFormFeed(0x0C);

// Rounds to the nearest column: 30 mm / 1.494 mm = 20.08 gives column 20.
int Column(double mm) { return int(std::lround(mm / kColumnMm)); }

// The first column of a text of `length` characters, by its alignment in the box.
int StartColumn(const TPlacedItem& text, qsizetype length, double leftEdge) {
    // Shifting the box makes the report's left edge column 0 on every page.
    const QRectF box = text.box.translated(-leftEdge, 0);
    // A right-aligned text ends at its box's right column: a right edge at 59.76 mm is column 40,
    // so a 6-character text starts at 34.
    if (text.align & Qt::AlignRight) return Column(box.right()) - int(length);
    // Integer halving: a 5-character text starts 2 columns left of the centre.
    if (text.align & Qt::AlignHCenter) return Column(box.center().x()) - int(length) / 2;
    return Column(box.left());
}

// The character rows of one page, written left to right.
class TCharacterPage {
public:
    explicit TCharacterPage(double leftEdge) : m_leftEdge(leftEdge) {}

    void Add(const TPrintedLine& line) {
        // Every text of the line starts on the same row. It is the row of the line's top, pushed
        // down past rows already filled by earlier lines. For example, top row 3 with m_nextFree 5
        // starts at row 5.
        const int first = std::max(m_nextFree, int(std::lround(line.top / kRowMm)));
        for (const TPlacedItem* text : line.texts) {
            // At least one column, so a box narrower than a character still gets its text.
            const QStringList pieces = TextLines(*text, std::max(1, Column(text->box.width())));
            for (qsizetype piece = 0; piece < pieces.size(); ++piece) Put(first + int(piece), *text, pieces[piece]);
            // The next line starts below the tallest text of this one.
            m_nextFree = std::max(m_nextFree, first + int(pieces.size()));
        }
    }

    // Every row ends with "\n", the last included; a page without text gives a lone "\n".
    QString Text() const { return m_rows.join(QLatin1Char('\n')) + QLatin1Char('\n'); }

private:
    void Put(int row, const TPlacedItem& text, const QString& piece) {
        while (m_rows.size() <= row) m_rows << QString();
        QString& characters = m_rows[row];
        const int used = int(characters.size());
        // A start left of column 0, for example a right-aligned text longer than its box, is
        // clamped to 0.
        int start = std::max(0, StartColumn(text, piece.size(), m_leftEdge));
        // Texts arrive left to right and a row is only appended to. A piece that would overlap
        // starts one blank after the row's end: used 12, start 10 becomes 13.
        if (used > 0) start = std::max(start, used + 1);
        characters += QString(start - used, QLatin1Char(' ')) + piece;
    }

    double m_leftEdge;
    QStringList m_rows;
    int m_nextFree = 0;
};

// Columns count from the leftmost text of the report, not from the paper's edge.
double LeftEdge(const TPreparedReport& report) {
    double left = std::numeric_limits<double>::max();
    for (const TPreparedPage& page : report.pages)
        for (const TPlacedItem& item : page.items)
            if (item.kind == TPlacedKind::Text && !item.text.trimmed().isEmpty()) left = std::min(left, item.box.left());
    // With no non-blank text in the report, columns count from the paper's edge.
    return left == std::numeric_limits<double>::max() ? 0 : left;
}

QStringList Pages(const TPreparedReport& report) {
    const double leftEdge = LeftEdge(report);
    QStringList pages;
    for (const TPreparedPage& page : report.pages) {
        // A fresh page restarts rows at the top, while the left edge stays shared so columns line
        // up across pages.
        TCharacterPage characters(leftEdge);
        for (const TPrintedLine& line : PrintedLines(page)) characters.Add(line);
        pages << characters.Text();
    }
    return pages;
}

// "page n, line m" of a position in the pages' text, for messages.
QString PlaceOf(const QString& text, qsizetype at) {
    const QString before = text.left(at);
    const QString page = before.mid(before.lastIndexOf(kFormFeed) + 1);
    return QStringLiteral("%1. oldal, %2. sor").arg(before.count(kFormFeed) + 1).arg(page.count(QLatin1Char('\n')) + 1);
}

} // namespace

QString ReportInCharacters(const TPreparedReport& report) { return Pages(report).join(kFormFeed); }

void ExportText(const TPreparedReport& report, const QString& path) { SaveFile(path, ReportInCharacters(report).toUtf8()); }

void ExportDotMatrix(const TPreparedReport& report, const QString& path, const QString& codePage) {
    // This "\n" version is kept for locating a missing character, since positions in the CR LF
    // text would differ.
    const QString text = ReportInCharacters(report) + kFormFeed;
    const TCodePageText encoded = EncodeInCodePage(QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")), codePage);
    if (!encoded.missing.isEmpty()) {
        // Finds the first occurrence of the missing text.
        const qsizetype at = text.indexOf(encoded.missing);
        throw EError(QStringLiteral("A fájl nem írható: %1\rA(z) „%2” karakter nem nyomtatható a nyomtató %3 kódlapjával "
                                    "(%4). Kérem, javítsa a szöveget, vagy válasszon másik kódlapot.")
                         .arg(path, encoded.missing, codePage, PlaceOf(text, at)));
    }
    SaveFile(path, encoded.bytes);
}
