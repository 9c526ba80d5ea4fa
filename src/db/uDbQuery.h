#pragma once
// An open query: a forward cursor over the rows of a result, its transaction running until the
// query is closed.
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
    // Moves to the next row; false at the end.
    bool Next() { return m_statement->Fetch(); }
    const QVariant& Value(int column) const { return m_statement->Value(column); }
    // Commits the query's transaction if it still runs.
    void Finish();
    // Runs the query again in the same transaction, before its first row.
    void Reopen();

    bool showedBusy = false;

private:
    std::unique_ptr<TFbTransaction> m_transaction;
    std::unique_ptr<TFbStatement> m_statement;
};

TFieldKind FieldKindOf(TColumnKind kind);

// Appends rows of a query to a memory table, field by field by matching name, running the table's
// new-row and before-post handlers once per row. A table with no fields of its own takes the columns.
class TTableFiller {
public:
    TTableFiller(const TDbQuery& query, TMemTable& table);
    void AddCurrentRow();

private:
    struct TCopy {
        int column;
        int field;
        bool asIs; // the column's values already are of the field's kind and within its width
    };

    const TDbQuery& m_query;
    TMemTable& m_table;
    std::vector<TCopy> m_copies;
};
