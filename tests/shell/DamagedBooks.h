#pragma once
// Books and backups damaged on purpose, the way a fault of the engine, a disk or a person would.
#include "db/uFbClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

inline const TFbLogin& Sysdba() {
    static const TFbLogin login{QStringLiteral("SYSDBA"), QString()};
    return login;
}

// Runs the statements on the book as they stand, each in a transaction of its own. The triggers that
// guard stored rows are switched off first: the damage is done as isql would with them off.
inline void Damage(const QString& database, const QStringList& statements, const TFbLogin& login = Sysdba()) {
    TFbConnection connection;
    connection.Attach(database, login);
    QStringList triggers;
    {
        TFbTransaction transaction(connection, TTransactionKind::ReadOnly);
        TFbStatement list(connection, "SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                      "AND RDB$RELATION_NAME IS NOT NULL");
        list.Open(transaction);
        while (list.Fetch()) triggers << list.Value(0).toString();
    }
    for (const QString& trigger : triggers) connection.ExecuteImmediate("ALTER TRIGGER " + trigger + " INACTIVE");
    for (const QString& statement : statements) connection.ExecuteImmediate(statement);
}

// The engine's backup alone, without any proof.
inline void BareBackup(const QString& database, const QString& backupFile) {
    RunServiceJob(QString(), Sysdba(), TServiceAction::Backup, database, backupFile, nullptr);
}

inline QByteArray Bytes(const QString& fileName) {
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return file.readAll();
}

inline void WriteBytes(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The first half of the backup, as a copy cut short.
inline QString Truncated(const QString& backupFile, const QString& folder) {
    const QString cut = QDir(folder).filePath("csonka.fbk");
    const QByteArray bytes = Bytes(backupFile);
    WriteBytes(cut, bytes.left(bytes.size() / 2));
    return cut;
}

// A run of bytes in the middle of the data overwritten, as a bad sector would.
inline QString Damaged(const QString& backupFile, const QString& folder) {
    const QString damaged = QDir(folder).filePath("serult.fbk");
    QByteArray bytes = Bytes(backupFile);
    for (qsizetype at = bytes.size() / 2; at < bytes.size() / 2 + 64; ++at) bytes[at] = char(~bytes[at]);
    WriteBytes(damaged, bytes);
    return damaged;
}

// A backup of a book with the same number claimed twice: restored with its indexes switched off (so
// the unique key no longer refuses), a claim copied, backed up again.
inline QString WithDuplicateKey(const QString& backupFile, const QString& folder) {
    const QString book = QDir(folder).filePath("ketszeres.gdb");
    const int restored = QProcess::execute("gbak", {"-c", "-i", "-user", "SYSDBA", backupFile, book});
    EXPECT_EQ(restored, 0);
    Damage(book, {"INSERT INTO TBALAPMOZGASSORSZ (MTID, GAZDEV, SORSZ, BID, MSORSZ) "
                  "SELECT FIRST 1 MTID, GAZDEV, SORSZ, BID, MSORSZ FROM TBALAPMOZGASSORSZ ORDER BY SORSZ"});
    const QString duplicated = QDir(folder).filePath("ketszeres.fbk");
    BareBackup(book, duplicated);
    return duplicated;
}

// What a folder holds, so a test can see that nothing was left behind.
inline QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
