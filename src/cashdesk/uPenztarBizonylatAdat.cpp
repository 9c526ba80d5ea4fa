/*
 * Builds and saves one cash voucher held in two in-memory tables: FF holds the single header row
 * and TT holds its lines. PrepareNew or PrepareReversal fills the tables, and the line methods
 * drive TT. TT's BeforePost hook validates each line, rounds it and signs it by the header's
 * direction. Save runs the checks in a fixed order and sums the lines into the header.
 * StoreVoucher then claims the desk's next number in one transaction, repeats the date and balance
 * checks under that claim, and inserts the header, the lines and any reversal record before
 * committing.
 */
#include "cashdesk/uPenztarBizonylatAdat.h"

#include "appcore/uToolMessage.h"
#include "cashdesk/uCashDesk.h"
#include "cashdesk/uCashLimit.h"
#include "db/uDbHelper.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"
#include "masterdata/uPartnerek.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolCodepage.h"
#include "toolkit/uToolDate.h"
#include "toolkit/uToolString.h"

#include <QScopeGuard>

#include <cmath>

namespace {


// The header and the lines name their amounts alike.
void ApplySign(TMemTable& table, int direction) {
    // Reads the Amount as it stands in the row, so the caller must write the final amount first,
    // as the line hook does just before calling this.
    table.SetValue(VoucherHeader::SignedAmount, SignedAmount(direction, table.Value(VoucherHeader::Amount).toDouble()));
}

bool Blank(const TMemTable& table, const QString& field) { return table.Value(field).toString().trimmed().isEmpty(); }

// Rejects NaN and infinities as well as any amount whose size reaches the limit; negative amounts
// pass when their size is below it.
bool StorableAmount(double amount) { return std::isfinite(amount) && std::fabs(amount) < kAmountLimit; }

// The limit itself fails the strict comparison in StorableAmount, so the message names the last
// whole-cent amount below it.
QString AmountLimitText() { return FormatMoney(kAmountLimit - 0.01); }

QString TooEarlyMessage(const QDate& latest) {
    return QStringLiteral("Erre a dátumra már nem rögzíthet pénztárbizonylatot!\rLegkorábbra:") + FormatShortDate(latest) +
           QStringLiteral(" tud rögzíteni!");
}

// A failure that was told to the user already; the save is rolled back without another message.
class ERefusedSave : public EAbort {};

} // namespace

// Only 1 negates: a payment of 250.50 gives -250.50, while direction 0, or any other value, keeps
// 250.50.
double SignedAmount(int direction, double amount) { return direction == 1 ? -amount : amount; }

TPenztarBizonylat::TPenztarBizonylat(TMintaDm& book, const QString& user) : m_book(book), m_user(user) {
    AddVoucherHeaderFields(FF);
    // Runs when FF gets a new row, so m_cashDesk must already hold the desk before FF.Append; the
    // direction is left for the caller to set.
    FF.OnNewRecord = [this](TMemTable& header) {
        header.SetValue(VoucherHeader::Id, m_book.MakeId(QStringLiteral("P")));
        header.SetValue(VoucherHeader::Number, 0);
        header.SetValue(VoucherHeader::NumberText, QStringLiteral("--"));
        header.SetValue(VoucherHeader::Date, Today());
        header.SetValue(VoucherHeader::CashDesk, m_cashDesk);
        header.SetValue(VoucherHeader::PartnerId, DefaultPartnerId());
    };
    // Runs on every post of the header, including both posts in StoreVoucher, so the creator,
    // time, open state and signed total are refreshed each time from the current Direction and
    // Amount.
    FF.BeforePost = [this](TMemTable& header) {
        header.SetValue(VoucherHeader::CreatedBy, m_user);
        header.SetValue(VoucherHeader::CreatedAt, Now());
        header.SetValue(VoucherHeader::State, kVoucherOpen);
        ApplySign(header, int(header.Value(VoucherHeader::Direction).toLongLong()));
    };

    AddVoucherLineFields(TT);
    TT.OnNewRecord = [this](TMemTable& lines) { InitLine(lines); };
    // Every line post goes through here, so an invalid line throws EAbort and stays unposted;
    // FinishLineInProgress catches that to stop the save.
    TT.BeforePost = [this](TMemTable& lines) {
        if (Blank(lines, VoucherLine::Title)) {
            ShowError(QStringLiteral("Jogcím megadása kötelező!"));
            throw EAbort();
        }
        if (Blank(lines, VoucherLine::CostCentre)) {
            ShowError(QStringLiteral("Költséghely megadása kötelező!"));
            throw EAbort();
        }
        // Kept to whole cents, so what is stored is what is shown and printed.
        const double amount = RoundToCents(lines.Value(VoucherLine::Amount).toDouble());
        if (!StorableAmount(amount)) {
            ShowError(QStringLiteral("Az összeg (>0) legfeljebb ") + AmountLimitText() + QLatin1Char('!'));
            throw EAbort();
        }
        // A payment is made as a payment, a correction as a reversal: a line of nothing records nothing.
        if (amount == 0 && !m_readingStored) {
            ShowError(LineName(lines) + QStringLiteral(": az összeg (>0) nem lehet nulla!"));
            throw EAbort();
        }
        lines.SetValue(VoucherLine::Amount, amount);
        // Signed by the header's direction rather than a line field, so when the header's
        // direction changes the lines must be reposted, as PrepareReversal does.
        ApplySign(lines, Direction());
    };
}

QString TPenztarBizonylat::LineName(const TMemTable& lines) {
    // A row being inserted takes the index RowCount, after the existing rows; otherwise the
    // current row's index is used. With two posted lines and a third being added, the name is "3.
    // tétel".
    const int row = lines.State() == TTableState::Insert ? lines.RowCount() : lines.CurrentRow();
    return QStringLiteral("%1. tétel").arg(row + 1);
}

void TPenztarBizonylat::InitLine(TMemTable& lines) {
    // Reads VoucherId from the header, so FF must already hold its row; the reversal calls this
    // after giving the header its new identifier, so each copied line points at the new voucher.
    lines.SetValue(VoucherLine::Id, m_book.MakeId(QStringLiteral("P")));
    lines.SetValue(VoucherLine::VoucherId, VoucherId());
}

void TPenztarBizonylat::PrepareNew(const QString& cashDesk, int direction) {
    // Set first, because the header's new-record hook copies it into the row appended next.
    m_cashDesk = cashDesk;
    EnsureOpen(&FF);
    FF.Append();
    FF.SetValue(VoucherHeader::Direction, direction);
    EnsureOpen(&TT);
    // Appended after the header, so the new line's InitLine can read the voucher identifier.
    TT.Append();
}

void TPenztarBizonylat::PrepareReversal(const QString& voucherId) {
    // Controls stay off while both tables are reloaded and rewritten; the guard turns them on
    // again on every exit, including a throw.
    FF.DisableControls();
    TT.DisableControls();
    const auto enable = qScopeGuard([this] {
        FF.EnableControls();
        TT.EnableControls();
    });
    TDbHelper& helper = m_book.GetDbHelper();
    helper.LoadIntoTable(QStringLiteral("SELECT * FROM TBPENZTARFEJ WHERE PFID=") + Quote(voucherId), FF);
    // An unknown identifier returns here with nothing prepared and m_reversedId still empty.
    if (!FF.Active() || FF.IsEmpty()) return;
    FF.Edit();
    m_cashDesk = FF.Value(VoucherHeader::CashDesk).toString();
    m_reversedId = voucherId;
    // The original total is kept before anything changes, for ReversesUnsignedVoucher.
    m_reversedTotal = FF.Value(VoucherHeader::Amount).toDouble();
    FF.SetValue(VoucherHeader::Id, m_book.MakeId(QStringLiteral("P")));
    FF.SetValue(VoucherHeader::Number, 0);
    FF.SetValue(VoucherHeader::NumberText, QStringLiteral("-"));
    // A payment (1) becomes a receipt (0); any other direction becomes a payment.
    FF.SetValue(VoucherHeader::Direction, Direction() == 1 ? 0 : 1);
    m_readingStored = true; // stored lines are taken as they are
    // Resets the flag on every exit, including a stored line failing the title or cost centre
    // check, so zero amounts are not allowed afterwards for typed lines.
    const auto taken = qScopeGuard([this] { m_readingStored = false; });
    helper.LoadIntoTable(QStringLiteral("SELECT * FROM TBPENZTARTETEL WHERE PFID=") + Quote(voucherId), TT);
    EnsureOpen(&TT);
    // Each stored line gets a new identifier linked to the new header, and its post re-signs it by
    // the flipped direction; its unsigned Amount is kept, so the reversal sums to the same total.
    for (TT.First(); !TT.Eof(); TT.Next()) {
        TT.Edit();
        InitLine(TT);
        TT.Post(); // the new direction turns every signed amount
    }
}

void TPenztarBizonylat::NewLine() {
    EnsureOpen(&TT);
    // A line in edit with no title is reused instead of posted, so pressing F2 again adds no empty
    // line; only its identifiers are refreshed.
    if (TT.InEditState()) {
        if (Blank(TT, VoucherLine::Title)) {
            InitLine(TT);
            return;
        }
        // A failing post throws EAbort from the line hook before Append, so no new line starts
        // after an invalid one.
        PostLine();
    }
    TT.Append();
}

void TPenztarBizonylat::PostLine() {
    if (TT.InEditState()) TT.Post();
}

void TPenztarBizonylat::CancelLine() { TT.Cancel(); }

void TPenztarBizonylat::DeleteLine() { RemoveCurrentRow(&TT); }

void TPenztarBizonylat::EditLine() {
    EnsureOpen(&TT);
    EnsureEditMode(&TT);
}

void TPenztarBizonylat::SetLineValue(const QString& field, const QVariant& value) {
    EditLine();
    TT.SetValue(field, value);
}

void TPenztarBizonylat::SetHeaderValue(const QString& field, const QVariant& value) {
    EnsureEditMode(&FF);
    FF.SetValue(field, value);
}

bool TPenztarBizonylat::CheckDates() {
    const QDate date = FF.Value(VoucherHeader::Date).toDateTime().date();
    if (date > Today()) {
        ShowError(QStringLiteral("Előre nem rögzíthet pénztárbizonylatot!"));
        return false;
    }
    // Only a date before the desk's latest voucher date is refused: with the latest on the 10th,
    // the 10th passes and the 9th fails. A desk without vouchers gives an invalid date and passes.
    const QDate latest = LatestVoucherDate(m_book, FF.Value(VoucherHeader::CashDesk).toString()).date();
    if (latest.isValid() && date < latest) {
        ShowError(TooEarlyMessage(latest));
        return false;
    }
    return true;
}

bool TPenztarBizonylat::FinishLineInProgress() {
    if (!TT.Active() || !TT.InEditState()) return true;
    // Dropped only when both title and cost centre are blank, even if an amount was typed; a line
    // with just one of them is posted and then refused by the hook.
    if (Blank(TT, VoucherLine::Title) && Blank(TT, VoucherLine::CostCentre)) {
        DeleteLine(); // an untouched line is dropped
        return true;
    }
    try {
        TT.Post();
    } catch (const EAbort&) {
        return false; // the line's own message was shown
    }
    return true;
}

bool TPenztarBizonylat::Save() {
    // A header that has no row and is not being edited refuses silently, without a message.
    if (!FF.Active() || (FF.IsEmpty() && !FF.InEditState())) return false;
    if (!CheckDates()) return false;
    if (Blank(FF, VoucherHeader::PartnerName)) {
        ShowError(QStringLiteral("Ügyfél nevét meg kell adnia!"));
        return false;
    }
    // Posted before the line count is checked, so a finished but unposted line counts as the one
    // required line.
    if (!FinishLineInProgress()) return false;
    if (!TT.Active() || TT.IsEmpty()) {
        ShowError(QStringLiteral("Legalább egy tételsort meg kell adnia!"));
        return false;
    }
    if (!CheckCodePage()) return false;
    SumLines();
    const double total = FF.Value(VoucherHeader::Amount).toDouble();
    if (!StorableAmount(total)) {
        ShowError(QStringLiteral("A bizonylat végösszege legfeljebb ") + AmountLimitText() + QLatin1Char('!'));
        return false;
    }
    // Line amounts may be negative, since only their size is limited, so the total can be zero or
    // below; such a total passes only for the reversal of a voucher whose own total was not above
    // zero.
    if (total <= 0 && !ReversesUnsignedVoucher()) {
        ShowError(QStringLiteral("A bizonylat végösszegének nullánál nagyobbnak kell lennie."));
        return false;
    }
    return StoreVoucher();
}

bool TPenztarBizonylat::CheckCodePage() {
    // Header texts come first, then each line's remark labelled by its 1-based row, so the single
    // report can name every field that fails.
    QList<QPair<QString, QString>> fields{
        {QStringLiteral("Ügyfél neve"), FF.Value(VoucherHeader::PartnerName).toString()},
        {QStringLiteral("Hivatkozás sorszáma"), FF.Value(VoucherHeader::Reference).toString()},
        {QStringLiteral("Megjegyzés"), FF.Value(VoucherHeader::Remark).toString()}};
    const int remark = TT.FindField(VoucherLine::Remark);
    for (int row = 0; row < TT.RowCount(); ++row)
        fields.append({QStringLiteral("Megjegyzés (%1. tétel)").arg(row + 1), TT.RowValue(row, remark).toString()});
    const QString report = CodePageReport(fields);
    if (report.isEmpty()) return true;
    ShowError(report);
    return false;
}

void TPenztarBizonylat::SumLines() {
    const QString position = SavePosition(&TT, VoucherLine::Id);
    double sum = 0;
    for (int row = 0; row < TT.RowCount(); ++row) sum += TT.RowValue(row, TT.FindField(VoucherLine::Amount)).toDouble();
    RestorePosition(&TT, VoucherLine::Id, position);
    // Rounded after summing: lines of 0.10 and 0.20 add to 0.30000000000000004 as doubles and are
    // stored as 0.30. SetHeaderValue leaves FF in edit, and StoreVoucher posts it so the signed
    // total follows.
    SetHeaderValue(VoucherHeader::Amount, RoundToCents(sum));
}

// Claimers of one desk's numbers are serialised by the claim, so the latest date read after it
// includes every voucher numbered before this one, also those another workstation just committed.
void TPenztarBizonylat::CheckDateAfterClaim(TFbTransaction& transaction) {
    const QVariant latest = m_book.GetDbHelper().ScalarIn(transaction, LatestVoucherDateSql(m_cashDesk));
    const QDate latestDate = latest.toDateTime().date();
    if (latestDate.isValid() && FF.Value(VoucherHeader::Date).toDateTime().date() < latestDate) {
        ShowError(TooEarlyMessage(latestDate));
        // The message is shown here, so StoreVoucher only rolls back on ERefusedSave.
        throw ERefusedSave();
    }
}

// Read after the claim like the date, so no other payment of the desk slips in between.
void TPenztarBizonylat::ConfirmBalanceAfterClaim(TFbTransaction& transaction) {
    // Kept for the limit warning that StoreVoucher gives after the commit.
    m_balanceBefore = m_book.GetDbHelper().ScalarIn(transaction, KeptBalanceSql(m_cashDesk)).toDouble();
    const double after = RoundToCents(m_balanceBefore + FF.Value(VoucherHeader::SignedAmount).toDouble());
    // Receipts never ask, and a payment asks only when the balance would fall below zero. With
    // 100.00 kept, a payment of 150.00 gives -50.00 and asks with No preselected, while one of
    // 100.00 gives 0.00 and does not ask.
    if (Direction() != 1 || after >= 0) return;
    if (Confirm(QStringLiteral("A kifizetés után a pénztár egyenlege negatív lenne (") + FormatMoney(after) + QLatin1Char(' ') +
                    m_cashDesk + QStringLiteral("). Biztosan rögzíti?"),
                kAnswerNoPreselected) != AnswerYes)
        throw ERefusedSave();
}

bool TPenztarBizonylat::StoreVoucher() {
    // This post runs the header hook, so the signed total matches the summed amount before the
    // balance check reads it.
    if (FF.InEditState()) FF.Post();
    TT.DisableControls();
    const auto enable = qScopeGuard([this] { TT.EnableControls(); });
    std::unique_ptr<TFbTransaction> transaction;
    try {
        // Waits for another workstation's claim on the same desk instead of colliding with it.
        transaction = m_book.GetDbHelper().NewTransaction(TTransactionKind::ReadCommittedWait);
        if (!transaction) throw EError(QStringLiteral("Nincs kapcsolat az adatbázissal."));
        qint64 number = 0;
        QString formatted;
        // The claim comes before the checks, so they see every voucher numbered before this one.
        m_book.AssignSequenceNumber(*transaction, VoucherSequenceKey(m_cashDesk), m_cashDesk, VoucherId(), number, formatted);
        CheckDateAfterClaim(*transaction);
        ConfirmBalanceAfterClaim(*transaction);
        FF.Edit();
        FF.SetValue(VoucherHeader::Number, number);
        FF.SetValue(VoucherHeader::NumberText, formatted);
        // Posted again so that the number is in the record the insert reads.
        FF.Post();
        m_book.ExecForRecordIn(transaction.get(), &FF, VoucherHeaderInsertSql());
        for (int row = 0; row < TT.RowCount(); ++row) {
            TT.MoveTo(row);
            m_book.ExecForRecordIn(transaction.get(), &TT, VoucherLineInsertSql());
        }
        StoreReversalRecord(*transaction);
        CommitAndFree(transaction);
        // Reached only after the commit, so a voucher that failed to store gives no limit warning.
        WarnWhenLimitCrossed(m_cashDesk, m_balanceBefore, m_balanceBefore + FF.Value(VoucherHeader::SignedAmount).toDouble());
        return true;
    } catch (const EError& error) {
        RollbackQuietly(transaction);
        ShowError(QStringLiteral("Hiba a bizonylat tárolásakor!\r") + error.Message());
    } catch (const ERefusedSave&) {
        RollbackQuietly(transaction);
    } catch (const EAbort&) {
        RollbackQuietly(transaction);
        ShowError(QStringLiteral("Hiba a bizonylat tárolásakor!\rA bizonylat sorszáma nem osztható ki. Kérem, próbálja újra!"));
    }
    return false;
}

// A voucher stored before totals had to be above zero is undone by a reversal of the same total.
bool TPenztarBizonylat::ReversesUnsignedVoucher() const { return !m_reversedId.isEmpty() && m_reversedTotal <= 0; }

void TPenztarBizonylat::StoreReversalRecord(TFbTransaction& transaction) {
    // Written only for a reversal, and only when the book keeps such records; being in the save's
    // transaction, it is rolled back together with the voucher.
    if (m_reversedId.isEmpty() || !BookRecordsReversals(m_book)) return;
    m_book.GetDbHelper().ExecCountIn(transaction, QStringLiteral("INSERT INTO TBPENZTARSTORNO (PFID,EREDETIPFID) VALUES (") +
                                                        Quote(VoucherId()) + QLatin1Char(',') + Quote(m_reversedId) +
                                                        QLatin1Char(')'));
}
