#pragma once
// Per-user memory (the last cash desk, the last connection). Held in a per-user settings file,
// one section per key path: "SOFTWARE\<program name>[\<section>]".
#include <QString>

QString UserStoreFile();
QString UserStoreKey(const QString& section);

void RegWriteString(const QString& section, const QString& name, const QString& value);
QString RegReadString(const QString& section, const QString& name, const QString& defaultValue);
