/*
 * Runs each statement through Checked, which opens a read-committed transaction and a statement,
 * hands both to the caller's lambda, and commits after it returns. An engine error (EError)
 * becomes a std::runtime_error carrying the SQL and the engine's message; a missing connection
 * throws before any transaction starts.
 */
#include "support/TCheckedSql.h"

#include "db/uFbClient.h"

#include <stdexcept>

namespace {

[[noreturn]] void Fail(const QString& sql, const QString& reason) {
    throw std::runtime_error(QStringLiteral("SQL failed: %1\n%2").arg(sql, reason).toStdString());
}

// Runs `work` in a transaction of its own that is committed after it.
template <typename Work> auto Checked(TFbConnection& connection, const QString& sql, Work work) {
    if (!connection.Connected()) Fail(sql, QStringLiteral("no connection"));
    try {
        TFbTransaction transaction(connection, TTransactionKind::ReadCommitted);
        TFbStatement statement(connection, sql);
        // The commit comes only after the work returns, so a throw inside the work skips it.
        auto result = work(statement, transaction);
        transaction.Commit();
        return result;
    } catch (const EError& error) {
        Fail(sql, error.Message());
    }
}

} // namespace

void TCheckedSql::Exec(const QString& sql, const QList<QPair<QString, QVariant>>& params) const {
    Checked(m_connection, sql, [&params](TFbStatement& statement, TFbTransaction& transaction) {
        for (const auto& [name, value] : params) statement.SetParam(name, value);
        statement.Execute(transaction);
        // The value only gives Checked a result type to return.
        return true;
    });
}

QVariant TCheckedSql::Value(const QString& sql) const {
    return Checked(m_connection, sql, [](TFbStatement& statement, TFbTransaction& transaction) {
        statement.Open(transaction);
        // The result is invalid when there is no row or the row has no column.
        const QVariant value = statement.Fetch() && statement.ColumnCount() > 0 ? statement.Value(0) : QVariant();
        statement.Close();
        return value;
    });
}

QStringList TCheckedSql::Strings(const QString& sql) const {
    return Checked(m_connection, sql, [](TFbStatement& statement, TFbTransaction& transaction) {
        QStringList values;
        statement.Open(transaction);
        while (statement.Fetch()) values << statement.Value(0).toString();
        statement.Close();
        return values;
    });
}
