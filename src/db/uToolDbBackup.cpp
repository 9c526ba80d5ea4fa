#include "db/uToolDbBackup.h"

#include "appcore/uToolIni.h"
#include "db/uFbClient.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolDate.h"
#include "toolkit/uToolErrors.h"
#include "toolkit/uToolFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// gbak says something at least every few thousand rows; this long a silence means it hangs.
constexpr int kGbakSilenceSeconds = 600;
constexpr int kListedFindings = 20;

// The same file seen from this machine: only a local database can be compared by path.
bool SameLocalFile(const QString& first, const QString& second) {
    return QFileInfo(first).absoluteFilePath() == QFileInfo(second).absoluteFilePath();
}

bool TakenName(const QString& path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

TFbLogin LoginOf(const TDataBaseSettings& settings) { return TFbLogin{settings.User, settings.Password}; }

QString GbakProgram() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    if (program.isEmpty())
        throw EError(QStringLiteral("A Firebird mentőprogramja (gbak) nem található; a firebird3.0-utils csomag telepíti."));
    return program;
}

// Each line a job says, kept for the verdict and passed on for the progress.
class TJobLines {
public:
    explicit TJobLines(const TBackupProgress& progress) : m_progress(progress) {}
    void Add(const QString& line) {
        if (line.isEmpty()) return;
        m_said << line;
        if (m_progress) m_progress(line);
    }
    TBackupProgress Collector() {
        return [this](const QString& line) { Add(line); };
    }
    bool Contains(const QString& text) const { return !m_said.filter(text, Qt::CaseInsensitive).isEmpty(); }
    // A restore that read the backup to its end says goodbye; one that did not may still exit well.
    bool RestoreCompleted() const { return Contains(QStringLiteral("finishing, closing, and going home")) && m_said.filter(QStringLiteral("ERROR:")).isEmpty(); }
    // What the engine said about the failure: its error lines, or its last words.
    QString Cause(const QString& error) const {
        QStringList lines = m_said.filter(QStringLiteral("ERROR"));
        if (lines.isEmpty() && !error.isEmpty()) lines << error;
        if (lines.isEmpty()) lines = m_said.mid(std::max<qsizetype>(0, m_said.size() - 3));
        return lines.join(QLatin1Char('\r'));
    }

private:
    TBackupProgress m_progress;
    QStringList m_said;
};

// Runs gbak with the login in its environment and nothing on its input, so it never waits for an
// answer; a gbak silent for too long is stopped. Throws EError with its last words.
void RunGbak(const TDataBaseSettings& settings, const QStringList& arguments, TJobLines& lines) {
    QProcess gbak;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ISC_USER"), settings.User);
    environment.insert(QStringLiteral("ISC_PASSWORD"), settings.Password);
    gbak.setProcessEnvironment(environment);
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    gbak.setStandardInputFile(QProcess::nullDevice());
    gbak.start(GbakProgram(), arguments);
    if (!gbak.waitForStarted()) throw EError(QStringLiteral("A mentőprogram nem indítható: %1").arg(gbak.errorString()));
    QByteArray pending;
    QDeadlineTimer silence(kGbakSilenceSeconds * 1000);
    auto readLines = [&] {
        const QByteArray read = gbak.readAll();
        if (!read.isEmpty()) silence.setRemainingTime(kGbakSilenceSeconds * 1000);
        pending += read;
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            lines.Add(QString::fromLocal8Bit(pending.left(end)).trimmed());
            pending.remove(0, end + 1);
        }
    };
    while (!gbak.waitForFinished(50)) {
        readLines();
        if (silence.hasExpired()) {
            gbak.kill();
            gbak.waitForFinished();
            throw EError(QStringLiteral("A mentőprogram %1 másodperce nem jelzett, ezért leállt.").arg(kGbakSilenceSeconds));
        }
    }
    pending += '\n';
    readLines();
    if (gbak.exitStatus() != QProcess::NormalExit || gbak.exitCode() != 0) throw EError(lines.Cause(QString()));
}

// A local database is held open by the embedded engine of this process alone, so its own services
// manager backs it up; a database on a server goes through gbak on this machine, which writes the
// backup here rather than on the server.
void RunBackup(const TDataBaseSettings& settings, const QString& backupFile, TJobLines& lines) {
    if (settings.Server.isEmpty())
        RunServiceJob(QString(), LoginOf(settings), TServiceAction::Backup, settings.Database, backupFile, lines.Collector());
    else
        RunGbak(settings, {QStringLiteral("-b"), QStringLiteral("-v"), ConnectionStringOf(settings.Server, settings.Database), backupFile}, lines);
}

// Every restore runs in gbak, never in this process: an engine that meets the end of a backup too
// early asks its terminal for the next volume. The new database is nobody's yet, so gbak's own
// engine may make a local one.
void RunRestore(const TDataBaseSettings& settings, const QString& backupFile, const QString& database, TJobLines& lines) {
    RunGbak(settings, {QStringLiteral("-c"), QStringLiteral("-v"), backupFile, ConnectionStringOf(settings.Server, database)}, lines);
}

// Why a restore did not succeed, in a sentence, then in the engine's words.
QString RestoreFailure(const TJobLines& lines, const QString& error, const QString& backupFile, const QString& target) {
    QString reason;
    if (lines.Contains(QStringLiteral("expected backup description record")) || error.contains(QStringLiteral("expected backup description record")))
        reason = QStringLiteral("A fájl nem Firebird-adatbázismentés: %1").arg(backupFile);
    else if (lines.Contains(QStringLiteral("Backup incomplete")) || lines.Contains(QStringLiteral("reopen that file")) ||
             lines.Contains(QStringLiteral("unexpected end of file")))
        reason = QStringLiteral("A mentés csonka, a vége hiányzik: %1").arg(backupFile);
    else if (lines.Contains(QStringLiteral("File exists")) || lines.Contains(QStringLiteral("already exists")))
        reason = QStringLiteral("Már van ilyen fájl, a visszatöltés nem írja felül: %1").arg(target);
    else
        reason = QStringLiteral("A mentés sérült, nem tölthető vissza: %1").arg(backupFile);
    const QString cause = lines.Cause(error);
    return cause.isEmpty() ? reason : reason + QLatin1Char('\r') + cause;
}

// A restore that ended without its goodbye or with an error is a failure, whatever gbak's exit said.
void RestoreOrThrow(const TDataBaseSettings& settings, const QString& backupFile, const QString& database, TJobLines& lines,
                    const QString& target) {
    try {
        RunRestore(settings, backupFile, database, lines);
    } catch (const EError& error) {
        throw EError(RestoreFailure(lines, error.Message(), backupFile, target));
    }
    if (!lines.RestoreCompleted()) throw EError(RestoreFailure(lines, QString(), backupFile, target));
}

QString FindingsText(const TBookCheck& check) {
    QStringList shown = check.findings.mid(0, kListedFindings);
    if (check.findings.size() + check.unlisted > shown.size())
        shown << QStringLiteral("… és további %1 hiba.").arg(check.findings.size() + check.unlisted - shown.size());
    return shown.join(QLatin1Char('\r'));
}

void ThrowUnlessClean(const TBookCheck& check, const QString& sentence) {
    if (!check.Clean()) throw EError(sentence + QLatin1Char('\r') + FindingsText(check));
}

// The backup restored by the embedded engine into the private folder and checked there.
TBookCheck RestoreAndCheck(const TFbLogin& login, const QString& backupFile, const TPrivateFolder& folder, const TBackupProgress& progress) {
    const QString trial = folder.FilePath(QStringLiteral("ellenorzes.gdb"));
    TJobLines lines(progress);
    RestoreOrThrow(TDataBaseSettings{QString(), QString(), QString(), login.user, login.password}, backupFile, trial, lines, trial);
    return CheckBook(QString(), trial, login, TBookUse::Private);
}

// The note is only shown: a line break in the path is written as a blank, since a settings value holds none.
void WriteLastBackupNote(const QString& alias, const QString& backupFile) {
    QString path = QFileInfo(backupFile).absoluteFilePath();
    path.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    IniWriteString(QStringLiteral("SYSTEM"), QStringLiteral("LASTBACKUP") + alias, FormatDateTimeText(Now()) + QLatin1Char(' ') + path);
}

// Removes a database the restore made on the server; a refusal is said, never hidden. The client's
// drop is silent about failing, so a database that still opens afterwards was not removed.
void DropFromServer(const TDataBaseSettings& settings, const QString& database) {
    const QString connectionString = ConnectionStringOf(settings.Server, database);
    const QString refused = QStringLiteral("A félkész adatbázis nem törölhető a kiszolgálóról: %1").arg(database);
    try {
        TFbConnection connection;
        connection.Attach(connectionString, LoginOf(settings));
        connection.DropDatabase();
    } catch (const EError& error) {
        throw EError(refused + QLatin1Char('\r') + error.Message());
    }
    TFbConnection remains;
    try {
        remains.Attach(connectionString, LoginOf(settings));
    } catch (const EError&) {
        return;
    }
    throw EError(refused);
}

// On a server the file is made by the server's own user where it sees the path: gbak creates it
// only where nothing is (never replacing), so what gbak says it created is this restore's to remove.
QString RestoreOntoServer(const TDataBaseSettings& settings, const QString& backupFile, const QString& target,
                          const TBackupProgress& progress) {
    TJobLines lines(progress);
    try {
        RestoreOrThrow(settings, backupFile, target, lines, target);
        ThrowUnlessClean(CheckBook(settings.Server, target, LoginOf(settings), TBookUse::Private),
                         QStringLiteral("A visszatöltött adatbázis hibás, ezért törölve:"));
    } catch (const EError& error) {
        if (lines.Contains(QStringLiteral("created database"))) {
            try {
                DropFromServer(settings, target);
            } catch (const EError& dropError) {
                throw EError(error.Message() + QLatin1Char('\r') + dropError.Message());
            }
        }
        throw;
    }
    return target;
}

// A local book is made in a private folder beside the target and checked there; it takes the
// target's name only if nothing has taken it meanwhile, and nothing else is ever removed.
QString RestoreLocally(const TDataBaseSettings& settings, const QString& backupFile, const QString& target,
                       const TBackupProgress& progress) {
    const QString database = QFileInfo(target).absoluteFilePath();
    const QString alreadyThere = QStringLiteral("Már van ilyen fájl, a visszatöltés nem írja felül: %1").arg(target);
    if (SameLocalFile(target, settings.Database))
        throw EError(QStringLiteral("A használatban levő adatbázis nem írható felül: %1").arg(target));
    if (TakenName(database)) throw EError(alreadyThere);
    if (!QFileInfo(target).absoluteDir().exists())
        throw EError(QStringLiteral("Nincs ilyen mappa: %1").arg(QFileInfo(target).absolutePath()));
    TPrivateFolder folder(database);
    const QString made = folder.FilePath(QStringLiteral("visszatoltes.gdb"));
    TJobLines lines(progress);
    RestoreOrThrow(settings, backupFile, made, lines, target);
    ThrowUnlessClean(CheckBook(QString(), made, LoginOf(settings), TBookUse::Private),
                     QStringLiteral("A visszatöltött adatbázis hibás, ezért nem készült el:"));
    MakePrivate(made);
    try {
        if (!MoveIntoPlace(made, database, TPlacing::NeverReplace)) throw EError(alreadyThere);
    } catch (const EError& error) {
        if (error.Message() == alreadyThere) throw;
        throw EError(QStringLiteral("A visszatöltött adatbázis nem helyezhető a helyére: %1\r%2").arg(target, error.Message()));
    }
    return database;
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

TBookCounts BackupDatabase(const TDataBaseSettings& settings, const QString& backupFile, const TBackupProgress& progress) {
    const QFileInfo target(backupFile);
    if (!target.absoluteDir().exists()) throw EError(QStringLiteral("Nincs ilyen mappa: %1").arg(target.absolutePath()));
    const QString failed = QStringLiteral("A mentés nem sikerült: %1").arg(target.absoluteFilePath());
    try {
        // Written and proven beside the target, so a failed backup leaves an older one in its place.
        TPrivateFolder folder(target.absoluteFilePath());
        const QString written = folder.FilePath(QStringLiteral("mentes.fbk"));
        TJobLines lines(progress);
        try {
            RunBackup(settings, written, lines);
        } catch (const EError& error) {
            throw EError(lines.Cause(error.Message()));
        }
        MakePrivate(written);
        const TBookCheck check = RestoreAndCheck(LoginOf(settings), written, folder, progress);
        ThrowUnlessClean(check, QStringLiteral("A mentésből visszatöltött adatbázis hibás:"));
        MoveIntoPlace(written, target.absoluteFilePath(), TPlacing::Replace);
        WriteLastBackupNote(settings.Alias, target.absoluteFilePath());
        return check.counts;
    } catch (const EError& error) {
        throw EError(failed + QLatin1Char('\r') + error.Message());
    }
}

QString BackupDoneText(const TBookCounts& counts, const QString& backupFile) {
    return QStringLiteral("A mentés elkészült: %1 (%2 bizonylat, %3 zárás, %4 partner)")
        .arg(QFileInfo(backupFile).absoluteFilePath())
        .arg(counts.vouchers)
        .arg(counts.closings)
        .arg(counts.partners);
}

QString RestoreDatabase(const TDataBaseSettings& settings, const QString& backupFile, const QString& target,
                        const TBackupProgress& progress) {
    if (!QFileInfo(backupFile).isFile()) throw EError(QStringLiteral("Nincs ilyen mentés: %1").arg(backupFile));
    const QString backup = QFileInfo(backupFile).absoluteFilePath();
    return settings.Server.isEmpty() ? RestoreLocally(settings, backup, target, progress)
                                     : RestoreOntoServer(settings, backup, target, progress);
}

TBookCheck CheckBackupFile(const QString& backupFile, const TFbLogin& login) {
    if (!QFileInfo(backupFile).isFile()) throw EError(QStringLiteral("Nincs ilyen mentés: %1").arg(backupFile));
    TPrivateFolder folder(QDir::temp().filePath(QStringLiteral("pelbanor-ellenorzes")));
    return RestoreAndCheck(login, QFileInfo(backupFile).absoluteFilePath(), folder, nullptr);
}
