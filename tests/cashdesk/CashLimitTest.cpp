/*
 * Tests the cash limit kept per desk: a message given once when a receipt takes the running
 * balance above the limit, also shown in the main window's status bar and in the summary caption,
 * and the question asked before a payment that would leave the balance negative. Each test first
 * opens the desk through the fixture's Open and clears the messages, so the message counts cover
 * only the vouchers recorded afterwards.
 */
#include "CashDeskTestSupport.h"
#include "appcore/uToolIni.h"
#include "cashdesk/uCashDesk.h"
#include "cashdesk/uCashLimit.h"
#include "toolkit/uToolString.h"
#include "ui/uMessageBoxes.h"

#include <QMainWindow>
#include <QStatusBar>

namespace {

class CashLimitTest : public CashDeskTest {
protected:
    // The window a test registers lives on that test's stack, so the registration is dropped here
    // before the fixture's own teardown.
    void TearDown() override {
        SetMessageMainWindow(nullptr);
        CashDeskTest::TearDown();
    }
    qsizetype MessageCount() { return program.Messages().Messages().size(); }
};

// Builds the expected text with FormatMoney, so the comparison follows whatever money format the
// code under test uses.
QString LimitMessage(double balance, double limit) {
    return QString::fromUtf8("A pénztár egyenlege (") + FormatMoney(balance) + QString::fromUtf8(" HUF) meghaladja a pénztárzáró keretet (") +
           FormatMoney(limit) + " HUF).";
}

// Trace: opened at 900 with limit 1000. A receipt of 100 gives 1000, equal to the limit, so there
// is no message. A receipt of 0.01 gives 1000.01 and one message. A receipt of 50 gives 1050.01,
// still above, so no new message. A payment of 100 gives 950.01, back within. A receipt of 200
// gives 1150.01 and a second message.
TEST_F(CashLimitTest, SaidOnceWhenAReceiptTakesTheBalanceOverTheLimit) {
    QMainWindow window;
    SetMessageMainWindow(&window);
    StoreCashLimit("HUF", 1000);
    ASSERT_TRUE(Open("HUF", 900));
    program.Messages().Clear();
    ASSERT_FALSE(Voucher("HUF", 0, {100}).isEmpty()); // at the limit, not above it
    EXPECT_EQ(MessageCount(), 0);
    EXPECT_EQ(SummaryCaption("HUF", RunningBalance(program.Module(), "HUF")), QString::fromUtf8("HUF pénztár"));
    ASSERT_FALSE(Voucher("HUF", 0, {0.01}).isEmpty());
    ASSERT_EQ(MessageCount(), 1);
    EXPECT_EQ(LastMessage(), LimitMessage(1000.01, 1000));
    EXPECT_EQ(window.statusBar()->currentMessage(), LimitMessage(1000.01, 1000));
    EXPECT_EQ(SummaryCaption("HUF", RunningBalance(program.Module(), "HUF")), QString::fromUtf8("HUF pénztár (keret felett!)"));
    ASSERT_FALSE(Voucher("HUF", 0, {50}).isEmpty()); // still above: said already
    EXPECT_EQ(MessageCount(), 1);
    ASSERT_FALSE(Voucher("HUF", 1, {100}).isEmpty()); // back within
    ASSERT_FALSE(Voucher("HUF", 0, {200}).isEmpty()); // and over again
    ASSERT_EQ(MessageCount(), 2);
    EXPECT_EQ(LastMessage(), LimitMessage(1150.01, 1000));
}

// An empty, non-numeric, negative or zero stored value reads as 0, meaning no limit. A comma
// decimal such as "1000,5" reads as 1000.5.
TEST_F(CashLimitTest, NoLimitNoMessage) {
    const struct {
        const char* stored;
        double limit;
    } settings[] = {{"", 0}, {"abc", 0}, {"-5", 0}, {"0", 0}, {"500000", 500000}, {"1000,5", 1000.5}};
    for (const auto& setting : settings) {
        IniWriteString(QString::fromUtf8("PÉNZTÁR"), "HUF_KERET", setting.stored);
        EXPECT_DOUBLE_EQ(ReadCashLimit("HUF"), setting.limit) << setting.stored;
    }
    StoreCashLimit("HUF", 0);
    ASSERT_TRUE(Open("HUF", 0));
    program.Messages().Clear();
    ASSERT_FALSE(Voucher("HUF", 0, {999999999}).isEmpty());
    EXPECT_EQ(MessageCount(), 0);
    EXPECT_EQ(SummaryCaption("HUF", RunningBalance(program.Module(), "HUF")), QString::fromUtf8("HUF pénztár"));
}

// The question has "no" preselected. The refused payment leaves no header row and no change to the
// balance. Accepting it takes the balance from 100 to -50, and then 100 in and 50 out bring it
// back to 0 without any question.
TEST_F(CashLimitTest, APaymentTheDeskCannotCoverAsksFirst) {
    ASSERT_TRUE(Open("HUF", 100));
    program.Messages().Clear();
    program.Messages().AnswerNext(AnswerNo);
    EXPECT_TRUE(Voucher("HUF", 1, {150}).isEmpty());
    ASSERT_EQ(MessageCount(), 1);
    EXPECT_EQ(program.Messages().Last().kind, TMessageKind::Question);
    EXPECT_EQ(program.Messages().Last().questionKind, kAnswerNoPreselected);
    EXPECT_EQ(LastMessage(), QString::fromUtf8("A kifizetés után a pénztár egyenlege negatív lenne (") + FormatMoney(-50) +
                                 QString::fromUtf8(" HUF). Biztosan rögzíti?"));
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARFEJ"), 0);
    EXPECT_DOUBLE_EQ(RunningBalance(program.Module(), "HUF"), 100);

    program.Messages().AnswerNext(AnswerYes);
    const QString stored = Voucher("HUF", 1, {150});
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(Sql().Integer("SELECT SORSZ FROM TBPENZTARFEJ WHERE PFID='" + stored + "'"), 1); // the refused one took no number
    EXPECT_DOUBLE_EQ(RunningBalance(program.Module(), "HUF"), -50);

    program.Messages().Clear(); // payments the desk covers, and receipts, ask nothing
    ASSERT_FALSE(Voucher("HUF", 0, {100}).isEmpty());
    ASSERT_FALSE(Voucher("HUF", 1, {50}).isEmpty());
    EXPECT_EQ(MessageCount(), 0);
    EXPECT_DOUBLE_EQ(RunningBalance(program.Module(), "HUF"), 0);
}

} // namespace
