/*
 * Stores per-user strings in a UTF-8 ini file under the user's generic config location. Section
 * names are shaped like registry key paths.
 */
#include "appcore/uToolRegistry.h"

#include "appcore/uToolPath.h"
#include "platform/uIniFile.h"

#include <QStandardPaths>

namespace {
// The program file's name up to its first dot; a name without a dot is taken whole.
QString ProgramName() {
    const QString file = ProgramFileName();
    const qsizetype dot = file.indexOf(QLatin1Char('.'));
    // Example: "pelbanor.bin.exe" gives "pelbanor", and "pelbanor" stays whole.
    return dot >= 0 ? file.left(dot) : file;
}
} // namespace

QString UserStoreFile() {
    return JoinPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                    QStringLiteral("pelbanor/userstore.ini"));
}

QString UserStoreKey(const QString& section) {
    QString key = QStringLiteral("\\SOFTWARE\\") + ProgramName();
    // Example: the section " Desk " gives "\SOFTWARE\pelbanor\Desk". A blank or space-only section
    // leaves just "\SOFTWARE\pelbanor".
    if (!section.trimmed().isEmpty()) key += QLatin1Char('\\') + section.trimmed();
    return key;
}

void RegWriteString(const QString& section, const QString& name, const QString& value) {
    IniFileWrite(UserStoreFile(), TIniEncoding::Utf8, UserStoreKey(section), name, value);
}

QString RegReadString(const QString& section, const QString& name, const QString& defaultValue) {
    // value starts as the default and is handed to IniFileRead to fill.
    QString value = defaultValue;
    IniFileRead(UserStoreFile(), TIniEncoding::Utf8, UserStoreKey(section), name, value);
    return value;
}
