#include "db/uMintaDm.h"

#include "appcore/uToolIni.h"
#include "appcore/uToolPath.h"
#include "appcore/uToolRegistry.h"
#include "appcore/uToolSignals.h"
#include "db/uDbHelper.h"
#include "db/uDbUiHooks.h"
#include "db/uSequenceClaim.h"
#include "db/uToolDb.h"
#include "db/uToolDbBackup.h"
#include "db/uToolDbCache.h"
#include "db/uToolGepInfo.h"
#include "db/uToolResultCache.h"
#include "platform/uMemTable.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolString.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>

namespace {

constexpr int kLockRetryPauseMs = 20; // between tries of a transaction that does not wait by itself

const QString kSequenceLockTable = QStringLiteral("TBALAPMOZGASSORSZKULCS");

void TellConnectionFailure(const QString& message) {
    if (DbUiHooks().tellConnectionFailure) DbUiHooks().tellConnectionFailure(message);
    else std::fprintf(stderr, "%s\n", message.toUtf8().constData());
}

} // namespace

TMintaDm::TMintaDm(QObject* parent) : QObject(parent), m_moduleCache(std::make_unique<TResultCache>()) {}

TMintaDm::~TMintaDm() {
    // Caches and the helper hold no transactions; they go before the connection, the caches first
    // as they read through the helper.
    m_scratchTable.reset();
    m_pickListCache.reset();
    m_recordCache.reset();
    m_helper.reset();
    ForgetPrepared();
}

TDbHelper& TMintaDm::GetDbHelper() {
    Connect();
    if (!m_helper) m_helper = std::make_unique<TDbHelper>(*this);
    return *m_helper;
}

QString TMintaDm::ConnectionString() const { return ConnectionStringOf(m_settings.Server, m_settings.Database); }

QString TMintaDm::DefaultDatabaseFile(const QString& alias) {
    return JoinPath(JoinPath(ProgramFolder(), QStringLiteral("DATA")), QStringLiteral("G") + alias.toUpper() + QStringLiteral(".GDB"));
}

void TMintaDm::Connect() {
    if (Connected()) return;
    ForgetPrepared(); // made on an attachment that is gone
    const QString connectionString = ConnectionString();
    try {
        m_connection.Attach(connectionString, TFbLogin{m_settings.User, m_settings.Password, m_settings.Role});
    } catch (const EDbError& error) {
        // Once the program runs, a server that went away ends the action, not the program.
        if (m_wasConnected)
            throw EDbError(QStringLiteral("Az adatbázis továbbra sem érhető el, a művelet nem történt meg. A program a "
                                          "következő műveletnél újra megpróbál kapcsolódni.\r") +
                               error.EngineText(),
                           TDbFailure::LostConnection, error.EngineText());
        ReportConnectionFailure(error);
        return;
    }
    m_connection.SetLockTimeout(m_settings.LockTimeoutSeconds);
    m_wasConnected = true;
    static quint64 lastAttachmentSerial = 0;
    m_attachmentSerial = ++lastAttachmentSerial;
    RestoreTerminationHandlers();
    try {
        RegWriteString(QStringLiteral("RECENT"), m_settings.Alias, connectionString);
    } catch (const EError& error) {
        // Only a note for the user's own memory; the connection itself is fine.
        std::fprintf(stderr, "%s\n", error.Message().toUtf8().constData());
    }
}

void TMintaDm::ReportConnectionFailure(const EError& error) {
    QStringList lines{QStringLiteral("Hiba a kapcsolódás közben:"), ConnectionString(),
                      QStringLiteral("Utolsó mentés:") + LastBackupInfo(m_settings.Alias),
                      QStringLiteral("IB/FB Verzio:") + ClientLibraryVersion()};
    const auto* failure = dynamic_cast<const EDbError*>(&error);
    if (failure && failure->Failure() == TDbFailure::LostConnection && !m_settings.Server.isEmpty()) {
        // Nothing was lost at start: the server did not answer. The engine's own words follow.
        lines << QStringLiteral("Az adatbázis-kiszolgáló nem érhető el: ") + m_settings.Server
              << error.Message().section(QLatin1Char('\r'), 1);
    } else {
        lines << error.Message();
    }
    const QString message = lines.join(QLatin1Char('\r'));
    TDataBaseSettings chosen = m_settings;
    if (!DbUiHooks().offerAnotherBook) TellConnectionFailure(message);
    else if (DbUiHooks().offerAnotherBook(message, chosen)) {
        m_settings = chosen;
        Connect(); // the book the user chose; it may fail again and be offered again
        return;
    }
    if (DbUiHooks().endApplication) DbUiHooks().endApplication();
}

void TMintaDm::ForgetPrepared() {
    m_prepared.clear();
    m_reader.reset();
    m_knownTables.clear();
}

TFbTransaction& TMintaDm::ReaderTransaction() {
    if (!m_reader) m_reader = std::make_unique<TFbTransaction>(m_connection, TTransactionKind::ReadOnly);
    m_reader->Start();
    return *m_reader;
}

std::shared_ptr<TFbStatement> TMintaDm::PreparedStatement(const QString& sql) {
    // Texts with values quoted in them come and go: start afresh when full. A statement a caller
    // still holds lives on in its handle.
    constexpr int kKept = 64;
    auto found = m_prepared.find(sql);
    if (found == m_prepared.end()) {
        if (m_prepared.size() >= kKept) m_prepared.clear();
        found = m_prepared.insert(sql, std::make_shared<TFbStatement>(m_connection, sql));
    }
    (*found)->ClearParams();
    return *found;
}

QString TMintaDm::StandbyId() {
    QRandomGenerator* random = QRandomGenerator::global();
    return QStringLiteral("HH%1%2")
        .arg(random->bounded(65535), 4, 16, QLatin1Char('0'))
        .arg(random->bounded(65535), 8, 10, QLatin1Char('0'))
        .toUpper();
}

QString TMintaDm::MakeId(const QString& kind) {
    Connect();
    // The generator behind the procedure counts outside transactions: the reader transaction has no
    // commit to write, and an identifier is never handed out twice.
    try {
        const std::shared_ptr<TFbStatement> call = PreparedStatement(QStringLiteral("EXECUTE PROCEDURE PRTOOLDBMAKEID(:FUNKCIO)"));
        call->SetParam(QStringLiteral("FUNKCIO"), kind.left(1));
        call->Execute(ReaderTransaction());
        return call->Value(0).toString();
    } catch (const EDbError& error) {
        throw EMakeIdError(error, StandbyId());
    }
}

QString TMintaDm::MadeIdProblem(const QString& key, const QString& kind) {
    static const QRegularExpression form(QStringLiteral("^[A-Z]\\d{13}$"));
    constexpr qint64 kLargestTaken = 999999999999; // leaves the generator room for ages
    if (!form.match(key).hasMatch() || key.left(1) != kind.left(1).toUpper())
        return QStringLiteral("a(z) %1 azonosító nem a program által kiosztott formájú (%2 és 13 számjegy); hagyja üresen, "
                              "és az adat új azonosítót kap.").arg(key, kind.left(1).toUpper());
    if (key.mid(1).toLongLong() > kLargestTaken) return QStringLiteral("a(z) %1 azonosító száma túl nagy.").arg(key);
    return QString();
}

void TMintaDm::ReserveId(TFbTransaction& transaction, const QString& key) {
    // The generator counts outside transactions: it is only ever moved forward, never back.
    const QString number = QString::number(key.mid(1).toLongLong());
    GetDbHelper().ScalarIn(transaction, QStringLiteral("SELECT GEN_ID(GEN_TOOLDBMAKEID, MAXVALUE(0, ") + number +
                                            QStringLiteral(" - GEN_ID(GEN_TOOLDBMAKEID, 0))) FROM RDB$DATABASE"));
}

const QString& SequenceClaimSql() {
    static const QString sql =
        QStringLiteral("INSERT INTO TBALAPMOZGASSORSZ (MTID,GAZDEV,SORSZ,BID,MSORSZ) VALUES (:MTID,:GAZDEV,:SORSZ,:BID,:MSORSZ)");
    return sql;
}

bool TMintaDm::AssignSequenceNumber(TFbTransaction& transaction, const QString& sequenceKey, const QString& prefix,
                                    const QString& ownerId, qint64& number, QString& formattedNumber) {
    transaction.Start();
    LockSequenceKey(transaction, sequenceKey);
    // Holding the key's lock, this transaction is its only claimer: every earlier claim is committed
    // or gone, and the caller's transaction reads committed data.
    const qint64 candidate =
        GetDbHelper()
            .ScalarIn(transaction, QStringLiteral("SELECT MAX(SORSZ) FROM TBALAPMOZGASSORSZ WHERE MTID=:SMTID AND GAZDEV=:IGAZDEV"),
                      {{QStringLiteral("SMTID"), sequenceKey}, {QStringLiteral("IGAZDEV"), kSequenceSlot}})
            .toLongLong() +
        1;
    if (candidate <= 0) throw EAbort();
    const QString formatted = FormatDocNumber(prefix + QStringLiteral("000000"), candidate, Today());
    const std::shared_ptr<TFbStatement> claim = PreparedStatement(SequenceClaimSql());
    claim->SetParam(QStringLiteral("MTID"), sequenceKey);
    claim->SetParam(QStringLiteral("GAZDEV"), qint64(kSequenceSlot));
    claim->SetParam(QStringLiteral("SORSZ"), candidate);
    claim->SetParam(QStringLiteral("BID"), ownerId);
    claim->SetParam(QStringLiteral("MSORSZ"), formatted);
    try {
        claim->Execute(transaction);
    } catch (const EDbError& error) {
        // Never tried again in the same transaction: a claimer that skipped the lock (an older program)
        // got the number first, and the user saves again.
        if (error.Failure() == TDbFailure::Conflict) throw EAbort();
        throw;
    }
    number = candidate;
    formattedNumber = formatted;
    return true;
}

void TMintaDm::LockSequenceKey(TFbTransaction& transaction, const QString& sequenceKey) {
    if (!HasSequenceLocks()) return;
    const std::shared_ptr<TFbStatement> lock =
        PreparedStatement(QStringLiteral("UPDATE TBALAPMOZGASSORSZKULCS SET MTID=MTID WHERE MTID=:MTID AND GAZDEV=:GAZDEV"));
    const QDeadlineTimer deadline(std::chrono::seconds(m_connection.LockTimeout()));
    for (;;) {
        lock->SetParam(QStringLiteral("MTID"), sequenceKey);
        lock->SetParam(QStringLiteral("GAZDEV"), qint64(kSequenceSlot));
        try {
            lock->Execute(transaction);
            if (lock->AffectedRows() == 1) return;
            CreateSequenceLock(sequenceKey); // the key's first claim
        } catch (const EDbError& error) {
            if (error.Failure() == TDbFailure::LockTimeout) throw EAbort();
            // A waiting transaction is told of a conflict when the holder has committed: the lock is
            // free now. One that does not wait tries again after a pause.
            if (error.Failure() != TDbFailure::Conflict) throw;
            if (transaction.Kind() != TTransactionKind::ReadCommittedWait) QThread::msleep(kLockRetryPauseMs);
        }
        if (deadline.hasExpired()) throw EAbort();
    }
}

bool TMintaDm::HasSequenceLocks() {
    const bool has = HasTable(kSequenceLockTable);
    // A local book has one claimer, this program; on a server the claims of an older book could meet.
    if (!has && !m_settings.Server.isEmpty())
        throw EDbError(QStringLiteral("Az adatbázis a program egy korábbi verziójával készült, ezért bizonylatot csak a "
                                      "frissítése után lehet rögzíteni: pelbanor --upgrade-database"));
    return has;
}

bool TMintaDm::HasTable(const QString& table) {
    const auto known = m_knownTables.constFind(table);
    if (known != m_knownTables.constEnd()) return *known;
    const bool has = GetDbHelper()
                         .ScalarOrFail(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME=:SNAME"),
                                       {{QStringLiteral("SNAME"), table}})
                         .toLongLong() > 0;
    m_knownTables.insert(table, has);
    return has;
}

void TMintaDm::CreateSequenceLock(const QString& sequenceKey) {
    try {
        GetDbHelper().ExecOrFail({QStringLiteral("INSERT INTO TBALAPMOZGASSORSZKULCS (MTID,GAZDEV) VALUES (:SMTID,:IGAZDEV)")},
                                 {{QStringLiteral("SMTID"), sequenceKey}, {QStringLiteral("IGAZDEV"), kSequenceSlot}});
    } catch (const EDbError& error) {
        if (error.Failure() != TDbFailure::Conflict) throw; // else another workstation makes it just now
    }
}

bool TMintaDm::ExecForRecord(TMemTable* source, const QString& sql) {
    if (!source || !source->Active() || (source->IsEmpty() && !source->InEditState()) || sql.isEmpty())
        return false;
    TFbTransaction transaction(m_connection, TTransactionKind::EngineDefault);
    source->DisableControls();
    try {
        transaction.Start();
        TFbStatement statement(m_connection, sql);
        SetParamsFromRecord(*source, statement);
        statement.Execute(transaction);
        transaction.Commit();
    } catch (...) {
        source->EnableControls();
        throw;
    }
    source->EnableControls();
    return true;
}

void TMintaDm::ExecForRecordIn(TFbTransaction* transaction, TMemTable* source, const QString& sql) {
    if (!transaction || !source || !source->Active() || (source->IsEmpty() && !source->InEditState()) ||
        sql.isEmpty())
        return;
    transaction->Start();
    const std::shared_ptr<TFbStatement> statement = PreparedStatement(sql);
    SetParamsFromRecord(*source, *statement);
    statement->Execute(*transaction);
}

void TMintaDm::ClearCaches() {
    RecordCache().Clear();
    m_moduleCache->Clear();
}

TDbMemTableCache& TMintaDm::RecordCache() {
    Connect();
    if (!m_recordCache) m_recordCache = std::make_unique<TDbMemTableCache>(GetDbHelper());
    return *m_recordCache;
}

TDbMemTableCache& TMintaDm::PickListCache() {
    Connect();
    if (!m_pickListCache) m_pickListCache = std::make_unique<TDbMemTableCache>(GetDbHelper());
    return *m_pickListCache;
}

TDbMemTable& TMintaDm::ScratchTable() {
    Connect();
    if (!m_scratchTable) m_scratchTable = std::make_unique<TDbMemTable>(GetDbHelper());
    return *m_scratchTable;
}

QString TMintaDm::GetRecent(const QString& function) {
    return GetDbHelper()
        .ScalarString(QStringLiteral("SELECT RECENTID FROM TBSYSRECENT WHERE GEPID=") + Quote(WorkstationName().left(40)) +
                      QStringLiteral(" AND FUNKCIO=") + Quote(function.left(40)))
        .trimmed();
}

void TMintaDm::SetRecent(const QString& function, const QString& key) {
    const QString workstation = Quote(WorkstationName().left(40));
    const QString name = Quote(function.left(40));
    TDbHelper& helper = GetDbHelper();
    helper.Exec(QStringLiteral("DELETE FROM TBSYSRECENT WHERE GEPID=") + workstation + QStringLiteral(" AND FUNKCIO=") + name);
    helper.Exec(QStringLiteral("INSERT INTO TBSYSRECENT(FUNKCIO,GEPID,RECENTID) VALUES(") + name + QLatin1Char(',') +
                workstation + QLatin1Char(',') + Quote(key.left(40)) + QLatin1Char(')'));
}
