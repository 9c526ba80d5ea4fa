/*
 * Tests the book check on the demo book and on damaged copies of it. SetUp writes the demo book
 * and takes one bare backup per test. CheckDamaged restores that backup into a fresh copy, applies
 * the damaging statements with the triggers off, and checks the copy as a private book. The other
 * tests check the book the program has in use, the list the menu shows, and the exit codes and
 * output of the program run with --check-book.
 */
#include "DamagedBooks.h"

#include "cashdesk/uDemoBook.h"
#include "db/uBookCheck.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "framework/uFrmInputStr.h"
#include "shell/uDatabaseMenu.h"
#include "support/TTestProgram.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QApplication>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class BookCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteDemoBook(dmMain->DatabaseModule(), QDate::currentDate());
        // The backup is taken after the demo rows are written, so every copy starts from the same
        // full book.
        BareBackup(program.Module().Settings().Database, scratch.filePath("demo.fbk"));
    }
    // A private copy of the demo book with the damage done to it.
    TBookCheck CheckDamaged(const QStringList& statements) {
        // The counter gives each call its own file, so the first copy is masolat1.gdb and damage
        // from one case never reaches the next.
        const QString copy = scratch.filePath(QString("masolat%1.gdb").arg(++m_copies));
        RunServiceJob(QString(), Sysdba(), TServiceAction::Restore, copy, scratch.filePath("demo.fbk"), nullptr);
        Damage(copy, statements);
        // Private fits here, since nothing else has the fresh copy attached.
        return CheckBook(QString(), copy, Sysdba(), TBookUse::Private);
    }

    TTestProgram program;
    QTemporaryDir scratch;

private:
    int m_copies = 0;
};

// A subquery for the PFID of voucher HUF000002, appended to the damaging statements.
const QString kVoucher2 = "(SELECT PFID FROM TBPENZTARFEJ WHERE MSORSZ = 'HUF000002')";

TEST_F(BookCheckTest, TheDemoBookInUseIsClean) {
    const TDataBaseSettings& settings = program.Module().Settings();
    // Shared, because the program's own module keeps this book attached.
    const TBookCheck check = CheckBook(QString(), settings.Database, Sysdba(), TBookUse::Shared);
    EXPECT_EQ(check.findings, QStringList());
    EXPECT_TRUE(check.Summary().first().startsWith("Az adatbázis rendben van (")) << check.Summary().first().toStdString();
    EXPECT_GT(check.counts.vouchers, 10);
    // The program's own attachment keeps the engine from its full validation: the summary says so.
    EXPECT_TRUE(check.Summary().value(1).startsWith("Az adatbázis használatban volt,")) << check.Summary().join("\n").toStdString();
}

// Each damage is found and named by its desk and its voucher or closing.
TEST_F(BookCheckTest, EachKindOfDamageIsNamed) {
    // Two cases apply the same deletion of voucher 2's lines and header, and each expects a
    // different one of its findings: the gap in the numbers and the claim without a voucher. The
    // closing-number case drops its unique constraint first, since otherwise the UPDATE would be
    // refused.
    const struct {
        QStringList damage;
        QString finding;
    } cases[] = {
        {{"UPDATE TBPENZTARTETEL SET BRUTTO = BRUTTO + 0.01, RBRUTTO = RBRUTTO + 0.01 WHERE PFID = " + kVoucher2},
         "HUF pénztár: a(z) HUF000002 bizonylat összege"},
        {{"UPDATE TBPENZTARTETEL SET RBRUTTO = -RBRUTTO WHERE PFID = " + kVoucher2}, "HUF pénztár: a(z) HUF000002 bizonylat előjeles összege"},
        {{"DELETE FROM TBPENZTARTETEL WHERE PFID = " + kVoucher2}, "HUF pénztár: a(z) HUF000002 bizonylatnak nincs tétele."},
        {{"DELETE FROM TBPENZTARTETEL WHERE PFID = " + kVoucher2, "DELETE FROM TBPENZTARFEJ WHERE MSORSZ = 'HUF000002'"},
         "HUF pénztár: hiányzik a(z) 2. sorszámú bizonylat."},
        {{"DELETE FROM TBPENZTARTETEL WHERE PFID = " + kVoucher2, "DELETE FROM TBPENZTARFEJ WHERE MSORSZ = 'HUF000002'"},
         "HUF pénztár: a(z) HUF000002 sorszám foglalásához nincs bizonylat."},
        {{"DELETE FROM TBALAPMOZGASSORSZ WHERE MSORSZ = 'HUF000002'"}, "HUF pénztár: a(z) HUF000002 bizonylat sorszámának nincs foglalása."},
        {{"UPDATE TBPENZTARFEJ SET SORSZ = 1 WHERE MSORSZ = 'HUF000002'"}, "HUF pénztár: a(z) HUF000001 sorszám 2 bizonylaton szerepel."},
        {{"UPDATE TBPENZTARZARAS SET ZARTEGYENLEG = ZARTEGYENLEG + 100 WHERE DEV = 'HUF' AND SORSZ = 2"},
         "HUF pénztár: a(z) 2. zárás egyenlege"},
        {{"UPDATE TBPENZTARZARAS SET ELOZOPZID = NULL WHERE DEV = 'HUF' AND SORSZ = 1"},
         "HUF pénztár: 2 legutóbbi zárása van (pontosan egy kell)."},
        {{"ALTER TABLE TBPENZTARZARAS DROP CONSTRAINT UQ_PENZTARZARAS_SORSZ", "UPDATE TBPENZTARZARAS SET SORSZ = 1 WHERE DEV = 'HUF' AND SORSZ = 2"},
         "HUF pénztár: a(z) 1. zárási sorszám többször szerepel."},
        {{"UPDATE TBPENZTARFEJ SET PZID = 'P_NINCS' WHERE MSORSZ = 'HUF000002'"},
         "HUF pénztár: a lezártnak jelölt HUF000002 bizonylat a pénztár egyik zárásához sem tartozik."},
        {{"UPDATE TBPENZTARFEJ SET PZID = NULL, AKOD = 4 WHERE MSORSZ = 'HUF000002'"},
         "HUF pénztár: a nyitott HUF000002 bizonylat a legutóbbi zárás előtti sorszámú."},
        {{"UPDATE TBPARTNEREK SET VERZIO = 7 WHERE VERZIO = 1 AND PID = (SELECT MIN(PID) FROM TBPARTNEREK)"},
         "partner verziói nem 1-től egyesével követik egymást"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.damage.join("; ").toStdString());
        const TBookCheck check = CheckDamaged(test.damage);
        EXPECT_FALSE(check.findings.filter(test.finding).isEmpty()) << check.findings.join("\n").toStdString();
        // On a damaged copy the first summary line is the failure count, not the all-clear line.
        EXPECT_TRUE(check.Summary().first().startsWith("Az ellenőrzés ")) << check.Summary().first().toStdString();
    }
}

TEST_F(BookCheckTest, TheMenuListsTheFindingsAndTheSummary) {
    // Unlike CheckDamaged, this damages the program's own book in place.
    Damage(program.Module().Settings().Database, {"UPDATE TBPENZTARTETEL SET BRUTTO = BRUTTO + 1 WHERE PFID = " + kVoucher2});
    QStringList shown;
    QTimer answer; // the busy indicator lets events through before the list opens
    // Every 20 ms the timer looks for the list window. Once it finds it, it copies its rows, stops
    // itself and closes the window, so the modal list returns and CheckBookFromMenu can finish.
    QObject::connect(&answer, &QTimer::timeout, [&shown, &answer] {
        auto* window = qobject_cast<TToolListBox*>(QApplication::activeModalWidget());
        if (!window) return;
        for (int row = 0; row < window->ListBox->count(); ++row) shown << window->ListBox->item(row)->text();
        answer.stop();
        window->close();
    });
    // Started before the menu call, because that call does not return while the list is open.
    answer.start(20);
    CheckBookFromMenu();
    // At least the finding and the summary must have been shown.
    ASSERT_GE(shown.size(), 2);
    EXPECT_FALSE(shown.filter("HUF pénztár: a(z) HUF000002 bizonylat összege").isEmpty()) << shown.join("\n").toStdString();
    EXPECT_FALSE(shown.filter("Az ellenőrzés 1 hibát talált (").isEmpty()) << shown.join("\n").toStdString();
}

// The program run as a script runs it: the sample book, the same with a line changed, its backup.
TEST(BookCheckCommand, TheSampleBookPassesAndAChangedLineIsNamed) {
    QTemporaryDir folder;
    const QString program = folder.filePath("pelbanor");
    const QString book = folder.filePath("MINTA.GDB");
    // Runs a copy of the built program from the temporary folder, which also holds the sample book
    // it creates.
    ASSERT_TRUE(QFile::copy(PROGRAM, program));
    ASSERT_EQ(QProcess::execute(program, {"--create-database", book, "--demo"}), 0);
    // Waits up to 120000 ms and keeps only standard output. It returns the exit code, or fails the
    // expectation if the program did not finish in time.
    auto run = [&](const QStringList& arguments, QString& output) {
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        output = QString::fromUtf8(process.readAllStandardOutput());
        return process.exitCode();
    };
    QString output;
    EXPECT_EQ(run({"--check-book", book}, output), 0);
    EXPECT_TRUE(output.startsWith("Az adatbázis rendben van (")) << output.toStdString();
    // A clean book gives exactly one line, the all-clear summary.
    EXPECT_EQ(output.count('\n'), 1) << output.toStdString();
    BareBackup(book, folder.filePath("minta.fbk"));
    // A backup file is accepted in place of a book and passes as well.
    EXPECT_EQ(run({"--check-book", folder.filePath("minta.fbk")}, output), 0) << output.toStdString();
    Damage(book, {"UPDATE TBPENZTARTETEL SET BRUTTO = BRUTTO + 5, RBRUTTO = RBRUTTO + 5 WHERE PFID = " + kVoucher2});
    // Findings give exit code 1, with the findings first and the summary after them.
    EXPECT_EQ(run({"--check-book", book}, output), 1);
    EXPECT_TRUE(output.startsWith("HUF pénztár: a(z) HUF000002 bizonylat összege")) << output.toStdString();
    EXPECT_TRUE(output.contains("\nAz ellenőrzés 1 hibát talált (")) << output.toStdString();
    // --demo given in place of a book ends with exit code 2, apart from the 1 used for findings.
    EXPECT_EQ(run({"--check-book", "--demo"}, output), 2);
}

} // namespace
