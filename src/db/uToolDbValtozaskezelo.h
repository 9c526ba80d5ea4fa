#pragma once
// The change recorder: a snapshot of a record when its editing begins, and a readable description
// of what differs when it is saved, stored in the change log table with the record's own write.
#include <QString>
#include <QStringList>

class TDbHelper;
class TFbTransaction;
class TMemTable;

class TDbValtozasKezelo {
public:
    enum class TMode { None, Database };

    void SetMode(TMode mode) { m_mode = mode; }
    TMode Mode() const { return m_mode; }
    void SetRecordKind(const QString& kind) { m_kind = kind; }
    const QString& RecordKind() const { return m_kind; }
    const QString& TableName() const { return m_tableName; }

    // Remembers the active row of the record; an empty record leaves no snapshot.
    void Snapshot(const TMemTable& record);
    // Forgets the snapshot, so that a later save of another record cannot be compared with it. The
    // last description stays until the next comparison (Ctrl+V shows it after the save).
    void ForgetSnapshot() { m_snapshot.clear(); }
    bool HasSnapshot() const { return !m_snapshot.isEmpty(); }
    // Compares the record's active row with the snapshot; true and the description when something
    // differs. In database mode the description is stored inside the transaction given, so it is
    // kept only when the record's own write is; a failure is passed on.
    bool RecordChanges(const TMemTable& record, QString& description, const QString& userName, TDbHelper* helper = nullptr,
                       TFbTransaction* transaction = nullptr);
    const QString& LastChange() const { return m_lastChange; }

private:
    QString Describe(const TMemTable& record) const;
    void Store(const TMemTable& record, const QString& description, const QString& userName, TDbHelper& helper,
               TFbTransaction& transaction) const;

    QStringList m_snapshot;
    QString m_lastChange;
    TMode m_mode = TMode::None;
    QString m_kind = QStringLiteral("NA");
    QString m_tableName = QStringLiteral("TBSYSVALTOZASNAPLO");
};
