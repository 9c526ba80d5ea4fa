#pragma once
// A thin layer over the Firebird client's object API: connection, transaction and statement with
// named parameters. Text crosses the boundary as Windows-1250; failures raise EDbError with the
// client's message. Nothing else in the program includes the client's headers.
#include "toolkit/uToolErrors.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

// What kind of failure the client reported, for the callers that act on it.
enum class TDbFailure {
    Other,
    Conflict,       // another transaction holds or already stored the same data (lock, update, unique key)
    LockTimeout,    // a waiting transaction gave up on another's lock
    LostConnection, // the server or the network went away; the attachment is dead
};

class EDbError : public EError {
public:
    explicit EDbError(const QString& message, TDbFailure failure = TDbFailure::Other, const QString& engineText = QString())
        : EError(message), m_failure(failure), m_engineText(engineText) {}
    TDbFailure Failure() const { return m_failure; }
    // The client's own words, without the sentence put before them.
    const QString& EngineText() const { return m_engineText; }

private:
    TDbFailure m_failure;
    QString m_engineText;
};

// What the user reads when the connection went away in the middle of an action.
inline constexpr char kLostConnectionSentence[] =
    "Megszakadt a kapcsolat az adatbázissal, a művelet nem történt meg. A program a következő műveletnél újra kapcsolódik.";

constexpr int kDefaultLockTimeoutSeconds = 10;

// The client library's version, such as "3.0".
QString ClientLibraryVersion();

struct TFbLogin {
    QString user;
    QString password;
    QString role{}; // empty: the login's own rights only
};

class TFbConnection {
public:
    TFbConnection() = default;
    ~TFbConnection();
    TFbConnection(const TFbConnection&) = delete;
    TFbConnection& operator=(const TFbConnection&) = delete;

    void Attach(const QString& connectionString, const TFbLogin& login);
    // Creates a new database with the WIN1250 default character set and stays attached to it.
    void Create(const QString& connectionString, const TFbLogin& login);
    void Detach();
    // After a lost connection the attachment is dead: Connected() turns false and the next Attach
    // starts afresh.
    void MarkLost() { m_lost = true; }
    // Removes the attached database file; the connection is closed afterwards. Never throws.
    void DropDatabase();
    bool Connected() const { return m_attachment != nullptr && !m_lost; }
    Firebird::IAttachment* Handle() const;
    // Runs one statement as it stands (no named parameters) in a transaction of its own; for DDL.
    void ExecuteImmediate(const QString& sql);
    // How long a waiting transaction waits for another one's lock before it gives up.
    void SetLockTimeout(int seconds) { m_lockTimeoutSeconds = seconds; }
    int LockTimeout() const { return m_lockTimeoutSeconds; }

private:
    void ReleaseLost();

    Firebird::IAttachment* m_attachment = nullptr;
    bool m_lost = false;
    int m_lockTimeoutSeconds = kDefaultLockTimeoutSeconds;
};

enum class TServiceAction {
    Backup,
    Restore,
    Validate,       // as gfix -v -full: needs the database to itself; what it finds comes back as the error
    OnlineValidate, // while others use the database; checks less, and says what it finds in its lines
};

// Runs a backup (database into the file), a restore (the file into a new database) or a validation
// (no file) on the services manager of the server, or of the embedded engine in this process when
// the server is empty. Each line the engine reports goes to `line`. Throws EDbError with the engine's
// reason.
void RunServiceJob(const QString& server, const TFbLogin& login, TServiceAction action, const QString& database,
                   const QString& backupFile, const std::function<void(const QString&)>& line);

enum class TTransactionKind {
    ReadCommitted, // read_committed, rec_version, nowait: one-statement work and most multi-statement work
    ReadCommittedWait, // the same, but waits (up to the connection's lock time-out) for another's lock
    ReadOnly,      // read, read_committed, rec_version, nowait: reads (and identifiers) with no commit to write
    Snapshot,      // concurrency, nowait
    EngineDefault, // no parameters: the engine's default (concurrency, wait)
};

class TFbTransaction {
public:
    TFbTransaction(TFbConnection& connection, TTransactionKind kind);
    ~TFbTransaction(); // a transaction still running is rolled back
    TFbTransaction(const TFbTransaction&) = delete;
    TFbTransaction& operator=(const TFbTransaction&) = delete;

    void Start();
    bool Active() const { return m_transaction != nullptr; }
    void Commit();
    void Rollback();
    TFbConnection& Connection() const { return m_connection; }
    TTransactionKind Kind() const { return m_kind; }
    Firebird::ITransaction* Handle() const;

private:
    TFbConnection& m_connection;
    TTransactionKind m_kind;
    Firebird::ITransaction* m_transaction = nullptr;
};

enum class TColumnKind { Text, Integer, Float, Date, Time, DateTime, Memo, Boolean };

struct TFbColumn {
    QString name;
    TColumnKind kind = TColumnKind::Text;
    int length = 0; // characters of a text column
};

class TFbStatement {
public:
    TFbStatement(TFbConnection& connection, const QString& sql);
    ~TFbStatement();
    TFbStatement(const TFbStatement&) = delete;
    TFbStatement& operator=(const TFbStatement&) = delete;

    const QString& Sql() const { return m_sql; }
    // Distinct parameter names in order of first appearance, upper case.
    QStringList ParamNames() const;
    // Sets every occurrence of the name; an unknown name is ignored. An invalid QVariant is NULL.
    void SetParam(const QString& name, const QVariant& value);
    void ClearParams();

    // Runs a statement that returns no rows (an EXECUTE PROCEDURE's outputs are then the current row).
    void Execute(TFbTransaction& transaction);
    // Rows the last Execute inserted, updated or deleted.
    qint64 AffectedRows();
    // Opens the rows of a query; Fetch moves to the next one.
    void Open(TFbTransaction& transaction);
    bool Fetch();
    void Close();
    bool IsOpen() const { return m_cursor != nullptr; }

    int ColumnCount() const { return int(m_columns.size()); }
    const TFbColumn& Column(int index) const { return m_columns.at(size_t(index)); }
    const std::vector<TFbColumn>& Columns() const { return m_columns; }
    // Value of a column in the current row; an invalid QVariant is NULL.
    const QVariant& Value(int index) const { return m_row.at(size_t(index)); }

private:
    struct TOutput;

    struct TInput;

    void Prepare(TFbTransaction& transaction);
    TInput BuildInput(TFbTransaction& transaction);
    void DescribeOutput();
    void DecodeRow(TFbTransaction& transaction);
    bool SameAsBefore(size_t column, const void* data, size_t length);

    TFbConnection& m_connection;
    QString m_sql;
    QStringList m_occurrences;
    QString m_positionalSql;
    std::vector<QVariant> m_params;
    Firebird::IStatement* m_statement = nullptr;
    Firebird::IResultSet* m_cursor = nullptr;
    TFbTransaction* m_cursorTransaction = nullptr;
    std::unique_ptr<TOutput> m_output;
    std::vector<TFbColumn> m_columns;
    std::vector<QVariant> m_row;
};
