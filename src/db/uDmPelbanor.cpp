#include "db/uDmPelbanor.h"

#include "app/uToolIni.h"

TDataBaseSettings ReadDatabaseSettings() {
    const QString alias = QString::fromLatin1(TDmPelbanor::kAlias);
    const QString section = QStringLiteral("SYSTEM");
    TDataBaseSettings settings;
    settings.Alias = alias;
    settings.Server = IniReadString(section, QStringLiteral("SERVER_") + alias, QString());
    settings.Database = IniReadString(section, QStringLiteral("DATABASE_") + alias, TMintaDm::DefaultDatabaseFile(alias));
    settings.User = IniReadString(section, QStringLiteral("USER_") + alias, QString::fromLatin1(TDmPelbanor::kDefaultUser));
    settings.Password =
        IniReadString(section, QStringLiteral("PASSWORD_") + alias, QString::fromLatin1(TDmPelbanor::kDefaultPassword));
    const int lockTimeout = IniReadString(section, QStringLiteral("LOCKTIMEOUT_") + alias, QString()).toInt();
    settings.LockTimeoutSeconds = lockTimeout > 0 ? lockTimeout : kDefaultLockTimeoutSeconds;
    return settings;
}

void TDmPelbanor::LoadSettings() { ApplySettings(ReadDatabaseSettings()); }
