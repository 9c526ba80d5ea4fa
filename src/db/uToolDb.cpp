/*
 * Helpers shared by database code: SQL literal text, filling statement parameters from a TMemTable
 * row, copying rows, table state changes, position bracketing, finishing transactions and CSV
 * export. The table helpers that take a pointer do nothing for null; row changes go through
 * TMemTable's own Append, Edit, Cancel, Delete and Post.
 */
#include "db/uToolDb.h"

#include "db/uDbUiHooks.h"
#include "db/uFbClient.h"
#include "platform/uMemTable.h"
#include "toolkit/uToolCodepage.h"
#include "toolkit/uToolCsv.h"
#include "toolkit/uToolFile.h"

#include <QStringList>

QString Quote(const QString& text) {
    QString quoted = text;
    // Single quotes are doubled, so O'Neil becomes 'O''Neil'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString DateLiteral(const QDate& date) {
    if (!date.isValid()) return QStringLiteral("NULL");
    // Month first, so day 5 of month 3 is written '03/05/…'.
    return QLatin1Char('\'') + date.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('\'');
}

QString DateLiteral(const QDateTime& moment) { return DateLiteral(moment.date()); }

QString BoolText(bool value) { return value ? QStringLiteral("T") : QStringLiteral("F"); }

namespace {

// A field's value as the database takes it.
QVariant ValueForDatabase(const TFieldDef& def, const QVariant& value) {
    if (def.kind == TFieldKind::Boolean) return BoolText(value.toBool());
    return value;
}

} // namespace

void SetParamsFromRecord(const TMemTable& source, TFbStatement& statement) {
    for (const QString& name : statement.ParamNames()) {
        // A parameter named OLD_PRICE is filled from the field PRICE; booleans are bound as "T" or
        // "F" through ValueForDatabase.
        const QString fieldName = name.startsWith(QStringLiteral("OLD_")) ? name.mid(4) : name;
        const int field = source.FindField(fieldName);
        if (field < 0) continue;
        statement.SetParam(name, ValueForDatabase(source.FieldDef(field), source.Value(field)));
    }
}

void CopyRecord(const TMemTable& source, TMemTable& target, const QString& excluded, bool post) {
    if (!source.Active() || source.IsEmpty()) return;
    EnsureEditMode(&target);
    // Field 0 is never copied; calculated fields and fields missing from source are skipped. The
    // exclusion test is a substring search, so excluded "RECID" also skips a field named "ID".
    for (int field = 1; field < target.FieldCount(); ++field) {
        const TFieldDef& def = target.FieldDef(field);
        const int from = source.FindField(def.name);
        if (from < 0 || def.calculated || excluded.contains(def.name.toUpper())) continue;
        target.SetValue(field, source.Value(from));
    }
    if (post && target.InEditState()) target.Post();
}

bool IsStampField(const QString& name) {
    static const QStringList fields{QStringLiteral("RECID"), QStringLiteral("VERZIO"), QStringLiteral("CD"),
                                    QStringLiteral("CU"),    QStringLiteral("MD"),     QStringLiteral("MU")};
    return fields.contains(name.toUpper());
}

bool InEditState(const TMemTable* table) { return table && table->InEditState(); }

bool HasRows(const TMemTable* table) { return table && table->Active() && !table->IsEmpty(); }

void EnsureOpen(TMemTable* table) {
    if (table && !table->Active()) table->Open();
}

void Reopen(TMemTable* table) {
    if (!table) return;
    table->Close();
    table->Open();
}

void EnsureEditMode(TMemTable* table) {
    if (!table) return;
    EnsureOpen(table);
    // An empty table gets a new row appended; otherwise its current row is edited.
    if (table->InEditState()) return;
    if (table->IsEmpty())
        table->Append();
    else
        table->Edit();
}

void RemoveCurrentRow(TMemTable* table) {
    if (!table || !table->Active()) return;
    switch (table->State()) {
    // An unsaved new row is just discarded; an edited row loses its edits and is then deleted.
    case TTableState::Insert:
        table->Cancel();
        break;
    case TTableState::Edit:
        table->Cancel();
        table->Delete();
        break;
    default:
        if (!table->IsEmpty()) table->Delete();
    }
}

QString SavePosition(TMemTable* table, const QString& fieldName) {
    if (!table) return QString();
    // Controls are disabled before the early returns, so every call must be paired with
    // RestorePosition, which re-enables them even for a table without rows.
    table->DisableControls();
    const int field = table->FindField(fieldName);
    if (!HasRows(table) || field < 0) return QString();
    return TMemTable::ValueText(table->FieldDef(field), table->Value(field));
}

void RestorePosition(TMemTable* table, const QString& fieldName, const QString& value) {
    if (!table) return;
    if (HasRows(table)) {
        // Without a field name or saved value the table simply returns to its first row.
        if (fieldName.isEmpty() || value.isEmpty())
            table->First();
        else
            table->Locate(fieldName, value, true);
    }
    table->EnableControls();
}

QString RecordAsText(const TMemTable* table) {
    if (!HasRows(table)) return QString();
    QString text;
    // Every field except date-time and memo fields, field 0 included, is written as "<NAME=value>"
    // followed by a carriage return.
    for (int field = 0; field < table->FieldCount(); ++field) {
        const TFieldDef& def = table->FieldDef(field);
        if (def.kind == TFieldKind::DateTime || def.kind == TFieldKind::Memo) continue;
        text += QLatin1Char('<') + def.name + QLatin1Char('=') +
                TMemTable::ValueText(def, table->Value(field)).trimmed() + QStringLiteral(">\r");
    }
    return text;
}

void FreeTable(std::unique_ptr<TMemTable>& table) {
    if (table) table->Close();
    table.reset();
    // The busy indicator is hidden only when the UI layer has installed that hook.
    if (DbUiHooks().hideBusy) DbUiHooks().hideBusy();
}

void CommitAndFree(std::unique_ptr<TFbTransaction>& transaction) {
    if (!transaction) return;
    // Moving the pointer out first clears the caller's reference before Commit runs. If Commit
    // throws, the caller's pointer is still null and the local owner deletes the transaction
    // during unwinding.
    std::unique_ptr<TFbTransaction> owned = std::move(transaction);
    owned->Commit();
}

void RollbackAndFree(std::unique_ptr<TFbTransaction>& transaction) {
    if (!transaction) return;
    std::unique_ptr<TFbTransaction> owned = std::move(transaction);
    owned->Rollback();
}

void RollbackQuietly(std::unique_ptr<TFbTransaction>& transaction) {
    try {
        RollbackAndFree(transaction);
    } catch (const EError&) {
    }
}

namespace {

// Texts may hold anything; numbers and dates are written as they read.
QString CsvValue(const TFieldDef& def, const QVariant& value) {
    const QString text = TMemTable::ValueText(def, value);
    // Text fields go through CsvCellText; other values are trimmed with every ";" removed, so they
    // cannot split a column.
    if (def.kind == TFieldKind::String || def.kind == TFieldKind::Memo) return CsvCellText(text);
    return text.trimmed().remove(QLatin1Char(';'));
}

} // namespace

void WriteCsvFile(const QString& fileName, TMemTable& table, const QString& quote) {
    EnsureOpen(&table);
    std::vector<int> fields;
    // Field 0 and memo fields are left out; the same field list drives the header and every row,
    // keeping the columns aligned.
    for (int field = 1; field < table.FieldCount(); ++field)
        if (table.FieldDef(field).kind != TFieldKind::Memo) fields.push_back(field);
    QStringList names;
    for (int field : fields) names << table.FieldDef(field).name;
    QString text = names.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    for (table.First(); !table.Eof(); table.Next()) {
        QStringList values;
        for (int field : fields)
            values << quote + CsvValue(table.FieldDef(field), table.Value(field)) + quote;
        text += values.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    SaveFile(fileName, EncodeWin1250(text));
}
