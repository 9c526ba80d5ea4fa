#pragma once
// Where the query helper gets its connection from: the database module, attaching on demand.
#include <QString>

#include <memory>

class TFbConnection;
class TFbStatement;
class TFbTransaction;

class TDbConnectionSource {
public:
    virtual ~TDbConnectionSource() = default;
    // Attaches when needed; false when the database cannot be reached (the source has said why).
    virtual bool EnsureConnected() = 0;
    virtual TFbConnection& Connection() = 0;
    // One read-only, read-committed transaction kept open for reads: it sees what is committed at
    // each statement, as a new one would, without a start and a commit per read.
    virtual TFbTransaction& ReaderTransaction() = 0;
    // The statement of the SQL text, prepared once and kept while the connection lasts; its
    // parameters are cleared. The handle keeps it alive even if the source forgets it meanwhile.
    // Not for cursors that outlive the caller.
    virtual std::shared_ptr<TFbStatement> PreparedStatement(const QString& sql) = 0;
};
