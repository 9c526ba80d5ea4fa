/*
 * Decides whether the program runs as a command-line job or as the windowed program, and runs the
 * two jobs: creating a database file and importing cities. Each job reports one line to stderr and
 * returns an exit code: 0 on success, 1 when the job raised an EError, and 2 when the file
 * argument after the switch is missing.
 */
#include "app/uStartup.h"

#include "app/uFrmMain.h"
#include "db/uDbSchema.h"
#include "db/uDmPelbanor.h"
#include "masterdata/uCityImport.h"

#include <QFileInfo>

#include <cstdio>

namespace {

const QString kCreateDatabase = QStringLiteral("--create-database");
const QString kImportCities = QStringLiteral("--import-cities");

void Say(const QString& text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }

// A relative path is made absolute against the current folder, so the success message names the
// file actually created. The login comes from the stored database settings.
int CreateDatabaseJob(const QString& path) {
    const TDataBaseSettings settings = ReadDatabaseSettings();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    try {
        CreateDatabase(absolute, TFbLogin{settings.User, settings.Password});
    } catch (const EError& error) {
        Say(QStringLiteral("Az adatbázis nem hozható létre: %1").arg(error.Message()));
        return 1;
    }
    Say(QStringLiteral("Az adatbázis elkészült: %1").arg(absolute));
    return 0;
}

int ImportCitiesJob(const QString& fileName) {
    // The job builds a data module of its own and loads its settings before the import uses it.
    TDmPelbanor module;
    module.LoadSettings();
    try {
        const TCityImportResult result = ImportCities(module, fileName);
        Say(QStringLiteral("Betöltött települések: %1, kihagyott sorok: %2").arg(result.stored).arg(result.skipped));
    } catch (const EError& error) {
        Say(QStringLiteral("A települések nem tölthetők be: %1").arg(error.Message()));
        return 1;
    }
    return 0;
}

} // namespace

QStringList ArgumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

bool IsCommandLineJob(const QStringList& arguments) {
    return arguments.contains(kCreateDatabase) || arguments.contains(kImportCities);
}

int RunCommandLine(const QStringList& arguments) {
    // The create switch is looked for first, so when both switches are given only the database is
    // created. The argument right after the switch is the job's file.
    for (const QString& job : {kCreateDatabase, kImportCities}) {
        const qsizetype at = arguments.indexOf(job);
        if (at < 0) continue;
        // Example: for "pelbanor --import-cities", at is 1 and the size is 2, so no file follows
        // and the usage line is printed.
        if (at + 1 >= arguments.size()) {
            Say(QStringLiteral("Használat: pelbanor %1 FÁJL").arg(job));
            return 2;
        }
        return job == kCreateDatabase ? CreateDatabaseJob(arguments.at(at + 1)) : ImportCitiesJob(arguments.at(at + 1));
    }
    // Reached only when neither switch is present.
    return 2;
}

int RunProgram() { return RunMainWindow(nullptr); }
