/*
 * Puts a page's texts into printed lines. Each text's first line of letters is located from its
 * box, font, line count and vertical alignment. The texts are sorted by that height, grouped into
 * lines within 2 mm of each line's first text, and each line is sorted left to right. TextLines
 * then gives each text's own lines, wrapped at a character width only when its box is taller than
 * one line.
 */
#include "reports/uReportExportLines.h"

#include <algorithm>

namespace {

// 25.4 mm per inch over 72 points per inch, about 0.3528 mm per point.
constexpr double kMmPerPoint = 25.4 / 72;
// Texts whose first lines stand closer than this belong to one printed line.
constexpr double kSameLineMm = 2;

// Where the text's first line of letters stands, whatever its vertical alignment in the box.
double LetterTop(const TPlacedItem& text) {
    // For example, a 10-point text of two lines is 2 × 4.06 ≈ 8.11 mm high. Centred in a box from
    // 20 to 30 mm, its letters start at 25 − 4.06 ≈ 20.94 mm.
    const double height = FontLineHeight(text.font) * double(text.text.count(QLatin1Char('\n')) + 1);
    if (text.align & Qt::AlignVCenter) return text.box.center().y() - height / 2;
    if (text.align & Qt::AlignBottom) return text.box.bottom() - height;
    return text.box.top();
}

// Words filled into lines of at most `width` characters.
QStringList Wrapped(const QString& paragraph, int width) {
    QStringList lines;
    QString line;
    for (QString word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A word joins the line only if the line has something and the word fits after one space.
        if (!line.isEmpty() && line.size() + 1 + word.size() <= width) {
            line += QLatin1Char(' ') + word;
            continue;
        }
        if (!line.isEmpty()) lines << line;
        // A word longer than the width is cut into pieces of that width, each on its own line, and
        // the rest starts the next line: width 4 turns "abcdefghij" into "abcd", "efgh" and a line
        // beginning "ij".
        for (; word.size() > width; word.remove(0, width)) lines << word.left(width);
        line = word;
    }
    // An empty or all-space paragraph still yields one empty line, so blank lines survive.
    if (!line.isEmpty() || lines.isEmpty()) lines << line;
    return lines;
}

} // namespace

// The factor 1.15 is the same as the HTML export's line-height; 10 points gives about 4.06 mm.
double FontLineHeight(const TReportFont& font) { return font.points * kMmPerPoint * 1.15; }

std::vector<TPrintedLine> PrintedLines(const TPreparedPage& page) {
    std::vector<const TPlacedItem*> texts;
    for (const TPlacedItem& item : page.items)
        if (item.kind == TPlacedKind::Text && !item.text.trimmed().isEmpty()) texts.push_back(&item);
    // A stable sort, so texts at equal heights keep their order on the page.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const TPlacedItem* a, const TPlacedItem* b) { return LetterTop(*a) < LetterTop(*b); });
    std::vector<TPrintedLine> lines;
    for (const TPlacedItem* text : texts) {
        // The distance is measured from the line's first text, not the previous one, so a line
        // cannot creep downwards: tops 10, 11.5 and 12.5 make two lines, {10, 11.5} and {12.5}.
        if (lines.empty() || LetterTop(*text) - lines.back().top > kSameLineMm) lines.push_back({LetterTop(*text), {}});
        lines.back().texts.push_back(text);
    }
    for (TPrintedLine& line : lines)
        std::stable_sort(line.texts.begin(), line.texts.end(),
                         [](const TPlacedItem* a, const TPlacedItem* b) { return a->box.left() < b->box.left(); });
    return lines;
}

QStringList TextLines(const TPlacedItem& text, int width) {
    const QStringList paragraphs = text.text.split(QLatin1Char('\n'));
    // Only boxes taller than 1.5 line heights wrap; a one-line box keeps its own breaks however
    // long they are.
    const bool wraps = text.box.height() > 1.5 * FontLineHeight(text.font);
    if (!wraps) return paragraphs;
    QStringList lines;
    // The width is held to at least 1, because with 0 Wrapped's cutting loop would remove nothing
    // and never end.
    for (const QString& paragraph : paragraphs) lines << Wrapped(paragraph, std::max(width, 1));
    return lines;
}
