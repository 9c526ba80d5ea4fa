// One workstation on a shared database: reads every partner, waits for the start signal (a file),
// then changes each partner's telephone to its own mark. Prints "saved PID" or "refused PID".
#include "app/uToolMessage.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "masterdata/uDmPartnerek.h"

#include <QApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments(); // database user password goFile mark
    if (args.size() < 6) return 2;
    SetMessageResponder([](const TMessageRequest& request) {
        std::fprintf(stderr, "%s\n", request.text.toUtf8().constData());
        return int(AnswerOk);
    });
    TdmMain dataModule;
    dataModule.ConnectTo(TDataBaseSettings{"PELBANORDB", "localhost", args[1], args[2], args[3]});
    if (!dataModule.DatabaseModule().Connected()) return 3;
    TDmPartnerek& partners = TMintaAlapadatData::Instance<TDmPartnerek>();
    partners.OpenRecords(QString());
    while (!QFile::exists(args[4])) QThread::msleep(5);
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
