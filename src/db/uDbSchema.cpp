/*
 * Creates a new, empty book. A local file that already exists, or a folder that is missing, is
 * refused before the engine is touched. The scripts then run one statement at a time, each
 * committed on its own, and any failure drops the half-made database before the error goes on.
 */
#include "db/uDbSchema.h"

#include "db/uDbUpgrade.h"
#include "db/uSqlScript.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool IsLocalFile(const QString& connectionString) {
    // "server:path" goes to a server; a plain path (no colon before the first slash) is a local file.
    const qsizetype colon = connectionString.indexOf(QLatin1Char(':'));
    const qsizetype slash = connectionString.indexOf(QLatin1Char('/'));
    // A colon with no slash before it means a server. "srv:/db/p.fdb" has its colon at 3 and its
    // slash at 4, so it goes to a server. "/home/a:b.fdb" has its slash at 0, before the colon, so
    // it is a local file.
    return colon < 0 || (slash >= 0 && slash < colon);
}

} // namespace

void CreateDatabase(const QString& connectionString, const TFbLogin& login) {
    if (IsLocalFile(connectionString) && QFileInfo::exists(connectionString))
        throw EError(QStringLiteral("Az adatbázis már létezik, a program nem írja felül: %1").arg(connectionString));
    if (IsLocalFile(connectionString) && !QFileInfo(connectionString).absoluteDir().exists())
        throw EError(QStringLiteral("Nincs ilyen mappa: %1").arg(QFileInfo(connectionString).absolutePath()));
    TFbConnection connection;
    connection.Create(connectionString, login);
    try {
        const auto run = [&connection](const QString& script) {
            // Each script is split into single statements, and each runs in its own committed
            // transaction through ExecuteImmediate.
            for (const QString& statement : SplitSqlScript(ReadSchemaScript(script))) connection.ExecuteImmediate(statement);
        };
        run(QStringLiteral("schema.sql"));
        // The upgrade steps run between the schema and the seed rows, so the seed scripts find
        // every object an upgraded book would have.
        UpgradeSchema(connection);
        run(QStringLiteral("seed.sql"));
        run(QStringLiteral("cities.sql"));
    } catch (...) {
        // Drops or, failing that, releases the attachment, so a failed creation leaves no
        // half-made book behind; the original error is then rethrown.
        connection.DropDatabase();
        throw;
    }
}
