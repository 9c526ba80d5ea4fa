#pragma once
// Closing a cash desk: the opening closing sets the starting balance; a regular closing checks the
// counted cash against the kept balance and closes every open voucher. Callable without a window.
#include "cashdesk/uCimletjegyzekAdat.h"
#include "platform/uMemTable.h"

#include <functional>
#include <memory>

class TDbHelper;
class TFbTransaction;
class TMintaDm;

class TPenztarZaras {
public:
    // Recorded in the given book as made by the user.
    TPenztarZaras(TMintaDm& book, const QString& user);

    void PrepareClosing(const QString& cashDesk);
    void SetCountedBalance(const QVariant& balance); // an empty value counts as 0
    void SetRemark(const QString& remark);
    // Stored with the closing; an empty count stores nothing.
    void SetDenominationCount(TDenominationCounts counts) { m_count = std::move(counts); }
    const TDenominationCounts& DenominationCount() const { return m_count; }
    // "Lezár": true when the closing was recorded; false (after its one message) when refused or failed.
    bool Close();

    QString ClosingId() const { return MM.Value(QStringLiteral("PZID")).toString(); }
    double CountedBalance() const { return MM.Value(QStringLiteral("ZARTEGYENLEG")).toDouble(); }
    const QString& CashDesk() const { return m_cashDesk; }

    // Asks for the opening closing (the window sets the digit confirmation); without it the opening
    // is not confirmed.
    std::function<bool(const QString&)> ConfirmOpening;

    TMemTable MM;

private:
    bool CloseOpening();
    bool CloseRegular(const QString& latestClosingId);
    bool BalanceMatches(double keptBalance);
    static std::unique_ptr<TFbTransaction> StartClosingTransaction(TDbHelper& helper);
    void InsertClosing(TDbHelper& helper, TFbTransaction& transaction);

    TMintaDm& m_book;
    QString m_user;
    QString m_cashDesk;
    TDenominationCounts m_count;
};
