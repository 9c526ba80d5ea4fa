/*
 * Writes a memory table as an XML exchange document and reads such documents back. Writing walks
 * the table's rows into a Root/DATA/TABLE/RECORDS/RECORD tree through TDocumentWriter, formatting
 * each value with FieldText, and encodes the text as Windows-1250. Reading first turns the bytes
 * into text with DocumentText, which accepts a declared encoding only when the bytes agree with
 * it. TDocumentReader then walks the reader's events in one loop and collects each RECORD's child
 * elements as named text values.
 */
#include "db/uToolXmlDocument.h"

#include "platform/uMemTable.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolCodepage.h"
#include "toolkit/uToolDate.h"
#include "toolkit/uToolErrors.h"
#include "toolkit/uToolFile.h"

#include <QSet>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int kPartDigits = 6; // the form keeps at least this many digits before dropping zeros

// Accepts exactly the code points that the XML 1.0 Char rule allows: tab, line feed, carriage
// return and the listed ranges, which leave out surrogates, U+FFFE and U+FFFF.
bool XmlCanHold(char32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) || (code >= 0xE000 && code <= 0xFFFD) ||
           (code >= 0x10000 && code <= 0x10FFFF);
}

// Escaped for an element or an attribute; characters XML cannot hold are dropped, and those the code
// page cannot hold become character references.
QString Escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Working on UCS-4 keeps a surrogate pair together as one code point, so a character above
    // U+FFFF is tested and referenced whole.
    for (char32_t code : text.toUcs4()) {
        if (!XmlCanHold(code)) continue;
        switch (code) {
        case U'&': out += QStringLiteral("&amp;"); break;
        case U'<': out += QStringLiteral("&lt;"); break;
        case U'>': out += QStringLiteral("&gt;"); break;
        case U'"': out += QStringLiteral("&quot;"); break;
        default: {
            const QString character = QString::fromUcs4(&code, 1);
            // A character that UnencodableCharacters reports becomes a decimal reference, so
            // U+4E2D is written as &#20013;.
            if (UnencodableCharacters(character).isEmpty()) out += character;
            else out += QStringLiteral("&#%1;").arg(quint32(code));
        }
        }
    }
    return out;
}

QString DateTimeText(const QDateTime& moment) {
    // Local midnight is written as a plain date. Any other moment is converted to UTC, so 14:05:00
    // local time in UTC+1 is written with T13:05:00.000Z.
    if (moment.time() == QTime(0, 0)) return moment.date().toString(QStringLiteral("yyyy-MM-dd"));
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QString FieldText(const TFieldDef& def, const QVariant& value) {
    switch (def.kind) {
    case TFieldKind::Integer:
        return QString::number(value.toLongLong());
    case TFieldKind::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldKind::Float:
        return XmlNumberText(value.toDouble());
    case TFieldKind::DateTime:
        return value.isValid() && !value.isNull() ? DateTimeText(value.toDateTime()) : QString();
    default:
        return value.toString();
    }
}

// Builds the document text in memory, with CRLF line ends and two spaces of indent per level. Only
// text and attribute values are escaped; element and attribute names go in as given, and each Open
// needs a Close at the same level.
class TDocumentWriter {
public:
    void Open(int level, const QString& name, const QList<QPair<QString, QString>>& attributes = {}) {
        Indent(level);
        m_text += QLatin1Char('<') + name;
        for (const auto& [attribute, value] : attributes) m_text += QLatin1Char(' ') + attribute + QStringLiteral("=\"") + Escaped(value) + QLatin1Char('"');
        m_text += QStringLiteral(">\r\n");
    }
    void Close(int level, const QString& name) {
        Indent(level);
        m_text += QStringLiteral("</") + name + QStringLiteral(">\r\n");
    }
    void Element(int level, const QString& name, const QString& value) {
        Indent(level);
        m_text += QLatin1Char('<') + name + QLatin1Char('>') + Escaped(value) + QStringLiteral("</") + name + QStringLiteral(">\r\n");
    }
    const QString& Text() const { return m_text; }

private:
    void Indent(int level) { m_text += QString(2 * level, QLatin1Char(' ')); }
    QString m_text = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n");
};

constexpr int kMaxDepth = 16; // the document itself needs 6 levels

QString DeclaredEncoding(const QString& head) {
    // The pattern is anchored at the start and allows leading white space. The captured name is
    // lowercased, so encoding="Windows-1250" gives windows-1250, and a missing declaration or
    // attribute gives an empty string.
    static const QRegularExpression encoding(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)[\"']"),
                                             QRegularExpression::CaseInsensitiveOption);
    return encoding.match(head).captured(1).toLower();
}

bool IsUtf8WithNonAscii(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // Plain ASCII also decodes as UTF-8, so at least one character above 0x7F is required before
    // the bytes count as UTF-8 rather than the declared encoding.
    return !utf8.hasError() && std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7F; });
}

QString Decoded(const QByteArray& bytes, QStringConverter::Encoding encoding, const QString& name) {
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) throw EError(QStringLiteral("A fájl bájtjai nem felelnek meg a(z) %1 kódolásnak.").arg(name));
    return text;
}

// Sixteen-bit text told by its byte-order mark or by the zero bytes around the first "<".
std::optional<QStringConverter::Encoding> WideEncoding(const QByteArray& bytes) {
    // A UTF-8 byte-order mark is not treated as wide; those bytes go on to the UTF-8 branch of
    // DocumentText.
    if (const auto marked = QStringConverter::encodingForData(bytes); marked && *marked != QStringConverter::Utf8) return marked;
    // Without a mark only the first two bytes are checked, so this test sees sixteen-bit text only
    // when it begins with '<'.
    if (bytes.size() >= 2 && bytes[0] == '<' && bytes[1] == '\0') return QStringConverter::Utf16LE;
    if (bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] == '<') return QStringConverter::Utf16BE;
    return std::nullopt;
}

// The document's text by its declared encoding; bytes that contradict the declaration are refused
// rather than read as something else. Documents that name windows-1252 were written in Windows-1250.
QString DocumentText(const QByteArray& bytes) {
    static const QRegularExpression declaration(QStringLiteral("^\\s*<\\?xml[^>]*\\?>"));
    QString text;
    if (const auto wide = WideEncoding(bytes)) {
        text = Decoded(bytes, *wide, QStringLiteral("UTF-16"));
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        // Only the first 200 characters are searched. A declared utf-16, utf-16le or utf-16be is
        // accepted; any other name contradicts the bytes.
        const QString declared = DeclaredEncoding(text.left(200));
        if (!declared.isEmpty() && !declared.startsWith(QStringLiteral("utf-16")))
            throw EError(QStringLiteral("A fájl %1 kódolásúnak mondja magát, de a bájtjai UTF-16 kódolásúak.").arg(declared));
        return text.remove(declaration);
    }
    // Latin-1 maps every byte to one character, so the ASCII declaration reads correctly before
    // the real encoding is known.
    const QString declared = DeclaredEncoding(QString::fromLatin1(bytes.left(200)));
    const bool utf8 = declared.isEmpty() || declared == QStringLiteral("utf-8");
    // A file that declares windows-1250 but whose é is stored as the UTF-8 bytes C3 A9 is refused
    // here instead of being read as two wrong characters.
    if (!utf8 && IsUtf8WithNonAscii(bytes))
        throw EError(QStringLiteral("A fájl %1 kódolásúnak mondja magát, de a bájtjai UTF-8 kódolásúak. Mentse a fájlt a megnevezett "
                                    "kódolással, vagy írja a fejlécébe: encoding=\"UTF-8\".").arg(declared));
    if (utf8) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        text = decoder.decode(bytes);
        if (decoder.hasError())
            throw EError(declared.isEmpty() ? QStringLiteral("A fájl nem UTF-8 kódolású, és más kódolást sem nevez meg.")
                                            : QStringLiteral("A fájl UTF-8 kódolásúnak mondja magát, de a bájtjai nem azok."));
    } else if (declared == QStringLiteral("windows-1250") || declared == QStringLiteral("windows-1252")) {
        text = DecodeWin1250(bytes);
    } else {
        // Any other name is passed to Qt's converter; a name it does not know leaves the decoder
        // invalid.
        QStringDecoder decoder(declared.toLatin1().constData(), QStringDecoder::Flag::Stateless);
        if (!decoder.isValid()) throw EError(QStringLiteral("A fájl kódolását (%1) a program nem ismeri.").arg(declared));
        text = decoder.decode(bytes);
        if (decoder.hasError()) throw EError(QStringLiteral("A fájl bájtjai nem felelnek meg a(z) %1 kódolásnak.").arg(declared));
    }
    // The byte-order mark is dropped first, because the declaration pattern is anchored at the
    // start and would not match after it.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text.remove(declaration); // already decoded: the reader must not decode it again
}

// The records of the document, read without recursion: a field holds text only, and nesting and the
// number of field names are bounded.
class TDocumentReader {
public:
    explicit TDocumentReader(const QString& text) : m_reader(text) {}

    TExchangeData Read() {
        while (!m_reader.atEnd()) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartElement: Start(); break;
            // Text outside a field, such as the indentation between elements, is ignored. A
            // field's text may arrive as several Characters events, which are joined in m_value.
            case QXmlStreamReader::Characters:
                if (m_inField) m_value += m_reader.text();
                break;
            case QXmlStreamReader::EndElement: End(); break;
            default: break;
            }
        }
        // Malformed or truncated XML ends the loop with the reader's error and is reported with
        // its line number.
        if (m_reader.hasError())
            throw EError(QStringLiteral("A fájl nem olvasható XML-dokumentum (%1. sor): %2").arg(m_reader.lineNumber()).arg(m_reader.errorString()));
        return std::move(m_data);
    }

private:
    void Start() {
        // Every start element is counted, so a document nested deeper than kMaxDepth is refused at
        // the first element beyond that limit.
        if (++m_depth > kMaxDepth)
            throw EError(QStringLiteral("A fájl elemei túl mélyen ágyazódnak egymásba (%1. sor).").arg(m_reader.lineNumber()));
        const QString name = m_reader.name().toString().toUpper();
        if (m_inField)
            throw EError(QStringLiteral("%1: a(z) %2 mezőben egy %3 elem áll (%4. sor); egy mező csak szöveget tartalmazhat.")
                             .arg(Row().place, m_field, name)
                             .arg(m_reader.lineNumber()));
        // The first RECORD outside a record opens a row at whatever depth it stands. A RECORD
        // inside a record is taken as an ordinary field.
        if (m_recordDepth < 0 && name == QStringLiteral("RECORD")) {
            m_recordDepth = m_depth;
            const QString recid = m_reader.attributes().value(QStringLiteral("recid")).toString();
            m_data.rows.append(TExchangeRow());
            // The place names the row in messages: recid="7" gives "7. rekord", and a missing
            // recid falls back to the row's ordinal.
            Row().place = QStringLiteral("%1. rekord").arg(recid.isEmpty() ? QString::number(m_data.rows.size()) : recid);
        } else if (m_recordDepth >= 0 && m_depth == m_recordDepth + 1) {
            m_inField = true;
            m_field = name;
            m_value.clear();
        }
    }

    void End() {
        if (m_inField) StoreField();
        if (m_depth == m_recordDepth) m_recordDepth = -1;
        --m_depth;
    }

    void StoreField() {
        m_inField = false;
        // RECID and ID are skipped, so the record number and the field count that XmlDocumentBytes
        // writes into every record are not read back as data.
        if (m_field == QStringLiteral("RECID") || m_field == QStringLiteral("ID")) return;
        if (!m_known.contains(m_field)) {
            // A name is counted once however many records use it. The fields list keeps first-seen
            // order, and the limit is checked before a new name is added.
            if (m_known.size() == kMaxExchangeFields)
                throw EError(QStringLiteral("A fájl több mint %1 féle mezőt nevez meg, ennyit a program nem vesz át.").arg(kMaxExchangeFields));
            m_known.insert(m_field);
            m_data.fields << m_field;
        }
        Row().values.insert(m_field, m_value);
    }

    TExchangeRow& Row() { return m_data.rows.last(); }

    QXmlStreamReader m_reader;
    TExchangeData m_data;
    QSet<QString> m_known; // the field names listed so far
    int m_depth = 0;
    int m_recordDepth = -1; // the depth of the RECORD being read, or -1
    bool m_inField = false;
    QString m_field;
    QString m_value;
};

} // namespace

QString XmlNumberText(double value) {
    if (value == 0 || !std::isfinite(value)) return value == 0 ? QStringLiteral("0") : QString::number(value);
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    // The shortest digits that read back to the value, and where the decimal point stands among them.
    const QString scientific = QString::number(std::fabs(value), 'e', QLocale::FloatingPointShortest);
    const qsizetype exponentAt = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(exponentAt).remove(QLatin1Char('.'));
    // For 1234.5, the shortest form 1.2345e+03 gives the digits 12345 and an exponent of 3, so
    // four digits stand before the point.
    const int before = scientific.mid(exponentAt + 1).toInt() + 1; // digits before the point
    // Digits are padded to six, and then only trailing zeros after the point are trimmed. So
    // 1234.5 pads to 123450, trims back to 12345 and is written as 1234.5, while zeros of the
    // integer part stay.
    if (digits.size() < kPartDigits) digits += QString(kPartDigits - digits.size(), QLatin1Char('0'));
    qsizetype kept = digits.size();
    while (kept > 1 && kept > before && digits[kept - 1] == QLatin1Char('0')) --kept;
    digits.truncate(kept);
    // Scientific form is used when the point would stand more than one zero ahead of the digits or
    // more than two places past them. So 0.001 gives 1E-3, 1.2e9 keeps its padding and gives
    // 1.20000E9, and 12000000 stays 12000000.
    if (before < -1 || before > kept + 2) {
        const QString mantissa = kept == 1 ? digits : digits.left(1) + QLatin1Char('.') + digits.mid(1);
        return sign + mantissa + QLatin1Char('E') + QString::number(before - 1);
    }
    if (before >= kept) return sign + digits + QString(before - kept, QLatin1Char('0'));
    if (before > 0) return sign + digits.left(before) + QLatin1Char('.') + digits.mid(before);
    // A fraction below one has no leading zero: 0.05 is written as .05 and 0.5 as .5.
    return sign + QLatin1Char('.') + QString(-before, QLatin1Char('0')) + digits;
}

QByteArray XmlDocumentBytes(TMemTable& table, const QString& dataType, const QString& dataName, const QString& userName) {
    // Controls are disabled while the loop moves the cursor through every row, and the scope guard
    // enables them again even when a step throws.
    table.DisableControls();
    const auto resume = qScopeGuard([&table] { table.EnableControls(); });
    const QString today = FormatShortDate(Today());
    TDocumentWriter document;
    document.Open(0, QStringLiteral("Root"));
    document.Open(1, QStringLiteral("DATA"), {{QStringLiteral("date"), today}, {QStringLiteral("username"), userName.trimmed()}});
    document.Open(2, QStringLiteral("TABLE"), {{QStringLiteral("date"), today},
                                              {QStringLiteral("datatype"), dataType.trimmed()},
                                              {QStringLiteral("dataname"), dataName.trimmed()}});
    document.Open(3, QStringLiteral("RECORDS"), {{QStringLiteral("recordcount"), QString::number(table.RowCount())}});
    int sequence = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        document.Open(4, QStringLiteral("RECORD"), {{QStringLiteral("recid"), QString::number(++sequence)}});
        for (int field = 0; field < table.FieldCount(); ++field)
            document.Element(5, table.FieldDef(field).name.toUpper(), FieldText(table.FieldDef(field), table.Value(field)));
        // ID carries the number of fields, not a key; the reader skips it along with RECID.
        document.Element(5, QStringLiteral("ID"), QString::number(table.FieldCount()));
        document.Close(4, QStringLiteral("RECORD"));
    }
    document.Close(3, QStringLiteral("RECORDS"));
    document.Close(2, QStringLiteral("TABLE"));
    document.Close(1, QStringLiteral("DATA"));
    document.Close(0, QStringLiteral("Root"));
    return EncodeWin1250(document.Text());
}

void WriteXmlDocument(const QString& fileName, TMemTable& table, const QString& dataType, const QString& dataName,
                      const QString& userName) {
    // An inactive or empty table is refused before any file is written.
    if (!table.Active() || table.IsEmpty()) throw EError(QStringLiteral("Nincs megjeleníthető,exportálható adat!"));
    SaveFile(fileName, XmlDocumentBytes(table, dataType, dataName, userName));
}

// DocumentText and the reader throw EError on the failures described above, so no partial data is
// returned.
TExchangeData ReadXmlDocument(const QString& fileName) { return TDocumentReader(DocumentText(ReadOutsideFile(fileName))).Read(); }
