/*
 * Writes Hungarian words for whole numbers up to twelve digits and for money amounts with a
 * fraction. NumberToWords works on the decimal digits of the magnitude: one to three digits come
 * from the word tables, and longer numbers split off a thousands, millions or billions group. Each
 * group's digits are turned back into a number and worded again. The "minusz" prefix is added
 * once, at the outermost call, because every inner call gets a non-negative value.
 */
#include "toolkit/uToolCalc.h"

#include <cmath>
#include <limits>

namespace {

// Indexed by a digit's value; kOnes[0] is used only when the whole number is 0.
const char* const kOnes[] = {"nulla", "egy", "kettő", "három", "négy", "öt", "hat", "hét", "nyolc", "kilenc"};
const char* const kTens[] = {"", "tíz", "húsz", "harminc", "negyven", "ötven", "hatvan", "hetven", "nyolcvan", "kilencven"};
// The prefix used when a nonzero unit follows the tens, e.g. 25 gives "huszon" + "öt".
const char* const kTensPrefix[] = {"",       "tizen",  "huszon", "harminc",  "negyven",
                                   "ötven", "hatvan", "hetven", "nyolcvan", "kilencven"};

QString Word(const char* utf8) { return QString::fromUtf8(utf8); }

// Re-parsing the digits drops leading zeros, so "05" is worded as 5 ("öt").
QString WordsOf(const QString& digits) { return NumberToWords(digits.toLongLong()); }

bool AllZero(const QString& digits) {
    for (QChar c : digits)
        if (c != QLatin1Char('0')) return false;
    return true;
}

// Digits of the magnitude, exact also for the most negative value.
QString MagnitudeDigits(qint64 value) {
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    return QString::number(magnitude);
}

// Splits s before its last groupDigits digits, e.g. 3000005 with 6 gives "hárommillió-öt", while
// 3000000 gives "hárommillió".
QString GroupWords(const QString& s, int groupDigits, const char* bare, const char* joined) {
    const QString lead = s.left(s.size() - groupDigits);
    const QString rest = s.right(groupDigits);
    if (AllZero(rest)) return WordsOf(lead) + Word(bare);
    return WordsOf(lead) + Word(joined) + WordsOf(rest);
}

} // namespace

QString NumberToWords(qint64 value) {
    const QString s = MagnitudeDigits(value);
    const int length = int(s.size());
    QString words;
    if (length == 1) {
        words = Word(kOnes[s[0].digitValue()]);
    } else if (length == 2) {
        const int tens = s[0].digitValue();
        const int unit = s[1].digitValue();
        // 20 gives "húsz"; 25 gives "huszonöt".
        words = unit == 0 ? Word(kTens[tens]) : Word(kTensPrefix[tens]) + Word(kOnes[unit]);
    } else if (length == 3) {
        words = Word(kOnes[s[0].digitValue()]) + Word("száz");
        // 105 gives "egyszáz" + "öt"; 100 stops at "egyszáz".
        if (!AllZero(s.right(2))) words += WordsOf(s.right(2));
    } else if (length <= 6) {
        words = WordsOf(s.left(length - 3)) + Word("ezer");
        if (!AllZero(s.right(3))) {
            // The hyphen test looks at this call's own signed value, not the whole number.
            if (value > 2000) words += QLatin1Char('-');
            words += WordsOf(s.right(3));
        }
    } else if (length <= 9) {
        words = GroupWords(s, 6, "millió", "millió-");
    } else if (length <= 12) {
        words = GroupWords(s, 9, "milliárd", "milliárd-");
    }
    // Thirteen or more digits leave words empty; a negative value still gets the prefix.
    if (value < 0) words.prepend(QStringLiteral("minusz "));
    return words;
}

QString AmountInWords(int decimals, const QString& unit, double value) {
    const double truncated = std::trunc(value);
    // Beyond 64 bits the words are empty anyway (13+ digits); keep the sign, drop the fraction.
    const bool fits = std::fabs(truncated) < 9.2e18;
    const qint64 whole = fits ? qint64(truncated)
                              : (value < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max());
    double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // The fraction is taken from the signed difference, so for -12.5 with 2 decimals it is
    // |(-12.5+12)*100| = 50.
    const double fraction = fits ? std::fabs((value - double(whole)) * scale) : 0.0;
    QString text = QStringLiteral("Azaz ") + NumberToWords(whole);
    // A whole amount gets no bracket; 12.5 with 2 decimals gives "Azaz tizenkettő (50/100)"
    // followed by the unit.
    if (fraction > 0) {
        text += QStringLiteral(" (%1/%2)")
                    .arg(QString::number(qint64(std::trunc(fraction + 0.5))), QString::number(qint64(scale)));
    }
    return text + QLatin1Char(' ') + unit;
}
