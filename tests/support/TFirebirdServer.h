#pragma once
// A real Firebird server on loopback for what several workstations do at once. Uses a server that
// already listens on 127.0.0.1:3050, or starts one and stops it again (only what it started).
#include "db/uFbClient.h"

#include <QString>
#include <QTemporaryDir>

class TFirebirdServer {
public:
    TFirebirdServer();
    ~TFirebirdServer();

    // Empty when the server is up; otherwise what went wrong.
    const QString& Error() const { return m_error; }
    TFbLogin Login() const { return m_login; }
    // A folder the server may write database files into.
    QString Folder() const { return m_folder.path(); }
    // "localhost:<folder>/<name>"
    QString ConnectionString(const QString& fileName) const;
    // Kills the server process as a crash would; the guard starts it again. False when this object
    // did not start the server (then it is not ours to kill) or it did not come back.
    bool Restart();
    // The engine's own validation of a database of this server, its pages and indexes: empty when
    // it found nothing, else what it reported.
    QString Validate(const QString& path) const;

private:
    bool Start();
    void Stop();
    qint64 ServerPid() const;

    QTemporaryDir m_folder;
    QString m_error;
    TFbLogin m_login;
    qint64 m_guardPid = 0;
    qint64 m_serverPid = 0;
};
