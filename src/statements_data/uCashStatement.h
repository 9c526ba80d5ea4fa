#pragma once
// The cash statements' data: the item lines of one cash desk's vouchers dated in an interval, and the
// pivot tables that break them down by partner, title, cost centre, month and direction.
#include "platform/uMemTable.h"
#include "platform/uPivotTable.h"

#include <QDate>

#include <deque>

class TMintaDm;

// One tab of a statement: its pivot table over the item lines, built on every load.
struct TStatementPivot {
    QString name;    // Lap1 … Lap9
    QString caption; // the tab's caption
    TPivotDefinition definition;
    TMemTable table;     // BuildPivot's table
    QStringList columns; // the values of its amount columns C1, C2 …, in order
};

class TCashStatement {
public:
    // The pivots of the tabs named, in the order the tabs stand.
    TCashStatement(TMintaDm& module, const QStringList& tabs);

    // The item lines of the desk's vouchers dated from `first` to `last`, whatever their status.
    static QString Statement(const QString& cashDesk, const QDate& first, const QDate& last);
    // Loads those lines into MM1 and builds every pivot from them.
    void Load(const QString& cashDesk, const QDate& first, const QDate& last);
    // No lines, empty pivots.
    void Clear();

    std::deque<TStatementPivot>& Pivots() { return m_pivots; }
    // The pivot of the tab named; a name not asked for is a fault of the caller.
    const TStatementPivot& Pivot(const QString& name) const;

    // The item lines with the month of KELT (HONAP, "03.hó") and the direction (SIRANY, "BE"/"KI").
    TMemTable MM1;

private:
    void DeclareLines();
    void BuildPivots();

    TMintaDm& m_module;
    std::deque<TStatementPivot> m_pivots;
};
