/*
 * Reads and writes single values in Settings.ini in the program folder, Windows-1250 encoded.
 * Integers and bools are stored as text through the string calls.
 */
#include "appcore/uToolIni.h"

#include "appcore/uToolPath.h"
#include "platform/uIniFile.h"

QString SettingsFile() { return JoinPath(ProgramFolder(), QStringLiteral("Settings.ini")); }

QString IniReadString(const QString& section, const QString& key, const QString& defaultValue) {
    QString value = defaultValue;
    IniFileRead(SettingsFile(), TIniEncoding::Win1250, section, key, value);
    return value;
}

int IniReadInteger(const QString& section, const QString& key, int defaultValue) {
    bool ok = false;
    // A missing key reads as an empty string, which fails toInt, so the default applies; a
    // non-number such as "abc" also yields the default.
    const int value = IniReadString(section, key, QString()).toInt(&ok);
    return ok ? value : defaultValue;
}

bool IniReadBool(const QString& section, const QString& key, bool defaultValue) {
    // Only a stored 1 counts as true, so "2" reads as false. A missing key turns the default into
    // 1 or 0 first.
    return IniReadInteger(section, key, defaultValue ? 1 : 0) == 1;
}

void IniWriteString(const QString& section, const QString& key, const QString& value) {
    IniFileWrite(SettingsFile(), TIniEncoding::Win1250, section, key, value);
}

void IniWriteInteger(const QString& section, const QString& key, int value) {
    IniWriteString(section, key, QString::number(value));
}

void IniWriteBool(const QString& section, const QString& key, bool value) {
    IniWriteInteger(section, key, value ? 1 : 0);
}
