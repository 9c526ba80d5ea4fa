/*
 * Creates BOOK.GDB on the test's Firebird server and connects this process to it, then drives the
 * workstation processes. Start launches one and waits for its "ready" line. WaitForLines and
 * Finish read what it prints after that.
 */
#include "support/TSharedBook.h"

#include "db/uDbHelper.h"
#include "db/uDbSchema.h"
#include "db/uDmPelbanor.h"

void TSharedBook::SetUp() {
    // A server that failed to come up ends the test here.
    ASSERT_TRUE(server.Error().isEmpty()) << server.Error().toStdString();
    database = server.Folder() + "/BOOK.GDB";
    CreateDatabase(server.ConnectionString("BOOK.GDB"), server.Login());
    dataModule.ConnectTo(TDataBaseSettings{"PELBANORDB", "localhost", database, server.Login().user, server.Login().password});
}

TDbHelper& TSharedBook::Helper() { return dataModule.DatabaseModule().GetDbHelper(); }

TCheckedSql TSharedBook::Sql() { return TCheckedSql(dataModule.DatabaseModule().Connection()); }

void TSharedBook::Start(QProcess& workstation, const QStringList& job) {
    // The arguments are database path, user, password and go-file path, followed by the job's own
    // arguments.
    workstation.start(m_worker, QStringList{database, server.Login().user, server.Login().password, go} + job);
    ASSERT_TRUE(workstation.waitForStarted());
    // readLine needs a whole line, so this keeps waiting, up to 60 s each time, until one has
    // arrived.
    while (!workstation.canReadLine())
        ASSERT_TRUE(workstation.waitForReadyRead(60000)) << "not ready: " << workstation.readAllStandardError().toStdString();
    ASSERT_EQ(workstation.readLine().trimmed(), "ready");
}

void TSharedBook::WaitForLines(QProcess& workstation, int count) {
    // peek counts line breaks without consuming them, so Finish still reads every line.
    while (workstation.peek(workstation.bytesAvailable()).count('\n') < count)
        ASSERT_TRUE(workstation.waitForReadyRead(60000)) << workstation.readAllStandardError().toStdString();
}

QStringList TSharedBook::Finish(QProcess& workstation) {
    EXPECT_TRUE(workstation.waitForFinished(240000));
    EXPECT_EQ(workstation.exitCode(), 0) << workstation.readAllStandardError().toStdString();
    return QString::fromUtf8(workstation.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}
