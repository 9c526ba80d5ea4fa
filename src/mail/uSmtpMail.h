#pragma once
// Sending one message with attachments over SMTP (libcurl). The connection is encrypted with
// STARTTLS whenever the server offers it; a login is never sent over an unencrypted connection, so
// with a login a server without STARTTLS is refused before anything is sent. The password is kept
// only as long as the message is being sent: it is never written anywhere.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TMailAttachment {
    QString fileName;
    QByteArray data;
};

struct TMailMessage {
    QString recipient;
    QString subject;
    QStringList bodyLines;
    QString senderName;
    QString senderAddress;
    QString senderCompany;   // the Organization header; none when empty
    bool readReceipt = true; // asks for a read receipt to the sender's address
    QList<TMailAttachment> attachments;
};

struct TSmtpServer {
    QString host;
    int port = 25;
    QString user; // no login when empty
    QString password;
    int timeoutSeconds = 60; // for connecting and for each answer of the server
};

// Attachments are refused above this size in total.
constexpr qsizetype kMaxMailAttachmentBytes = 25 * 1024 * 1024;
// Throws EError saying the limit when attachments of that many bytes in all are too large.
void RefuseOversizedAttachments(qsizetype totalBytes);

// "HOST" or "HOST:PORT" ("[::1]:25" for an IPv6 address); the port 25 when none is given. Throws
// EError with a Hungarian sentence when the text is no server name or the port is out of range.
TSmtpServer ParseSmtpServer(const QString& text);
// A plain address (name@domain.hu); false for names with blanks, brackets, line breaks and the like.
bool IsValidMailAddress(const QString& address);
// "pelbanor@" and the computer's host name.
QString DefaultSenderAddress();
// The whole message as the server receives it (MIME, CRLF lines). Throws EError naming the field
// when a header field holds a line break or an address is not valid.
QByteArray ComposeMail(const TMailMessage& message);
// Sends the message; returns only when the server has accepted it. Throws EError with a Hungarian
// sentence naming the field or the server's answer otherwise.
void SendMail(const TMailMessage& message, const TSmtpServer& server);
