#include "db/uDbHelper.h"
#include "db/uDbSchema.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"
#include "support/TFirebirdServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSet>

namespace {

// Eight workstations claim numbers of one desk at once: each claim waits for the one before it, none
// is refused, and the claims stay unique, gap-free and sound for the engine's own validation.
TEST(TwoWorkstations, EightClaimNumbersOfOneDeskAtOnceUniqueAndWithoutGaps) {
    TFirebirdServer server;
    ASSERT_TRUE(server.Error().isEmpty()) << server.Error().toStdString();
    const QString database = server.Folder() + "/SHARED.GDB";
    CreateDatabase(server.ConnectionString("SHARED.GDB"), server.Login());

    const QString go = server.Folder() + "/go";
    const int perWorkstation = 40;
    QProcess workstations[8];
    for (QProcess& workstation : workstations)
        workstation.start(WORKER, {"localhost", database, server.Login().user, server.Login().password,
                                         QString::number(perWorkstation), go});
    for (QProcess& workstation : workstations) ASSERT_TRUE(workstation.waitForStarted());
    QFile(go).open(QIODevice::WriteOnly);

    QSet<QString> numbers;
    for (QProcess& workstation : workstations) {
        ASSERT_TRUE(workstation.waitForFinished(120000));
        EXPECT_EQ(workstation.exitCode(), 0) << workstation.readAllStandardError().toStdString();
        const QStringList lines = QString::fromUtf8(workstation.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size(), perWorkstation);
        for (const QString& line : lines) EXPECT_FALSE(numbers.contains(line)) << line.toStdString();
        numbers.unite(QSet<QString>(lines.begin(), lines.end()));
    }
    const int all = 8 * perWorkstation;
    for (int n = 1; n <= all; ++n)
        EXPECT_TRUE(numbers.contains(QString("HUF%1").arg(n, 6, 10, QLatin1Char('0')))) << n;

    TDmPelbanor reader;
    reader.ApplySettings(TDataBaseSettings{"PELBANORDB", "localhost", database, server.Login().user, server.Login().password});
    // COUNT(*) beside COUNT(DISTINCT …): a committed duplicate shows only in the difference.
    EXPECT_EQ(reader.GetDbHelper().ScalarOrFail("SELECT COUNT(*) || '/' || COUNT(DISTINCT SORSZ) || '/' || MAX(SORSZ) "
                                                "FROM TBALAPMOZGASSORSZ").toString(),
              QString("%1/%1/%1").arg(all));
    EXPECT_EQ(server.Validate(database), "");
}

// A book on a server made before the claims had lock rows cannot be numbered safely: the claim says
// what to do and writes nothing.
TEST(TwoWorkstations, AnOlderBookOnTheServerAsksForTheUpgrade) {
    TFirebirdServer server;
    ASSERT_TRUE(server.Error().isEmpty()) << server.Error().toStdString();
    const QString database = server.Folder() + "/OLD.GDB";
    CreateDatabase(server.ConnectionString("OLD.GDB"), server.Login());
    TDmPelbanor module;
    module.ApplySettings(TDataBaseSettings{"PELBANORDB", "localhost", database, server.Login().user, server.Login().password});
    module.Connect();
    module.Connection().ExecuteImmediate("DROP TABLE TBALAPMOZGASSORSZKULCS");
    std::unique_ptr<TFbTransaction> transaction = module.GetDbHelper().NewTransaction(TTransactionKind::ReadCommittedWait);
    qint64 number = 0;
    QString formatted;
    try {
        module.AssignSequenceNumber(*transaction, "HUF00000000001", "HUF", "X", number, formatted);
        ADD_FAILURE() << "claimed without a lock";
    } catch (const EDbError& error) {
        EXPECT_TRUE(error.Message().contains("--upgrade-database")) << error.Message().toStdString();
    }
    RollbackAndFree(transaction);
    EXPECT_EQ(module.GetDbHelper().ScalarOrFail("SELECT COUNT(*) FROM TBALAPMOZGASSORSZ").toLongLong(), 0);
}

} // namespace
