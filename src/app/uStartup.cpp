#include "app/uStartup.h"

#include "db/uDbSchema.h"
#include "db/uDmPelbanor.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>

#include <cstdio>

namespace {

void Say(const QString& text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }

int CreateDatabaseJob(const QString& path) {
    const TDataBaseSettings settings = ReadDatabaseSettings();
    try {
        CreateDatabase(QFileInfo(path).absoluteFilePath(), TFbLogin{settings.User, settings.Password});
    } catch (const EError& error) {
        Say(QStringLiteral("Az adatbázis nem hozható létre: %1").arg(error.Message()));
        return 1;
    }
    Say(QStringLiteral("Az adatbázis elkészült: %1").arg(QFileInfo(path).absoluteFilePath()));
    return 0;
}

} // namespace

QStringList ArgumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

bool IsCommandLineJob(const QStringList& arguments) { return arguments.contains(QStringLiteral("--create-database")); }

int RunCommandLine(const QStringList& arguments) {
    const qsizetype create = arguments.indexOf(QStringLiteral("--create-database"));
    if (create + 1 >= arguments.size()) {
        Say(QStringLiteral("Használat: pelbanor --create-database ÚTVONAL"));
        return 2;
    }
    return CreateDatabaseJob(arguments.at(create + 1));
}

int RunProgram(QApplication& app) {
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Pelbanor"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
