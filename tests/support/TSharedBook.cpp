#include "support/TSharedBook.h"

#include "db/uDbHelper.h"
#include "db/uDbSchema.h"
#include "db/uDmPelbanor.h"

void TSharedBook::SetUp() {
    ASSERT_TRUE(server.Error().isEmpty()) << server.Error().toStdString();
    database = server.Folder() + "/BOOK.GDB";
    CreateDatabase(server.ConnectionString("BOOK.GDB"), server.Login());
    dataModule.ConnectTo(TDataBaseSettings{"PELBANORDB", "localhost", database, server.Login().user, server.Login().password});
}

TDbHelper& TSharedBook::Helper() { return dataModule.DatabaseModule().GetDbHelper(); }

void TSharedBook::Start(QProcess& workstation, const QStringList& job) {
    workstation.start(m_worker, QStringList{database, server.Login().user, server.Login().password, go} + job);
    ASSERT_TRUE(workstation.waitForStarted());
}

QStringList TSharedBook::Finish(QProcess& workstation) {
    EXPECT_TRUE(workstation.waitForFinished(240000));
    EXPECT_EQ(workstation.exitCode(), 0) << workstation.readAllStandardError().toStdString();
    return QString::fromUtf8(workstation.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}
