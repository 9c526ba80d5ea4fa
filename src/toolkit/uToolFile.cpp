#include "toolkit/uToolFile.h"

#include "toolkit/uToolErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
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
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EError(QStringLiteral("A fájl nem írható: %1\r%2").arg(fileName, file.errorString()));
}

TPrivateFolder::TPrivateFolder(const QString& besideFile) {
    const QFileInfo target(besideFile);
    QByteArray pattern = QFile::encodeName(target.absoluteDir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".XXXXXX")));
    if (!::mkdtemp(pattern.data())) // mode 0700, and never an existing name
        throw EError(QStringLiteral("Nem hozható létre ideiglenes mappa itt: %1\r%2").arg(target.absolutePath(), SystemError()));
    m_path = QFile::decodeName(pattern);
}

TPrivateFolder::~TPrivateFolder() { QDir(m_path).removeRecursively(); }

QString TPrivateFolder::FilePath(const QString& name) const { return QDir(m_path).filePath(name); }

void MakePrivate(const QString& fileName) {
    if (::chmod(QFile::encodeName(fileName).constData(), S_IRUSR | S_IWUSR) != 0)
        throw EError(QStringLiteral("A fájl jogai nem állíthatók be: %1\r%2").arg(fileName, SystemError()));
}

bool MoveIntoPlace(const QString& from, const QString& to, TPlacing placing) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (placing == TPlacing::NeverReplace) return RenameWithoutReplacing(source, target);
    if (std::rename(source.constData(), target.constData()) != 0) throw EError(SystemError());
    return true;
}
