/*
 * Runs SQL through a connection source: short reads and writes each get a transaction of their
 * own, while ScalarIn, ExecCountIn and ExecIn work inside one the caller holds. Row walks go
 * through WalkRows, which moves the progress bar and shows the busy indicator through the UI
 * hooks. A query from OpenQuery must go back through CloseQuery, which commits it and hides any
 * busy indicator the walk showed. Most entry points catch EError, report it with the SQL text and
 * return a default; ScalarOrFail, ExecOrFail, OpenSnapshotQuery, ScalarIn and ExecCountIn pass
 * failures on, and ExecIn turns one into EAbort after the report.
 */
#include "db/uDbHelper.h"

#include "db/uDbUiHooks.h"
#include "platform/uMemTable.h"

#include <QScopeGuard>

namespace {

// A result this long shows the busy indicator; the progress bar moves a step every so many rows.
constexpr int kRowsBeforeBusy = 101;
// With the default step of 2, a walk of 200 rows moves the bar 10 times, 20 positions in all.
constexpr int kRowsPerProgressStep = 20;
// The maximum the bar gets back after a walk that set its own maximum.
constexpr int kFullProgress = 100;

// Walks every row of an open query, advancing the main window's progress bar as it goes; a long
// result shows the busy indicator.
template <typename OnRow> void WalkRows(TDbQuery& query, const TRowProgress& progress, OnRow onRow) {
    TDbUiHooks& hooks = DbUiHooks();
    // The step is added to the current position, so both the getter and the setter hook are needed
    // before the bar is moved.
    const bool hasProgress = hooks.progressPosition && hooks.setProgressPosition;
    const bool ownMaximum = progress.maximum > 0 && hooks.setProgress;
    if (ownMaximum) hooks.setProgress(progress.maximum, 0);
    bool progressTouched = false;
    // The guard runs on every exit, including an exception from Next or from onRow, so the bar
    // never stays mid-walk; with its own maximum the bar returns to 100 at 0, otherwise the
    // position is reset only if it was moved.
    const auto resetProgress = qScopeGuard([&] {
        if (ownMaximum) hooks.setProgress(kFullProgress, 0);
        else if (progressTouched) hooks.setProgressPosition(0);
    });
    int fetched = 0;
    while (query.Next()) {
        onRow();
        ++fetched;
        // Equality makes showBusy fire once, at the 101st row; the flag on the query is how
        // CloseQuery knows to hide it, since the walk never does.
        if (fetched == kRowsBeforeBusy && hooks.showBusy) {
            hooks.showBusy();
            query.showedBusy = true;
        }
        // Rows 20, 40, 60 and so on; processEvents lets the window repaint while a long result
        // loads.
        if (fetched % kRowsPerProgressStep == 0 && hasProgress) {
            hooks.setProgressPosition(hooks.progressPosition() + progress.step);
            progressTouched = true;
            if (hooks.processEvents) hooks.processEvents();
        }
    }
}

// The first column of the first row; the cursor is closed again.
QVariant FirstValue(TFbStatement& statement, TFbTransaction& transaction) {
    statement.Open(transaction);
    // An empty result or one without columns gives an invalid QVariant.
    const QVariant value = statement.Fetch() && statement.ColumnCount() > 0 ? statement.Value(0) : QVariant();
    // Closing the cursor lets the same prepared statement be opened again by the next read of that
    // SQL text.
    statement.Close();
    return value;
}

void SetTypedParams(TFbStatement& statement, const TParamPairs& params) {
    for (const auto& [name, value] : params) statement.SetParam(name, TypedParamValue(name, value));
}

} // namespace

// The first letter is compared case-insensitively: ("icount", "12") gives 12 as qint64, ("sName",
// 5) gives "5", ("xName", 5) gives an invalid QVariant, as does an empty name or an invalid value.
QVariant TypedParamValue(const QString& name, const QVariant& value) {
    if (name.isEmpty() || !value.isValid()) return QVariant();
    switch (name.at(0).toUpper().unicode()) {
    case 'D':
        // A QDate is widened to a moment at midnight; anything else goes through toDateTime.
        return value.metaType().id() == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0)) : value.toDateTime();
    case 'F':
        return value.toDouble();
    case 'I':
        return value.toLongLong();
    case 'S':
        return value.toString();
    default:
        return QVariant();
    }
}

bool TDbHelper::Connected() {
    return m_source.EnsureConnected();
}

// Null both without a connection and on a failed start or open; the transaction is started before
// the statement is opened in it.
std::unique_ptr<TDbQuery> TDbHelper::OpenQuery(const QString& sql) {
    if (!Connected()) return nullptr;
    try {
        auto transaction = std::make_unique<TFbTransaction>(m_source.Connection(), TTransactionKind::ReadOnly);
        auto statement = std::make_unique<TFbStatement>(m_source.Connection(), sql);
        transaction->Start();
        statement->Open(*transaction);
        return std::make_unique<TDbQuery>(std::move(transaction), std::move(statement));
    } catch (const EError& error) {
        ReportSqlFailure(error, sql);
        return nullptr;
    }
}

// No catch here: an EError from starting or opening reaches the caller.
std::unique_ptr<TDbQuery> TDbHelper::OpenSnapshotQuery(const QString& sql) {
    auto transaction = std::make_unique<TFbTransaction>(m_source.Connection(), TTransactionKind::Snapshot);
    auto statement = std::make_unique<TFbStatement>(m_source.Connection(), sql);
    transaction->Start();
    statement->Open(*transaction);
    return std::make_unique<TDbQuery>(std::move(transaction), std::move(statement));
}

void TDbHelper::CloseQuery(std::unique_ptr<TDbQuery>& query) {
    if (!query) return;
    // Moving out first leaves the caller's pointer null even if Finish throws; the guard, declared
    // after this object, runs before it is destroyed, so reading showedBusy stays valid.
    const std::unique_ptr<TDbQuery> closing = std::move(query);
    const auto hideBusy = qScopeGuard([&] {
        if (closing->showedBusy && DbUiHooks().hideBusy) DbUiHooks().hideBusy();
    });
    try {
        closing->Finish();
    } catch (const EError& error) {
        ReportSqlFailure(error, closing->Sql());
    }
}

void TDbHelper::LoadIntoTable(const QString& sql, TMemTable& table, const TRowProgress& progress) {
    // The table is closed even when the query then cannot be opened.
    table.Close();
    std::unique_ptr<TDbQuery> query = OpenQuery(sql);
    if (!query) return;
    table.DisableControls();
    try {
        FillTable(*query, table, progress);
    } catch (...) {
        table.EnableControls();
        CloseQuery(query);
        throw;
    }
    table.EnableControls();
    CloseQuery(query);
}

// An empty new table when the query cannot be opened; null when the fill fails with EError or
// EAbort, and the query is closed in both cases.
std::unique_ptr<TMemTable> TDbHelper::QueryToTable(const QString& sql) {
    std::unique_ptr<TMemTable> table = NewTable();
    std::unique_ptr<TDbQuery> query = OpenQuery(sql);
    if (!query) return table;
    try {
        FillTable(*query, *table);
    } catch (const EError& error) {
        ReportSqlFailure(error, sql);
        table.reset();
    } catch (const EAbort&) {
        table.reset();
    }
    CloseQuery(query);
    return table;
}

void TDbHelper::FillTable(TDbQuery& query, TMemTable& table, const TRowProgress& progress) {
    TTableFiller filler(query, table);
    WalkRows(query, progress, [&] { filler.AddCurrentRow(); });
    table.First();
}

std::unique_ptr<TMemTable> TDbHelper::NewTable() { return std::make_unique<TMemTable>(); }

// An invalid result, from a failure or an empty row, becomes 0, 0.0 or an empty string in the
// typed wrappers, which Qt's conversions give for an invalid QVariant.
QVariant TDbHelper::Scalar(const QString& sql, const TParamPairs& params) {
    if (!Connected()) return QVariant();
    try {
        return ScalarOrFail(sql, params);
    } catch (const EError& error) {
        ReportSqlFailure(error, sql);
        return QVariant();
    }
}

QVariant TDbHelper::ScalarOrFail(const QString& sql, const TParamPairs& params) {
    if (!Connected()) throw EDbError(QStringLiteral("Nincs kapcsolat az adatbázissal."));
    // Runs in the source's shared reader transaction, not one of its own.
    return ScalarIn(m_source.ReaderTransaction(), sql, params);
}

qint64 TDbHelper::ScalarInteger(const QString& sql, const TParamPairs& params) { return Scalar(sql, params).toLongLong(); }

double TDbHelper::ScalarFloat(const QString& sql) { return Scalar(sql).toDouble(); }

double TDbHelper::ScalarFloatWithParams(const QString& sql, const TParamPairs& params) {
    return Scalar(sql, params).toDouble();
}

QString TDbHelper::ScalarString(const QString& sql) { return Scalar(sql).toString(); }

QDateTime TDbHelper::ScalarDateTime(const QString& sql) {
    const QVariant value = Scalar(sql);
    // A DATE column arrives as QDate and is widened to midnight, as TypedParamValue does.
    if (value.metaType().id() == QMetaType::QDate) return QDateTime(value.toDate(), QTime(0, 0));
    return value.toDateTime();
}

void TDbHelper::Exec(const QString& sql) {
    if (!Connected()) return;
    try {
        TFbTransaction transaction(m_source.Connection(), TTransactionKind::ReadCommitted);
        TFbStatement statement(m_source.Connection(), sql);
        statement.Execute(transaction);
        // Commit is reached only when Execute succeeds.
        transaction.Commit();
    } catch (const EError& error) {
        ReportSqlFailure(error, sql);
    }
}

void TDbHelper::ExecWithParams(const QString& sql, const TParamPairs& params) {
    if (!Connected()) return;
    try {
        TFbTransaction transaction(m_source.Connection(), TTransactionKind::ReadCommitted);
        TFbStatement statement(m_source.Connection(), sql);
        SetTypedParams(statement, params);
        statement.Execute(transaction);
        transaction.Commit();
    } catch (const EError& error) {
        ReportSqlFailure(error, sql);
    }
}

// The same parameters are set on every statement; a single Commit follows the last one, so an
// EError from any statement skips it.
void TDbHelper::ExecOrFail(const QStringList& statements, const TParamPairs& params) {
    if (!m_source.EnsureConnected()) throw EDbError(QStringLiteral("Nincs kapcsolat az adatbázissal."));
    TFbTransaction transaction(m_source.Connection(), TTransactionKind::ReadCommitted);
    for (const QString& sql : statements) {
        TFbStatement statement(m_source.Connection(), sql);
        SetTypedParams(statement, params);
        statement.Execute(transaction);
    }
    transaction.Commit();
}

void TDbHelper::ExecIn(TFbTransaction* transaction, const QString& sql) {
    // A null transaction or a missing connection does nothing, without a report.
    if (!transaction || !Connected()) return;
    try {
        TFbStatement statement(m_source.Connection(), sql);
        statement.Execute(*transaction);
    } catch (const EError& error) {
        ReportSqlFailure(error, sql);
        throw EAbort();
    }
}

void TDbHelper::FillList(QStringList& list, const QString& sql, bool trim, bool clear) {
    // The list is cleared even when the query then fails to open; a failure mid-walk keeps the
    // rows already added.
    if (clear) list.clear();
    std::unique_ptr<TDbQuery> query = OpenQuery(sql);
    if (!query) return;
    try {
        WalkRows(*query, TRowProgress{}, [&] {
            // A result without columns adds an empty string per row.
            const QString text = query->Columns().empty() ? QString() : query->Value(0).toString();
            list << (trim ? text.trimmed() : text);
        });
    } catch (const EError& error) {
        ReportSqlFailure(error, sql);
    }
    CloseQuery(query);
}

QVariant TDbHelper::ScalarIn(TFbTransaction& transaction, const QString& sql, const TParamPairs& params) {
    // Parameters are set again on each call, since the cached statement is shared by every read of
    // this SQL text.
    const std::shared_ptr<TFbStatement> statement = m_source.PreparedStatement(sql);
    SetTypedParams(*statement, params);
    return FirstValue(*statement, transaction);
}

qint64 TDbHelper::ExecCountIn(TFbTransaction& transaction, const QString& sql) {
    // A statement of its own each call; the changed rows are read after Execute.
    TFbStatement statement(m_source.Connection(), sql);
    statement.Execute(transaction);
    return statement.AffectedRows();
}

std::unique_ptr<TFbTransaction> TDbHelper::NewTransaction(TTransactionKind kind) {
    if (!Connected()) return nullptr;
    auto transaction = std::make_unique<TFbTransaction>(m_source.Connection(), kind);
    try {
        transaction->Start();
    } catch (const EError& error) {
        // Reported with empty SQL text, since no statement is involved.
        ReportSqlFailure(error, QString());
        return nullptr;
    }
    return transaction;
}
