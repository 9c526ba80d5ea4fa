/*
 * Works out where the program keeps its settings and data: a test override first, else the user's
 * data folder when the program looks installed, else the executable's own folder. The choice
 * without the override is computed once per process, so only the override can change it
 * afterwards. JoinPath glues a folder and a name with one slash.
 */
#include "appcore/uToolPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString g_folderOverride;

QString ProgramFilePath() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString WithTrailingSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

// Installed, the program's own folder is shared and read-only: its settings and books live in the
// user's data folder instead.
QString UserDataFolder() {
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // Follows the XDG rule: $XDG_DATA_HOME/pelbanor, or ~/.local/share/pelbanor when the variable
    // is unset or empty.
    return JoinPath(dataHome.isEmpty() ? JoinPath(QDir::homePath(), QStringLiteral(".local/share")) : dataHome, QStringLiteral("pelbanor"));
}

} // namespace

bool RunsInstalled() {
    const QString binary = QFileInfo(ProgramFilePath()).absolutePath();
    // The program counts as installed when ../share/pelbanor/help exists beside its folder, or
    // when that folder isn't writable.
    return QFileInfo::exists(JoinPath(binary, QStringLiteral("../share/pelbanor/help"))) || !QFileInfo(binary).isWritable();
}

QString ProgramFolder() {
    if (!g_folderOverride.isEmpty()) return WithTrailingSlash(g_folderOverride);
    // The value is static, so a move of the program or a change of environment after the first
    // call isn't seen.
    static const QString folder = RunsInstalled() ? UserDataFolder() : QFileInfo(ProgramFilePath()).absolutePath();
    return WithTrailingSlash(folder);
}

void SetProgramFolderOverride(const QString& folder) { g_folderOverride = folder; }

QString ProgramFileName() { return QFileInfo(ProgramFilePath()).fileName(); }

QString JoinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty() || name.isEmpty()) return folder;
    const QString head = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return head + (name.startsWith(QLatin1Char('/')) ? name.mid(1) : name);
}
