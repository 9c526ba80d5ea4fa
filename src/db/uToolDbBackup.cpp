#include "db/uToolDbBackup.h"

#include "app/uToolIni.h"
#include "db/uFbClient.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolDate.h"
#include "toolkit/uToolErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

namespace {

// The same file seen from this machine: only a local database can be compared by path.
bool SameLocalFile(const QString& first, const QString& second) {
    return QFileInfo(first).absoluteFilePath() == QFileInfo(second).absoluteFilePath();
}

QString GbakProgram() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    if (program.isEmpty())
        throw EError(QStringLiteral("A Firebird mentőprogramja (gbak) nem található; a firebird3.0-utils csomag telepíti."));
    return program;
}

// Runs gbak with the login in its environment; each line it says goes to `progress` as it comes. The
// lines of a failure come back in the error.
void RunGbak(const TDataBaseSettings& settings, const QStringList& arguments, const TBackupProgress& progress) {
    QProcess gbak;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ISC_USER"), settings.User);
    environment.insert(QStringLiteral("ISC_PASSWORD"), settings.Password);
    gbak.setProcessEnvironment(environment);
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    gbak.start(GbakProgram(), arguments);
    if (!gbak.waitForStarted()) throw EError(QStringLiteral("A mentőprogram nem indítható: %1").arg(gbak.errorString()));
    QStringList said;
    QByteArray pending;
    auto readLines = [&] {
        pending += gbak.readAll();
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromLocal8Bit(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (line.isEmpty()) continue;
            said << line;
            if (progress) progress(line);
        }
    };
    while (!gbak.waitForFinished(50)) readLines();
    pending += '\n';
    readLines();
    if (gbak.exitStatus() == QProcess::NormalExit && gbak.exitCode() == 0) return;
    // gbak names the cause in its last lines ("gbak: ERROR:…").
    QStringList errors = said.filter(QStringLiteral("ERROR"));
    if (errors.isEmpty()) errors = said.mid(std::max<qsizetype>(0, said.size() - 3));
    throw EError(errors.join(QLatin1Char('\r')));
}

// A local database is held open by the embedded engine of this process alone, so its own services
// manager does the work; a database on a server goes through gbak on this machine, which writes and
// reads the backup here rather than on the server.
void RunJob(const TDataBaseSettings& settings, TServiceAction action, const QString& database, const QString& backupFile,
            const TBackupProgress& progress) {
    if (settings.Server.isEmpty()) {
        RunServiceJob(QString(), TFbLogin{settings.User, settings.Password}, action, database, backupFile, progress);
        return;
    }
    const QString connection = ConnectionStringOf(settings.Server, database);
    RunGbak(settings,
            action == TServiceAction::Backup ? QStringList{QStringLiteral("-b"), QStringLiteral("-v"), connection, backupFile}
                                             : QStringList{QStringLiteral("-c"), QStringLiteral("-v"), backupFile, connection},
            progress);
}

// The note is only shown: a line break in the path is written as a blank, since a settings value holds none.
void WriteLastBackupNote(const QString& alias, const QString& backupFile) {
    QString path = QFileInfo(backupFile).absoluteFilePath();
    path.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    IniWriteString(QStringLiteral("SYSTEM"), QStringLiteral("LASTBACKUP") + alias, FormatDateTimeText(Now()) + QLatin1Char(' ') + path);
}

} // namespace

QString LastBackupInfo(const QString& alias) {
    return IniReadString(QStringLiteral("SYSTEM"), QStringLiteral("LASTBACKUP") + alias, QString());
}

QString DefaultBackupName(const TDataBaseSettings& settings, const QDate& day) {
    const QString base = QFileInfo(settings.Database).completeBaseName();
    return (base.isEmpty() ? QStringLiteral("PELBANOR") : base) + QLatin1Char('_') + day.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".fbk");
}

void BackupDatabase(const TDataBaseSettings& settings, const QString& backupFile, const TBackupProgress& progress) {
    const QFileInfo target(backupFile);
    if (!target.absoluteDir().exists()) throw EError(QStringLiteral("Nincs ilyen mappa: %1").arg(target.absolutePath()));
    // Written beside the target first, so a failed backup leaves an older one in its place.
    const QString partial = target.absoluteFilePath() + QStringLiteral(".part");
    QFile::remove(partial);
    try {
        RunJob(settings, TServiceAction::Backup, settings.Database, partial, progress);
    } catch (const EError& error) {
        QFile::remove(partial);
        throw EError(QStringLiteral("A mentés nem sikerült: %1\r%2").arg(target.absoluteFilePath(), error.Message()));
    }
    // rename() puts the new backup in the old one's place in one step.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(partial);
        throw EError(QStringLiteral("A mentés nem sikerült: a fájl nem írható: %1").arg(target.absoluteFilePath()));
    }
    WriteLastBackupNote(settings.Alias, target.absoluteFilePath());
}

QString RestoreDatabase(const TDataBaseSettings& settings, const QString& backupFile, const QString& target,
                        const TBackupProgress& progress) {
    if (!QFileInfo::exists(backupFile)) throw EError(QStringLiteral("Nincs ilyen mentés: %1").arg(backupFile));
    const bool local = settings.Server.isEmpty();
    if (local && SameLocalFile(target, settings.Database))
        throw EError(QStringLiteral("A használatban levő adatbázis nem írható felül: %1").arg(target));
    if (local && QFileInfo::exists(target))
        throw EError(QStringLiteral("Már van ilyen fájl, a visszatöltés nem írja felül: %1").arg(target));
    if (local && !QFileInfo(target).absoluteDir().exists())
        throw EError(QStringLiteral("Nincs ilyen mappa: %1").arg(QFileInfo(target).absolutePath()));
    const QString database = local ? QFileInfo(target).absoluteFilePath() : target;
    try {
        RunJob(settings, TServiceAction::Restore, database, QFileInfo(backupFile).absoluteFilePath(), progress); // never over a database
        TFbConnection check;
        check.Attach(ConnectionStringOf(settings.Server, database), TFbLogin{settings.User, settings.Password});
        check.Detach();
    } catch (const EError& error) {
        if (local && QFileInfo::exists(database)) QFile::remove(database); // made by this restore, half done
        if (error.Message().contains(QStringLiteral("expected backup description record")))
            throw EError(QStringLiteral("A fájl nem Firebird adatbázis-mentés: %1").arg(backupFile));
        throw EError(QStringLiteral("A visszatöltés nem sikerült: %1").arg(error.Message()));
    }
    return database;
}
