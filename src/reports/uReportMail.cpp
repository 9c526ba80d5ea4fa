/*
 * Prepares a printout for sending by e-mail. The attachment formats offered come from the export's
 * file filters. The attachment is exported into a temporary folder, and each file found there is
 * read back under a running size limit. SMTP server, port and sender live in the registry's Email
 * section. ReportMessage takes its sender address from RememberedMail, so the address RememberMail
 * stored last becomes the next default.
 */
#include "reports/uReportMail.h"

#include "appcore/uToolRegistry.h"
#include "reports/uMintaRiport.h"
#include "toolkit/uToolErrors.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

const QString kMailSection = QStringLiteral("Email");
const QString kAttachmentName = QStringLiteral("kimutatas");

QByteArray ReadAttachment(const QString& path, qsizetype& total) {
    QFile file(path);
    // The total spans every file read so far and is checked before this file is read.
    total += file.size();
    RefuseOversizedAttachments(total); // before a file too large is read into memory
    if (!file.open(QIODevice::ReadOnly))
        throw EError(QStringLiteral("A melléklet nem olvasható: %1").arg(path));
    return file.readAll();
}

} // namespace

QList<TAttachmentFormat> AttachmentFormats() {
    // A filter reads "Caption (*.ext *.ext2)"; the first extension names the file.
    static const QRegularExpression filter(QStringLiteral(R"(^(.*\S)\s*\(\*\.(\w+))"));
    QList<TAttachmentFormat> formats;
    for (const QString& text : ExportFileFilters()) {
        const QRegularExpressionMatch match = filter.match(text);
        // A filter is offered only when the export recognises a file name with its extension;
        // "*.*" does not match the pattern at all.
        if (match.hasMatch() && ExportFormatForPath(QStringLiteral("x.") + match.captured(2)))
            formats.append({match.captured(1), match.captured(2)});
    }
    return formats;
}

TMailMessage ReportMessage(const TMintaRiport& report, const QString& recipient) {
    TMailMessage message;
    message.recipient = recipient;
    message.subject = report.Title();
    message.bodyLines = report.EmailBodyLines;
    message.senderName = report.EmailSenderName;
    message.senderCompany = report.EmailSenderCompany;
    message.senderAddress = RememberedMail().sender;
    // A read receipt is always requested.
    message.readReceipt = true;
    return message;
}

QList<TMailAttachment> ReportAttachments(const TMintaRiport& report, const TPreparedReport& pages,
                                         const QString& extension) {
    // For example, extension "pdf" gives "kimutatas.pdf".
    const QString fileName = kAttachmentName + QLatin1Char('.') + extension;
    const std::optional<TExportFormat> format = ExportFormatForPath(fileName);
    if (!format) throw EError(QStringLiteral("Ismeretlen mellékletformátum: %1").arg(extension));
    // The folder and its files are removed when it goes out of scope, so every attachment is read
    // into memory first.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw EError(QStringLiteral("A melléklet nem készíthető el: nincs hely az ideiglenes fájlnak."));
    ExportReport(pages, folder.filePath(fileName), *format, report.ExportInfo());
    QList<TMailAttachment> attachments;
    qsizetype total = 0;
    // Every file the export wrote is attached, in name order.
    for (const QString& written : QDir(folder.path()).entryList(QDir::Files, QDir::Name))
        attachments.append({written, ReadAttachment(folder.filePath(written), total)});
    if (attachments.isEmpty()) throw EError(QStringLiteral("A melléklet nem készült el: %1").arg(fileName));
    return attachments;
}

TRememberedMail RememberedMail() {
    TRememberedMail mail;
    mail.server = RegReadString(kMailSection, QStringLiteral("SmtpServer"), QString());
    bool number = false;
    const int port = RegReadString(kMailSection, QStringLiteral("SmtpPort"), QString()).toInt(&number);
    // A missing, non-numeric or out-of-range port keeps 25.
    if (number && port >= 1 && port <= 65535) mail.port = port;
    mail.sender = RegReadString(kMailSection, QStringLiteral("Sender"), DefaultSenderAddress());
    return mail;
}

void RememberMail(const TRememberedMail& mail) {
    RegWriteString(kMailSection, QStringLiteral("SmtpServer"), mail.server);
    // The port is stored as text and read back with toInt.
    RegWriteString(kMailSection, QStringLiteral("SmtpPort"), QString::number(mail.port));
    RegWriteString(kMailSection, QStringLiteral("Sender"), mail.sender);
}
