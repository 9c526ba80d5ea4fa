/*
 * Mirrors a TMemTable as a flat Qt table model. The constructor takes the table's row and column
 * counts, then turns each table signal into the matching begin/end model notification, changing
 * the kept row count between the two calls. Cells are read straight from the table's posted row
 * values, so an edit or insert buffer never shows until it is posted. The table is held through a
 * QPointer, so once it is destroyed every read returns an empty value.
 */
#include "platform/uMemTableModel.h"

#include "platform/uMemTable.h"

TMemTableModel::TMemTableModel(TMemTable* table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table) {
    m_rows = table->RowCount();
    m_columns = table->FieldCount();
    // A reset reads both counts again; when the table is gone, the model becomes empty.
    connect(table, &TMemTable::tableReset, this, [this] {
        beginResetModel();
        m_rows = m_table ? m_table->RowCount() : 0;
        m_columns = m_table ? m_table->FieldCount() : 0;
        endResetModel();
    });
    connect(table, &TMemTable::rowAboutToBeInserted, this,
            [this](int row) { beginInsertRows(QModelIndex(), row, row); });
    // The count rises only between beginInsertRows and endInsertRows, so rowCount matches what the
    // view has been told at each step.
    connect(table, &TMemTable::rowInserted, this, [this] {
        ++m_rows;
        endInsertRows();
    });
    connect(table, &TMemTable::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
    connect(table, &TMemTable::rowRemoved, this, [this] {
        --m_rows;
        endRemoveRows();
    });
    connect(table, &TMemTable::rowChanged, this, &TMemTableModel::OnRowChanged);
}

int TMemTableModel::ColumnOfField(const QString& fieldName) const {
    return m_table ? m_table->FindField(fieldName) : -1;
}

int TMemTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int TMemTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns; }

QVariant TMemTableModel::data(const QModelIndex& index, int role) const {
    if (!m_table || !checkIndex(index, CheckIndexOption::IndexIsValid)) return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
    return m_table->RowValue(index.row(), index.column());
}

QVariant TMemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !m_table) return QVariant();
    // Vertical headers number the rows from 1, e.g. row index 0 shows as 1.
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= m_columns) return QVariant();
    return m_table->FieldDef(section).name;
}

// A changed row refreshes all of its columns at once, from column 0 to the last.
void TMemTableModel::OnRowChanged(int row) {
    emit dataChanged(index(row, 0), index(row, m_columns - 1));
}
