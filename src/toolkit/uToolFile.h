#pragma once
// Writing a whole file: through a temporary file that takes the old one's place only when complete,
// so a failed write keeps the old file.
#include <QByteArray>
#include <QString>

#include <functional>

class QSaveFile;

// Throws EError naming the file and the reason when it cannot be written.
void SaveFile(const QString& fileName, const QByteArray& bytes);
// The two ends of writing a file piece by piece through QSaveFile; each throws EError as SaveFile.
// A target that is a device or another special file is refused: it would be replaced by a file.
void OpenForSaving(QSaveFile& file);
void CommitSaved(QSaveFile& file);
// For a writer that wants a path of its own (a library that opens the file itself): `write` fills a
// temporary file made beside the target, which then takes the target's place. Throws as SaveFile.
void SaveFileThrough(const QString& fileName, const std::function<void(const QString& temporaryPath)>& write);
