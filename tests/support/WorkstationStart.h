#pragma once
// The start of a workstation program: arguments "database user password goFile job…", every message
// box answered on stderr, a connection to the shared book, then the wait for the start signal.
// Once ready for it the workstation prints the line "ready".
#include "appcore/uToolMessage.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

// False when the arguments are too few or the book cannot be reached.
inline bool ConnectWorkstation(TdmMain& dataModule, const QStringList& args, int jobArguments) {
    if (args.size() < 5 + jobArguments) return false;
    SetMessageResponder([](const TMessageRequest& request) {
        std::fprintf(stderr, "%s\n", request.text.toUtf8().constData());
        return int(AnswerOk);
    });
    dataModule.ConnectTo(TDataBaseSettings{"PELBANORDB", "localhost", args[1], args[2], args[3]});
    return dataModule.DatabaseModule().Connected();
}

inline void WaitForStartSignal(const QStringList& args) {
    std::printf("ready\n");
    std::fflush(stdout);
    while (!QFile::exists(args[4])) QThread::msleep(5);
}
