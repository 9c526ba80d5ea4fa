// One workstation claiming document numbers on a shared database: waits for the start signal
// (a file), then claims numbers one transaction each and prints them, one per line. A refused claim
// is told on stderr and ends it with a failure.
#include "db/uDbHelper.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments(); // server database user password count goFile
    if (args.size() < 7) return 2;
    TDmPelbanor module;
    module.ApplySettings(TDataBaseSettings{"PELBANORDB", args[1], args[2], args[3], args[4]});
    module.Connect();
    if (!module.Connected()) return 3;
    while (!QFile::exists(args[6])) QThread::msleep(5);
    const int wanted = args[5].toInt();
    for (int claimed = 0; claimed < wanted; ++claimed) {
        std::unique_ptr<TFbTransaction> transaction = module.GetDbHelper().NewTransaction(TTransactionKind::ReadCommittedWait);
        qint64 number = 0;
        QString formatted;
        try {
            module.AssignSequenceNumber(*transaction, "HUF00000000001", "HUF", module.MakeId("P"), number, formatted);
            CommitAndFree(transaction);
        } catch (const EAbort&) {
            std::fprintf(stderr, "claim %d refused\n", claimed + 1);
            return 1;
        }
        std::printf("%s\n", formatted.toUtf8().constData());
    }
    std::fflush(stdout);
    return 0;
}
