#pragma once
// A real SMTP server on loopback (aiosmtpd under Debian's python3) that keeps every message it accepts
// as a file and notes every command that reached it, and the messages decoded by Python's email module.
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TMailServer {
public:
    enum class TKind {
        Plain,       // no login, no encryption
        LoginNoTls,  // offers a login without STARTTLS: a client must not send it a password
        UntrustedTls // offers STARTTLS with a certificate no client trusts
    };

    explicit TMailServer(TKind kind = TKind::Plain);
    ~TMailServer();
    TMailServer(const TMailServer&) = delete;
    TMailServer& operator=(const TMailServer&) = delete;

    // Empty when the server listens; otherwise what went wrong.
    const QString& Error() const { return m_error; }
    int Port() const { return m_port; }
    // The messages accepted so far, as the files written.
    QStringList Received() const;
    // The commands that reached the server ("AUTH PLAIN", "MAIL a@b.hu", "RCPT …", "DATA").
    QStringList Commands() const;
    // The message decoded: "headers" (name → text), "body" and "attachments" (name, type and the path
    // of the file it was written to). Fails the test when Python cannot read it.
    QJsonObject Decode(const QString& messageFile) const;

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    QString m_error;
    int m_port = 0;
};
