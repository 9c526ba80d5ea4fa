#include "toolkit/uToolCodepage.h"

#include "toolkit/uToolErrors.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr const char* kCodePage = "windows-1250";

QString FirstUnencodable(const QString& text) {
    for (const uint codePoint : text.toUcs4()) {
        const QString single = QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1);
        QStringEncoder encoder(kCodePage);
        const QByteArray bytes = encoder.encode(single);
        Q_UNUSED(bytes);
        if (encoder.hasError()) return single;
    }
    return QString();
}
} // namespace

QByteArray EncodeWin1250(const QString& text) {
    QStringEncoder encoder(kCodePage);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) {
        throw EError(QStringLiteral("A(z) „%1” karakter nem tárolható (a program Windows-1250 kódlapot "
                                    "használ). Kérem, javítsa a szöveget: %2")
                         .arg(FirstUnencodable(text), text));
    }
    return bytes;
}

QString DecodeWin1250(const QByteArray& bytes) {
    QStringDecoder decoder(kCodePage);
    return decoder.decode(bytes);
}
