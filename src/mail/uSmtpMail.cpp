/*
 * Builds a multipart MIME message and delivers it over SMTP with libcurl. ComposeMail first runs
 * CheckMessage, which refuses line breaks in header fields, invalid addresses and oversized
 * attachments. It then assembles the headers, a base64 text body and one base64 part per
 * attachment. SendMail composes the message, rechecks the server and login, configures one curl
 * easy handle with encryption and time-outs, and streams the text through ReadUpload. Every
 * refusal or failure becomes an EError, with FailureText wording the ones libcurl reports.
 * ParseSmtpServer turns the user's host:port text into a TSmtpServer.
 */
#include "mail/uSmtpMail.h"

#include "toolkit/uToolErrors.h"

#include <QDateTime>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const QByteArray kCrlf = QByteArrayLiteral("\r\n");

// One header field: a line break in it would let a value add headers of its own.
void RefuseLineBreak(const QString& field, const QString& value) {
    // Rejects CR, LF and NUL. The EError names only the field and never echoes the value.
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')) || value.contains(QChar(0)))
        throw EError(QStringLiteral("A(z) „%1” mező nem tartalmazhat sortörést.").arg(field));
}

void RequireAddress(const QString& field, const QString& address) {
    // The line-break check comes first, then blankness, so a value of spaces asks for the field
    // instead of calling it invalid.
    RefuseLineBreak(field, address);
    if (address.trimmed().isEmpty())
        throw EError(QStringLiteral("Kérem, adja meg a(z) „%1” mezőt!").arg(field));
    if (!IsValidMailAddress(address))
        throw EError(QStringLiteral("A(z) „%1” mezőben nem érvényes e-mail-cím áll: %2").arg(field, address));
}

bool IsPlainAscii(const QString& text) {
    // Only printable ASCII from 0x20 to 0x7E counts. A tab or other control character makes the
    // text count as non-ASCII, so it gets encoded. Empty text counts as plain.
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

// Non-ASCII text as short MIME encoded words, each on a line of its own, so the lines stay near the
// 76 characters mail allows; a character is never split between two words.
QByteArray EncodedWords(const QString& text) {
    QList<QByteArray> words;
    QByteArray chunk;
    // Chunks hold at most 30 UTF-8 bytes, which is 40 base64 characters, or 52 with the wrapper.
    // Twenty two-byte letters split after the fifteenth (30 bytes), leaving five. A cut falls only
    // between whole code points, and a first code point never overflows, so no empty word appears.
    for (const char32_t codePoint : text.toUcs4()) {
        const QByteArray bytes = QString::fromUcs4(&codePoint, 1).toUtf8();
        if (chunk.size() + bytes.size() > 30) {
            words << chunk;
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty()) words << chunk;
    QByteArray encoded;
    for (const QByteArray& word : words) {
        // Every word after the first starts a folded continuation line: CRLF, then a space.
        if (!encoded.isEmpty()) encoded += kCrlf + ' ';
        encoded += "=?UTF-8?B?" + word.toBase64() + "?=";
    }
    return encoded;
}

QByteArray HeaderText(const QString& text) {
    return IsPlainAscii(text) ? text.toLatin1() : EncodedWords(text);
}

QByteArray Mailbox(const QString& name, const QString& address) {
    // The address has already passed IsValidMailAddress, whose patterns accept only ASCII, so
    // toLatin1 loses nothing.
    const QByteArray angle = '<' + address.toLatin1() + '>';
    if (name.trimmed().isEmpty()) return angle;
    if (!IsPlainAscii(name)) return EncodedWords(name) + ' ' + angle;
    QString quoted = name;
    // Backslashes are escaped before quotes, so the backslash added for a quote is not doubled: He
    // said "hi" becomes "He said \"hi\"".
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return '"' + quoted.toLatin1() + "\" " + angle;
}

// Base64 in lines of 76 characters.
QByteArray Base64Lines(const QByteArray& data) {
    const QByteArray encoded = data.toBase64();
    QByteArray lines;
    // Every line, the last included, ends with CRLF, so the next boundary starts on a line of its
    // own. Empty data gives nothing.
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        lines += encoded.mid(at, 76) + kCrlf;
    return lines;
}

QByteArray AttachmentPart(const TMailAttachment& attachment) {
    // The type is guessed from the file name's extension only, never from the data.
    const QString type =
        QMimeDatabase().mimeTypeForFile(attachment.fileName, QMimeDatabase::MatchExtension).name();
    const QByteArray name =
        IsPlainAscii(attachment.fileName) && !attachment.fileName.contains(QLatin1Char('"'))
            ? "filename=\"" + attachment.fileName.toLatin1() + '"'
            : "filename*=UTF-8''" + QUrl::toPercentEncoding(attachment.fileName);
    return "Content-Type: " + type.toLatin1() + kCrlf + "Content-Disposition: attachment; " + name + kCrlf +
           "Content-Transfer-Encoding: base64" + kCrlf + kCrlf + Base64Lines(attachment.data);
}

void CheckMessage(const TMailMessage& message) {
    RequireAddress(QStringLiteral("Címzett"), message.recipient);
    RequireAddress(QStringLiteral("Feladó címe"), message.senderAddress);
    RefuseLineBreak(QStringLiteral("Tárgy"), message.subject);
    RefuseLineBreak(QStringLiteral("Feladó neve"), message.senderName);
    RefuseLineBreak(QStringLiteral("Cég"), message.senderCompany);
    // Attachment sizes are summed and checked once against the overall limit.
    qsizetype total = 0;
    for (const TMailAttachment& attachment : message.attachments) {
        RefuseLineBreak(QStringLiteral("Melléklet"), attachment.fileName);
        total += attachment.data.size();
    }
    RefuseOversizedAttachments(total);
}

bool IsValidHostName(const QString& host) {
    // Accepts dot-separated labels of 1 to 63 letters, digits and inner hyphens, at most 253
    // characters in all, so a dotted IPv4 address also passes. A bracketed IPv6 literal is checked
    // only for its characters. An empty name or a trailing dot fails.
    static const QRegularExpression name(QStringLiteral(
        R"(^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$)"));
    static const QRegularExpression ipv6(QStringLiteral(R"(^\[[0-9A-Fa-f:.]+\]$)"));
    return host.size() <= 253 && (name.match(host).hasMatch() || ipv6.match(host).hasMatch());
}

// Hands the composed message to libcurl piece by piece.
struct TUpload {
    // A reference to the composed text, which must outlive curl_easy_perform; offset counts the
    // bytes already handed over.
    const QByteArray& data;
    qsizetype offset = 0;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* upload = static_cast<TUpload*>(user);
    // Copies at most what libcurl's buffer holds or what remains. Returning 0 at the end tells
    // libcurl the upload is complete.
    const size_t length = std::min(size * count, size_t(upload->data.size() - upload->offset));
    std::memcpy(buffer, upload->data.constData() + upload->offset, length);
    upload->offset += qsizetype(length);
    return length;
}

QString FailureText(CURLcode code, const TSmtpServer& server, const char* details) {
    // Known codes get a message naming host and port. Any other code uses the text libcurl left in
    // its error buffer, or curl_easy_strerror when that buffer is empty.
    const QString where = QStringLiteral("%1:%2").arg(server.host).arg(server.port);
    switch (code) {
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("A(z) %1 kiszolgáló nem kínál titkosított kapcsolatot (STARTTLS), ezért a "
                              "program nem küldi el rajta a belépési adatokat. Az e-mail nem ment el.")
            .arg(where);
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Az SMTP-kiszolgáló nem található: %1").arg(server.host);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Az SMTP-kiszolgáló nem érhető el: %1").arg(where);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral(
                   "Az SMTP-kiszolgáló (%1) %2 másodpercen belül nem válaszolt. Az e-mail nem ment el.")
            .arg(where)
            .arg(server.timeoutSeconds);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Az SMTP-kiszolgáló nem fogadta el a felhasználónevet vagy a jelszót.");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("Az SMTP-kiszolgáló (%1) tanúsítványa nem hiteles. Az e-mail nem ment el.")
            .arg(where);
    default:
        return QStringLiteral("Az e-mail nem ment el (%1: %2).")
            .arg(where, QString::fromUtf8(*details ? details : curl_easy_strerror(code)));
    }
}

struct TCurlFree {
    // Lets std::unique_ptr release both the easy handle and the recipient list.
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

bool IsValidMailAddress(const QString& address) {
    static const QRegularExpression local(
        QStringLiteral(R"(^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*$)"));
    // The last @ splits the local part from the domain. at <= 0 means there is no @ or the local
    // part is empty; above 64 the local part is too long. The local part must be dot-separated
    // runs of allowed characters, so "a..b" or ".a" fails. A bracketed domain literal is refused
    // even though IsValidHostName accepts brackets.
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at <= 0 || at > 64 || address.size() > 254) return false;
    const QString domain = address.mid(at + 1);
    return local.match(address.left(at)).hasMatch() && !domain.startsWith(QLatin1Char('[')) &&
           IsValidHostName(domain);
}

void RefuseOversizedAttachments(qsizetype totalBytes) {
    // The limit in the message is in whole megabytes, by integer division.
    if (totalBytes > kMaxMailAttachmentBytes)
        throw EError(QStringLiteral("A melléklet túl nagy (legfeljebb %1 MB küldhető).")
                         .arg(kMaxMailAttachmentBytes / (1024 * 1024)));
}

QString DefaultSenderAddress() {
    return QStringLiteral("pelbanor@") + QSysInfo::machineHostName();
}

TSmtpServer ParseSmtpServer(const QString& text) {
    TSmtpServer server;
    const QString trimmed = text.trimmed();
    // The port follows a colon, after the closing bracket of an IPv6 address.
    const bool bracketed = trimmed.startsWith(QLatin1Char('['));
    // "smtp.example.com:587" gives host smtp.example.com and port 587. In "[::1]:25" the "]:" is
    // at 4, so the host keeps its bracket and the port is read from position 6. "[::1]" alone has
    // no "]:" and is all host. An unbracketed "::1" puts the colon at 0 and is refused as an empty
    // host.
    const qsizetype colon =
        bracketed ? trimmed.indexOf(QStringLiteral("]:")) : trimmed.indexOf(QLatin1Char(':'));
    const qsizetype hostEnd = colon < 0 ? trimmed.size() : bracketed ? colon + 1 : colon;
    server.host = trimmed.left(hostEnd);
    if (server.host.isEmpty()) throw EError(QStringLiteral("Kérem, adja meg az SMTP-kiszolgálót!"));
    // The text is not repeated: a login typed into it by mistake would be shown.
    if (!IsValidHostName(server.host))
        throw EError(QStringLiteral("Érvénytelen SMTP-kiszolgáló: a kiszolgáló neve vagy IP-címe állhat itt, "
                                    "utána kettősponttal a port."));
    // Without a colon the port is left as TSmtpServer sets it. "host:" leaves an empty port, which
    // fails toInt and is refused.
    if (colon >= 0) {
        const QString port = trimmed.mid(hostEnd + 1);
        bool number = false;
        server.port = port.toInt(&number);
        if (!number || server.port < 1 || server.port > 65535)
            throw EError(QStringLiteral("Érvénytelen SMTP-port: 1 és 65535 közötti szám kell."));
    }
    return server;
}

QByteArray ComposeMail(const TMailMessage& message) {
    // Checked before anything is built, so no header is made from refused input.
    CheckMessage(message);
    const QByteArray sender = Mailbox(message.senderName, message.senderAddress);
    // Every part is base64, and base64 never contains the underscore that is in the boundary, so
    // the boundary cannot occur inside a part.
    const QByteArray boundary = "=_pelbanor_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    // The Message-ID uses the sender's domain, the text after the last @.
    const QByteArray domain =
        message.senderAddress.mid(message.senderAddress.lastIndexOf(QLatin1Char('@')) + 1).toLatin1();
    QByteArray mail = "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + kCrlf;
    mail += "From: " + sender + kCrlf;
    mail += "To: <" + message.recipient.toLatin1() + '>' + kCrlf;
    mail += "Subject: " + HeaderText(message.subject) + kCrlf;
    if (!message.senderCompany.trimmed().isEmpty())
        mail += "Organization: " + HeaderText(message.senderCompany) + kCrlf;
    // The read-receipt request goes back to the sender's own mailbox.
    if (message.readReceipt) mail += "Disposition-Notification-To: " + sender + kCrlf;
    mail += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + '@' + domain + '>' + kCrlf;
    mail += "MIME-Version: 1.0" + kCrlf;
    mail += "Content-Type: multipart/mixed; boundary=\"" + boundary + '"' + kCrlf + kCrlf;
    mail += "--" + boundary + kCrlf;
    mail += "Content-Type: text/plain; charset=UTF-8" + kCrlf + "Content-Transfer-Encoding: base64" + kCrlf +
            kCrlf;
    // Body lines are joined with CRLF, given a final CRLF and sent as UTF-8 base64, so any
    // character survives transport.
    mail += Base64Lines(message.bodyLines.join(QStringLiteral("\r\n")).toUtf8() + kCrlf);
    for (const TMailAttachment& attachment : message.attachments)
        mail += "--" + boundary + kCrlf + AttachmentPart(attachment);
    mail += "--" + boundary + "--" + kCrlf;
    return mail;
}

void SendMail(const TMailMessage& message, const TSmtpServer& server) {
    // Composing first means a refused message never opens a connection.
    const QByteArray mail = ComposeMail(message);
    // Round-tripping host and port through ParseSmtpServer refuses, for example, a port of 0 or a
    // host containing a slash. The parsed result is discarded.
    ParseSmtpServer(QStringLiteral("%1:%2").arg(server.host).arg(server.port)); // refuses what is no server
    RefuseLineBreak(QStringLiteral("Felhasználó"), server.user);
    RefuseLineBreak(QStringLiteral("Jelszó"), server.password);
    // A login is used when either field is filled. A password alone is refused, because it cannot
    // be sent without a user name.
    const bool login = !server.user.isEmpty() || !server.password.isEmpty();
    if (login && server.user.isEmpty())
        throw EError(QStringLiteral("Kérem, a jelszóhoz adja meg a felhasználónevet is!"));

    // The static local runs curl_global_init once per process. If it failed, every later call gets
    // no handle and throws.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    std::unique_ptr<CURL, TCurlFree> curl(initialised ? curl_easy_init() : nullptr);
    if (!curl) throw EError(QStringLiteral("Az e-mail küldése nem indítható."));
    std::unique_ptr<curl_slist, TCurlFree> recipients(
        curl_slist_append(nullptr, ('<' + message.recipient.toLatin1() + '>').constData()));
    const QByteArray url = QStringLiteral("smtp://%1:%2").arg(server.host).arg(server.port).toLatin1();
    const QByteArray from = '<' + message.senderAddress.toLatin1() + '>';
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    TUpload upload{mail};
    // libcurl fills this buffer with details on failure, and it stays alive until perform returns.
    char details[CURL_ERROR_SIZE] = {};

    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    // Only the smtp scheme is allowed. NOSIGNAL keeps libcurl's time-outs from using signals.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // The time-out is for each answer, not for the whole sending: a large attachment may take longer.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, long(server.timeoutSeconds));
    // Aborts when transfer stays below 1 byte per second for timeoutSeconds in a row.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, long(server.timeoutSeconds));
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, details);
    // Encrypted whenever the server can; with a login only encrypted, or not at all.
    curl_easy_setopt(handle, CURLOPT_USE_SSL, login ? long(CURLUSESSL_ALL) : long(CURLUSESSL_TRY));
    // With CURLUSESSL_ALL, a server without STARTTLS fails with CURLE_USE_SSL_FAILED before the
    // login is sent, and FailureText explains that case.
    if (login) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    // The text is pulled in pieces through ReadUpload from upload, which refers to mail; both stay
    // alive until perform returns.
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    const CURLcode result = curl_easy_perform(handle);
    if (result != CURLE_OK) throw EError(FailureText(result, server, details));
}
