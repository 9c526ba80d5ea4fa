/*
 * Tests the data grid over an in-memory table: grouping, footer summaries, file and text export,
 * column widths, card view and keeping a far row in sight. It also tests the busy spinner and the
 * grey overlay helpers. GroupedGridTest groups a three-field table on CSOPORT and appends its five
 * rows after SetTable, so the grid must follow rows added to an attached table. Shown flattens the
 * display lines into plain strings for order checks. Amount expectations are built from QLocale's
 * group separator with a comma before the decimals.
 */
#include "ui/uToolHourGlass.h"
#include "framework/uToolExport.h"
#include "platform/uMemTable.h"
#include "platform/widgets/uDataGrid.h"
#include "support/TMessageRecorder.h"
#include "ui/uToolWorking.h"
#include "ui/uToolWorkingEx.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTest>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWheelEvent>
#include <QXmlStreamReader>

namespace {

// Each call appends and posts one row. Because SetUp attaches the table before adding rows, every
// call also adds one grid row.
void AddSummaryRow(TMemTable& table, const QString& group, const QString& caption, double value) {
    table.Append();
    table.SetValue("CSOPORT", group);
    table.SetValue("KOD", caption);
    table.SetValue("ERTEK", value);
    table.Post();
}

class GroupedGridTest : public ::testing::Test {
protected:
    // Columns are defined before SetTable. The value column uses the ",0.00" format and a Sum
    // footer that the group footers below rely on.
    void SetUp() override {
        table.AddField("CSOPORT", TFieldKind::String, 40);
        table.AddField("KOD", TFieldKind::String, 90);
        table.AddField("ERTEK", TFieldKind::Float);
        table.Open();
        grid.AddColumn("KOD", "Megnevezés", 90);
        TGridColumn& value = grid.AddColumn("ERTEK", "Érték", 80);
        value.format = ",0.00";
        value.footer = TSummaryKind::Sum;
        grid.SetGroupField("CSOPORT", true);
        grid.SetTable(&table);
        AddSummaryRow(table, "Jogcímek", "Rezsi", -1500.5);
        AddSummaryRow(table, "Egyenleg", "HUF pénztár", 1234567.891);
        AddSummaryRow(table, "Költséghelyek", "Otthon", -1500.5);
        AddSummaryRow(table, "Jogcímek", "Bér", 300000);
        AddSummaryRow(table, "Egyenleg", "EUR pénztár", 0);
    }
    // A data row contributes its first-column text and any other line contributes its group name,
    // so a group's header and its closing line both appear as the group name.
    QStringList Shown() {
        QStringList lines;
        for (const auto& line : grid.DisplayLines())
            lines << (line.kind == TDataGrid::TDisplayLine::Row ? grid.CellText(line.tableRow, grid.Columns()[0]) : line.group);
        return lines;
    }
    TMemTable table;
    TDataGrid grid;
};

// Groups come in ascending name order while rows inside a group keep insertion order, so HUF
// pénztár stays before EUR pénztár. The Jogcímek footer sums -1500.5 + 300000 = 298499.50, and
// 1234567.891 is shown rounded to two decimals.
TEST_F(GroupedGridTest, GroupsAscendRowsKeepTheirOrder) {
    EXPECT_EQ(Shown(), QStringList({"Egyenleg", "HUF pénztár", "EUR pénztár", "Egyenleg", "Jogcímek", "Rezsi", "Bér",
                                    "Jogcímek", "Költséghelyek", "Otthon", "Költséghelyek"}));
    const QString group = QLocale().groupSeparator();
    EXPECT_EQ(grid.CellText(1, grid.Columns()[1]), "1" + group + "234" + group + "567,89");
    EXPECT_EQ(grid.GroupFooterText("Jogcímek", grid.Columns()[1]), "298" + group + "499,50");
}

// footerOf switches the column's summary kind and reapplies columns before reading either the
// grand footer or a group footer. A count of 5 still takes the column's two-decimal format. Max
// and Average add a label, and the Jogcímek average is (-1500.5 + 300000) / 2 = 149249.75.
TEST_F(GroupedGridTest, FooterSummaries) {
    TGridColumn& column = *grid.Column(grid.Columns()[1].field);
    const auto footerOf = [&](TSummaryKind kind, const QString& group = QString()) {
        column.footer = kind;
        grid.ApplyColumns();
        return group.isEmpty() ? grid.FooterText(column) : grid.GroupFooterText(group, column);
    };
    EXPECT_EQ(footerOf(TSummaryKind::Count), "5,00");
    const QString group = QLocale().groupSeparator();
    EXPECT_EQ(footerOf(TSummaryKind::Max), "Max 1" + group + "234" + group + "567,89");
    EXPECT_EQ(footerOf(TSummaryKind::Average, "Jogcímek"), QString::fromUtf8("Átlag 149") + group + "249,75");
    // A change of the table shows in the footer at once.
    column.footer = TSummaryKind::Count;
    grid.ApplyColumns();
    // With a Count footer already applied, a sixth row must show as 6,00 without another
    // ApplyColumns.
    AddSummaryRow(table, "Jogcímek", "Kamat", 1);
    EXPECT_EQ(grid.FooterText(column), "6,00");
}

// ExportFileName maps htm to html, no extension or xls to xlsx, and upper-case TXT to lower case.
// The HTML and XML exports must parse to the end without an XML error and contain every row
// caption.
TEST_F(GroupedGridTest, ExportedFilesHoldEveryRow) {
    QTemporaryDir folder;
    EXPECT_EQ(ExportFileName(folder.filePath("lista.htm")), folder.filePath("lista.html"));
    EXPECT_EQ(ExportFileName(folder.filePath("lista")), folder.filePath("lista.xlsx"));
    EXPECT_EQ(ExportFileName(folder.filePath("lista.xls")), folder.filePath("lista.xlsx"));
    EXPECT_EQ(ExportFileName(folder.filePath("lista.TXT")), folder.filePath("lista.txt"));
    for (const char* name : {"lista.htm", "lista.xml"}) {
        ExportGridToFile(grid, folder.filePath(name));
        QFile file(ExportFileName(folder.filePath(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = file.readAll();
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) xml.readNext();
        EXPECT_FALSE(xml.hasError()) << name << ": " << xml.errorString().toStdString();
        for (const char* caption : {"HUF pénztár", "EUR pénztár", "Rezsi", "Bér", "Otthon"})
            EXPECT_TRUE(bytes.contains(caption)) << name << " lacks " << caption;
    }
    // The xlsx archive is read by running unzip, which prints the shared-strings part and the
    // first sheet so the row captions and the column header can be searched for.
    ExportGridToFile(grid, folder.filePath("lista"));
    QProcess unzip;
    unzip.start("unzip", {"-p", folder.filePath("lista.xlsx"), "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"});
    ASSERT_TRUE(unzip.waitForFinished());
    const QByteArray sheet = unzip.readAllStandardOutput();
    for (const char* caption : {"HUF pénztár", "EUR pénztár", "Rezsi", "Bér", "Otthon", "Megnevezés"})
        EXPECT_TRUE(sheet.contains(caption)) << caption;
    EXPECT_TRUE(sheet.contains("<v>1234567.891</v>")); // numbers stay numbers
}

// The text export keeps its columns and shows what a spreadsheet would run as text; amounts stay as shown.
TEST_F(GroupedGridTest, TheTextExportKeepsColumnsAndWritesFormulasAsText) {
    // Cells starting with =, @ or a tab followed by + get a leading apostrophe. A tab inside a
    // cell becomes a space, so each line keeps at most one separator. For example, "\t+1" becomes
    // "' +1".
    AddSummaryRow(table, "Jogcímek", "=HYPERLINK(\"http://x.hu\")", 1);
    AddSummaryRow(table, "Jogcímek", "a\tb", 2);
    AddSummaryRow(table, "Jogcímek", "@SUM(A1)", 3);
    AddSummaryRow(table, "Jogcímek", "\t+1", 4);
    const QStringList lines = GridAsText(grid).split("\r\n", Qt::SkipEmptyParts);
    for (const QString& line : lines) EXPECT_LE(line.count('\t'), 1) << line.toStdString();
    for (const char* expected : {"'=HYPERLINK(\"http://x.hu\")\t1,00", "a b\t2,00", "'@SUM(A1)\t3,00", "' +1\t4,00"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_TRUE(lines.contains("Rezsi\t-1" + QLocale().groupSeparator() + "500,50")); // a negative amount is no formula
}

// A given width is the least: a column widens to show its caption and what it holds.
TEST_F(GroupedGridTest, ColumnsWidenToTheirCaptionAndContent) {
    // Width 10 is narrower than the data, so column 0 widens to at least the width of "HUF
    // pénztár". The long caption widens column 1 to its header text.
    grid.Column("KOD")->width = 10;
    grid.Column("ERTEK")->caption = "Egy nagyon hosszú oszlopfejléc";
    grid.ApplyColumns();
    const QTreeView* view = grid.View();
    EXPECT_GE(view->columnWidth(0), view->fontMetrics().horizontalAdvance("HUF pénztár"));
    EXPECT_GE(view->columnWidth(1), view->header()->fontMetrics().horizontalAdvance("Egy nagyon hosszú oszlopfejléc"));
    grid.Column("KOD")->width = 300;
    grid.ApplyColumns();
    EXPECT_EQ(view->columnWidth(0), 300); // never narrower than given
}

// Card view lists one item per row in the grid's grouped order, each shown as caption: value
// lines. Card 2 is therefore Rezsi, the third row shown, and selecting it moves the table to that
// row. Leaving card view empties the list.
TEST_F(GroupedGridTest, CardViewShowsEveryRowAsCaptionedLines) {
    grid.SetCardView(true);
    ASSERT_EQ(grid.Cards()->count(), 5);
    EXPECT_EQ(grid.Cards()->item(0)->text(), QString::fromUtf8("Megnevezés: HUF pénztár\nÉrték: 1") + QLocale().groupSeparator() +
                                                 "234" + QLocale().groupSeparator() + "567,89");
    grid.Cards()->setCurrentRow(2);
    EXPECT_EQ(table.Value("KOD").toString(), "Rezsi"); // the card's row is the table's current row
    grid.SetCardView(false);
    EXPECT_EQ(grid.Cards()->count(), 0);
}

// A list whose rows grow to fit their text: a jump to a far row shows it current and in sight,
// whether the table moves (a voucher appended) or the keys do.
TEST(FittedRowsGrid, FarMovesShowTheRowCurrentAndInSight) {
    // 3000 rows, with every seventh one a long note that wraps, and SetRowsFitText on, so row
    // heights differ and a far jump cannot assume uniform rows.
    TMemTable table;
    table.AddField("MEGJ", TFieldKind::String, 200);
    table.Open();
    for (int row = 0; row < 3000; ++row) {
        table.Append();
        table.SetValue("MEGJ", row % 7 ? QString("Sor %1").arg(row) : QString("Hosszú megjegyzés, amely több sorba tördelődik %1").arg(row));
        table.Post();
    }
    TDataGrid grid;
    grid.AddColumn("MEGJ", "Megjegyzés", 120);
    grid.SetRowsFitText(true);
    grid.SetTable(&table);
    grid.resize(300, 200);
    grid.show();
    table.First();
    auto* view = grid.findChild<QTreeView*>();
    // Returns the current row's text only when its rectangle meets the viewport, otherwise an
    // empty string. A mismatch therefore means the row is either not current or out of sight.
    const auto inSight = [&] {
        const QModelIndex current = view->currentIndex();
        return view->viewport()->rect().intersects(view->visualRect(current)) ? view->model()->data(current).toString() : QString();
    };
    // Moving the table itself, not the view, must move the view's current index and leave exactly
    // one selected row.
    table.Last();
    EXPECT_EQ(inSight(), "Sor 2999");
    EXPECT_EQ(view->selectionModel()->selectedRows().size(), 1);
    struct TKeyCase {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
    };
    // Home and Ctrl+Home must both reach row 0, and End and Ctrl+End must both reach row 2999,
    // each checked against the table's current row and its visibility.
    for (const TKeyCase& move : {TKeyCase{Qt::Key_Home, Qt::ControlModifier, 0}, TKeyCase{Qt::Key_End, Qt::NoModifier, 2999},
                                 TKeyCase{Qt::Key_Home, Qt::NoModifier, 0}, TKeyCase{Qt::Key_End, Qt::ControlModifier, 2999}}) {
        QTest::keyClick(view, move.key, move.modifiers);
        EXPECT_EQ(table.CurrentRow(), move.row) << move.key;
        EXPECT_EQ(inSight(), table.Value("MEGJ").toString()) << move.key;
    }
}

// An empty table gives a message instead of an export.
TEST(ExportDataSet, NothingToExportIsSaid) {
    TMessageRecorder messages;
    TMemTable empty;
    ExportDataSet(empty);
    EXPECT_EQ(messages.Last().text, QString::fromUtf8("Nincs megjeleníthető,exportálható adat!"));
}

// A second ShowBusy reuses the existing spinner. Its shape holds the centre and points 40 px right
// or down, but not 25 px right. From angle 0, one wheel step down turns it to -10. HideBusy then
// clears Spinner.
TEST(BusyIndicator, NotCountedAndShapedAsADiscWithEightDots) {
    HideBusy(); // without a spinner: nothing
    ShowBusy("a");
    TToolHourGlass* spinner = Spinner();
    ASSERT_TRUE(spinner);
    ShowBusy("b");
    EXPECT_EQ(Spinner(), spinner);
    const QPoint centre(678 / 2, 532 / 2);
    EXPECT_TRUE(spinner->Shape().contains(centre));
    EXPECT_TRUE(spinner->Shape().contains(centre + QPoint(40, 0)));
    EXPECT_TRUE(spinner->Shape().contains(centre + QPoint(0, 40)));
    EXPECT_FALSE(spinner->Shape().contains(centre + QPoint(25, 0)));
    EXPECT_EQ(spinner->grab().toImage().pixelColor(centre), QColor(255, 0, 255)); // fuchsia
    QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    spinner->ApplyShape(0);
    QApplication::sendEvent(spinner, &down);
    EXPECT_EQ(spinner->Angle(), -10);
    HideBusy();
    EXPECT_EQ(Spinner(), nullptr);
}

TEST(Overlay, GreySnapshotAndCentredTextPanel) {
    const QImage colours = [] {
        QImage image(3, 1, QImage::Format_RGB888);
        image.setPixelColor(0, 0, Qt::white);
        image.setPixelColor(1, 0, Qt::red);
        image.setPixelColor(2, 0, Qt::green);
        return image;
    }();
    // GreySnapshot must turn white, red and green into the fixed levels checked below, each read
    // from a single channel.
    const QImage grey = GreySnapshot(colours);
    EXPECT_EQ(qRed(grey.pixel(0, 0)), 218);
    EXPECT_EQ(qRed(grey.pixel(1, 0)), 39);
    EXPECT_EQ(qGreen(grey.pixel(2, 0)), 149);
    QWidget window;
    window.resize(400, 300);
    // A null text gives the default overlay text, and in a 400×300 window the text panel sits at
    // (63, 117). Without a window, ShowOverlay returns nullptr.
    TToolWorkingEx* overlay = ShowOverlay(&window, QString(), nullptr);
    EXPECT_EQ(overlay->TextPanel()->pos(), QPoint(63, 117));
    EXPECT_EQ(overlay->Text(), QString::fromUtf8("Kis türelmet !"));
    HideOverlay(overlay);
    EXPECT_EQ(ShowOverlay(nullptr, "x", nullptr), nullptr);
}

} // namespace
