#include "cashdesk/uPenztarZarasAdat.h"

#include "app/uToolMessage.h"
#include "cashdesk/uCashDesk.h"
#include "db/uDbHelper.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolCodepage.h"
#include "toolkit/uToolString.h"

#include <cmath>

namespace {

const QString kClosingInsert = QStringLiteral(
    "INSERT INTO TBPENZTARZARAS (PZID,DEV,KELT,ELOZOPZID,ZARTEGYENLEG,SORSZ,MEGJ,CU,CD) "
    "VALUES (:PZID,:DEV,:KELT,NULL,:ZARTEGYENLEG,:SORSZ,:MEGJ,:CU,CURRENT_TIMESTAMP)");
constexpr double kTolerance = 0.005;

TMintaDm& Module() { return dmMain->DatabaseModule(); }

QString NextClosingNumberSql(const QString& cashDesk) {
    return QStringLiteral("SELECT MAX(SORSZ) FROM TBPENZTARZARAS WHERE DEV=") + Quote(cashDesk);
}

EDbError ClosedMeanwhile() {
    return EDbError(QStringLiteral("Közben egy másik munkaállomás lezárta ezt a pénztárat."), TDbFailure::Conflict);
}

} // namespace

TPenztarZaras::TPenztarZaras() {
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
    MM.OnCalcFields = [](TMemTable& table) {
        table.SetValue(QStringLiteral("SDEV"), CashDeskName(table.Value(QStringLiteral("DEV")).toString()));
    };
}

void TPenztarZaras::PrepareClosing(const QString& cashDesk) {
    m_cashDesk = cashDesk;
    EnsureOpen(&MM);
    MM.Append();
    MM.SetValue(QStringLiteral("DEV"), cashDesk);
    MM.SetValue(QStringLiteral("PZID"), Module().MakeId(QStringLiteral("P")));
}

void TPenztarZaras::SetCountedBalance(const QVariant& balance) {
    EnsureEditMode(&MM);
    MM.SetValue(QStringLiteral("ZARTEGYENLEG"), balance.isValid() ? balance : QVariant(0.0));
}

void TPenztarZaras::SetRemark(const QString& remark) {
    EnsureEditMode(&MM);
    MM.SetValue(QStringLiteral("MEGJ"), remark);
}

bool TPenztarZaras::Close() {
    EnsureEditMode(&MM);
    MM.SetValue(QStringLiteral("KELT"), Today());
    MM.SetValue(QStringLiteral("CU"), dmMain->UserName());
    MM.SetValue(QStringLiteral("SORSZ"), Module().GetDbHelper().ScalarInteger(NextClosingNumberSql(m_cashDesk)) + 1);
    if (!MM.Value(QStringLiteral("ZARTEGYENLEG")).isValid()) MM.SetValue(QStringLiteral("ZARTEGYENLEG"), 0.0);
    if (CountedBalance() < 0) {
        ShowError(QStringLiteral("Egyenleg nem lehet negatív!"));
        return false;
    }
    const QString report = CodePageReport({{QStringLiteral("Megjegyzés"), MM.Value(QStringLiteral("MEGJ")).toString()}});
    if (!report.isEmpty()) {
        ShowError(report);
        return false;
    }
    const QString latest = LastClosingId(m_cashDesk);
    return latest.isEmpty() ? CloseOpening() : CloseRegular(latest);
}

bool TPenztarZaras::CloseOpening() {
    if (!ConfirmOpening || !ConfirmOpening(QStringLiteral("Ez a pénztár még nem volt használatban!\nBiztos,hogy a megadott egyenleggel kívánja feltölteni a pénztárat?")))
        return false;
    if (!LastClosingId(m_cashDesk).isEmpty()) return false; // another workstation opened it meanwhile
    MM.Post();
    Module().ExecForRecord(&MM, kClosingInsert);
    return true;
}

bool TPenztarZaras::BalanceMatches(double keptBalance) {
    if (std::fabs(keptBalance - CountedBalance()) <= kTolerance) return true;
    ShowError(QStringLiteral("A megadott egyenleg nem egyezik a vezetett egyenleggel!\rKérem számolja meg ismét a pénzt!\r") +
              FormatMoney(keptBalance));
    return false;
}

bool TPenztarZaras::CloseRegular(const QString& latestClosingId) {
    if (!BalanceMatches(RunningBalance(m_cashDesk))) return false;
    if (LastClosingDate(m_cashDesk).date() > Today()) {
        ShowError(QStringLiteral("Már van későbbi zárása ebben a pénztárban!Erre a napra nem végezhet zárást!"));
        return false;
    }
    if (LatestVoucherDate(m_cashDesk).date() > Today()) {
        ShowError(QStringLiteral("Már van későbbre bizonylat kiállítva!Erre a napra nem végezhet zárást!"));
        return false;
    }
    // A snapshot: what is checked here is exactly what gets closed, even if another workstation
    // commits a voucher meanwhile (that voucher stays open). The latest closing is read again inside
    // it and is moved down the chain only while it is still the latest, so two workstations closing
    // at once cannot fork the chain.
    TDbHelper& helper = Module().GetDbHelper();
    std::unique_ptr<TFbTransaction> transaction = helper.NewTransaction(TTransactionKind::Snapshot);
    try {
        if (!transaction) throw EError(QStringLiteral("Nincs kapcsolat az adatbázissal."));
        if (helper.ScalarIn(*transaction, LatestClosingSql(QStringLiteral("PZID"), m_cashDesk)).toString() != latestClosingId)
            throw ClosedMeanwhile();
        const double kept = helper.ScalarIn(*transaction, LatestClosingSql(QStringLiteral("ZARTEGYENLEG"), m_cashDesk)).toDouble() +
                            helper.ScalarIn(*transaction, OpenPeriodSumSql(m_cashDesk)).toDouble();
        if (!BalanceMatches(kept)) {
            RollbackAndFree(transaction);
            return false;
        }
        EnsureEditMode(&MM);
        MM.SetValue(QStringLiteral("SORSZ"), helper.ScalarIn(*transaction, NextClosingNumberSql(m_cashDesk)).toLongLong() + 1);
        MM.Post();
        Module().ExecForRecordIn(transaction.get(), &MM, kClosingInsert);
        // The book's own procedure links the chain and closes the open vouchers: no login may update
        // those tables itself.
        if (helper.ScalarIn(*transaction, QStringLiteral("SELECT LINKED FROM PRPENZTARZARAS_LEZAR(") + Quote(ClosingId()) +
                                              QLatin1Char(',') + Quote(latestClosingId) + QLatin1Char(',') +
                                              Quote(m_cashDesk) + QLatin1Char(')'))
                .toInt() != 1)
            throw ClosedMeanwhile();
        CommitAndFree(transaction);
        return true;
    } catch (...) {
        if (transaction) {
            RollbackQuietly(transaction);
            ShowError(QStringLiteral("Pénztár zárás sikertelen! Elenőrizze az egyenleget!"));
        }
        throw;
    }
}
