#include "db/uToolXmlDocument.h"

#include "db/uDmMain.h"
#include "platform/uMemTable.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolCodepage.h"
#include "toolkit/uToolDate.h"
#include "toolkit/uToolErrors.h"
#include "toolkit/uToolFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cmath>

namespace {

constexpr int kPartDigits = 6; // the form keeps at least this many digits before dropping zeros

bool XmlCanHold(char32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) || (code >= 0xE000 && code <= 0xFFFD) ||
           (code >= 0x10000 && code <= 0x10FFFF);
}

// Escaped for an element or an attribute; characters XML cannot hold are dropped, and those the code
// page cannot hold become character references.
QString Escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (char32_t code : text.toUcs4()) {
        if (!XmlCanHold(code)) continue;
        switch (code) {
        case U'&': out += QStringLiteral("&amp;"); break;
        case U'<': out += QStringLiteral("&lt;"); break;
        case U'>': out += QStringLiteral("&gt;"); break;
        case U'"': out += QStringLiteral("&quot;"); break;
        default: {
            const QString character = QString::fromUcs4(&code, 1);
            if (UnencodableCharacters(character).isEmpty()) out += character;
            else out += QStringLiteral("&#%1;").arg(quint32(code));
        }
        }
    }
    return out;
}

QString DateTimeText(const QDateTime& moment) {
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

// The declared encoding: documents that name windows-1252 were written in Windows-1250 all the same.
QString DocumentText(const QByteArray& bytes) {
    static const QRegularExpression declaration(QStringLiteral("^\\s*<\\?xml[^>]*\\?>"));
    static const QRegularExpression encoding(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']+)[\"']"), QRegularExpression::CaseInsensitiveOption);
    const QString head = QString::fromLatin1(bytes.left(200));
    const QRegularExpressionMatch declared = encoding.match(head.left(head.indexOf(QStringLiteral("?>")) + 1));
    const QString name = declared.hasMatch() ? declared.captured(1).toLower() : QString();
    QString text;
    if (name == QStringLiteral("windows-1250") || name == QStringLiteral("windows-1252")) {
        text = DecodeWin1250(bytes);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(bytes);
        if (utf8.hasError()) throw EError(QStringLiteral("A fájl nem UTF-8 kódolású, és más kódolást sem nevez meg."));
    }
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text.remove(declaration); // already decoded: the reader must not decode it again
}

} // namespace

QString XmlNumberText(double value) {
    if (value == 0 || !std::isfinite(value)) return value == 0 ? QStringLiteral("0") : QString::number(value);
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    // The shortest digits that read back to the value, and where the decimal point stands among them.
    const QString scientific = QString::number(std::fabs(value), 'e', QLocale::FloatingPointShortest);
    const qsizetype exponentAt = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(exponentAt).remove(QLatin1Char('.'));
    const int before = scientific.mid(exponentAt + 1).toInt() + 1; // digits before the point
    if (digits.size() < kPartDigits) digits += QString(kPartDigits - digits.size(), QLatin1Char('0'));
    qsizetype kept = digits.size();
    while (kept > 1 && kept > before && digits[kept - 1] == QLatin1Char('0')) --kept;
    digits.truncate(kept);
    if (before < -1 || before > kept + 2) {
        const QString mantissa = kept == 1 ? digits : digits.left(1) + QLatin1Char('.') + digits.mid(1);
        return sign + mantissa + QLatin1Char('E') + QString::number(before - 1);
    }
    if (before >= kept) return sign + digits + QString(before - kept, QLatin1Char('0'));
    if (before > 0) return sign + digits.left(before) + QLatin1Char('.') + digits.mid(before);
    return sign + QLatin1Char('.') + QString(-before, QLatin1Char('0')) + digits;
}

QByteArray XmlDocumentBytes(TMemTable& table, const QString& dataType, const QString& dataName, const QString& userName) {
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
        document.Element(5, QStringLiteral("ID"), QString::number(table.FieldCount()));
        document.Close(4, QStringLiteral("RECORD"));
    }
    document.Close(3, QStringLiteral("RECORDS"));
    document.Close(2, QStringLiteral("TABLE"));
    document.Close(1, QStringLiteral("DATA"));
    document.Close(0, QStringLiteral("Root"));
    return EncodeWin1250(document.Text());
}

void WriteXmlDocument(const QString& fileName, TMemTable& table, const QString& dataType, const QString& dataName) {
    if (!table.Active() || table.IsEmpty()) throw EError(QStringLiteral("Nincs megjeleníthető,exportálható adat!"));
    SaveFile(fileName, XmlDocumentBytes(table, dataType, dataName, dmMain->UserName()));
}

TExchangeData ReadXmlDocument(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) throw EError(QStringLiteral("A fájl nem nyitható meg: %1").arg(fileName));
    QXmlStreamReader reader(DocumentText(file.readAll()));
    TExchangeData data;
    TExchangeRow* row = nullptr;
    int depth = 0, recordDepth = -1;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QString name = reader.name().toString().toUpper();
            if (name == QStringLiteral("RECORD") && !row) {
                data.rows.append(TExchangeRow());
                row = &data.rows.last();
                recordDepth = depth;
                const QString recid = reader.attributes().value(QStringLiteral("recid")).toString();
                row->place = QStringLiteral("%1. rekord").arg(recid.isEmpty() ? QString::number(data.rows.size()) : recid);
            } else if (row && depth == recordDepth + 1) {
                const QString value = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
                if (name == QStringLiteral("RECID") || name == QStringLiteral("ID")) continue;
                if (!data.fields.contains(name)) data.fields << name;
                row->values.insert(name, value);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == recordDepth) row = nullptr;
            --depth;
        }
    }
    if (reader.hasError())
        throw EError(QStringLiteral("A fájl nem olvasható XML dokumentum (%1. sor): %2").arg(reader.lineNumber()).arg(reader.errorString()));
    return data;
}
