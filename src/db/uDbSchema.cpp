#include "db/uDbSchema.h"

#include "db/uDbUpgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString ReadScript(const QString& name) {
    QFile file(QStringLiteral(":/schema/") + name);
    if (!file.open(QIODevice::ReadOnly)) throw EError(QStringLiteral("Hiányzik az adatbázis leírása: %1").arg(name));
    return QString::fromUtf8(file.readAll());
}

bool IsLocalFile(const QString& connectionString) {
    // "server:path" goes to a server; a plain path (no colon before the first slash) is a local file.
    const qsizetype colon = connectionString.indexOf(QLatin1Char(':'));
    const qsizetype slash = connectionString.indexOf(QLatin1Char('/'));
    return colon < 0 || (slash >= 0 && slash < colon);
}

} // namespace

QStringList SplitSqlScript(const QString& script) {
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s+\\S+\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (current.isEmpty() && (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("--")))) continue;
        if (const QRegularExpressionMatch match = setTerm.match(trimmed); match.hasMatch()) {
            terminator = match.captured(1);
            continue;
        }
        current += line + QLatin1Char('\n');
        if (trimmed.endsWith(terminator)) {
            current = current.trimmed();
            current.chop(terminator.size());
            statements << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) statements << current.trimmed();
    return statements;
}

void CreateDatabase(const QString& connectionString, const TFbLogin& login) {
    if (IsLocalFile(connectionString) && QFileInfo::exists(connectionString))
        throw EError(QStringLiteral("Az adatbázis már létezik, a program nem írja felül: %1").arg(connectionString));
    if (IsLocalFile(connectionString) && !QFileInfo(connectionString).absoluteDir().exists())
        throw EError(QStringLiteral("Nincs ilyen mappa: %1").arg(QFileInfo(connectionString).absolutePath()));
    TFbConnection connection;
    connection.Create(connectionString, login);
    try {
        const auto run = [&connection](const QString& script) {
            for (const QString& statement : SplitSqlScript(ReadScript(script))) connection.ExecuteImmediate(statement);
        };
        run(QStringLiteral("schema.sql"));
        UpgradeSchema(connection);
        run(QStringLiteral("seed.sql"));
        run(QStringLiteral("cities.sql"));
    } catch (...) {
        connection.DropDatabase();
        throw;
    }
}
