/*
 * Finds the program's folder, which tests can override, and joins path pieces with exactly one
 * slash between them.
 */
#include "app/uToolPath.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
QString g_folderOverride;

// Before an application object exists, the path comes from the Linux /proc/self/exe link, resolved
// to the real file.
QString ProgramFilePath() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString WithTrailingSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}
} // namespace

QString ProgramFolder() {
    if (!g_folderOverride.isEmpty()) return WithTrailingSlash(g_folderOverride);
    return WithTrailingSlash(QFileInfo(ProgramFilePath()).absolutePath());
}

void SetProgramFolderOverride(const QString& folder) { g_folderOverride = folder; }

QString ProgramFileName() { return QFileInfo(ProgramFilePath()).fileName(); }

// Example: JoinPath("/a", "/b") and JoinPath("/a/", "b") both give "/a/b". An empty folder or an
// empty name returns the folder unchanged.
QString JoinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty() || name.isEmpty()) return folder;
    const QString head = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return head + (name.startsWith(QLatin1Char('/')) ? name.mid(1) : name);
}
