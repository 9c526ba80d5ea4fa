/*
 * Turns a prepared report into one HTML document built in memory with QXmlStreamWriter and handed
 * to SaveFile in a single write. The head carries the title and the stylesheet. The body holds one
 * page-sized div per prepared page. Inside each page div an SVG drawing holds the lines and frames
 * first, then one absolutely placed div per non-empty text. Every position and size is written in
 * millimetres, so a page's CSS box, the SVG viewBox and the text boxes all share the report's own
 * coordinates.
 */
#include "reports/uReportExportHtml.h"

#include "toolkit/uToolFile.h"

#include <QXmlStreamWriter>

namespace {

// Each text div is a column flexbox, so TextStyle can set vertical alignment with justify-content.
// pre-wrap keeps the texts' own line breaks and spaces. overflow-wrap:anywhere breaks a word wider
// than its box. The drawing is pinned to the page's top-left corner. When printed, each page ends
// with a page break.
const char* const kStyle = "body{background:#888;margin:0;padding:8mm 0}"
                           ".page{position:relative;background:#fff;margin:0 auto 8mm;overflow:hidden;"
                           "box-shadow:0 0 2mm #444}"
                           ".page svg{position:absolute;left:0;top:0}"
                           ".text{position:absolute;display:flex;flex-direction:column;white-space:pre-wrap;"
                           "overflow-wrap:anywhere;line-height:1.15;font-family:Arial,'Liberation Sans',sans-serif}"
                           "@media print{body{background:none;padding:0}.page{margin:0;box-shadow:none;"
                           "break-after:page}}";

// Always two decimals, e.g. 12.5 gives "12.50mm".
QString Mm(double value) { return QString::number(value, 'f', 2) + QStringLiteral("mm"); }
// Bare numbers for SVG attributes; the viewBox set in WriteRules makes one user unit one
// millimetre.
QString Number(double value) { return QString::number(value, 'f', 2); }

QString TextStyle(const TPlacedItem& text) {
    // The first arg fills %1 to %4 with the box in millimetres, and the second fills %5 with the
    // size in points.
    QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;font-size:%5pt")
                        .arg(Mm(text.box.left()), Mm(text.box.top()), Mm(text.box.width()), Mm(text.box.height()))
                        .arg(text.font.points);
    if (text.font.bold) style += QStringLiteral(";font-weight:bold");
    if (text.font.italic) style += QStringLiteral(";font-style:italic");
    // Left and top alignment add nothing because they are the CSS defaults for this layout.
    if (text.align & Qt::AlignRight) style += QStringLiteral(";text-align:right");
    if (text.align & Qt::AlignHCenter) style += QStringLiteral(";text-align:center");
    // Vertical alignment uses justify-content, not vertical-align, because the .text class makes
    // each box a flex column.
    if (text.align & Qt::AlignVCenter) style += QStringLiteral(";justify-content:center");
    if (text.align & Qt::AlignBottom) style += QStringLiteral(";justify-content:flex-end");
    return style;
}

// A frame becomes an outline rect, since the SVG's fill is none. Any other non-text kind becomes a
// line from the box's top-left to its bottom-right, so a horizontal rule needs a box of zero
// height.
void WriteRule(QXmlStreamWriter& html, const TPlacedItem& item) {
    const QRectF& box = item.box;
    if (item.kind == TPlacedKind::Frame) {
        html.writeStartElement(QStringLiteral("rect"));
        html.writeAttribute(QStringLiteral("x"), Number(box.left()));
        html.writeAttribute(QStringLiteral("y"), Number(box.top()));
        html.writeAttribute(QStringLiteral("width"), Number(box.width()));
        html.writeAttribute(QStringLiteral("height"), Number(box.height()));
    } else {
        html.writeStartElement(QStringLiteral("line"));
        html.writeAttribute(QStringLiteral("x1"), Number(box.left()));
        html.writeAttribute(QStringLiteral("y1"), Number(box.top()));
        html.writeAttribute(QStringLiteral("x2"), Number(box.right()));
        html.writeAttribute(QStringLiteral("y2"), Number(box.bottom()));
        // The dash pattern is in millimetres: 0.3 mm drawn, 0.6 mm left blank.
        if (item.kind == TPlacedKind::DottedLine) html.writeAttribute(QStringLiteral("stroke-dasharray"), QStringLiteral("0.3 0.6"));
    }
    html.writeEndElement();
}

// The lines and frames of a page as one drawing in millimetres over the whole sheet.
void WriteRules(QXmlStreamWriter& html, const TPreparedReport& report, const TPreparedPage& page) {
    // The viewBox matches the page size, e.g. 210 × 297 mm gives "0 0 210.00 297.00". Because of
    // that, the stroke width of 0.2 is 0.2 mm. The fill and stroke set here are inherited by every
    // rect and line.
    html.writeStartElement(QStringLiteral("svg"));
    html.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("http://www.w3.org/2000/svg"));
    html.writeAttribute(QStringLiteral("width"), Mm(report.pageWidth));
    html.writeAttribute(QStringLiteral("height"), Mm(report.pageHeight));
    html.writeAttribute(QStringLiteral("viewBox"), QStringLiteral("0 0 %1 %2").arg(Number(report.pageWidth), Number(report.pageHeight)));
    html.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
    html.writeAttribute(QStringLiteral("stroke"), QStringLiteral("#000"));
    html.writeAttribute(QStringLiteral("stroke-width"), QStringLiteral("0.2"));
    for (const TPlacedItem& item : page.items)
        if (item.kind != TPlacedKind::Text) WriteRule(html, item);
    html.writeEndElement();
}

void WritePage(QXmlStreamWriter& html, const TPreparedReport& report, const TPreparedPage& page) {
    html.writeStartElement(QStringLiteral("div"));
    html.writeAttribute(QStringLiteral("class"), QStringLiteral("page"));
    html.writeAttribute(QStringLiteral("style"), QStringLiteral("width:%1;height:%2").arg(Mm(report.pageWidth), Mm(report.pageHeight)));
    // The drawing is written before the texts, so the absolutely positioned text divs that follow
    // it are painted above the rules.
    WriteRules(html, report, page); // the page is never an empty element
    for (const TPlacedItem& item : page.items) {
        // Only texts that are entirely empty are skipped; text made only of spaces still gets its
        // div.
        if (item.kind != TPlacedKind::Text || item.text.isEmpty()) continue;
        html.writeStartElement(QStringLiteral("div"));
        html.writeAttribute(QStringLiteral("class"), QStringLiteral("text"));
        html.writeAttribute(QStringLiteral("style"), TextStyle(item));
        // writeCharacters escapes markup characters, so a text containing < or & shows literally.
        html.writeCharacters(item.text);
        html.writeEndElement();
    }
    html.writeEndElement();
}

// The charset declaration matches the UTF-8 bytes that QXmlStreamWriter writes into the byte
// array.
void WriteHead(QXmlStreamWriter& html, const QString& title) {
    html.writeStartElement(QStringLiteral("head"));
    // writeEmptyElement leaves the element open for attributes, so the charset attribute lands on
    // the meta element.
    html.writeEmptyElement(QStringLiteral("meta"));
    html.writeAttribute(QStringLiteral("charset"), QStringLiteral("utf-8"));
    html.writeTextElement(QStringLiteral("title"), title);
    html.writeTextElement(QStringLiteral("style"), QString::fromLatin1(kStyle));
    html.writeEndElement();
}

} // namespace

// No XML declaration is written; the doctype comes first, as a browser expects. html and body are
// closed explicitly so the bytes form complete XML before SaveFile writes them.
void ExportHtml(const TPreparedReport& report, const QString& path, const QString& title) {
    QByteArray bytes;
    QXmlStreamWriter html(&bytes);
    html.writeDTD(QStringLiteral("<!DOCTYPE html>"));
    html.writeStartElement(QStringLiteral("html"));
    html.writeAttribute(QStringLiteral("lang"), QStringLiteral("hu"));
    WriteHead(html, title);
    html.writeStartElement(QStringLiteral("body"));
    for (const TPreparedPage& page : report.pages) WritePage(html, report, page);
    html.writeEndElement();
    html.writeEndElement();
    SaveFile(path, bytes);
}
