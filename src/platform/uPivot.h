#pragma once
// A pivot table of our own: one row field, one column field and one summed data field with row and
// column grand totals, built in one pass over a memory table and shown in a data grid. Rows and
// columns follow their values' natural order (Hungarian collation); amounts are summed in whole cents.
#include "platform/uMemTable.h"

#include <QStringList>
#include <QWidget>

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

// Fills `pivot` with the field ROWVALUE, one amount field per column value (C1, C2 … captioned by
// the values, in order) and VEGOSSZEG; the last row, "Végösszeg", holds the column totals.
// Returns the column values in their order.
QStringList BuildPivot(const TMemTable& source, const TPivotDefinition& definition, TMemTable& pivot);

class TPivotGrid : public QWidget {
    Q_OBJECT
public:
    TPivotGrid(const TPivotDefinition& definition, QWidget* parent = nullptr);
    void Build(const TMemTable& source);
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
