/*
 * Converts between text and 8-bit code pages using two tables per page, built once from Qt's
 * decoder: byte to UTF-16 unit, and unit to byte. The Windows-1250 table is a function-local
 * static. Other pages come from a cache keyed by the trimmed, lowercase name and guarded by a
 * mutex. Encoding copies ASCII directly and stops at the first unit the table lacks: the
 * Windows-1250 path throws, and the named path reports that character. Decoding cannot fail.
 */
#include "toolkit/uToolCodepage.h"

#include "toolkit/uToolErrors.h"

#include <QHash>
#include <QMutex>
#include <QStringList>
#include <QStringDecoder>

#include <array>
#include <memory>

namespace {

// A code page as two tables, built once from the system's converter: byte -> character and back.
struct TCodePage {
    // Bytes with no single-unit meaning hold U+FFFD.
    std::array<char16_t, 256> toUnicode{};
    // Only units that came from a byte are present, so a missing key means the text cannot be
    // stored.
    QHash<char16_t, char> fromUnicode;

    explicit TCodePage(const QString& name) {
        QStringDecoder decoder(name.toLatin1().constData());
        // An unknown name leaves fromUnicode empty, which makes Known() false.
        if (!decoder.isValid()) return;
        for (int byte = 0; byte < 256; ++byte) {
            const char raw = char(byte);
            const QString decoded = decoder.decode(QByteArrayView(&raw, 1));
            // A byte that decodes to nothing, or to more than one unit, gets no reverse entry.
            const char16_t unit = decoded.size() == 1 ? decoded.at(0).unicode() : u'\uFFFD';
            toUnicode[size_t(byte)] = unit;
            // If two bytes decode to the same unit, QHash::insert keeps the later byte.
            if (unit != u'\uFFFD') fromUnicode.insert(unit, raw);
        }
    }
    bool Known() const { return !fromUnicode.isEmpty(); }
};

const TCodePage& CodePage() {
    static const TCodePage table(QStringLiteral("windows-1250"));
    return table;
}

// Every code page asked for is built once; there are only a few. An export may run on any thread.
const TCodePage& NamedCodePage(const QString& name) {
    // Tables are held through shared_ptr, so the references handed out stay at a fixed address
    // while the hash grows.
    static QHash<QString, std::shared_ptr<const TCodePage>> tables;
    static QMutex guard;
    const QMutexLocker locked(&guard);
    const QString key = name.trimmed().toLower();
    auto found = tables.constFind(key);
    // Unknown names are cached too, so asking again throws without rebuilding the table.
    if (found == tables.cend()) found = tables.insert(key, std::make_shared<const TCodePage>(key));
    if (!found.value()->Known()) throw EError(QStringLiteral("Ismeretlen kódlap: „%1”").arg(name));
    return *found.value();
}

// The character at `at` (a surrogate pair as one), for messages.
QString CharacterAt(const QString& text, qsizetype at) {
    // A high surrogate at the very end is returned alone.
    const bool pair = text.at(at).isHighSurrogate() && at + 1 < text.size();
    return text.mid(at, pair ? 2 : 1);
}

// The bytes of the text, or the position of the first character the table cannot hold.
qsizetype EncodeWith(const TCodePage& table, const QString& text, QByteArray& bytes) {
    // One byte per UTF-16 unit. A surrogate pair has no table entry, so encoding stops at its high
    // half and CharacterAt reports both units.
    bytes = QByteArray(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x80) {
            out[i] = char(unit);
            continue;
        }
        const auto found = table.fromUnicode.constFind(unit);
        if (found == table.fromUnicode.cend()) return i;
        out[i] = *found;
    }
    return -1;
}

QString DecodeWith(const TCodePage& table, const char* data, qsizetype size) {
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    // The uchar cast keeps bytes above 0x7F at indexes 128 to 255.
    for (qsizetype i = 0; i < size; ++i) out[i] = QChar(table.toUnicode[uchar(data[i])]);
    return text;
}

} // namespace

QByteArray EncodeWin1250(const QString& text) {
    QByteArray bytes;
    const qsizetype missing = EncodeWith(CodePage(), text, bytes);
    // A non-negative position means the character at that position could not be encoded.
    if (missing >= 0)
        throw EError(QStringLiteral("A(z) „%1” karakter nem tárolható (a program Windows-1250 kódlapot "
                                    "használ). Kérem, javítsa a szöveget: %2")
                         .arg(CharacterAt(text, missing), text));
    return bytes;
}

TCodePageText EncodeInCodePage(const QString& text, const QString& codePage) {
    TCodePageText result;
    const qsizetype missing = EncodeWith(NamedCodePage(codePage), text, result.bytes);
    if (missing >= 0) result.missing = CharacterAt(text, missing);
    return result;
}

QString DecodeCodePage(const QByteArray& bytes, const QString& codePage) {
    return DecodeWith(NamedCodePage(codePage), bytes.constData(), bytes.size());
}

QString UnencodableCharacters(const QString& text) {
    const TCodePage& table = CodePage();
    QString found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x80 || table.fromUnicode.contains(unit)) continue;
        const QString character = CharacterAt(text, i);
        // Skips a pair's low half so it is not checked again on its own; a character met twice is
        // listed once.
        i += character.size() - 1;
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
    // Fields are separated by '\r', following the header line.
    return QStringLiteral("A következő karakterek nem tárolhatók (a program Windows-1250 kódlapot használ). Kérem, javítsa őket:\r") +
           problems.join(QLatin1Char('\r'));
}

QString DecodeWin1250(const QByteArray& bytes) { return DecodeWin1250(bytes.constData(), bytes.size()); }

QString DecodeWin1250(const char* data, qsizetype size) { return DecodeWith(CodePage(), data, size); }
