#pragma once
// The monthly breakdowns' data: per title, cost centre or customer of a cash desk, the current month's
// total and the totals of the twelve months before it, with how much the current month differs from
// each of them.
#include <QString>

class TMemTable;
class TMintaDm;

// What a breakdown groups by.
enum class TBreakdownBy { Title, CostCentre, Customer };

constexpr int kBreakdownMonths = 12;
// The fields of the n-th month back (1 … 12): its total (F1 …) and how much the current month
// differs from it (E1 …).
QString MonthTotalField(int n);
QString MonthDifferenceField(int n);

class TMonthlyBreakdown {
public:
    // Declares the rows' fields: KOD (text 90), AKTHONAP (the current month), F1 … F12 (the 1st … 12th
    // month before it, empty when there was no movement) and the calculated E1 … E12 (AKTHONAP − Fn).
    TMonthlyBreakdown(TMintaDm& module, TBreakdownBy by, TMemTable& rows);

    // The signed totals of every voucher of the desk, of any date and status, per code, year and month.
    QString Statement(const QString& cashDesk) const;
    // One row per code in Hungarian order; a month older than twelve months back, or later than the
    // current one, is in no column (its code still has a row). Without any movement the rows are
    // left as they were.
    void Load(const QString& cashDesk);

private:
    void DeclareFields();

    TMintaDm& m_module;
    TBreakdownBy m_by;
    TMemTable& m_rows;
};
