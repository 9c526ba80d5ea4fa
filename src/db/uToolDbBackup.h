#pragma once
// Backing the book up and restoring it with Firebird's own backup: the backup file is written and read
// on this machine, where the user chose it, also when the database lives on a server. Nothing is said
// to be done before it is proven: a backup restores and passes the book check, a restored book passes
// it too.
#include "db/uBookCheck.h"
#include "db/uDbSettings.h"

#include <QDateTime>
#include <QString>

#include <functional>

// The note on the last backup in Settings.ini ([SYSTEM] "LASTBACKUP" + alias); empty when none.
QString LastBackupInfo(const QString& alias);

// "GPELBANORDB_2026-12-13.fbk": the database file's name and the day.
QString DefaultBackupName(const TDataBaseSettings& settings, const QDate& day);

// Each line gbak reports, for the progress shown meanwhile.
using TBackupProgress = std::function<void(const QString& line)>;

// Backs the database up into the file (mode 0600): written and proven in a private folder beside it,
// then it takes the file's place in one step and the note on the last backup is written. What the
// book holds comes back. Throws EError with the reason; the old file and the note then stay as they were.
TBookCounts BackupDatabase(const TDataBaseSettings& settings, const QString& backupFile, const TBackupProgress& progress);

// "A mentés elkészült: FILE (12 bizonylat, 2 zárás, 5 partner)"
QString BackupDoneText(const TBookCounts& counts, const QString& backupFile);

// Restores the backup into a new database: never over an existing file or the database in use (the
// settings'), nor from a file that is not a complete backup; the new database must pass the book
// check. A failed restore leaves nothing behind. The database as Settings.ini names it (a local file's
// absolute path). Throws EError.
QString RestoreDatabase(const TDataBaseSettings& settings, const QString& backupFile, const QString& target,
                        const TBackupProgress& progress);

// Checks a backup file by restoring it into a private temporary database. Throws EError when it does
// not restore at all.
TBookCheck CheckBackupFile(const QString& backupFile, const TFbLogin& login);
