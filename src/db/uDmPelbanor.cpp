/*
 * Reads the database settings for the PELBANORDB alias from the [SYSTEM] section of Settings.ini,
 * filling in defaults for keys that are absent, and loads them into the program's database module.
 */
#include "db/uDmPelbanor.h"

#include "appcore/uToolIni.h"

TDataBaseSettings ReadDatabaseSettings() {
    const QString alias = QString::fromLatin1(TDmPelbanor::kAlias);
    const QString section = QStringLiteral("SYSTEM");
    TDataBaseSettings settings;
    settings.Alias = alias;
    settings.Server = IniReadString(section, QStringLiteral("SERVER_") + alias, QString());
    // Without a DATABASE_ key, the file name comes from TMintaDm::DefaultDatabaseFile for the
    // alias.
    settings.Database = IniReadString(section, QStringLiteral("DATABASE_") + alias, TMintaDm::DefaultDatabaseFile(alias));
    settings.User = IniReadString(section, QStringLiteral("USER_") + alias, QString::fromLatin1(TDmPelbanor::kDefaultUser));
    settings.Password =
        IniReadString(section, QStringLiteral("PASSWORD_") + alias, QString::fromLatin1(TDmPelbanor::kDefaultPassword));
    // Read as text and converted. A missing key, "abc" or "0" gives 0, and so the default; "30"
    // gives 30 seconds.
    const int lockTimeout = IniReadString(section, QStringLiteral("LOCKTIMEOUT_") + alias, QString()).toInt();
    settings.LockTimeoutSeconds = lockTimeout > 0 ? lockTimeout : kDefaultLockTimeoutSeconds;
    return settings;
}

bool PersonalLoginAsked(const TDataBaseSettings& settings) {
    // A local file is opened by the engine in this process, which checks no password: only a server
    // can tell who logged in.
    return !settings.Server.isEmpty() &&
           IniReadString(QStringLiteral("SYSTEM"), QStringLiteral("LOGIN_") + settings.Alias, QString()).trimmed() == QLatin1String("1");
}

void TDmPelbanor::LoadSettings() { ApplySettings(ReadDatabaseSettings()); }
