// One workstation on a shared database: reads every partner, waits for the start signal (a file),
// then changes each partner's telephone to its own mark. Prints "saved PID" or "refused PID".
#include "masterdata/uDmPartnerek.h"
#include "support/WorkstationStart.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments(); // database user password goFile mark
    TdmMain dataModule;
    if (!ConnectWorkstation(dataModule, args, 1)) return 3;
    TDmPartnerek& partners = TMintaAlapadatData::Instance<TDmPartnerek>(dataModule.DatabaseModule(), dataModule.UserName());
    partners.OpenRecords(QString());
    WaitForStartSignal(args);
    for (int row = 0; row < partners.MM.RowCount(); ++row) {
        partners.MM.MoveTo(row);
        partners.EditRecord();
        partners.MM.SetValue("TELEFON", args[5]);
        const bool saved = partners.PostRecord();
        if (!saved) partners.CancelRecord();
        std::printf("%s %s\n", saved ? "saved" : "refused", partners.KeyValue().toUtf8().constData());
    }
    std::fflush(stdout);
    return 0;
}
