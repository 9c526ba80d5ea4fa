/*
 * Builds a cross-tab from a memory table. One pass numbers the distinct row and column texts in
 * the order first met and records, under each row, every non-null amount rounded to cents with its
 * column number. The column numbers are then sorted and mapped to pivot fields C1, C2 and so on.
 * Rows are written in sorted order with per-column sums and a row total, and a totals row follows
 * whenever any row exists. TPivotGrid rebuilds its own table and grid columns from these results.
 */
#include "platform/uPivot.h"

#include "platform/uDataGrid.h"
#include "toolkit/uToolString.h"

#include <QCollator>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

const QString kRowField = QStringLiteral("ROWVALUE");
const QString kTotalField = QStringLiteral("VEGOSSZEG");
const QString kTotal = QStringLiteral("Végösszeg");

// Distinct values in the order first met, each with its number.
struct TValues {
    QHash<QString, int> ids;
    QStringList names;
    // Returns the number a text already has, or gives it the next one; e.g. "b", "a", "b" get 0,
    // 1, 0.
    int Id(const QString& name) {
        const auto found = ids.constFind(name);
        if (found != ids.constEnd()) return *found;
        ids.insert(name, int(names.size()));
        names << name;
        return int(names.size()) - 1;
    }
    // The numbers in the values' natural order.
    std::vector<int> Sorted() const {
        QCollator collator{QLocale(QLocale::Hungarian, QLocale::Hungary)};
        // Numeric mode orders digit runs by value, so "2" sorts before "10".
        collator.setNumericMode(true);
        std::vector<int> order(size_t(names.size()));
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return collator.compare(names[a], names[b]) < 0; });
        return order;
    }
};

// A field that is missing (-1) reads as empty text, so every source row falls under a single empty
// value.
QString Text(const TMemTable& table, int row, int field) {
    return field < 0 ? QString() : table.RowValue(row, field).toString().trimmed();
}

} // namespace

QStringList BuildPivot(const TMemTable& source, const TPivotDefinition& definition, TMemTable& pivot) {
    TValues rows, columns;
    // Fixed columns take the first numbers, so they show even without data; a found value equal to
    // one of them reuses its number.
    for (const QString& fixed : definition.fixedColumns) columns.Id(fixed);
    struct TCell {
        int column;
        double amount;
    };
    std::vector<std::vector<TCell>> cellsOfRow;
    const int rowField = source.FindField(definition.rowField);
    const int columnField = source.FindField(definition.columnField);
    const int dataField = source.FindField(definition.dataField);
    // An inactive source adds no rows; the pivot then holds only the columns.
    for (int row = 0; source.Active() && row < source.RowCount(); ++row) {
        const int r = rows.Id(Text(source, row, rowField));
        const int c = columns.Id(Text(source, row, columnField));
        // The list grows before the amount is checked, so a row whose amounts are all null still
        // becomes a pivot row, just with no cells.
        if (size_t(r) >= cellsOfRow.size()) cellsOfRow.resize(size_t(r) + 1);
        const QVariant amount = dataField < 0 ? QVariant() : source.RowValue(row, dataField);
        if (amount.isValid()) cellsOfRow[size_t(r)].push_back(TCell{c, RoundToCents(amount.toDouble())});
    }
    const std::vector<int> columnOrder = columns.Sorted();
    std::vector<int> fieldOfColumn(columnOrder.size());
    pivot.Close();
    pivot.ClearFields();
    pivot.AddField(kRowField, TFieldKind::String, 0);
    QStringList shownColumns;
    for (size_t at = 0; at < columnOrder.size(); ++at) {
        pivot.AddField(QStringLiteral("C%1").arg(at + 1), TFieldKind::Float);
        // The list is indexed by value number. Field 0 is RecId and field 1 the row value, so
        // sorted position 0 lands in field 2, C1.
        fieldOfColumn[size_t(columnOrder[at])] = int(at) + 2; // after RecId and the row value
        shownColumns << columns.names[columnOrder[at]];
    }
    pivot.AddField(kTotalField, TFieldKind::Float);
    pivot.Open();
    std::vector<double> columnTotals(columnOrder.size(), 0);
    std::vector<bool> columnHasData(columnOrder.size(), false);
    double grandTotal = 0;
    for (const int r : rows.Sorted()) {
        std::vector<double> sums(columnOrder.size(), 0);
        std::vector<bool> present(columnOrder.size(), false);
        // Cells of the same column add up; present marks the columns that had any amount, so cells
        // without one stay null instead of 0.
        for (const TCell& cell : cellsOfRow.size() > size_t(r) ? cellsOfRow[size_t(r)] : std::vector<TCell>{}) {
            sums[size_t(cell.column)] += cell.amount;
            present[size_t(cell.column)] = true;
        }
        pivot.Append();
        pivot.SetValue(1, rows.names[r]);
        double rowTotal = 0;
        for (size_t c = 0; c < sums.size(); ++c) {
            if (!present[c]) continue;
            // Each cell sum is rounded again before it feeds the row and column totals, so the
            // totals add the amounts as shown.
            const double sum = RoundToCents(sums[c]);
            pivot.SetValue(fieldOfColumn[c], sum);
            rowTotal += sum;
            columnTotals[c] += sum;
            columnHasData[c] = true;
        }
        pivot.SetValue(kTotalField, RoundToCents(rowTotal));
        grandTotal += rowTotal;
        pivot.Post();
    }
    // The totals row is written only when there are rows; a column that had no data at all stays
    // null in it.
    if (!rows.names.isEmpty()) {
        pivot.Append();
        pivot.SetValue(1, kTotal);
        for (size_t c = 0; c < columnTotals.size(); ++c)
            if (columnHasData[c]) pivot.SetValue(fieldOfColumn[c], RoundToCents(columnTotals[c]));
        pivot.SetValue(kTotalField, RoundToCents(grandTotal));
        pivot.Post();
    }
    pivot.First();
    return shownColumns;
}

TPivotGrid::TPivotGrid(const TPivotDefinition& definition, QWidget* parent) : QWidget(parent), m_definition(definition) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_caption = new QLabel(QStringLiteral("%1 – %2 / %3").arg(definition.dataCaption, definition.rowCaption, definition.columnCaption), this);
    m_grid = new TDataGrid(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_grid, 1);
    // Building from an empty, closed table shows the fixed columns and no rows from the start.
    Build(TMemTable());
}

void TPivotGrid::Build(const TMemTable& source) {
    // The grid is unbound while BuildPivot closes m_table and changes its fields, and is bound
    // again only after its columns are laid out.
    m_grid->SetTable(nullptr);
    const QStringList columns = BuildPivot(source, m_definition, m_table);
    m_grid->ClearColumns();
    m_grid->AddColumn(kRowField, m_definition.rowCaption, 200);
    // Grid column names follow BuildPivot's C1… numbering by position in the returned list; an
    // empty value is captioned "(üres)".
    for (qsizetype at = 0; at < columns.size(); ++at)
        m_grid->AddColumn(QStringLiteral("C%1").arg(at + 1), columns[at].isEmpty() ? QStringLiteral("(üres)") : columns[at], 80)
            .format = QStringLiteral(",0.00");
    TGridColumn& total = m_grid->AddColumn(kTotalField, kTotal, 90);
    total.format = QStringLiteral(",0.00");
    total.bold = true;
    m_grid->SetTable(&m_table);
    m_grid->ApplyColumns();
}
