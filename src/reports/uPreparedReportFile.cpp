/*
 * Stores prepared pages and their export properties as XML, and reads such XML back with strict
 * checks. The writer emits a root carrying the version, page size and document properties, then
 * each page with its outline entries before its items. TReader walks the tree with NextChild: the
 * root, then pages, then the elements of each page. It checks every attribute against a range and
 * throws EError naming the source and line at the first fault. Limits on file size, pages, items
 * and text length bound what a single file can make the reader build.
 */
#include "reports/uPreparedReportFile.h"

#include "toolkit/uToolErrors.h"
#include "toolkit/uToolFile.h"

#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <cmath>

namespace {

const QString kRoot = QStringLiteral("pelbanor-report");
const QString kVersion = QStringLiteral("1");
// Passed to ReadOutsideFile as the largest file read; kMaxItems is counted over all pages
// together, so 10 pages of 60000 elements fail.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
constexpr int kMaxPages = 10000;
constexpr int kMaxItems = 500000; // items and outline entries over all pages
constexpr int kMaxTextLength = 100000;
// Upper bound for every position and size. Its negative is the lower bound for left, top, width,
// height and outline top; the page size must be at least 10.
constexpr double kMaxMillimetres = 10000;
// The align attribute may set only these bits. AlignRight|AlignTop (2|32 = 34) passes, while any
// other flag bit fails.
constexpr int kAllowedAlignment = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask;

struct TKindName {
    TPlacedKind kind;
    const char* element;
};
// One table serves both directions: WriteItem maps a kind to its element name and Kind maps the
// name back.
constexpr std::array kKinds{TKindName{TPlacedKind::Text, "text"}, TKindName{TPlacedKind::Line, "line"},
                            TKindName{TPlacedKind::DottedLine, "dotted-line"}, TKindName{TPlacedKind::Frame, "frame"}};

QString Number(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

void WriteItem(QXmlStreamWriter& xml, const TPlacedItem& item) {
    for (const TKindName& kind : kKinds)
        if (kind.kind == item.kind) xml.writeStartElement(QLatin1String(kind.element));
    xml.writeAttribute(QStringLiteral("left"), Number(item.box.left()));
    xml.writeAttribute(QStringLiteral("top"), Number(item.box.top()));
    xml.writeAttribute(QStringLiteral("width"), Number(item.box.width()));
    xml.writeAttribute(QStringLiteral("height"), Number(item.box.height()));
    // Only texts carry a font, an alignment and content; the other kinds are empty elements, which
    // ReadItem requires.
    if (item.kind == TPlacedKind::Text) {
        xml.writeAttribute(QStringLiteral("points"), Number(item.font.points));
        if (item.font.bold) xml.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
        if (item.font.italic) xml.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("align"), QString::number(int(item.align)));
        xml.writeCharacters(item.text);
    }
    xml.writeEndElement();
}

// Reads the elements below the root; every fault throws with the line it was found on.
class TReader {
public:
    TReader(const QByteArray& bytes, const QString& source) : m_xml(bytes), m_source(source) {}

    // The root must come first, every child of it must be a page, and a file with no page is
    // refused.
    TSavedReport Run() {
        ReadRoot();
        while (NextChild()) {
            if (m_xml.name() != QLatin1String("page")) Fail(QStringLiteral("ismeretlen elem: „%1”").arg(m_xml.name()));
            // Checked before adding a page, so page 10000 is accepted and page 10001 fails.
            if (m_result.pages.PageCount() >= kMaxPages) Fail(QStringLiteral("túl sok oldal (legfeljebb %1)").arg(kMaxPages));
            m_result.pages.pages.emplace_back();
            ReadPage(m_result.pages.pages.back());
        }
        if (m_result.pages.pages.empty()) Fail(QStringLiteral("nincs benne egy oldal sem"));
        return std::move(m_result);
    }

private:
    [[noreturn]] void Fail(const QString& reason) const {
        throw EError(QStringLiteral("A nyomtatási kép hibás (%1, %2. sor): %3").arg(m_source).arg(m_xml.lineNumber()).arg(reason));
    }

    // The next start element inside the current one; false at its end.
    bool NextChild() {
        // Comments, processing instructions and whitespace text are skipped. Callers therefore
        // only ever see a start element (true) or an end element (false).
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
                return false;
            // A DTD or entity reference rejects the file. Fail never returns, so no case falls
            // through.
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
                Fail(QStringLiteral("dokumentumtípus-leírást és egyedhivatkozást nem tartalmazhat"));
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace()) Fail(QStringLiteral("szöveg áll elemen kívül"));
                break;
            case QXmlStreamReader::Invalid:
                Fail(QStringLiteral("az XML szerkezete sérült"));
            default:
                break;
            }
        }
        // Running out of data before the matching end element is a fault too.
        Fail(QStringLiteral("a fájl idő előtt véget ér"));
    }

    void ReadRoot() {
        bool ours = false;
        try {
            // A fault while finding the first element, such as a file that is not XML at all, is
            // reported as a foreign file instead of as a line-numbered fault.
            ours = NextChild() && m_xml.name() == kRoot;
        } catch (const EError&) {
            // not even the start of our XML: said as such below
        }
        if (!ours) throw EError(QStringLiteral("A fájl nem Pelbanor nyomtatási kép: %1").arg(m_source));
        const QString version = m_xml.attributes().value(QStringLiteral("version")).toString();
        // Only an exact version match is read; the version shown is cut to 20 characters.
        if (version != kVersion)
            throw EError(QStringLiteral("A nyomtatási kép „%1” változatú, ez a program az „%2” változatot olvassa: %3")
                             .arg(version.left(20), kVersion, m_source));
        m_result.pages.pageWidth = Value(QStringLiteral("width"), 10);
        m_result.pages.pageHeight = Value(QStringLiteral("height"), 10);
        m_result.info.title = Text(QStringLiteral("title"));
        m_result.info.author = Text(QStringLiteral("author"));
        m_result.info.producer = Text(QStringLiteral("producer"));
        m_result.info.creator = Text(QStringLiteral("creator"));
    }

    void ReadPage(TPreparedPage& page) {
        while (NextChild()) {
            // The counter runs across pages and counts outline entries as well as items.
            if (++m_items > kMaxItems) Fail(QStringLiteral("túl sok elem (legfeljebb %1)").arg(kMaxItems));
            if (m_xml.name() == QLatin1String("outline")) {
                const double top = Value(QStringLiteral("top"), -kMaxMillimetres);
                page.outline.push_back(TOutlineEntry{ElementText(), top});
                continue;
            }
            page.items.push_back(ReadItem());
        }
    }

    TPlacedItem ReadItem() {
        TPlacedItem item;
        item.kind = Kind();
        // All four may be as low as -kMaxMillimetres, so a negative width or height is accepted.
        item.box = QRectF(Value(QStringLiteral("left"), -kMaxMillimetres), Value(QStringLiteral("top"), -kMaxMillimetres),
                          Value(QStringLiteral("width"), -kMaxMillimetres),
                          Value(QStringLiteral("height"), -kMaxMillimetres));
        if (item.kind != TPlacedKind::Text) {
            // A non-text element must be empty; NextChild then consumes its end element and
            // returns false.
            if (NextChild()) Fail(QStringLiteral("ismeretlen elem: „%1”").arg(m_xml.name()));
            return item;
        }
        // Font size from 1 to 1000 points.
        item.font.points = Value(QStringLiteral("points"), 1, 1000);
        item.font.bold = Flag(QStringLiteral("bold"));
        item.font.italic = Flag(QStringLiteral("italic"));
        bool ok = false;
        const int align = m_xml.attributes().value(QStringLiteral("align")).toInt(&ok);
        // "34" passes, while "-1", "abc" or a missing attribute fail.
        if (!ok || align < 0 || (align & ~kAllowedAlignment)) Fail(BadValue(QStringLiteral("align")));
        item.align = Qt::Alignment(align);
        // readElementText consumes the end element, so ReadPage's next NextChild continues at the
        // following sibling.
        item.text = ElementText();
        return item;
    }

    TPlacedKind Kind() {
        for (const TKindName& kind : kKinds)
            if (m_xml.name() == QLatin1String(kind.element)) return kind.kind;
        Fail(QStringLiteral("ismeretlen elem: „%1”").arg(m_xml.name()));
    }

    static QString BadValue(const QString& attribute) { return QStringLiteral("hiányzó vagy hibás érték: „%1”").arg(attribute); }

    double Value(const QString& attribute, double minimum, double maximum = kMaxMillimetres) {
        bool ok = false;
        const double value = m_xml.attributes().value(attribute).toDouble(&ok);
        if (!ok || !std::isfinite(value) || value < minimum || value > maximum) Fail(BadValue(attribute));
        return value;
    }

    bool Flag(const QString& attribute) {
        const QStringView value = m_xml.attributes().value(attribute);
        // A missing attribute or "0" gives false and "1" gives true; anything else, such as
        // "true", fails.
        if (value.isEmpty() || value == QLatin1String("0")) return false;
        if (value == QLatin1String("1")) return true;
        Fail(BadValue(attribute));
    }

    QString Text(const QString& attribute) {
        const QStringView value = m_xml.attributes().value(attribute);
        if (value.size() > kMaxTextLength) Fail(QStringLiteral("túl hosszú szöveg: „%1”").arg(attribute));
        return value.toString();
    }

    QString ElementText() {
        // ErrorOnUnexpectedElement turns a nested element into a reader error, which hasError
        // reports.
        const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError()) Fail(QStringLiteral("az XML szerkezete sérült"));
        if (text.size() > kMaxTextLength) Fail(QStringLiteral("túl hosszú szöveg (legfeljebb %1 betű)").arg(kMaxTextLength));
        return text;
    }

    QXmlStreamReader m_xml;
    QString m_source;
    TSavedReport m_result;
    int m_items = 0;
};

} // namespace

QByteArray PreparedReportXml(const TPreparedReport& pages, const TExportInfo& info) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(kRoot);
    xml.writeAttribute(QStringLiteral("version"), kVersion);
    xml.writeAttribute(QStringLiteral("width"), Number(pages.pageWidth));
    xml.writeAttribute(QStringLiteral("height"), Number(pages.pageHeight));
    xml.writeAttribute(QStringLiteral("title"), info.title);
    xml.writeAttribute(QStringLiteral("author"), info.author);
    xml.writeAttribute(QStringLiteral("producer"), info.producer);
    xml.writeAttribute(QStringLiteral("creator"), info.creator);
    for (const TPreparedPage& page : pages.pages) {
        xml.writeStartElement(QStringLiteral("page"));
        for (const TOutlineEntry& entry : page.outline) {
            xml.writeStartElement(QStringLiteral("outline"));
            xml.writeAttribute(QStringLiteral("top"), Number(entry.top));
            xml.writeCharacters(entry.text);
            xml.writeEndElement();
        }
        for (const TPlacedItem& item : page.items) WriteItem(xml, item);
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    // A control character in a text has no place in XML.
    if (xml.hasError()) throw EError(QStringLiteral("A nyomtatási kép olyan jelet tartalmaz, amely nem menthető."));
    return bytes;
}

void SavePreparedReport(const TPreparedReport& pages, const TExportInfo& info, const QString& path) {
    SaveFile(path, PreparedReportXml(pages, info));
}

// The size limit is applied when reading from disk; the path is the source named in fault
// messages.
TSavedReport LoadPreparedReport(const QString& path) { return ReadPreparedReport(ReadOutsideFile(path, kMaxFileBytes), path); }

// A new reader for each call, so no state is kept between loads.
TSavedReport ReadPreparedReport(const QByteArray& xml, const QString& source) { return TReader(xml, source).Run(); }
