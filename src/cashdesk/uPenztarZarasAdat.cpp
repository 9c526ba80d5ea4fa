/*
 * Records a cash desk closing held in one in-memory row, MM. PrepareClosing must run first: it
 * fixes the desk and gives the row a new identifier, after which the counted balance, remark and
 * denomination count can be set. Close checks the entered values, reads the desk's latest closing,
 * and chooses the opening closing when there is none and the regular one otherwise. Each path
 * rereads the latest closing inside its own transaction and throws EChangedMeanwhile when another
 * workstation got there first. Close turns that and any other EError into a single message.
 */
#include "cashdesk/uPenztarZarasAdat.h"

#include "appcore/uToolMessage.h"
#include "cashdesk/uCashDesk.h"
#include "db/uDbHelper.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolCodepage.h"
#include "toolkit/uToolString.h"

#include <cmath>

namespace {

// Another workstation changed the desk's closings after this one read them.
class EChangedMeanwhile : public EError {
public:
    using EError::EError;
};

// The previous closing is always inserted as NULL and CD takes the server's time; a regular
// closing is linked to its predecessor afterwards by the book's procedure.
const QString kClosingInsert = QStringLiteral(
    "INSERT INTO TBPENZTARZARAS (PZID,DEV,KELT,ELOZOPZID,ZARTEGYENLEG,SORSZ,MEGJ,CU,CD) "
    "VALUES (:PZID,:DEV,:KELT,NULL,:ZARTEGYENLEG,:SORSZ,:MEGJ,:CU,CURRENT_TIMESTAMP)");
// Half a cent: with 100.00 kept, a count of 100.004 matches and one of 100.01 does not.
constexpr double kTolerance = 0.005;

QString NextClosingNumberSql(const QString& cashDesk) {
    // A desk with no closing yet gives NULL, which converts to 0, so its first closing gets number
    // 1.
    return QStringLiteral("SELECT MAX(SORSZ) FROM TBPENZTARZARAS WHERE DEV=") + Quote(cashDesk);
}

const QString kClosingFailed = QStringLiteral("Pénztár zárás sikertelen! Elenőrizze az egyenleget!");

EChangedMeanwhile ClosedMeanwhile() {
    return EChangedMeanwhile(QStringLiteral("Közben egy másik munkaállomás lezárta ezt a pénztárat."));
}

EChangedMeanwhile OpenedMeanwhile() {
    return EChangedMeanwhile(QStringLiteral("Közben egy másik munkaállomás már megnyitotta ezt a pénztárat."));
}

} // namespace

TPenztarZaras::TPenztarZaras(TMintaDm& book, const QString& user) : m_book(book), m_user(user) {
    MM.AddField(QStringLiteral("PZID"), TFieldKind::String, 14);
    MM.AddField(QStringLiteral("DEV"), TFieldKind::String, 40);
    MM.AddField(QStringLiteral("KELT"), TFieldKind::DateTime);
    MM.AddField(QStringLiteral("ELOZOPZID"), TFieldKind::String, 14);
    MM.AddField(QStringLiteral("ZARTEGYENLEG"), TFieldKind::Float);
    MM.AddField(QStringLiteral("SORSZ"), TFieldKind::Integer);
    MM.AddField(QStringLiteral("MEGJ"), TFieldKind::Memo);
    MM.AddField(QStringLiteral("CU"), TFieldKind::String, 40);
    MM.AddField(QStringLiteral("CD"), TFieldKind::DateTime);
    MM.AddCalcField(QStringLiteral("SDEV"), TFieldKind::String, 40);
    // SDEV is calculated from DEV, so it shows the desk's name once DEV is set.
    MM.OnCalcFields = [](TMemTable& table) {
        table.SetValue(QStringLiteral("SDEV"), CashDeskName(table.Value(QStringLiteral("DEV")).toString()));
    };
}

void TPenztarZaras::PrepareClosing(const QString& cashDesk) {
    m_cashDesk = cashDesk;
    EnsureOpen(&MM);
    MM.Append();
    MM.SetValue(QStringLiteral("DEV"), cashDesk);
    // A new identifier for each prepared row; the number and the date are set only when closing.
    MM.SetValue(QStringLiteral("PZID"), m_book.MakeId(QStringLiteral("P")));
}

void TPenztarZaras::SetCountedBalance(const QVariant& balance) {
    EnsureEditMode(&MM);
    // An invalid value, such as an empty editor gives, is stored as 0.0 rather than left null.
    MM.SetValue(QStringLiteral("ZARTEGYENLEG"), balance.isValid() ? balance : QVariant(0.0));
}

void TPenztarZaras::SetRemark(const QString& remark) {
    EnsureEditMode(&MM);
    MM.SetValue(QStringLiteral("MEGJ"), remark);
}

bool TPenztarZaras::Close() {
    EnsureEditMode(&MM);
    // The date, user and default balance are written before any check, so a refused attempt leaves
    // them in the row.
    MM.SetValue(QStringLiteral("KELT"), Today());
    MM.SetValue(QStringLiteral("CU"), m_user);
    if (!MM.Value(QStringLiteral("ZARTEGYENLEG")).isValid()) MM.SetValue(QStringLiteral("ZARTEGYENLEG"), 0.0);
    // Zero passes; only a negative count is refused.
    if (CountedBalance() < 0) {
        ShowError(QStringLiteral("Egyenleg nem lehet negatív!"));
        return false;
    }
    const QString report = CodePageReport({{QStringLiteral("Megjegyzés"), MM.Value(QStringLiteral("MEGJ")).toString()}});
    if (!report.isEmpty()) {
        ShowError(report);
        return false;
    }
    try {
        // A failed read must not pass for a desk never used: that would write an opening closing.
        const QString latest = m_book.GetDbHelper().ScalarOrFail(LatestClosingSql(QStringLiteral("PZID"), m_cashDesk)).toString();
        // An empty identifier means the desk has no closing yet.
        return latest.isEmpty() ? CloseOpening() : CloseRegular(latest);
    } catch (const EChangedMeanwhile& changed) {
        ShowError(changed.Message() + QLatin1Char('\r') + kClosingFailed);
    } catch (const EError& error) {
        ShowError(kClosingFailed + QLatin1Char('\r') + error.Message());
    }
    return false;
}

bool TPenztarZaras::CloseOpening() {
    // Without a ConfirmOpening callback, or when it declines, this returns false without any
    // message.
    if (!ConfirmOpening || !ConfirmOpening(QStringLiteral("Ez a pénztár még nem volt használatban!\nBiztos,hogy a megadott egyenleggel kívánja feltölteni a pénztárat?")))
        return false;
    TDbHelper& helper = m_book.GetDbHelper();
    std::unique_ptr<TFbTransaction> transaction = StartClosingTransaction(helper);
    // Reread inside the transaction: a closing committed since Close's first read means another
    // workstation opened the desk.
    if (!helper.ScalarIn(*transaction, LatestClosingSql(QStringLiteral("PZID"), m_cashDesk)).toString().isEmpty())
        throw OpenedMeanwhile();
    try {
        InsertClosing(helper, *transaction);
        CommitAndFree(transaction);
    } catch (const EDbError& error) {
        // Both took the desk for unused: the closing number 1 is taken by the other one.
        if (error.Failure() == TDbFailure::Conflict) throw OpenedMeanwhile();
        // Any other database failure goes on to Close's EError handler.
        throw;
    }
    return true;
}

bool TPenztarZaras::BalanceMatches(double keptBalance) {
    if (std::fabs(keptBalance - CountedBalance()) <= kTolerance) return true;
    // The message ends with the kept balance, so the user sees the amount the count should reach.
    ShowError(QStringLiteral("A megadott egyenleg nem egyezik a vezetett egyenleggel!\rKérem számolja meg ismét a pénzt!\r") +
              FormatMoney(keptBalance));
    return false;
}

bool TPenztarZaras::CloseRegular(const QString& latestClosingId) {
    // A snapshot: what is checked here is exactly what gets closed, even if another workstation
    // commits a voucher meanwhile (that voucher stays open). The latest closing is read again inside
    // it and is moved down the chain only while it is still the latest, so two workstations closing
    // at once cannot fork the chain.
    TDbHelper& helper = m_book.GetDbHelper();
    std::unique_ptr<TFbTransaction> transaction = StartClosingTransaction(helper);
    if (helper.ScalarIn(*transaction, LatestClosingSql(QStringLiteral("PZID"), m_cashDesk)).toString() != latestClosingId)
        throw ClosedMeanwhile();
    // A mismatch returns before anything is inserted or committed.
    if (!BalanceMatches(helper.ScalarIn(*transaction, KeptBalanceSql(m_cashDesk)).toDouble())) return false;
    // A closing or voucher dated today is allowed; only a later one blocks closing today.
    if (helper.ScalarIn(*transaction, LatestClosingSql(QStringLiteral("KELT"), m_cashDesk)).toDate() > Today()) {
        ShowError(QStringLiteral("Már van későbbi zárása ebben a pénztárban!Erre a napra nem végezhet zárást!"));
        return false;
    }
    if (helper.ScalarIn(*transaction, LatestVoucherDateSql(m_cashDesk)).toDateTime().date() > Today()) {
        ShowError(QStringLiteral("Már van későbbre bizonylat kiállítva!Erre a napra nem végezhet zárást!"));
        return false;
    }
    // Inserted first, because the procedure links this closing's identifier to the previous one.
    InsertClosing(helper, *transaction);
    // The book's own procedure links the chain and closes the open vouchers: no login may update
    // those tables itself.
    if (helper.ScalarIn(*transaction, QStringLiteral("SELECT LINKED FROM PRPENZTARZARAS_LEZAR(") + Quote(ClosingId()) +
                                          QLatin1Char(',') + Quote(latestClosingId) + QLatin1Char(',') + Quote(m_cashDesk) +
                                          QLatin1Char(')'))
            .toInt() != 1)
        throw ClosedMeanwhile();
    // Reached only when the procedure reported the link as made.
    CommitAndFree(transaction);
    return true;
}

std::unique_ptr<TFbTransaction> TPenztarZaras::StartClosingTransaction(TDbHelper& helper) {
    std::unique_ptr<TFbTransaction> transaction = helper.NewTransaction(TTransactionKind::Snapshot);
    if (!transaction) throw EError(QStringLiteral("Nincs kapcsolat az adatbázissal."));
    return transaction;
}

// Numbered after the desk's highest closing as this transaction sees it; the count goes with it.
void TPenztarZaras::InsertClosing(TDbHelper& helper, TFbTransaction& transaction) {
    EnsureEditMode(&MM);
    // The highest closing 7 gives 8; no closing gives 1.
    MM.SetValue(QStringLiteral("SORSZ"), helper.ScalarIn(transaction, NextClosingNumberSql(m_cashDesk)).toLongLong() + 1);
    // Posted before the insert, which takes its values from the posted record.
    MM.Post();
    m_book.ExecForRecordIn(&transaction, &MM, kClosingInsert);
    // The count is stored under this closing's identifier in the same transaction, so it is
    // committed or lost together with the closing.
    StoreDenominationCount(m_book, transaction, ClosingId(), m_count);
}
