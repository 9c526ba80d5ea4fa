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
// ",0.00": grouped thousands and two decimals with the system's separators.
QString FormatMoney(double value);
// A typed amount in the system's or the plain notation; an empty text is no value. Throws EError
// with a Hungarian message for text that is not a number.
QVariant ParseAmount(const QString& text);
// A document number from a template such as "HUF000000" or "YYYY/0000".
QString FormatDocNumber(const QString& pattern, qint64 counter, const QDate& date);
