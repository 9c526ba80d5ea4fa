#include "toolkit/uToolFile.h"

#include "toolkit/uToolErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cstdio>

namespace {
EError WriteFailure(const QSaveFile& file, const QString& reason) {
    return EError(QStringLiteral("A fájl nem írható: %1\r%2").arg(file.fileName(), reason));
}
} // namespace

void OpenForSaving(QSaveFile& file) {
    const QFileInfo target(file.fileName());
    if (target.exists() && !target.isFile()) throw WriteFailure(file, QStringLiteral("Ez nem közönséges fájl."));
    if (!file.open(QIODevice::WriteOnly)) throw WriteFailure(file, file.errorString());
}

void CommitSaved(QSaveFile& file) {
    if (!file.commit()) throw WriteFailure(file, file.errorString());
}

void SaveFileThrough(const QString& fileName, const std::function<void(const QString& temporaryPath)>& write) {
    const QFileInfo target(fileName);
    const EError failure(QStringLiteral("A fájl nem írható: %1").arg(fileName));
    if (target.exists() && !target.isFile()) throw EError(failure.Message() + QStringLiteral("\rEz nem közönséges fájl."));
    QTemporaryFile temporary(target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
    if (!temporary.open()) throw EError(failure.Message() + QLatin1Char('\r') + temporary.errorString());
    temporary.close();
    write(temporary.fileName());
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        throw failure;
    temporary.setAutoRemove(false); // it is the target now
}

void SaveFile(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    OpenForSaving(file);
    if (file.write(bytes) != bytes.size()) throw WriteFailure(file, file.errorString());
    CommitSaved(file);
}

QByteArray ReadOutsideFile(const QString& fileName, qint64 maxBytes) {
    const QFileInfo info(fileName);
    if (!info.exists()) throw EError(QStringLiteral("Nincs ilyen fájl: %1").arg(fileName));
    if (!info.isFile()) throw EError(QStringLiteral("Ez nem közönséges fájl, nem olvasható be: %1").arg(fileName));
    const QString tooBig = QStringLiteral("A fájl túl nagy, legfeljebb %1 MB-os fájl olvasható be: %2").arg(maxBytes / (1024 * 1024)).arg(fileName);
    if (info.size() > maxBytes) throw EError(tooBig);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) throw EError(QStringLiteral("A fájl nem nyitható meg: %1").arg(fileName));
    const QByteArray bytes = file.read(maxBytes + 1); // it may have grown since
    if (bytes.size() > maxBytes) throw EError(tooBig);
    return bytes;
}
