/*
 * Checks BuildPivot. It fills a table with one row per distinct HELY value, in Hungarian
 * alphabetical order, followed by a Végösszeg row. It adds one column per distinct HO value, named
 * C1, C2 and so on, plus VEGOSSZEG, and it returns the column captions. Each cell adds up the
 * amounts of its lines, rounded to whole cents. A cell with no line stays NULL, so Érd's February
 * cell and the total of a column made only of empty amounts are invalid. Sorting puts É after E,
 * giving Eger, Érd, Ózd, Zalaegerszeg.
 */
#include "platform/uPivotTable.h"

#include <gtest/gtest.h>

namespace {

void AddLine(TMemTable& table, const QString& place, const QString& month, const QVariant& amount) {
    table.Append();
    table.SetValue("HELY", place);
    table.SetValue("HO", month);
    table.SetValue("OSSZEG", amount);
    table.Post();
}

TEST(Pivot, RowsAndColumnsInHungarianOrderWithGrandTotalsInWholeCents) {
    TMemTable lines;
    lines.AddField("HELY", TFieldKind::String, 40);
    lines.AddField("HO", TFieldKind::String, 10);
    lines.AddField("OSSZEG", TFieldKind::Float);
    lines.Open();
    AddLine(lines, "Zalaegerszeg", "02.hó", 1.004);
    AddLine(lines, "Érd", "01.hó", 2.5);
    AddLine(lines, "Ózd", "02.hó", -1);
    AddLine(lines, "Eger", "01.hó", 3);
    AddLine(lines, "Érd", "01.hó", 0.5);
    AddLine(lines, "Eger", "03.hó", QVariant()); // a line without an amount still brings its column
    TMemTable pivot;
    const QStringList columns =
        BuildPivot(TPivotSource(lines), TPivotDefinition{"HELY", "Hely", "HO", "Hónap", "OSSZEG", "Összeg", {}}, pivot);
    EXPECT_EQ(columns, QStringList({"01.hó", "02.hó", "03.hó"}));
    QStringList rows;
    for (int row = 0; row < pivot.RowCount(); ++row) rows << pivot.RowText(row, 1);
    EXPECT_EQ(rows, QStringList({"Eger", "Érd", "Ózd", "Zalaegerszeg", "Végösszeg"}));
    const int january = pivot.FindField("C1"), february = pivot.FindField("C2"), total = pivot.FindField("VEGOSSZEG");
    EXPECT_DOUBLE_EQ(pivot.RowValue(1, january).toDouble(), 3); // Érd's two lines
    EXPECT_FALSE(pivot.RowValue(1, february).isValid());
    EXPECT_DOUBLE_EQ(pivot.RowValue(3, february).toDouble(), 1.0); // cents
    // January's grand total: 3 from Érd plus 3 from Eger.
    EXPECT_DOUBLE_EQ(pivot.RowValue(4, january).toDouble(), 6);
    // February's total: 1.00 from Zalaegerszeg and -1 from Ózd give zero, a valid value unlike the
    // empty cells.
    EXPECT_DOUBLE_EQ(pivot.RowValue(4, february).toDouble(), 0);
    EXPECT_FALSE(pivot.RowValue(4, pivot.FindField("C3")).isValid());
    EXPECT_DOUBLE_EQ(pivot.RowValue(4, total).toDouble(), 6);
}

} // namespace
