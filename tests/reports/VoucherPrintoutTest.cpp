/*
 * Checks the printed cash voucher: the texts of a payment and a receipt, page breaks, and the
 * cents given in digits and in words. Further tests cover how the print procedure picks screen or
 * printer and the number and markers of copies, and failures and the missing-printer case. PDF
 * output is checked through pdftotext and pdfinfo. The VoucherPrintoutTest fixture opens a HUF
 * cash desk with stored company data and keeps a TRecordingOutput. The tests read each printing
 * pass, with its preview flag, marker and printer, from that output. Tests that change printer
 * settings clear them first.
 */
#include "appcore/uToolIni.h"
#include "cashdesk/CashDeskTestSupport.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "reports/uFrmPreview.h"
#include "reports/uRepPenztarBizonylat.h"
#include "settings/uSettings.h"
#include "support/TAnsweredModal.h"
#include "support/TRecordingOutput.h"
#include "toolkit/uToolString.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

class VoucherPrintoutTest : public CashDeskTest {
protected:
    void SetUp() override {
        CashDeskTest::SetUp();
        ASSERT_TRUE(Open("HUF", 100000));
        // The company name, address and two contact fields stored here are looked for among the
        // printed texts.
        TSettingsStore::StoreSettingsRecord(program.Module(), {QString::fromUtf8("eNEV1=Árvíztűrő Kft."), "eCIM1=Szeged, Fő utca 1.",
                                             "eELERHETOSEG1=+36 62 123 456", "eELERHETOSEG2=iroda"});
    }
    // Expects exactly one recorded pass. The returned reference points into the fixture's output
    // and stays valid only until its passes are cleared.
    const TPreparedReport& PrintedOnScreen(const QString& voucherId) {
        EXPECT_TRUE(TRepPenztarBizonylat::PrintVoucher(dmMain->DatabaseModule(), dmMain->UserName(), voucherId, 1, QString(), true));
        EXPECT_EQ(output.passes.size(), 1u);
        return output.passes.back().pages;
    }
    // The voucher written as a PDF at `path`, read back by pdftotext with its layout option.
    static QString VoucherPdfText(const QString& voucherId, const QString& path, const char* layout) {
        TRepPenztarBizonylat report(dmMain->DatabaseModule(), dmMain->UserName());
        EXPECT_TRUE(report.LoadVoucher(voucherId));
        // Writes with the report's own title and creator, so pdfinfo can be checked against them.
        WriteReportPdf(report.Prepare(), path, report.PdfTitle, report.PdfCreator);
        QProcess text;
        // The layout argument is passed to pdftotext: "-layout" keeps columns, "-raw" keeps
        // content stream order.
        text.start("pdftotext", {layout, path, "-"});
        EXPECT_TRUE(text.waitForFinished());
        return QString::fromUtf8(text.readAllStandardOutput());
    }
    TRecordingOutput output;
};

TEST_F(VoucherPrintoutTest, PaymentAndReceiptPrintTheirOwnTexts) {
    struct TCase {
        int direction;
        const char* title;
        const char* status1;
        const char* status2;
        const char* signature;
    } cases[] = {{1, "KIADÁSI PÉNZTÁRBIZONYLAT", "Kifizető", "Felvevő", "Felvevő neve"},
                 {0, "BEVÉTELI PÉNZTÁRBIZONYLAT", "Pénztár", "Befizető", "Befizető neve"}};
    for (const TCase& c : cases) {
        // Cleared so that PrintedOnScreen sees just this voucher's pass.
        output.passes.clear();
        const QStringList texts = PrintedOnScreen(Voucher("HUF", c.direction, {1000, 234.56})).Texts(0);
        for (const char* expected : {c.title, c.status1, c.status2, c.signature, "Összesen:", "Pénztáros", "Utalványozó",
                                     "Oldal: 1 / 1", "Kovács János", "Árvíztűrő Kft.", "+36 62 123 456 iroda", "Bér",
                                     "2009.05.10.", "HUF"})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
        // The total of 1000 and 234.56 is 1234.56, shown in the money format and spelled out in
        // words.
        EXPECT_TRUE(texts.contains(FormatMoney(1234.56)));
        EXPECT_TRUE(texts.contains(QString::fromUtf8("Azaz egyezerkettőszázharmincnégy (56/100) HUF")));
    }
}

TEST_F(VoucherPrintoutTest, ManyLinesRunOnToAnotherPageWithTheHeaderAgainAndOneSummary) {
    QList<double> amounts;
    for (int i = 1; i <= 30; ++i) amounts << i;
    const TPreparedReport& pages = PrintedOnScreen(Voucher("HUF", 0, amounts));
    ASSERT_EQ(pages.PageCount(), 2);
    // Title and name repeat on both pages, while the summary appears once and only on the last
    // page.
    EXPECT_EQ(pages.Occurrences(QString::fromUtf8("BEVÉTELI PÉNZTÁRBIZONYLAT")), 2);
    EXPECT_EQ(pages.Occurrences(QString::fromUtf8("Kovács János")), 2);
    EXPECT_EQ(pages.Occurrences(QString::fromUtf8("Összesen:")), 1);
    EXPECT_TRUE(pages.Texts(1).contains(QString::fromUtf8("Összesen:")));
    EXPECT_TRUE(pages.Texts(1).contains("Oldal: 2 / 2"));
    EXPECT_TRUE(pages.Texts(0).contains("Oldal: 1 / 2"));
    // the lines in the order they were entered, across both pages
    QStringList printed;
    for (int page = 0; page < 2; ++page)
        for (const QString& text : pages.Texts(page))
            if (text.endsWith(",00")) printed << text;
    // The last such text is the total, 1 + … + 30 = 465.
    printed.removeLast(); // the total
    QStringList expected;
    for (int i = 1; i <= 30; ++i) expected << FormatMoney(i);
    EXPECT_EQ(printed, expected);
}

TEST_F(VoucherPrintoutTest, AnUnknownVoucherPrintsNothing) {
    // An id with no voucher prints nothing and says why in a message.
    EXPECT_FALSE(TRepPenztarBizonylat::PrintVoucher(dmMain->DatabaseModule(), dmMain->UserName(), "NINCS", 1, QString(), false));
    EXPECT_TRUE(output.passes.empty());
    EXPECT_TRUE(LastMessage().contains(QString::fromUtf8("nem található")));
}

TEST_F(VoucherPrintoutTest, DigitsAndWordsAgreeOnThePrintedCents) {
    // Stored amounts a hair off whole cents: the total and the words follow the printed lines.
    const QString id = RawReceipt("HUF", "2009-05-10", 0.3000004, {0.1000001, 0.2000001});
    const QStringList texts = PrintedOnScreen(id).Texts(0);
    EXPECT_TRUE(texts.contains(FormatMoney(0.3)));
    // 0.1000001 and 0.2000001 print as 0,10 and 0,20, so the total and the words give 30 cents,
    // whatever the stored header amount.
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Azaz nulla (30/100) HUF")));
    EXPECT_EQ(FormatMoney(-0.001), FormatMoney(0)); // never "-0,00"
}

TEST_F(VoucherPrintoutTest, ThePrintProcedureDecidesOutputCopiesAndMarkers) {
    struct TCase {
        const char* name;
        QString output;
        int copies;
        QList<QPair<QString, QString>> settings; // [PRINTERS]
        int previews;
        QStringList printedMarkers;
        QString previewMarker;
    };
    const QString first = QString::fromUtf8("1.példány/issue");
    const QList<TCase> cases = {
        {"screen whatever the copies", "Screen", 3, {{"PRINTER_DB_", "4"}}, 1, {}, first},
        {"three copies", "Printer", 3, {}, 0, {first, QString::fromUtf8("2.példány/issue"), QString::fromUtf8("3.példány/issue")}, ""},
        {"copies from the settings", "Printer", 0, {{"PRINTER_DB_", "2"}}, 0, {"", ""}, ""},
        {"at least one", "Printer", 0, {{"PRINTER_DB_", "0"}}, 0, {""}, ""},
        {"minus one previews", "Printer", -1, {}, 1, {}, first},
        {"forced to the screen", "Printer", 3, {{"OUTPUT", "screen"}}, 1, {}, first},
        {"printing stopped", "Printer", 3, {{"PRINTERSTOP", "1"}}, 1, {}, first},
        {"lower-case printer", "printer", 2, {}, 1, {}, first},
    };
    const QString id = Voucher("HUF", 0, {10});
    for (const TCase& c : cases) {
        output.passes.clear();
        // Clears the three keys, so each case sees only its own settings.
        for (const char* key : {"PRINTER_DB_", "OUTPUT", "PRINTERSTOP"}) IniWriteString("PRINTERS", key, "");
        for (const auto& [key, value] : c.settings) IniWriteString("PRINTERS", key, value);
        TRepPenztarBizonylat report(dmMain->DatabaseModule(), dmMain->UserName());
        report.LoadVoucher(id);
        report.PrintReport(QString(), c.copies, c.output);
        QStringList printed;
        int previews = 0;
        for (const auto& pass : output.passes) {
            if (pass.preview) {
                ++previews;
                EXPECT_EQ(pass.marker, c.previewMarker) << c.name;
            } else {
                printed << pass.marker;
            }
        }
        EXPECT_EQ(previews, c.previews) << c.name;
        EXPECT_EQ(printed, c.printedMarkers) << c.name;
    }
    output.passes.clear();
    IniWriteString("PRINTERS", "PRINTER_DB_", "5000");
    // A setting above the limit is capped at kMaxCopies, and so is a request for 5000 copies.
    EXPECT_EQ(TMintaRiport::DefaultCopies(""), kMaxCopies);
    TRepPenztarBizonylat report(dmMain->DatabaseModule(), dmMain->UserName());
    report.LoadVoucher(id);
    report.PrintReport(QString(), 5000, "Printer");
    EXPECT_EQ(output.passes.size(), size_t(kMaxCopies));
}

// Without a window (the command line), settings that would show the preview are overruled by the
// printer asked for: nothing waits for a person who is not there.
TEST_F(VoucherPrintoutTest, WithoutAWindowTheSettingsNeverForceThePreview) {
    const QString id = Voucher("HUF", 0, {10});
    // The guard turns windowless printing off again even if an ASSERT returns early.
    SetWindowlessPrinting(true);
    const auto windowed = qScopeGuard([] { SetWindowlessPrinting(false); });
    for (const char* key : {"OUTPUT", "PRINTERSTOP"}) {
        output.passes.clear();
        for (const char* cleared : {"PRINTER_DB_", "OUTPUT", "PRINTERSTOP"}) IniWriteString("PRINTERS", cleared, "");
        IniWriteString("PRINTERS", key, QString(key) == "OUTPUT" ? "screen" : "1");
        TRepPenztarBizonylat report(dmMain->DatabaseModule(), dmMain->UserName());
        report.LoadVoucher(id);
        // With either setting that would show the preview, two copies still go to the printer and
        // neither pass is a preview.
        EXPECT_TRUE(report.PrintReport(QString(), 2, "Printer")) << key;
        ASSERT_EQ(output.passes.size(), 2u) << key;
        EXPECT_FALSE(output.passes[0].preview) << key;
        EXPECT_FALSE(output.passes[1].preview) << key;
    }
    // The last loop pass left PRINTERSTOP set; it is cleared here.
    IniWriteString("PRINTERS", "PRINTERSTOP", "");
}

TEST_F(VoucherPrintoutTest, AFailedCopyIsSaidWithTheCopiesAlreadyPrinted) {
    // The second pass fails, so only the first is recorded; the message names the failure and the
    // one finished copy.
    output.failingPass = 2;
    EXPECT_FALSE(TRepPenztarBizonylat::PrintVoucher(dmMain->DatabaseModule(), dmMain->UserName(), Voucher("HUF", 0, {10}), 3, "PDF", false));
    EXPECT_EQ(output.passes.size(), 1u);
    EXPECT_EQ(output.passes[0].printer, "PDF");
    EXPECT_TRUE(LastMessage().contains(QString::fromUtf8("A nyomtató nem válaszol.")));
    EXPECT_TRUE(LastMessage().contains(QString::fromUtf8("Elkészült példányok: 1")));
}

TEST_F(VoucherPrintoutTest, WithNoPrinterAtAllThePreviewIsOffered) {
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a default printer";
    // Uses the program's real preview instead of the recording output, with an empty list of
    // installed printers restored by the guard.
    SetReportOutput(nullptr); // the program's own preview and printers
    SetInstalledPrintersSource([] { return QStringList(); });
    const auto restore = qScopeGuard([] { SetInstalledPrintersSource(nullptr); });
    QString previewed;
    // Answers modal windows: a preview has its title recorded and is rejected.
    const TAnsweredModal closePreview([&previewed](QWidget* window) {
        if (auto* preview = qobject_cast<TFrmPreview*>(window)) {
            previewed = preview->windowTitle();
            preview->reject();
        }
    });
    EXPECT_FALSE(TRepPenztarBizonylat::PrintVoucher(dmMain->DatabaseModule(), dmMain->UserName(), Voucher("HUF", 0, {10}), 1, QString(), false));
    ASSERT_FALSE(program.Messages().Empty());
    // The program asks a question and shows the preview, whose title holds the voucher's title.
    EXPECT_EQ(program.Messages().Last().kind, TMessageKind::Question);
    EXPECT_TRUE(LastMessage().contains(QString::fromUtf8("nincs telepített nyomtató"))) << LastMessage().toStdString();
    EXPECT_TRUE(previewed.contains(QString::fromUtf8("BEVÉTELI PÉNZTÁRBIZONYLAT"))) << previewed.toStdString();
}

TEST_F(VoucherPrintoutTest, PdfKeepsHungarianLettersPagesAndTitle) {
    const QString id = Voucher("HUF", 1, {1234.56});
    QTemporaryDir folder;
    const QString path = folder.filePath("bizonylat.pdf");
    const QString read = VoucherPdfText(id, path, "-layout");
    for (const char* expected : {"KIADÁSI PÉNZTÁRBIZONYLAT", "Árvíztűrő Kft.", "Azaz egyezerkettőszázharmincnégy (56/100) HUF",
                                 "Felvevő neve", "Oldal: 1 / 1"})
        EXPECT_TRUE(read.contains(QString::fromUtf8(expected))) << expected << "\n" << read.toStdString();
    QProcess info;
    info.start("pdfinfo", {path});
    ASSERT_TRUE(info.waitForFinished());
    const QString facts = QString::fromUtf8(info.readAllStandardOutput());
    // One line fits on one page; the title and creator come from the report.
    EXPECT_TRUE(facts.contains(QRegularExpression("Pages:\\s+1\\n"))) << facts.toStdString();
    EXPECT_TRUE(facts.contains(QRegularExpression("Title:\\s+RepPenztarBizonylat"))) << facts.toStdString();
    EXPECT_TRUE(facts.contains(QString::fromUtf8("Pelbanor házipénztár") + FormatMoney(0.01))) << facts.toStdString();
}

// A PDF that cannot be written completely is reported, and what stood at the target before stays
// as it was: a device is never replaced by a file, and a full disk leaves the old PDF byte for byte.
TEST_F(VoucherPrintoutTest, APdfThatCannotBeWrittenLeavesTheTargetAsItWas) {
    TRepPenztarBizonylat report(dmMain->DatabaseModule(), dmMain->UserName());
    ASSERT_TRUE(report.LoadVoucher(Voucher("HUF", 1, QList<double>(30, 1234.56))));
    const TPreparedReport pages = report.Prepare();
    // /dev/full must refuse the two-page PDF and remain a device.
    EXPECT_THROW(WriteReportPdf(pages, "/dev/full", report.PdfTitle, report.PdfCreator), EError);
    EXPECT_FALSE(QFileInfo("/dev/full").isFile());

    QTemporaryDir folder;
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=24k", "tmpfs", folder.path()}) != 0)
        GTEST_SKIP() << "no tmpfs could be mounted";
    const auto unmount = qScopeGuard([&folder] { QProcess::execute("umount", {folder.path()}); });
    const QString path = folder.filePath("bizonylat.pdf");
    // Leaves little room on the 24 KiB tmpfs, so the new PDF cannot be written in full.
    const QByteArray old(20000, 'o'); // leaves one page of the small disk free
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    EXPECT_THROW(WriteReportPdf(pages, path, report.PdfTitle, report.PdfCreator), EError);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    // Only the old PDF remains: no partial or temporary file is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"bizonylat.pdf"});
}

// A word longer than its box breaks inside the word instead of being cut off.
TEST_F(VoucherPrintoutTest, ALongNameWithoutBlanksPrintsWhole) {
    // A 90-character word without blanks used as the payer's name.
    const QString name = QString::fromUtf8("Árvíztűrőtükörfúrógépgyártókorlátoltfelelősségűtársaságkereskedelmiképviseletibelföldiirodája").left(90);
    TPenztarBizonylat voucher(program.Module(), program.UserName());
    voucher.PrepareNew("HUF", 0);
    voucher.SetHeaderValue("PNEVE1", name);
    voucher.SetLineValue("JOGCIM", "Bér");
    voucher.SetLineValue("KOLTSEGHELY", "Otthon");
    voucher.SetLineValue("BRUTTO", 100.0);
    ASSERT_TRUE(voucher.Save());
    QTemporaryDir folder;
    // Read in content stream order with all whitespace removed, so a word broken across lines
    // joins again.
    const QString read = VoucherPdfText(voucher.VoucherId(), folder.filePath("bizonylat.pdf"), "-raw").remove(QRegularExpression("\\s"));
    EXPECT_TRUE(read.contains(name)) << read.toStdString();
}

} // namespace
