/*
 * Tests the list window's keys and the grid search it offers. ListWindowTest fills the window's
 * table with four names, the third of which also carries a note in MEGJ, and searches RACS through
 * SearchGrid. Focused reads the name on the table's current row, which a successful search moves.
 * TearDown clears the shared last search text so that one test's text does not steer the next.
 */
#include "framework/uFrmKereses.h"
#include "framework/uMintaFrmDetails.h"
#include "framework/uToolExport.h"
#include "platform/widgets/uDataGrid.h"
#include "platform/widgets/uHelpViewer.h"
#include "support/TAnsweredFileDialog.h"
#include "support/TAnsweredModal.h"
#include "support/TTestProgram.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Ids run P1, P2 and so on. Only Smith gets a MEGJ note, giving the all-fields search a match
// outside the name column. The table ends on its first row.
void FillNames(TMemTable& table, const QStringList& names) {
    table.AddField("PID", TFieldKind::String, 14);
    table.AddField("PNEVE1", TFieldKind::String, 90);
    table.AddField("MEGJ", TFieldKind::String, 40);
    table.Open();
    int id = 0;
    for (const QString& name : names) {
        table.Append();
        table.SetValue("PID", QString("P%1").arg(++id));
        table.SetValue("PNEVE1", name);
        table.SetValue("MEGJ", name == "Smith" ? "Kovács rokona" : "");
        table.Post();
    }
    table.First();
}

class ListWindowTest : public ::testing::Test {
protected:
    void SetUp() override { FillNames(window.MM, {"Takács Kovács", "Kovács", "Smith", "Brown"}); }
    void TearDown() override { LastSearchText().clear(); }
    bool Search(int options, int direction, const QString& text) {
        return SearchGrid(*window.RACS, window.MM, 2, options, direction, text);
    }
    QString Focused() { return window.MM.Value("PNEVE1").toString(); }
    TMessageRecorder messages;
    TMintaFrmDetails window;
};

// F7 is refused until a selection action is set, and then calls it once. Ctrl+C copies a header
// line plus every row, tab-separated with CRLF line ends, keeping empty notes as empty cells. F1
// records help topic 107, and F8 hides the shown window.
TEST_F(ListWindowTest, KeysOfTheListWindow) {
    EXPECT_FALSE(window.PreviewKey(Qt::Key_F7, Qt::NoModifier)); // no selection action
    int selected = 0;
    window.SetSelectAction([&] { ++selected; });
    window.PreviewKey(Qt::Key_F7, Qt::NoModifier);
    EXPECT_EQ(selected, 1);
    window.PreviewKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("PID\tPNEVE1\tMEGJ\r\nP1\tTakács Kovács\t\r\n"
                                                                   "P2\tKovács\t\r\nP3\tSmith\tKovács rokona\r\nP4\tBrown\t\r\n"));
    window.PreviewKey(Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(LastHelpTopic(), 107);
    CloseHelpWindows();
    window.show();
    window.PreviewKey(Qt::Key_F8, Qt::NoModifier);
    EXPECT_FALSE(window.isVisible());
}

// The answered file dialog supplies lista.txt. Five CRLF line ends mean one header line plus the
// four rows.
TEST_F(ListWindowTest, CtrlEExportsEveryRowToTheChosenFile) {
    QTemporaryDir folder;
    {
        TAnsweredFileDialog answer(TFileDialog::Export, folder.filePath("lista.txt"));
        window.PreviewKey(Qt::Key_E, Qt::ControlModifier);
    }
    QFile file(folder.filePath("lista.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count("\r\n"), 5);
}

// With SearchWordStart, "kov" lands on "Kovács". With no options, the search lands on "Takács
// Kovács". With SearchMatchCase, the lower-case text finds nothing, and the message shows the
// searched text on a second line.
TEST_F(ListWindowTest, SearchWordStartAndAnywhereIgnoringCase) {
    EXPECT_TRUE(Search(SearchWordStart, 0, "kov"));
    EXPECT_EQ(Focused(), QString::fromUtf8("Kovács"));
    EXPECT_TRUE(Search(0, 0, "kov"));
    EXPECT_EQ(Focused(), QString::fromUtf8("Takács Kovács"));
    EXPECT_FALSE(Search(SearchMatchCase, 0, "kov"));
    EXPECT_EQ(messages.Last().text, QString::fromUtf8("Keresett szöveg nem található!\nkov"));
}

// SoundCode gives Smith and Smyth the same code and keeps Smith and Brown more than 100 apart.
// SearchAllFields, run from the first row, reaches Smith through its note.
TEST_F(ListWindowTest, SoundAlikeAndEveryField) {
    EXPECT_EQ(SoundCode("Smith"), SoundCode("Smyth"));
    EXPECT_GT(std::abs(SoundCode("Smith") - SoundCode("Brown")), 100);
    EXPECT_TRUE(Search(SearchSoundAlike, 0, "Smyth"));
    EXPECT_EQ(Focused(), "Smith");
    window.MM.First();
    EXPECT_TRUE(Search(SearchAllFields, 1, "rokona")); // found in MEGJ
    EXPECT_EQ(Focused(), "Smith");
}

// Direction 2 searches backward and 1 forward. Backward from index 2 finds index 1. Forward from
// there fails and leaves focus on the last row, index 3. Backward from index 0 fails and stays on
// 0.
TEST_F(ListWindowTest, DirectionsAndWhereAFailedSearchStops) {
    window.RACS->SetFocusedIndex(2);
    EXPECT_TRUE(Search(0, 2, "Kovács")); // backward from the third row: the second matches
    EXPECT_EQ(window.RACS->FocusedIndex(), 1);
    EXPECT_TRUE(Search(0, 1, "Kovács") == false);
    EXPECT_EQ(window.RACS->FocusedIndex(), 3); // a forward search ends on the last row
    window.RACS->SetFocusedIndex(0);
    EXPECT_FALSE(Search(0, 2, "Kovács")); // nothing before the first row
    EXPECT_EQ(window.RACS->FocusedIndex(), 0);
}

// The first Alt+F dialog searches "kov" with eParam3 checked, lands on "Kovács" and keeps the text
// in SearchText. The second Alt+F, given the same text, proposes the forward direction, and "kov"
// is in the search history.
TEST_F(ListWindowTest, AskingAgainForTheSameTextContinuesForward) {
    const TAnsweredModal search([](QWidget* modal) {
        auto* text = modal->findChild<QComboBox*>("eMit");
        text->setEditText("kov");
        modal->findChild<QCheckBox*>("eParam3")->setChecked(true);
        modal->findChild<QPushButton*>("BtnRogzit")->click();
    });
    window.PreviewKey(Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(Focused(), QString::fromUtf8("Kovács"));
    EXPECT_EQ(window.SearchText, "kov");
    bool forwardProposed = false;
    const TAnsweredModal lookAtSearch([&](QWidget* modal) {
        forwardProposed = modal->findChild<QRadioButton*>("eIrany2")->isChecked();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    window.PreviewKey(Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(forwardProposed);
    EXPECT_TRUE(SearchHistory().contains("kov"));
}

} // namespace
