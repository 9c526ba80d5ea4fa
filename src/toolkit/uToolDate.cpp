/*
 * Calendar boundaries built with QDate arithmetic, and date texts in fixed patterns that ignore
 * the locale except for the time separator.
 */
#include "toolkit/uToolDate.h"

#include "toolkit/uToolClock.h"

#include <QLocale>

QDate QuarterStart(int year, int quarter) {
    // A quarter outside 1 to 4 gives today, not an invalid date.
    if (quarter < 1 || quarter > 4) return Today();
    // Quarter 3 starts in month 3*2+1 = 7.
    return QDate(year, 3 * (quarter - 1) + 1, 1);
}

QDate QuarterEnd(int year, int quarter) {
    if (quarter < 1 || quarter > 4) return Today();
    // Quarter 2 ends in month 6, so MonthEnd gives its last day, the 30th.
    return MonthEnd(QDate(year, 3 * quarter, 1));
}

QDate MonthStartInYearOf(int month, const QDate& date) { return QDate(date.year(), month, 1); }

QDate MonthEndInYearOf(int month, const QDate& date) { return MonthEnd(MonthStartInYearOf(month, date)); }

QDate HalfYearStart(const QDate& date) { return QDate(date.year(), date.month() > 6 ? 7 : 1, 1); }

QDate HalfYearEnd(const QDate& date) {
    return date.month() > 6 ? QDate(date.year(), 12, 31) : QDate(date.year(), 6, 30);
}

QDate MonthStart(const QDate& date) { return QDate(date.year(), date.month(), 1); }

// From the 1st of a 30-day month, the next month's 1st minus a day is the 30th, so leap years need
// no special case.
QDate MonthEnd(const QDate& date) { return MonthStart(date).addMonths(1).addDays(-1); }

// dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Sunday moves back six days to Monday.
QDate WeekStart(const QDate& date) { return date.addDays(1 - date.dayOfWeek()); }

// Keeps the time of day.
QDateTime WeekStart(const QDateTime& moment) { return moment.addDays(1 - moment.date().dayOfWeek()); }

QDate YearStart(int year) { return QDate(year, 1, 1); }

QDate YearStartOf(const QDate& date) { return YearStart(date.year()); }

QDate YearEnd(int year) { return QDate(year, 12, 31); }

QDate YearEndOf(const QDate& date) { return YearEnd(date.year()); }

int YearOf(const QDate& date) { return date.year(); }

int MonthOf(const QDate& date) { return date.month(); }

QString FormatShortDate(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyy.MM.dd.")) : QStringLiteral("-");
}

QString FormatShortDate(const QDateTime& moment) { return FormatShortDate(moment.date()); }

QString FormatDateTimeText(const QDateTime& moment) {
    if (!moment.isValid()) return FormatShortDate(QDate()); // the zero date-time, as a zero date
    // The system's time separator: whatever the locale's short time format puts before the minutes.
    const QString timeFormat = QLocale().timeFormat(QLocale::ShortFormat);
    QString separator = QStringLiteral(":");
    const qsizetype at = timeFormat.indexOf(QLatin1Char('m'));
    // For "HH.mm" the separator is '.'. A letter before the m, or an m at the start or missing,
    // keeps ':'.
    if (at > 0 && !timeFormat.at(at - 1).isLetter()) separator = timeFormat.at(at - 1);
    // The hour is always two digits on a 24-hour clock, whatever the locale's own format.
    return FormatShortDate(moment.date()) + QLatin1Char(' ') +
           QStringLiteral("%1%2%3")
               .arg(moment.time().hour(), 2, 10, QLatin1Char('0'))
               .arg(separator)
               .arg(moment.time().minute(), 2, 10, QLatin1Char('0'));
}
