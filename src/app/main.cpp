/*
 * Reads the time zone once, then runs either a command-line job under a windowless
 * QCoreApplication or the windowed program.
 */
#include "app/uApplication.h"
#include "app/uStartup.h"
#include "toolkit/uToolClock.h"

int main(int argc, char* argv[]) {
    ReadTimeZoneOnce();
    const QStringList arguments = ArgumentsOf(argc, argv);
    if (IsCommandLineJob(arguments)) {
        QCoreApplication app(argc, argv); // a job needs no display
        return RunCommandLine(arguments);
    }
    TPelbanorApplication app(argc, argv);
    return RunProgram();
}
