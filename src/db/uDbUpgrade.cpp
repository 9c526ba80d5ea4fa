/*
 * Turns upgrade.sql into steps and decides each one against the system tables. StepOf classifies a
 * statement by its leading CREATE, DROP or ALTER TABLE … ADD. Pending then asks the RDB$ tables
 * whether the named object exists. A statement it cannot classify has an empty kind and is never
 * pending. UpgradeSchema still runs it every time. Each public function reads and parses the
 * script afresh and checks presence with a new read-only transaction per step.
 */
#include "db/uDbUpgrade.h"

#include "db/uSqlScript.h"

#include <QHash>
#include <QRegularExpression>

namespace {

struct TUpgradeStep {
    QString sql;
    bool creates = false; // CREATE: runs when missing; DROP: runs when present
    QString kind{};       // TABLE, INDEX, TRIGGER …; empty for a statement that always runs (GRANT)
    QString name{};
    QString column{};     // ALTER TABLE … ADD column
};

// For example, "create unique index IX_A on T(B)" gives creates=true, kind INDEX and name IX_A.
// "alter table T add C integer" gives kind COLUMN, name T and column C. Names are upper-cased to
// match the system tables. A statement matching neither pattern keeps an empty kind.
TUpgradeStep StepOf(const QString& sql) {
    static const QRegularExpression object(
        QStringLiteral("^(CREATE|DROP)\\s+(?:(?:UNIQUE|ASC|ASCENDING|DESC|DESCENDING)\\s+)*"
                       "(TABLE|INDEX|TRIGGER|PROCEDURE|EXCEPTION|ROLE|GENERATOR|SEQUENCE)\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression addColumn(QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+(\\w+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    TUpgradeStep step{sql};
    if (const QRegularExpressionMatch match = object.match(sql); match.hasMatch()) {
        step.creates = match.captured(1).toUpper() == QLatin1String("CREATE");
        step.kind = match.captured(2).toUpper();
        step.name = match.captured(3).toUpper();
    } else if (const QRegularExpressionMatch match = addColumn.match(sql); match.hasMatch()) {
        step.creates = true;
        step.kind = QStringLiteral("COLUMN");
        step.name = match.captured(1).toUpper();
        step.column = match.captured(2).toUpper();
    }
    return step;
}

QList<TUpgradeStep> UpgradeSteps() {
    QList<TUpgradeStep> steps;
    // Every call reads the script again; no step list is kept between calls.
    for (const QString& statement : SplitSqlScript(ReadSchemaScript(QStringLiteral("upgrade.sql")))) steps << StepOf(statement);
    return steps;
}

// Where the system tables list an object of the kind.
QString PresenceSql(const QString& kind) {
    static const QHash<QString, QString> sql{
        {QStringLiteral("TABLE"), QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME=:NAME")},
        {QStringLiteral("INDEX"), QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME=:NAME")},
        {QStringLiteral("TRIGGER"), QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME=:NAME")},
        {QStringLiteral("PROCEDURE"), QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME=:NAME")},
        {QStringLiteral("EXCEPTION"), QStringLiteral("SELECT 1 FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME=:NAME")},
        {QStringLiteral("ROLE"), QStringLiteral("SELECT 1 FROM RDB$ROLES WHERE RDB$ROLE_NAME=:NAME")},
        {QStringLiteral("GENERATOR"), QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME=:NAME")},
        {QStringLiteral("SEQUENCE"), QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME=:NAME")},
        {QStringLiteral("COLUMN"),
         QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME=:NAME AND RDB$FIELD_NAME=:SCOLUMN")},
    };
    // Each kind StepOf can give has an entry here.
    return sql.value(kind);
}

bool ObjectPresent(TFbConnection& connection, const TUpgradeStep& step) {
    // Open starts this read-only transaction, and its destructor rolls it back when the check
    // ends.
    TFbTransaction transaction(connection, TTransactionKind::ReadOnly);
    TFbStatement query(connection, PresenceSql(step.kind));
    query.SetParam(QStringLiteral("NAME"), step.name);
    // Set for every kind: SetParam sets nothing when the SQL has no :SCOLUMN, so only the COLUMN
    // query uses it.
    query.SetParam(QStringLiteral("SCOLUMN"), step.column);
    query.Open(transaction);
    // One row is enough to show that the object is there.
    const bool present = query.Fetch();
    query.Close();
    return present;
}

// A step still to do: a missing object to create or an old one to drop.
bool Pending(TFbConnection& connection, const TUpgradeStep& step) {
    // A CREATE is pending when its object is absent, and a DROP when it is present. A step with an
    // empty kind is never pending here.
    return !step.kind.isEmpty() && ObjectPresent(connection, step) != step.creates;
}

// "CREATE TRIGGER TRPENZTARFEJ_BI", "ALTER TABLE TBX ADD COLUMN": what a step does, in a line.
QString Description(const TUpgradeStep& step) {
    // A column step reads as its ALTER TABLE line; every other step reads as CREATE or DROP with
    // its kind and name.
    if (step.kind == QLatin1String("COLUMN")) return QStringLiteral("ALTER TABLE %1 ADD %2").arg(step.name, step.column);
    return (step.creates ? QStringLiteral("CREATE ") : QStringLiteral("DROP ")) + step.kind + QLatin1Char(' ') + step.name;
}

} // namespace

QStringList PendingUpgradeSteps(TFbConnection& connection) {
    QStringList pending;
    for (const TUpgradeStep& step : UpgradeSteps())
        if (Pending(connection, step)) pending << Description(step);
    return pending;
}

QStringList UpgradeSchema(TFbConnection& connection) {
    QStringList done;
    for (const TUpgradeStep& step : UpgradeSteps()) {
        if (step.kind.isEmpty()) {
            // Grants and other unclassified statements run on every upgrade and are left out of
            // the list of steps done.
            connection.ExecuteImmediate(step.sql); // a grant already given changes nothing
            continue;
        }
        // Each step is checked again just before it runs, so a rerun after a failure skips what is
        // already done.
        if (!Pending(connection, step)) continue;
        connection.ExecuteImmediate(step.sql);
        done << Description(step);
    }
    return done;
}

bool BookIsProtected(TFbConnection& connection) {
    // Only these four kinds decide the answer; a missing table, index or column does not make a
    // book unprotected.
    static const QStringList protecting{QStringLiteral("EXCEPTION"), QStringLiteral("TRIGGER"), QStringLiteral("PROCEDURE"),
                                        QStringLiteral("ROLE")};
    for (const TUpgradeStep& step : UpgradeSteps())
        if (protecting.contains(step.kind) && Pending(connection, step)) return false;
    return true;
}
