// One workstation on a shared book: opens the settings window, waits for the start signal (a file),
// then writes its mark as the company name and saves, up to the given number of tries, opening the
// window afresh after each refusal. Prints "saved" or "refused" for each try.
#include "shell/uFrmSettings.h"
#include "support/WorkstationStart.h"

#include <QApplication>
#include <QLineEdit>
#include <QThread>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments(); // database user password goFile mark tries
    TdmMain dataModule;
    if (!ConnectWorkstation(dataModule, args, 2)) return 3;
    QString lastMessage;
    SetMessageResponder([&lastMessage](const TMessageRequest& request) {
        lastMessage = request.text;
        return int(AnswerOk);
    });
    TFrmSettings window;
    window.Prepare();
    WaitForStartSignal(args);
    for (int tries = args[6].toInt(); tries > 0; --tries) {
        window.eNEV1->setText(args[5]);
        window.Save();
        const bool saved = lastMessage == QString::fromUtf8("Adatok sikeresen tárolva lettek!");
        std::printf("%s\n", saved ? "saved" : "refused");
        if (saved) break;
        std::fprintf(stderr, "%s\n", lastMessage.toUtf8().constData());
        QThread::msleep(10); // the save that won may not be committed yet
        window.Prepare();
    }
    std::fflush(stdout);
    return 0;
}
