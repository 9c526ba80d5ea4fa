/*
 * Loads schema scripts from the program's Qt resources and cuts them into single statements,
 * tracking the current terminator line by line.
 */
#include "db/uSqlScript.h"

#include "toolkit/uToolErrors.h"

#include <QFile>
#include <QRegularExpression>

QString ReadSchemaScript(const QString& name) {
    QFile file(QStringLiteral(":/schema/") + name);
    if (!file.open(QIODevice::ReadOnly)) throw EError(QStringLiteral("Hiányzik az adatbázis leírása: %1").arg(name));
    return QString::fromUtf8(file.readAll());
}

QStringList SplitSqlScript(const QString& script) {
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s+\\S+\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // Blank and comment lines are dropped only between statements; inside one they stay part
        // of its text.
        if (current.isEmpty() && (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("--")))) continue;
        // "SET TERM ^ ;" makes "^" the terminator, and the SET TERM line itself is never emitted.
        if (const QRegularExpressionMatch match = setTerm.match(trimmed); match.hasMatch()) {
            terminator = match.captured(1);
            continue;
        }
        current += line + QLatin1Char('\n');
        // The terminator is chopped from the end; text left without one still becomes the last
        // statement.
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
