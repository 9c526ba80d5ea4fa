#pragma once
// The cash voucher printout: a receipt or a payment on an A4 page with the company's and the
// partner's blocks, the number and date, the remark, one row per item line, the total in digits and
// in words, and three places to sign.
#include "reports/uMintaRiport.h"

class TMintaDm;

class TRepPenztarBizonylat : public TMintaRiportDataSet {
    Q_OBJECT
public:
    TRepPenztarBizonylat(TMintaDm& book, const QString& user);

    // Prints the book's voucher (on the screen when toScreen is set, else on the printer, empty = the
    // default one). Tables given with rows are printed instead of reading the voucher. False when no
    // voucher has the key (nothing is printed; the user is told) or printing failed.
    static bool PrintVoucher(TMintaDm& book, const QString& user, const QString& voucherId, int copies, const QString& printer, bool toScreen,
                             const TMemTable* header = nullptr, const TMemTable* items = nullptr);
    // False when the voucher has no header row.
    bool LoadVoucher(const QString& voucherId, const TMemTable* header = nullptr, const TMemTable* items = nullptr);
    TReportDataSets DataSets() override;

    TMemTable PFF; // "PenztarFej"
    TMemTable PTT; // "PenztarTetel", in the order the lines were entered

private:
    void DeclareTables();
    void BuildPageHeader();
    void BuildItemBand();
    void BuildSummary();
    void CalculateHeader(TMemTable& header);

    double m_printedTotal = 0; // the sum of the printed item amounts
};

// Prints with the print settings of the cash desk, read now, on the screen when PrintToScreen().
bool PrintVoucherOfDesk(TMintaDm& book, const QString& user, const QString& voucherId, const QString& cashDesk);

// The key of the voucher that bears the number (e.g. HUF000012); empty when none does.
QString VoucherIdByNumber(TMintaDm& book, const QString& number);
