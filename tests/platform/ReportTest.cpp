#include "platform/uMemTable.h"
#include "platform/uReport.h"
#include "toolkit/uToolErrors.h"
#include "toolkit/uToolString.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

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

void AppendRows(TMemTable& table, const QStringList& texts) {
    for (const QString& text : texts) {
        table.Append();
        table.SetValue(1, text);
        table.SetValue(2, 1.25);
        table.Post();
    }
}

void FillRows(TMemTable& table, const QStringList& texts) {
    table.AddField("SZOVEG", TFieldKind::Memo);
    table.AddField("OSSZEG", TFieldKind::Float);
    table.Open();
    AppendRows(table, texts);
}

TReportDefinition RowsWithTheirSum() {
    TReportDefinition definition = SmallPage();
    definition.AddBand(TBandKind::Master, 20, "T").AddText(QRectF(0, 0, 50, 5), "[LINE#]. [T.SZOVEG]", TReportFont{});
    TReportText& total = definition.AddBand(TBandKind::Summary, 30).AddText(QRectF(0, 0, 50, 5), "[SUM(T.OSSZEG)]", TReportFont{});
    total.format = TReportFormat::Money;
    return definition;
}

// The rows of `batches` into the table one batch at a time; the read numbered `failingRead` (counted
// over every pass) fails.
struct TBatches {
    TMemTable& table;
    std::vector<QStringList> batches;
    int failingRead = 0;
    size_t next = 0;
    int reads = 0;

    TReportFeed Feed() {
        return TReportFeed{[this] {
                               next = 0;
                               table.Close();
                               table.Open();
                           },
                           [this] {
                               if (++reads == failingRead) throw EError("a sor nem olvasható");
                               if (next == batches.size()) return false;
                               table.Close();
                               table.Open();
                               AppendRows(table, batches[next++]);
                               table.Last();
                               return true;
                           }};
    }
};

QStringList PageTexts(const TPreparedPage& page) {
    TPreparedReport report;
    report.pages.push_back(page);
    return report.Texts(0);
}

TEST(Report, RowsFlowOverPagesAndTheSummaryFollowsTheLastRow) {
    const TReportDefinition definition = RowsWithTheirSum();
    TMemTable table;
    FillRows(table, {"a", "b", "c", "d", "e"});
    const TPreparedReport report = PrepareReport(definition, {{"T", &table}});
    // four rows fill the first page; the fifth and the summary need the second
    ASSERT_EQ(report.PageCount(), 2);
    EXPECT_EQ(report.Texts(0), QStringList({"Fejléc", "1. a", "2. b", "3. c", "4. d", "1/2"}));
    EXPECT_EQ(report.Texts(1), QStringList({"Fejléc", "5. e", FormatMoney(6.25), "2/2"}));
}

// Fed a batch at a time and handed over page by page, the rows lay out as the whole set does: line
// numbers run on, the page count stands on every page, the sum covers every batch.
TEST(Report, RowsFedInBatchesLayOutAsTheWholeSet) {
    const TReportDefinition definition = RowsWithTheirSum();
    TMemTable whole;
    FillRows(whole, {"a", "b", "c", "d", "e", "f", "g"});
    const TPreparedReport expected = PrepareReport(definition, {{"T", &whole}});
    TMemTable batch;
    FillRows(batch, {});
    TBatches batches{batch, {{"a", "b", "c"}, {"d"}, {"e", "f", "g"}}};
    std::vector<QStringList> pages;
    const int count = PrepareReportPages(definition, {{"T", &batch}}, [&pages](const TPreparedPage& page) { pages.push_back(PageTexts(page)); },
                                         {{"T", batches.Feed()}});
    ASSERT_EQ(count, 3); // four rows a page, the summary after the seventh on a page of its own
    ASSERT_EQ(pages.size(), 3u);
    for (int page = 0; page < count; ++page) EXPECT_EQ(pages[size_t(page)], expected.Texts(page));
    EXPECT_EQ(pages[2], QStringList({"Fejléc", FormatMoney(8.75), "3/3"}));
}

// A PDF written page by page whose rows stop being readable half-way leaves the file that was there.
TEST(Report, APdfGivenUpHalfWayLeavesTheOldFile) {
    QTemporaryDir folder;
    const QString path = folder.filePath("jelentes.pdf");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("régi");
    old.close();
    TMemTable batch;
    FillRows(batch, {});
    // The sum and the page count read all three batches and their end; the painting fails on its second.
    TBatches batches{batch, {{"a", "b", "c", "d", "e"}, {"f"}, {"g"}}, 10};
    int painted = 0;
    const auto write = [&] {
        TReportPdfFile file(path, "Cím", "Pelbanor");
        PrepareReportPages(RowsWithTheirSum(), {{"T", &batch}},
                           [&](const TPreparedPage& page) {
                               file.AddPage(page);
                               ++painted;
                           },
                           {{"T", batches.Feed()}});
        file.Commit();
    };
    EXPECT_THROW(write(), EError);
    EXPECT_EQ(painted, 1);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("régi"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"jelentes.pdf"});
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
