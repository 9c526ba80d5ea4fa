/*
 * Builds an RTF document in memory and hands it to SaveFile in one write. The header sets ANSI
 * code page 1250, one Arial font, the title, the report's paper size, an 8 mm left margin and 5 mm
 * on the other sides. Each printed line from PrintedLines becomes a paragraph whose tab stops,
 * measured from the left margin, put the texts where the page has them. Each page after the first
 * starts with a page break.
 */
#include "reports/uReportExportRtf.h"

#include "reports/uReportExportLines.h"
#include "toolkit/uToolFile.h"

#include <cmath>

namespace {

// 1440 twips per inch over 25.4 mm, about 56.69 twips per mm; 210 mm gives 11906.
constexpr double kTwipsPerMm = 1440 / 25.4;

QByteArray Twips(double mm) { return QByteArray::number(std::lround(mm * kTwipsPerMm)); }

// A text at the left margin needs no tab; every other one is reached by one.
bool Tabbed(const TPlacedItem& text, double margin) {
    // Right-aligned and centred texts always need a tab to reach their stop. A left-aligned text
    // needs one when it starts more than 0.5 mm right of the margin: with a margin of 8, a text at
    // 8.3 gets none.
    return (text.align & (Qt::AlignRight | Qt::AlignHCenter)) || text.box.left() - margin > 0.5;
}

// Tab stops measured from the left margin, where each text of the line starts or, aligned to the
// right or the centre, ends or centres.
QByteArray TabStops(const TPrintedLine& line, double margin) {
    // A right-aligned text whose box ends at 100 mm, with a margin of 8, gives \tqr\tx5216 (92
    // mm).
    QByteArray stops;
    for (const TPlacedItem* text : line.texts) {
        if (text->align & Qt::AlignRight) stops += "\\tqr\\tx" + Twips(text->box.right() - margin);
        else if (text->align & Qt::AlignHCenter) stops += "\\tqc\\tx" + Twips(text->box.center().x() - margin);
        else if (Tabbed(*text, margin)) stops += "\\tx" + Twips(text->box.left() - margin);
    }
    return stops;
}

QByteArray FontOf(const TReportFont& font) {
    // \fs counts half-points, so 9 points gives \fs18. \plain first clears the previous text's
    // bold and italic. The trailing space ends the control word before the text.
    return "\\plain\\f0\\fs" + QByteArray::number(std::lround(font.points * 2)) + (font.bold ? "\\b" : "") +
           (font.italic ? "\\i" : "") + ' ';
}

QByteArray Paragraph(const TPrintedLine& line, double margin) {
    QByteArray paragraph = "\\pard" + TabStops(line, margin);
    for (const TPlacedItem* text : line.texts) {
        // The tabs here follow the same test as the stops in TabStops, one per tabbed text.
        paragraph += (Tabbed(*text, margin) ? "\\tab" : "") + FontOf(text->font) + RtfText(text->text);
    }
    return paragraph + "\\par\n";
}

QByteArray Document(const TPreparedReport& report, const QString& title, double margin) {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss Arial;}}\n{\\info{\\title " +
                     RtfText(title) + "}}\n\\paperw" + Twips(report.pageWidth) + "\\paperh" + Twips(report.pageHeight) +
                     "\\margl" + Twips(margin) + "\\margr" + Twips(5) + "\\margt" + Twips(5) + "\\margb" + Twips(5) + '\n';
    for (int page = 0; page < report.PageCount(); ++page) {
        if (page > 0) rtf += "\\page\n";
        for (const TPrintedLine& line : PrintedLines(report.pages[size_t(page)])) rtf += Paragraph(line, margin);
    }
    return rtf + "}\n";
}

} // namespace

QByteArray RtfText(const QString& text) {
    QByteArray rtf;
    for (const QChar unit : text) {
        const char16_t code = unit.unicode();
        if (code == u'\\' || code == u'{' || code == u'}') rtf += '\\' + QByteArray(1, char(code));
        else if (code == u'\n') rtf += "\\line ";
        else if (code == u'\t') rtf += "\\tab ";
        else if (code >= 0x20 && code < 0x80) rtf += char(code);
        else if (code >= 0x80) rtf += "\\u" + QByteArray::number(qint16(code)) + "\\'3f"; // "?" for old readers
    }
    return rtf;
}

void ExportRtf(const TPreparedReport& report, const QString& path, const QString& title) {
    // With a margin of 8 mm, a text standing at 8 mm sits at the margin and needs no tab.
    constexpr double kMarginMm = 8; // the reports' own left margin
    SaveFile(path, Document(report, title, kMarginMm));
}
