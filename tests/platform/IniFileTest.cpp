/*
 * Checks the INI helpers. IniFileRead leaves its out value untouched when the file, section or key
 * is missing, so Read seeds it with a marker to tell "not found" apart from an empty value.
 * IniFileWrite creates or rewrites the file in the chosen encoding. Section and key names match
 * without regard to case, and hand-written files with comments, padding and quotes are read. A
 * write replaces an existing key where it stands and keeps every other line, and a line break in
 * the section, key or value throws EError with the file left unchanged.
 */
#include "platform/uIniFile.h"
#include "toolkit/uToolErrors.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

QString Read(const QString& path, const QString& section, const QString& key, TIniEncoding encoding = TIniEncoding::Win1250) {
    // This marker survives only when IniFileRead finds nothing to put in its place.
    QString value = "<none>";
    IniFileRead(path, encoding, section, key, value);
    return value;
}

void WriteRaw(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // An ASSERT in a void helper returns only from the helper, and the calling test carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(IniFile, MissingFileSectionOrKeyLeavesTheDefault) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    EXPECT_EQ(Read(path, "SYSTEM", "A"), "<none>");
    IniFileWrite(path, TIniEncoding::Win1250, "SYSTEM", "A", "1");
    EXPECT_EQ(Read(path, "OTHER", "A"), "<none>");
    EXPECT_EQ(Read(path, "SYSTEM", "B"), "<none>");
}

TEST(IniFile, HandEditedFileIsReadWithoutRegardToCase) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    WriteRaw(path, "; comment\r\n[System]\r\n  Database_PELBANORDB = /data/x.gdb \r\nquoted=\"a b\"\r\n"
                   "[P\xC9NZT\xC1R]\r\nHUF_PLD=2\r\n");
    // Spaces around the key and the value are trimmed, and both section and key match in any case.
    EXPECT_EQ(Read(path, "SYSTEM", "DATABASE_pelbanordb"), "/data/x.gdb");
    // The surrounding quotes are stripped from the value.
    EXPECT_EQ(Read(path, "system", "QUOTED"), "a b");
    // A lowercase accented section name still finds the header written with non-ASCII bytes, so
    // case folding reaches accented letters too.
    EXPECT_EQ(Read(path, QString::fromUtf8("pénztár"), "huf_pld"), "2");
}

TEST(IniFile, WritesKeepOtherLinesAndReplaceInPlace) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    const QString section = QString::fromUtf8("PÉNZTÁR");
    IniFileWrite(path, TIniEncoding::Win1250, "SYSTEM", "A", "1");
    IniFileWrite(path, TIniEncoding::Win1250, section, "HUF_PLD", "2");
    IniFileWrite(path, TIniEncoding::Win1250, "SYSTEM", "B", QString::fromUtf8("árvíztűrő"));
    // Replaces A in place. The line takes this call's spelling of the key, while the section
    // header keeps its first spelling.
    IniFileWrite(path, TIniEncoding::Win1250, "system", "a", "3");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Sections keep the order in which they were created and are separated by a blank line. Lines
    // end in a bare LF, and the nine-letter accented value takes nine bytes.
    EXPECT_EQ(file.readAll(), QByteArray("[SYSTEM]\na=3\nB=\xE1rv\xEDzt\xFBr\xF5\n\n[P\xC9NZT\xC1R]\nHUF_PLD=2\n"));
    EXPECT_EQ(Read(path, section, "HUF_PLD"), "2");
}

TEST(IniFile, Utf8StoreKeepsAnyText) {
    QTemporaryDir dir;
    const QString path = dir.filePath("u.ini");
    // Under UTF-8, backslashes in the section and the euro and yen signs make a round trip, and
    // the section is found again in another case.
    IniFileWrite(path, TIniEncoding::Utf8, "\\SOFTWARE\\x", "RECENT", QString::fromUtf8("szerver:/út/€¥"));
    EXPECT_EQ(Read(path, "\\software\\X", "recent", TIniEncoding::Utf8), QString::fromUtf8("szerver:/út/€¥"));
}

TEST(IniFile, ALineBreakInAnyPartIsRefusedAndTheFileStaysAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    // An existing empty key serves as a baseline. Each refused write must leave it empty and must
    // not create LASTBACKUP.
    IniFileWrite(path, TIniEncoding::Win1250, "SYSTEM", "SERVER_PELBANORDB", "");
    const QString injected = "/tmp/m.fbk\nSERVER_PELBANORDB=evil";
    // A line feed in the value, a carriage return in the value, a line feed in the key, and a line
    // feed with brackets in the section name.
    const std::tuple<QString, QString, QString> cases[] = {
        {"SYSTEM", "LASTBACKUP", injected}, {"SYSTEM", "LASTBACKUP", "a\rb"}, {"SYSTEM", "A\nSERVER_PELBANORDB", "evil"},
        {"SYSTEM]\n[X", "A", "1"}};
    for (const auto& [section, key, value] : cases) {
        EXPECT_THROW(IniFileWrite(path, TIniEncoding::Win1250, section, key, value), EError);
        EXPECT_EQ(Read(path, "SYSTEM", "SERVER_PELBANORDB"), "");
        EXPECT_EQ(Read(path, "SYSTEM", "LASTBACKUP"), "<none>");
    }
}
