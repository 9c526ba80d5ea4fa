/*
 * Tests the pick-list window through TTitleList, which counts its loads, keeps the last parameter
 * and loads a two-column title query through a cache keyed by the SQL text. Titles are inserted
 * straight into the test program's database. Whether a window then sees a new row shows whether it
 * read the cache or the database. Keys are sent with PreviewKey, and Choose runs the list as a
 * modal answered by TAnsweredModal.
 */
#include "framework/uMintaValaszto.h"
#include "platform/widgets/uDataGrid.h"
#include "platform/widgets/uHelpViewer.h"
#include "support/TAnsweredModal.h"
#include "support/TTestProgram.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace {

// A list of titles, shown with a second column first so the value is not the focused column.
class TTitleList : public TMintaValaszto {
public:
    using TMintaValaszto::TMintaValaszto;
    // Every load goes through the cache. A second window with the same query therefore gets the
    // first window's rows until the cache is cleared or the query is forgotten.
    void LoadList(const QString& parameter) override {
        ++loads;
        lastParameter = parameter;
        LoadFromCache("SELECT JOGCIM, 'x' AS MAS FROM TBJOGCIM ORDER BY JOGCIM");
    }
    int loads = 0;
    QString lastParameter;
};

class PickListTest : public ::testing::Test {
protected:
    void AddTitle(const QString& title) {
        program.Sql().Exec("INSERT INTO TBJOGCIM VALUES ('" + title + "')");
    }
    TTestProgram program;
};

// F7 on an empty list does not accept. With two rows and the current cell moved to column 1, F7
// with Shift still returns the focused row's first data field, Rezsi.
TEST_F(PickListTest, F7SelectsTheFocusedRowsFirstDataFieldAndNothingOnAnEmptyList) {
    TTitleList empty;
    empty.Load("p");
    empty.PreviewKey(Qt::Key_F7, Qt::NoModifier);
    EXPECT_NE(empty.result(), QDialog::Accepted);

    AddTitle("Bér");
    AddTitle("Rezsi");
    TTitleList list;
    list.Load("p");
    list.RACS->SetFocusedIndex(1);
    list.RACS->View()->setCurrentIndex(list.RACS->View()->currentIndex().siblingAtColumn(1));
    list.PreviewKey(Qt::Key_F7, Qt::ShiftModifier); // any modifier
    EXPECT_EQ(list.result(), QDialog::Accepted);
    EXPECT_EQ(list.SelectedValue(), "Rezsi");
}

// BtnUj stays hidden until an action is set. F2 is consumed either way but calls the action only
// after it is set.
TEST_F(PickListTest, NewItemButtonOnlyWithAnAction) {
    TTitleList list;
    list.Load("");
    EXPECT_FALSE(list.BtnUj->isVisibleTo(&list));
    EXPECT_TRUE(list.PreviewKey(Qt::Key_F2, Qt::NoModifier)); // consumed, nothing happens
    int added = 0;
    list.SetNewItemAction([&] { ++added; });
    EXPECT_TRUE(list.BtnUj->isVisibleTo(&list));
    list.PreviewKey(Qt::Key_F2, Qt::NoModifier);
    EXPECT_EQ(added, 1);
}

// The second window gets the cached single row although the table now holds two. Ctrl+F clears the
// cache and reloads with the same "param", which gives a second load that sees both rows.
TEST_F(PickListTest, CtrlFClearsTheCachesAndReloadsWithTheSameParameter) {
    AddTitle("Bér");
    TTitleList list;
    list.Load("param");
    EXPECT_EQ(list.MM.RowCount(), 1);
    AddTitle("Rezsi"); // another window added it meanwhile
    TTitleList again;
    again.Load("param");
    EXPECT_EQ(again.MM.RowCount(), 1); // still the cached list
    list.PreviewKey(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(list.loads, 2);
    EXPECT_EQ(list.lastParameter, "param");
    EXPECT_EQ(list.MM.RowCount(), 2);
}

// Ctrl+Del calls OnDeleteItem only when the list has rows. The Ctrl+F in between reloads the list
// so that the added title appears.
TEST_F(PickListTest, CtrlDelOnlyWithAHandlerAndRows) {
    TTitleList list;
    int deletes = 0;
    list.OnDeleteItem = [&] { ++deletes; };
    list.Load("");
    list.PreviewKey(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(deletes, 0); // empty list
    AddTitle("Bér");
    list.PreviewKey(Qt::Key_F, Qt::ControlModifier);
    list.PreviewKey(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(deletes, 1);
}

// Escape makes Choose return false and keep "régi". Return on the view picks the focused row and
// writes "Bér" into value.
TEST_F(PickListTest, ChooseReturnsTheValueAndEscLeavesTheCallersValue) {
    AddTitle("Bér");
    QString value = "régi";
    const TAnsweredModal cancel([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_FALSE(Choose<TTitleList>("", value));
    EXPECT_EQ(value, QString::fromUtf8("régi"));
    const TAnsweredModal pickFocused([](QWidget* modal) { QTest::keyClick(modal->findChild<QTreeView*>(), Qt::Key_Return); });
    EXPECT_TRUE(Choose<TTitleList>("", value));
    EXPECT_EQ(value, QString::fromUtf8("Bér"));
}

// The first load caches an empty result. Forgetting that exact query text makes the next load read
// the database and see the row added in between.
TEST_F(PickListTest, ForgetCachedListMakesTheNextChooseReadTheDatabase) {
    TTitleList first;
    first.Load("");
    AddTitle("Bér");
    TMintaValaszto::ForgetCachedList("SELECT JOGCIM, 'x' AS MAS FROM TBJOGCIM ORDER BY JOGCIM");
    TTitleList second;
    second.Load("");
    EXPECT_EQ(second.MM.RowCount(), 1);
}

TEST_F(PickListTest, F1ShowsThePickListHelp) {
    TTitleList list;
    list.PreviewKey(Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(LastHelpTopic(), 106);
    CloseHelpWindows();
}

// Typed keys build up the grid's search text, trailing space included. "rezsi " then passes over
// "Rezsi" and selects "Rezsi víz".
TEST_F(PickListTest, TypingJumpsToTheFirstMatchingRow) {
    for (const char* title : {"Bér", "Élelmiszer", "Rezsi", "Rezsi víz"}) AddTitle(title);
    TTitleList list;
    list.Load("");
    QTest::keyClicks(list.RACS->View(), "rezsi ");
    EXPECT_EQ(list.SelectedValue(), QString::fromUtf8("Rezsi víz"));
    EXPECT_EQ(list.RACS->SearchText(), "rezsi ");
}

} // namespace
