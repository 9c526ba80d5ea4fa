/*
 * Turns the rows of one memory table into a grouped table of amounts: each distinct value of the
 * row field becomes a row, each distinct value of the column field becomes an amount column, and
 * matching amounts are summed. TPivotSource numbers each field's values and rounds each data
 * field's amounts once, caching both per field name, so several pivots over the same table reuse
 * that work. BuildPivot reads three such caches in parallel by row index, groups the amounts by
 * row value, and sorts rows and columns with SortedOrder. It then rebuilds `pivot` and writes one
 * record per row value plus a totals record.
 */
#include "platform/uPivotTable.h"

#include "toolkit/uToolString.h"

#include <QCollator>

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace {

// FNV-1a over the UTF-16 units: for the short texts a pivot groups by it is several times cheaper
// than Qt's keyed string hash, and nothing outside the process picks the keys.
struct TTextHash {
    size_t operator()(const QString& text) const noexcept {
        size_t hash = 1469598103934665603ULL;
        for (const QChar c : text) {
            hash ^= c.unicode();
            hash *= 1099511628211ULL;
        }
        return hash;
    }
};

// The numbers of values in their natural order.
std::vector<int> SortedOrder(const QStringList& names) {
    // Numeric mode compares runs of digits as numbers, so "2" sorts before "10" instead of after
    // it.
    QCollator collator{QLocale(QLocale::Hungarian, QLocale::Hungary)};
    collator.setNumericMode(true);
    std::vector<int> order(size_t(names.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return collator.compare(names[a], names[b]) < 0; });
    return order;
}

} // namespace

// Computed on the first call for a field and cached after that. Example: row texts "A", " B", "A"
// give names [A, B] and ofRow [0, 1, 0], because the texts are trimmed. An unknown field gives
// every row the empty text, so all rows share value 0. An inactive table gives no rows.
const TPivotSource::TValues& TPivotSource::Values(const QString& field) const {
    const auto found = m_values.find(field);
    if (found != m_values.end()) return found->second;
    TValues values;
    std::unordered_map<QString, int, TTextHash> ids;
    const int column = m_table.FindField(field);
    const int rows = m_table.Active() ? m_table.RowCount() : 0;
    values.ofRow.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        const QString name = column < 0 ? QString() : m_table.RowText(row, column).trimmed();
        // On a duplicate text try_emplace keeps the first number, so a value's number is its
        // position in `names`.
        const auto [id, added] = ids.try_emplace(name, int(values.names.size()));
        if (added) values.names << name;
        values.ofRow.push_back(id->second);
    }
    // References into a std::map stay valid across later inserts, so BuildPivot can hold the row,
    // column and amount caches at the same time.
    return m_values.emplace(field, std::move(values)).first->second;
}

// Each amount is rounded to cents before any summing. An unknown field or a null value yields an
// invalid entry, which BuildPivot skips.
const std::vector<QVariant>& TPivotSource::Amounts(const QString& field) const {
    const auto found = m_amounts.find(field);
    if (found != m_amounts.end()) return found->second;
    std::vector<QVariant> amounts;
    const int column = m_table.FindField(field);
    const int rows = m_table.Active() ? m_table.RowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        const QVariant amount = column < 0 ? QVariant() : m_table.RowValue(row, column);
        amounts.push_back(amount.isValid() ? QVariant(RoundToCents(amount.toDouble())) : QVariant());
    }
    return m_amounts.emplace(field, std::move(amounts)).first->second;
}

QStringList BuildPivot(const TPivotSource& source, const TPivotDefinition& definition, TMemTable& pivot) {
    const TPivotSource::TValues& rows = source.Values(definition.rowField);
    const TPivotSource::TValues& found = source.Values(definition.columnField);
    const std::vector<QVariant>& amounts = source.Amounts(definition.dataField);
    // The columns asked for come first; those found are numbered after them.
    QStringList columnNames = definition.fixedColumns;
    // Example: fixed columns [X, Y] and found values [Z, X] give columnNames [X, Y, Z] and
    // columnOfValue [2, 0]. A found value equal to a fixed column reuses that column.
    std::vector<int> columnOfValue(size_t(found.names.size()));
    for (qsizetype value = 0; value < found.names.size(); ++value) {
        qsizetype at = columnNames.indexOf(found.names[value]);
        if (at < 0) {
            at = columnNames.size();
            columnNames << found.names[value];
        }
        columnOfValue[size_t(value)] = int(at);
    }
    struct TCell {
        int column;
        double amount;
    };
    // Rows without an amount add no cell, but their row value still gets a pivot row with an empty
    // amount cell and a total of 0.
    std::vector<std::vector<TCell>> cellsOfRow(size_t(rows.names.size()));
    for (size_t row = 0; row < rows.ofRow.size(); ++row) {
        if (!amounts[row].isValid()) continue;
        cellsOfRow[size_t(rows.ofRow[row])].push_back(TCell{columnOfValue[size_t(found.ofRow[row])], amounts[row].toDouble()});
    }
    // columnOrder[at] is the column shown at position `at`, and fieldOfColumn inverts it. With
    // columnOrder [2, 0, 1], column 2 goes to field 2, column 0 to field 3 and column 1 to field
    // 4.
    const std::vector<int> columnOrder = SortedOrder(columnNames);
    std::vector<int> fieldOfColumn(columnOrder.size());
    // The table is closed before its fields are replaced and opened only after the last field is
    // added.
    pivot.Close();
    pivot.ClearFields();
    pivot.AddField(kPivotRowField, TFieldKind::String, 0);
    QStringList shownColumns;
    for (size_t at = 0; at < columnOrder.size(); ++at) {
        pivot.AddField(PivotColumnField(qsizetype(at)), TFieldKind::Float);
        fieldOfColumn[size_t(columnOrder[at])] = int(at) + 2; // after RecId and the row value
        shownColumns << columnNames[columnOrder[at]];
    }
    pivot.AddField(kPivotTotalField, TFieldKind::Float);
    pivot.Open();
    std::vector<double> columnTotals(columnOrder.size(), 0);
    std::vector<bool> columnHasData(columnOrder.size(), false);
    double grandTotal = 0;
    for (const int r : SortedOrder(rows.names)) {
        std::vector<double> sums(columnOrder.size(), 0);
        // Tracks which columns received any amount, so a column with no amount stays empty while
        // one whose amounts sum to zero shows 0.
        std::vector<bool> present(columnOrder.size(), false);
        for (const TCell& cell : cellsOfRow[size_t(r)]) {
            sums[size_t(cell.column)] += cell.amount;
            present[size_t(cell.column)] = true;
        }
        pivot.Append();
        pivot.SetValue(1, rows.names[r]);
        double rowTotal = 0;
        for (size_t c = 0; c < sums.size(); ++c) {
            if (!present[c]) continue;
            // Each cell is rounded before it is added to the row and column totals, so the totals
            // match the cells as printed.
            const double sum = RoundToCents(sums[c]);
            pivot.SetValue(fieldOfColumn[c], sum);
            rowTotal += sum;
            columnTotals[c] += sum;
            columnHasData[c] = true;
        }
        pivot.SetValue(kPivotTotalField, RoundToCents(rowTotal));
        grandTotal += rowTotal;
        pivot.Post();
    }
    // Without any row value the pivot has its fields but no records, not even the totals record.
    if (!rows.names.isEmpty()) {
        pivot.Append();
        pivot.SetValue(1, kPivotTotal);
        for (size_t c = 0; c < columnTotals.size(); ++c)
            if (columnHasData[c]) pivot.SetValue(fieldOfColumn[c], RoundToCents(columnTotals[c]));
        pivot.SetValue(kPivotTotalField, RoundToCents(grandTotal));
        pivot.Post();
    }
    pivot.First();
    // shownColumns[i] is the caption of field C(i+1).
    return shownColumns;
}
