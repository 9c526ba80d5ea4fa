/*
 * Base class for master-data modules that keep their records in an in-memory table MM loaded from
 * SelectSql. A record is saved through PostRecord, and the table's BeforePost hook checks, stamps
 * and writes it to the database in its own transaction. The memory accepts the record only when
 * that commit succeeds. Instances live in a program-wide registry, looked up by class name and
 * parameter, and are valid for one module and one user. The versioned subclass refuses a save or
 * deletion when the stored version differs from the record's, and stores each save and deletion as
 * a new version.
 */
#include "masterdata/uMintaAlapadatData.h"

#include "appcore/uToolMessage.h"
#include "db/uDbHelper.h"
#include "db/uDbUiHooks.h"
#include "db/uMintaDm.h"
#include "db/uToolDb.h"
#include "db/uToolDbValtozaskezelo.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolCodepage.h"
#include "toolkit/uToolErrors.h"
#include "toolkit/uToolString.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

namespace {

// There is one registry for the whole program. Instances are kept only for a single module and
// user, and Find deletes all of them when either changes.
struct TRegistry {
    QPointer<TMintaDm> module; // the database module and the user the live instances were made for
    QString user;
    QList<QPointer<TMintaAlapadatData>> instances;
};

TRegistry& Registry() {
    static TRegistry registry;
    return registry;
}

// The select is wrapped as a subquery so its rows can be counted. The count serves only as the
// progress bar's maximum.
qint64 RecordCountOf(TDbHelper& helper, const QString& selectSql) {
    return helper.ScalarInteger(QStringLiteral("SELECT COUNT(*) FROM (") + selectSql + QLatin1Char(')'));
}

void SetIfPresent(TMemTable& table, const QString& field, const QVariant& value) {
    if (table.FindField(field) >= 0) table.SetValue(field, value);
}

} // namespace

// --- registry ----------------------------------------------------------------------------------

TMintaAlapadatData::TMintaAlapadatData(TMintaDm& module, const QString& user) : m_module(&module), m_user(user) {
    MM.OnNewRecord = [this](TMemTable&) { MMNewRecord(); };
    MM.BeforePost = [this](TMemTable&) { MMBeforePost(); };
    MM.AfterScroll = [this](TMemTable& table) {
        if (!Busy() && AfterScrollNotify) AfterScrollNotify(table);
    };
}

TMintaAlapadatData::~TMintaAlapadatData() { Registry().instances.removeAll(this); }

TMintaAlapadatData* TMintaAlapadatData::Find(TMintaDm& module, const QString& user, const char* className, const QString& parameter) {
    TRegistry& registry = Registry();
    // A request for another module or user deletes every registered instance first, so records
    // loaded for one user are never handed to another.
    if (registry.module != &module || registry.user != user) ForgetInstances();
    // An instance matches only when both its class name and its parameter are the same. When
    // nothing matches, the result is null.
    for (const QPointer<TMintaAlapadatData>& instance : registry.instances)
        if (instance && qstrcmp(instance->metaObject()->className(), className) == 0 && instance->m_parameter == parameter)
            return instance;
    return nullptr;
}

void TMintaAlapadatData::Register(const QString& parameter) {
    m_parameter = parameter;
    setParent(QCoreApplication::instance()); // lives as long as the program
    Registry().module = m_module;
    Registry().user = m_user;
    Registry().instances.append(this);
}

void TMintaAlapadatData::ForgetInstances() {
    TRegistry& registry = Registry();
    // The list is copied and the registry cleared before deleting, because each destructor removes
    // itself from the registry. Pointers to instances already destroyed are null, and deleting
    // null does nothing.
    const QList<QPointer<TMintaAlapadatData>> instances = registry.instances;
    registry.instances.clear();
    for (const QPointer<TMintaAlapadatData>& instance : instances) delete instance.data();
    registry.module = nullptr;
    registry.user.clear();
}

TMintaDm& TMintaAlapadatData::Module() const {
    if (!m_module) throw EError(QStringLiteral("Nincs kapcsolat az adatbázissal."));
    return *m_module;
}

void TMintaAlapadatData::CreateDbChangeLog() {
    m_changeLog = std::make_unique<TDbValtozasKezelo>();
    m_changeLog->SetMode(TDbValtozasKezelo::TMode::Database);
}

bool TMintaAlapadatData::HasDbChangeLog() const {
    return m_changeLog && m_changeLog->Mode() == TDbValtozasKezelo::TMode::Database;
}

// --- keys ---------------------------------------------------------------------------------------

QString TMintaAlapadatData::KeyValue() const {
    // The key is field 1 and the name is field 2, not field 0. Both are empty when the table is
    // closed, when it is empty and not being edited, or when it has too few fields.
    if (!MM.Active() || (MM.IsEmpty() && !MM.InEditState()) || MM.FieldCount() < 2) return QString();
    return MM.Value(1).toString();
}

QString TMintaAlapadatData::NameValue() const {
    if (!MM.Active() || (MM.IsEmpty() && !MM.InEditState()) || MM.FieldCount() < 3) return QString();
    return MM.Value(2).toString();
}

QString TMintaAlapadatData::KeyFieldName() const { return MM.FieldCount() > 1 ? MM.FieldDef(1).name : QString(); }

// --- loading ------------------------------------------------------------------------------------

void TMintaAlapadatData::EnsureOpen() {
    if (!MM.Active()) MM.Open();
}

void TMintaAlapadatData::ReloadRecords(const QString& key) {
    // A load already running is not restarted. m_loading also stops MMNewRecord and MMBeforePost
    // from acting on the rows being loaded.
    if (m_loading) return;
    MM.DisableControls();
    const QString remembered = HasRecords() ? MM.Value(1).toString() : QString();
    m_useCount = 1;
    m_loading = true;
    // The busy window stays for the whole load; the progress bar, its maximum the number of records,
    // moves every 20 records meanwhile.
    const TRowProgress progress{.step = 20, .maximum = int(RecordCountOf(Module().GetDbHelper(), SelectSql))};
    if (DbUiHooks().showBusy) DbUiHooks().showBusy();
    // The guard runs on return and on an exception, so the busy window, the controls and the flags
    // are restored even when loading fails.
    const auto done = qScopeGuard([this] {
        if (DbUiHooks().hideBusy) DbUiHooks().hideBusy();
        MM.EnableControls();
        m_loading = false;
        m_inserting = false;
        if (AfterScrollNotify) AfterScrollNotify(MM);
    });
    MM.Close();
    Module().GetDbHelper().LoadIntoTable(SelectSql, MM, progress);
    EnsureOpen();
    if (MM.IsEmpty()) return;
    const QString wanted = !key.trimmed().isEmpty() ? key.trimmed() : remembered;
    // Goes to the given key, else to the remembered one. When neither exists or neither is found,
    // the first record becomes current.
    if (wanted.isEmpty() || !MM.Locate(KeyFieldName(), wanted, true)) MM.First();
}

void TMintaAlapadatData::OpenRecords(const QString& key) {
    // Reloads when nothing is loaded, when the wanted key is not among the loaded records, or when
    // the records have been opened kReloadLimit times since the last load. Otherwise the loaded
    // records are reused and the count goes up.
    if (!HasRecords()) return ReloadRecords(key);
    const QString wanted = key.trimmed();
    if (!wanted.isEmpty() && !MM.Locate(KeyFieldName(), wanted, true)) return ReloadRecords(key);
    if (m_useCount >= kReloadLimit) return ReloadRecords(key);
    ++m_useCount;
}

// --- editing ------------------------------------------------------------------------------------

void TMintaAlapadatData::AppendRecord() {
    EnsureOpen();
    if (MM.InEditState()) return;
    // With no snapshot, StoreRecord writes no change log for the new record.
    if (m_changeLog) m_changeLog->ForgetSnapshot(); // new records are not logged
    MM.Append();
    m_inserting = MM.State() == TTableState::Insert;
}

void TMintaAlapadatData::EditRecord() {
    EnsureOpen();
    if (MM.InEditState() || MM.IsEmpty()) return;
    MM.Edit();
    m_inserting = MM.State() == TTableState::Insert;
    // The snapshot is taken once the table is editing and before any change, so the change log can
    // later compare the old values with the saved ones.
    if (m_changeLog) m_changeLog->Snapshot(MM);
}

void TMintaAlapadatData::CancelRecord() {
    EnsureOpen();
    if (!MM.InEditState()) return;
    DropEdit();
    if (AfterScrollNotify) AfterScrollNotify(MM);
}

void TMintaAlapadatData::DropEdit() {
    if (MM.InEditState()) MM.Cancel();
    m_inserting = false;
    if (m_changeLog) m_changeLog->ForgetSnapshot();
}

void TMintaAlapadatData::MMNewRecord() {
    if (m_loading) return;
    if (!MM.InEditState()) return;
    const QString keyField = KeyFieldName();
    // Only a key field whose name contains "ID" gets a new identifier, made from the name's first
    // letter: PID gives MakeId("P").
    if (keyField.contains(QStringLiteral("ID"), Qt::CaseInsensitive))
        MM.SetValue(1, Module().MakeId(keyField.left(1).toUpper()));
    const QDateTime now = Now();
    SetIfPresent(MM, QStringLiteral("TOROLT"), QStringLiteral("F"));
    SetIfPresent(MM, QStringLiteral("AKTIV"), QStringLiteral("T"));
    SetIfPresent(MM, QStringLiteral("CD"), now);
    SetIfPresent(MM, QStringLiteral("CU"), m_user);
    SetIfPresent(MM, QStringLiteral("MD"), now);
    SetIfPresent(MM, QStringLiteral("VERZIO"), 0);
    NewRecordDefaults();
}

bool TMintaAlapadatData::PostRecord() {
    EnsureOpen();
    if (!MM.InEditState()) return false;
    if (!CanPost()) return false;
    try {
        MM.Post();
    } catch (const EAbort&) {
        return false;
    }
    m_inserting = false;
    if (m_changeLog) m_changeLog->ForgetSnapshot();
    return true;
}

// Accepting a record into memory: it is checked, stamped and written to the database first, so the
// memory never holds a record the database refused. A refusal leaves the typed values as they were.
void TMintaAlapadatData::MMBeforePost() {
    if (m_loading) return;
    if (m_importTransaction) return StoreRecord(*m_importTransaction); // the import checked the record
    const QString refusal = RefusalOf();
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        throw EAbort();
    }
    std::vector<QVariant> before;
    // The values are kept because stamping writes MU and MD, and in versioned modules also VERZIO,
    // CD and CU, into MM. On failure they are put back, except field 0 and calculated fields.
    for (int field = 0; field < MM.FieldCount(); ++field) before.push_back(MM.Value(field));
    try {
        SaveToDatabase();
    } catch (...) {
        for (int field = 1; field < MM.FieldCount(); ++field) // the row number stays as it is
            if (!MM.FieldDef(field).calculated) MM.SetValue(field, before[size_t(field)]);
        throw;
    }
}

// Checks in this order: the module's ValidationMessage, then control characters in each stored
// string field from field 1 on, then the CodePageReport of the same captions and texts. The first
// non-empty message is the refusal.
QString TMintaAlapadatData::RefusalOf() const {
    const QString invalid = ValidationMessage();
    if (!invalid.isEmpty()) return invalid;
    QList<QPair<QString, QString>> texts;
    for (int field = 1; field < MM.FieldCount(); ++field)
        if (MM.FieldDef(field).kind == TFieldKind::String && !MM.FieldDef(field).calculated)
            texts.append({FieldCaption(MM.FieldDef(field).name), MM.Value(field).toString()});
    // A one-line field shows, prints and exports on one line.
    for (const auto& [caption, text] : std::as_const(texts))
        if (HasControlCharacter(text))
            return QStringLiteral("A(z) „%1” mezőben vezérlőkarakter (sortörés, tabulátor vagy más) áll; egy sorba, ilyen jelek "
                                  "nélkül írja.").arg(caption);
    return CodePageReport(texts);
}

bool TMintaAlapadatData::ValidateRecord(bool showMessages) {
    const QString invalid = ValidationMessage();
    if (invalid.isEmpty()) return true;
    if (showMessages) ShowError(invalid);
    return false;
}

void TMintaAlapadatData::StampRecord() {
    SetIfPresent(MM, QStringLiteral("MU"), m_user);
    SetIfPresent(MM, QStringLiteral("MD"), Now());
}

void TMintaAlapadatData::WriteRows(TFbTransaction& transaction) {
    // m_inserting picks InsertSql for a new record and UpdateSql for an edited one.
    Module().ExecForRecordIn(&transaction, &MM, m_inserting ? InsertSql : UpdateSql);
}

void TMintaAlapadatData::StoreRecord(TFbTransaction& transaction) {
    // Stamping comes first so the written row carries the new values. The change log is written in
    // the same transaction, so it commits or rolls back with the record, and only for an edit that
    // has a snapshot.
    StampRecord();
    WriteRows(transaction);
    if (m_changeLog && m_changeLog->HasSnapshot() && !m_inserting) {
        QString description;
        m_changeLog->RecordChanges(MM, description, m_user, &Module().GetDbHelper(), &transaction);
    }
}

void TMintaAlapadatData::SaveToDatabase() {
    std::unique_ptr<TFbTransaction> transaction;
    try {
        // Each failure caught below is rolled back, shown and turned into EAbort, which PostRecord
        // reads as a refused save. Exception types not caught here pass through unchanged.
        transaction = Module().GetDbHelper().NewTransaction();
        if (!transaction) throw EError(QStringLiteral("Nincs kapcsolat az adatbázissal."));
        StoreRecord(*transaction);
        CommitAndFree(transaction);
    } catch (const EVersionConflict&) {
        RollbackQuietly(transaction);
        ShowError(TMintaAlapadatDataVer::VersionConflictMessage());
        throw EAbort();
    } catch (const EDbError& error) {
        RollbackQuietly(transaction);
        // A database conflict in a versioned module is shown with the version-conflict message.
        // Any other database error is shown as a write error.
        if (error.Failure() == TDbFailure::Conflict && Versioned()) ShowError(TMintaAlapadatDataVer::VersionConflictMessage());
        else ShowWriteError(error.Message());
        throw EAbort();
    } catch (const EError& error) {
        RollbackQuietly(transaction);
        ShowWriteError(error.Message());
        throw EAbort();
    }
}

void TMintaAlapadatData::ShowWriteError(const QString& message) const {
    ShowError(QStringLiteral("Az adatok rögzítése nem sikerült, a program semmit sem tárolt.\r") + message);
    if (DebuggerAttached()) ShowError(RecordAsText(&MM)); // the SQL diagnostics: the record that was refused
}

// --- delete, copy, import, changes ----------------------------------------------------------------

bool TMintaAlapadatData::DeleteCurrent() {
    // Nothing is deleted while editing, without records, without DeleteSql, when CanDelete
    // refuses, or when there is no Confirm callback or the user declines.
    if (!HasRecords() || MM.InEditState() || DeleteSql.isEmpty() || !CanDelete()) return false;
    if (!Confirm || !Confirm(QStringLiteral("Biztos, hogy törölni kívánja az aktuális adatot?"))) return false;
    const QString key = KeyValue();
    std::unique_ptr<TFbTransaction> transaction;
    try {
        transaction = Module().GetDbHelper().NewTransaction();
        if (!transaction) throw EError(QStringLiteral("Nincs kapcsolat az adatbázissal."));
        WriteDeletion(*transaction, key);
        CommitAndFree(transaction);
    } catch (const EVersionConflict&) {
        RollbackQuietly(transaction);
        ShowError(TMintaAlapadatDataVer::VersionConflictMessage());
        return false;
    } catch (const EError& error) {
        RollbackQuietly(transaction);
        const auto* dbError = dynamic_cast<const EDbError*>(&error);
        if (dbError && dbError->Failure() == TDbFailure::Conflict && Versioned()) ShowError(TMintaAlapadatDataVer::VersionConflictMessage());
        else ShowError(QStringLiteral("A törlés nem sikerült, az adat megmaradt.\r") + error.Message());
        return false;
    }
    // The record leaves memory only after the database has committed the deletion. On a caught
    // failure it stays and false is returned.
    MM.Delete();
    return true;
}

void TMintaAlapadatData::WriteDeletion(TFbTransaction& transaction, const QString& key) {
    // For partners this gives UPDATE TBPARTNEREK SET TOROLT='T' WHERE PID= followed by the quoted
    // key.
    Module().GetDbHelper().ExecCountIn(transaction, DeleteSql + Quote(key));
}

std::unique_ptr<TMemTable> TMintaAlapadatData::RowCopy(bool withKeyAndStamps) const {
    // The copy holds the stored fields from field 1 on, without calculated ones, and stays empty
    // when there are no records. Without withKeyAndStamps, the key and the fields IsStampField
    // names are left unset.
    auto copy = std::make_unique<TMemTable>();
    for (int field = 1; field < MM.FieldCount(); ++field) {
        const TFieldDef& def = MM.FieldDef(field);
        if (!def.calculated) copy->AddField(def.name, def.kind, def.size);
    }
    copy->Open();
    if (!HasRecords()) return copy;
    copy->Append();
    const QString key = KeyFieldName().toUpper();
    for (int field = 1; field < MM.FieldCount(); ++field) {
        const TFieldDef& def = MM.FieldDef(field);
        const QString name = def.name.toUpper();
        if (!def.calculated && (withKeyAndStamps || (name != key && !IsStampField(name)))) copy->SetValue(def.name, MM.Value(field));
    }
    copy->Post();
    return copy;
}

std::unique_ptr<TMemTable> TMintaAlapadatData::CopyCurrent() const { return RowCopy(false); }

void TMintaAlapadatData::PasteCopy(const TMemTable& copy) {
    // Pasting needs a record in editing and never overwrites the key or the stamp fields, so a
    // copy can fill a new record without taking over another record's key.
    if (!copy.Active() || copy.IsEmpty() || !MM.InEditState()) return;
    const QString key = KeyFieldName().toUpper();
    for (int field = 1; field < copy.FieldCount(); ++field) {
        const QString& name = copy.FieldDef(field).name;
        if (name.toUpper() != key && !IsStampField(name)) MM.SetValue(name, copy.Value(field));
    }
}

QString TMintaAlapadatData::LastChangeText() const { return m_changeLog ? m_changeLog->LastChange() : QString(); }

// --- versioned ----------------------------------------------------------------------------------

QString TMintaAlapadatDataVer::VersionConflictMessage() {
    return QStringLiteral("Hiba! Az aktális adatok módosultak! Az adatokat nem tudja rögzíteni!");
}

int TMintaAlapadatDataVer::CurrentVersion() const {
    const int field = MM.FindField(QStringLiteral("VERZIO"));
    return field < 0 ? 0 : MM.Value(field).toInt();
}

void TMintaAlapadatDataVer::StampRecord() {
    TMintaAlapadatData::StampRecord();
    // The check passes only if the database still stores the version the record was loaded with,
    // say 3, and VERZIO then becomes 4. CD and CU are then reset to the time and user of this
    // version.
    if (StoredVersion(KeyValue()) != CurrentVersion()) throw EVersionConflict();
    SetIfPresent(MM, QStringLiteral("VERZIO"), CurrentVersion() + 1);
    SetIfPresent(MM, QStringLiteral("CD"), Now());
    SetIfPresent(MM, QStringLiteral("CU"), UserName());
}

void TMintaAlapadatDataVer::WriteRows(TFbTransaction& transaction) {
    // StampRecord has already raised CurrentVersion, so saving from version 3 claims version 4. A
    // failed claim throws before any row is written.
    if (!WriteVersion(transaction, KeyValue(), CurrentVersion())) throw EVersionConflict();
    TMintaAlapadatData::WriteRows(transaction);
}

// A deletion is a version of its own: the version claimed as a save claims it, every stored row marked
// deleted, and the deleted record stored as the new version.
void TMintaAlapadatDataVer::WriteDeletion(TFbTransaction& transaction, const QString& key) {
    // For example, a record at version 3 claims 4, its rows are marked deleted, and a copy with
    // the key, VERZIO 4 and TOROLT 'T' is written with UpdateSql. A save that has already claimed
    // 4 makes this claim fail.
    const int version = CurrentVersion() + 1;
    if (!WriteVersion(transaction, key, version)) throw EVersionConflict();
    TMintaAlapadatData::WriteDeletion(transaction, key);
    const std::unique_ptr<TMemTable> deleted = RowCopy(true);
    deleted->Edit();
    SetIfPresent(*deleted, QStringLiteral("VERZIO"), version);
    SetIfPresent(*deleted, QStringLiteral("TOROLT"), QStringLiteral("T"));
    SetIfPresent(*deleted, QStringLiteral("CD"), Now());
    SetIfPresent(*deleted, QStringLiteral("CU"), UserName());
    SetIfPresent(*deleted, QStringLiteral("MD"), Now());
    SetIfPresent(*deleted, QStringLiteral("MU"), UserName());
    deleted->Post();
    Module().ExecForRecordIn(&transaction, deleted.get(), UpdateSql);
}

QString TMintaAlapadatDataVer::VersionsQuery() const {
    // For a partner this lists the TBPARTNEREK rows of the current PID, newest version first. It
    // is empty without records or without VersionsSql.
    if (!HasRecords() || VersionsSql.isEmpty()) return QString();
    return VersionsSql + QStringLiteral(" WHERE ") + KeyFieldName() + QLatin1Char('=') + Quote(KeyValue()) +
           QStringLiteral(" ORDER BY VERZIO DESC");
}
