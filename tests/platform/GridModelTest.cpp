// The model behind every grid, checked by Qt's model tester while the grid's table, grouping, order,
// filter and footers change under it.
#include "platform/uMemTable.h"
#include "platform/widgets/uDataGrid.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QTreeView>

namespace {

// The fixture holds a three-field table and a grid with two columns whose amount column sums into
// its footer. The tester member is built with the fixture, before SetUp runs, so it already
// watches the model while the three rows are inserted after SetTable and show.
class GridModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.AddField("CSOPORT", TFieldKind::String, 40);
        table.AddField("NEV", TFieldKind::String, 40);
        table.AddField("OSSZEG", TFieldKind::Float);
        table.Open();
        grid.AddColumn("NEV", "Név", 90);
        grid.AddColumn("OSSZEG", "Összeg", 80).footer = TSummaryKind::Sum;
        grid.SetTable(&table);
        grid.show();
        Add("Bevétel", "Kovács", 100);
        Add("Kiadás", "Ábel", -20.5);
        Add("Bevétel", "Nagy", 40);
    }
    // Appends one row at the end of the table, sets its three fields and posts it, leaving the
    // table in browse state.
    void Add(const QString& group, const QString& name, double amount) {
        table.Append();
        table.SetValue("CSOPORT", group);
        table.SetValue("NEV", name);
        table.SetValue("OSSZEG", amount);
        table.Post();
    }
    // Every display role of every index, group rows and group footers included.
    QStringList Shown(const QModelIndex& parent = QModelIndex()) {
        QStringList texts;
        // Depth first: each row's column 0 text, then the texts beneath it. Under grouping this
        // yields the group caption, its rows and then its footer row, whose column 0 is empty.
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex first = model->index(row, 0, parent);
            texts << first.data().toString();
            texts << Shown(first);
        }
        return texts;
    }

    TMemTable table;
    TDataGrid grid;
    // The tests keep this pointer across SetTable, ClearColumns and grouping changes, so they rely
    // on the view keeping the same model object.
    QAbstractItemModel* model = grid.View()->model();
    // Declared after model so that model is already set when the tester is built. Fatal mode
    // aborts the test on the first breach of the model contract.
    QAbstractItemModelTester tester{model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(GridModelTest, RowsAddedChangedAndDeleted) {
    EXPECT_EQ(Shown(), QStringList({"Kovács", "Ábel", "Nagy"}));
    table.First();
    table.Edit();
    table.SetValue("NEV", "Kiss");
    table.Post();
    // Deletes the first row just renamed to Kiss, so that name never appears, and Papp then lands
    // at the end.
    table.Delete();
    Add("Kiadás", "Papp", 5);
    EXPECT_EQ(Shown(), QStringList({"Ábel", "Nagy", "Papp"}));
    table.DisableControls();
    Add("Bevétel", "Tóth", 1);
    table.EnableControls();
    // The row appended while controls were disabled shows up once they are enabled again: three
    // rows plus Tóth.
    EXPECT_EQ(Shown().size(), 4);
    table.Close();
    // A closed table leaves the model with no rows at all.
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(GridModelTest, GroupsWithTheirFootersSortedAndFiltered) {
    grid.SetGroupField("CSOPORT", true);
    const QString footer = "140,00";
    EXPECT_EQ(Shown(), QStringList({"Bevétel", "Kovács", "Nagy", "", "Kiadás", "Ábel", ""}));
    // Row 2 under the first group is that group's footer. Its column 1 holds the sum 100 + 40,
    // formatted as 140,00.
    EXPECT_EQ(model->index(2, 1, model->index(0, 0)).data().toString(), footer);
    grid.SetSortColumn("NEV", Qt::DescendingOrder);
    // Descending order applies to the rows within each group, and the groups keep their place.
    EXPECT_EQ(Shown(), QStringList({"Bevétel", "Nagy", "Kovács", "", "Kiadás", "Ábel", ""}));
    grid.SetFilterRowVisible(true);
    grid.SetFilterText("NEV", "a"); // "á" is another letter
    // Only Nagy contains a plain a. The Kiadás group, left with no rows, disappears together with
    // its footer.
    EXPECT_EQ(Shown(), QStringList({"Bevétel", "Nagy", ""}));
    grid.SetFilterText("NEV", "ko");
    // A lowercase ko finds Kovács, so the filter ignores case.
    EXPECT_EQ(Shown(), QStringList({"Bevétel", "Kovács", ""}));
    Add("Kiadás", "Kozma", -3); // a new row the filter lets through, in a group not shown before
    EXPECT_EQ(Shown(), QStringList({"Bevétel", "Kovács", "", "Kiadás", "Kozma", ""}));
    grid.SetFilterText("NEV", "");
    grid.SetGroupField(QString());
    // With the filter and grouping both removed, the descending name order holds over all four
    // rows, and Ábel sorts before every name starting with K.
    EXPECT_EQ(Shown(), QStringList({"Nagy", "Kozma", "Kovács", "Ábel"}));
}

TEST_F(GridModelTest, ColumnsAndTablesReplaced) {
    grid.Column("OSSZEG")->visible = false;
    grid.ApplyColumns();
    // Hiding OSSZEG and applying leaves only the NEV column.
    EXPECT_EQ(model->columnCount(), 1);
    grid.ClearColumns(); // every field of the table
    grid.ApplyColumns();
    // Three columns, matching the three fields added in SetUp.
    EXPECT_EQ(model->columnCount(), 3);
    TMemTable other;
    other.AddField("NEV", TFieldKind::String, 40);
    other.Open();
    // Switching to an empty table drops every row, and passing nullptr leaves the grid with no
    // table and no rows.
    grid.SetTable(&other);
    EXPECT_EQ(model->rowCount(), 0);
    grid.SetTable(nullptr);
    EXPECT_EQ(model->rowCount(), 0);
}

} // namespace
