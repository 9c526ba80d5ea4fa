/*
 * Keeps each cash desk's limit as a text value in the program's ini file and compares balances
 * with it. Every check reads the value again through ReadCashLimit, so a value written by
 * StoreCashLimit is seen at the next check. Reading a value that is missing or is not an amount
 * gives 0, which means the desk has no limit.
 */
#include "cashdesk/uCashLimit.h"

#include "appcore/uToolIni.h"
#include "appcore/uToolMessage.h"
#include "cashdesk/uCashDesk.h"
#include "toolkit/uToolErrors.h"
#include "toolkit/uToolString.h"

#include <cmath>

namespace {
const QString kSection = QStringLiteral("PÉNZTÁR");

// The key is the desk's code with a suffix, e.g. "HUF" gives "HUF_KERET".
QString Key(const QString& cashDesk) { return cashDesk + QStringLiteral("_KERET"); }

QString MoneyOf(const QString& cashDesk, double amount) { return FormatMoney(amount) + QLatin1Char(' ') + cashDesk; }

// A limit is a positive amount; anything else stored counts as none.
double UsableLimit(const QVariant& value) {
    // Rounded to cents first, so a stored 0.004 becomes 0 and counts as no limit.
    const double limit = value.isValid() ? RoundToCents(value.toDouble()) : 0;
    return limit > 0 ? limit : 0;
}
} // namespace

double ReadCashLimit(const QString& cashDesk) {
    try {
        return UsableLimit(ParseAmount(IniReadString(kSection, Key(cashDesk), QString())));
    } catch (const EError&) {
        return 0; // a hand-edited value that is no amount
    }
}

void StoreCashLimit(const QString& cashDesk, double limit) {
    limit = UsableLimit(limit);
    // After UsableLimit the value is a non-negative cent amount. For example, 150000 is written as
    // "150000" and 1234.5 in the edit format. A limit of 0 is written as "0", which reads back as
    // no limit.
    const bool whole = std::fmod(limit, 1.0) == 0;
    IniWriteString(kSection, Key(cashDesk), whole ? QString::number(qint64(limit)) : FormatAmountForEdit(limit));
}

double ParseCashLimit(const QString& typed) {
    QVariant limit;
    try {
        limit = ParseAmount(typed);
    } catch (const EError& error) {
        throw EError(QStringLiteral("Pénztárzáró keret: ") + error.Message());
    }
    // A negative amount is refused here, because UsableLimit alone would silently turn it into no
    // limit.
    if (limit.toDouble() < 0) throw EError(QStringLiteral("Pénztárzáró keret: a keret nem lehet negatív!"));
    return UsableLimit(limit);
}

QString CashLimitMenuText(const QString& cashDesk) {
    const double limit = ReadCashLimit(cashDesk);
    return QStringLiteral("Pénztárzáró keret: ") + (limit > 0 ? MoneyOf(cashDesk, limit) : QStringLiteral("(nincs)"));
}

bool AboveCashLimit(const QString& cashDesk, double balance) {
    const double limit = ReadCashLimit(cashDesk);
    // Both sides are compared in cents: with a limit of 100000, a balance of 100000.004 is not
    // above it.
    return limit > 0 && RoundToCents(balance) > limit;
}

void WarnWhenLimitCrossed(const QString& cashDesk, double balanceBefore, double balanceAfter) {
    // Only a crossing warns. With a limit of 100000, going from 95000 to 105000 warns. Going from
    // 105000 to 110000 says nothing, and neither does a drop below the limit.
    if (AboveCashLimit(cashDesk, balanceBefore) || !AboveCashLimit(cashDesk, balanceAfter)) return;
    const QString text = QStringLiteral("A pénztár egyenlege (") + MoneyOf(cashDesk, balanceAfter) +
                         QStringLiteral(") meghaladja a pénztárzáró keretet (") + MoneyOf(cashDesk, ReadCashLimit(cashDesk)) +
                         QStringLiteral(").");
    ShowStatusMessage(text);
    ShowInfo(text);
}

QString SummaryCaption(const QString& cashDesk, double balance) {
    return CashDeskName(cashDesk) + (AboveCashLimit(cashDesk, balance) ? QStringLiteral(" (keret felett!)") : QString());
}
