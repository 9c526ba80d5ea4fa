#pragma once
// A read-only Qt item model over an in-memory table: one column per field, posted rows only.
#include <QAbstractTableModel>
#include <QPointer>

class TMemTable;

class TMemTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TMemTableModel(TMemTable* table, QObject* parent = nullptr);

    TMemTable* Table() const { return m_table; }
    int ColumnOfField(const QString& fieldName) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void OnRowChanged(int row);

    QPointer<TMemTable> m_table;
    int m_rows = 0;
    int m_columns = 0;
};
