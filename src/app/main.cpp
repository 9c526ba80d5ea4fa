#include "app/uStartup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    const QStringList arguments = ArgumentsOf(argc, argv);
    if (IsCommandLineJob(arguments)) {
        QCoreApplication app(argc, argv); // a job needs no display
        return RunCommandLine(arguments);
    }
    QApplication app(argc, argv);
    return RunProgram(app);
}
