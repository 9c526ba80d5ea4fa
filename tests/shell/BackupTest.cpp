/*
 * Tests backup and restore of a local book through a test program. BackupDatabase writes the file,
 * passes every progress line of the engine's backup and of its trial restore to a callback, and
 * records a note. RestoreDatabase either returns the target path or throws an EError whose message
 * the fixture turns into a string, empty on success, so cases compare message prefixes. DemoBackup
 * takes a bare engine backup of the demo book as the starting point for the damaged copies. The
 * checks look at what each folder holds afterwards, the mode bits of each file, and a row-for-row
 * comparison of the tables.
 */
#include "DamagedBooks.h"

#include "appcore/uToolIni.h"
#include "cashdesk/uDemoBook.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uFbClient.h"
#include "db/uToolDbBackup.h"
#include "shell/uDatabaseMenu.h"
#include "support/TAnsweredFileDialog.h"
#include "support/TBookRows.h"
#include "support/TTestProgram.h"
#include "toolkit/uToolErrors.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Uses lstat so a symlink reports its own mode, not its target's. The mask keeps the setuid,
// setgid and sticky bits too. The zeroed struct makes a failed call return 0 after the expectation
// has failed.
mode_t ModeOf(const QString& fileName) {
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(fileName).constData(), &status), 0) << fileName.toStdString();
    return status.st_mode & 07777;
}

// The note the backup leaves for the PELBANORDB book. It is empty while no proven backup has been
// made.
QString Note() { return LastBackupInfo(QStringLiteral("PELBANORDB")); }

class BackupTest : public ::testing::Test {
protected:
    TDataBaseSettings Settings() { return program.Module().Settings(); }
    // The optional progress callback is passed to the restore, so a test can act while the restore
    // is running.
    QString RestoreRefusal(const QString& backupFile, const QString& target, const TBackupProgress& progress = nullptr) {
        try {
            RestoreDatabase(Settings(), backupFile, target, progress);
        } catch (const EError& error) {
            return error.Message();
        }
        return QString();
    }
    // Takes the settings as an argument, so a case can point the backup at a database that does
    // not exist.
    QString BackupRefusal(const TDataBaseSettings& settings, const QString& backupFile) {
        try {
            BackupDatabase(settings, backupFile, nullptr);
        } catch (const EError& error) {
            return error.Message();
        }
        return QString();
    }
    // A bare backup of the demo book, as the damaged ones start from.
    QString DemoBackup() {
        // The demo rows are written first, so the bare backup holds something worth damaging.
        WriteDemoBook(dmMain->DatabaseModule(), QDate::currentDate());
        const QString backupFile = scratch.filePath("alap.fbk");
        BareBackup(Settings().Database, backupFile);
        return backupFile;
    }

    TTestProgram program;
    QTemporaryDir folder;
    QTemporaryDir scratch;
};

TEST_F(BackupTest, TheDemoBookComesBackRowForRowInPrivateFiles) {
    WriteDemoBook(dmMain->DatabaseModule(), QDate::currentDate());
    const QString backupFile = folder.filePath("konyv.fbk");
    QStringList said;
    // The backup's own lines and the trial restore's lines arrive through this one callback, in
    // the order the engine prints them.
    const TBookCounts counts = BackupDatabase(Settings(), backupFile, [&said](const QString& line) { said << line; });
    EXPECT_FALSE(said.filter("writing data for table TBPENZTARFEJ").isEmpty());
    EXPECT_FALSE(said.filter("restoring data for table TBPENZTARFEJ").isEmpty()); // the proof
    EXPECT_GT(counts.vouchers, 10);
    EXPECT_GT(counts.closings, 0);
    EXPECT_GT(counts.partners, 1);
    // The note ends with a space followed by the full path of the backup.
    EXPECT_TRUE(Note().endsWith(" " + backupFile)) << Note().toStdString();
    // Hidden entries are listed too, so any working file or folder left over by the backup or its
    // trial restore would show up here.
    EXPECT_EQ(Entries(folder.path()), QStringList{"konyv.fbk"});
    EXPECT_EQ(ModeOf(backupFile), mode_t(0600));
    const QString restored = folder.filePath("VISSZA.GDB");
    EXPECT_EQ(RestoreDatabase(Settings(), backupFile, restored, nullptr), restored);
    EXPECT_EQ(ModeOf(restored), mode_t(0600));
    EXPECT_EQ(Entries(folder.path()), QStringList({"VISSZA.GDB", "konyv.fbk"}));
    // Every table is compared row by row, so a restore that dropped or changed a row fails this
    // check.
    const QMap<QString, QStringList> before = EveryRow(Settings().Database);
    EXPECT_GT(before.value("TBPENZTARFEJ").size(), 10);
    EXPECT_EQ(EveryRow(restored), before);
    // The settings file that holds the note is also readable by its owner only.
    EXPECT_EQ(ModeOf(program.Folder() + "/Settings.ini"), mode_t(0600));
}

TEST_F(BackupTest, ABackupThatIsNotProvenLeavesTheOldFileAndNoNote) {
    const QString backupFile = folder.filePath("konyv.fbk");
    WriteBytes(backupFile, "an older backup");
    // A copy of the settings that points at a book file that does not exist, for the first case.
    TDataBaseSettings missing = Settings();
    missing.Database = folder.filePath("NINCS.GDB");
    WriteDemoBook(dmMain->DatabaseModule(), QDate::currentDate());
    // One line of voucher HUF000002 is changed with the triggers off. The engine's backup still
    // succeeds, so only the third case's trial restore and check can refuse it.
    Damage(Settings().Database, {"UPDATE TBPENZTARTETEL SET BRUTTO = BRUTTO + 1 WHERE PFID = "
                                 "(SELECT PFID FROM TBPENZTARFEJ WHERE MSORSZ = 'HUF000002')"});
    const struct {
        TDataBaseSettings settings;
        QString file, start;
    } cases[] = {
        {missing, backupFile, "A mentés nem sikerült: " + backupFile},
        {Settings(), folder.filePath("nincs/konyv.fbk"), "Nincs ilyen mappa: " + folder.filePath("nincs")},
        {Settings(), backupFile, "A mentés nem sikerült: " + backupFile + "\rA mentésből visszatöltött adatbázis hibás:\rHUF pénztár: "
                                     "a(z) HUF000002 bizonylat összege"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.start.toStdString());
        // The refusal is computed a second time only to print it when the prefix does not match.
        EXPECT_TRUE(BackupRefusal(test.settings, test.file).startsWith(test.start)) << BackupRefusal(test.settings, test.file).toStdString();
    }
    // None of the three refusals may leave a note, a replaced backup or a stray entry behind.
    EXPECT_EQ(Note(), QString());
    EXPECT_EQ(Bytes(backupFile), QByteArray("an older backup"));
    EXPECT_EQ(Entries(folder.path()), QStringList{"konyv.fbk"});
}

// The work is done in a folder of its own that nobody else may enter; a link planted where a
// temporary file used to be made is neither followed nor removed.
TEST_F(BackupTest, TheBackupIsMadeWhereNobodyCanReachIt) {
    const QString backupFile = folder.filePath("konyv.fbk");
    const QString guarded = scratch.filePath("rootonly.txt");
    WriteBytes(guarded, "secret");
    // A link named like the old temporary file, pointing at a file the backup must not touch.
    ASSERT_TRUE(QFile::link(guarded, backupFile + ".part"));
    QStringList privateFolders;
    // The callback works as a probe: on each progress line it lists the folder and records any
    // hidden directory named .konyv.fbk.* whose mode is exactly 0700.
    BackupDatabase(Settings(), backupFile, [&](const QString&) {
        for (const QString& entry : Entries(folder.path()))
            if (entry.startsWith(".konyv.fbk.") && QFileInfo(folder.filePath(entry)).isDir() && ModeOf(folder.filePath(entry)) == 0700)
                privateFolders << entry;
    });
    EXPECT_FALSE(privateFolders.isEmpty());
    EXPECT_EQ(Bytes(guarded), QByteArray("secret"));
    EXPECT_EQ(QFileInfo(backupFile + ".part").symLinkTarget(), guarded);
    // Afterwards the private folder is gone, and the planted link and the finished backup are all
    // that remain.
    EXPECT_EQ(Entries(folder.path()), QStringList({"konyv.fbk", "konyv.fbk.part"}));
}

TEST_F(BackupTest, RestoreRefusesWhatItMustNotOverwriteAndWhatIsNoSoundBackup) {
    const QString backupFile = DemoBackup();
    const QString existing = folder.filePath("MEGLEVO.GDB");
    WriteBytes(existing, "");
    const QString link = folder.filePath("LINK.GDB");
    ASSERT_TRUE(QFile::link(scratch.filePath("sehol.gdb"), link));
    const QString notBackup = scratch.filePath("lista.csv");
    WriteBytes(notBackup, "PID;PNEVE1\r\n");
    const QString target = folder.filePath("UJ.GDB");
    // Overwritten bytes may break the backup's structure or only the rows in it: refused either way.
    const QString damaged = Damaged(backupFile, scratch.path());
    // The damaged backup gets the same either-or check as on the server, with the local wording of
    // the second message.
    const QString damagedRefusal = RestoreRefusal(damaged, target);
    EXPECT_TRUE(damagedRefusal.startsWith("A mentés sérült, nem tölthető vissza: " + damaged + "\r") ||
                damagedRefusal.startsWith("A visszatöltött adatbázis hibás, ezért nem készült el:\r"))
        << damagedRefusal.toStdString();
    // The cases in order are an existing file, a link, the book in use, a file that is not a
    // backup, a missing backup, a truncated backup, and a backup with a duplicated claim. The last
    // is made by WithDuplicateKey, which restores with its indexes switched off.
    const struct {
        QString backup, target, start;
    } cases[] = {
        {backupFile, existing, "Már van ilyen fájl, a visszatöltés nem írja felül: " + existing},
        {backupFile, link, "Már van ilyen fájl, a visszatöltés nem írja felül: " + link},
        {backupFile, Settings().Database, "A használatban levő adatbázis nem írható felül: " + Settings().Database},
        {notBackup, target, "A fájl nem Firebird-adatbázismentés: " + notBackup + "\r"},
        {scratch.filePath("nincs.fbk"), target, "Nincs ilyen mentés: " + scratch.filePath("nincs.fbk")},
        {Truncated(backupFile, scratch.path()), target, "A mentés csonka, a vége hiányzik: " + scratch.filePath("csonka.fbk") + "\r"},
        {WithDuplicateKey(backupFile, scratch.path()), target, "A visszatöltött adatbázis hibás, ezért nem készült el:\r"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.start.toStdString());
        const QString refusal = RestoreRefusal(test.backup, test.target);
        EXPECT_TRUE(refusal.startsWith(test.start)) << refusal.toStdString();
    }
    // No case may leave UJ.GDB or any working file next to the two planted entries.
    EXPECT_EQ(Entries(folder.path()), QStringList({"LINK.GDB", "MEGLEVO.GDB"}));
    EXPECT_FALSE(QFileInfo::exists(scratch.filePath("sehol.gdb")));
    EXPECT_EQ(QFile(existing).size(), 0);
}

TEST_F(BackupTest, ARestoredBookWithADuplicateClaimNamesIt) {
    const QString refusal = RestoreRefusal(WithDuplicateKey(DemoBackup(), scratch.path()), folder.filePath("UJ.GDB"));
    EXPECT_TRUE(refusal.contains("ismétlődő kulcs")) << refusal.toStdString();
    // The refusal names the duplicated key and the unique index that was left switched off.
    EXPECT_TRUE(refusal.contains("UQ_ALAPMOZGASSORSZ indexe ki van kapcsolva")) << refusal.toStdString();
}

// A file that appears at the target while the restore runs is neither replaced nor removed.
TEST_F(BackupTest, ATargetThatAppearsDuringTheRestoreIsLeftAlone) {
    const QString backupFile = DemoBackup();
    const QString target = folder.filePath("UJ.GDB");
    // The foreign file is written when the restore reaches the TBPENZTARFEJ data, which is after
    // any check of the target made at the start.
    const QString refusal = RestoreRefusal(backupFile, target, [&](const QString& line) {
        if (line.contains("restoring data for table TBPENZTARFEJ")) WriteBytes(target, "someone else's");
    });
    EXPECT_EQ(refusal, "Már van ilyen fájl, a visszatöltés nem írja felül: " + target);
    EXPECT_EQ(Bytes(target), QByteArray("someone else's"));
    // The restore's own work is cleared away. Only the foreign file remains, with its bytes
    // intact.
    EXPECT_EQ(Entries(folder.path()), QStringList{"UJ.GDB"});
}

TEST_F(BackupTest, TheMenuBacksUpRestoresAndOffersTheNewDatabase) {
    const QString backupFile = folder.filePath("menu.fbk");
    const QString restored = folder.filePath("MENU.GDB");
    // The three answered dialogs stand ready before the menu calls, one for the backup's file, one
    // for the backup to restore and one for the new book's path.
    TAnsweredFileDialog backupAnswer(TFileDialog::Backup, backupFile);
    TAnsweredFileDialog restoreAnswer(TFileDialog::BackupToRestore, backupFile);
    TAnsweredFileDialog targetAnswer(TFileDialog::RestoredDatabase, restored);
    BackupFromMenu();
    // No demo book is written in this test, so all three counts in the message are 0.
    EXPECT_EQ(program.Messages().Last().text, "A mentés elkészült: " + backupFile + " (0 bizonylat, 0 zárás, 0 partner)");
    // The queued Yes accepts the offer to use the restored book, which is what writes
    // DATABASE_PELBANORDB into the settings.
    program.Messages().AnswerNext(AnswerYes);
    RestoreFromMenu();
    EXPECT_EQ(IniReadString("SYSTEM", "DATABASE_PELBANORDB", QString()), restored);
    EXPECT_TRUE(program.Messages().Last().text.startsWith("Beállítva."));
}

} // namespace
