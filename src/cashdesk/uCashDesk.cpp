/*
 * Builds the SQL for a cash desk's ledger and reads its data: the closings, the period's vouchers
 * with a running balance, and the reversals. Closings are chained through ELOZOPZID, which the
 * code treats as the id of the following closing, so the desk's latest closing has it null.
 * Vouchers without a closing id (PZID) belong to the open period. Scalars come through the book's
 * DbHelper and whole closing rows from its record cache. The append and mark functions update an
 * already loaded voucher list in place only when a database check shows exactly the expected
 * change; otherwise they return false and leave the list alone.
 */
#include "cashdesk/uCashDesk.h"

#include "db/uDbHelper.h"
#include "db/uDmPelbanor.h"
#include "db/uSequenceClaim.h"
#include "db/uToolDb.h"
#include "db/uToolDbCache.h"
#include "platform/uMemTable.h"
#include "toolkit/uToolString.h"

#include <QScopeGuard>

// The latest closing is the one whose ELOZOPZID is null, because no later closing exists to fill
// it.
QString LatestClosingSql(const QString& column, const QString& code) {
    return QStringLiteral("SELECT %1 fROM TBPENZTARZARAS WHERE DEV=").arg(column) + Quote(code) +
           QStringLiteral(" AND ELOZOPZID IS NULL");
}

namespace {
// Open-period vouchers of the desk: no closing id and state kVoucherOpen.
QString OpenVouchersOf(const QString& code) {
    return QStringLiteral("FROM TBPENZTARFEJ WHERE DEV=") + Quote(code) + QStringLiteral(" AND PZID IS NULL AND AKOD=") +
           QString::number(kVoucherOpen);
}
} // namespace

QString OpenPeriodSumSql(const QString& code) { return QStringLiteral("SELECT SUM(RBRUTTO) ") + OpenVouchersOf(code); }

// Balance is the latest closing's ZARTEGYENLEG plus the sum of the open vouchers' RBRUTTO, each
// wrapped in COALESCE so a desk with no closing or no open voucher still gets a number. Example: a
// closing of 10000 and open vouchers of +500 and -200 give 10300. RDB$DATABASE supplies the single
// row Firebird needs.
QString KeptBalanceSql(const QString& code) {
    return QStringLiteral("SELECT COALESCE((SELECT FIRST 1 ZARTEGYENLEG FROM TBPENZTARZARAS WHERE DEV=") + Quote(code) +
           QStringLiteral(" AND ELOZOPZID IS NULL), 0) + COALESCE((SELECT SUM(RBRUTTO) ") + OpenVouchersOf(code) +
           QStringLiteral("), 0) FROM RDB$DATABASE");
}

QString CashDeskName(const QString& code) { return code + QStringLiteral(" pénztár"); }

double LastClosingBalance(TMintaDm& book, const QString& code) {
    return book.GetDbHelper().ScalarFloat(LatestClosingSql(QStringLiteral("ZARTEGYENLEG"), code));
}

QString LastClosingId(TMintaDm& book, const QString& code) {
    return book.GetDbHelper().ScalarString(LatestClosingSql(QStringLiteral("PZID"), code));
}

QDateTime LastClosingDate(TMintaDm& book, const QString& code) {
    return book.GetDbHelper().ScalarDateTime(QStringLiteral("SELECT KELT FROM TBPENZTARZARAS WHERE DEV=") + Quote(code) +
                                             QStringLiteral(" AND ELOZOPZID IS NULL"));
}

double RunningBalance(TMintaDm& book, const QString& code) { return book.GetDbHelper().ScalarFloat(KeptBalanceSql(code)); }

// The table lives in the book's record cache; the caller gets a reference, not a copy.
TMemTable& ClosingById(TMintaDm& book, const QString& closingId) {
    return book.RecordCache().Get(QStringLiteral("SELECT * FROM TBPENZTARZARAS WHERE PZID=") + Quote(closingId));
}

TMemTable& PreviousClosing(TMintaDm& book, const QString& closingId) {
    return book.RecordCache().Get(QStringLiteral("SELECT * FROM TBPENZTARZARAS WHERE ELOZOPZID=") + Quote(closingId));
}

TMemTable& LastClosing(TMintaDm& book, const QString& code) { return ClosingById(book, LastClosingId(book, code)); }

// The desk code is cut to its first three characters, so desks that share those characters share
// the key.
QString VoucherSequenceKey(const QString& cashDesk) { return cashDesk.left(3) + ZeroPad(1, 11); }

QString LatestVoucherDateSql(const QString& code) {
    return QStringLiteral("SELECT MAX(KELT) FROM TBPENZTARFEJ WHERE DEV=") + Quote(code);
}

QDateTime LatestVoucherDate(TMintaDm& book, const QString& code) {
    return book.GetDbHelper().ScalarDateTime(LatestVoucherDateSql(code));
}

// An empty closing id selects the open period.
QString PeriodFilter(const QString& closingId) {
    return closingId.isEmpty() ? QStringLiteral("PZID IS NULL") : QStringLiteral("PZID=") + Quote(closingId);
}

namespace {
double ClosingBalance(TMemTable& closing) {
    return HasRows(&closing) ? closing.Value(QStringLiteral("ZARTEGYENLEG")).toDouble() : 0;
}
} // namespace

// For the open period the opening balance is the latest closing's balance. For a closed period it
// is the balance of the closing whose ELOZOPZID names this one. When no such closing exists, the
// period's own closing balance is used.
double PeriodOpeningBalance(TMintaDm& book, const QString& code, const QString& closingId) {
    if (closingId.isEmpty()) return LastClosingBalance(book, code);
    TMemTable& previous = PreviousClosing(book, closingId);
    return HasRows(&previous) ? ClosingBalance(previous) : ClosingBalance(ClosingById(book, closingId));
}

// The start is the date of the closing linked before this one, and the end is this closing's date.
// Without a linked one both dates are its own, and an unknown id gives two invalid dates.
TPeriodDates ClosedPeriodDates(TMintaDm& book, const QString& closingId) {
    TMemTable& closing = ClosingById(book, closingId);
    const QDateTime end = HasRows(&closing) ? closing.Value(QStringLiteral("KELT")).toDateTime() : QDateTime();
    TMemTable& previous = PreviousClosing(book, closingId);
    return TPeriodDates{HasRows(&previous) ? previous.Value(QStringLiteral("KELT")).toDateTime() : end, end};
}

QString PeriodVouchersSql(const QString& code, const QString& closingId) {
    return QStringLiteral("SELECT * FROM TBPENZTARFEJ WHERE DEV=") + Quote(code) + QStringLiteral(" AND ") +
           PeriodFilter(closingId) + QStringLiteral(" ORDER BY SORSZ");
}

// Balances are filled in during the load itself. The BeforePost hook adds each row's signed amount
// to a total seeded with the opening balance and writes the total into the balance field. Example:
// an opening of 1000 and rows of +200 and -50 give 1200 and 1150. Rows must arrive in SORSZ order,
// which the SQL ensures.
void LoadPeriodVouchers(TMintaDm& book, TMemTable& vouchers, const QString& code, const QString& closingId) {
    AddVoucherHeaderFields(vouchers);
    // long double keeps rounding drift small across many rows; each row still stores a double.
    long double runningTotal = PeriodOpeningBalance(book, code, closingId);
    const TMemTable::Handler kept = vouchers.BeforePost;
    // The caller's hook comes back even if the load throws.
    const auto restore = qScopeGuard([&] { vouchers.BeforePost = kept; });
    // Runs for every loaded row: the fields are found once, not by name per row.
    vouchers.BeforePost = [&runningTotal, amount = vouchers.FindField(VoucherHeader::SignedAmount),
                           balance = vouchers.FindField(VoucherHeader::Balance)](TMemTable& row) {
        runningTotal += row.Value(amount).toDouble();
        row.SetValue(balance, double(runningTotal));
    };
    book.GetDbHelper().LoadIntoTable(PeriodVouchersSql(code, closingId), vouchers);
}

bool AppendRecordedVoucher(TMintaDm& book, TMemTable& vouchers, const QString& code, const QString& openedAfter,
                           const QString& voucherId) {
    // An inactive or empty list has no last number to check continuity against.
    if (!vouchers.Active() || vouchers.IsEmpty()) return false;
    // Numbers are claimed one after the other: when the desk's latest claim is this voucher's and the
    // list ends with the number before it, nobody else added a voucher since the list was loaded.
    // Read by keys, whatever the size of the period.
    const auto added = book.GetDbHelper().QueryToTable(
        QStringLiteral("SELECT F.*, (SELECT MAX(SORSZ) FROM TBALAPMOZGASSORSZ WHERE MTID=") +
        Quote(VoucherSequenceKey(code)) + QStringLiteral(" AND GAZDEV=") + QString::number(kSequenceSlot) +
        QStringLiteral(") AS UTOLSOSZAM, (") + LatestClosingSql(QStringLiteral("PZID"), code) +
        QStringLiteral(") AS UTOLSOZARAS FROM TBPENZTARFEJ F WHERE F.PZID IS NULL AND F.DEV=") + Quote(code) +
        QStringLiteral(" AND F.PFID=") + Quote(voucherId));
    if (!HasRows(added.get())) return false;
    const qint64 number = added->Value(VoucherHeader::Number).toLongLong();
    vouchers.Last();
    // Example: voucher 57 is appended only if the desk's highest claimed number is 57, the list's
    // last row is 56, and the latest closing is still openedAfter, so no closing happened
    // meanwhile.
    const bool onlyThisOne = added->Value(QStringLiteral("UTOLSOSZAM")).toLongLong() == number &&
                             vouchers.Value(VoucherHeader::Number).toLongLong() == number - 1 &&
                             added->Value(QStringLiteral("UTOLSOZARAS")).toString().trimmed() == openedAfter.trimmed();
    if (!onlyThisOne) return false;
    const int balance = vouchers.FindField(VoucherHeader::Balance);
    // The new balance comes from the last loaded row before the copy and is then written onto the
    // copied row.
    const double runningTotal = vouchers.Value(balance).toDouble() + added->Value(VoucherHeader::SignedAmount).toDouble();
    CopyTableRows(*added, vouchers);
    vouchers.Last();
    vouchers.Edit();
    vouchers.SetValue(balance, runningTotal);
    vouchers.Post();
    return true;
}

// Marks every loaded row as closed under closingId, but only if the database agrees these are
// exactly the vouchers closed: openedAfter's following closing is closingId, the counts match, and
// the highest number matches the list's last row.
bool MarkClosedVouchers(TMintaDm& book, TMemTable& vouchers, const QString& openedAfter, const QString& closingId) {
    if (!vouchers.Active() || openedAfter.isEmpty()) return false;
    const auto closed = book.GetDbHelper().QueryToTable(
        QStringLiteral("SELECT COUNT(*) AS DARAB, MAX(SORSZ) AS UTOLSO, (SELECT ELOZOPZID FROM TBPENZTARZARAS WHERE PZID=") +
        Quote(openedAfter) + QStringLiteral(") AS KOVETKEZO FROM TBPENZTARFEJ WHERE PZID=") + Quote(closingId));
    if (!HasRows(closed.get())) return false;
    vouchers.Last();
    // Example: 12 rows ending at number 340 need DARAB 12 and UTOLSO 340; an empty list needs
    // DARAB 0.
    const bool theseVouchers = closed->Value(QStringLiteral("KOVETKEZO")).toString().trimmed() == closingId.trimmed() &&
                               closed->Value(QStringLiteral("DARAB")).toInt() == vouchers.RowCount() &&
                               (vouchers.IsEmpty() || closed->Value(QStringLiteral("UTOLSO")).toLongLong() ==
                                                          vouchers.Value(VoucherHeader::Number).toLongLong());
    if (!theseVouchers) return false;
    const int closing = vouchers.FindField(VoucherHeader::ClosingId);
    const int state = vouchers.FindField(VoucherHeader::State);
    // Controls stay disabled during the loop so bound views don't refresh for each row; the guard
    // enables them again on any exit.
    vouchers.DisableControls();
    const auto enable = qScopeGuard([&] { vouchers.EnableControls(); });
    for (int row = 0; row < vouchers.RowCount(); ++row) {
        vouchers.MoveTo(row);
        vouchers.Edit();
        vouchers.SetValue(closing, closingId);
        vouchers.SetValue(state, kVoucherClosed);
        vouchers.Post();
    }
    return true;
}

// A book without the TBPENZTARSTORNO table reports no reversals.
bool BookRecordsReversals(TMintaDm& book) { return book.HasTable(QStringLiteral("TBPENZTARSTORNO")); }

QStringList ReversalNumbers(TMintaDm& book, const QString& voucherId) {
    QStringList numbers;
    if (!BookRecordsReversals(book)) return numbers;
    book.GetDbHelper().FillList(
        numbers,
        QStringLiteral("SELECT F.MSORSZ FROM TBPENZTARSTORNO S JOIN TBPENZTARFEJ F ON F.PFID=S.PFID WHERE S.EREDETIPFID=") +
            Quote(voucherId) + QStringLiteral(" ORDER BY F.SORSZ"),
        true, true);
    return numbers;
}

// Maps each original voucher id to its reversal numbers, joined by ", " in SORSZ order. Example:
// two reversals numbered 12 and 15 of the same voucher give "12, 15".
QHash<QString, QString> ReversedVouchers(TMintaDm& book, const QString& code) {
    QHash<QString, QString> reversed;
    if (!BookRecordsReversals(book)) return reversed;
    const auto rows = book.GetDbHelper().QueryToTable(
        QStringLiteral("SELECT S.EREDETIPFID, F.MSORSZ FROM TBPENZTARSTORNO S JOIN TBPENZTARFEJ F ON F.PFID=S.PFID "
                       "WHERE F.DEV=") +
        Quote(code) + QStringLiteral(" ORDER BY F.SORSZ"));
    // A failed or inactive query gives an empty map.
    if (!rows || !rows->Active()) return reversed;
    const int original = rows->FindField(QStringLiteral("EREDETIPFID"));
    const int number = rows->FindField(QStringLiteral("MSORSZ"));
    for (int row = 0; row < rows->RowCount(); ++row) {
        QString& numbers = reversed[rows->RowValue(row, original).toString().trimmed()];
        if (!numbers.isEmpty()) numbers += QStringLiteral(", ");
        numbers += rows->RowValue(row, number).toString().trimmed();
    }
    return reversed;
}
