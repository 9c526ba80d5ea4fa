#pragma once
// Which book to open and as whom: what Settings.ini names for an alias.
#include "db/uFbClient.h"

#include <QString>

// "server:path" for a database on a server, the path alone for a local file.
inline QString ConnectionStringOf(const QString& server, const QString& database) {
    return server.isEmpty() ? database : server + QLatin1Char(':') + database;
}

struct TDataBaseSettings {
    QString Alias;
    QString Server;   // empty: a local file opened by the embedded engine
    QString Database; // the file as the server sees it
    QString User;
    QString Password;
    QString Role{}; // the program's role when a person logged in with their own login
    int LockTimeoutSeconds = kDefaultLockTimeoutSeconds; // [SYSTEM] LOCKTIMEOUT_ + alias
};
