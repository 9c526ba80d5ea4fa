#pragma once
// The database module: the one connection, its settings, keys, record writes, document numbers,
// the query helper, the caches and the recent choices of this workstation.
#include "db/uDbConnectionSource.h"
#include "db/uDbSettings.h"
#include "db/uFbClient.h"

#include <QHash>
#include <QObject>

#include <memory>

class TDbHelper;
class TDbMemTable;
class TDbMemTableCache;
class TMemTable;
class TResultCache;

// MakeId failed; the stand-by identifier it made travels with the error.
class EMakeIdError : public EDbError {
public:
    EMakeIdError(const EDbError& cause, const QString& standbyId) : EDbError(cause), m_standbyId(standbyId) {}
    const QString& StandbyId() const { return m_standbyId; }

private:
    QString m_standbyId;
};

class TMintaDm : public QObject, public TDbConnectionSource {
    Q_OBJECT
public:
    explicit TMintaDm(QObject* parent = nullptr);
    ~TMintaDm() override;

    virtual TDbHelper& GetDbHelper();
    virtual void LoadSettings() = 0;
    virtual QString MakeId(const QString& kind);
    // A key from outside that MakeId could have made (the kind letter and 13 digits, the number far
    // enough from the end that the generator still has room); empty when it is one, else why not.
    static QString MadeIdProblem(const QString& key, const QString& kind);
    // Moves the key generator past such a key, so that MakeId never hands it out again.
    void ReserveId(TFbTransaction& transaction, const QString& key);
    // Claims the next number of a sequence inside the caller's transaction; a failure ends the
    // caller's action with a silent abort. Claimers of one key queue behind each other's lock on it
    // (up to the lock time-out), so the highest number read is never claimed at the same time elsewhere.
    virtual bool AssignSequenceNumber(TFbTransaction& transaction, const QString& sequenceKey,
                                      const QString& prefix, const QString& ownerId, qint64& number,
                                      QString& formattedNumber);
    virtual bool ExecForRecord(TMemTable* source, const QString& sql);
    // Runs in the caller's transaction, the statement prepared once per connection.
    virtual void ExecForRecordIn(TFbTransaction* transaction, TMemTable* source, const QString& sql);
    virtual void ClearCaches();

    void Connect();
    bool Connected() const { return m_connection.Connected(); }
    void ApplySettings(const TDataBaseSettings& settings) { m_settings = settings; }
    const TDataBaseSettings& Settings() const { return m_settings; }
    QString ConnectionString() const;
    static QString DefaultDatabaseFile(const QString& alias);

    TDbMemTableCache& RecordCache();
    TDbMemTableCache& PickListCache();
    TDbMemTable& ScratchTable();
    TResultCache& ModuleCache() { return *m_moduleCache; }

    QString GetRecent(const QString& function);
    void SetRecent(const QString& function, const QString& key);

    TFbConnection& Connection() override { return m_connection; }
    TFbTransaction& ReaderTransaction() override;
    std::shared_ptr<TFbStatement> PreparedStatement(const QString& sql) override;
    bool EnsureConnected() override {
        Connect();
        return Connected();
    }
    // Tells attachments apart across the process: a new one (a reconnect, another database module)
    // gets a new number, so what was read through an earlier one can be recognised. 0 before any.
    quint64 AttachmentSerial() const { return m_attachmentSerial; }
    // Whether the book has the table: an older book may lack the newer ones. Asked once per connection.
    bool HasTable(const QString& table);

private:
    void ReportConnectionFailure(const EError& error);
    void LockSequenceKey(TFbTransaction& transaction, const QString& sequenceKey);
    bool HasSequenceLocks();
    void CreateSequenceLock(const QString& sequenceKey);
    // Prepared statements and the reader transaction belong to one attachment.
    void ForgetPrepared();
    static QString StandbyId();

    TDataBaseSettings m_settings;
    TFbConnection m_connection;
    bool m_wasConnected = false;
    quint64 m_attachmentSerial = 0;
    QHash<QString, bool> m_knownTables;
    std::unique_ptr<TFbTransaction> m_reader;
    QHash<QString, std::shared_ptr<TFbStatement>> m_prepared;
    std::unique_ptr<TResultCache> m_moduleCache;
    std::unique_ptr<TDbMemTableCache> m_recordCache;
    std::unique_ptr<TDbMemTableCache> m_pickListCache;
    std::unique_ptr<TDbMemTable> m_scratchTable;
    std::unique_ptr<TDbHelper> m_helper;
};
