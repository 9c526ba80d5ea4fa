/*
 * Saves and reads files so that a target is replaced only by a complete file. SaveFile writes
 * through QSaveFile, and SaveFileThrough gives a writer a temporary path beside the target and
 * renames it into place. TPrivateFolder owns a folder only the user can reach and removes it when
 * it goes. Failures become EError with a Hungarian message naming the file.
 */
#include "toolkit/uToolFile.h"

#include "toolkit/uToolErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cstdio>

namespace {
// Returns the error for the caller to throw, with the reason on a '\r'-separated line.
EError WriteFailure(const QSaveFile& file, const QString& reason) {
    return EError(QStringLiteral("A fájl nem írható: %1\r%2").arg(file.fileName(), reason));
}
} // namespace

void OpenForSaving(QSaveFile& file) {
    const QFileInfo target(file.fileName());
    // A directory or other non-regular target is refused before anything is written.
    if (target.exists() && !target.isFile()) throw WriteFailure(file, QStringLiteral("Ez nem közönséges fájl."));
    if (!file.open(QIODevice::WriteOnly)) throw WriteFailure(file, file.errorString());
}

void CommitSaved(QSaveFile& file) {
    // QSaveFile's commit overlooks a failure of its own last flush (a full disk) and would put a
    // cut-off file in the target's place: what is still buffered is flushed here first.
    if (!file.flush() || !file.commit()) throw WriteFailure(file, file.errorString());
}

void SaveFileThrough(const QString& fileName, const std::function<void(const QString& temporaryPath)>& write) {
    const QFileInfo target(fileName);
    // Built in advance so each failure below can use the same text.
    const EError failure(QStringLiteral("A fájl nem írható: %1").arg(fileName));
    if (target.exists() && !target.isFile()) throw EError(failure.Message() + QStringLiteral("\rEz nem közönséges fájl."));
    // Placed in the target's own folder, hidden by the leading dot, so the final rename stays on
    // one file system.
    QTemporaryFile temporary(target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
    if (!temporary.open()) throw EError(failure.Message() + QLatin1Char('\r') + temporary.errorString());
    // Closed so the writer can open the path itself. Auto-removal still deletes the file if write
    // throws or the rename fails.
    temporary.close();
    write(temporary.fileName());
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        throw failure;
    // Cleared only after a successful rename, so the destructor does not delete the new target.
    temporary.setAutoRemove(false); // it is the target now
}

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// rename() that refuses an existing target; a file system without it gets link(), which refuses too.
bool RenameWithoutReplacing(const QByteArray& from, const QByteArray& to) {
    // RENAME_NOREPLACE fails with EEXIST when the target exists, and false is returned.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    // EINVAL or ENOSYS means the flag is not supported, which sends control to link().
    if (errno != EINVAL && errno != ENOSYS) throw EError(SystemError());
    if (::link(from.constData(), to.constData()) != 0) {
        if (errno == EEXIST) return false;
        throw EError(SystemError());
    }
    ::unlink(from.constData());
    return true;
}

} // namespace

void SaveFile(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    OpenForSaving(file);
    // A short write counts as a failure, and the target is left untouched.
    if (file.write(bytes) != bytes.size()) throw WriteFailure(file, file.errorString());
    CommitSaved(file);
}

QByteArray ReadOutsideFile(const QString& fileName, qint64 maxBytes) {
    const QFileInfo info(fileName);
    if (!info.exists()) throw EError(QStringLiteral("Nincs ilyen fájl: %1").arg(fileName));
    if (!info.isFile()) throw EError(QStringLiteral("Ez nem közönséges fájl, nem olvasható be: %1").arg(fileName));
    // Built once because two checks below use it; the limit is shown in whole megabytes.
    const QString tooBig = QStringLiteral("A fájl túl nagy, legfeljebb %1 MB-os fájl olvasható be: %2").arg(maxBytes / (1024 * 1024)).arg(fileName);
    if (info.size() > maxBytes) throw EError(tooBig);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) throw EError(QStringLiteral("A fájl nem nyitható meg: %1").arg(fileName));
    // Reading one byte past the limit catches a file that grew after the size check.
    const QByteArray bytes = file.read(maxBytes + 1); // it may have grown since
    if (bytes.size() > maxBytes) throw EError(tooBig);
    return bytes;
}

TPrivateFolder::TPrivateFolder(const QString& besideFile) {
    const QFileInfo target(besideFile);
    QByteArray pattern = QFile::encodeName(target.absoluteDir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".XXXXXX")));
    // mkdtemp fills in the XXXXXX inside the buffer itself, so pattern has to be a mutable copy.
    if (!::mkdtemp(pattern.data())) // mode 0700, and never an existing name
        throw EError(QStringLiteral("Nem hozható létre ideiglenes mappa itt: %1\r%2").arg(target.absolutePath(), SystemError()));
    m_path = QFile::decodeName(pattern);
}

// Removes the folder together with everything written into it.
TPrivateFolder::~TPrivateFolder() { QDir(m_path).removeRecursively(); }

QString TPrivateFolder::FilePath(const QString& name) const { return QDir(m_path).filePath(name); }

void MakePrivate(const QString& fileName) {
    // Leaves read and write for the owner only.
    if (::chmod(QFile::encodeName(fileName).constData(), S_IRUSR | S_IWUSR) != 0)
        throw EError(QStringLiteral("A fájl jogai nem állíthatók be: %1\r%2").arg(fileName, SystemError()));
}

bool MoveIntoPlace(const QString& from, const QString& to, TPlacing placing) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // Returns false when the target already exists, and throws for any other failure.
    if (placing == TPlacing::NeverReplace) return RenameWithoutReplacing(source, target);
    // Replaces an existing target; a failure throws instead of returning false.
    if (std::rename(source.constData(), target.constData()) != 0) throw EError(SystemError());
    return true;
}
