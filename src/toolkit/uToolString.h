#pragma once
// Text cutting, zero-filling, replacing, the money format and document numbers.
#include <QDate>
#include <QString>
#include <QVariant>

QString Abbreviate(const QString& text, int maxLength);
QString RepeatChar(QChar c, int count);
QString ReplaceAll(const QString& text, const QString& search, const QString& replacement);
QString LeftPart(const QString& text, int n);
QString RightPart(const QString& text, int n);
QString ZeroPad(qint64 value, int width);
// A character below blank or DEL: what no one-line field may hold (a line break, a tab, a NUL).
bool HasControlCharacter(const QString& text);
// ",0.00": grouped thousands and two decimals with the system's separators.
QString FormatMoney(double value);
// Amounts are kept below this bound: the amount in words ends there.
constexpr double kAmountLimit = 1e12;
// A typed amount, read the same way in every locale: digits, blanks only between complete groups of
// three, "," or "." as the decimal mark followed by at most `decimals` digits, an optional leading
// sign. An empty text is no value. Throws EError with a Hungarian message for anything else and for
// an amount not below kAmountLimit.
QVariant ParseAmount(const QString& text, int decimals = 2);
// An amount as an editor shows it for typing over: the locale's decimal mark, no grouping.
QString FormatAmountForEdit(double value);
// An amount rounded to whole cents; -0 becomes 0.
double RoundToCents(double value);
// A document number from a template such as "HUF000000" or "YYYY/0000".
QString FormatDocNumber(const QString& pattern, qint64 counter, const QDate& date);
