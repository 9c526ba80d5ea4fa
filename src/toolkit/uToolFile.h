#pragma once
// Writing a whole file: through a temporary file that takes the old one's place only when complete,
// so a failed write keeps the old file.
#include <QByteArray>
#include <QString>

// Throws EError naming the file and the reason when it cannot be written.
void SaveFile(const QString& fileName, const QByteArray& bytes);
