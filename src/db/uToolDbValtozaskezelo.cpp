/*
 * Records what an edit changed in a memory-table row. Snapshot stores one entry per field, in
 * field order, before editing. RecordChanges later calls Describe to compare the current row with
 * those entries position by position and keeps the result as the last change. In database mode it
 * passes that result to Store, which inserts it into the change log table inside the caller's
 * transaction.
 */
#include "db/uToolDbValtozaskezelo.h"

#include "db/uDbHelper.h"
#include "db/uToolDb.h"
#include "platform/uMemTable.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolDate.h"
#include "toolkit/uToolString.h"

namespace {

constexpr int kKeyLength = 40;

// A row being edited counts even when the table holds no saved rows yet.
bool HasRow(const TMemTable& record) { return record.Active() && (record.InEditState() || !record.IsEmpty()); }

QString FieldText(const TMemTable& record, int field) { return TMemTable::ValueText(record.FieldDef(field), record.Value(field)); }

} // namespace

void TDbValtozasKezelo::Snapshot(const TMemTable& record) {
    m_snapshot.clear();
    m_lastChange.clear();
    if (!HasRow(record)) return;
    for (int field = 0; field < record.FieldCount(); ++field) {
        const QString& name = record.FieldDef(field).name;
        // Stamp fields are stored by name alone, so Describe skips them and they never show as
        // changes.
        m_snapshot << (IsStampField(name) ? name : name + QLatin1Char('=') + FieldText(record, field));
    }
}

QString TDbValtozasKezelo::Describe(const TMemTable& record) const {
    QString change;
    // Fields 1 and 2 head the description, hence the need for at least three fields. A field count
    // unlike the snapshot's gives no comparison.
    if (!HasRow(record) || record.FieldCount() < 3 || record.FieldCount() != m_snapshot.size()) return change;
    for (int field = 0; field < record.FieldCount(); ++field) {
        const QString& name = record.FieldDef(field).name;
        if (IsStampField(name)) continue;
        const QString now = FieldText(record, field);
        const QString& before = m_snapshot.at(field);
        if (before == name + QLatin1Char('=') + now) continue;
        if (!change.isEmpty()) change += QLatin1Char('\r');
        // The snapshot entry NEV=Kis with the current text Nagy gives the line NEV=Kis=>Nagy.
        change += before + QStringLiteral("=>") + now;
    }
    if (change.isEmpty()) return change;
    return FieldText(record, 1) + QLatin1Char(',') + FieldText(record, 2) + QLatin1Char('\r') + change + QLatin1Char('\r') +
           QStringLiteral("Változtatás dátuma:") + FormatDateTimeText(Now());
}

bool TDbValtozasKezelo::RecordChanges(const TMemTable& record, QString& description, const QString& userName,
                                      TDbHelper* helper, TFbTransaction* transaction) {
    // This is replaced on every call, so a comparison that finds nothing also clears the last
    // change.
    m_lastChange = Describe(record);
    if (m_lastChange.isEmpty()) return false;
    description = m_lastChange;
    // Without database mode, or without both a helper and a transaction, the description is only
    // returned.
    if (m_mode == TMode::Database && helper && transaction) Store(record, m_lastChange, userName, *helper, *transaction);
    return true;
}

void TDbValtozasKezelo::Store(const TMemTable& record, const QString& description, const QString& userName, TDbHelper& helper,
                              TFbTransaction& transaction) const {
    // The log key is field 1's text, shortened by Abbreviate to kKeyLength. No row is inserted
    // without a record kind or a key.
    const QString key = Abbreviate(FieldText(record, 1), kKeyLength);
    if (m_kind.isEmpty() || key.isEmpty()) return;
    helper.ExecCountIn(transaction, QStringLiteral("INSERT INTO ") + m_tableName +
                                        QStringLiteral("(TIPUS,USERNAME,MIKOR,KULCS,ELTERES) VALUES (") + Quote(m_kind) +
                                        QLatin1Char(',') + Quote(userName) + QStringLiteral(",current_timestamp,") + Quote(key) +
                                        QLatin1Char(',') + Quote(description) + QLatin1Char(')'));
}
