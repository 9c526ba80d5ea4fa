#include "toolkit/uToolString.h"

#include "toolkit/uToolErrors.h"

#include <QLocale>

#include <cmath>

QString Abbreviate(const QString& text, int maxLength) {
    if (text.size() <= maxLength) return text;
    // The text is cut to two characters short and ".." is added, then cut again so that a very
    // small maxLength still fits: "abcdef" with 4 gives "ab..", and with 1 gives ".".
    return (text.left(qMax(0, maxLength - 2)) + QStringLiteral("..")).left(qMax(0, maxLength));
}

// A zero or negative count gives an empty string rather than passing a negative size to QString.
QString RepeatChar(QChar c, int count) { return count > 0 ? QString(count, c) : QString(); }

QString ReplaceAll(const QString& text, const QString& search, const QString& replacement) {
    // An empty search returns the text unchanged.
    if (search.isEmpty()) return text;
    QString result = text;
    return result.replace(search, replacement, Qt::CaseSensitive);
}

QString LeftPart(const QString& text, int n) { return text.left(qMax(0, n)); }

QString RightPart(const QString& text, int n) { return text.right(qMax(0, n)); }

// Only pads: a number wider than width is kept whole, so 12345 with width 4 stays "12345".
QString ZeroPad(qint64 value, int width) {
    QString digits = QString::number(value);
    if (digits.size() < width) digits.prepend(QString(width - digits.size(), QLatin1Char('0')));
    return digits;
}

QString FormatMoney(double value) { return QLocale().toString(RoundToCents(value), 'f', 2); } // never "-0,00"

namespace {

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A plain blank, a no-break space (U+00A0) and a narrow no-break space (U+202F) all count as group
// separators.
bool IsGroupBlank(QChar c) { return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F); }

// The whole-number part: plain digits, or groups of three after the first, each after one blank.
bool ReadWholePart(const QString& text, qsizetype& at, QString& digits) {
    const qsizetype start = at;
    while (at < text.size() && IsDigit(text.at(at))) digits += text.at(at++);
    if (at == start) return false;
    if (at - start > 3) return true; // no grouping after a run of more than three digits
    while (at < text.size() && IsGroupBlank(text.at(at))) {
        qsizetype next = at + 1;
        int count = 0;
        while (next < text.size() && IsDigit(text.at(next))) ++next, ++count;
        // Each blank must be followed by exactly three digits, or the whole text is refused: "1
        // 234 567" gives "1234567", but "12 34" and "1 2345" fail.
        if (count != 3) return false;
        digits += text.mid(at + 1, 3);
        at = next;
    }
    return true;
}

} // namespace

QVariant ParseAmount(const QString& text, int decimals) {
    const QString typed = text.trimmed();
    if (typed.isEmpty()) return QVariant();
    // What is wrong follows the sentence where a usual way of writing numbers explains it.
    const auto refuse = [&typed](const QString& reason = QString()) {
        return EError(QStringLiteral("Az összeg nem szám: „%1”").arg(typed) + (reason.isEmpty() ? QString() : QStringLiteral(" – ") + reason));
    };
    const QString grouping = QStringLiteral("ezres tagolás csak szóközzel");
    const QString places = QStringLiteral("legfeljebb %1 tizedesjegy").arg(decimals == 2 ? QStringLiteral("két") : QString::number(decimals));
    qsizetype at = 0;
    QString number;
    if (typed.at(0) == QLatin1Char('-') || typed.at(0) == QLatin1Char('+')) number += typed.at(at++);
    if (!ReadWholePart(typed, at, number)) throw refuse();
    // Only one decimal mark is read, and it may be either character: "1,5" and "1.5" both become
    // "1.5".
    if (at < typed.size() && (typed.at(at) == QLatin1Char(',') || typed.at(at) == QLatin1Char('.'))) {
        const qsizetype fraction = ++at;
        while (at < typed.size() && IsDigit(typed.at(at))) ++at;
        if (at == fraction) throw refuse();
        // With two decimals allowed, exactly three fraction digits suggest a thousands separator
        // such as "1,234", so the message adds the hint that grouping takes blanks only.
        if (at - fraction > decimals) throw refuse(at - fraction == 3 ? grouping + QStringLiteral(", ") + places : places);
        number += QLatin1Char('.') + typed.mid(fraction, at - fraction);
    }
    // A mark left after the fraction, as in "1,5,3", also points to a grouping mistake; any other
    // leftover character gets the plain refusal.
    if (at != typed.size()) throw refuse(typed.at(at) == QLatin1Char(',') || typed.at(at) == QLatin1Char('.') ? grouping : QString());
    const double value = number.toDouble();
    // The negated comparison refuses 1e12 and anything larger in either sign; the message names
    // the limit minus one cent as the largest amount accepted.
    if (!(std::fabs(value) < kAmountLimit))
        throw EError(QStringLiteral("Az összeg túl nagy: „%1” (legfeljebb %2)").arg(typed, FormatMoney(kAmountLimit - 0.01)));
    return value;
}

QString FormatAmountForEdit(double value) {
    QLocale locale;
    // Grouping is left out so that the editor shows plain digits with only the locale's decimal
    // mark.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(RoundToCents(value), 'f', 2);
}

double RoundToCents(double value) {
    // std::round rounds halves away from zero: 0.125 gives 12.5, then 13, then 0.13. -0.001 gives
    // -0.1, then -0; the next line turns that -0 into 0.
    const double rounded = std::round(value * 100.0) / 100.0;
    return rounded == 0.0 ? 0.0 : rounded;
}

// "YYYY" is replaced before "YY" so that a four-letter year is not read as two short ones. With
// the year 2031, counter 7 and "YYYY/0000", the loop finds the run "0000" and gives "2031/0007".
// Only the longest run found, from 14 zeros down to 4, is filled, in every place it occurs. A
// pattern with no run gets the counter padded to six digits at its end: "HUF" with 42 gives
// "HUF000042". The result is cut to 40 characters.
QString FormatDocNumber(const QString& pattern, qint64 counter, const QDate& date) {
    const QString year = ZeroPad(date.year(), 4);
    QString result = pattern;
    result.replace(QStringLiteral("YYYY"), year);
    result.replace(QStringLiteral("YY"), year.right(2));
    for (int runLength = 14; runLength >= 4; --runLength) {
        const QString run(runLength, QLatin1Char('0'));
        if (result.contains(run)) {
            result.replace(run, ZeroPad(counter, runLength));
            return result.left(40);
        }
    }
    return (result + ZeroPad(counter, 6)).left(40);
}
