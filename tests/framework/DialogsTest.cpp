/*
 * Drives real modal dialogs through AnswerNextModal, whose handler runs on the next modal window
 * that opens and must close it, and checks what the opening call returns and copies back.
 * TProbeDialog records whether Prepare ran and whether AfterCancel sees the dialog already closed.
 * Its Rogzit button writes fixed values before accepting. ConfirmByDigitTest pins the required
 * digit to 3 and resets the source after each test. The input-box tests check upper-casing,
 * trimming and refusal of blank text or characters the code page cannot hold, and count the
 * messages that refusal shows through TMessageRecorder.
 */
#include "framework/uFrmGconfirm.h"
#include "framework/uFrmInputStr.h"
#include "framework/uMintaFrmCommon.h"
#include "support/TTestProgram.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

class TProbeDialog : public TMintaFrmDialog {
public:
    using TMintaFrmDialog::TMintaFrmDialog;
    // Wires Rogzit so that a click sets KeyValue to "új" and SecondValue to 2 and then accepts;
    // ExecuteWithValuesCopiesBackOnlyOnOk expects exactly these two values back.
    void Prepare() override {
        prepared = true;
        OnClick(BtnRogzit, this, [this] {
            KeyValue = "új";
            SecondValue = 2;
            accept();
        });
    }
    // True only when the dialog is already hidden and its result is Rejected, so the flag proves
    // AfterCancel runs after the dialog closes, not before.
    void AfterCancel() override { cancelledAfterClose = !isVisible() && result() == QDialog::Rejected; }
    bool prepared = false;
    bool cancelledAfterClose = false;
};

TEST(DialogBase, EscClosesWithoutOkThenRunsAfterCancel) {
    TProbeDialog dialog;
    dialog.Prepare();
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.cancelledAfterClose);
}

// ExecuteWithValues passes first and second in and writes the dialog's values back only when it
// returns true. After a Megsem click, "régi" and 1 stay; after Rogzit they become "új" and 2.
TEST(DialogBase, ExecuteWithValuesCopiesBackOnlyOnOk) {
    TMessageRecorder messages;
    QVariant first = "régi", second = 1;
    AnswerNextModal([](QWidget* modal) { modal->findChild<QPushButton*>("BtnMegsem")->click(); });
    EXPECT_FALSE(ExecuteWithValues<TProbeDialog>(first, second));
    EXPECT_EQ(first.toString(), QString::fromUtf8("régi"));
    EXPECT_EQ(second.toInt(), 1);
    AnswerNextModal([](QWidget* modal) { modal->findChild<QPushButton*>("BtnRogzit")->click(); });
    EXPECT_TRUE(ExecuteWithValues<TProbeDialog>(first, second));
    EXPECT_EQ(first.toString(), QString::fromUtf8("új"));
    EXPECT_EQ(second.toInt(), 2);
}

class ConfirmByDigitTest : public ::testing::Test {
protected:
    // A fixed digit source makes the required digit 3 on every call, so the key and button answers
    // below always meet the same demand.
    void SetUp() override { SetConfirmDigitSource([] { return 3; }); }
    // Resetting the source to nullptr keeps the pinned digit from carrying into later tests.
    void TearDown() override { SetConfirmDigitSource(nullptr); }
    bool Answer(std::function<void(QWidget*)> answer) {
        AnswerNextModal(std::move(answer));
        return ConfirmDelete("Bér");
    }
};

// Key 2, button 5 and Shift+3 all fail, while plain key 3 and button Btn3 confirm. Shift+3 leaves
// the window open, so that handler presses Escape itself, and the confirmation returns false.
TEST_F(ConfirmByDigitTest, OnlyTheRequiredDigitConfirms) {
    EXPECT_FALSE(Answer([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_2); }));
    EXPECT_FALSE(Answer([](QWidget* modal) { modal->findChild<QPushButton*>("cxButton5")->click(); }));
    EXPECT_TRUE(Answer([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_3); }));
    EXPECT_TRUE(Answer([](QWidget* modal) { modal->findChild<QPushButton*>("Btn3")->click(); }));
    EXPECT_FALSE(Answer([](QWidget* modal) {
        QTest::keyClick(modal, Qt::Key_3, Qt::ShiftModifier); // ignored: the dialog stays open
        if (modal->isVisible()) QTest::keyClick(modal, Qt::Key_Escape);
    }));
}

// The caption carries the digit in parentheses. The memo holds the given text, a blank line and a
// fixed instruction that names the same digit.
TEST_F(ConfirmByDigitTest, MessageAndCaptionNameTheDigit) {
    TFrmGconfirm dialog("Biztos, hogy törölni kívánja az aktuális adatot?\nBér", 3);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Megerősítés...(3)"));
    EXPECT_EQ(dialog.MM->toPlainText(), QString::fromUtf8("Biztos, hogy törölni kívánja az aktuális adatot?\nBér\n\n"
                                                          "Amennyiben végre kívánja hajtani,\n nyomja meg a 3.gombot!"));
}

// The edit shows input in upper case with its spaces kept, but the stored value is trimmed. Typing
// "bér  " after two spaces shows "  BÉR  " and stores "BÉR". The earlier blank entry was refused
// with exactly one message while the dialog stayed open.
TEST(InputString, UpperCaseTrimmedAndNeverEmpty) {
    TMessageRecorder messages;
    QString value = "régi";
    AnswerNextModal([](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>("eAdat");
        edit->clear();
        QTest::keyClicks(edit, "  ");
        modal->findChild<QPushButton*>("BtnRogzit")->click(); // refused, stays open
        TypeText(edit, QString::fromUtf8("bér  "));
        EXPECT_EQ(edit->text(), QString::fromUtf8("  BÉR  "));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_TRUE(InputString(value, "Jogcím:", true, 40, "Új jogcím"));
    EXPECT_EQ(value, QString::fromUtf8("BÉR"));
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_EQ(messages.Last().text, QString::fromUtf8("Kérem adja meg egy értéket!"));

    // A cancelled input returns false and leaves the value from the previous call unchanged.
    AnswerNextModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_FALSE(InputString(value, "", false, 40, ""));
    EXPECT_EQ(value, QString::fromUtf8("BÉR"));
}

// Text holding a character outside the code page keeps the dialog open. The message ends with the
// field caption and the offending character. Once the character is removed, the same dialog
// accepts.
TEST(InputString, TextTheCodePageCannotHoldStaysForCorrecting) {
    TMessageRecorder messages;
    QString value;
    AnswerNextModal([](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>("eAdat");
        TypeText(edit, QString::fromUtf8("Kávé ☕"));
        auto* store = modal->findChild<QPushButton*>("BtnRogzit");
        store->setFocus(); // as a mouse click leaves it
        store->click();
        EXPECT_TRUE(modal->isVisible());
        EXPECT_EQ(modal->focusWidget(), edit); // back in the field after the error box
        EXPECT_EQ(edit->text(), QString::fromUtf8("Kávé ☕"));
        edit->setText(QString::fromUtf8("Kávé"));
        modal->findChild<QPushButton*>("BtnRogzit")->click();
    });
    EXPECT_TRUE(InputString(value, "Jogcím:", false, 40, "Új jogcím"));
    EXPECT_EQ(value, QString::fromUtf8("Kávé"));
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_TRUE(messages.Last().text.endsWith(QString::fromUtf8("Jogcím: „☕”"))) << messages.Last().text.toStdString();
}

} // namespace
