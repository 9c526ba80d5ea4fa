#pragma once
// Money amounts written in Hungarian words, for the line under a voucher's total.
#include <QString>

// Words of a whole number below 10^12; wider magnitudes give empty words.
QString NumberToWords(qint64 value);
// "Azaz " + words + optional "(numerator/10^decimals)" + " " + unit.
QString AmountInWords(int decimals, const QString& unit, double value);
