/*
 * Builds the whole report as indented XML in memory, then saves the bytes in one step. The
 * document has one numbered page element per prepared page. Each placed item becomes its own
 * element, in the page's item order. Solid and dotted lines share one element, told apart by an
 * attribute. Every length goes out with two decimals through QString::number, which ignores the
 * locale, so the separator is always a point.
 */
#include "reports/uReportExportXml.h"

#include "toolkit/uToolFile.h"

#include <QXmlStreamWriter>

namespace {

// For example, 210 becomes "210.00" and 4.2333 becomes "4.23".
QString Number(double value) { return QString::number(value, 'f', 2); }
QString Flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString Horizontal(Qt::Alignment align) {
    // Right is checked first, so it wins when both horizontal flags are set. An alignment with
    // neither flag is written as left.
    if (align & Qt::AlignRight) return QStringLiteral("right");
    return align & Qt::AlignHCenter ? QStringLiteral("center") : QStringLiteral("left");
}

QString Vertical(Qt::Alignment align) {
    // Bottom is checked before centre, so it wins when both are set; anything else is top.
    if (align & Qt::AlignBottom) return QStringLiteral("bottom");
    return align & Qt::AlignVCenter ? QStringLiteral("center") : QStringLiteral("top");
}

void WriteBox(QXmlStreamWriter& xml, const QRectF& box) {
    xml.writeAttribute(QStringLiteral("left"), Number(box.left()));
    xml.writeAttribute(QStringLiteral("top"), Number(box.top()));
    xml.writeAttribute(QStringLiteral("width"), Number(box.width()));
    xml.writeAttribute(QStringLiteral("height"), Number(box.height()));
}

void WriteText(QXmlStreamWriter& xml, const TPlacedItem& text) {
    xml.writeStartElement(QStringLiteral("text"));
    WriteBox(xml, text.box);
    // Every text is written with Arial as its font name; only size, bold and italic come from the
    // item.
    xml.writeAttribute(QStringLiteral("font"), QStringLiteral("Arial"));
    xml.writeAttribute(QStringLiteral("size"), QString::number(text.font.points));
    xml.writeAttribute(QStringLiteral("bold"), Flag(text.font.bold));
    xml.writeAttribute(QStringLiteral("italic"), Flag(text.font.italic));
    xml.writeAttribute(QStringLiteral("align"), Horizontal(text.align));
    xml.writeAttribute(QStringLiteral("valign"), Vertical(text.align));
    // The writer escapes characters such as "<" and "&"; line breaks stay in the text.
    xml.writeCharacters(text.text);
    xml.writeEndElement();
}

void WriteItem(QXmlStreamWriter& xml, const TPlacedItem& item) {
    switch (item.kind) {
    case TPlacedKind::Text:
        WriteText(xml, item);
        return;
    case TPlacedKind::Line:
    case TPlacedKind::DottedLine:
        // The endpoints are the box's top-left and bottom-right corners, so a box of zero height
        // gives a horizontal line.
        xml.writeEmptyElement(QStringLiteral("line"));
        xml.writeAttribute(QStringLiteral("x1"), Number(item.box.left()));
        xml.writeAttribute(QStringLiteral("y1"), Number(item.box.top()));
        xml.writeAttribute(QStringLiteral("x2"), Number(item.box.right()));
        xml.writeAttribute(QStringLiteral("y2"), Number(item.box.bottom()));
        xml.writeAttribute(QStringLiteral("dotted"), Flag(item.kind == TPlacedKind::DottedLine));
        return;
    case TPlacedKind::Frame:
        xml.writeEmptyElement(QStringLiteral("frame"));
        WriteBox(xml, item.box);
        return;
    }
}

} // namespace

void ExportXml(const TPreparedReport& report, const QString& path, const QString& title) {
    QByteArray bytes;
    // Writing into a QByteArray yields UTF-8.
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("report"));
    xml.writeAttribute(QStringLiteral("title"), title);
    xml.writeAttribute(QStringLiteral("pageWidth"), Number(report.pageWidth));
    xml.writeAttribute(QStringLiteral("pageHeight"), Number(report.pageHeight));
    xml.writeAttribute(QStringLiteral("unit"), QStringLiteral("mm"));
    for (int page = 0; page < report.PageCount(); ++page) {
        xml.writeStartElement(QStringLiteral("page"));
        // Pages are numbered from 1.
        xml.writeAttribute(QStringLiteral("number"), QString::number(page + 1));
        for (const TPlacedItem& item : report.pages[size_t(page)].items) WriteItem(xml, item);
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    // The file is written only after the document is complete.
    SaveFile(path, bytes);
}
