#pragma once
// Settings.ini beside the program, in Windows-1250. Every call opens, reads or writes one value, closes.
#include <QString>

QString SettingsFile();

QString IniReadString(const QString& section, const QString& key, const QString& defaultValue);
int IniReadInteger(const QString& section, const QString& key, int defaultValue);
bool IniReadBool(const QString& section, const QString& key, bool defaultValue);
void IniWriteString(const QString& section, const QString& key, const QString& value);
void IniWriteInteger(const QString& section, const QString& key, int value);
void IniWriteBool(const QString& section, const QString& key, bool value);
