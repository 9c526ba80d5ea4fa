/*
 * Checks that every export format writes a prepared report in full, and that each write either
 * succeeds or leaves the target untouched. Each format case pairs a file name with a reader that
 * opens the written file on its own terms: a tool, an XML parser, an image loader or libtiff. The
 * reader returns a TReadBack whose page count and text are compared with the prepared report. The
 * ReportExportTest fixture builds a two-page voucher and a cash report from one open cash desk.
 * Other tests cover typed spreadsheet cells, text columns, printer code pages, failed writes on a
 * full device, file filters and RTF escaping.
 */
#include "appcore/uToolIni.h"
#include "cashdesk/CashDeskTestSupport.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "reports/uRepPenztarBizonylat.h"
#include "reports/uRepPenztarJelentes.h"
#include "reports/uReportExport.h"
#include "reports/uReportExportImage.h"
#include "reports/uReportExportRtf.h"
#include "reports/uReportExportSheet.h"
#include "settings/uSettings.h"
#include "support/TRecordingOutput.h"
#include "toolkit/uToolCodepage.h"
#include "toolkit/uToolString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <tiffio.h>

#include <functional>

namespace {

// What a file says when a reader of its own kind opens it: its pages (-1 where the format has none)
// and its text.
struct TReadBack {
    // Stays -1 when the reader cannot count pages, which makes the test skip the page comparison.
    int pages = -1;
    QString text;
};

// Reports an unreadable file as a test failure and still returns whatever readAll gives, so the
// caller's comparison fails instead of the test stopping.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "cannot read " << path.toStdString();
    return file.readAll();
}

// Runs a command-line tool and returns its standard output; a tool that times out or exits
// non-zero adds a failure with its standard error.
QString ToolOutput(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished() || process.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Counts pages from pdfinfo's "Pages:" line; with no such line the count is 0, not -1, so the page
// check still runs and fails.
TReadBack PdfReadBack(const QString& path) {
    const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(ToolOutput("pdfinfo", {path}));
    return {pages.hasMatch() ? pages.captured(1).toInt() : 0, ToolOutput("pdftotext", {"-layout", path, "-"})};
}

// Plain text separates pages with form feeds, so pages are one more than the form feeds: one form
// feed means two pages.
TReadBack TextReadBack(const QString& path) {
    const QString text = QString::fromUtf8(FileBytes(path));
    return {int(text.count('\f')) + 1, text};
}

// Dot-matrix text ends every page with a form feed and every line with CR LF.
TReadBack PrinterTextReadBack(const QString& path) {
    // Bytes are decoded from the printer's code page, not as UTF-8.
    const QString text = DecodeCodePage(FileBytes(path), "CP852");
    // Equal counts mean each line feed follows a carriage return.
    EXPECT_EQ(text.count("\r\n"), text.count('\n'));
    EXPECT_TRUE(text.endsWith('\f'));
    // Here each page ends with a form feed, so the count is the page count itself: two pages give
    // two form feeds.
    return {int(text.count('\f')), text};
}

// The pages and the texts of elements named `textElement` (with the class, where given).
TReadBack XmlReadBack(const QString& path, const QString& pageElement, const QString& textElement, const QString& textClass) {
    // Starts at 0 pages so that the count always takes part in the comparison.
    TReadBack read{0, QString()};
    QXmlStreamReader xml(FileBytes(path));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QString wantedClass = xml.attributes().value("class").toString();
        // With a class given, only page elements whose class is "page" are counted; with none,
        // every page element counts.
        if (xml.name() == pageElement && (textClass.isEmpty() || wantedClass == "page")) ++read.pages;
        // Collects the text of each matching element, one per line, so the expected strings can be
        // searched in the joined text.
        if (xml.name() == textElement && (textClass.isEmpty() || wantedClass == textClass))
            read.text += xml.readElementText() + '\n';
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    return read;
}

// unrtf's own text output knows ASCII only: its HTML output keeps every letter.
TReadBack RtfReadBack(const QString& path) {
    QTextDocument document;
    // Lets QTextDocument turn unrtf's HTML into plain text with the Hungarian letters kept.
    document.setHtml(ToolOutput("unrtf", {"--html", path}));
    // Pages are counted in the raw RTF as occurrences of "\page" plus one.
    return {int(FileBytes(path).count("\\page")) + 1, document.toPlainText()};
}

TReadBack SheetReadBack(const QString& path) {
    // An xlsx keeps its cell strings in the shared strings part, so this XML serves as the text;
    // the workbook has no pages, hence -1.
    return {-1, ToolOutput("unzip", {"-p", path, "xl/sharedStrings.xml"})};
}

TReadBack ImagesReadBack(const QString& path) {
    TReadBack read{0, QString()};
    // Counts page images from number 0 upward until PageImagePath names a file that does not
    // exist; each page found must be 1240 pixels wide.
    for (; QFileInfo::exists(PageImagePath(path, read.pages)); ++read.pages) {
        const QImage page(PageImagePath(path, read.pages));
        EXPECT_EQ(page.width(), 1240) << PageImagePath(path, read.pages).toStdString();
    }
    return read;
}

TReadBack TiffReadBack(const QString& path) {
    // libtiff takes a file-system encoded path.
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tiff) {
        ADD_FAILURE() << "no TIFF: " << path.toStdString();
        // A default TReadBack keeps -1 pages, so only the failure above marks the file.
        return {};
    }
    // Each TIFF directory holds one page.
    const int pages = TIFFNumberOfDirectories(tiff);
    TIFFClose(tiff);
    return {pages, QString()};
}

// One export target. The file name's extension selects the format, read opens the written file,
// and hasText says whether the texts can be checked at all.
struct TFormatCase {
    const char* fileName;
    std::function<TReadBack(const QString&)> read;
    bool hasText;
};

// Built once and shared by every test; the image formats carry no text, so only their pages are
// compared.
const std::vector<TFormatCase>& FormatCases() {
    static const std::vector<TFormatCase> cases{
        {"kimutatas.pdf", PdfReadBack, true},
        {"kimutatas.txt", TextReadBack, true},
        {"kimutatas.prn", PrinterTextReadBack, true},
        {"kimutatas.html", [](const QString& path) { return XmlReadBack(path, "div", "div", "text"); }, true},
        {"kimutatas.xml", [](const QString& path) { return XmlReadBack(path, "page", "text", QString()); }, true},
        {"kimutatas.rtf", RtfReadBack, true},
        {"kimutatas.xlsx", SheetReadBack, true},
        {"kimutatas.png", ImagesReadBack, false},
        {"kimutatas.jpg", ImagesReadBack, false},
        {"kimutatas.bmp", ImagesReadBack, false},
        {"kimutatas.gif", ImagesReadBack, false},
        {"kimutatas.tif", TiffReadBack, false},
    };
    return cases;
}

class ReportExportTest : public CashDeskTest {
protected:
    void SetUp() override {
        CashDeskTest::SetUp();
        // Each test starts from a cash desk opened in HUF.
        ASSERT_TRUE(Open("HUF", 100000));
        // The stored company name is the Hungarian-lettered text later looked for in every output.
        TSettingsStore::StoreSettingsRecord(program.Module(), {QString::fromUtf8("eNEV1=Árvíztűrő Kft."), "eCIM1=Szeged, Fő utca 1."});
    }
    QString NumberOf(const QString& voucherId) {
        // The voucher's printed number, looked up by its id, which both reports are expected to
        // show.
        return Sql().String(QString("SELECT MSORSZ FROM TBPENZTARFEJ WHERE PFID = '%1'").arg(voucherId));
    }
    // A receipt of 30 lines: two pages.
    TPreparedReport TwoPageVoucher(TExportInfo* info = nullptr) {
        // Thirty equal lines of 1234.56 in HUF fill two pages; the id is kept for NumberOf and for
        // reloading the voucher.
        voucherId = Voucher("HUF", 0, QList<double>(30, 1234.56));
        TRepPenztarBizonylat report(dmMain->DatabaseModule(), dmMain->UserName());
        EXPECT_TRUE(report.LoadVoucher(voucherId));
        // The export info is taken before Prepare and only when the caller asks for it.
        if (info) *info = report.ExportInfo();
        return report.Prepare();
    }
    TPreparedReport CashReport() {
        // Records the passes the cash report produces; the report must make exactly one, and its
        // pages are returned by value because output is gone after the return.
        TRecordingOutput output;
        ShowPeriodCashReport(program.Module(), program.UserName(), "HUF", QString());
        EXPECT_EQ(output.passes.size(), 1u);
        return output.passes.back().pages;
    }
    static void Export(const TPreparedReport& report, const QString& path, const TExportInfo& info = TExportInfo()) {
        // The extension picks the format; ASSERT_TRUE in this void helper returns early when there
        // is none.
        const std::optional<TExportFormat> format = ExportFormatForPath(path);
        ASSERT_TRUE(format) << path.toStdString();
        ExportReport(report, path, *format, info);
    }

    QString voucherId;
    QTemporaryDir folder;
};

// Every format written and opened again by a reader of its kind: all pages, the company's name with
// its Hungarian letters, the voucher's number.
TEST_F(ReportExportTest, EveryFormatReadsBackWithItsPagesAndTexts) {
    TExportInfo info;
    const TPreparedReport voucher = TwoPageVoucher(&info);
    // Read after the voucher is saved, because the number exists only then.
    const QString number = NumberOf(voucherId);
    // Built after the voucher, so the period report includes it and its number.
    const TPreparedReport cashReport = CashReport();
    const struct {
        const char* name;
        const TPreparedReport& pages;
        QStringList texts;
    } reports[] = {{"bizonylat", voucher, {QString::fromUtf8("BEVÉTELI PÉNZTÁRBIZONYLAT"), QString::fromUtf8("Árvíztűrő Kft."), number}},
                   {"jelentes", cashReport, {QString::fromUtf8("IDŐSZAKI PÉNZTÁRJELENTÉS"), number}}};
    for (const auto& report : reports) {
        for (const TFormatCase& format : FormatCases()) {
            // Each report gets its own subfolder, so the same file names do not overwrite each
            // other; the subfolder has to be created first.
            const QString path = QDir(folder.filePath(report.name)).filePath(format.fileName);
            QDir().mkpath(QFileInfo(path).path());
            Export(report.pages, path, info);
            const TReadBack read = format.read(path);
            const std::string what = std::string(report.name) + " " + format.fileName;
            // Only readers that can count pages are compared with the prepared page count.
            if (read.pages >= 0) {
                EXPECT_EQ(read.pages, report.pages.PageCount()) << what;
            }
            // Image formats stop here: they have pages but no text.
            if (!format.hasText) continue;
            for (const QString& text : report.texts) EXPECT_TRUE(read.text.contains(text)) << what << ": " << text.toStdString();
        }
    }
}

TEST_F(ReportExportTest, PdfCarriesTheCompanyAsAuthorAndProducer) {
    TExportInfo info;
    const TPreparedReport pages = TwoPageVoucher(&info);
    const QString path = folder.filePath("kimutatas.pdf");
    Export(pages, path, info);
    const QString facts = ToolOutput("pdfinfo", {path});
    // Each line ends in \n, so the whole field value must match, not a prefix of it. The creator
    // is followed by FormatMoney(0.01), escaped because it is used inside a regular expression.
    for (const QString& line : {QString::fromUtf8("Author:\\s+Árvíztűrő Kft.\\n"), QString::fromUtf8("Producer:\\s+Árvíztűrő Kft.\\n"),
                                QString("Title:\\s+RepPenztarBizonylat\\n"),
                                QString::fromUtf8("Creator:\\s+Pelbanor házipénztár") + QRegularExpression::escape(FormatMoney(0.01))})
        EXPECT_TRUE(facts.contains(QRegularExpression(line))) << line.toStdString() << "\n" << facts.toStdString();
    // The PDF must not be marked as encrypted.
    EXPECT_FALSE(facts.contains("Encrypted:       yes")) << facts.toStdString();
}

// One row per printed line: amounts are numbers in the money format, dates are dates.
TEST_F(ReportExportTest, SpreadsheetCellsAreTyped) {
    const QString path = folder.filePath("kimutatas.xlsx");
    Export(TwoPageVoucher(), path);
    const QString sheet = ToolOutput("unzip", {"-p", path, "xl/worksheets/sheet1.xml"});
    const QString styles = ToolOutput("unzip", {"-p", path, "xl/styles.xml"});
    // All 30 amounts must be numeric cells carrying a style, not strings.
    EXPECT_EQ(sheet.count(QRegularExpression("<c r=\"[A-Z]+\\d+\" s=\"\\d+\"><v>1234.56</v></c>")), 30) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QRegularExpression("<c r=\"[A-Z]+\\d+\" s=\"\\d+\"><v>39943</v></c>"))) << sheet.toStdString(); // 2009.05.10.
    // The styles must hold a date format and a two-decimal grouped number format for those cells.
    EXPECT_TRUE(styles.contains("formatCode=\"yyyy.mm.dd.\"")) << styles.toStdString();
    EXPECT_TRUE(styles.contains("formatCode=\"#,##0.00\"")) << styles.toStdString();
}

TEST(ReportExportCells, PrintedAmountsAndDatesBecomeValues) {
    const struct {
        QString printed;
        QVariant value;
    } cases[] = {{"1 234,56", 1234.56},
                 {QString::fromUtf8("1\u00A0234\u00A0567,00"), 1234567.0},
                 {"-50,00", -50.0},
                 {"0,01", 0.01},
                 {"2009.05.10.", QDate(2009, 5, 10)},
                 {"2009.13.40.", "2009.13.40."},
                 {"HUF000012", "HUF000012"},
                 {"12", "12"},
                 {"1 23,45", "1 23,45"},
                 {"Oldal: 1 / 2", "Oldal: 1 / 2"}};
    for (const auto& c : cases) EXPECT_EQ(CellValue(c.printed), c.value) << c.printed.toStdString();
}

// Columns stay columns: the amounts of the lines end in one column of characters.
TEST_F(ReportExportTest, TextKeepsTheColumnsAndPutsAFormFeedBetweenPages) {
    const QString path = folder.filePath("kimutatas.txt");
    Export(TwoPageVoucher(), path);
    const QString text = QString::fromUtf8(FileBytes(path));
    // Two pages give one form feed between them.
    EXPECT_EQ(text.count('\f'), 1);
    QList<qsizetype> ends;
    for (const QString& line : text.split('\n'))
        if (line.contains(FormatMoney(1234.56))) ends << line.indexOf(FormatMoney(1234.56)) + FormatMoney(1234.56).size();
    ASSERT_GE(ends.size(), 30) << text.toStdString();
    // All 30 amounts end in the first one's column, so they stay right-aligned across both pages.
    EXPECT_EQ(ends.count(ends.first()), 30) << text.toStdString();
}

// Hungarian letters go out in the printer's code page; a character it cannot hold is refused by
// name and the file before stays as it was.
TEST_F(ReportExportTest, PrinterTextUsesTheCodePageAndRefusesWhatItCannotHold) {
    TPreparedReport pages = TwoPageVoucher();
    const QString path = folder.filePath("kimutatas.prn");
    Export(pages, path);
    const QByteArray bytes = FileBytes(path);
    EXPECT_TRUE(bytes.contains(QByteArray("\xB5rv\xA1zt\xFBr\x8B Kft."))) << bytes.toStdString(); // Árvíztűrő in CP852

    // Adds a text holding a euro sign to the second page (index 1) of the already prepared
    // voucher.
    pages.pages[1].items.push_back(TPlacedItem{TPlacedKind::Text, QRectF(10, 100, 50, 5), QString::fromUtf8("Díj: 5 €"), TReportFont()});
    try {
        Export(pages, path);
        ADD_FAILURE() << "a euro sign was printed";
    } catch (const EError& error) {
        // The message names the character, the page as "2. oldal" and the target path.
        EXPECT_TRUE(error.Message().contains(QString::fromUtf8("„€”"))) << error.Message().toStdString();
        EXPECT_TRUE(error.Message().contains("2. oldal")) << error.Message().toStdString();
        EXPECT_TRUE(error.Message().contains(path)) << error.Message().toStdString();
    }
    // The failed export left the earlier file byte for byte.
    EXPECT_EQ(FileBytes(path), bytes);
    TExportInfo unknown;
    unknown.dotMatrixCodePage = "CP9999";
    // A code page name that is not known is refused as well.
    EXPECT_THROW(ExportReport(pages, path, TExportFormat::DotMatrix, unknown), EError);

    // The code page set in the settings reaches the export through ExportInfo of a newly loaded
    // report.
    IniWriteString("PRINTERS", "DOTMATRIX_CODEPAGE", "CP437"); // no "Á" in it
    TRepPenztarBizonylat report(dmMain->DatabaseModule(), dmMain->UserName());
    ASSERT_TRUE(report.LoadVoucher(voucherId));
    try {
        ExportReport(report.Prepare(), path, TExportFormat::DotMatrix, report.ExportInfo());
        ADD_FAILURE() << "an Á was printed in CP437";
    } catch (const EError& error) {
        EXPECT_TRUE(error.Message().contains(QString::fromUtf8("„Á”")) && error.Message().contains("CP437")) << error.Message().toStdString();
    }
    EXPECT_EQ(FileBytes(path), bytes);
}

// A target that cannot be written completely is reported by name; a device is never replaced, and
// on a full disk the old file stays byte for byte with nothing left beside it.
TEST_F(ReportExportTest, AFailedWriteLeavesTheOldFile) {
    const TPreparedReport pages = TwoPageVoucher();
    for (const TFormatCase& format : FormatCases()) {
        const std::optional<TExportFormat> kind = ExportFormatForPath(format.fileName);
        // Every format must refuse /dev/full, where each write fails for lack of space.
        EXPECT_THROW(ExportReport(pages, "/dev/full", *kind, TExportInfo()), EError) << format.fileName;
    }
    // The device must still be a device, not replaced by a regular file.
    EXPECT_FALSE(QFileInfo("/dev/full").isFile());

    QTemporaryDir disk;
    // Mounting a small tmpfs needs privileges; without them the full-disk part is skipped.
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", disk.path()}) != 0)
        GTEST_SKIP() << "no tmpfs could be mounted";
    // Declared after disk, so it unmounts before the temporary directory is removed, even when an
    // ASSERT returns early.
    const auto unmount = qScopeGuard([&disk] { QProcess::execute("umount", {disk.path()}); });
    const QByteArray old("the file before");
    QStringList targets;
    for (const TFormatCase& format : FormatCases()) {
        // Each target starts with the same old content.
        QFile file(QDir(disk.path()).filePath(format.fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
        targets << format.fileName;
    }
    { // the rest of the disk
        QFile filler(QDir(disk.path()).filePath("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        // Writes 4 KiB blocks until a write or a flush fails, leaving the disk full.
        while (filler.write(QByteArray(4096, 'f')) > 0 && filler.flush()) {}
    }
    for (const TFormatCase& format : FormatCases()) {
        const QString path = QDir(disk.path()).filePath(format.fileName);
        try {
            Export(pages, path);
            ADD_FAILURE() << format.fileName << " written on a full disk";
        } catch (const EError& error) {
            EXPECT_TRUE(error.Message().contains(path)) << error.Message().toStdString();
        }
        // The old content must survive each failed export.
        EXPECT_EQ(FileBytes(path), old) << format.fileName;
    }
    targets << "filler";
    targets.sort();
    // Hidden files are listed too, so a leftover temporary file of any kind would make this differ
    // from the targets plus the filler.
    QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, targets);
}

TEST(ReportExportNames, EveryExtensionHasItsFormatAndAFilter) {
    const QStringList filters = ExportFileFilters();
    // PDF comes first among the filters.
    EXPECT_TRUE(filters.first().contains("*.pdf"));
    for (const TFormatCase& format : FormatCases()) {
        const QString suffix = QFileInfo(format.fileName).suffix();
        // An upper-case extension is still recognised.
        EXPECT_TRUE(ExportFormatForPath(QString("A.") + suffix.toUpper())) << format.fileName;
        // Each extension must appear exactly once across all filters: either last in a filter,
        // before ")", or followed by a space.
        EXPECT_EQ(filters.filter("*." + suffix + ")").size() + filters.filter("*." + suffix + " ").size(), 1) << format.fileName;
    }
    // Neither an unknown extension nor a missing one yields a format.
    EXPECT_FALSE(ExportFormatForPath("kimutatas.doc"));
    EXPECT_FALSE(ExportFormatForPath("kimutatas"));
}

TEST(ReportExportRtf, EscapesWhatRtfReservesAndWritesLettersAsUnicode) {
    EXPECT_EQ(RtfText(QString::fromUtf8("ő{x}\\é\n€")), QByteArray("\\u337\\'3f\\{x\\}\\\\\\u233\\'3f\\line \\u8364\\'3f"));
}

} // namespace
