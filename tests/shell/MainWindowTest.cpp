/*
 * Runs the main window TFrmMain on a test database: its header, summary grid, menus, status bar,
 * key routing and help, then a start whose book cannot be opened, the splash timing, and in-place
 * updates of the voucher browser. The TFrmMain constructor takes a factory that builds the frame
 * shown in the window. TProbeBrowser is a small frame that counts refreshes and Ctrl+E.
 * TMainWindowOnBrowser puts the real voucher browser in and counts its full reloads by wrapping
 * OnRefresh. TAnsweredModal and TAnsweredFileDialog answer the dialogs the start raises. The start
 * tests point the program folder at a temporary one while they rewrite the ini keys, and reset it
 * at their end.
 */
#include "shell/uFrmMain.h"
#include "appcore/uToolIni.h"
#include "appcore/uToolPath.h"
#include "appcore/uToolRegistry.h"
#include "cashdesk/uCashDesk.h"
#include "cashdesk/uPenztarBizonylatAdat.h"
#include "cashdesk/uPenztarZarasAdat.h"
#include "cashdesk_windows/uFrmPenztarBizonylatok.h"
#include "db/uDbHelper.h"
#include "db/uDbUiHooks.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDbBackup.h"
#include "framework/uMintaFrameCommon.h"
#include "platform/widgets/uDataGrid.h"
#include "platform/widgets/uHelpViewer.h"
#include "shell/uFrmSplash.h"
#include "support/TAnsweredFileDialog.h"
#include "support/TAnsweredModal.h"
#include "support/TTestProgram.h"
#include "toolkit/uToolClock.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QMenuBar>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>
#include <QTreeView>

namespace {

// A stand-in browser: adds one title line to the summary and counts the keys it is handed.
class TProbeBrowser : public TMintaFrameBizonylat {
public:
    using TMintaFrameBizonylat::TMintaFrameBizonylat;
    // Counted so the test can see that the window refreshes the frame once at start.
    void Refresh() override { ++refreshes; }
    // Only Ctrl+E counts as an export. Returning true for E with any modifiers reports the key as
    // handled.
    bool HandleKeyDown(int key, Qt::KeyboardModifiers modifiers) override {
        if (key == Qt::Key_E && modifiers == Qt::ControlModifier) ++exports;
        return key == Qt::Key_E;
    }
    // Adds one summary row, group "Jogcímek" with code "Bér". The window lists it after its
    // balance rows.
    void LoadItemLines(TMemTable& summary) override {
        summary.Append();
        summary.SetValue("CSOPORT", "Jogcímek");
        summary.SetValue("KOD", "Bér");
        summary.Post(); // ERTEK starts at 0
    }
    // The window asks the frame for the highlighted desk. The test sets `desk` before each
    // OnRefresh.
    const QString& CashDesk() const override { return desk; }
    int refreshes = 0;
    int exports = 0;
    QString desk;
};

TEST(MainWindow, HeaderSummaryAndStatusBar) {
    TTestProgram program;
    program.Sql().Exec("INSERT INTO TBALAPDEV VALUES ('EUR', 'Euró')");
    TProbeBrowser* browser = nullptr;
    TFrmMain window([&](QWidget* owner) {
        // FindOrCreate with key "HAZIPENZTAR" names the frame "BHAZIPENZTAR", as checked below.
        // The static_cast relies on the template argument being TProbeBrowser.
        browser = static_cast<TProbeBrowser*>(FindOrCreate<TProbeBrowser>("HAZIPENZTAR", owner));
        return browser;
    });
    ASSERT_TRUE(window.Started());
    EXPECT_EQ(window.windowTitle(), "Pelbanor");
    EXPECT_EQ(window.CurrentFrame(), browser);
    EXPECT_EQ(browser->objectName(), "BHAZIPENZTAR");
    EXPECT_EQ(browser->refreshes, 1);
    EXPECT_EQ(window.PanelHeader->height(), 39);
    QStringList header;
    for (QLabel* label : window.PanelHeader->findChildren<QLabel*>()) header << label->text();
    EXPECT_TRUE(header.contains(QString::fromUtf8("Pelbanor házikassza")));
    EXPECT_EQ(window.statusBar()->findChild<QLabel*>("UserPanel")->text(), QString::fromUtf8("nincs felhasználó"));
    QStringList menus;
    for (QAction* menu : window.menuBar()->actions()) menus << menu->text();
    EXPECT_EQ(menus, QStringList({QString::fromUtf8("Törzsadatok"), QString::fromUtf8("Adatbázis"), QString::fromUtf8("Nyomtatás")}));

    // Balances first, ordered by code; then what the browser adds.
    QStringList rows;
    // A group line adds its group text. A row line adds the cells of the first two columns joined
    // by "=".
    for (const auto& line : window.RACS->DisplayLines())
        rows << (line.kind == TDataGrid::TDisplayLine::Row ? window.RACS->CellText(line.tableRow, window.RACS->Columns()[0]) + "=" +
                                                                 window.RACS->CellText(line.tableRow, window.RACS->Columns()[1])
                                                           : line.group);
    // EUR comes from the INSERT above and HUF from the test database. Balances are shown with a
    // decimal comma, and the browser's line follows its own group heading.
    EXPECT_EQ(rows, QStringList({"Egyenleg", QString::fromUtf8("EUR pénztár=0,00"), QString::fromUtf8("HUF pénztár=0,00"),
                                 QString::fromUtf8("Jogcímek"), QString::fromUtf8("Bér=0,00")}));

    browser->OnRefresh(browser, "HUF", "");
    // Two balance rows plus the browser's one make 3. A second OnRefresh rebuilds the summary, so
    // the count does not grow.
    EXPECT_EQ(window.MM.RowCount(), 3); // rebuilt, not added to
    // The desk on screen is the highlighted row, whichever comes last.
    for (const QString desk : {"EUR", "HUF"}) {
        browser->desk = desk;
        browser->OnRefresh(browser, desk, "");
        EXPECT_EQ(window.MM.Value("KOD").toString(), desk + QString::fromUtf8(" pénztár"));
    }

    // Ctrl+E sent to the summary grid's view reaches the browser's HandleKeyDown.
    QTest::keyClick(window.RACS->View(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(browser->exports, 1);
    // The second argument is the position that ProgressPosition reports back.
    window.SetProgress(100, 40);
    EXPECT_EQ(window.ProgressPosition(), 40);
    EXPECT_EQ(TFrmMain::HelpFileName(), ProgramFolder() + "Pelbanor.chm");

    window.show();
    // F1 on the summary grid opens help topic 100 in a help browser whose source ends in
    // "100.html".
    QTest::keyClick(window.RACS->View(), Qt::Key_F1);
    EXPECT_EQ(LastHelpTopic(), 100);
    ASSERT_TRUE(HelpBrowser());
    EXPECT_TRUE(HelpBrowser()->source().toString().endsWith("100.html"));
    // The help windows are closed before the test ends.
    CloseHelpWindows();
}

// A book that cannot be opened is said with the choices the user has; quitting ends the start.
TEST(MainWindow, UnreachableDatabaseEndsTheStartWithoutTheSplash) {
    QTemporaryDir folder;
    // The ini keys written below go to the program folder, here a temporary one.
    SetProgramFolderOverride(folder.path());
    const struct {
        QString server;
        QString said; // a line of the message
    } cases[] = {{"", QString::fromUtf8("I/O error")}, {"127.0.0.1/3999", QString::fromUtf8("Az adatbázis-kiszolgáló nem érhető el: 127.0.0.1/3999")}};
    for (const auto& c : cases) {
        IniWriteString("SYSTEM", "SERVER_PELBANORDB", c.server);
        IniWriteString("SYSTEM", "DATABASE_PELBANORDB", folder.filePath("nincs/X.GDB"));
        TMessageRecorder messages;
        int endRequests = 0;
        // The end hook counts end requests instead of ending the test process. It is cleared after
        // each case.
        DbUiHooks().endApplication = [&] { ++endRequests; };
        QString shown;
        bool splashBesideTheChoice = true;
        // The choice dialog is read, the splash state is noted while it is up, and BtnKilep is
        // pressed.
        const TAnsweredModal quit([&shown, &splashBesideTheChoice](QWidget* choices) {
            shown = choices->findChild<QPlainTextEdit*>("eUzenet")->toPlainText();
            splashBesideTheChoice = SplashShown();
            choices->findChild<QPushButton*>("BtnKilep")->click();
        });
        {
            ShowSplash(); // as the start shows it
            TdmMain dataModule;
            TFrmMain window;
            // After quitting, the window reports no start and holds no frame.
            EXPECT_FALSE(window.Started());
            EXPECT_EQ(window.CurrentFrame(), nullptr);
        }
        EXPECT_EQ(endRequests, 1);
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8("Hiba a kapcsolódás közben:"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.said)) << shown.toStdString();
        // The message also names the engine version as two numbers joined by a dot.
        EXPECT_TRUE(shown.contains(QRegularExpression("IB/FB Verzio:\\d+\\.\\d+"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains("Megszakadt")); // nothing was lost at start
        EXPECT_FALSE(splashBesideTheChoice);
        EXPECT_FALSE(SplashShown());
        DbUiHooks().endApplication = nullptr;
    }
    SetProgramFolderOverride(QString());
}

// Instead of ending, the start goes on with another book, a restored one or a new empty one, and the
// next start opens it too.
TEST(MainWindow, ABookThatCannotBeOpenedIsReplacedByTheUsersChoice) {
    // A second book, backed up first, so the restore case has a backup to restore from.
    TTestDatabase other;
    const QString backup = other.Folder() + "/masik.fbk";
    {
        TDataBaseSettings settings = ReadDatabaseSettings();
        settings.Database = other.Path();
        BackupDatabase(settings, backup, nullptr);
    }
    QTemporaryDir folder;
    SetProgramFolderOverride(folder.path());
    const struct {
        const char* button;
        TFileDialog dialog;
        QString file;
    } cases[] = {{"BtnMasik", TFileDialog::OpenDatabase, other.Path()},
                 {"BtnUj", TFileDialog::NewDatabase, folder.filePath("UJ.GDB")},
                 {"BtnVisszatolt", TFileDialog::RestoredDatabase, folder.filePath("VISSZA.GDB")}};
    for (const auto& c : cases) {
        IniWriteString("SYSTEM", "DATABASE_PELBANORDB", folder.filePath("nincs/X.GDB"));
        TMessageRecorder messages;
        TAnsweredFileDialog chosen(c.dialog, c.file);
        // The restore case also asks for the backup file. It is answered with the backup of the
        // other book.
        TAnsweredFileDialog restored(TFileDialog::BackupToRestore, backup);
        const TAnsweredModal choose([&c](QWidget* choices) { choices->findChild<QPushButton*>(c.button)->click(); });
        {
            TdmMain dataModule;
            TFrmMain window;
            EXPECT_TRUE(window.Started()) << c.button;
            // Every replacement book holds HUF in TBALAPDEV, so the started window works on a real
            // book.
            EXPECT_EQ(dataModule.DatabaseModule().GetDbHelper().ScalarString("SELECT DEV FROM TBALAPDEV"), "HUF");
        }
        // The chosen path is written back to the ini key, so the next start opens the same book.
        EXPECT_EQ(IniReadString("SYSTEM", "DATABASE_PELBANORDB", ""), c.file) << c.button;
    }
    SetProgramFolderOverride(QString());
}

// The splash is on screen while the start works, for 1200 ms in all however quick the work; a start
// that fails drops it at once.
TEST(MainWindow, TheSplashStaysWhileTheStartWorks) {
    QElapsedTimer sinceShown;
    sinceShown.start();
    ShowSplash();
    EXPECT_TRUE(SplashShown()); // the start goes on with it on screen
    HideSplash();
    EXPECT_FALSE(SplashShown());
    // Even when shown and hidden at once, HideSplash waits until 1200 ms have passed since the
    // splash went up.
    EXPECT_GE(sinceShown.elapsed(), 1200);

    ShowSplash();
    // DropSplash takes the splash down with no wait.
    DropSplash();
    EXPECT_FALSE(SplashShown());

    // Painting a long list can carry the wait past its end between two looks at the clock.
    ShowSplash();
    // If HideSplash's wait runs the event loop, this timer fires inside it and blocks 200 ms. The
    // clock then passes the 1200 ms mark between two checks.
    QTimer::singleShot(1100, [] { QThread::msleep(200); });
    HideSplash(); // returned at all: the time left was never taken as a sleep of ages
    EXPECT_FALSE(SplashShown());
}

// The main window on the real voucher browser, counting the browser's full reloads.
struct TMainWindowOnBrowser {
    // The members are built before this body runs, so the window already holds the browser. The
    // wrapper keeps the window's handler and counts only the reloads made after construction.
    TMainWindowOnBrowser() {
        const auto summary = browser->OnRefresh;
        browser->OnRefresh = [this, summary](TMintaFrameBizonylat* frame, const QString& desk, const QString& period) {
            ++reloads;
            summary(frame, desk, period);
        };
    }
    // What the user sees: the desk and period, the list and the summary, row by row, with the footers.
    QStringList Shown() const {
        // The desk and period fields come first, then every line of both grids.
        QStringList shown{browser->ePenztar->text(), browser->eIDOSZAK->text()};
        for (const TDataGrid* grid : {static_cast<const TDataGrid*>(browser->RACS), static_cast<const TDataGrid*>(window.RACS)}) {
            for (const auto& line : grid->DisplayLines()) {
                QStringList cells{line.group};
                if (line.kind == TDataGrid::TDisplayLine::Row)
                    for (const TGridColumn& column : grid->Columns()) cells << grid->CellText(line.tableRow, column);
                // A line is its group text, followed, for a data row, by every column's cell, all
                // joined with '|'.
                shown << cells.join('|');
            }
            QStringList footers;
            // Each grid contributes one footer line after its rows.
            for (const TGridColumn& column : grid->Columns()) footers << grid->FooterText(column);
            shown << footers.join('|');
        }
        return shown;
    }
    // Declared before `window`, so its nullptr initialiser runs first and the factory's assignment
    // during window's construction is kept.
    TFrmPenztarBizonylatok* browser = nullptr;
    TFrmMain window{[this](QWidget* owner) {
        browser = new TFrmPenztarBizonylatok(owner, TFrmPenztarBizonylatok::kKey);
        return browser;
    }};
    int reloads = 0;
};

// Saves a HUF voucher in the given direction with one line per tuple of title, cost centre and
// gross amount. PrepareNew gives the first line and NewLine adds each further one. Returns the new
// id; throws if saving fails.
QString Record(int direction, const QList<std::tuple<QString, QString, double>>& lines) {
    TPenztarBizonylat voucher(dmMain->DatabaseModule(), dmMain->UserName());
    voucher.PrepareNew("HUF", direction);
    voucher.SetHeaderValue("PNEVE1", QString::fromUtf8("Kovács János"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) voucher.NewLine();
        voucher.SetLineValue("JOGCIM", std::get<0>(lines[i]));
        voucher.SetLineValue("KOLTSEGHELY", std::get<1>(lines[i]));
        voucher.SetLineValue("BRUTTO", std::get<2>(lines[i]));
    }
    if (!voucher.Save()) throw std::runtime_error("voucher not saved");
    return voucher.VoucherId();
}

// Saves the reversal of the given voucher and returns the reversal's own id.
QString RecordReversal(const QString& voucherId) {
    TPenztarBizonylat reversal(dmMain->DatabaseModule(), dmMain->UserName());
    reversal.PrepareReversal(voucherId);
    if (!reversal.Save()) throw std::runtime_error("reversal not saved");
    return reversal.VoucherId();
}

// Saves, a reversal and a closing of this workstation are shown in place, without a reload, and
// what they show is what a full reload shows; another workstation's voucher makes a full reload.
TEST(MainWindow, ChangesShownInPlaceEqualAFullReload) {
    TTestProgram program;
    program.Sql().Exec("INSERT INTO TBALAPDEV VALUES ('EUR', 'Euró')");
    for (const char* title : {"Bér", "Rezsi", "Posta"}) program.Sql().Exec(QString::fromUtf8("INSERT INTO TBJOGCIM VALUES ('%1')").arg(QString::fromUtf8(title)));
    for (const char* centre : {"Otthon", "Autó"}) program.Sql().Exec(QString::fromUtf8("INSERT INTO TBKOLTSEGHELY VALUES ('%1')").arg(QString::fromUtf8(centre)));
    // PinClock fixes the program's clock, so every voucher and closing below gets the same time.
    // UnpinClock releases it at the end.
    PinClock(QDateTime(QDate(2009, 5, 10), QTime(10, 0)));
    // A closing of HUF with a counted balance of 1000 opens a period. The confirmation question is
    // answered yes.
    TPenztarZaras opening(program.Module(), program.UserName());
    opening.ConfirmOpening = [](const QString&) { return true; };
    opening.PrepareClosing("HUF");
    opening.SetCountedBalance(1000.0);
    ASSERT_TRUE(opening.Close());
    // This voucher exists before the window, so it arrives with the first full load. It is
    // reversed later.
    const QString first = Record(0, {{"Bér", "Otthon", 500.10}});
    // Stores HUF as the last desk under the browser's key.
    RegWriteString("HAZIPENZTAR", "LAST", "HUF");

    TMainWindowOnBrowser shown;
    const int reloadsAtStart = shown.reloads;
    // ShowRecorded takes the saved voucher's id and, for a reversal, the id of the voucher it
    // reverses.
    const auto showOwn = [&](const QString& voucherId, const QString& reversedId = QString()) {
        shown.browser->ShowRecorded(voucherId, reversedId);
        EXPECT_EQ(shown.browser->FF.Value("PFID").toString(), voucherId); // the new voucher is the current one
    };
    showOwn(Record(0, {{"Bér", "Otthon", 200.25}, {"Rezsi", "Autó", 99.99}}));
    showOwn(Record(1, {{"Posta", "Autó", 10.01}, {"Rezsi", "Otthon", 150.5}}));
    showOwn(RecordReversal(first), first);
    EXPECT_EQ(shown.reloads, reloadsAtStart); // all in place
    // A fresh window, fully loaded, must show exactly the same lines and footers as the one
    // updated in place.
    EXPECT_EQ(TMainWindowOnBrowser().Shown(), shown.Shown());

    // Saved without ShowRecorded, like a voucher from elsewhere. The next ShowRecorded meets a
    // voucher it never showed and reloads once.
    Record(1, {{"Bér", "Autó", 5}}); // another workstation's
    showOwn(Record(0, {{"Posta", "Otthon", 7.77}}));
    EXPECT_EQ(shown.reloads, reloadsAtStart + 1);
    // Six vouchers: the first, two own ones, the reversal, the outside one and the last own one.
    EXPECT_EQ(shown.browser->FF.RowCount(), 6);

    // The counted balance equals the running balance, written with two decimals and a comma, e.g.
    // 1234.5 becomes "1234,50".
    const QString counted = QString::number(RunningBalance(program.Module(), "HUF"), 'f', 2).replace('.', ',');
    const TAnsweredModal closing([&counted](QWidget* dialog) {
        dialog->findChild<QLineEdit*>("eZARTEGYENLEG")->setText(counted);
        dialog->findChild<QPushButton*>("BtnRogzit")->click();
    });
    // Closing through the dialog changes the chosen period without a full reload, as the reload
    // count below shows.
    shown.browser->CloseCashDesk();
    ASSERT_FALSE(shown.browser->ChosenPeriod().isEmpty());
    EXPECT_EQ(shown.reloads, reloadsAtStart + 1);
    TMainWindowOnBrowser reloaded;
    // A fresh window set to the same period and refreshed must match the one updated in place.
    reloaded.browser->SetChosenPeriod(shown.browser->ChosenPeriod());
    reloaded.browser->Refresh();
    EXPECT_EQ(reloaded.Shown(), shown.Shown());
    UnpinClock();
}

} // namespace
