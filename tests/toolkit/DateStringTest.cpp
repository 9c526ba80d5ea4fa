/*
 * Table tests of the date, clock and string helpers. PinClock fixes Now and Today so the cases
 * that fall back to today are predictable, and each test that pins calls UnpinClock at its end.
 * Tests that change the default QLocale set the Hungarian one back afterwards, since TestMain sets
 * it once for the whole process.
 */
#include "toolkit/uToolClock.h"
#include "toolkit/uToolDate.h"
#include "toolkit/uToolErrors.h"
#include "toolkit/uToolString.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QLocale>

namespace {
// Short name to keep the table rows on one line each.
QDate D(int y, int m, int d) { return QDate(y, m, d); }
}

TEST(DateBoundaries, CalendarTable) {
    // Pinned because a quarter outside 1 to 4 gives today. Weeks start on Monday, so Sunday
    // 2009-03-15 belongs to the week of 9 March. MonthStartInYearOf and MonthEndInYearOf take the
    // month from the number and the year from the date, so 2008 gives 29 February.
    PinClock(QDateTime(D(2010, 5, 6), QTime(9, 0)));
    struct Case {
        const char* what;
        QDate got, want;
    } cases[] = {
        {"quarter 1 start", QuarterStart(2009, 1), D(2009, 1, 1)},
        {"quarter 4 start", QuarterStart(2009, 4), D(2009, 10, 1)},
        {"quarter 0 start is today", QuarterStart(2009, 0), D(2010, 5, 6)},
        {"quarter 2 end", QuarterEnd(2009, 2), D(2009, 6, 30)},
        {"quarter 3 end", QuarterEnd(2009, 3), D(2009, 9, 30)},
        {"quarter 5 end is today", QuarterEnd(2009, 5), D(2010, 5, 6)},
        {"month start in year of", MonthStartInYearOf(2, D(2008, 11, 3)), D(2008, 2, 1)},
        {"month end in year of", MonthEndInYearOf(2, D(2008, 11, 3)), D(2008, 2, 29)},
        {"half year start, June", HalfYearStart(D(2009, 6, 30)), D(2009, 1, 1)},
        {"half year start, July", HalfYearStart(D(2009, 7, 1)), D(2009, 7, 1)},
        {"half year end, June", HalfYearEnd(D(2009, 6, 1)), D(2009, 6, 30)},
        {"half year end, July", HalfYearEnd(D(2009, 7, 1)), D(2009, 12, 31)},
        {"month start", MonthStart(D(2009, 3, 17)), D(2009, 3, 1)},
        {"month end, leap February", MonthEnd(D(2008, 2, 10)), D(2008, 2, 29)},
        {"month end, December", MonthEnd(D(2009, 12, 5)), D(2009, 12, 31)},
        {"week start of Sunday", WeekStart(D(2009, 3, 15)), D(2009, 3, 9)},
        {"week start of Monday", WeekStart(D(2009, 3, 16)), D(2009, 3, 16)},
        {"week start of Saturday", WeekStart(D(2009, 3, 14)), D(2009, 3, 9)},
        {"year start", YearStart(2009), D(2009, 1, 1)},
        {"year start of", YearStartOf(D(2009, 8, 8)), D(2009, 1, 1)},
        {"year end", YearEnd(2009), D(2009, 12, 31)},
        {"year end of", YearEndOf(D(2009, 8, 8)), D(2009, 12, 31)},
    };
    // The label names the failing row.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(YearOf(D(2009, 8, 8)), 2009);
    EXPECT_EQ(MonthOf(D(2009, 8, 8)), 8);
    // Unpinned so later tests see the real clock; EXPECT failures above do not skip this line.
    UnpinClock();
}

TEST(DateBoundaries, WeekStartKeepsTimeOfDay) {
    // Only the date moves back to Monday; the time of day stays.
    EXPECT_EQ(WeekStart(QDateTime(D(2009, 3, 15), QTime(18, 30))), QDateTime(D(2009, 3, 9), QTime(18, 30)));
}

TEST(DateFormats, ShortDateAndDateTime) {
    EXPECT_EQ(FormatShortDate(D(2009, 3, 31)), "2009.03.31.");
    // An invalid date, an invalid date-time, or a date-time with no date prints "-".
    EXPECT_EQ(FormatShortDate(QDate()), "-");
    EXPECT_EQ(FormatShortDate(QDateTime()), "-");
    EXPECT_EQ(FormatDateTimeText(QDateTime(D(2009, 3, 1), QTime(7, 5))), "2009.03.01. 07:05");
    EXPECT_EQ(FormatDateTimeText(QDateTime()), "-");
    EXPECT_EQ(FormatDateTimeText(QDateTime(QDate(), QTime(7, 5))), "-");
}

TEST(Clock, PinnedTodayAndNow) {
    const QDateTime moment(D(2009, 2, 3), QTime(10, 11));
    PinClock(moment);
    EXPECT_EQ(Now(), moment);
    EXPECT_EQ(Today(), D(2009, 2, 3));
    UnpinClock();
    // After unpinning, Today follows the system date again.
    EXPECT_EQ(Today(), QDate::currentDate());
}

TEST(Strings, CuttingPaddingReplacing) {
    // Keeps width minus 2 characters and appends two dots, so 6 gives "abcd..". Width 1 leaves a
    // single dot. A width at or above the length returns the text unchanged.
    EXPECT_EQ(Abbreviate("abcdefghij", 6), "abcd..");
    EXPECT_EQ(Abbreviate("abcdefghij", 10), "abcdefghij");
    EXPECT_EQ(Abbreviate("abcdefghij", 12), "abcdefghij");
    EXPECT_EQ(Abbreviate("abcdefghij", 1), ".");
    EXPECT_EQ(RepeatChar('x', 3), "xxx");
    EXPECT_EQ(RepeatChar('x', -1), "");
    // Scanning continues after each replacement. So "aaa" gives "ba", and a replacement containing
    // the pattern ("b" to "bb") does not repeat. Matching is case-sensitive, and an empty pattern
    // changes nothing.
    EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(ReplaceAll("abc", "b", "bb"), "abbc");
    EXPECT_EQ(ReplaceAll("Abc", "a", "x"), "Abc");
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(LeftPart("abc", 2), "ab");
    EXPECT_EQ(LeftPart("abc", 5), "abc");
    EXPECT_EQ(RightPart("abc", 2), "bc");
    EXPECT_EQ(RightPart("abc", 5), "abc");
    EXPECT_EQ(ZeroPad(5, 3), "005");
    // Pads to the width but never cuts a longer number.
    EXPECT_EQ(ZeroPad(12345, 3), "12345");
}

TEST(Strings, MoneyUsesTheSystemSeparators) {
    const QLocale hu(QLocale::Hungarian, QLocale::Hungary);
    // The group separator is read from the locale rather than written out, because the Hungarian
    // one is not an ASCII character.
    const QString group = hu.groupSeparator();
    EXPECT_EQ(FormatMoney(1234567.891), "1" + group + "234" + group + "567,89");
    EXPECT_EQ(FormatMoney(-0.5), "-0,50");
    // FormatMoney follows the default locale. The Hungarian default is set back afterwards even
    // when an EXPECT fails, since EXPECT does not return.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FormatMoney(1234.5), "1,234.50");
    QLocale::setDefault(hu);
}

TEST(Strings, DocumentNumbers) {
    const QDate in2009(2009, 6, 1);
    struct Case {
        const char* pattern;
        qint64 counter;
        const char* want;
    } cases[] = {
        {"PB000000", 123, "PB000123"},
        {"HUF000000", 1, "HUF000001"},
        {"YYYY/0000", 7, "2009/0007"},
        {"K-YY-", 5, "K-09-000005"},
        {"A00000B0000", 12, "A00012B0000"},
        {"X0000", 123456, "X123456"},
        {"0000-0000", 3, "0003-0003"},
        {"YY0000", 42, "090042"},
    };
    // A zero run takes the counter zero-padded, and YYYY or YY takes the year of the date.
    // "K-YY-", which has no zeros, gets a six-digit counter appended. A counter wider than its run
    // widens it, so 123456 in "X0000" gives "X123456".
    for (const Case& c : cases) EXPECT_EQ(FormatDocNumber(c.pattern, c.counter, in2009), c.want) << c.pattern;
    // 45 A's plus "0000" comes back as 40 A's, so the result is cut to its first 40 characters.
    EXPECT_EQ(FormatDocNumber(QString(45, 'A') + "0000", 1, in2009), QString(40, 'A'));
}

// An amount reads the same under every locale; what could be read two ways is refused.
TEST(Strings, TypedAmountsReadOneWayInEveryLocale) {
    // Non-breaking and narrow no-break spaces are accepted as group separators, like ordinary
    // spaces.
    const QString nbsp = QString(QChar(0x00A0)), narrow = QString(QChar(0x202F));
    struct Case {
        QString text;
        int decimals;
        QVariant want; // invalid: refused (or, for an empty text, no value)
    } cases[] = {
        {"  ", 2, QVariant()},        {"12,5", 2, 12.5},           {"12,50", 2, 12.5},
        {"12.5", 2, 12.5},            {"1000", 2, 1000.0},         {"1 000", 2, 1000.0},
        {"1" + nbsp + "234,56", 2, 1234.56}, {"1" + narrow + "234" + narrow + "567", 2, 1234567.0},
        {"-7", 2, -7.0},              {"+7", 2, 7.0},              {"1000,004", 3, 1000.004},
        {"999999999999,99", 2, 999999999999.99},
    };
    // Refused in every locale: dot or comma grouping, too many decimals, uneven or doubled group
    // spaces, words, inf and nan, exponents, a lone or misplaced sign, a leading or trailing
    // decimal comma, hex, 10^12, and non-Latin digits.
    const char* refused[] = {"1.000", "1.000,50", "1,000.50", "12,505", "1 00", "12 3456", "1  000", "tíz", "inf",
                             "nan", "1e15", "-", ",5", "12,", "0x10", "1000000000000", "--5", "5-", "١٢"};
    // Every case runs under the Hungarian, C and US English defaults, so a result cannot depend on
    // the locale's own separators.
    for (const QLocale& locale : {QLocale(QLocale::Hungarian, QLocale::Hungary), QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(locale);
        for (const Case& c : cases) {
            // Only the blank text expects an invalid value: it gives no value instead of throwing.
            if (!c.want.isValid()) {
                EXPECT_FALSE(ParseAmount(c.text, c.decimals).isValid());
                continue;
            }
            EXPECT_DOUBLE_EQ(ParseAmount(c.text, c.decimals).toDouble(), c.want.toDouble()) << c.text.toStdString();
        }
        for (const char* text : refused) EXPECT_THROW(ParseAmount(QString::fromUtf8(text)), EError) << text << " " << locale.name().toStdString();
        // What the editor shows reads back as the same amount.
        EXPECT_DOUBLE_EQ(ParseAmount(FormatAmountForEdit(1234567.891)).toDouble(), 1234567.89);
    }
    // Puts back the default TestMain set.
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
}

// A refused amount says what is wrong where a usual way of writing numbers explains it.
TEST(Strings, RefusedAmountsSayWhatIsWrong) {
    // The expected message is the fixed sentence with the text in Hungarian quotes, followed by "
    // – " and the reason when one is given.
    const struct {
        const char* text;
        const char* reason; // empty: no explanation beyond the sentence
    } cases[] = {
        {"1.000", "ezres tagolás csak szóközzel, legfeljebb két tizedesjegy"},
        {"12,345", "ezres tagolás csak szóközzel, legfeljebb két tizedesjegy"},
        {"1.000.000", "ezres tagolás csak szóközzel, legfeljebb két tizedesjegy"},
        {"1,000.50", "ezres tagolás csak szóközzel, legfeljebb két tizedesjegy"},
        {"1,50.5", "ezres tagolás csak szóközzel"},
        {"12,5678", "legfeljebb két tizedesjegy"},
        {"tíz", ""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        try {
            ParseAmount(text);
            ADD_FAILURE() << c.text << " was read";
        } catch (const EError& error) {
            const QString sentence = QString::fromUtf8("Az összeg nem szám: „%1”").arg(text);
            const QString reason = QString::fromUtf8(c.reason);
            EXPECT_EQ(error.Message(), reason.isEmpty() ? sentence : sentence + QString::fromUtf8(" – ") + reason) << c.text;
        }
    }
}

TEST(Strings, RoundToCents) {
    // 10.005000001 lies above the half cent, so it rounds up to 10.01.
    EXPECT_DOUBLE_EQ(RoundToCents(10.005000001), 10.01);
    EXPECT_DOUBLE_EQ(RoundToCents(-0.001), 0.0);
    // A tiny negative amount rounds to zero, and signbit checks that the result is positive zero,
    // not negative zero.
    EXPECT_FALSE(std::signbit(RoundToCents(-0.001)));
}
