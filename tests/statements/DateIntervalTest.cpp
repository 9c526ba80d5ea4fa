/*
 * Tests the date interval dialog with a pinned clock. Each preset case pins a date, sets KeyValue
 * and SecondValue, calls Prepare, clicks a button found by object name, and checks From, To and
 * the day count in Enap. Further tests check that the toggles exclude one another, that arrow keys
 * move the dates, and that PickDateInterval refuses a reversed interval while driven by a scripted
 * modal answer.
 */
#include "statements/uFrmDateInt.h"
#include "support/TTestProgram.h"
#include "toolkit/uToolClock.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class DateIntervalTest : public ::testing::Test {
protected:
    // TearDown runs even after a failed assertion, so a pinned clock does not reach later tests.
    void TearDown() override { UnpinClock(); }
};

// Day counts include both ends: all of 2008 is 366, July to December is 184, and January to June
// 2009 is 181. For Sunday 2009-03-15, this week starts on Monday 03-09.
TEST_F(DateIntervalTest, PresetsGiveTheirIntervalAndDayCount) {
    const struct {
        QDate today;
        const char* button;
        QDate from;
        QDate to;
        int days;
    } cases[] = {
        {{2009, 3, 15}, "cxButton2", {2009, 3, 9}, {2009, 3, 15}, 7},    // this week of a Sunday
        {{2009, 3, 15}, "cxButton7", {2009, 3, 2}, {2009, 3, 8}, 7},     // the week before
        {{2009, 3, 15}, "cxButton1", {2009, 3, 15}, {2009, 3, 15}, 1},
        {{2009, 3, 15}, "cxButton6", {2009, 3, 14}, {2009, 3, 14}, 1},
        {{2009, 1, 10}, "cxButton8", {2008, 12, 1}, {2008, 12, 31}, 31},
        {{2009, 1, 10}, "cxButton10", {2008, 1, 1}, {2008, 12, 31}, 366},
        {{2009, 1, 10}, "cxButton9", {2008, 7, 1}, {2008, 12, 31}, 184},
        {{2009, 8, 20}, "cxButton4", {2009, 7, 1}, {2009, 12, 31}, 184},
        {{2009, 8, 20}, "cxButton9", {2009, 1, 1}, {2009, 6, 30}, 181},
        {{2009, 8, 20}, "cxButton3", {2009, 8, 1}, {2009, 8, 31}, 31},
        {{2009, 8, 20}, "cxButton5", {2009, 1, 1}, {2009, 12, 31}, 365},
        {{2008, 5, 5}, "SpeedButton2", {2008, 2, 1}, {2008, 2, 29}, 29}, // February of a leap year
        {{2009, 5, 5}, "SpeedButton15", {2009, 7, 1}, {2009, 9, 30}, 92},
        {{2009, 5, 5}, "SpeedButton18", {2009, 7, 1}, {2009, 12, 31}, 184},
    };
    for (const auto& c : cases) {
        // Noon is used for the pinned time.
        PinClock(QDateTime(c.today, QTime(12, 0)));
        TFrmDateInt dialog;
        dialog.KeyValue = c.today;
        dialog.SecondValue = c.today;
        dialog.Prepare();
        // ASSERT stops this test if a button name is not found.
        QAbstractButton* button = dialog.findChild<QAbstractButton*>(c.button);
        ASSERT_NE(button, nullptr) << c.button;
        button->click();
        EXPECT_EQ(dialog.From(), c.from) << c.button << " " << c.today.toString().toStdString();
        EXPECT_EQ(dialog.To(), c.to) << c.button;
        EXPECT_EQ(dialog.Enap->text().toInt(), c.days) << c.button;
    }
}

TEST_F(DateIntervalTest, AtMostOneToggleIsDownAndTheDayCountFollowsBothDates) {
    PinClock(QDateTime(QDate(2009, 5, 5), QTime(12, 0)));
    TFrmDateInt dialog;
    dialog.KeyValue = QDate(2009, 5, 1);
    dialog.SecondValue = QDate(2009, 5, 10);
    dialog.Prepare();
    // 1 to 10 May counts 10 days, both ends included.
    EXPECT_EQ(dialog.Enap->text(), "10");
    dialog.SpeedButtons[0]->click();
    dialog.SpeedButtons[3]->click();
    int down = 0;
    for (QToolButton* button : dialog.SpeedButtons) down += button->isChecked();
    EXPECT_EQ(down, 1);
    // With today at 2009-05-05, the fourth toggle set From to 2009-04-01, and releasing it keeps
    // that date.
    dialog.SpeedButtons[3]->click(); // the one down is released, its dates still apply
    EXPECT_FALSE(dialog.SpeedButtons[3]->isChecked());
    EXPECT_EQ(dialog.From(), QDate(2009, 4, 1));
    dialog.eDIG->setDate(QDate(2009, 4, 10));
    // 2009-04-01 to 2009-04-10 gives 10.
    EXPECT_EQ(dialog.Enap->text(), "10"); // the to-date alone changes it too
    dialog.SpeedButtons[5]->click();
    dialog.PresetButtons[0]->click(); // a plain preset releases the toggles
    for (QToolButton* button : dialog.SpeedButtons) EXPECT_FALSE(button->isChecked());
    dialog.show();
    // The preset left both dates at 2009-05-05, so Up gives 05-06 for From and Down gives 05-04
    // for To.
    QTest::keyClick(dialog.eDTOL, Qt::Key_Up); // a day on, whichever part of the date the cursor is in
    EXPECT_EQ(dialog.From(), QDate(2009, 5, 6));
    QTest::keyClick(dialog.eDIG, Qt::Key_Down);
    EXPECT_EQ(dialog.To(), QDate(2009, 5, 4));
}

// A start after the end is said, and the picker stays open for correcting.
TEST_F(DateIntervalTest, AReversedIntervalIsRefused) {
    TTestProgram program;
    QDate from(2009, 3, 1), to(2009, 3, 31);
    // The scripted answer first records 20 to 10 March; the dialog must stay open and show the
    // message. It then corrects the end date and records again, which closes the dialog.
    AnswerNextModal([&program](QWidget* window) {
        auto* dialog = static_cast<TFrmDateInt*>(window);
        dialog->eDTOL->setDate(QDate(2009, 3, 20));
        dialog->eDIG->setDate(QDate(2009, 3, 10));
        dialog->BtnRogzit->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(program.Messages().Last().text, QString::fromUtf8("Az időszak kezdete (2009.03.20.) későbbi, mint a vége (2009.03.10.)!"));
        dialog->eDIG->setDate(QDate(2009, 3, 20));
        dialog->BtnRogzit->click();
    });
    // On acceptance, both dates are written back to the caller.
    ASSERT_TRUE(PickDateInterval(from, to));
    EXPECT_EQ(from, QDate(2009, 3, 20));
    EXPECT_EQ(to, QDate(2009, 3, 20));
    // Escape cancels, so the call returns false and leaves From at 20 March.
    AnswerNextModal([](QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); });
    EXPECT_FALSE(PickDateInterval(from, to));
    EXPECT_EQ(from, QDate(2009, 3, 20));
}

} // namespace
