#pragma once
// Writing a whole file: through a temporary file that takes the old one's place only when complete,
// so a failed write keeps the old file.
#include <QByteArray>
#include <QString>

// Throws EError naming the file and the reason when it cannot be written.
void SaveFile(const QString& fileName, const QByteArray& bytes);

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
