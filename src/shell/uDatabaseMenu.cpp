/*
 * Runs the database menu's actions on the open book. Each entry goes through RunAlone, which
 * ignores a second start while one is running. TTableProgress turns the table lines that gbak
 * prints into the main window's progress percentage. A restored book can replace the book in
 * Settings.ini, which takes effect at the next start.
 */
#include "shell/uDatabaseMenu.h"

#include "appcore/uToolIni.h"
#include "appcore/uToolMessage.h"
#include "db/uDbHelper.h"
#include "db/uDbUiHooks.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDbBackup.h"
#include "framework/uFileDialogs.h"
#include "framework/uFrmInputStr.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolErrors.h"
#include "ui/uToolWorking.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <functional>

namespace {

// The main window's progress bar follows the tables gbak reports, under the busy indicator.
// A backup is restored for its proof, so it passes the tables twice.
class TTableProgress {
public:
    TTableProgress(const QString& text, const QStringList& tableMarks) : m_marks(tableMarks) {
        // The lines expected are the marks times the user tables, views left out. With 20 tables,
        // a backup with its two marks expects 40 lines.
        m_tables = int(tableMarks.size() * dmMain->DatabaseModule().GetDbHelper().ScalarInteger(
            QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG=0 AND RDB$VIEW_BLR IS NULL")));
        ShowBusy(text);
        SetPosition(0);
    }
    // Runs on exception too, so the bar is reset and the busy indicator hidden whatever the work
    // did.
    ~TTableProgress() {
        SetPosition(0);
        HideBusy();
    }
    TBackupProgress Reporter() {
        return [this](const QString& line) {
            // With no user tables the count stays zero and every line is ignored, as is any line
            // without a mark.
            if (m_tables == 0 || std::none_of(m_marks.begin(), m_marks.end(), [&line](const QString& mark) { return line.contains(mark); }))
                return;
            // With 40 expected, the 10th marked line gives 100*10/40 = 25; more lines than
            // expected stay at 100.
            SetPosition(std::min(100, 100 * ++m_done / m_tables));
            // Events are processed so the bar repaints while gbak is still running.
            if (DbUiHooks().processEvents) DbUiHooks().processEvents();
        };
    }

private:
    static void SetPosition(int percent) {
        if (DbUiHooks().setProgressPosition) DbUiHooks().setProgressPosition(percent);
    }
    QStringList m_marks;
    int m_tables = 0;
    int m_done = 0;
};

QString DatabaseFolder(const TDataBaseSettings& settings) {
    // A server book's path is the server's, not this machine's, so dialogs start in the home
    // folder.
    return settings.Server.isEmpty() ? QFileInfo(settings.Database).absolutePath() : QDir::homePath();
}

// Where the restored database goes: a file of this machine, or for a server the path as it sees it.
bool ChooseRestoreTarget(const TDataBaseSettings& settings, QString& target) {
    const QString suggested = QFileInfo(settings.Database).completeBaseName() + QStringLiteral("_VISSZATOLTVE.GDB");
    if (settings.Server.isEmpty()) {
        target = QDir(DatabaseFolder(settings)).filePath(suggested);
        return ChooseFile(TFileDialog::RestoredDatabase, target);
    }
    // The server's path is kept as the server sees it, not resolved here. "/srv/db/BOOK.GDB"
    // suggests "/srv/db/BOOK_VISSZATOLTVE.GDB".
    target = QFileInfo(settings.Database).path() + QLatin1Char('/') + suggested;
    return InputString(target, QStringLiteral("Az új adatbázis helye a kiszolgálón (%1):").arg(settings.Server), false, 250,
                       QStringLiteral("Visszatöltés"));
}

const QString kBackedUpTable = QStringLiteral("writing data for table");
const QString kRestoredTable = QStringLiteral("restoring data for table");

// The windows stay live while the work runs: a second backup, restore or check is not started meanwhile.
void RunAlone(const std::function<void()>& work) {
    // A static flag; a call while work runs returns silently, and the guard clears it even when
    // the work throws.
    static bool running = false;
    if (running) return;
    running = true;
    const auto done = qScopeGuard([] { running = false; });
    work();
}

void BackUp() {
    const TDataBaseSettings& settings = dmMain->DatabaseModule().Settings();
    QString backupFile = QDir(DatabaseFolder(settings)).filePath(DefaultBackupName(settings, Today()));
    if (!ChooseFile(TFileDialog::Backup, backupFile)) return;
    TBookCounts counts;
    {
        // The progress object is scoped so the busy indicator is gone before the result is shown.
        TTableProgress progress(QStringLiteral("Adatbázis mentése…"), {kBackedUpTable, kRestoredTable});
        counts = BackupDatabase(settings, backupFile, progress.Reporter());
    }
    ShowInfo(BackupDoneText(counts, backupFile));
}

void CheckOpenBook() {
    const TDataBaseSettings& settings = dmMain->DatabaseModule().Settings();
    TBookCheck check;
    {
        ShowBusy(QStringLiteral("Az adatbázis ellenőrzése…"));
        const auto hide = qScopeGuard([] { HideBusy(); });
        try {
            check = CheckBook(settings.Server, settings.Database, TFbLogin{settings.User, settings.Password}, TBookUse::Shared);
        } catch (const EError& error) {
            // The cause is kept after a lead line; '\r' is the line break these messages use.
            throw EError(QStringLiteral("Az adatbázis nem ellenőrizhető.\r") + error.Message());
        }
    }
    ShowList((check.findings + check.Summary()).join(QStringLiteral("\r\n")), QStringLiteral("Adatbázis ellenőrzése"), !check.Clean());
}

void Restore() {
    const TDataBaseSettings& settings = dmMain->DatabaseModule().Settings();
    QString backupFile = DatabaseFolder(settings);
    if (!ChooseFile(TFileDialog::BackupToRestore, backupFile)) return;
    QString target;
    if (!ChooseRestoreTarget(settings, target)) return;
    QString database;
    {
        TTableProgress progress(QStringLiteral("Adatbázis visszatöltése…"), {kRestoredTable});
        // The name RestoreDatabase returns, not the one chosen, is shown and stored.
        database = RestoreDatabase(settings, backupFile, target, progress.Reporter());
    }
    if (Confirm(QStringLiteral("Az adatbázis visszatöltve: %1\rLegyen ez a program adatbázisa? "
                               "A program a következő indításától használja.")
                    .arg(database)) != AnswerYes)
        return;
    // Only DATABASE_<Alias> changes; SERVER_ stays, so a server book's new path is read with the
    // same server.
    IniWriteString(QStringLiteral("SYSTEM"), QStringLiteral("DATABASE_") + settings.Alias, database);
    ShowInfo(QStringLiteral("Beállítva. A program a következő indításától ezt az adatbázist használja:\r%1").arg(database));
}

} // namespace

void BackupFromMenu() { RunAlone(BackUp); }

void RestoreFromMenu() { RunAlone(Restore); }

void CheckBookFromMenu() { RunAlone(CheckOpenBook); }
