/*
 * Runs several worker processes against one book on a shared database server and checks that
 * concurrent saving, closing, dating, server restarts, and backup and restore keep the book
 * consistent. Each worker is started with a mode and its arguments, and all are released together
 * by creating the "go" file. Finish returns the lines a worker printed, such as voucher numbers or
 * closings. Looping workers run until the "done" file appears. ExpectWholeBook checks the rules
 * every test relies on.
 */
#include "cashdesk/uCashDesk.h"
#include "cashdesk/uPenztarBizonylatAdat.h"
#include "cashdesk/uPenztarZarasAdat.h"
#include "db/uDbHelper.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDbBackup.h"
#include "support/TSharedBook.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>

namespace {

// Each test starts from a book with the line values the workers use ('Bér', 'Otthon') and a HUF
// opening closing of 1000. SetUp stops early if the shared book could not be prepared, since
// nothing else would work.
class SharedCashBook : public TSharedBook {
protected:
    SharedCashBook() : TSharedBook(WORKER) {}
    void SetUp() override {
        TSharedBook::SetUp();
        if (HasFatalFailure()) return;
        Helper().Exec("INSERT INTO TBJOGCIM VALUES ('Bér')");
        Helper().Exec("INSERT INTO TBKOLTSEGHELY VALUES ('Otthon')");
        TPenztarZaras opening(dmMain->DatabaseModule(), dmMain->UserName());
        opening.ConfirmOpening = [](const QString&) { return true; };
        opening.PrepareClosing("HUF");
        opening.SetCountedBalance(1000.0);
        ASSERT_TRUE(opening.Close());
    }
    qint64 Count(const QString& sql) {
        const QVariant value = Helper().ScalarOrFail(sql);
        return value.toLongLong();
    }
    // The rules a book keeps whatever its workstations did at once, and the engine's own validation.
    void ExpectWholeBook() {
        // Each numbering row is unique by MTID, GAZDEV and SORSZ, so no number was handed out
        // twice.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM TBALAPMOZGASSORSZ"),
                  Count("SELECT COUNT(*) FROM (SELECT DISTINCT MTID, GAZDEV, SORSZ FROM TBALAPMOZGASSORSZ)"));
        // One numbering row per voucher header.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM TBALAPMOZGASSORSZ"), Count("SELECT COUNT(*) FROM TBPENZTARFEJ"));
        // Every header has a numbering row whose id, number and formatted number all match it.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPENZTARFEJ F JOIN TBALAPMOZGASSORSZ S ON S.BID=F.PFID AND S.SORSZ=F.SORSZ "
                        "AND S.MSORSZ=F.MSORSZ"),
                  Count("SELECT COUNT(*) FROM TBPENZTARFEJ"));
        // With the unique numbers checked above, a maximum equal to the count means HUF numbers
        // run 1..n.
        EXPECT_EQ(Count("SELECT COALESCE(MAX(SORSZ), 0) FROM TBPENZTARFEJ WHERE DEV='HUF'"),
                  Count("SELECT COUNT(*) FROM TBPENZTARFEJ WHERE DEV='HUF'")); // from 1 without a gap
        // No header is without lines, and no header total differs from the sum of its lines by
        // more than half a cent.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPENZTARFEJ F WHERE NOT EXISTS (SELECT 1 FROM TBPENZTARTETEL T WHERE "
                        "T.PFID=F.PFID) OR ABS(F.RBRUTTO - (SELECT SUM(T.RBRUTTO) FROM TBPENZTARTETEL T WHERE "
                        "T.PFID=F.PFID)) > 0.005"),
                  0);
        // Exactly one HUF closing has no previous closing: the opening from SetUp. Concurrent
        // closers must not start a second chain.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPENZTARZARAS WHERE DEV='HUF' AND ELOZOPZID IS NULL"), 1);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPENZTARZARAS"), Count("SELECT COUNT(DISTINCT SORSZ) FROM TBPENZTARZARAS"));
        EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPENZTARZARAS Z JOIN TBPENZTARZARAS E ON E.ELOZOPZID=Z.PZID WHERE "
                        "ABS(Z.ZARTEGYENLEG - E.ZARTEGYENLEG - COALESCE((SELECT SUM(RBRUTTO) FROM TBPENZTARFEJ F "
                        "WHERE F.PZID=Z.PZID), 0)) > 0.005"),
                  0);
        // A header is either code 4 without a closing or code 10 with one; any other pairing means
        // a closing marked vouchers inconsistently.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPENZTARFEJ WHERE NOT ((AKOD=4 AND PZID IS NULL) OR (AKOD=10 AND PZID IS "
                        "NOT NULL))"),
                  0);
        // The server's own database validation must report nothing.
        EXPECT_EQ(server.Validate(database), "");
    }
};

// Eight workstations save vouchers of one desk for several seconds while a ninth closes it again and
// again: no save is refused, and the book stays whole.
TEST_F(SharedCashBook, EightWorkstationsSavingAndACloserKeepTheBookWhole) {
    // 240 saves in all, run against a closer that keeps closing until "done" appears, which is
    // only after every saver has finished.
    const int perWorkstation = 30;
    const QString done = server.Folder() + "/done";
    QProcess savers[8];
    QProcess closer;
    for (QProcess& saver : savers) Start(saver, {"vouchers", QString::number(perWorkstation)});
    Start(closer, {"close", done});
    QFile(go).open(QIODevice::WriteOnly);
    QStringList numbers;
    for (QProcess& saver : savers) numbers += Finish(saver); // every save at its first attempt
    QFile(done).open(QIODevice::WriteOnly);
    Finish(closer);
    EXPECT_EQ(numbers.size(), 8 * perWorkstation);
    // Across all eight workstations no voucher number repeats.
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size());
    ExpectWholeBook();
}

TEST_F(SharedCashBook, TwoWorkstationsSaveVouchersOfOneDeskAtOnce) {
    const int perWorkstation = 25;
    QProcess first, second;
    Start(first, {"vouchers", QString::number(perWorkstation)});
    Start(second, {"vouchers", QString::number(perWorkstation)});
    QFile(go).open(QIODevice::WriteOnly);
    QStringList numbers = Finish(first) + Finish(second);
    EXPECT_EQ(numbers.size(), 2 * perWorkstation);
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), 2 * perWorkstation); // unique
    // The maximum number equals the number of vouchers, which together with uniqueness means no
    // number was skipped.
    EXPECT_EQ(Helper().ScalarInteger("SELECT MAX(SORSZ) FROM TBPENZTARFEJ"), 2 * perWorkstation); // no gap
    // Every voucher whole: two lines, and its total is theirs.
    EXPECT_EQ(Helper().ScalarInteger("SELECT COUNT(*) FROM TBPENZTARFEJ F WHERE (SELECT COUNT(*) FROM TBPENZTARTETEL T "
                                     "WHERE T.PFID=F.PFID) <> 2 OR ABS(F.RBRUTTO - (SELECT SUM(T.RBRUTTO) FROM "
                                     "TBPENZTARTETEL T WHERE T.PFID=F.PFID)) > 0.001"),
              0);
}

// A saver and a closer race. No voucher may fall between two closings or be counted twice.
TEST_F(SharedCashBook, AClosingWhileAnotherWorkstationCommitsVouchersLosesNothing) {
    const QString done = server.Folder() + "/done";
    QProcess saver, closer;
    Start(saver, {"vouchers", "40"});
    Start(closer, {"close", done});
    QFile(go).open(QIODevice::WriteOnly);
    const QStringList saved = Finish(saver);
    QFile(done).open(QIODevice::WriteOnly);
    const QStringList closings = Finish(closer);
    EXPECT_EQ(saved.size(), 40);
    EXPECT_GT(closings.size(), 0);

    // Every closing's counted balance is the previous one plus exactly the vouchers it closed.
    TMemTable chain;
    Helper().LoadIntoTable("SELECT PZID, ZARTEGYENLEG FROM TBPENZTARZARAS WHERE DEV='HUF' ORDER BY SORSZ", chain);
    double previous = 0;
    for (chain.First(); !chain.Eof(); chain.Next()) {
        const QString id = chain.Value("PZID").toString();
        const double closed = Helper().ScalarFloat("SELECT SUM(RBRUTTO) FROM TBPENZTARFEJ WHERE PZID='" + id + "'");
        const double counted = chain.Value("ZARTEGYENLEG").toDouble();
        // The first closing in the chain is the opening; it has no previous balance to check
        // against.
        if (chain.CurrentRow() > 0) {
            EXPECT_NEAR(counted, previous + closed, 0.005) << id.toStdString();
        }
        previous = counted;
    }
    // Nothing vanished: the kept balance is the opening plus every voucher ever saved.
    const double all = Helper().ScalarFloat("SELECT SUM(RBRUTTO) FROM TBPENZTARFEJ");
    // The kept balance is the 1000 opening plus the total of every voucher, whichever closing took
    // it.
    EXPECT_NEAR(RunningBalance(dmMain->DatabaseModule(), "HUF"), 1000 + all, 0.005);
    EXPECT_EQ(Helper().ScalarInteger("SELECT COUNT(*) FROM TBPENZTARFEJ WHERE NOT ((AKOD=4 AND PZID IS NULL) OR "
                                     "(AKOD=10 AND PZID IS NOT NULL))"),
              0);
}

// Both closers keep closing a period without vouchers against each other until each has printed
// two lines.
TEST_F(SharedCashBook, TwoWorkstationsClosingAnEmptyPeriodAtOnceKeepOneChain) {
    const QString done = server.Folder() + "/done";
    QProcess first, second;
    Start(first, {"close", done});
    Start(second, {"close", done});
    QFile(go).open(QIODevice::WriteOnly);
    WaitForLines(first, 2); // both have closed more than once, against each other
    WaitForLines(second, 2);
    QFile(done).open(QIODevice::WriteOnly);
    const QStringList closings = Finish(first) + Finish(second);
    EXPECT_GT(closings.size(), 1);

    const auto count = [this](const char* sql) { return Helper().ScalarInteger(sql); };
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBPENZTARZARAS WHERE DEV='HUF' AND ELOZOPZID IS NULL"), 1);
    // The chain holds the opening plus one row per reported closing, with numbers 1..n and no gap.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBPENZTARZARAS"), closings.size() + 1);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT SORSZ) FROM TBPENZTARZARAS"), closings.size() + 1);
    // Each previous closing is named by only one later closing, so the chain never forks.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT ELOZOPZID) FROM TBPENZTARZARAS"), closings.size());
    EXPECT_EQ(count("SELECT MAX(SORSZ) FROM TBPENZTARZARAS"), closings.size() + 1);
    // With no vouchers the balance never moves from the opening's 1000.
    EXPECT_NEAR(RunningBalance(dmMain->DatabaseModule(), "HUF"), 1000, 0.005);
}

// Numbers follow dates also when two workstations save at once: a voucher dated before one that
// another workstation numbered first is refused.
TEST_F(SharedCashBook, NumbersFollowDatesAcrossWorkstations) {
    // Two workers save 150 dated vouchers each, one given 0 and the other 1 as their argument. The
    // join looks for any pair where the lower number carries the later date; there must be none.
    QProcess even, odd;
    Start(even, {"dated", "150", "0"});
    Start(odd, {"dated", "150", "1"});
    QFile(go).open(QIODevice::WriteOnly);
    const QStringList saved = Finish(even) + Finish(odd);
    EXPECT_GT(saved.size(), 1);
    EXPECT_EQ(Helper().ScalarInteger("SELECT COUNT(*) FROM TBPENZTARFEJ A JOIN TBPENZTARFEJ B ON A.DEV=B.DEV "
                                     "AND A.SORSZ < B.SORSZ AND A.KELT > B.KELT"),
              0);
}

// A server that goes away under a running workstation: the next action says so, the one after it
// reconnects, and nothing is left half-written.
TEST_F(SharedCashBook, AfterTheServerRestartsTheNextActionReconnects) {
    // Saves a one-line receipt of the given amount through its own voucher object and returns
    // Save's result.
    auto save = [](double amount) {
        TPenztarBizonylat voucher(dmMain->DatabaseModule(), dmMain->UserName());
        voucher.PrepareNew("HUF", 0);
        voucher.SetHeaderValue("PNEVE1", QString::fromUtf8("Kovács"));
        voucher.SetLineValue("JOGCIM", QString::fromUtf8("Bér"));
        voucher.SetLineValue("KOLTSEGHELY", "Otthon");
        voucher.SetLineValue("BRUTTO", amount);
        return voucher.Save();
    };
    ASSERT_TRUE(save(100));
    // Restart reports false when the server is not one this test controls; the test is then
    // skipped.
    if (!server.Restart()) GTEST_SKIP() << "the server was not started by this test";
    try {
        RunningBalance(dmMain->DatabaseModule(), "HUF");
        ADD_FAILURE() << "the lost connection went unnoticed";
    } catch (const EDbError& error) {
        // The first action after the restart fails with the lost-connection failure and its
        // Hungarian message.
        EXPECT_EQ(error.Failure(), TDbFailure::LostConnection);
        EXPECT_TRUE(error.Message().startsWith(QString::fromUtf8("Megszakadt a kapcsolat az adatbázissal"))) << error.Message().toStdString();
    }
    // The next save reconnects by itself. The balance is then 1000 + 100 + 200 = 1300, with
    // exactly the two lines of these two saves.
    EXPECT_TRUE(save(200)) << (messages.Empty() ? std::string() : messages.Last().text.toStdString());
    EXPECT_NEAR(RunningBalance(dmMain->DatabaseModule(), "HUF"), 1300, 0.005);
    EXPECT_EQ(Helper().ScalarInteger("SELECT COUNT(*) FROM TBPENZTARTETEL"), 2);
}

// Workstations saving while the server goes down and comes back: each goes on saving once it is
// back, and nothing is left half-written.
TEST_F(SharedCashBook, WorkstationsSavingThroughAServerRestartKeepTheBookWhole) {
    const QString done = server.Folder() + "/done";
    QProcess savers[4];
    // Four workers keep saving until "done" appears; the restart happens about two seconds into
    // their run.
    for (QProcess& saver : savers) Start(saver, {"keep-saving", done});
    QFile(go).open(QIODevice::WriteOnly);
    QThread::sleep(2);
    if (!server.Restart()) {
        // The workers are stopped before skipping so that none outlives the test.
        QFile(done).open(QIODevice::WriteOnly);
        for (QProcess& saver : savers) Finish(saver);
        GTEST_SKIP() << "the server was not started by this test";
    }
    try {
        Count("SELECT 1 FROM RDB$DATABASE"); // tells this process its connection is gone
    } catch (const EDbError&) {
    }
    // Counted after this process has reconnected, so the later count proves that saving went on
    // after the restart.
    const qint64 before = Count("SELECT COUNT(*) FROM TBPENZTARFEJ");
    QThread::sleep(2);
    QFile(done).open(QIODevice::WriteOnly);
    QStringList numbers;
    for (QProcess& saver : savers) numbers += Finish(saver);
    EXPECT_GT(Count("SELECT COUNT(*) FROM TBPENZTARFEJ"), before); // saving went on after the restart
    // A save cut off at its commit may be stored without its workstation hearing of it.
    EXPECT_LE(numbers.size(), Count("SELECT COUNT(*) FROM TBPENZTARFEJ"));
    ExpectWholeBook();
}

// A book on the server is backed up into a file of this machine and restored from it onto the server.
TEST_F(SharedCashBook, ABookOnTheServerIsBackedUpHereAndRestoredThere) {
    QProcess workstation;
    Start(workstation, {"vouchers", "5"});
    QFile(go).open(QIODevice::WriteOnly);
    ASSERT_EQ(Finish(workstation).size(), 5);
    QTemporaryDir here;
    const TDataBaseSettings settings = dataModule.DatabaseModule().Settings();
    BackupDatabase(settings, here.filePath("konyv.fbk"), nullptr);
    ASSERT_TRUE(QFile::exists(here.filePath("konyv.fbk")));
    const QString restored = server.Folder() + "/RESTORED.GDB";
    RestoreDatabase(settings, here.filePath("konyv.fbk"), restored, nullptr);
    TFbConnection check;
    check.Attach("localhost:" + restored, server.Login());
    TFbTransaction transaction(check, TTransactionKind::ReadOnly);
    TFbStatement count(check, "SELECT COUNT(*) FROM TBPENZTARFEJ");
    count.Open(transaction);
    ASSERT_TRUE(count.Fetch());
    EXPECT_EQ(count.Value(0).toLongLong(), Helper().ScalarInteger("SELECT COUNT(*) FROM TBPENZTARFEJ"));
    try {
        // A second restore to the same path must refuse to overwrite. The message starts with the
        // Hungarian refusal, the path and a carriage return.
        RestoreDatabase(settings, here.filePath("konyv.fbk"), restored, nullptr);
        ADD_FAILURE() << "restored over an existing database";
    } catch (const EError& error) {
        EXPECT_TRUE(error.Message().startsWith("Már van ilyen fájl, a visszatöltés nem írja felül: " + restored + "\r"))
            << error.Message().toStdString();
    }
}

} // namespace
