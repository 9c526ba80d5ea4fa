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

TTableFiller::TTableFiller(const TDbQuery& query, TMemTable& table) : m_query(query), m_table(table) {
    const std::vector<TFbColumn>& columns = query.Columns();
    if (table.FieldCount() <= 1) {
        table.Close();
        for (const TFbColumn& column : columns)
            if (table.FindField(column.name) < 0) table.AddField(column.name, FieldKindOf(column.kind), column.length);
    }
    table.Open();
    for (size_t column = 0; column < columns.size(); ++column) {
        const int field = table.FindField(columns[column].name);
        if (field > 0 && !table.FieldDef(field).calculated) m_columnToField.emplace_back(int(column), field);
    }
}

void TTableFiller::AddCurrentRow() {
    m_table.Append();
    for (const auto& [column, field] : m_columnToField) m_table.SetValue(field, m_query.Value(column));
    m_table.Post();
}
