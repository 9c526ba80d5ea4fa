#pragma once
// An open query: every row of its result read into memory, its transaction still running until
// the query is closed.
#include "db/uFbClient.h"
#include "platform/uMemTable.h"

#include <memory>
#include <vector>

class TDbQuery {
public:
    TDbQuery(std::unique_ptr<TFbTransaction> transaction, std::unique_ptr<TFbStatement> statement);
    ~TDbQuery();

    const QString& Sql() const { return m_statement->Sql(); }
    const std::vector<TFbColumn>& Columns() const { return m_statement->Columns(); }
    int ColumnIndex(const QString& name) const; // -1 when missing; without regard to case
    int RowCount() const { return int(m_rows.size()); }
    const QVariant& Value(int row, int column) const { return m_rows[size_t(row)][size_t(column)]; }

    // Reads the next row from the database; false at the end.
    bool FetchRow();
    // Commits the query's transaction if it still runs.
    void Finish();

    bool showedBusy = false;

private:
    std::unique_ptr<TFbTransaction> m_transaction;
    std::unique_ptr<TFbStatement> m_statement;
    std::vector<std::vector<QVariant>> m_rows;
};

TFieldKind FieldKindOf(TColumnKind kind);

// Appends every row of the query to the table, field by field by matching name, running the table's
// new-row and before-post handlers once per row. A table with no fields of its own takes the columns.
void CopyQueryToTable(const TDbQuery& query, TMemTable& table);
