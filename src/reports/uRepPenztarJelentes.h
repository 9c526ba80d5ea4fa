#pragma once
// The periodic cash report: the cash desk, the company, the period and its opening balance, one line
// per voucher with its signed amount and the running balance, and the total and the closing
// balance. Always shown in the preview, from where it is printed or saved.
#include "reports/uMintaRiport.h"

class TMintaDm;

class TRepPenztarJelentes : public TMintaRiportDataSet {
    Q_OBJECT
public:
    // Reads the period from the given book.
    TRepPenztarJelentes(TMintaDm& book, const QString& user);

    // Shows the report of the listed vouchers of a period (closing key, empty for the open one).
    static void PrintCashReport(TMintaDm& book, const QString& user, const TMemTable& vouchers, const QString& closingId, const QString& cashDesk);
    // Writes the report of a period straight from the book into a PDF file, the vouchers read a
    // batch at a time and the pages painted one at a time, so a period of any length takes the
    // memory of a few pages. Throws EError; the target is then left as it was.
    static void WritePeriodPdf(TMintaDm& book, const QString& user, const QString& cashDesk, const QString& closingId, const QString& path);
    void LoadCashHeader(const QString& closingId, const QString& cashDesk);
    // Takes the vouchers in their order; the running balances are counted again from the opening
    // balance in whole cents, so the report adds up whatever the list held.
    void LoadVouchers(const TMemTable& vouchers);
    // Gives the listed vouchers their running balances from the balance before the first; returns
    // the balance after the last, on which the list is left.
    double AddRunningBalances(double balance);
    double OpeningBalance() const;
    // The denomination count stored with the period's closing, printed after the summary: a title
    // row, the counted rows and their total; nothing when none was stored.
    void LoadDenominationCount(const QString& closingId);
    TReportDataSets DataSets() override;

    TMemTable FF; // "PenztarBiz"
    TMemTable CC; // "Cimletjegyzek": printed texts of the count

private:
    void BuildPageHeader();
    void BuildVoucherBand();
    void BuildSummary();
    void BuildDenominationBand();
    void AppendCountRow(const QString& denomination, const QString& count, const QString& amount);
};

// The report of a period read from the database: the open one (empty key) or a closed one.
void ShowPeriodCashReport(TMintaDm& book, const QString& user, const QString& cashDesk, const QString& closingId);
// The key of the cash desk's closing with that sequence number; empty when there is none.
QString ClosingIdByNumber(TMintaDm& book, const QString& cashDesk, int number);
