#pragma once
// Whole files: written through a temporary file that takes the old one's place only when complete,
// so a failed write keeps the old file; read from outside only within bounds.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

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

// The largest file an import reads.
constexpr qint64 kMaxImportBytes = 32 * 1024 * 1024;
// The whole of a file from outside: a regular file of at most `maxBytes` bytes (a device, a pipe or a
// folder is refused before anything is read). Throws EError naming the file and the limit.
QByteArray ReadOutsideFile(const QString& fileName, qint64 maxBytes = kMaxImportBytes);

// A folder beside the target that only this user may enter (0700), made new (never one that was
// there before), so nobody can prepare or read the files made in it; a file made there reaches the
// target by a rename. Removed with everything left in it.
class TPrivateFolder {
public:
    // Throws EError when the target's folder does not take it.
    explicit TPrivateFolder(const QString& besideFile);
    ~TPrivateFolder();
    TPrivateFolder(const TPrivateFolder&) = delete;
    TPrivateFolder& operator=(const TPrivateFolder&) = delete;

    QString Path() const { return m_path; }
    QString FilePath(const QString& name) const;

private:
    QString m_path;
};

// Readable and writable by its owner alone (0600). Throws EError.
void MakePrivate(const QString& fileName);

enum class TPlacing { Replace, NeverReplace };

// Moves the file to the target in one step, on the same file system. With NeverReplace nothing that
// is at the target (a file or a link that appeared meanwhile) is removed or replaced: false then.
// Throws EError on any other failure.
bool MoveIntoPlace(const QString& from, const QString& to, TPlacing placing);
