#include "db/uMintaDm.h"

#include "app/uToolIni.h"
#include "app/uToolMessage.h"
#include "app/uToolPath.h"
#include "app/uToolRegistry.h"
#include "app/uToolSignals.h"
#include "db/uDbHelper.h"
#include "db/uDbUiHooks.h"
#include "db/uToolDb.h"
#include "db/uToolDbBackup.h"
#include "db/uToolDbCache.h"
#include "db/uToolGepInfo.h"
#include "db/uToolResultCache.h"
#include "platform/uMemTable.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolString.h"

#include <QRandomGenerator>

#include <cstdio>

namespace {
constexpr int kSequenceSlot = 2000; // the business-year slot every number lives in
constexpr int kClaimAttempts = 5;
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

QString ConnectionStringOf(const QString& server, const QString& database) {
    return server.isEmpty() ? database : server + QLatin1Char(':') + database;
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
    } catch (const EError& error) {
        // Once the program runs, a server that went away ends the action, not the program.
        if (m_wasConnected)
            throw EDbError(QStringLiteral("Megszakadt a kapcsolat az adatbázissal, és az újrakapcsolódás nem sikerült. "
                                          "Kérem próbálja újra később!\r") + error.Message(),
                           TDbFailure::LostConnection);
        ReportConnectionFailure(error.Message());
        return;
    }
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

void TMintaDm::ReportConnectionFailure(const QString& error) {
    const QStringList lines{QStringLiteral("Hiba a kapcsolódás közben:"), ConnectionString(),
                            QStringLiteral("Utolsó mentés:") + LastBackupInfo(m_settings.Alias),
                            QStringLiteral("IB/FB Verzio:") + m_versionText, error};
    ShowError(lines.join(QLatin1Char('\r')));
    if (DbUiHooks().endApplication) DbUiHooks().endApplication();
}

void TMintaDm::ForgetPrepared() {
    m_prepared.clear();
    m_reader.reset();
}

TFbTransaction& TMintaDm::ReaderTransaction() {
    if (!m_reader) m_reader = std::make_unique<TFbTransaction>(m_connection, TTransactionKind::ReadOnly);
    m_reader->Start();
    return *m_reader;
}

TFbStatement& TMintaDm::PreparedStatement(const QString& sql) {
    constexpr int kKept = 64; // texts with values quoted in them come and go: start afresh when full
    auto found = m_prepared.find(sql);
    if (found == m_prepared.end()) {
        if (m_prepared.size() >= kKept) m_prepared.clear();
        found = m_prepared.insert(sql, std::make_shared<TFbStatement>(m_connection, sql));
    }
    (*found)->ClearParams();
    return **found;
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
        TFbStatement& call = PreparedStatement(QStringLiteral("EXECUTE PROCEDURE PRTOOLDBMAKEID(:FUNKCIO)"));
        call.SetParam(QStringLiteral("FUNKCIO"), kind.left(1));
        call.Execute(ReaderTransaction());
        return call.Value(0).toString();
    } catch (const EDbError& error) {
        throw EMakeIdError(error, StandbyId());
    }
}

bool TMintaDm::AssignSequenceNumber(TFbTransaction& transaction, const QString& sequenceKey, const QString& prefix,
                                    const QString& ownerId, qint64& number, QString& formattedNumber) {
    transaction.Start();
    const QString pattern = prefix + QStringLiteral("000000");
    TFbStatement& claim = PreparedStatement(QStringLiteral("INSERT INTO TBALAPMOZGASSORSZ (MTID,GAZDEV,SORSZ,BID,MSORSZ) "
                                                           "VALUES (:MTID,:GAZDEV,:SORSZ,:BID,:MSORSZ)"));
    const QString highestSql = QStringLiteral("SELECT MAX(SORSZ) FROM TBALAPMOZGASSORSZ WHERE MTID=") +
                               Quote(sequenceKey) + QStringLiteral(" AND GAZDEV=") + QString::number(kSequenceSlot);
    // The caller's transaction reads committed data, so the highest number seen is that of other
    // workstations' committed claims; one still in flight collides at once and the read is repeated.
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        const qint64 candidate = GetDbHelper().ScalarIn(transaction, highestSql).toLongLong() + 1;
        if (candidate <= 0) break;
        const QString formatted = FormatDocNumber(pattern, candidate, Today());
        claim.SetParam(QStringLiteral("MTID"), sequenceKey);
        claim.SetParam(QStringLiteral("GAZDEV"), qint64(kSequenceSlot));
        claim.SetParam(QStringLiteral("SORSZ"), candidate);
        claim.SetParam(QStringLiteral("BID"), ownerId);
        claim.SetParam(QStringLiteral("MSORSZ"), formatted);
        try {
            claim.Execute(transaction);
        } catch (const EDbError& error) {
            if (error.Failure() == TDbFailure::LostConnection) throw; // not a collision: say what happened
            continue; // someone else holds this number
        }
        number = candidate;
        formattedNumber = formatted;
        return true;
    }
    throw EAbort();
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
    TFbStatement& statement = PreparedStatement(sql);
    SetParamsFromRecord(*source, statement);
    statement.Execute(*transaction);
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
