/*
 * Checks the periodic cash report of a desk. ShowPeriodCashReport sends one preview pass to the
 * recording output, and the tests search its pages for headings, dates and formatted money. An
 * empty closing id reports the open period after the latest closing, and a given id reports that
 * closing's own period. A long period is also written two ways, from the previewed pages and
 * streamed straight from the book by WritePeriodPdf, then read back with the external pdftotext
 * and pdfinfo tools and compared page by page. Further tests cover the voucher browser's print
 * menu, the closing dialog's print option and the denomination count printed after a closing.
 */
#include "cashdesk/CashDeskTestSupport.h"
#include "cashdesk/uCashDesk.h"
#include "cashdesk_windows/uFrmPenztarBizonylatok.h"
#include "cashdesk_windows/uFrmPenztarZaras.h"
#include "reports/uRepPenztarJelentes.h"
#include "support/TRecordingOutput.h"
#include "toolkit/uToolString.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Builds on the cash desk fixture and adds a recording output member that collects every print
// pass.
class CashReportTest : public CashDeskTest {
protected:
    // The one preview the report opens.
    TPreparedReport Shown(const QString& closingId) {
        // Clearing first makes the size check count only the passes from this call.
        output.passes.clear();
        ShowPeriodCashReport(program.Module(), program.UserName(), "HUF", closingId);
        EXPECT_EQ(output.passes.size(), 1u);
        EXPECT_TRUE(output.passes.back().preview);
        return output.passes.back().pages;
    }
    // True when the text appears on any page of the report.
    static bool Has(const TPreparedReport& report, const QString& text) { return report.Occurrences(text) > 0; }
    // Open receipts and payments of the desk written straight into the book, numbered on from 1.
    void ManyVouchers(const QString& desk, int count) {
        program.Module().Connection().ExecuteImmediate(
            QString("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %2) DO BEGIN "
                    "INSERT INTO TBPENZTARFEJ (PFID,DEV,SORSZ,MSORSZ,IRANY,KELT,PID,PNEVE1,BRUTTO,RBRUTTO,AKOD) VALUES ("
                    "'G' || LPAD(:I, 13, '0'), '%1', :I, '%1/' || :I, MOD(:I, 2), TIMESTAMP '2009-05-10 10:00:00', "
                    "'P*************', 'Ügyfél ' || MOD(:I, 37) || IIF(MOD(:I, 50) = 0, ' Kereskedelmi és Szolgáltató "
                    "Korlátolt Felelősségű Társaság', ''), :I + 0.25, IIF(MOD(:I, 2) = 0, :I + 0.25, -:I - 0.25), 4); "
                    "I = I + 1; END END")
                .arg(desk)
                .arg(count));
    }
    // The text of each page of a PDF file, as pdftotext reads it.
    static QStringList PdfPages(const QString& path) {
        QProcess text;
        text.start("pdftotext", {"-layout", path, "-"});
        // Runs pdftotext in layout mode with the text sent to standard output. The helper throws
        // if the tool does not finish within Qt's default wait or exits with an error.
        if (!text.waitForFinished() || text.exitCode() != 0) throw std::runtime_error("pdftotext failed on " + path.toStdString());
        // pdftotext separates pages with form feeds, so the final empty piece after the last page
        // is dropped.
        QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split('\f');
        if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
        return pages;
    }
    TRecordingOutput output;
};

// Written straight from the book a batch of vouchers and a page at a time, the report reads as the
// one shown in the preview: every page, the running balances across batches, the page count on each.
TEST_F(CashReportTest, TheReportWrittenFromTheBookReadsAsTheShownOne) {
    PinDay(QDate(2009, 3, 31));
    ASSERT_TRUE(Open("HUF", 500));
    PinDay(QDate(2009, 5, 10));
    // An opening balance of 500, then 2,100 vouchers all dated the same day.
    ManyVouchers("HUF", 2100);
    // Stores a company name, which later shows up in the PDF information as both Author and
    // Producer.
    TSettingsStore::StoreSettingsRecord(program.Module(), {QString::fromUtf8("eNEV1=Árvíztűrő Kft.")});
    QTemporaryDir folder;
    WriteReportPdf(Shown(QString()), folder.filePath("shown.pdf"), "Pénztárjelentés", "Pelbanor");
    TRepPenztarJelentes::WritePeriodPdf(program.Module(), program.UserName(), "HUF", QString(), folder.filePath("streamed.pdf"));
    const QStringList shown = PdfPages(folder.filePath("shown.pdf"));
    const QStringList streamed = PdfPages(folder.filePath("streamed.pdf"));
    // More than 40 pages makes the comparison cover a long report.
    ASSERT_GT(shown.size(), 40);
    ASSERT_EQ(streamed.size(), shown.size());
    for (qsizetype page = 0; page < streamed.size(); ++page) {
        EXPECT_EQ(streamed[page], shown[page]) << "page " << page + 1;
        // Each page must also carry its own number and the full page count.
        EXPECT_TRUE(streamed[page].contains(QString("Oldal: %1 / %2").arg(page + 1).arg(shown.size()))) << page + 1;
    }
    // 500 opening, then +2, -1 ... over 2,100 vouchers: 1,050 pairs of +1.
    EXPECT_TRUE(streamed.back().simplified().contains(QString::fromUtf8("Egyenleg: 1 550,00"))) << streamed.back().toStdString();
    // The document's information is written as in every other PDF export.
    QProcess info;
    info.start("pdfinfo", {folder.filePath("streamed.pdf")});
    ASSERT_TRUE(info.waitForFinished() && info.exitCode() == 0);
    const QString said = QString::fromUtf8(info.readAllStandardOutput());
    for (const char* line : {"Author:\\s+Árvíztűrő Kft.\n", "Producer:\\s+Árvíztűrő Kft.\n", "Pages:\\s+\\d+\n"})
        EXPECT_TRUE(said.contains(QRegularExpression(QString::fromUtf8(line)))) << line << "\n" << said.toStdString();
}


TEST_F(CashReportTest, TheOpenPeriodStartsFromTheLatestClosing) {
    PinDay(QDate(2009, 3, 31));
    ASSERT_TRUE(Open("HUF", 1000));
    PinDay(QDate(2009, 4, 2));
    Voucher("HUF", 0, {200});
    Voucher("HUF", 1, {50});
    const TPreparedReport report = Shown(QString());
    const QStringList texts = report.Texts(0);
    for (const char* expected : {"IDŐSZAKI PÉNZTÁRJELENTÉS", "Pénztár:", "HUF pénztár", "Cég neve:", "Időszak:",
                                 "nyitott időszak 2009.03.31.-", "Nyitóegyenleg:", "Összesen:", "Egyenleg:", "Oldal: 1 / 1",
                                 "1", "2", "2009.04.02.", "Kovács János"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    // The opening 1000, the 200 receipt, the payment shown as -50, the running balances 1200 and
    // 1150, and 150 as the net of the two.
    for (double amount : {1000.0, 200.0, -50.0, 1200.0, 1150.0, 150.0})
        EXPECT_TRUE(texts.contains(FormatMoney(amount))) << amount;
    EXPECT_EQ(texts.count(FormatMoney(1150)), 2); // the last line's balance and the closing balance
}

TEST_F(CashReportTest, AClosedPeriodShowsItsOwnDatesAndAddsUp) {
    PinDay(QDate(2009, 3, 31));
    ASSERT_TRUE(Open("HUF", 1000));
    // The id of the opening closing is taken before any voucher exists.
    const QString opening = LastClosingId(program.Module(), "HUF");
    PinDay(QDate(2009, 5, 4));
    Voucher("HUF", 0, {200.25});
    PinDay(QDate(2009, 6, 30));
    QString second;
    ASSERT_TRUE(CloseWith("HUF", 1200.25, &second));
    PinDay(QDate(2009, 7, 1));
    Voucher("HUF", 1, {50});
    PinDay(QDate(2009, 9, 30));
    ASSERT_TRUE(CloseWith("HUF", 1150.25)); // a later closing exists

    const TPreparedReport closed = Shown(second);
    EXPECT_TRUE(Has(closed, "2009.03.31.-2009.06.30."));
    EXPECT_TRUE(Has(closed, FormatMoney(1000))); // its own opening balance, not the latest closing's
    // 1000 + 200.25 gives 1200.25, shown as the one line's running balance and as the closing
    // balance.
    EXPECT_EQ(closed.Occurrences(FormatMoney(1200.25)), 2);
    EXPECT_TRUE(Has(closed, FormatMoney(200.25)));

    const TPreparedReport first = Shown(opening); // the opening closing's own period
    // The opening closing's period starts and ends on its own day.
    EXPECT_TRUE(Has(first, "2009.03.31.-2009.03.31."));
    EXPECT_TRUE(Has(first, FormatMoney(1000)));
}

TEST_F(CashReportTest, ALongPeriodRunsOverPagesWithTheHeaderAgainAndOneSummary) {
    ASSERT_TRUE(Open("HUF", 0));
    // Receipts of 1 to 60 from a zero balance add up to 60 × 61 / 2 = 1830.
    for (int i = 1; i <= 60; ++i) Voucher("HUF", 0, {double(i)});
    const TPreparedReport report = Shown(QString());
    ASSERT_EQ(report.PageCount(), 2);
    // The title repeats on both pages, while the summary appears only once, on the last page.
    EXPECT_EQ(report.Occurrences(QString::fromUtf8("IDŐSZAKI PÉNZTÁRJELENTÉS")), 2);
    EXPECT_EQ(report.Occurrences(QString::fromUtf8("Összesen:")), 1);
    EXPECT_TRUE(report.Texts(1).contains(QString::fromUtf8("Összesen:")));
    EXPECT_TRUE(report.Texts(1).contains("60"));
    EXPECT_TRUE(report.Texts(1).contains("Oldal: 2 / 2"));
    EXPECT_EQ(report.Occurrences(FormatMoney(1830)), 3); // the 60th balance, the total and the closing balance
}

TEST_F(CashReportTest, TheBrowserShowsTheListedPeriodAndAClosingItsJustClosedPeriod) {
    ASSERT_TRUE(Open("HUF", 100));
    TFrmPenztarBizonylatok browser(nullptr, "HAZIPENZTAR");
    browser.SetCashDesk("HUF");
    browser.Refresh();
    browser.UpdatePrintMenu();
    EXPECT_FALSE(browser.MiCashReport->isEnabled()); // nothing listed
    Voucher("HUF", 0, {25});
    browser.Refresh();
    browser.UpdatePrintMenu();
    ASSERT_TRUE(browser.MiCashReport->isEnabled());
    // Triggering prints the open period as listed, producing one preview pass.
    browser.MiCashReport->trigger();
    ASSERT_EQ(output.passes.size(), 1u);
    EXPECT_TRUE(output.passes[0].pages.Texts(0).contains("nyitott időszak 2009.05.10.-"));
    // 100 opening plus 25 gives 125, shown as the last line's balance and as the closing balance.
    EXPECT_EQ(output.passes[0].pages.Occurrences(FormatMoney(125)), 2);

    output.passes.clear();
    TFrmPenztarZaras closing;
    closing.PrepareClosing("HUF");
    // The print option starts unchecked.
    EXPECT_FALSE(closing.eNyomtat->isChecked());
    closing.eZARTEGYENLEG->setText("125");
    closing.eNyomtat->setChecked(true);
    // With print checked, storing the closing accepts the dialog and prints the period just
    // closed, which starts and ends on the same day.
    closing.Store();
    ASSERT_EQ(closing.result(), QDialog::Accepted);
    ASSERT_EQ(output.passes.size(), 1u);
    EXPECT_TRUE(output.passes[0].pages.Texts(0).contains("2009.05.10.-2009.05.10."));
    EXPECT_EQ(output.passes[0].pages.Occurrences(FormatMoney(125)), 2);
}

// The closing's denomination count follows the summary; a period closed without one prints none.
TEST_F(CashReportTest, TheClosedPeriodPrintsItsDenominationCount) {
    PinDay(QDate(2009, 3, 31));
    ASSERT_TRUE(Open("HUF", 61000));
    const QString opening = LastClosingId(program.Module(), "HUF");
    Voucher("HUF", 0, {5});
    TPenztarZaras closing(program.Module(), program.UserName());
    closing.PrepareClosing("HUF");
    closing.SetCountedBalance(61005);
    // 3 × 20000 + 2 × 500 + 1 × 5 = 61005, the counted balance set above, which is 61000 opening
    // plus the 5 receipt.
    closing.SetDenominationCount({{20000, 3}, {500, 2}, {5, 1}});
    ASSERT_TRUE(closing.Close());

    const TPreparedReport report = Shown(closing.ClosingId());
    QTemporaryDir folder;
    const QString path = folder.filePath("jelentes.pdf");
    WriteReportPdf(report, path, "Pénztárjelentés", "Pelbanor");
    QProcess text;
    text.start("pdftotext", {"-layout", path, "-"});
    ASSERT_TRUE(text.waitForFinished());
    const QStringList lines = QString::fromUtf8(text.readAllStandardOutput()).split('\n');
    // Finds the first line containing start, then looks from that line on for a line equal to
    // wanted once whitespace is simplified. It returns false if start never appears.
    const auto lineAfter = [&lines](const QString& start, const QString& wanted) {
        qsizetype at = 0;
        while (at < lines.size() && !lines[at].simplified().contains(start)) ++at;
        for (; at < lines.size(); ++at)
            if (lines[at].simplified() == wanted) return true;
        return false;
    };
    const QString title = QString::fromUtf8("Címletjegyzék Darab Összeg");
    // The denomination heading comes after the balance line.
    EXPECT_TRUE(lineAfter("Egyenleg:", title)) << lines.join('\n').toStdString();
    for (const QString& row : {"20 000 3 " + FormatMoney(60000), "500 2 " + FormatMoney(1000), "5 1 " + FormatMoney(5),
                               QString::fromUtf8("Összesen: ") + FormatMoney(61005)})
        EXPECT_TRUE(lineAfter(title, row.simplified())) << row.toStdString() << "\n" << lines.join('\n').toStdString();
    EXPECT_FALSE(lineAfter(title, "10 000 0 " + FormatMoney(0))); // only the rows with a count

    // Neither the opening closing nor the open period has a count, so no denomination list is
    // printed for them.
    EXPECT_FALSE(Has(Shown(opening), QString::fromUtf8("Címletjegyzék")));
    EXPECT_FALSE(Has(Shown(QString()), QString::fromUtf8("Címletjegyzék")));
}

} // namespace
