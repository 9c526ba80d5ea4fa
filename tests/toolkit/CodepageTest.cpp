/*
 * Round-trips the Hungarian letters through Windows-1250 and checks that a character outside that
 * code page raises EError naming it in Hungarian quotes.
 */
#include "toolkit/uToolCodepage.h"
#include "toolkit/uToolErrors.h"

#include <gtest/gtest.h>

TEST(Codepage, HungarianLettersRoundTrip) {
    const QString letters = QString::fromUtf8("áéíóöőúüű ÁÉÍÓÖŐÚÜŰ");
    const QByteArray bytes = EncodeWin1250(letters);
    // Windows-1250 uses one byte per character.
    EXPECT_EQ(bytes.size(), letters.size());
    EXPECT_EQ(quint8(bytes.at(5)), 0xF5); // ő
    EXPECT_EQ(DecodeWin1250(bytes), letters);
}

TEST(Codepage, UnencodableCharacterIsAnErrorNamingIt) {
    try {
        // The euro sign exists in Windows-1250 but the yen sign does not, so the message must name
        // ¥.
        EncodeWin1250(QString::fromUtf8("ár: 5 €, ¥ 3"));
        FAIL() << "no error";
    } catch (const EError& error) {
        EXPECT_TRUE(error.Message().contains(QString::fromUtf8("„¥”"))) << error.Message().toStdString();
    }
}
