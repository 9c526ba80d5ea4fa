#pragma once
// A cash desk is the cash of one currency. Its balance is the latest closing's counted balance plus
// the signed sum of its open vouchers.
#include <QDateTime>
#include <QString>

class TMemTable;

QString CashDeskName(const QString& code);
// The fields of a voucher header (the columns of TBPENZTARFEJ) and its running balance GONGYOL;
// fields the table has already are kept.
void AddVoucherHeaderFields(TMemTable& table);
// Queries of the latest closing's column and of the open period's signed sum.
QString LatestClosingSql(const QString& column, const QString& code);
QString OpenPeriodSumSql(const QString& code);
QString LatestVoucherDateSql(const QString& code);
double LastClosingBalance(const QString& code);
QString LastClosingId(const QString& code);
QDateTime LastClosingDate(const QString& code);
double RunningBalance(const QString& code);
// Closings read through the record cache: the cache's own table, empty when there is no such closing.
TMemTable& ClosingById(const QString& closingId);
TMemTable& PreviousClosing(const QString& closingId);
TMemTable& LastClosing(const QString& code);
// The date of the cash desk's latest voucher, open or closed.
QDateTime LatestVoucherDate(const QString& code);
