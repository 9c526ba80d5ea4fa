#include "toolkit/uToolFile.h"

#include "toolkit/uToolErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

void SaveFile(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EError(QStringLiteral("A fájl nem írható: %1\r%2").arg(fileName, file.errorString()));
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
