/*
 * Wraps the Firebird client's object interface for the rest of the program. TFbConnection holds an
 * attachment, and TFbTransaction starts transactions on it. TFbStatement prepares SQL with named
 * parameters, builds an input message for each run and decodes fetched rows into QVariants,
 * reading blobs in the cursor's transaction. Every client call goes through Client or ClientWith,
 * which turn an engine failure into an EDbError led by a Hungarian sentence and mark the
 * connection lost when the link is gone. Service jobs such as backup, restore and validation run
 * through the service manager and pass its output on line by line.
 */
#include "db/uFbClient.h"

#include "db/uFbRef.h"
#include "db/uSqlParams.h"
#include "toolkit/uToolCodepage.h"

#include <firebird/Interface.h>

#include <QDate>
#include <QDateTime>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <string>

using namespace Firebird;

namespace {

constexpr unsigned kWin1250 = 52; // the client's number for the WIN1250 character set

// Fetched once, on first use, and shared by every call after.
IMaster* Master() {
    static IMaster* master = fb_get_master_interface();
    return master;
}

// The dispatcher made on first use is shared by every attachment and service call.
IProvider* Provider() {
    static IProvider* provider = Master()->getDispatcher();
    return provider;
}

// The engine's formatted message is taken as UTF-8 when it decodes cleanly, and read as WIN1250
// otherwise.
QString EngineText(IStatus* status) {
    char buffer[4096];
    Master()->getUtilInterface()->formatStatus(buffer, sizeof buffer, status);
    const QByteArray bytes(buffer);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? DecodeWin1250(bytes) : text;
}

// Whether the status names one of the codes among the arguments of the given kind (isc_arg_gds for
// the engine's codes, isc_arg_unix for the system's errno).
bool HasCode(IStatus* status, std::initializer_list<ISC_STATUS> codes, ISC_STATUS kind = isc_arg_gds) {
    const ISC_STATUS* vector = status->getErrors();
    // The vector is a run of kind and value pairs ended by isc_arg_end. isc_arg_cstring carries a
    // length and a pointer, so it takes three slots. The step keeps the index on a kind, and only
    // values of the requested kind are compared, so an errno is never taken for an engine code.
    for (int i = 0; vector[i] != isc_arg_end; i += vector[i] == isc_arg_cstring ? 3 : 2) {
        if (vector[i] != kind) continue;
        for (ISC_STATUS code : codes)
            if (vector[i + 1] == code) return true;
    }
    return false;
}

// The sentence of a book's own rule (a trigger's exception): the line after the exception's name.
QString RuleSentence(const QString& engine) {
    const QStringList lines = engine.split(QLatin1Char('\n'));
    // With the lines "-EX_X" and "-Text" the answer is "Text": the leading character of the next
    // line is cut and the rest is trimmed. With no such line the answer is empty.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines.at(i).startsWith(QStringLiteral("-EX_"))) return lines.at(i + 1).mid(1).trimmed();
    return QString();
}

// The common failures get a Hungarian sentence first; the engine's own text follows as detail.
EDbError FailureOf(IStatus* status) {
    // The checks run in order and the first match wins. A book's own exception with a readable
    // sentence is returned alone; every other failure gets a Hungarian sentence, then "\r" and the
    // engine's text.
    const QString engine = EngineText(status);
    if (HasCode(status, {isc_except}))
        if (const QString sentence = RuleSentence(engine); !sentence.isEmpty()) return EDbError(sentence);
    const auto failure = [&engine](const char* sentence, TDbFailure kind = TDbFailure::Other) {
        return EDbError(QString::fromUtf8(sentence) + QLatin1Char('\r') + engine, kind, engine);
    };
    // Only this kind is tagged LostConnection, which makes ClientWith mark the connection and
    // makes ReportSqlFailure rethrow instead of swallowing.
    if (HasCode(status, {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection, isc_conn_lost,
                         isc_att_shutdown, isc_shutdown}))
        return failure(kLostConnectionSentence, TDbFailure::LostConnection);
    if (HasCode(status, {ENOSPC}, isc_arg_unix) || engine.contains(QStringLiteral("No space left"), Qt::CaseInsensitive))
        return failure("Nincs elég hely a lemezen az adatbázis írásához.");
    if (HasCode(status, {isc_lock_timeout}))
        return failure("Egy másik munkaállomás túl sokáig foglalja ugyanezt az adatot. Kérem, próbálja újra!",
                       TDbFailure::LockTimeout);
    if (HasCode(status, {isc_lock_conflict, isc_update_conflict, isc_deadlock}))
        return failure("Egy másik munkaállomás éppen ugyanezt az adatot módosítja. Kérem, próbálja újra!",
                       TDbFailure::Conflict);
    if (HasCode(status, {isc_unique_key_violation, isc_no_dup}))
        return failure("Ilyen adat már szerepel az adatbázisban.", TDbFailure::Conflict);
    if (HasCode(status, {isc_no_priv}))
        return failure("Ehhez a művelethez nincs jogosultsága.");
    if (HasCode(status, {isc_arith_except, isc_string_truncation}))
        return failure("Az érték túl nagy vagy túl hosszú ahhoz, hogy az adatbázis tárolja.");
    // Matched on the engine's text, since no code is checked for this case.
    if (engine.contains(QStringLiteral("already opened"), Qt::CaseInsensitive))
        return failure("Az adatbázist egy másik program már megnyitotta. Több munkaállomás egy Firebird kiszolgálón "
                       "keresztül használhatja közösen (Settings.ini, [SYSTEM] SERVER_PELBANORDB).");
    return failure("Az adatbázis-motor hibát jelzett:");
}

// A status that throws on error and is given back when it goes out of scope; one kept for many
// calls (a cursor's fetches) is only borrowed and cleared before each use.
class TStatus : public ThrowStatusWrapper {
public:
    TStatus() : ThrowStatusWrapper(Master()->getStatus()), m_owned(true) {}
    // A borrowed status is cleared here, so an error left from an earlier call is not seen again.
    // It is not disposed when this wrapper ends.
    explicit TStatus(IStatus* kept) : ThrowStatusWrapper(kept), m_owned(false) { kept->init(); }
    ~TStatus() {
        if (m_owned) dispose();
    }

private:
    bool m_owned;
};

// Runs a call of the client library and turns its failure into EDbError; a lost connection marks
// the connection it happened on.
template <typename Call> auto ClientWith(TStatus& status, Call&& call, TFbConnection* connection) {
    // ThrowStatusWrapper throws FbException when the client reports an error, so the call's own
    // result is returned only on success.
    try {
        return call(status);
    } catch (const FbException& error) {
        EDbError failure = FailureOf(error.getStatus());
        // Calls made without a connection, such as service jobs and parameter buffers, only get
        // the error.
        if (connection && failure.Failure() == TDbFailure::LostConnection) connection->MarkLost();
        throw failure;
    }
}

// Each call gets its own status, disposed when the call returns or throws.
template <typename Call> auto Client(Call&& call, TFbConnection* connection = nullptr) {
    TStatus status;
    return ClientWith(status, std::forward<Call>(call), connection);
}

// Builds the attachment parameters. The file name is marked as UTF-8 to match the connection
// string passed to attachDatabase. Texts cross the link in WIN1250, SQL dialect 3 is used, and a
// role is sent only when one is given.
std::vector<unsigned char> BuildDpb(TStatus& status, const TFbLogin& login, bool create) {
    TFbRef<IXpbBuilder> dpb(Master()->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0));
    dpb->insertTag(&status, isc_dpb_utf8_filename);
    dpb->insertString(&status, isc_dpb_user_name, login.user.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_password, login.password.toUtf8().constData());
    if (!login.role.isEmpty()) dpb->insertString(&status, isc_dpb_sql_role_name, login.role.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_lc_ctype, "WIN1250");
    dpb->insertInt(&status, isc_dpb_sql_dialect, 3);
    // A new database gets WIN1250 as its default character set and 8192-byte pages.
    if (create) {
        dpb->insertString(&status, isc_dpb_set_db_charset, "WIN1250");
        dpb->insertInt(&status, isc_dpb_page_size, 8192);
    }
    const unsigned char* buffer = dpb->getBuffer(&status);
    return std::vector<unsigned char>(buffer, buffer + dpb->getBufferLength(&status));
}

// Days between the client's day zero (1858-11-17) and the Julian day count.
constexpr qint64 kJulianDayOfDayZero = 2400001;
constexpr unsigned kTimeUnitsPerMs = 10; // the client counts time in 1/10000 s

// A date whose Julian day is 2400011 is stored as day 10.
ISC_DATE EncodeDate(const QDate& date) { return ISC_DATE(date.toJulianDay() - kJulianDayOfDayZero); }
QDate DecodeDate(ISC_DATE date) { return QDate::fromJulianDay(qint64(date) + kJulianDayOfDayZero); }
// 1.5 seconds after midnight is 1500 ms, stored as 15000 units. Decoding 15007 gives back 1500 ms;
// the digit below a millisecond is dropped.
ISC_TIME EncodeTime(const QTime& time) { return ISC_TIME(time.msecsSinceStartOfDay()) * kTimeUnitsPerMs; }
QTime DecodeTime(ISC_TIME time) { return QTime::fromMSecsSinceStartOfDay(int(time / kTimeUnitsPerMs)); }

// A value of the output message, read from its (possibly unaligned) place.
template <typename T> T Read(const unsigned char* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

bool IsTextType(unsigned type) { return type == SQL_TEXT || type == SQL_VARYING; }

// The types DescribeOutput leaves are mapped here. SQL_TEXT, SQL_VARYING and any type not listed
// report as Text.
TColumnKind KindOf(unsigned type) {
    switch (type) {
    case SQL_INT64:
        return TColumnKind::Integer;
    case SQL_DOUBLE:
        return TColumnKind::Float;
    case SQL_TYPE_DATE:
        return TColumnKind::Date;
    case SQL_TYPE_TIME:
        return TColumnKind::Time;
    case SQL_TIMESTAMP:
        return TColumnKind::DateTime;
    case SQL_BLOB:
        return TColumnKind::Memo;
    case SQL_BOOLEAN:
        return TColumnKind::Boolean;
    default:
        return TColumnKind::Text;
    }
}

// Blob data moves in pieces of at most this many bytes.
constexpr unsigned kBlobSegment = 32768;

// Closes the blob; the close releases its handle, so the reference lets go of it unreleased.
void CloseBlob(TStatus& status, TFbRef<IBlob>& blob) {
    blob->close(&status);
    // Forget lets go of the pointer so that TFbRef does not release a handle close has already
    // released.
    blob.Forget();
}

// Reads the whole blob into memory. The blob is opened in the given transaction, which must still
// be running.
QByteArray ReadBlob(TStatus& status, IAttachment* attachment, ITransaction* transaction, ISC_QUAD id) {
    TFbRef<IBlob> blob(attachment->openBlob(&status, transaction, &id, 0, nullptr));
    QByteArray bytes;
    char segment[kBlobSegment];
    // got is reset each round so a call that fills nothing appends nothing. RESULT_SEGMENT means
    // the piece went on past the buffer, and the loop reads the rest next time.
    for (unsigned got = 0;; got = 0) {
        const int result = blob->getSegment(&status, kBlobSegment, segment, &got);
        // Any other result, the end of data among them, ends the loop.
        if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT) break;
        bytes.append(segment, got);
    }
    CloseBlob(status, blob);
    return bytes;
}

// A new blob is made in the given transaction, and its id is what the input message carries.
ISC_QUAD WriteBlob(TStatus& status, IAttachment* attachment, ITransaction* transaction, const QByteArray& bytes) {
    ISC_QUAD id{};
    TFbRef<IBlob> blob(attachment->createBlob(&status, transaction, &id, 0, nullptr));
    // 70000 bytes go as pieces of 32768, 32768 and 4464. Empty bytes write no piece and give an
    // empty blob.
    for (qsizetype at = 0; at < bytes.size(); at += kBlobSegment)
        blob->putSegment(&status, unsigned(qMin<qsizetype>(kBlobSegment, bytes.size() - at)), bytes.constData() + at);
    CloseBlob(status, blob);
    return id;
}

// A bool is sent as "T" or "F"; everything else is sent as its text in WIN1250.
QByteArray TextBytesOf(const QVariant& value) {
    if (value.metaType().id() == QMetaType::Bool) return value.toBool() ? "T" : "F";
    return EncodeWin1250(value.toString());
}

} // namespace

// ---------------------------------------------------------------------------------------------

TFbConnection::~TFbConnection() {
    // Errors cannot leave a destructor. When detach fails, the handle is released without
    // detaching.
    try {
        Detach();
    } catch (...) {
        if (m_attachment) m_attachment->release();
    }
}

// A connection marked lost has nothing to detach from, so the handle is only released and the mark
// cleared, making room for a new attachment.
void TFbConnection::ReleaseLost() {
    if (!m_lost) return;
    if (m_attachment) m_attachment->release(); // nothing to detach from: the server is gone
    m_attachment = nullptr;
    m_lost = false;
}

void TFbConnection::Attach(const QString& connectionString, const TFbLogin& login) {
    if (Connected()) return;
    // A lost attachment is released first, so a reconnect does not leak the dead handle.
    ReleaseLost();
    m_attachment = Client([&](TStatus& status) {
        const std::vector<unsigned char> dpb = BuildDpb(status, login, false);
        return Provider()->attachDatabase(&status, connectionString.toUtf8().constData(), unsigned(dpb.size()),
                                          dpb.data());
    });
}

void TFbConnection::Create(const QString& connectionString, const TFbLogin& login) {
    // Any open attachment is detached before a new database is made on this object.
    if (Connected()) Detach();
    m_attachment = Client([&](TStatus& status) {
        const std::vector<unsigned char> dpb = BuildDpb(status, login, true);
        return Provider()->createDatabase(&status, connectionString.toUtf8().constData(), unsigned(dpb.size()),
                                          dpb.data());
    });
}

void TFbConnection::Detach() {
    ReleaseLost();
    if (!m_attachment) return;
    // The handle is cleared only after the detach succeeds. If it throws, the handle stays and the
    // destructor releases it.
    Client([&](TStatus& status) { m_attachment->detach(&status); });
    m_attachment = nullptr;
}

void TFbConnection::DropDatabase() {
    if (!m_attachment) return;
    try {
        Client([&](TStatus& status) { m_attachment->dropDatabase(&status); });
    } catch (const EError&) {
        // If the drop fails, the attachment is released and the error is swallowed; the handle is
        // cleared either way.
        m_attachment->release();
    }
    m_attachment = nullptr;
}

// Every client call reaches the attachment through here, so a call without a connection fails with
// an EDbError instead of using a null handle.
IAttachment* TFbConnection::Handle() const {
    if (!m_attachment) throw EDbError(QStringLiteral("Nincs kapcsolat az adatbázissal."));
    return m_attachment;
}

void TFbConnection::ExecuteImmediate(const QString& sql) {
    // Each statement gets its own read-committed transaction. The commit follows only on success;
    // on failure the transaction's destructor rolls it back.
    TFbTransaction transaction(*this, TTransactionKind::ReadCommitted);
    transaction.Start();
    const QByteArray bytes = EncodeWin1250(sql);
    Client([&](TStatus& status) {
        Handle()->execute(&status, transaction.Handle(), unsigned(bytes.size()), bytes.constData(), 3, nullptr,
                          nullptr, nullptr, nullptr);
    }, this);
    transaction.Commit();
}

// ---------------------------------------------------------------------------------------------

TFbTransaction::TFbTransaction(TFbConnection& connection, TTransactionKind kind)
    : m_connection(connection), m_kind(kind) {}

// A transaction still running when destroyed is rolled back, so work is kept only by an explicit
// Commit.
TFbTransaction::~TFbTransaction() {
    try {
        Rollback();
    } catch (...) {
        if (m_transaction) m_transaction->release();
    }
}

namespace {

// EngineDefault sends no parameters, and Start passes nullptr. ReadOnly gets isc_tpb_read and
// every other kind isc_tpb_write. Snapshot gets concurrency; every other kind gets read committed
// with record versions.
std::vector<unsigned char> TransactionParameters(TStatus& status, TTransactionKind kind, int lockTimeoutSeconds) {
    if (kind == TTransactionKind::EngineDefault) return {};
    const TFbRef<IXpbBuilder> tpb(Master()->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::TPB, nullptr, 0));
    tpb->insertTag(&status, kind == TTransactionKind::ReadOnly ? isc_tpb_read : isc_tpb_write);
    if (kind == TTransactionKind::Snapshot) {
        tpb->insertTag(&status, isc_tpb_concurrency);
    } else {
        tpb->insertTag(&status, isc_tpb_read_committed);
        tpb->insertTag(&status, isc_tpb_rec_version);
    }
    // Only ReadCommittedWait waits, up to the connection's lock timeout in seconds. Every other
    // kind fails at once on a lock conflict.
    if (kind == TTransactionKind::ReadCommittedWait) {
        tpb->insertTag(&status, isc_tpb_wait);
        tpb->insertInt(&status, isc_tpb_lock_timeout, lockTimeoutSeconds);
    } else {
        tpb->insertTag(&status, isc_tpb_nowait);
    }
    const unsigned char* buffer = tpb->getBuffer(&status);
    return std::vector<unsigned char>(buffer, buffer + tpb->getBufferLength(&status));
}

} // namespace

// Calling Start on a running transaction does nothing, so Open and Execute can start a transaction
// the caller has already started.
void TFbTransaction::Start() {
    if (Active()) return;
    m_transaction = Client([&](TStatus& status) {
        const std::vector<unsigned char> tpb = TransactionParameters(status, m_kind, m_connection.LockTimeout());
        return m_connection.Handle()->startTransaction(&status, unsigned(tpb.size()), tpb.empty() ? nullptr : tpb.data());
    }, &m_connection);
}

void TFbTransaction::Commit() {
    if (!Active()) return;
    Client([&](TStatus& status) { m_transaction->commit(&status); }, &m_connection);
    // The handle is cleared only after the client call succeeds. On failure it stays, and the
    // destructor's rollback or release deals with it.
    m_transaction = nullptr;
}

void TFbTransaction::Rollback() {
    if (!Active()) return;
    Client([&](TStatus& status) { m_transaction->rollback(&status); }, &m_connection);
    m_transaction = nullptr;
}

// An inactive transaction fails here with an EDbError instead of passing a null handle to the
// client.
ITransaction* TFbTransaction::Handle() const {
    if (!m_transaction) throw EDbError(QStringLiteral("A tranzakció nem fut."));
    return m_transaction;
}

// ---------------------------------------------------------------------------------------------

// The input message of one execution: its layout and its bytes.
struct TFbStatement::TInput {
    // The layout is rebuilt for each run from the values actually set, so a parameter's type
    // follows its QVariant.
    TFbRef<IMessageMetadata> metadata;
    std::vector<unsigned char> buffer;
    unsigned char* Data() { return buffer.empty() ? nullptr : buffer.data(); }
};

// The output layout of the prepared statement, reused for every row: one data offset, null offset
// and type per column, in column order.
struct TFbStatement::TOutput {
    TFbRef<IMessageMetadata> metadata;
    std::vector<unsigned char> buffer;
    std::vector<unsigned> offsets, nullOffsets, types;
    std::vector<std::string> lastRaw; // raw bytes behind each column's current value
    // Kept for the life of the statement so fetching a row allocates no status; Fetch borrows it
    // and clears it each time.
    IStatus* fetchStatus = Master()->getStatus(); // one for every fetched row
    ~TOutput() { fetchStatus->dispose(); }
};

TFbStatement::TFbStatement(TFbConnection& connection, const QString& sql) : m_connection(connection), m_sql(sql) {
    // Named parameters become positional markers, one slot per occurrence. With "A=:X OR B=:X"
    // there are two slots, both filled by one SetParam("X", …).
    const TParsedSql parsed = ParseNamedParams(sql);
    m_positionalSql = parsed.sql;
    m_occurrences = parsed.occurrences;
    m_params.resize(size_t(m_occurrences.size()));
}

TFbStatement::~TFbStatement() {
    try {
        Close();
    } catch (...) {
        if (m_cursor) m_cursor->release();
    }
    if (m_statement) m_statement->release();
}

// Each name is given once, in the order it first appears.
QStringList TFbStatement::ParamNames() const {
    QStringList names;
    for (const QString& name : m_occurrences)
        if (!names.contains(name)) names << name;
    return names;
}

// The name is upper-cased and every occurrence matching it gets the value. A name the SQL does not
// use sets nothing and raises no error.
void TFbStatement::SetParam(const QString& name, const QVariant& value) {
    const QString upper = name.toUpper();
    for (qsizetype i = 0; i < m_occurrences.size(); ++i)
        if (m_occurrences[i] == upper) m_params[size_t(i)] = value;
}

// Every parameter goes back to an invalid QVariant, which is sent as NULL.
void TFbStatement::ClearParams() { std::fill(m_params.begin(), m_params.end(), QVariant()); }

// Prepared once, on first use; later runs reuse the statement and its output layout.
void TFbStatement::Prepare(TFbTransaction& transaction) {
    if (m_statement) return;
    const QByteArray bytes = EncodeWin1250(m_positionalSql);
    m_statement = Client([&](TStatus& status) {
        return m_connection.Handle()->prepare(&status, transaction.Handle(), unsigned(bytes.size()),
                                              bytes.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    }, &m_connection);
    DescribeOutput();
}

// Reshapes the described output so DecodeRow deals with few types: scaled integers and floats
// become doubles, and unscaled integers become 64-bit. A NUMERIC(15,2) column therefore reads as a
// double, and a SMALLINT column as a qint64.
void TFbStatement::DescribeOutput() {
    m_output = std::make_unique<TOutput>();
    m_columns.clear();
    Client([&](TStatus& status) {
        const TFbRef<IMessageMetadata> described(m_statement->getOutputMetadata(&status));
        const unsigned count = described->getCount(&status);
        const TFbRef<IMetadataBuilder> builder(described->getBuilder(&status));
        for (unsigned i = 0; i < count; ++i) {
            const unsigned type = described->getType(&status, i);
            const int scale = described->getScale(&status, i);
            const bool whole = type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64;
            if ((whole && scale != 0) || type == SQL_FLOAT || type == SQL_D_FLOAT) {
                builder->setType(&status, i, SQL_DOUBLE);
                builder->setLength(&status, i, sizeof(double));
                builder->setScale(&status, i, 0);
            } else if (whole) {
                builder->setType(&status, i, SQL_INT64);
                builder->setLength(&status, i, sizeof(ISC_INT64));
            }
            // The length kept is the described one, in bytes; it is zeroed below for every column
            // that is not text.
            m_columns.push_back(TFbColumn{QString::fromUtf8(described->getAlias(&status, i)), TColumnKind::Text,
                                          int(described->getLength(&status, i))});
        }
        m_output->metadata.Reset(builder->getMetadata(&status));
        IMessageMetadata* metadata = m_output->metadata.Get();
        m_output->buffer.assign(metadata->getMessageLength(&status), 0);
        for (unsigned i = 0; i < count; ++i) {
            m_output->offsets.push_back(metadata->getOffset(&status, i));
            m_output->nullOffsets.push_back(metadata->getNullOffset(&status, i));
            m_output->types.push_back(metadata->getType(&status, i));
            m_columns[i].kind = KindOf(m_output->types.back());
            // For text columns the length is kept, because DecodeRow uses it to find the end of
            // fixed-width text.
            if (m_columns[i].kind != TColumnKind::Text) m_columns[i].length = 0;
        }
    }, &m_connection);
    // Every value starts invalid, so the first row decodes each column in full.
    m_row.assign(m_columns.size(), QVariant());
    m_output->lastRaw.assign(m_columns.size(), std::string());
}

// Reports true when the column already holds a value and the raw bytes equal the previous row's;
// otherwise it stores the new bytes. After a NULL the value is invalid, so the next row decodes
// again.
bool TFbStatement::SameAsBefore(size_t column, const void* data, size_t length) {
    std::string& last = m_output->lastRaw[column];
    if (m_row[column].isValid() && last.size() == length && std::memcmp(last.data(), data, length) == 0) return true;
    last.assign(static_cast<const char*>(data), length);
    return false;
}

// Builds a fresh input message for each run. Integers, doubles and dates keep their own types.
// Texts are sent as VARYING in the column's character set, or WIN1250 when the column is not text.
// Text meant for a blob column is written into a new blob in the given transaction.
TFbStatement::TInput TFbStatement::BuildInput(TFbTransaction& transaction) {
    TInput input;
    if (m_params.empty()) return input;
    std::vector<QByteArray> texts(m_params.size());
    for (size_t i = 0; i < m_params.size(); ++i) {
        // Everything that is not one of these five types, bools included, goes as text.
        const int type = m_params[i].metaType().id();
        const bool isText = m_params[i].isValid() && type != QMetaType::LongLong && type != QMetaType::Int &&
                            type != QMetaType::Double && type != QMetaType::QDate && type != QMetaType::QDateTime;
        if (isText) texts[i] = TextBytesOf(m_params[i]); // unencodable text fails before anything is sent
    }
    Client([&](TStatus& status) {
        const TFbRef<IMessageMetadata> described(m_statement->getInputMetadata(&status));
        const TFbRef<IMetadataBuilder> builder(described->getBuilder(&status));
        std::vector<unsigned> types(m_params.size());
        for (unsigned i = 0; i < m_params.size(); ++i) {
            const QVariant& value = m_params[i];
            const unsigned described_type = described->getType(&status, i);
            types[i] = described_type;
            if (!value.isValid()) continue;
            const auto retype = [&](unsigned type, unsigned length) {
                types[i] = type;
                builder->setType(&status, i, type);
                builder->setLength(&status, i, length);
                builder->setScale(&status, i, 0);
            };
            switch (value.metaType().id()) {
            case QMetaType::LongLong:
            case QMetaType::Int:
                retype(SQL_INT64, sizeof(ISC_INT64));
                break;
            case QMetaType::Double:
                retype(SQL_DOUBLE, sizeof(double));
                break;
            case QMetaType::QDate:
            case QMetaType::QDateTime:
                retype(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP));
                break;
            default:
                // A text value for a blob column keeps the blob type, and its bytes are written as
                // a blob below.
                if (described_type == SQL_BLOB) break;
                // The declared length is at least 1. An empty text is declared 1 byte long and
                // sent with length 0.
                retype(SQL_VARYING, unsigned(qMax<qsizetype>(1, texts[i].size())));
                builder->setSubType(&status, i, 0);
                // Text columns keep their own character set so the engine converts nothing. A
                // number column given text receives WIN1250 text.
                builder->setCharSet(&status, i, IsTextType(described_type) ? described->getCharSet(&status, i) : kWin1250);
            }
        }
        input.metadata.Reset(builder->getMetadata(&status));
        IMessageMetadata* metadata = input.metadata.Get();
        std::vector<unsigned char>& buffer = input.buffer;
        buffer.assign(metadata->getMessageLength(&status), 0);
        for (unsigned i = 0; i < m_params.size(); ++i) {
            const QVariant& value = m_params[i];
            // The null indicator holds -1 for NULL and 0 for a value. An invalid QVariant is sent
            // as NULL in the column's described type.
            unsigned char* data = buffer.data() + metadata->getOffset(&status, i);
            *reinterpret_cast<short*>(buffer.data() + metadata->getNullOffset(&status, i)) = value.isValid() ? 0 : -1;
            if (!value.isValid()) continue;
            switch (types[i]) {
            case SQL_INT64: {
                const ISC_INT64 number = value.toLongLong();
                std::memcpy(data, &number, sizeof number);
                break;
            }
            case SQL_DOUBLE: {
                const double number = value.toDouble();
                std::memcpy(data, &number, sizeof number);
                break;
            }
            case SQL_TIMESTAMP: {
                // A QDate goes as midnight of that day.
                const QDateTime moment = value.metaType().id() == QMetaType::QDate
                                             ? QDateTime(value.toDate(), QTime(0, 0))
                                             : value.toDateTime();
                const ISC_TIMESTAMP stamp{EncodeDate(moment.date()), EncodeTime(moment.time())};
                std::memcpy(data, &stamp, sizeof stamp);
                break;
            }
            // The blob is created in the running transaction, and the message carries only its id.
            case SQL_BLOB: {
                const ISC_QUAD id = WriteBlob(status, m_connection.Handle(), transaction.Handle(), texts[i]);
                std::memcpy(data, &id, sizeof id);
                break;
            }
            default: {
                // VARYING is a 2-byte length followed by the bytes; its space was sized from the
                // same bytes above.
                const ISC_USHORT length = ISC_USHORT(texts[i].size());
                std::memcpy(data, &length, sizeof length);
                std::memcpy(data + sizeof length, texts[i].constData(), size_t(length));
            }
            }
        }
    }, &m_connection);
    return input;
}

// Decodes the output buffer into m_row. Blobs are read through the given transaction, so it must
// still be running.
void TFbStatement::DecodeRow(TFbTransaction& transaction) {
    const unsigned char* buffer = m_output->buffer.data();
    for (size_t i = 0; i < m_columns.size(); ++i) {
        // A nonzero null indicator gives an invalid QVariant.
        if (*reinterpret_cast<const short*>(buffer + m_output->nullOffsets[i]) != 0) {
            m_row[i] = QVariant();
            continue;
        }
        const unsigned char* data = buffer + m_output->offsets[i];
        // Texts and dates recur from row to row (a desk, a day): a repeated value is not decoded again.
        switch (m_output->types[i]) {
        case SQL_VARYING: {
            const auto length = Read<ISC_USHORT>(data);
            if (!SameAsBefore(i, data + sizeof length, length))
                m_row[i] = DecodeWin1250(reinterpret_cast<const char*>(data + sizeof length), length);
            break;
        }
        case SQL_TEXT: {
            // The declared length is in bytes, and the trailing blanks are cut before the bytes
            // are compared and decoded.
            qsizetype length = m_columns[i].length;
            while (length > 0 && data[length - 1] == ' ') --length; // fixed-width text comes blank-padded
            if (!SameAsBefore(i, data, size_t(length))) m_row[i] = DecodeWin1250(reinterpret_cast<const char*>(data), length);
            break;
        }
        case SQL_INT64:
            m_row[i] = qint64(Read<ISC_INT64>(data));
            break;
        case SQL_DOUBLE:
            m_row[i] = Read<double>(data);
            break;
        case SQL_TYPE_DATE:
            if (!SameAsBefore(i, data, sizeof(ISC_DATE))) m_row[i] = DecodeDate(Read<ISC_DATE>(data));
            break;
        case SQL_TYPE_TIME:
            m_row[i] = DecodeTime(Read<ISC_TIME>(data));
            break;
        case SQL_TIMESTAMP:
            if (!SameAsBefore(i, data, sizeof(ISC_TIMESTAMP))) {
                const auto stamp = Read<ISC_TIMESTAMP>(data);
                m_row[i] = QDateTime(DecodeDate(stamp.timestamp_date), DecodeTime(stamp.timestamp_time));
            }
            break;
        case SQL_BOOLEAN:
            // A boolean is one byte, and any nonzero byte reads as true.
            m_row[i] = *data != 0;
            break;
        // Blobs are read afresh for every row; they are not compared with the last row.
        case SQL_BLOB: {
            const auto id = Read<ISC_QUAD>(data);
            m_row[i] = DecodeWin1250(Client([&](TStatus& status) {
                return ReadBlob(status, m_connection.Handle(), transaction.Handle(), id);
            }, &m_connection));
            break;
        }
        // Any other type reads as NULL.
        default:
            m_row[i] = QVariant();
        }
    }
}

void TFbStatement::Execute(TFbTransaction& transaction) {
    // Closes any open cursor first. The transaction is started if it is not already running.
    Close();
    transaction.Start();
    Prepare(transaction);
    TInput input = BuildInput(transaction);
    // Statements that return a single row, with no cursor, fill the output buffer during execute,
    // and that row is decoded at once.
    const bool hasOutput = !m_columns.empty();
    Client([&](TStatus& status) {
        m_statement->execute(&status, transaction.Handle(), input.metadata.Get(), input.Data(),
                             hasOutput ? m_output->metadata.Get() : nullptr, hasOutput ? m_output->buffer.data() : nullptr);
    }, &m_connection);
    if (hasOutput) DecodeRow(transaction);
}

// Gives 0 until the statement has been prepared.
qint64 TFbStatement::AffectedRows() {
    if (!m_statement) return 0;
    return qint64(Client([&](TStatus& status) { return m_statement->getAffectedRecords(&status); }, &m_connection));
}

void TFbStatement::Open(TFbTransaction& transaction) {
    Close();
    transaction.Start();
    Prepare(transaction);
    TInput input = BuildInput(transaction);
    m_cursor = Client([&](TStatus& status) {
        return m_statement->openCursor(&status, transaction.Handle(), input.metadata.Get(), input.Data(),
                                       m_output->metadata.Get(), 0);
    }, &m_connection);
    // The transaction is remembered so Fetch can read blobs in it. It must outlive the cursor, up
    // to Close.
    m_cursorTransaction = &transaction;
}

bool TFbStatement::Fetch() {
    if (!m_cursor) return false;
    // Borrows the statement's kept status, so a fetch allocates none.
    TStatus status(m_output->fetchStatus);
    const int result = ClientWith(
        status, [&](TStatus& kept) { return m_cursor->fetchNext(&kept, m_output->buffer.data()); }, &m_connection);
    // Any result other than a row, the end of data among them, gives false, and m_row keeps the
    // last row read.
    if (result != IStatus::RESULT_OK) return false;
    DecodeRow(*m_cursorTransaction);
    return true;
}

void TFbStatement::Close() {
    if (!m_cursor) return;
    // The members are cleared before the close. Even a failed close leaves no cursor behind for
    // Fetch or the destructor; the handle is released and the error passed on.
    IResultSet* cursor = m_cursor;
    m_cursor = nullptr;
    m_cursorTransaction = nullptr;
    try {
        Client([&](TStatus& status) { cursor->close(&status); }, &m_connection);
    } catch (...) {
        cursor->release();
        throw;
    }
}

namespace {

// Copies the builder's bytes out, so the vector stays valid after the builder is gone.
std::vector<unsigned char> BufferOf(TStatus& status, const TFbRef<IXpbBuilder>& builder) {
    const unsigned char* buffer = builder->getBuffer(&status);
    return std::vector<unsigned char>(buffer, buffer + builder->getBufferLength(&status));
}

std::vector<unsigned char> ValidationStart(TStatus& status, TServiceAction action, const QString& database) {
    const TFbRef<IXpbBuilder> spb(Master()->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::SPB_START, nullptr, 0));
    // Validate runs as the repair action with the full-validation options, while OnlineValidate
    // runs as the validation action with no options.
    spb->insertTag(&status, action == TServiceAction::Validate ? isc_action_svc_repair : isc_action_svc_validate);
    spb->insertString(&status, isc_spb_dbname, database.toUtf8().constData());
    if (action == TServiceAction::Validate) spb->insertInt(&status, isc_spb_options, isc_spb_rpr_validate_db | isc_spb_rpr_full);
    return BufferOf(status, spb);
}

std::vector<unsigned char> ServiceStart(TStatus& status, TServiceAction action, const QString& database, const QString& backupFile) {
    if (action == TServiceAction::Validate || action == TServiceAction::OnlineValidate) return ValidationStart(status, action, database);
    const TFbRef<IXpbBuilder> spb(Master()->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::SPB_START, nullptr, 0));
    spb->insertTag(&status, action == TServiceAction::Backup ? isc_action_svc_backup : isc_action_svc_restore);
    spb->insertString(&status, isc_spb_dbname, database.toUtf8().constData());
    spb->insertString(&status, isc_spb_bkp_file, backupFile.toUtf8().constData());
    // Restore is given isc_spb_res_create and no replace option. Every action except validation
    // asks for verbose output, which ReadServiceLines passes on.
    if (action == TServiceAction::Restore) spb->insertInt(&status, isc_spb_options, isc_spb_res_create); // never over a database
    spb->insertTag(&status, isc_spb_verbose);
    return BufferOf(status, spb);
}

// Passes on every line the service says until it has nothing more to say.
void ReadServiceLines(TStatus& status, IService* service, const std::function<void(const QString&)>& line) {
    // Each query asks for one line of service output into a 16384-byte buffer.
    const unsigned char items[] = {isc_info_svc_line};
    std::vector<unsigned char> buffer(16384);
    for (;;) {
        service->query(&status, 0, nullptr, sizeof items, items, unsigned(buffer.size()), buffer.data());
        // A reply that does not begin with the line item, or a line of length 0, ends the reading.
        if (buffer[0] != isc_info_svc_line) return;
        // The length is two bytes, low byte first. Bytes 0x2C and 0x01 give 300, and the text
        // follows at offset 3.
        const unsigned length = unsigned(buffer[1]) | (unsigned(buffer[2]) << 8);
        if (length == 0) return;
        if (line) line(QString::fromUtf8(reinterpret_cast<const char*>(buffer.data() + 3), int(length)).trimmed());
    }
}

} // namespace

// Attaches to the service manager with the login, starts the job and passes each output line to
// the callback until the job falls silent, then detaches.
void RunServiceJob(const QString& server, const TFbLogin& login, TServiceAction action, const QString& database,
                   const QString& backupFile, const std::function<void(const QString&)>& line) {
    Client([&](TStatus& status) {
        const TFbRef<IXpbBuilder> attach(Master()->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::SPB_ATTACH, nullptr, 0));
        attach->insertString(&status, isc_spb_user_name, login.user.toUtf8().constData());
        attach->insertString(&status, isc_spb_password, login.password.toUtf8().constData());
        const std::vector<unsigned char> attachSpb = BufferOf(status, attach);
        // With a server the manager is "server:service_mgr"; without one it is "service_mgr" in
        // this process's engine.
        const QByteArray manager = (server.isEmpty() ? QString() : server + QLatin1Char(':')).toUtf8() + "service_mgr";
        TFbRef<IService> service(
            Provider()->attachServiceManager(&status, manager.constData(), unsigned(attachSpb.size()), attachSpb.data()));
        const std::vector<unsigned char> startSpb = ServiceStart(status, action, database, backupFile);
        service->start(&status, unsigned(startSpb.size()), startSpb.data());
        ReadServiceLines(status, service.Get(), line);
        service->detach(&status);
        // Detach releases the service, so the reference lets go of it without releasing it again.
        service.Forget();
    });
}

// The major number is in the high byte and the minor in the low byte, so 1025 reads as "4.1".
QString ClientLibraryVersion() {
    const unsigned version = Master()->getUtilInterface()->getClientVersion();
    return QStringLiteral("%1.%2").arg(version >> 8).arg(version & 0xFF);
}
