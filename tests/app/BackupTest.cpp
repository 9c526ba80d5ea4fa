/*
 * Tests the database backup and restore functions and the menu commands built on them, using the
 * test program's database and a temporary folder. They check that a backup brings every row back,
 * that a failed backup leaves the earlier file and no backup note, the exact wording of each
 * restore refusal, and that a restore from the menu changes the configured database.
 */
#include "app/uDatabaseMenu.h"
#include "app/uToolIni.h"
#include "cashdesk/uDemoBook.h"
#include "db/uDmPelbanor.h"
#include "db/uFbClient.h"
#include "db/uToolDbBackup.h"
#include "support/TAnsweredFileDialog.h"
#include "support/TBookRows.h"
#include "support/TTestProgram.h"
#include "toolkit/uToolErrors.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The last backup information recorded for PELBANORDB; an empty string means none has been
// recorded.
QString Note() { return LastBackupInfo(QStringLiteral("PELBANORDB")); }

class BackupTest : public ::testing::Test {
protected:
    TDataBaseSettings Settings() { return program.Module().Settings(); }
    // Returns the EError message, or an empty string when the restore succeeded.
    QString RestoreRefusal(const QString& backupFile, const QString& target) {
        try {
            RestoreDatabase(Settings(), backupFile, target, nullptr);
        } catch (const EError& error) {
            return error.Message();
        }
        return QString();
    }

    TTestProgram program;
    QTemporaryDir folder;
};

} // namespace

TEST_F(BackupTest, TheDemoBookComesBackRowForRow) {
    // The demo book gives enough cash-desk header rows to pass the check for more than 10 rows
    // below.
    WriteDemoBook(QDate::currentDate());
    const QString backupFile = folder.filePath("konyv.fbk");
    QStringList said;
    BackupDatabase(Settings(), backupFile, [&said](const QString& line) { said << line; });
    // The progress lines reach the callback; the line for the header table shows the table data
    // was written.
    EXPECT_FALSE(said.filter("writing data for table TBPENZTARFEJ").isEmpty());
    EXPECT_TRUE(Note().endsWith(" " + backupFile)) << Note().toStdString();
    // No ".part" file may be left beside the target.
    EXPECT_FALSE(QFile::exists(backupFile + ".part"));
    const QString restored = folder.filePath("VISSZA.GDB");
    RestoreDatabase(Settings(), backupFile, restored, nullptr);
    const QMap<QString, QStringList> before = EveryRow(Settings().Database);
    EXPECT_GT(before.value("TBPENZTARFEJ").size(), 10);
    // The restored database must match the source table by table, row for row.
    EXPECT_EQ(EveryRow(restored), before);
}

TEST_F(BackupTest, AFailedBackupLeavesTheOldFileAndNoNote) {
    const QString backupFile = folder.filePath("konyv.fbk");
    {
        QFile old(backupFile);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older backup");
    }
    TDataBaseSettings missing = Settings();
    missing.Database = folder.filePath("NINCS.GDB");
    // A missing source database and a target in a folder that does not exist both throw.
    EXPECT_THROW(BackupDatabase(missing, backupFile, nullptr), EError);
    EXPECT_THROW(BackupDatabase(Settings(), folder.filePath("nincs/konyv.fbk"), nullptr), EError);
    // Neither failed backup records a note.
    EXPECT_EQ(Note(), QString());
    QFile old(backupFile);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("an older backup"));
    EXPECT_FALSE(QFile::exists(backupFile + ".part"));
}

TEST_F(BackupTest, RestoreRefusesWhatItMustNotOverwriteAndWhatIsNoBackup) {
    const QString backupFile = folder.filePath("konyv.fbk");
    BackupDatabase(Settings(), backupFile, nullptr);
    const QString existing = folder.filePath("MEGLEVO.GDB");
    QFile(existing).open(QIODevice::WriteOnly);
    const QString notBackup = folder.filePath("lista.csv");
    {
        QFile text(notBackup);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("PID;PNEVE1\r\n");
    }
    const struct {
        QString backup, target, message;
    } cases[] = {
        {backupFile, existing, "Már van ilyen fájl, a visszatöltés nem írja felül: " + existing},
        {backupFile, Settings().Database, "A használatban levő adatbázis nem írható felül: " + Settings().Database},
        {notBackup, folder.filePath("UJ.GDB"), "A fájl nem Firebird adatbázis-mentés: " + notBackup},
        {folder.filePath("nincs.fbk"), folder.filePath("UJ.GDB"), "Nincs ilyen mentés: " + folder.filePath("nincs.fbk")},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.message.toStdString());
        EXPECT_EQ(RestoreRefusal(test.backup, test.target), test.message);
    }
    // No refused restore creates UJ.GDB, and the existing file keeps its size of 0.
    EXPECT_FALSE(QFile::exists(folder.filePath("UJ.GDB")));
    EXPECT_EQ(QFile(existing).size(), 0);
}

TEST_F(BackupTest, TheMenuBacksUpRestoresAndOffersTheNewDatabase) {
    const QString backupFile = folder.filePath("menu.fbk");
    const QString restored = folder.filePath("MENU.GDB");
    // Each answered dialog answers the file dialog of its kind with the given path.
    TAnsweredFileDialog backupAnswer(TFileDialog::Backup, backupFile);
    TAnsweredFileDialog restoreAnswer(TFileDialog::BackupToRestore, backupFile);
    TAnsweredFileDialog targetAnswer(TFileDialog::RestoredDatabase, restored);
    BackupFromMenu();
    EXPECT_EQ(program.Messages().Last().text, "A mentés elkészült: " + backupFile);
    // The next question is answered Yes; the ini check then shows that the restored database
    // became the configured one.
    program.Messages().AnswerNext(AnswerYes);
    RestoreFromMenu();
    EXPECT_EQ(IniReadString("SYSTEM", "DATABASE_PELBANORDB", QString()), restored);
    EXPECT_TRUE(program.Messages().Last().text.startsWith("Beállítva."));
}
