#pragma once
// A cash desk is the cash of one currency. Its balance is the latest closing's counted balance plus
// the signed sum of its open vouchers.
#include "cashdesk/uVoucherFields.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QString>

class TMemTable;
class TMintaDm;

// The state of a voucher (AKOD): open until a closing takes it into its period.
constexpr int kVoucherOpen = 4;
constexpr int kVoucherClosed = 10;

QString CashDeskName(const QString& code);
// The key of the desk's voucher numbers in the claim tables ("HUF00000000001").
QString VoucherSequenceKey(const QString& cashDesk);
// Queries of the latest closing's column and of the open period's signed sum.
QString LatestClosingSql(const QString& column, const QString& code);
QString OpenPeriodSumSql(const QString& code);
// The kept balance (the latest closing's counted balance plus the open vouchers) read in one
// statement, so it is never caught between two changes.
QString KeptBalanceSql(const QString& code);
QString LatestVoucherDateSql(const QString& code);
double LastClosingBalance(TMintaDm& book, const QString& code);
QString LastClosingId(TMintaDm& book, const QString& code);
QDateTime LastClosingDate(TMintaDm& book, const QString& code);
double RunningBalance(TMintaDm& book, const QString& code);
// Closings read through the record cache: the cache's own table, empty when there is no such closing.
TMemTable& ClosingById(TMintaDm& book, const QString& closingId);
TMemTable& PreviousClosing(TMintaDm& book, const QString& closingId);
TMemTable& LastClosing(TMintaDm& book, const QString& code);
// The date of the cash desk's latest voucher, open or closed.
QDateTime LatestVoucherDate(TMintaDm& book, const QString& code);

// A period is the open one (empty closing key) or the one a closing ended.
QString PeriodFilter(const QString& closingId);
// The balance a period starts from: the latest closing's for the open period, the preceding
// closing's for a closed one (the opening closing's own balance when none precedes it). The voucher
// list and the cash report count their running balances from it.
double PeriodOpeningBalance(TMintaDm& book, const QString& code, const QString& closingId);
// A closed period's first and last day: the preceding closing's date (the closing's own when none
// precedes it) and the closing's date; invalid when there is no such closing.
struct TPeriodDates {
    QDateTime start;
    QDateTime end;
};
TPeriodDates ClosedPeriodDates(TMintaDm& book, const QString& closingId);
// The vouchers of a period in their order, as every list and report of the period reads them.
QString PeriodVouchersSql(const QString& code, const QString& closingId);
// Loads the period's vouchers in number order; each row's GONGYOL is the running balance after it.
void LoadPeriodVouchers(TMintaDm& book, TMemTable& vouchers, const QString& code, const QString& closingId);
// Appends a voucher just recorded to the open period LoadPeriodVouchers loaded after the latest
// closing `openedAfter`, its running balance following the last row's. False, with nothing
// appended, when the period changed otherwise too (another workstation's voucher or closing): it is
// then loaded again.
bool AppendRecordedVoucher(TMintaDm& book, TMemTable& vouchers, const QString& code, const QString& openedAfter,
                           const QString& voucherId);
// Marks the open period LoadPeriodVouchers loaded after the latest closing `openedAfter` as closed by
// `closingId`, when that closing took exactly these vouchers; false, with nothing changed, otherwise.
bool MarkClosedVouchers(TMintaDm& book, TMemTable& vouchers, const QString& openedAfter, const QString& closingId);

// Reversals are recorded in a table of their own; a book made before it has none, and then nothing
// is known of what was reversed.
bool BookRecordsReversals(TMintaDm& book);
// The numbers of the vouchers that reversed the given one, in number order; empty when none did.
QStringList ReversalNumbers(TMintaDm& book, const QString& voucherId);
// For every voucher of the cash desk that was reversed: its identifier and its reversals' numbers,
// separated by commas.
QHash<QString, QString> ReversedVouchers(TMintaDm& book, const QString& code);
