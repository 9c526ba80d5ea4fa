/*
 * Checks that TMemTableModel mirrors a TMemTable through open, append, edit, delete, suspended
 * updates and close, while Qt's model tester aborts on any breach of the model contract. The model
 * has one column per field, the leading RecId included, so NEV is column 1 and OSSZEG column 2.
 * Rows added while controls are disabled reach the model only after EnableControls, and closing
 * the table empties it.
 */
#include "platform/uMemTable.h"
#include "platform/uMemTableModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

TEST(MemTableModel, FollowsTheTable) {
    TMemTable table;
    table.AddField("NEV", TFieldKind::String, 20);
    table.AddField("OSSZEG", TFieldKind::Float);
    TMemTableModel model(&table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    table.Open();
    auto add = [&](const QString& name, double amount) {
        table.Append();
        table.SetValue("NEV", name);
        table.SetValue("OSSZEG", amount);
        table.Post();
    };
    add("a", 1);
    add("b", 2);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "NEV");
    EXPECT_EQ(model.data(model.index(1, model.ColumnOfField("NEV"))).toString(), "b");

    table.First();
    table.Edit();
    table.SetValue("OSSZEG", 5);
    table.Post();
    EXPECT_DOUBLE_EQ(model.data(model.index(0, 2)).toDouble(), 5);

    table.Delete();
    EXPECT_EQ(model.rowCount(), 1);

    table.DisableControls();
    add("c", 3);
    add("d", 4);
    EXPECT_EQ(model.rowCount(), 1);
    table.EnableControls();
    EXPECT_EQ(model.rowCount(), 3);

    table.Close();
    EXPECT_EQ(model.rowCount(), 0);
}
