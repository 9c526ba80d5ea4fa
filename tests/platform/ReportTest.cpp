#include "platform/uMemTable.h"
#include "platform/uReport.h"
#include "toolkit/uToolString.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// A page of 100 mm: 10 mm header, 10 mm footer, 80 mm for the body.
TReportDefinition SmallPage() {
    TReportDefinition definition;
    definition.pageHeight = 100;
    definition.marginTop = definition.marginBottom = 0;
    definition.AddBand(TBandKind::PageHeader, 10).AddText(QRectF(0, 0, 50, 5), "Fejléc", TReportFont{});
    definition.AddBand(TBandKind::PageFooter, 10).AddText(QRectF(0, 0, 50, 5), "[PAGE#]/[TOTALPAGES#]", TReportFont{});
    return definition;
}

void FillRows(TMemTable& table, const QStringList& texts) {
    table.AddField("SZOVEG", TFieldKind::Memo);
    table.AddField("OSSZEG", TFieldKind::Float);
    table.Open();
    for (const QString& text : texts) {
        table.Append();
        table.SetValue(1, text);
        table.SetValue(2, 1.25);
        table.Post();
    }
}

TEST(Report, RowsFlowOverPagesAndTheSummaryFollowsTheLastRow) {
    TReportDefinition definition = SmallPage();
    definition.AddBand(TBandKind::Master, 20, "T").AddText(QRectF(0, 0, 50, 5), "[LINE#]. [T.SZOVEG]", TReportFont{});
    TReportText& total = definition.AddBand(TBandKind::Summary, 30).AddText(QRectF(0, 0, 50, 5), "[SUM(T.OSSZEG)]", TReportFont{});
    total.format = TReportFormat::Money;
    TMemTable table;
    FillRows(table, {"a", "b", "c", "d", "e"});
    const TPreparedReport report = PrepareReport(definition, {{"T", &table}});
    // four rows fill the first page; the fifth and the summary need the second
    ASSERT_EQ(report.PageCount(), 2);
    EXPECT_EQ(report.Texts(0), QStringList({"Fejléc", "1. a", "2. b", "3. c", "4. d", "1/2"}));
    EXPECT_EQ(report.Texts(1), QStringList({"Fejléc", "5. e", FormatMoney(6.25), "2/2"}));
}

TEST(Report, ABandTallerThanAPageIsCutToIt) {
    TReportDefinition definition = SmallPage();
    definition.AddBand(TBandKind::Master, 5, "T").AddText(QRectF(0, 0, 50, 5), "[T.SZOVEG]", TReportFont{}).grows = true;
    TMemTable table;
    FillRows(table, {QString("sor\n").repeated(500), "vége"});
    const TPreparedReport report = PrepareReport(definition, {{"T", &table}});
    ASSERT_EQ(report.PageCount(), 2);
    const TPlacedItem& cut = report.pages[0].items[1];
    EXPECT_DOUBLE_EQ(cut.box.bottom(), 90); // down to the footer, no further
    EXPECT_TRUE(report.Texts(1).contains("vége"));
}

TEST(Report, APageRendersAsAPicture) {
    TReportDefinition definition = SmallPage();
    definition.AddBand(TBandKind::Master, 10, "T").AddFrame(QRectF(0, 0, 100, 10));
    TMemTable table;
    FillRows(table, {"a"});
    const QImage page = RenderReportPage(PrepareReport(definition, {{"T", &table}}), 0, 72);
    EXPECT_EQ(page.width(), qRound(210 / 25.4 * 72));
    EXPECT_NE(page.pixel(qRound(50 / 25.4 * 72), qRound(10 / 25.4 * 72)), QColor(Qt::white).rgb()); // the frame's top edge
}

} // namespace
