/*
 * Pairs an open statement with the transaction it runs in, and copies its rows into memory tables.
 * TDbQuery owns both; Finish closes the cursor and then commits, and Reopen runs the statement
 * again in the same transaction. TTableFiller, built on an open query, matches result columns to
 * table fields by name once; AddCurrentRow then copies the current row, converting only the values
 * ArriveAsStored marks as needing it.
 */
#include "db/uDbQuery.h"

TDbQuery::TDbQuery(std::unique_ptr<TFbTransaction> transaction, std::unique_ptr<TFbStatement> statement)
    : m_transaction(std::move(transaction)), m_statement(std::move(statement)) {}

TDbQuery::~TDbQuery() {
    m_statement.reset(); // the statement goes before its transaction
}

void TDbQuery::Finish() {
    m_statement->Close();
    m_transaction->Commit();
}

void TDbQuery::Reopen() {
    m_statement->Close();
    m_statement->Open(*m_transaction);
}

// Date, time and date-time all become date-time fields; text maps to a string field.
TFieldKind FieldKindOf(TColumnKind kind) {
    switch (kind) {
    case TColumnKind::Integer:
        return TFieldKind::Integer;
    case TColumnKind::Float:
        return TFieldKind::Float;
    case TColumnKind::Date:
    case TColumnKind::Time:
    case TColumnKind::DateTime:
        return TFieldKind::DateTime;
    case TColumnKind::Memo:
        return TFieldKind::Memo;
    case TColumnKind::Boolean:
        return TFieldKind::Boolean;
    case TColumnKind::Text:
        break;
    }
    return TFieldKind::String;
}

namespace {
// True when every value of the column is stored by the field as it arrives. Dates and times of day
// arrive as QDate and QTime and are widened to moments.
bool ArriveAsStored(const TFbColumn& column, const TFieldDef& field) {
    // A text column of length 30 goes as-is into a string field of size 40 but is coerced into one
    // of size 20; a text column of unknown length goes as-is only into an unsized string or a
    // memo.
    switch (column.kind) {
    case TColumnKind::Text:
        return field.kind == TFieldKind::Memo ||
               (field.kind == TFieldKind::String && (field.size <= 0 || (column.length > 0 && column.length <= field.size)));
    case TColumnKind::Memo:
        return field.kind == TFieldKind::Memo || (field.kind == TFieldKind::String && field.size <= 0);
    case TColumnKind::Integer:
    case TColumnKind::Float:
    case TColumnKind::DateTime:
    case TColumnKind::Boolean:
        return field.kind == FieldKindOf(column.kind);
    case TColumnKind::Date:
    case TColumnKind::Time:
        break;
    }
    return false;
}
} // namespace

TTableFiller::TTableFiller(const TDbQuery& query, TMemTable& table) : m_query(query), m_table(table) {
    const std::vector<TFbColumn>& columns = query.Columns();
    // A table with at most one field gets a field per column, skipping names it already has;
    // otherwise its fields stay and unmatched columns are dropped.
    if (table.FieldCount() <= 1) {
        table.Close();
        for (const TFbColumn& column : columns)
            if (table.FindField(column.name) < 0) table.AddField(column.name, FieldKindOf(column.kind), column.length);
    }
    table.Open();
    for (size_t column = 0; column < columns.size(); ++column) {
        const int field = table.FindField(columns[column].name);
        // Columns whose field index is 0 or below, or whose field is calculated, are not copied.
        if (field <= 0 || table.FieldDef(field).calculated) continue;
        m_copies.push_back(TCopy{int(column), field, ArriveAsStored(columns[column], table.FieldDef(field))});
    }
}

// Reads the query's current row, so it is called only after Next has returned true.
void TTableFiller::AddCurrentRow() {
    m_table.AppendFilled([this](QVariant* row) {
        for (const TCopy& copy : m_copies) {
            const QVariant& value = m_query.Value(copy.column);
            row[copy.field] = copy.asIs ? value : TMemTable::Coerce(m_table.FieldDef(copy.field), value);
        }
    });
}
