#include "toolkit/uToolCodepage.h"

#include "toolkit/uToolErrors.h"

#include <QHash>
#include <QStringList>
#include <QStringDecoder>

#include <array>

namespace {

// The code page as two tables, built once from the system's converter: byte -> character and back.
struct TCodePage {
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, char> fromUnicode;

    TCodePage() {
        QStringDecoder decoder("windows-1250");
        for (int byte = 0; byte < 256; ++byte) {
            const char raw = char(byte);
            const QString decoded = decoder.decode(QByteArrayView(&raw, 1));
            const char16_t unit = decoded.size() == 1 ? decoded.at(0).unicode() : u'\uFFFD';
            toUnicode[size_t(byte)] = unit;
            if (unit != u'\uFFFD') fromUnicode.insert(unit, raw);
        }
    }
};

const TCodePage& CodePage() {
    static const TCodePage table;
    return table;
}

} // namespace

QByteArray EncodeWin1250(const QString& text) {
    const TCodePage& table = CodePage();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x80) {
            out[i] = char(unit);
            continue;
        }
        const auto found = table.fromUnicode.constFind(unit);
        if (found == table.fromUnicode.cend()) {
            const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
            throw EError(QStringLiteral("A(z) „%1” karakter nem tárolható (a program Windows-1250 kódlapot "
                                        "használ). Kérem, javítsa a szöveget: %2")
                             .arg(text.mid(i, pair ? 2 : 1), text));
        }
        out[i] = *found;
    }
    return bytes;
}

QString UnencodableCharacters(const QString& text) {
    const TCodePage& table = CodePage();
    QString found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x80 || table.fromUnicode.contains(unit)) continue;
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
        const QString character = text.mid(i, pair ? 2 : 1);
        if (pair) ++i;
        if (!found.contains(character)) found += character;
    }
    return found;
}

QString CodePageReport(const QList<QPair<QString, QString>>& fields) {
    QStringList problems;
    for (const auto& [caption, text] : fields) {
        const QString characters = UnencodableCharacters(text);
        if (characters.isEmpty()) continue;
        const QString name = caption.endsWith(QLatin1Char(':')) ? caption.chopped(1) : caption; // a label's own colon
        problems << name + QStringLiteral(": „") + characters + QStringLiteral("”");
    }
    if (problems.isEmpty()) return QString();
    return QStringLiteral("A következő karakterek nem tárolhatók (a program Windows-1250 kódlapot használ). Kérem, javítsa őket:\r") +
           problems.join(QLatin1Char('\r'));
}

QString DecodeWin1250(const QByteArray& bytes) { return DecodeWin1250(bytes.constData(), bytes.size()); }

QString DecodeWin1250(const char* data, qsizetype size) {
    const TCodePage& table = CodePage();
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i) out[i] = QChar(table.toUnicode[uchar(data[i])]);
    return text;
}
