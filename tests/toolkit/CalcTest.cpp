/*
 * Table tests of the Hungarian words for numbers and of the amount line built from them. They fix
 * where hyphens join the groups, the empty word part from 10^12 upward, the "minusz" prefix for
 * negatives, and how AmountInWords writes the fraction over 10^decimals.
 */
#include "toolkit/uToolCalc.h"

#include <gtest/gtest.h>

#include <limits>

TEST(NumberToWords, WordTable) {
    struct Case {
        qint64 value;
        const char* words;
    } cases[] = {
        {0, "nulla"},
        {10, "tíz"},
        {11, "tizenegy"},
        {19, "tizenkilenc"},
        {20, "húsz"},
        {22, "huszonkettő"},
        {30, "harminc"},
        {35, "harmincöt"},
        {99, "kilencvenkilenc"},
        {100, "egyszáz"},
        {105, "egyszázöt"},
        {110, "egyszáztíz"},
        {200, "kettőszáz"},
        {999, "kilencszázkilencvenkilenc"},
        {1000, "egyezer"},
        {1001, "egyezeregy"},
        {1999, "egyezerkilencszázkilencvenkilenc"},
        {2000, "kettőezer"},
        {2001, "kettőezer-egy"},
        {10000, "tízezer"},
        {12345, "tizenkettőezer-háromszáznegyvenöt"},
        {100000, "egyszázezer"},
        {123456, "egyszázhuszonháromezer-négyszázötvenhat"},
        {1000000, "egymillió"},
        {1001500, "egymillió-egyezerötszáz"},
        {1002500, "egymillió-kettőezer-ötszáz"},
        {2000001, "kettőmillió-egy"},
        {12000000, "tizenkettőmillió"},
        {1000000000, "egymilliárd"},
        {123456789012LL, "egyszázhuszonhárommilliárd-négyszázötvenhatmillió-hétszáznyolcvankilencezer-tizenkettő"},
        {999999999999LL, "kilencszázkilencvenkilencmilliárd-kilencszázkilencvenkilencmillió-"
                         "kilencszázkilencvenkilencezer-kilencszázkilencvenkilenc"},
        {1000000000000LL, ""},
        {-5, "minusz öt"},
        {-2500, "minusz kettőezerötszáz"},
        {-123456, "minusz egyszázhuszonháromezernégyszázötvenhat"},
        {-1002500, "minusz egymillió-kettőezer-ötszáz"},
        {-1000000000000LL, "minusz "},
        {std::numeric_limits<qint64>::min(), "minusz "},
    };
    // The value is streamed with each failure, so the failing row can be identified. From 10^12
    // upward the word part is empty, which leaves only "minusz " for negatives. That includes the
    // qint64 minimum, whose negation would not fit.
    for (const Case& c : cases) EXPECT_EQ(NumberToWords(c.value), QString::fromUtf8(c.words)) << c.value;
}

TEST(AmountInWords, WholeLine) {
    struct Case {
        double value;
        const char* line;
    } cases[] = {
        {1234.56, "Azaz egyezerkettőszázharmincnégy (56/100) HUF"},
        {5000, "Azaz ötezer HUF"},
        {2500, "Azaz kettőezer-ötszáz HUF"},
        {0.5, "Azaz nulla (50/100) HUF"},
        {-30.25, "Azaz minusz harminc (25/100) HUF"},
        {-0.5, "Azaz nulla (50/100) HUF"},
        {0.05, "Azaz nulla (5/100) HUF"},
        {1999.004, "Azaz egyezerkilencszázkilencvenkilenc (0/100) HUF"},
        {1e12, "Azaz  HUF"},
    };
    // With 2 decimals the fraction is written in hundredths. For -0.5 the whole part is zero and
    // the line has no minus sign. For 1999.004 the rounding leaves "(0/100)", while a whole 5000
    // has no fraction part.
    for (const Case& c : cases) EXPECT_EQ(AmountInWords(2, "HUF", c.value), QString::fromUtf8(c.line)) << c.value;
}

TEST(AmountInWords, OtherDecimalsAndUnit) {
    // The denominator is 10^decimals: 3 gives /1000. With 0 decimals the fraction is rounded to a
    // whole, so 7.9 reads "hét (1/1)".
    EXPECT_EQ(AmountInWords(3, "EUR", 1.5), QString::fromUtf8("Azaz egy (500/1000) EUR"));
    EXPECT_EQ(AmountInWords(0, "EUR", 7.9), QString::fromUtf8("Azaz hét (1/1) EUR"));
}
