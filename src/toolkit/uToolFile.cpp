#include "toolkit/uToolFile.h"

#include "toolkit/uToolErrors.h"

#include <QDir>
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
