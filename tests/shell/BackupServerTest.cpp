// Backup and restore of a book on a real Firebird server: the backup is written and proven on this
// machine, the restored book is made by the server where it sees the path.
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "DamagedBooks.h"

#include "appcore/uToolPath.h"
#include "cashdesk/uDemoBook.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDbBackup.h"
#include "support/TSharedBook.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

class BackupOnServer : public TSharedBook {
protected:
    BackupOnServer() : TSharedBook(QString()) {}
    void SetUp() override {
        TSharedBook::SetUp();
        SetProgramFolderOverride(programFolder.path());
        WriteDemoBook(dmMain->DatabaseModule(), QDate::currentDate());
    }
    void TearDown() override { SetProgramFolderOverride(QString()); }
    TDataBaseSettings Settings() { return dataModule.DatabaseModule().Settings(); }
    QString RestoreRefusal(const QString& backupFile, const QString& target) {
        try {
            RestoreDatabase(Settings(), backupFile, target, nullptr);
        } catch (const EError& error) {
            return error.Message();
        }
        return QString();
    }

    QTemporaryDir programFolder;
    QTemporaryDir scratch; // 0700, root's: only this process's gbak writes here, never the server
};

TEST_F(BackupOnServer, TheBackupIsProvenHereAndTheRestoreMadeOnTheServer) {
    const QString backupFile = scratch.filePath("konyv.fbk");
    const TBookCounts counts = BackupDatabase(Settings(), backupFile, nullptr);
    EXPECT_GT(counts.vouchers, 10);
    EXPECT_EQ(Entries(scratch.path()), QStringList{"konyv.fbk"});
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(backupFile).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, mode_t(0600));
    EXPECT_FALSE(LastBackupInfo("PELBANORDB").isEmpty());
    const QString target = server.Folder() + "/VISSZA.GDB";
    EXPECT_EQ(RestoreDatabase(Settings(), backupFile, target, nullptr), target);
    TFbConnection restored;
    restored.Attach(server.ConnectionString("VISSZA.GDB"), server.Login());
}

TEST_F(BackupOnServer, BadBackupsAreRefusedAndLeaveNothingOnTheServer) {
    const QString backupFile = scratch.filePath("konyv.fbk");
    BackupDatabase(Settings(), backupFile, nullptr);
    const QString existing = server.Folder() + "/MEGLEVO.GDB";
    WriteBytes(existing, "not ours");
    const QString target = server.Folder() + "/UJ.GDB";
    // Overwritten bytes may break the backup's structure or only the rows in it: refused either way.
    const QString damaged = Damaged(backupFile, scratch.path());
    const QString damagedRefusal = RestoreRefusal(damaged, target);
    EXPECT_TRUE(damagedRefusal.startsWith("A mentés sérült, nem tölthető vissza: " + damaged + "\r") ||
                damagedRefusal.startsWith("A visszatöltött adatbázis hibás, ezért törölve:\r"))
        << damagedRefusal.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    const struct {
        QString backup, target, start;
    } cases[] = {
        {backupFile, existing, "Már van ilyen fájl, a visszatöltés nem írja felül: " + existing + "\r"},
        {Truncated(backupFile, scratch.path()), target, "A mentés csonka, a vége hiányzik: " + scratch.filePath("csonka.fbk") + "\r"},
        {WithDuplicateKey(backupFile, scratch.path()), target, "A visszatöltött adatbázis hibás, ezért törölve:\r"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.start.toStdString());
        const QString refusal = RestoreRefusal(test.backup, test.target);
        EXPECT_TRUE(refusal.startsWith(test.start)) << refusal.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    EXPECT_EQ(Bytes(existing), QByteArray("not ours"));
    EXPECT_EQ(RestoreDatabase(Settings(), backupFile, target, nullptr), target); // the name was left free
}

TEST_F(BackupOnServer, ABookWithAChangedLineIsNotBackedUp) {
    const QString backupFile = scratch.filePath("konyv.fbk");
    WriteBytes(backupFile, "an older backup");
    Damage(server.ConnectionString("BOOK.GDB"),
           {"UPDATE TBPENZTARTETEL SET BRUTTO = BRUTTO + 1 WHERE PFID = (SELECT PFID FROM TBPENZTARFEJ WHERE MSORSZ = 'HUF000003')"},
           server.Login());
    try {
        BackupDatabase(Settings(), backupFile, nullptr);
        ADD_FAILURE() << "backed up";
    } catch (const EError& error) {
        EXPECT_TRUE(error.Message().contains("HUF pénztár: a(z) HUF000003 bizonylat összege")) << error.Message().toStdString();
    }
    EXPECT_EQ(Bytes(backupFile), QByteArray("an older backup"));
    EXPECT_EQ(Entries(scratch.path()), QStringList{"konyv.fbk"});
    EXPECT_TRUE(LastBackupInfo("PELBANORDB").isEmpty());
}

} // namespace
