// A book on a disk that runs full: the save says why, in Hungarian, and stores nothing of the voucher.
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "CashDeskTestSupport.h"

#include "db/uDbSchema.h"

#include <QDir>
#include <QProcess>

namespace {

// A small file system of its own for the book; mounting needs root, so elsewhere the test is skipped.
class SmallDisk {
public:
    SmallDisk() {
        mounted = QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=3m", "tmpfs", folder.path()}) == 0;
    }
    ~SmallDisk() {
        if (mounted) QProcess::execute("umount", {folder.path()});
    }
    QTemporaryDir folder;
    bool mounted = false;
};

using DiskFullTest = CashDeskTest;

TEST_F(DiskFullTest, ASaveOnAFullDiskSaysSoAndStoresNothing) {
    ASSERT_TRUE(Open("HUF", 1000));
    SmallDisk disk;
    if (!disk.mounted) GTEST_SKIP() << "no tmpfs could be mounted";
    TDataBaseSettings settings = program.Module().Settings();
    settings.Database = disk.folder.filePath("FULL.GDB");
    CreateDatabase(settings.Database, TTestDatabase::Login());
    const TDataBaseSettings owner = program.Module().Settings();
    dmMain->ConnectTo(settings);
    Sql().Exec("INSERT INTO TBJOGCIM VALUES ('Bér')");
    Sql().Exec("INSERT INTO TBKOLTSEGHELY VALUES ('Otthon')");
    // Filled with committed rows until the file cannot grow: no free page is left inside it either.
    bool full = false;
    for (int batch = 0; batch < 1000 && !full; ++batch) {
        try {
            Helper().ExecOrFail({QString("EXECUTE BLOCK AS DECLARE I INT = 0; BEGIN WHILE (I < 50) DO BEGIN INSERT INTO "
                                         "TBPARAM (KULCS, SERTEK) VALUES ('K%1_' || :I, LPAD('', 240, 'x')); I = I + 1; "
                                         "END END")
                                     .arg(batch)});
        } catch (const EDbError&) {
            full = true;
        }
    }
    ASSERT_TRUE(full);

    TPenztarBizonylat voucher(program.Module(), program.UserName()); // larger than the pages the last failed batch gave back
    voucher.PrepareNew("HUF", 0);
    voucher.SetHeaderValue("PNEVE1", "Kovács János");
    for (int line = 0; line < 40; ++line) {
        if (line > 0) voucher.NewLine();
        voucher.SetLineValue("JOGCIM", "Bér");
        voucher.SetLineValue("KOLTSEGHELY", "Otthon");
        voucher.SetLineValue("MEGJ", QString(20000, QLatin1Char('m')));
        voucher.SetLineValue("BRUTTO", 100.0);
    }
    EXPECT_FALSE(voucher.Save());
    EXPECT_TRUE(LastMessage().contains(QString::fromUtf8("Nincs elég hely a lemezen az adatbázis írásához."))) << LastMessage().toStdString();
    EXPECT_EQ(Sql().Value("SELECT COUNT(*) FROM TBPENZTARFEJ").toLongLong(), 0);
    EXPECT_EQ(Sql().Value("SELECT COUNT(*) FROM TBPENZTARTETEL").toLongLong(), 0);
    dmMain->ConnectTo(owner);
}

} // namespace
