#include "db/uDbHelper.h"
#include "db/uDbSchema.h"
#include "db/uDmPelbanor.h"
#include "support/TFirebirdServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSet>

namespace {

TEST(TwoWorkstations, ClaimNumbersOfOneDeskAtOnceUniqueAndWithoutGaps) {
    TFirebirdServer server;
    ASSERT_TRUE(server.Error().isEmpty()) << server.Error().toStdString();
    const QString database = server.Folder() + "/SHARED.GDB";
    CreateDatabase(server.ConnectionString("SHARED.GDB"), server.Login());

    const QString go = server.Folder() + "/go";
    const int perWorkstation = 40;
    QProcess workstations[2];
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
    for (int n = 1; n <= 2 * perWorkstation; ++n)
        EXPECT_TRUE(numbers.contains(QString("HUF%1").arg(n, 6, 10, QLatin1Char('0')))) << n;

    TDmPelbanor reader;
    reader.ApplySettings(TDataBaseSettings{"PELBANORDB", "localhost", database, server.Login().user, server.Login().password});
    EXPECT_EQ(reader.GetDbHelper().ScalarString("SELECT COUNT(DISTINCT SORSZ) || '/' || MAX(SORSZ) FROM TBALAPMOZGASSORSZ"),
              QString("%1/%1").arg(2 * perWorkstation));
}

} // namespace
