#pragma once
// A pivot table shown in a data grid under a caption naming its data, row and column fields.
#include "platform/uPivotTable.h"

#include <QWidget>

class QLabel;
class TDataGrid;

class TPivotGrid : public QWidget {
    Q_OBJECT
public:
    TPivotGrid(const TPivotDefinition& definition, QWidget* parent = nullptr);
    // Shows a table BuildPivot made with this definition; `columns` are the values of its amount columns.
    void Show(TMemTable& pivot, const QStringList& columns);
    TDataGrid* Grid() const { return m_grid; }

private:
    TPivotDefinition m_definition;
    QLabel* m_caption;
    TDataGrid* m_grid;
};
