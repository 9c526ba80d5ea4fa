#pragma once
// A pivot table of our own: one row field, one column field and one summed data field with row and
// column grand totals, built in one pass over a memory table and shown in a data grid. Rows and
// columns follow their values' natural order (Hungarian collation); amounts are summed in whole cents.
#include "platform/uMemTable.h"

#include <QStringList>
#include <QWidget>

#include <map>
#include <vector>

class QLabel;
class TDataGrid;

struct TPivotDefinition {
    QString rowField;
    QString rowCaption;
    QString columnField;
    QString columnCaption;
    QString dataField;
    QString dataCaption;
    // Columns shown even without data (e.g. every month of a year), merged with those found.
    QStringList fixedColumns;
};

// The rows of a table as pivots read them: each field's distinct values numbered once, however many
// pivots group by it, and the amounts of the data field in whole cents.
class TPivotSource {
public:
    struct TValues {
        QStringList names;      // in the order first met
        std::vector<int> ofRow; // the number of each row's value
    };

    explicit TPivotSource(const TMemTable& table) : m_table(table) {}
    const TMemTable& Table() const { return m_table; }
    const TValues& Values(const QString& field) const;
    // An invalid amount is a row without one.
    const std::vector<QVariant>& Amounts(const QString& field) const;

private:
    const TMemTable& m_table;
    mutable std::map<QString, TValues> m_values;
    mutable std::map<QString, std::vector<QVariant>> m_amounts;
};

// Fills `pivot` with the field ROWVALUE, one amount field per column value (C1, C2 … captioned by
// the values, in order) and VEGOSSZEG; the last row, "Végösszeg", holds the column totals.
// Returns the column values in their order.
QStringList BuildPivot(const TPivotSource& source, const TPivotDefinition& definition, TMemTable& pivot);

class TPivotGrid : public QWidget {
    Q_OBJECT
public:
    TPivotGrid(const TPivotDefinition& definition, QWidget* parent = nullptr);
    void Build(const TPivotSource& source);
    void SetFixedColumns(const QStringList& columns) { m_definition.fixedColumns = columns; }
    const TPivotDefinition& Definition() const { return m_definition; }
    TDataGrid* Grid() const { return m_grid; }
    TMemTable& Table() { return m_table; }

private:
    TPivotDefinition m_definition;
    TMemTable m_table;
    QLabel* m_caption;
    TDataGrid* m_grid;
};
