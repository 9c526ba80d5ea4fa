#pragma once
// Calendar boundaries and the fixed date formats of screens and printouts.
// An invalid QDate/QDateTime is the zero date.
#include <QDateTime>

QDate QuarterStart(int year, int quarter);
QDate QuarterEnd(int year, int quarter);
QDate MonthStartInYearOf(int month, const QDate& date);
QDate MonthEndInYearOf(int month, const QDate& date);
QDate HalfYearStart(const QDate& date);
QDate HalfYearEnd(const QDate& date);
QDate MonthStart(const QDate& date);
QDate MonthEnd(const QDate& date);
QDate WeekStart(const QDate& date);
QDateTime WeekStart(const QDateTime& moment);
QDate YearStart(int year);
QDate YearStartOf(const QDate& date);
QDate YearEnd(int year);
QDate YearEndOf(const QDate& date);
int YearOf(const QDate& date);
int MonthOf(const QDate& date);

// "yyyy.mm.dd.", or "-" for the zero date.
QString FormatShortDate(const QDate& date);
QString FormatShortDate(const QDateTime& moment);
// "yyyy.mm.dd. hh:nn" with the system's time separator.
QString FormatDateTimeText(const QDateTime& moment);
