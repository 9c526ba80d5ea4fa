#pragma once
// The query helper: every operation runs one statement in a transaction of its own (read committed,
// record versions, no wait). Database failures are swallowed: the operation returns its default and
// the failure goes to the SQL diagnostics.
#include "db/uDbConnectionSource.h"
#include "db/uDbQuery.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QStringList>

#include <memory>

class TMemTable;

// How a walk over the rows of a result moves the main window's progress bar: a step every so many
// rows, back at 0 after. With a maximum (a load that counted its rows first) the bar takes it for
// the walk and returns to a maximum of 100 after.
struct TRowProgress {
    int step = 2;
    int maximum = 0;
};

// Values of named parameters; the first letter of a name gives its type: D date-time, F floating-point,
// I whole number, S text. Other names stay unset.
using TParamPairs = QList<QPair<QString, QVariant>>;

class TDbHelper {
public:
    explicit TDbHelper(TDbConnectionSource& source) : m_source(source) {}

    // The query opened in a transaction of its own, before its first row.
    std::unique_ptr<TDbQuery> OpenQuery(const QString& sql);
    void CloseQuery(std::unique_ptr<TDbQuery>& query);
    // The query opened in a snapshot of its own, so reading its rows again sees the same rows; a
    // failure is passed on (EDbError).
    std::unique_ptr<TDbQuery> OpenSnapshotQuery(const QString& sql);
    void LoadIntoTable(const QString& sql, TMemTable& table, const TRowProgress& progress = {});
    // Reads the rest of an open query into a table (memory table load), positioned on its first row.
    void FillTable(TDbQuery& query, TMemTable& table, const TRowProgress& progress = {});
    std::unique_ptr<TMemTable> QueryToTable(const QString& sql);
    std::unique_ptr<TMemTable> NewTable();

    // Values that change from read to read go in as parameters: the text stays one prepared statement.
    qint64 ScalarInteger(const QString& sql, const TParamPairs& params = {});
    double ScalarFloat(const QString& sql);
    double ScalarFloatWithParams(const QString& sql, const TParamPairs& params);
    QString ScalarString(const QString& sql);
    QDateTime ScalarDateTime(const QString& sql);

    void Exec(const QString& sql);
    void ExecWithParams(const QString& sql, const TParamPairs& params);
    // A read whose result decides what is written next: a failure is passed on (EDbError), never
    // taken for an empty result.
    QVariant ScalarOrFail(const QString& sql, const TParamPairs& params = {});
    // Runs in the caller's transaction (started if needed, never committed here); a failure ends
    // the caller's action with a silent abort after the diagnostics.
    void ExecIn(TFbTransaction* transaction, const QString& sql);
    void FillList(QStringList& list, const QString& sql, bool trim, bool clear);
    // Statements the user asked for, in one transaction of their own: all of them are stored or
    // none, and a failure is passed on (EDbError) instead of swallowed.
    void ExecOrFail(const QStringList& statements, const TParamPairs& params = {});
    std::unique_ptr<TFbTransaction> NewTransaction(TTransactionKind kind = TTransactionKind::ReadCommitted);
    // The first column of the first row read inside the caller's transaction; a failure is passed on.
    QVariant ScalarIn(TFbTransaction& transaction, const QString& sql, const TParamPairs& params = {});
    // Runs a statement inside the caller's transaction and returns the rows it changed; a failure is
    // passed on.
    qint64 ExecCountIn(TFbTransaction& transaction, const QString& sql);

private:
    QVariant Scalar(const QString& sql, const TParamPairs& params = {});
    bool Connected();

    TDbConnectionSource& m_source;
};

QVariant TypedParamValue(const QString& name, const QVariant& value);
