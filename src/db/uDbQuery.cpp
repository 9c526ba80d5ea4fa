#include "db/uDbQuery.h"

TDbQuery::TDbQuery(std::unique_ptr<TFbTransaction> transaction, std::unique_ptr<TFbStatement> statement)
    : m_transaction(std::move(transaction)), m_statement(std::move(statement)) {}

TDbQuery::~TDbQuery() {
    m_statement.reset(); // the statement goes before its transaction
}

int TDbQuery::ColumnIndex(const QString& name) const {
    const std::vector<TFbColumn>& columns = Columns();
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

bool TDbQuery::FetchRow() {
    if (!m_statement->Fetch()) return false;
    std::vector<QVariant> row(size_t(m_statement->ColumnCount()));
    for (int i = 0; i < m_statement->ColumnCount(); ++i) row[size_t(i)] = m_statement->Value(i);
    m_rows.push_back(std::move(row));
    return true;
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

void CopyQueryToTable(const TDbQuery& query, TMemTable& table) {
    const std::vector<TFbColumn>& columns = query.Columns();
    if (table.FieldCount() <= 1) {
        table.Close();
        for (const TFbColumn& column : columns)
            if (table.FindField(column.name) < 0) table.AddField(column.name, FieldKindOf(column.kind), column.length);
    }
    table.Open();
    std::vector<std::pair<int, int>> pairs; // column -> field
    for (size_t column = 0; column < columns.size(); ++column) {
        const int field = table.FindField(columns[column].name);
        if (field > 0 && !table.FieldDef(field).calculated) pairs.emplace_back(int(column), field);
    }
    for (int row = 0; row < query.RowCount(); ++row) {
        table.Append();
        for (const auto& [column, field] : pairs) table.SetValue(field, query.Value(row, column));
        table.Post();
    }
}
