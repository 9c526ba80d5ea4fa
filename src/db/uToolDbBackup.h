#pragma once
// Backing the book up and restoring it with Firebird's own backup: the backup file is written and read
// on this machine, where the user chose it, also when the database lives on a server.
#include "db/uMintaDm.h"

#include <QDateTime>
#include <QString>

#include <functional>

// The note on the last backup in Settings.ini ([SYSTEM] "LASTBACKUP" + alias); empty when none.
QString LastBackupInfo(const QString& alias);

// "GPELBANORDB_2026-12-13.fbk": the database file's name and the day.
QString DefaultBackupName(const TDataBaseSettings& settings, const QDate& day);

// Each line gbak reports, for the progress shown meanwhile.
using TBackupProgress = std::function<void(const QString& line)>;

// Backs the database up into the file, replacing it only when the backup is complete, then writes the
// note on the last backup. Throws EError with the reason; the note stays as it was then.
void BackupDatabase(const TDataBaseSettings& settings, const QString& backupFile, const TBackupProgress& progress);

// Restores the backup into a new database: never over an existing file or the database in use (the
// settings'), nor from a file that is not a backup. The new database must open. The database as
// Settings.ini names it (a local file's absolute path). Throws EError.
QString RestoreDatabase(const TDataBaseSettings& settings, const QString& backupFile, const QString& target,
                        const TBackupProgress& progress);
