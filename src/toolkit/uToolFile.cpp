#include "toolkit/uToolFile.h"

#include "toolkit/uToolErrors.h"

#include <QSaveFile>

void SaveFile(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EError(QStringLiteral("A fájl nem írható: %1\r%2").arg(fileName, file.errorString()));
}
