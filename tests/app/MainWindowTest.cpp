/*
 * Tests the main window: its header, menus and status bar; the summary grid built from the
 * balances and from the browser's lines; the routing of keys and refreshes into the browser; the
 * progress bar and help. Further tests cover a start whose configured database cannot be opened,
 * which either ends the program or goes on with another book the user picks. Modal choices and
 * file dialogs are answered by scripted responders, and the program folder is moved to a temporary
 * one so the ini writes stay there.
 */
#include "app/uFrmMain.h"
#include "app/uFrmSplash.h"
#include "app/uToolIni.h"
#include "app/uToolPath.h"
#include "db/uDbHelper.h"
#include "db/uDbUiHooks.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDbBackup.h"
#include "framework/uMintaFrameCommon.h"
#include "platform/uDataGrid.h"
#include "platform/uHelpViewer.h"
#include "support/TAnsweredFileDialog.h"
#include "support/TAnsweredModal.h"
#include "support/TTestProgram.h"

#include <gtest/gtest.h>

#include <QLabel>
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
    void Refresh() override { ++refreshes; }
    // Counts Ctrl+E as an export, and reports true for E with any modifiers.
    bool HandleKeyDown(int key, Qt::KeyboardModifiers modifiers) override {
        if (key == Qt::Key_E && modifiers == Qt::ControlModifier) ++exports;
        return key == Qt::Key_E;
    }
    void LoadItemLines(TMemTable& summary) override {
        summary.Append();
        summary.SetValue("CSOPORT", "Jogcímek");
        summary.SetValue("KOD", "Bér");
        summary.Post(); // ERTEK starts at 0
    }
    const QString& CashDesk() const override { return desk; }
    int refreshes = 0;
    int exports = 0;
    QString desk;
};

TEST(MainWindow, HeaderSummaryAndStatusBar) {
    TTestProgram program;
    // A second currency, so the summary shows two balance rows, EUR sorted before HUF.
    program.Sql().Exec("INSERT INTO TBALAPDEV VALUES ('EUR', 'Euró')");
    TProbeBrowser* browser = nullptr;
    // The main window calls this factory with itself as owner; FindOrCreate gives the browser
    // named "HAZIPENZTAR", whose object name is "BHAZIPENZTAR".
    TFrmMain window([&](QWidget* owner) {
        browser = static_cast<TProbeBrowser*>(FindOrCreate<TProbeBrowser>("HAZIPENZTAR", owner));
        return browser;
    });
    ASSERT_TRUE(window.Started());
    EXPECT_EQ(window.windowTitle(), "Pelbanor");
    EXPECT_EQ(window.CurrentFrame(), browser);
    EXPECT_EQ(browser->objectName(), "BHAZIPENZTAR");
    // Starting the window refreshed the browser once.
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
    // Flattens the grid: a group line becomes its text, and a row becomes "code=value" from the
    // first two columns.
    for (const auto& line : window.RACS->DisplayLines())
        rows << (line.kind == TDataGrid::TDisplayLine::Row ? window.RACS->CellText(line.tableRow, window.RACS->Columns()[0]) + "=" +
                                                                 window.RACS->CellText(line.tableRow, window.RACS->Columns()[1])
                                                           : line.group);
    EXPECT_EQ(rows, QStringList({"Egyenleg", QString::fromUtf8("EUR pénztár=0,00"), QString::fromUtf8("HUF pénztár=0,00"),
                                 QString::fromUtf8("Jogcímek"), QString::fromUtf8("Bér=0,00")}));

    browser->OnRefresh(browser, "HUF", "");
    // Three rows (the two balances and the browser's line), so the refresh rebuilt the table
    // rather than adding to it.
    EXPECT_EQ(window.MM.RowCount(), 3); // rebuilt, not added to
    // The desk on screen is the highlighted row, whichever comes last.
    for (const QString desk : {"EUR", "HUF"}) {
        browser->desk = desk;
        browser->OnRefresh(browser, desk, "");
        EXPECT_EQ(window.MM.Value("KOD").toString(), desk + QString::fromUtf8(" pénztár"));
    }

    // Ctrl+E on the grid reaches the browser's HandleKeyDown.
    QTest::keyClick(window.RACS->View(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(browser->exports, 1);
    window.SetProgress(100, 40);
    EXPECT_EQ(window.ProgressPosition(), 40);
    EXPECT_EQ(TFrmMain::HelpFileName(), ProgramFolder() + "Pelbanor.chm");

    // The window must be shown for F1 to open help topic 100, whose page ends in "100.html".
    window.show();
    QTest::keyClick(window.RACS->View(), Qt::Key_F1);
    EXPECT_EQ(LastHelpTopic(), 100);
    ASSERT_TRUE(HelpBrowser());
    EXPECT_TRUE(HelpBrowser()->source().toString().endsWith("100.html"));
    CloseHelpWindows();
}

// A book that cannot be opened is said with the choices the user has; quitting ends the start.
TEST(MainWindow, UnreachableDatabaseEndsTheStartWithoutTheSplash) {
    QTemporaryDir folder;
    // A temporary program folder, so the ini writes stay out of the real settings.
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
        // The hook counts requests to end instead of ending the program.
        DbUiHooks().endApplication = [&] { ++endRequests; };
        QString shown;
        // Answers the choices window: keeps its message text, then clicks quit.
        const TAnsweredModal quit([&shown](QWidget* choices) {
            shown = choices->findChild<QPlainTextEdit*>("eUzenet")->toPlainText();
            choices->findChild<QPushButton*>("BtnKilep")->click();
        });
        {
            // The inner scope destroys the data module and the window before the checks that
            // follow.
            TdmMain dataModule;
            TFrmMain window;
            EXPECT_FALSE(window.Started());
            EXPECT_EQ(window.CurrentFrame(), nullptr);
        }
        EXPECT_EQ(endRequests, 1);
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8("Hiba a kapcsolódás közben:"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.said)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QRegularExpression("IB/FB Verzio:\\d+\\.\\d+"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains("Megszakadt")); // nothing was lost at start
        // A start that ends never shows the splash.
        EXPECT_FALSE(SplashShown());
        // Resets the hook so the next case and later tests start without it.
        DbUiHooks().endApplication = nullptr;
    }
    SetProgramFolderOverride(QString());
}

// Instead of ending, the start goes on with another book, a restored one or a new empty one, and the
// next start opens it too.
TEST(MainWindow, ABookThatCannotBeOpenedIsReplacedByTheUsersChoice) {
    // A second test database, backed up here so that the restore case has a backup to read.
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
        TAnsweredFileDialog restored(TFileDialog::BackupToRestore, backup);
        const TAnsweredModal choose([&c](QWidget* choices) { choices->findChild<QPushButton*>(c.button)->click(); });
        {
            TdmMain dataModule;
            TFrmMain window;
            EXPECT_TRUE(window.Started()) << c.button;
            // Whichever book was chosen, its base currency can be read, so the start opened a
            // working database.
            EXPECT_EQ(dataModule.DatabaseModule().GetDbHelper().ScalarString("SELECT DEV FROM TBALAPDEV"), "HUF");
        }
        // The ini now names the chosen file, so the next start opens it too.
        EXPECT_EQ(IniReadString("SYSTEM", "DATABASE_PELBANORDB", ""), c.file) << c.button;
    }
    // Clears the override so later tests use the real program folder.
    SetProgramFolderOverride(QString());
}

} // namespace
