#pragma once
// The data of the voucher list's analysis tabs, over the cash desk and period the list shows: every
// item line, the daily totals, the signed totals per cost centre and per title, and the item-line
// totals the main window's summary adds up.
#include "platform/uMemTable.h"

class TMintaDm;

// The desk and period a view covers: the desk's code and the period's condition (PeriodFilter).
struct TAnalysedPeriod {
    QString cashDesk;
    QString filter;
};

class TVoucherAnalysis {
public:
    explicit TVoucherAnalysis(TMintaDm& module);

    // MM1: the item lines, each joined with its voucher, in the order the database returns them.
    void LoadItemLines(const TAnalysedPeriod& period);
    // MM2: per day, the vouchers (not lines) and their signed total.
    void LoadDailyMovements(const TAnalysedPeriod& period);
    // MM3 and MM4: the signed totals per cost centre and per title.
    void LoadCostCentreTotals(const TAnalysedPeriod& period);
    void LoadTitleTotals(const TAnalysedPeriod& period);
    // Adds the signed item-line totals to the summary's rows ("Jogcímek", title) and ("Költséghelyek",
    // cost centre), appending a row for a key met first; with a voucher, only that voucher's lines.
    // Keys come in the order of the voucher that has them first. Without a desk nothing is added.
    void AddLineTotals(const TAnalysedPeriod& period, TMemTable& summary, const QString& voucherId = QString());
    // After every reload of the list: all four are empty until loaded again.
    void Close();

    TMemTable MM1, MM2, MM3, MM4;

private:
    void LoadTotals(const TAnalysedPeriod& period, TMemTable& table, const QString& field);

    TMintaDm& m_module;
};
