#pragma once
// What the voucher browser shows, for the views that analyse the same desk and period.
#include <QString>

class TDataGrid;
class TMemTable;

class TShownVouchers {
public:
    virtual ~TShownVouchers() = default;
    // The desk shown; empty when none is chosen.
    virtual const QString& CashDesk() const = 0;
    // The SQL condition of the period shown.
    virtual QString PeriodFilter() const = 0;
    virtual TMemTable& Vouchers() = 0;
    virtual TDataGrid& VoucherGrid() = 0;
};
