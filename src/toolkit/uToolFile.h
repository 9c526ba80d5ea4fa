#pragma once
// Whole files: written through a temporary file that takes the old one's place only when complete,
// so a failed write keeps the old file; read from outside only within bounds.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Throws EError naming the file and the reason when it cannot be written.
void SaveFile(const QString& fileName, const QByteArray& bytes);

// The largest file an import reads.
constexpr qint64 kMaxImportBytes = 32 * 1024 * 1024;
// The whole of a file from outside: a regular file of at most `maxBytes` bytes (a device, a pipe or a
// folder is refused before anything is read). Throws EError naming the file and the limit.
QByteArray ReadOutsideFile(const QString& fileName, qint64 maxBytes = kMaxImportBytes);
