#pragma once
// A pivot table of our own: one row field, one column field and one summed data field with row and
// column grand totals, built in one pass over a memory table into another. Rows and columns follow
// their values' natural order (Hungarian collation); amounts are summed in whole cents.
#include "platform/uMemTable.h"

#include <QStringList>

#include <map>
#include <vector>

// The fields of a built pivot: the row's value, the amount columns C1, C2 … and the row's total; the
// caption of the totals.
inline const QString kPivotRowField = QStringLiteral("ROWVALUE");
inline const QString kPivotTotalField = QStringLiteral("VEGOSSZEG");
inline const QString kPivotTotal = QStringLiteral("Végösszeg");
inline QString PivotColumnField(qsizetype at) { return QStringLiteral("C%1").arg(at + 1); }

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
