#pragma once
// A cash voucher being made: its header and item lines, the checks before saving and the save
// itself (number, header and lines in one transaction). Callable without a window.
#include "cashdesk/uVoucherFields.h"
#include "platform/uMemTable.h"

class TFbTransaction;
class TMintaDm;

class TPenztarBizonylat {
public:
    // Made and saved in the given book, recorded as made by the user.
    TPenztarBizonylat(TMintaDm& book, const QString& user);

    // A new receipt (0) or payment (1) of the cash desk, with one empty line being inserted.
    void PrepareNew(const QString& cashDesk, int direction);
    // The reversal of a stored voucher: the opposite direction, the same lines, a new identifier.
    void PrepareReversal(const QString& voucherId);

    // Line editing, as the line panel's buttons do it.
    void NewLine();    // "F2 Új tétel"
    void PostLine();   // "Rögzít"
    void CancelLine(); // "Mégsem"
    void DeleteLine(); // "Töröl"
    // The current line in edit mode (a new one when there is none), for the editors to write into.
    void EditLine();
    void SetLineValue(const QString& field, const QVariant& value);
    void SetHeaderValue(const QString& field, const QVariant& value);

    // The checks in their order, then the save; false (after the message) when refused or failed.
    bool Save();
    void SumLines();

    const QString& CashDesk() const { return m_cashDesk; }
    int Direction() const { return int(FF.Value(VoucherHeader::Direction).toLongLong()); }
    QString VoucherId() const { return FF.Value(VoucherHeader::Id).toString(); }
    // The voucher this one reverses; empty for a new receipt or payment.
    const QString& ReversedId() const { return m_reversedId; }

    TMemTable FF; // the header, one row
    TMemTable TT; // the item lines

private:
    bool CheckDates();
    bool FinishLineInProgress();
    // Every text the code page cannot hold, named by its field, in one message.
    bool CheckCodePage();
    bool StoreVoucher();
    void CheckDateAfterClaim(TFbTransaction& transaction);
    // Reads the desk's kept balance before this voucher; a payment that would take it below zero
    // is saved only when the user says so.
    void ConfirmBalanceAfterClaim(TFbTransaction& transaction);
    void InitLine(TMemTable& lines);
    static QString LineName(const TMemTable& lines);
    bool ReversesUnsignedVoucher() const;
    // Records, in the save's transaction, which voucher this reversal reverses.
    void StoreReversalRecord(TFbTransaction& transaction);
    TMintaDm& m_book;
    QString m_user;
    QString m_cashDesk;
    QString m_reversedId;
    double m_reversedTotal = 0;
    bool m_readingStored = false;
    double m_balanceBefore = 0;
};

// The signed amount: negative for a payment (direction 1), as typed otherwise.
double SignedAmount(int direction, double amount);
