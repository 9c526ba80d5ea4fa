#pragma once
// The cash-holding limit of a desk ("Pénztárzáró keret", Settings.ini [PÉNZTÁR], key after the desk's
// code): cash above it should go to the bank. No limit set: nothing is said.
#include <QString>

// 0 when the desk has no limit (none stored, or nothing usable stored).
double ReadCashLimit(const QString& cashDesk);
// 0 removes the limit.
void StoreCashLimit(const QString& cashDesk, double limit);
// The typed limit: empty or 0 for none; a wrong amount is refused naming the field.
double ParseCashLimit(const QString& typed);
QString CashLimitMenuText(const QString& cashDesk);

bool AboveCashLimit(const QString& cashDesk, double balance);
// Said once: when a change takes the balance from within the limit to above it.
void WarnWhenLimitCrossed(const QString& cashDesk, double balanceBefore, double balanceAfter);
// The desk's caption in the balance summary, marked while its balance is above the limit.
QString SummaryCaption(const QString& cashDesk, double balance);
