#pragma once
// INI files as the Windows profile functions treat them: [section] and key=value lines, sections and
// keys matched without regard to case, every call one open-read-or-write-close (nothing cached).
#include <QString>

enum class TIniEncoding { Win1250, Utf8 };

// Returns false (and leaves value alone) when the file, section or key is missing.
bool IniFileRead(const QString& path, TIniEncoding encoding, const QString& section, const QString& key,
                 QString& value);
// Creates the file, section and key as needed. Throws EError when the file cannot be written or a
// part holds a line break (the file is then left as it was).
void IniFileWrite(const QString& path, TIniEncoding encoding, const QString& section, const QString& key,
                  const QString& value);
