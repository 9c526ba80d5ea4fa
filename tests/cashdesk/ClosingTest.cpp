/*
 * Tests closing a cash desk through TPenztarZaras: the first closing that opens an unused desk,
 * the check of the counted balance against the running one, how closings are chained and mark the
 * open vouchers, and the refusals that must leave the book unchanged. Each test starts from the
 * fixture's program with the clock pinned to 2009-05-10, so closing dates and the later-voucher
 * check depend on that day. A closing is prepared for a desk, given a counted balance and then
 * closed, and Close reports success as a bool and leaves a message on failure.
 */
#include "CashDeskTestSupport.h"

#include "cashdesk/uCashDesk.h"
#include "db/uDmPelbanor.h"
#include "framework/uFrmGconfirm.h"

namespace {

using ClosingTest = CashDeskTest;

// The confirmation digit source is replaced for this test and reset at the end, so later tests do
// not inherit it. A declined opening leaves the desk without a closing. A counted balance left
// empty is stored as 0 under number 1 with the pinned day.
TEST_F(ClosingTest, OpeningClosingNeedsTheDigitAndMayBeEmpty) {
    SetConfirmDigitSource([] { return 3; });
    TPenztarZaras refused(program.Module(), program.UserName());
    refused.ConfirmOpening = [](const QString& message) {
        EXPECT_EQ(message, QString::fromUtf8("Ez a pénztár még nem volt használatban!\nBiztos,hogy a megadott egyenleggel "
                                             "kívánja feltölteni a pénztárat?"));
        return false;
    };
    refused.PrepareClosing("HUF");
    EXPECT_FALSE(refused.Close());
    EXPECT_TRUE(LastClosingId(program.Module(), "HUF").isEmpty());
    TPenztarZaras empty(program.Module(), program.UserName()); // the counted balance left empty
    empty.ConfirmOpening = [](const QString&) { return true; };
    empty.PrepareClosing("HUF");
    empty.SetCountedBalance(QVariant());
    ASSERT_TRUE(empty.Close());
    EXPECT_EQ(Sql().Integer("SELECT SORSZ FROM TBPENZTARZARAS"), 1);
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARZARAS WHERE ZARTEGYENLEG=0 AND KELT='2009-05-10'"), 1);
    EXPECT_DOUBLE_EQ(RunningBalance(program.Module(), "HUF"), 0);
    SetConfirmDigitSource(nullptr);
}

// Trace with a running balance of 1000: a count of 1000.01 is refused, and the message quotes the
// running balance. A count of -0.01 is refused as negative. A count of 1000.004 is accepted and
// stored unrounded, as number 2 after the opening's 1.
TEST_F(ClosingTest, ToleranceAndTheCountedValueStoredAsTyped) {
    ASSERT_TRUE(Open("HUF", 1000));
    EXPECT_FALSE(CloseWith("HUF", 1000.01));
    EXPECT_EQ(LastMessage(), QString::fromUtf8("A megadott egyenleg nem egyezik a vezetett egyenleggel!\nKérem számolja meg "
                                               "ismét a pénzt!\n1") + QLocale().groupSeparator() + "000,00");
    EXPECT_FALSE(CloseWith("HUF", -0.01));
    EXPECT_EQ(LastMessage(), QString::fromUtf8("Egyenleg nem lehet negatív!"));
    QString closingId;
    ASSERT_TRUE(CloseWith("HUF", 1000.004, &closingId));
    EXPECT_DOUBLE_EQ(Sql().Float("SELECT ZARTEGYENLEG FROM TBPENZTARZARAS WHERE PZID='" + closingId + "'"), 1000.004);
    EXPECT_EQ(Sql().Integer("SELECT SORSZ FROM TBPENZTARZARAS WHERE PZID='" + closingId + "'"), 2);
}

// Trace: 1000 plus a receipt of 200 minus a payment of 50 gives 1150. The second closing takes
// both vouchers (PZID set, AKOD 10). The first closing's ELOZOPZID holds the second's id, while
// PreviousClosing walks back from second to first. The third closing takes only the receipt of 10
// recorded after the second, and a fourth with nothing open still succeeds.
TEST_F(ClosingTest, RegularClosingClosesTheOpenVouchersAndChainsTheClosings) {
    ASSERT_TRUE(Open("HUF", 1000));
    const QString first = LastClosingId(program.Module(), "HUF");
    Voucher("HUF", 0, {200});
    Voucher("HUF", 1, {50});
    EXPECT_DOUBLE_EQ(RunningBalance(program.Module(), "HUF"), 1150);
    QString second;
    ASSERT_TRUE(CloseWith("HUF", 1150, &second));
    EXPECT_EQ(Sql().String("SELECT ELOZOPZID FROM TBPENZTARZARAS WHERE PZID='" + first + "'"), second);
    EXPECT_EQ(LastClosingId(program.Module(), "HUF"), second);
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARFEJ WHERE PZID='" + second + "' AND AKOD=10"), 2);
    EXPECT_DOUBLE_EQ(RunningBalance(program.Module(), "HUF"), 1150);
    EXPECT_EQ(PreviousClosing(program.Module(), second).Value("PZID").toString(), first);
    EXPECT_TRUE(PreviousClosing(program.Module(), first).IsEmpty());
    // Again on the same day with nothing open: allowed, and it closes nothing.
    Voucher("HUF", 0, {10});
    QString third;
    ASSERT_TRUE(CloseWith("HUF", 1160, &third));
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARFEJ WHERE PZID='" + third + "'"), 1);
    EXPECT_TRUE(CloseWith("HUF", 1160));
}

// The voucher carries 2009-05-10, and the closing is attempted on the 9th, so it is refused with
// the later-closing message.
TEST_F(ClosingTest, AVoucherDatedLaterBlocksTheClosing) {
    ASSERT_TRUE(Open("HUF", 0));
    Voucher("HUF", 0, {10});
    PinDay(QDate(2009, 5, 9)); // the clock went back
    EXPECT_FALSE(CloseWith("HUF", 10));
    EXPECT_EQ(LastMessage(), QString::fromUtf8("Már van későbbi zárása ebben a pénztárban!Erre a napra nem végezhet zárást!"));
}

// On a desk with no rows every lookup returns 0, an empty id, an invalid date or an empty record
// rather than failing.
TEST_F(ClosingTest, CashDeskOperationsOnAnUnusedDesk) {
    EXPECT_EQ(CashDeskName("EUR"), QString::fromUtf8("EUR pénztár"));
    EXPECT_DOUBLE_EQ(RunningBalance(program.Module(), "HUF"), 0);
    EXPECT_EQ(LastClosingId(program.Module(), "HUF"), "");
    EXPECT_FALSE(LastClosingDate(program.Module(), "HUF").isValid());
    EXPECT_FALSE(LatestVoucherDate(program.Module(), "HUF").isValid());
    EXPECT_TRUE(LastClosing(program.Module(), "HUF").IsEmpty());
}

// A failed read of the latest closing is never taken for a desk not yet used: nothing is written,
// the opening is not even asked for, and one message says why.
TEST_F(ClosingTest, AFailedReadOfTheLatestClosingRefusesTheClosing) {
    ASSERT_TRUE(Open("HUF", 1000));
    // The closing works on a book of its own, whose login is turned to one the book grants nothing
    // once the closing is prepared: its reads of the closings fail.
    TDmPelbanor book;
    book.ApplySettings(program.Module().Settings());
    book.Connect();
    TPenztarZaras closing(book, program.UserName());
    bool openingAsked = false;
    closing.ConfirmOpening = [&openingAsked](const QString&) { return openingAsked = true; };
    closing.PrepareClosing("HUF");
    closing.SetCountedBalance(1000.0);
    // Prepare has already run under the valid login. Committing and detaching before reconnecting
    // as IDEGEN makes only the reads inside Close fail.
    TDataBaseSettings stranger = book.Settings();
    stranger.User = "IDEGEN";
    book.ReaderTransaction().Commit();
    book.Connection().Detach();
    book.ApplySettings(stranger);
    book.Connect();
    const qsizetype before = program.Messages().Messages().size();
    EXPECT_FALSE(closing.Close());
    EXPECT_FALSE(openingAsked);
    ASSERT_EQ(program.Messages().Messages().size(), before + 1);
    EXPECT_TRUE(LastMessage().startsWith(QString::fromUtf8("Pénztár zárás sikertelen! Elenőrizze az egyenleget!\n")))
        << LastMessage().toStdString();
    // The message names the table whose read failed, and the count below shows that only the
    // opening closing exists.
    EXPECT_TRUE(LastMessage().contains("TBPENZTARZARAS")) << LastMessage().toStdString();
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARZARAS"), 1);
}

// Another workstation opens the desk while this one asks for the digit: this one says so first, in
// one message, and writes nothing.
TEST_F(ClosingTest, AnOpeningLostToAnotherWorkstationSaysSoInOneMessage) {
    TPenztarZaras late(program.Module(), program.UserName());
    // The opening callback itself opens the desk with 500, standing in for another workstation
    // acting between prepare and write. Close must then see the new closing and give one combined
    // message instead of writing a second opening.
    late.ConfirmOpening = [this](const QString&) { return Open("HUF", 500); };
    late.PrepareClosing("HUF");
    late.SetCountedBalance(1000.0);
    const qsizetype before = program.Messages().Messages().size();
    EXPECT_FALSE(late.Close());
    ASSERT_EQ(program.Messages().Messages().size(), before + 1);
    EXPECT_EQ(LastMessage(), QString::fromUtf8("Közben egy másik munkaállomás már megnyitotta ezt a pénztárat.\nPénztár "
                                               "zárás sikertelen! Elenőrizze az egyenleget!"));
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARZARAS"), 1);
    EXPECT_DOUBLE_EQ(RunningBalance(program.Module(), "HUF"), 500);
}

} // namespace
