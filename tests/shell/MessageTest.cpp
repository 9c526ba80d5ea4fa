/*
 * Checks the message layer: Confirm, ShowError, ShowInfo and RunGuarded pass through whatever
 * responder is installed. TMessageRecorder records each request and supplies the answers.
 * BuildMessageBox builds the real QMessageBox for each question kind. With
 * SetMessageBoxes(nullptr), questions get a declining answer. The real-box test uses no recorder,
 * so Confirm opens an actual box. The last test puts the default boxes back with
 * InstallMessageBoxes.
 */
#include "ui/uMessageBoxes.h"
#include "appcore/uToolMessage.h"
#include "support/TMessageRecorder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

TEST(Messages, CaptionsTextsAndAnswersGoThroughTheResponder) {
    TMessageRecorder recorder;
    // The next question is answered No, without a box.
    recorder.AnswerNext(AnswerNo);
    // The "\r" in the text is recorded as "\n", and the question kind 3 is passed through
    // unchanged.
    EXPECT_EQ(Confirm("Biztos?\rTényleg?", 3), AnswerNo);
    ShowError("Rossz");
    ShowInfo("Kész");
    ASSERT_EQ(recorder.Messages().size(), 3);
    EXPECT_EQ(recorder.Messages()[0].caption, QString::fromUtf8("Megerősítés"));
    EXPECT_EQ(recorder.Messages()[0].text, QString::fromUtf8("Biztos?\nTényleg?"));
    EXPECT_EQ(recorder.Messages()[0].questionKind, 3);
    EXPECT_EQ(recorder.Messages()[1].caption, "Hiba!");
    EXPECT_EQ(recorder.Messages()[1].kind, TMessageKind::Error);
    EXPECT_EQ(recorder.Messages()[2].caption, QString::fromUtf8("Információ"));
}

// What failed comes first, in Hungarian; the exception's own text only after it.
TEST(Messages, AnUnexpectedErrorIsSaidInHungarianFirst) {
    TMessageRecorder recorder;
    // The exception's what() text follows the Hungarian line, after a newline.
    RunGuarded([] { throw std::out_of_range("vector::_M_range_check"); });
    ASSERT_EQ(recorder.Messages().size(), 1);
    EXPECT_EQ(recorder.Last().kind, TMessageKind::Error);
    EXPECT_EQ(recorder.Last().text, QString::fromUtf8("Váratlan hiba történt, a művelet nem fejeződött be.\nvector::_M_range_check"));
}

TEST(Messages, QuestionKindsButtonsAndPreselection) {
    struct Case {
        int kind;
        QStringList buttons;
        QString preselected;
    } cases[] = {
        {0, {"Igen", "Nem"}, "Igen"},
        {1, {"Igen", "Nem"}, "Nem"},
        {2, {"Igen", "Nem", QString::fromUtf8("Mégsem")}, "Igen"},
        {3, {"Igen", "Nem", QString::fromUtf8("Mégsem")}, "Nem"},
        {4, {"Igen", "Nem", QString::fromUtf8("Mégsem")}, QString::fromUtf8("Mégsem")},
        {9, {"Igen", "Nem", QString::fromUtf8("Mégsem")}, "Igen"},
    };
    // Button order is not checked, since both lists are sorted. Kind 9, outside 0 to 4, gets the
    // three buttons with "Igen" preselected, like kind 2.
    for (const Case& c : cases) {
        // The box is only built and inspected, never shown. The unique_ptr deletes it.
        std::unique_ptr<QMessageBox> box(BuildMessageBox({TMessageKind::Question, "Megerősítés", "?", c.kind, nullptr}));
        QStringList texts;
        for (QAbstractButton* button : box->buttons()) texts << button->text();
        texts.sort();
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(texts, expected) << c.kind;
        EXPECT_EQ(box->defaultButton()->text(), c.preselected) << c.kind;
    }
}

namespace {
// Presses a key in the real box once it is up; returns what the box answered.
int AnswerRealBox(int kind, Qt::Key key) {
    // A zero-delay timer fires once an event loop runs, here the modal box's, so the active modal
    // widget is that box.
    QTimer::singleShot(0, [key] {
        QWidget* box = QApplication::activeModalWidget();
        if (box) QTest::keyClick(box, key);
    });
    return Confirm("Folytatja?", kind);
}
} // namespace

TEST(Messages, RealBoxEnterTakesThePreselectedButtonAndEscapeIsCancel) {
    // Return takes the default button. Kind 4 preselects "Mégsem", which answers Cancel.
    EXPECT_EQ(AnswerRealBox(4, Qt::Key_Return), AnswerCancel);
    EXPECT_EQ(AnswerRealBox(0, Qt::Key_Return), AnswerYes);
    EXPECT_EQ(AnswerRealBox(1, Qt::Key_Return), AnswerNo);
    // Escape on a three-button box answers Cancel.
    EXPECT_EQ(AnswerRealBox(2, Qt::Key_Escape), AnswerCancel);
}

// A program part without windows (a command-line job, a worker) must not be answered "yes" by default.
TEST(Messages, WithoutMessageBoxesAQuestionIsDeclined) {
    SetMessageBoxes(nullptr);
    const struct {
        int kind;
        int answer;
    } cases[] = {{kAnswerYesPreselected, AnswerNo}, {kAnswerNoPreselected, AnswerNo}, {kAnswerYesNoCancel, AnswerCancel}};
    for (const auto& c : cases) EXPECT_EQ(Confirm("Folytatja?", c.kind), c.answer) << c.kind;
    // ShowError is also called with no boxes installed. The test needs only that it returns.
    ShowError("Rossz");
    // Puts the default message boxes back for the tests that follow.
    InstallMessageBoxes();
}
