/*
 * Lays out a caption over a data grid. Show rebuilds the grid's columns for a pivot table: the row
 * field, one amount column per column value with empty values captioned "(üres)", and a bold total
 * column, all amounts in a grouped two-decimal format.
 */
#include "platform/widgets/uPivotGrid.h"

#include "platform/widgets/uDataGrid.h"

#include <QLabel>
#include <QVBoxLayout>

TPivotGrid::TPivotGrid(const TPivotDefinition& definition, QWidget* parent) : QWidget(parent), m_definition(definition) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_caption =
        new QLabel(QStringLiteral("%1 – %2 / %3").arg(definition.dataCaption, definition.rowCaption, definition.columnCaption), this);
    m_grid = new TDataGrid(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_grid, 1);
}

void TPivotGrid::Show(TMemTable& pivot, const QStringList& columns) {
    // The grid is detached while its columns are replaced; ApplyColumns runs only after the new
    // table is attached.
    m_grid->SetTable(nullptr);
    m_grid->ClearColumns();
    m_grid->AddColumn(kPivotRowField, m_definition.rowCaption, 200);
    for (qsizetype at = 0; at < columns.size(); ++at)
        m_grid->AddColumn(PivotColumnField(at), columns[at].isEmpty() ? QStringLiteral("(üres)") : columns[at], 80).format =
            QStringLiteral(",0.00");
    TGridColumn& total = m_grid->AddColumn(kPivotTotalField, kPivotTotal, 90);
    total.format = QStringLiteral(",0.00");
    total.bold = true;
    m_grid->SetTable(&pivot);
    m_grid->ApplyColumns();
}
