#pragma once
// The periodic cash report: the cash desk, the company, the period and its opening balance, one line
// per voucher with its signed amount and the running balance, and the total and the closing
// balance. Always shown in the preview, from where it is printed or saved.
#include "reports/uMintaRiport.h"

class TRepPenztarJelentes : public TMintaRiportDataSet {
    Q_OBJECT
public:
    TRepPenztarJelentes();

    // Shows the report of the listed vouchers of a period (closing key, empty for the open one).
    static void PrintCashReport(const TMemTable& vouchers, const QString& closingId, const QString& cashDesk);
    void LoadCashHeader(const QString& closingId, const QString& cashDesk);
    // Takes the vouchers in their order; the running balances are counted again from the opening
    // balance in whole cents, so the report adds up whatever the list held.
    void LoadVouchers(const TMemTable& vouchers);
    TReportDataSets DataSets() override;

    TMemTable FF; // "PenztarBiz"

private:
    void BuildPageHeader();
    void BuildVoucherBand();
    void BuildSummary();
};

// The report of a period read from the database: the open one (empty key) or a closed one.
void ShowPeriodCashReport(const QString& cashDesk, const QString& closingId);
// The key of the cash desk's closing with that sequence number; empty when there is none.
QString ClosingIdByNumber(const QString& cashDesk, int number);
