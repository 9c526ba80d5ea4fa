/*
 * Tests the program's configuration helpers: the choice of locale, path joining, the program
 * folder and its override, the settings file, the per-user store and the keyboard indicator.
 * SettingsTest points the program folder at a temporary directory for each test, so SettingsFile
 * and every IniRead and IniWrite call land there. WriteSettings puts raw bytes on disk the way a
 * hand edit would, so the tests can check the Windows-1250 encoding, case-insensitive lookup, the
 * defaults, and that a later hand edit is seen.
 */
#include "shell/uApplication.h"
#include "appcore/uKeyboardState.h"
#include "appcore/uToolIni.h"
#include "appcore/uToolPath.h"
#include "appcore/uToolRegistry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QTemporaryDir>

TEST(Locale, HungarianWhenTheSystemSetsNoneOtherwiseTheSystems) {
    // Only the C locale counts as none set and is turned into Hungarian. Any real locale is kept
    // as it is.
    EXPECT_EQ(ProgramLocale(QLocale::c()).language(), QLocale::Hungarian);
    EXPECT_EQ(ProgramLocale(QLocale(QLocale::English, QLocale::UnitedStates)).name(), "en_US");
    EXPECT_EQ(ProgramLocale(QLocale(QLocale::German, QLocale::Germany)).name(), "de_DE");
}

TEST(Paths, JoinPath) {
    // At most one slash joins the two parts. "/p" with "/DATA" and "/p/" with "DATA" both give
    // "/p/DATA", but "/p/" with "//x" gives "/p//x". An empty folder gives "", and an empty name
    // gives the folder without a slash.
    struct Case {
        const char *folder, *name, *joined;
    } cases[] = {
        {"/p", "/DATA", "/p/DATA"}, {"/p/", "DATA", "/p/DATA"}, {"", "DATA", ""},
        {"/p", "", "/p"},           {"/p/", "//x", "/p//x"},
    };
    for (const Case& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}

TEST(Paths, ProgramFolderIsTheExecutablesFolder) {
    EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath() + "/");
    SetProgramFolderOverride("/tmp/x");
    EXPECT_EQ(ProgramFolder(), "/tmp/x/");
    SetProgramFolderOverride(QString());
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolderOverride(folder.path()); }
    void TearDown() override { SetProgramFolderOverride(QString()); }
    // Raw bytes, so a test can write Windows-1250 text exactly as it would sit on disk.
    void WriteSettings(const QByteArray& bytes) {
        QFile file(SettingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir folder;
};

TEST_F(SettingsTest, SettingsFileLiesBesideTheProgram) {
    EXPECT_EQ(SettingsFile(), folder.path() + "/Settings.ini");
}

TEST_F(SettingsTest, ReadsWithDefaults) {
    WriteSettings("[PRINTERS]\nPRINTERSTOP=x\nPRINTER_DB_=12\n[P\xC9NZT\xC1R]\nHUF_NYOMTAT=2\nEUR_NYOMTAT=1\n");
    const QString cashDesk = QString::fromUtf8("PÉNZTÁR");
    EXPECT_EQ(IniReadInteger("PRINTERS", "PRINTERSTOP", 0), 0); // not a whole number
    // Section and key are found regardless of letter case.
    EXPECT_EQ(IniReadInteger("printers", "printer_db_", 0), 12);
    EXPECT_EQ(IniReadInteger("PRINTERS", "MISSING", 5), 5);
    EXPECT_FALSE(IniReadBool(cashDesk, "HUF_NYOMTAT", true)); // only exactly 1 is true
    EXPECT_TRUE(IniReadBool(cashDesk, "EUR_NYOMTAT", false));
    // A missing key gives back the default in both directions.
    EXPECT_TRUE(IniReadBool(cashDesk, "USD_NYOMTAT", true));
    EXPECT_FALSE(IniReadBool(cashDesk, "USD_NYOMTAT", false));
    EXPECT_EQ(IniReadString("SYSTEM", "SERVER_PELBANORDB", "def"), "def");
}

TEST_F(SettingsTest, WrittenValuesAreFoundAgainAndHandEditsAreSeen) {
    const QString cashDesk = QString::fromUtf8("PÉNZTÁR");
    IniWriteBool(cashDesk, "HUF_NYOMTAT", false);
    IniWriteInteger(cashDesk, "HUF_PLD", 3);
    IniWriteString(cashDesk, "HUF_PRINTER", QString::fromUtf8("Nyomtató ő"));
    EXPECT_FALSE(IniReadBool(cashDesk, "HUF_NYOMTAT", true));
    // Case-insensitive lookup also covers the accented letters of the section name.
    EXPECT_EQ(IniReadInteger(QString::fromUtf8("pénztár"), "huf_pld", 1), 3);
    EXPECT_EQ(IniReadString(cashDesk, "HUF_PRINTER", ""), QString::fromUtf8("Nyomtató ő"));

    QFile file(SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("[P\xC9NZT\xC1R]")); // Windows-1250 on disk
    file.close();
    // A hand edit made after the program's own writes is seen by the next read, so no stale value
    // is kept.
    WriteSettings("[P\xC9NZT\xC1R]\nHUF_PLD=7\n");
    EXPECT_EQ(IniReadInteger(cashDesk, "HUF_PLD", 1), 7);
}

TEST(UserStore, ValuesPerSectionAndNoKeyCreatedByAReadMiss) {
    const QString file = UserStoreFile();
    EXPECT_TRUE(file.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
    QFile::remove(file);
    EXPECT_EQ(RegReadString("HAZIPENZTAR", "LAST", "HUF"), "HUF");
    EXPECT_FALSE(QFile::exists(file));
    // The spaces around the section name are trimmed, which is why the read below finds EUR under
    // "HAZIPENZTAR".
    RegWriteString(" HAZIPENZTAR ", "LAST", "EUR");
    RegWriteString("RECENT", "PELBANORDB", "localhost:/data/x.gdb");
    EXPECT_EQ(RegReadString("HAZIPENZTAR", "LAST", ""), "EUR");
    EXPECT_EQ(RegReadString("RECENT", "PELBANORDB", ""), "localhost:/data/x.gdb");
    // An empty section name finds nothing and returns the default.
    EXPECT_EQ(RegReadString("", "LAST", "none"), "none");
    EXPECT_EQ(UserStoreKey("HAZIPENZTAR"), "\\SOFTWARE\\shell_tests\\HAZIPENZTAR");
    // A blank section name leaves only the base key.
    EXPECT_EQ(UserStoreKey("  "), "\\SOFTWARE\\shell_tests");
}

TEST(KeyboardState, LocksFromTheKeysAndTheInsertMode) {
    TKeyboardState keyboard;
    EXPECT_EQ(keyboard.Text(), "INS");
    // The lock states come from each event's native modifiers, while only presses of Insert and
    // Scroll Lock toggle the modes.
    const auto press = [&keyboard](int key, quint32 nativeModifiers, QEvent::Type type = QEvent::KeyPress) {
        const QKeyEvent event(type, key, Qt::NoModifier, 0, 0, nativeModifiers);
        keyboard.Follow(event);
    };
    press(Qt::Key_A, 0x2 | 0x10); // Caps Lock and Num Lock on
    EXPECT_EQ(keyboard.Text(), "CAPS NUM INS");
    press(Qt::Key_Insert, 0x10);
    press(Qt::Key_Insert, 0x10, QEvent::KeyRelease); // a release toggles nothing
    press(Qt::Key_ScrollLock, 0x10);
    // Caps is gone because these events carry only 0x10. One Insert press switched INS to OVR, and
    // the Scroll Lock press added SCRL.
    EXPECT_EQ(keyboard.Text(), "NUM SCRL OVR");
    press(Qt::Key_Insert, 0x10);
    EXPECT_EQ(keyboard.Text(), "NUM SCRL INS");
}
