#pragma once
// The data module behind every master-data window: the records of one table kept in memory between
// openings, new-record defaults, validation, the save (the record, its version and its change-log
// entry written together or not at all), logical delete, copy as new, import, and the registry that
// hands every window of a kind the same module. It opens no window: what it must ask the user goes
// to the confirmer it is handed.
#include "platform/uMemTable.h"
#include "toolkit/uToolErrors.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TDbValtozasKezelo;
class TFbTransaction;
class TMintaDm;
struct TExchangeData;
struct TExchangeRow;

class TMintaAlapadatData : public QObject {
    Q_OBJECT
public:
    static constexpr int kReloadLimit = 999;

    // Works in the database module it is handed and stamps the records with the user's name.
    TMintaAlapadatData(TMintaDm& module, const QString& user);
    ~TMintaAlapadatData() override;

    // The live store of the class for the parameter, made and registered on first use. The stores
    // are forgotten when one is asked for in another database module or for another user.
    template <typename T> static T& Instance(TMintaDm& module, const QString& user, const QString& parameter = QString());
    static void ForgetInstances();

    // The database module the store works in; EError once it is gone.
    TMintaDm& Module() const;
    const QString& UserName() const { return m_user; }

    // Asks the user a yes-or-no question (a delete, a second partner of the same name); the window
    // hands its digit confirmation. Without one nothing is confirmed.
    std::function<bool(const QString& question)> Confirm;

    void CreateDbChangeLog();
    virtual bool CanPost() { return true; }
    bool DeleteCurrent();
    // Why the record being edited cannot be accepted; empty when it can.
    virtual QString ValidationMessage() const { return QString(); }
    bool ValidateRecord(bool showMessages);
    QString KeyValue() const;
    QString NameValue() const;
    QString KeyFieldName() const;
    bool CanDelete() const { return MM.FindField(QStringLiteral("TOROLT")) >= 0; }
    struct TImportResult {
        int added = 0;
        int changed = 0;
        int unchanged = 0;
        int notCarried = 0; // values the CSV form could not carry, left as stored
        QStringList problems; // one per refused record; when any, nothing was stored
        QString Summary() const;
    };
    // A file none of whose fields the store takes; the message lists the fields it would take, one a line.
    class ENoImportableField : public EError {
    public:
        using EError::EError;
    };
    // Reads the system's XML document or a CSV file whose header names the fields: a record whose key
    // is known changes it when any value differs, any other becomes a new record. Every record passes
    // the checks of a save; all are stored in one transaction or, when any is refused, none. The
    // result, or EError for a file that cannot be taken over at all.
    TImportResult ImportRecords(const QString& fileName);
    virtual bool Versioned() const { return false; }
    // The field's name as the user knows it, for messages.
    virtual QString FieldCaption(const QString& field) const { return field; }

    void OpenRecords(const QString& key);
    void ReloadRecords(const QString& key);
    void AppendRecord();
    void EditRecord();
    // True when the record was accepted and stored; false leaves it being edited as it was.
    bool PostRecord();
    void CancelRecord();
    bool HasRecords() const { return MM.Active() && !MM.IsEmpty(); }
    bool IsEditing() const { return MM.InEditState(); }
    QString LastChangeText() const;
    // A one-record copy of the current record without its key and system fields; empty without records.
    std::unique_ptr<TMemTable> CopyCurrent() const;
    void PasteCopy(const TMemTable& copy);

    bool Loading() const { return m_loading; }
    bool Inserting() const { return m_inserting; }
    int UseCount() const { return m_useCount; }
    const QString& Parameter() const { return m_parameter; }
    TDbValtozasKezelo* ChangeLog() const { return m_changeLog.get(); }
    bool HasDbChangeLog() const;

    TMemTable MM;
    QString SelectSql;
    QString InsertSql;
    QString UpdateSql;
    QString DeleteSql;
    // Another record became current; not while loading or importing.
    std::function<void(TMemTable&)> AfterScrollNotify;

protected:
    // Defaults a derived class adds to a new record after the common ones.
    virtual void NewRecordDefaults() {}
    // Fills the system fields of the record being accepted; may refuse it with EAbort.
    virtual void StampRecord();
    // The record's own rows, written inside the save's transaction.
    virtual void WriteRows(TFbTransaction& transaction);
    // A key that no loaded record has but the database holds all the same (a deleted record).
    virtual bool KeyTaken(const QString& key) { return false; }
    // Marks the record deleted inside the transaction.
    virtual void WriteDeletion(TFbTransaction& transaction, const QString& key);
    // A one-record copy of the current record; without its key and system fields unless asked.
    std::unique_ptr<TMemTable> RowCopy(bool withKeyAndStamps) const;
    // Another save moved the record's version on since it was read.
    struct EVersionConflict {};
    void EnsureOpen();

private:
    static TMintaAlapadatData* Find(TMintaDm& module, const QString& user, const char* className, const QString& parameter);
    void Register(const QString& parameter);
    void MMNewRecord();
    // Leaves the edit without telling the windows; the change-log snapshot goes with it.
    void DropEdit();
    // Loading or importing: the windows hear of the records only when it is over.
    bool Busy() const { return m_loading || m_importTransaction; }
    void MMBeforePost();
    void SaveToDatabase();
    // Stamps the record and writes it, with its change-log entry, inside the transaction.
    void StoreRecord(TFbTransaction& transaction);
    // The validation message or the fields the code page cannot hold; empty when the record can be stored.
    QString RefusalOf() const;
    // The import, record by record, inside one transaction.
    struct TImport {
        QStringList fields; // the fields taken over
        bool csvForm;
        QHash<QString, int> keyRows; // the loaded records' rows by key
        TImportResult result;
    };
    QStringList ImportableFields() const;
    QString ForeignKeyProblem(const QString& key);
    QString ImportRow(const TExchangeRow& row, TImport& import);
    void ImportRows(const TExchangeData& data, TImport& import);
    QString SetImportedValues(const TExchangeRow& row, TImport& import, bool existing);
    bool ImportedValuesDiffer(const std::vector<QVariant>& before, const QStringList& fields) const;
    void ShowWriteError(const QString& message) const;

    QPointer<TMintaDm> m_module;
    QString m_user;
    QString m_parameter;
    bool m_loading = false;
    bool m_inserting = false;
    int m_useCount = 0;
    std::unique_ptr<TDbValtozasKezelo> m_changeLog;
    TFbTransaction* m_importTransaction = nullptr; // while an import stores its records
};

template <typename T> T& TMintaAlapadatData::Instance(TMintaDm& module, const QString& user, const QString& parameter) {
    if (TMintaAlapadatData* found = Find(module, user, T::staticMetaObject.className(), parameter)) return *static_cast<T*>(found);
    auto* created = new T(module, user);
    created->Register(parameter);
    return *created;
}

// The versioned kind: every save stores a new row, and a version table holds each key's current
// version, which must still be the one the record was read with.
class TMintaAlapadatDataVer : public TMintaAlapadatData {
    Q_OBJECT
public:
    using TMintaAlapadatData::TMintaAlapadatData;
    static QString VersionConflictMessage();

    // Claims the raised version inside the save's transaction; false when another save got there first.
    virtual bool WriteVersion(TFbTransaction& transaction, const QString& key, int version) { return true; }
    int CurrentVersion() const;
    // The query of the current record's stored versions, newest first; empty without records.
    QString VersionsQuery() const;
    virtual int StoredVersion(const QString& key) { return 0; }
    bool Versioned() const override { return true; }

    QString VersionsSql;

protected:
    void StampRecord() override;
    bool KeyTaken(const QString& key) override { return StoredVersion(key) != 0; }
    void WriteRows(TFbTransaction& transaction) override;
    void WriteDeletion(TFbTransaction& transaction, const QString& key) override;
};
