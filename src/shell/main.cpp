#include "shell/uApplication.h"
#include "reports/uSystemOutput.h"
#include "shell/uStartup.h"
#include "toolkit/uToolClock.h"

#include <QGuiApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
    ReadTimeZoneOnce();
    UseOwnEngineLockFolder();
    const QStringList arguments = ArgumentsOf(argc, argv);
    if (JobPrints(arguments)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv); // fonts and printers, no display
        QLocale::setDefault(ProgramLocale(QLocale::system())); // amounts as the windows show them
        ConnectShellDbHooks();
        InstallSystemOutput(); // its printers only: a command line never opens the preview
        return RunCommandLine(arguments);
    }
    if (IsCommandLineJob(arguments)) {
        QCoreApplication app(argc, argv); // a job needs no display
        ConnectShellDbHooks();
        return RunCommandLine(arguments);
    }
    TPelbanorApplication app(argc, argv);
    ConnectShellDbHooks();
    return RunProgram();
}
