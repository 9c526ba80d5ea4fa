/*
 * Drives the print preview window, TFrmPreview, over a two-page period cash report built in the
 * fixture from sixty vouchers. It checks page turning, zoom, search marks, F3 stepping, the
 * outline, saving and reopening printouts, printing, export and the e-mail action. The fixture
 * captures the report through TRecordingOutput, gives its pages and export info to a shown,
 * fixed-size window, and destroys that window before the base fixture tears down. Printed and
 * exported PDFs are checked with the external pdftotext and pdfinfo tools, and search marks by
 * counting highlight-coloured pixels in a grab of the page. The load tests also require a refused
 * file to leave the shown pages as they were.
 */
#include "cashdesk/CashDeskTestSupport.h"
#include "platform/widgets/uHelpViewer.h"
#include "platform/widgets/uPreviewPage.h"
#include "reports/uFrmPreview.h"
#include "reports/uPreparedReportFile.h"
#include "reports/uRepPenztarJelentes.h"
#include "support/TAnsweredFileDialog.h"
#include "support/TAnsweredModal.h"
#include "support/TMessageRecorder.h"
#include "support/TRecordingOutput.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBrowser>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

namespace {

// -layout keeps the printed columns in their places. A tool that does not finish in 30 seconds or
// exits non-zero is recorded as a failure with its error output.
QString PdfText(const QString& path) {
    QProcess tool;
    tool.start("pdftotext", {"-layout", path, "-"});
    EXPECT_TRUE(tool.waitForFinished(30000)) << "pdftotext did not finish";
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// Reads the count from pdfinfo's "Pages:" line: the 6 skips that label, section keeps the rest of
// that line and trimmed drops the padding, so "Pages:          2" gives 2. A missing line throws
// instead of returning 0.
int PdfPages(const QString& path) {
    QProcess tool;
    tool.start("pdfinfo", {path});
    EXPECT_TRUE(tool.waitForFinished(30000)) << "pdfinfo did not finish";
    const QString info = QString::fromUtf8(tool.readAllStandardOutput());
    const qsizetype at = info.indexOf("Pages:");
    if (at < 0) throw std::runtime_error("pdfinfo gave no page count: " + info.toStdString());
    return info.mid(at + 6).section('\n', 0, 0).trimmed().toInt();
}

// Throws unless the file opens, every byte is written and the flush succeeds, so a short write is
// never taken for a finished file.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Pixels of the search marks (orange or yellow over white; the report's own ink is black).
int MarkedPixels(const QImage& image, const QRect& area) {
    // QRect's right and bottom are inclusive, so the loops cover the whole area. White fails on
    // blue and black on red: orange 255,165,0 counts, while white 255,255,255 and black do not.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.red() > 200 && colour.blue() < 190 && colour.green() > 100) ++count;
        }
    return count;
}

class PreviewTest : public CashDeskTest {
protected:
    void SetUp() override {
        CashDeskTest::SetUp();
        ASSERT_TRUE(Open("HUF", 0));
        // Sixty vouchers with the values 1 to 60 fill exactly two pages, which the ASSERT below
        // checks. The page-one and page-two voucher numbers used by later tests depend on this.
        for (int i = 1; i <= 60; ++i) Voucher("HUF", 0, {double(i)});
        // The report goes to output, which records each pass; exactly one is expected, and its
        // pages are kept.
        ShowPeriodCashReport(program.Module(), program.UserName(), "HUF", QString());
        ASSERT_EQ(output.passes.size(), 1u);
        pages = output.passes.back().pages;
        ASSERT_EQ(pages.PageCount(), 2);
        // These four fields travel with a saved printout and are compared after reloading.
        info.title = "RepPenztarJelentes";
        info.author = "Minta Kft.";
        info.producer = "Minta Kft.";
        info.creator = "Pelbanor házipénztár0,01";
        window = std::make_unique<TFrmPreview>(pages, info);
        // A fixed size keeps zoom and scroll results the same on each run. The window is shown so
        // that viewport sizes and pixel grabs come from a laid-out window.
        window->resize(1000, 760);
        window->show();
    }
    void TearDown() override {
        window.reset();
        CashDeskTest::TearDown();
    }
    // The number of a voucher that the report prints on its second page.
    QString VoucherOnPageTwo() {
        // SORSZ 55 lies past the page break; the EXPECTs confirm its number is printed on the
        // second page (index 1) and not on the first.
        const QString number = Sql().String("SELECT MSORSZ FROM TBPENZTARFEJ WHERE SORSZ = 55");
        EXPECT_TRUE(pages.Texts(1).contains(number)) << number.toStdString();
        EXPECT_FALSE(pages.Texts(0).contains(number));
        return number;
    }
    void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(target, key, modifiers);
    }
    // Looks an action up by its object name; a name not found gives null.
    QAction* Action(const char* name) { return window->findChild<QAction*>(name); }
    // The temporary folder is removed with the fixture, so every saved or exported file belongs to
    // one test.
    QString File(const QString& name) { return folder.filePath(name); }

    TRecordingOutput output;
    TPreparedReport pages;
    TExportInfo info;
    std::unique_ptr<TFrmPreview> window;
    QTemporaryDir folder;
};

TEST_F(PreviewTest, KeysButtonsAndThePageFieldTurnThePages) {
    // Keys go to the page area, the widget that takes page navigation.
    QWidget* view = window->LapTerulet;
    EXPECT_EQ(window->CurrentPage(), 0);
    // On the first page the previous action is disabled, and the page label shows the total as "/
    // 2".
    EXPECT_FALSE(Action("actElozo")->isEnabled());
    EXPECT_EQ(window->lOldalszam->text().trimmed(), "/ 2");
    Key(view, Qt::Key_PageDown);
    EXPECT_EQ(window->CurrentPage(), 1);
    EXPECT_FALSE(Action("actUtolso")->isEnabled());
    Key(view, Qt::Key_PageDown); // stays on the last page
    EXPECT_EQ(window->CurrentPage(), 1);
    Key(view, Qt::Key_PageUp);
    EXPECT_EQ(window->CurrentPage(), 0);
    Key(view, Qt::Key_End);
    EXPECT_EQ(window->CurrentPage(), 1);
    // The page field counts from 1 while CurrentPage counts from 0.
    EXPECT_EQ(window->eOldal->value(), 2);
    Key(view, Qt::Key_Home);
    EXPECT_EQ(window->CurrentPage(), 0);
    Action("actUtolso")->trigger();
    EXPECT_EQ(window->CurrentPage(), 1);
    Action("actElso")->trigger();
    EXPECT_EQ(window->CurrentPage(), 0);

    // Home and End inside a typed field move the cursor, not the page.
    window->eKeres->setText("abc");
    Key(window->eKeres, Qt::Key_End);
    EXPECT_EQ(window->CurrentPage(), 0);

    window->eOldal->selectAll();
    QTest::keyClicks(window->eOldal, "2");
    // A number typed into the page field takes effect on Return.
    Key(window->eOldal, Qt::Key_Return);
    EXPECT_EQ(window->CurrentPage(), 1);
    // A page number past the end leaves the window on the second page.
    window->ShowPage(99);
    EXPECT_EQ(window->CurrentPage(), 1);

    // F1 opens the help on 114.html; the help windows are closed so they do not linger into the
    // next test.
    Key(view, Qt::Key_F1);
    ASSERT_TRUE(HelpBrowser());
    EXPECT_TRUE(HelpBrowser()->source().toString().endsWith("114.html"));
    CloseHelpWindows();
}

TEST_F(PreviewTest, ZoomFitsThePageTakesPercentagesAndFollowsCtrlWheel) {
    const QSize room = window->LapTerulet->viewport()->size();
    // WholePage fits the page inside the viewport both ways. PageWidth fills more than three
    // quarters of the width and lets the height overflow.
    window->SetZoom(TPreviewZoom::WholePage);
    EXPECT_LE(window->Lap->height(), room.height());
    EXPECT_LE(window->Lap->width(), room.width());
    window->SetZoom(TPreviewZoom::PageWidth);
    EXPECT_GT(window->Lap->width(), room.width() * 3 / 4);
    EXPECT_LE(window->Lap->width(), room.width());
    EXPECT_GT(window->Lap->height(), room.height()); // a page is taller than wide

    // Scale is in pixels per millimetre, so 100 % is logicalDpiX / 25.4: at 96 dpi that is about
    // 3.78, and 150 % expects about 5.67.
    const double fullSize = window->logicalDpiX() / 25.4;
    window->eNagyitas->lineEdit()->selectAll();
    QTest::keyClicks(window->eNagyitas->lineEdit(), "150");
    Key(window->eNagyitas->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(window->Zoom(), TPreviewZoom::Percent);
    EXPECT_NEAR(window->Scale(), 1.5 * fullSize, 0.01);

    // One Ctrl+wheel notch up (delta 120) raises the zoom by 10 points, from 150 % to 160 %. Two
    // Ctrl+Minus presses then lower it by 10 each, to 140 %.
    QWheelEvent wheel(QPointF(20, 20), window->Lap->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->Lap, &wheel);
    EXPECT_NEAR(window->Scale(), 1.6 * fullSize, 0.01);
    Key(window->LapTerulet, Qt::Key_Minus, Qt::ControlModifier);
    Key(window->LapTerulet, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(window->Scale(), 1.4 * fullSize, 0.01);

    TMessageRecorder messages;
    window->eNagyitas->lineEdit()->selectAll();
    // A text that is no percentage brings exactly one message naming the zoom and leaves the scale
    // at 140 %.
    QTest::keyClicks(window->eNagyitas->lineEdit(), "sok");
    Key(window->eNagyitas->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_TRUE(messages.Last().text.contains("nagyítás")) << messages.Last().text.toStdString();
    EXPECT_NEAR(window->Scale(), 1.4 * fullSize, 0.01);
}

TEST_F(PreviewTest, SearchFindsAVoucherNumberOnPageTwoAndMarksIt) {
    const QString number = VoucherOnPageTwo();
    QTest::keyClicks(window->eKeres, number);
    // Return starts the search. Its only hit is on the second page, so the window turns there.
    Key(window->eKeres, Qt::Key_Return);
    ASSERT_EQ(window->Hits().size(), 1u);
    EXPECT_EQ(window->CurrentPage(), 1);
    const TReportHit hit = window->Hits().front();
    // The hit's page and item indexes point at the printed item whose whole text is the number.
    EXPECT_EQ(pages.pages[size_t(hit.page)].items[size_t(hit.item)].text, number);
    const QRect place = window->Lap->ItemRect(hit.item);
    // More than a third of the hit item's rectangle must be covered by mark colours.
    EXPECT_GT(MarkedPixels(window->Lap->grab().toImage(), place), place.width() * place.height() / 3);

    // Another text: the marks go from the old hit.
    window->eKeres->clear();
    // Typing a different text without Return already drops the old hits and their marks.
    QTest::keyClicks(window->eKeres, "Kov");
    EXPECT_TRUE(window->Hits().empty());
    EXPECT_EQ(MarkedPixels(window->Lap->grab().toImage(), place), 0);
}

TEST_F(PreviewTest, F3StepsThroughTheHitsOverThePagesAndSaysWhenThereIsNone) {
    window->Search("Kovács János");
    // The name is on all sixty vouchers, so there is one hit for each, and the first hit is
    // current.
    ASSERT_EQ(window->Hits().size(), 60u);
    EXPECT_EQ(window->CurrentHit(), 0);
    // pageTwoFrom becomes the index of the first hit on the second page; that many F3 presses step
    // from hit 0 to it.
    int pageTwoFrom = 0;
    while (window->Hits()[size_t(pageTwoFrom)].page == 0) ++pageTwoFrom;
    for (int step = 0; step < pageTwoFrom; ++step) Key(window->LapTerulet, Qt::Key_F3);
    EXPECT_EQ(window->CurrentHit(), pageTwoFrom);
    EXPECT_EQ(window->CurrentPage(), 1);
    // Shift+F3 steps back one hit, which lies on the first page.
    Key(window->LapTerulet, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(window->CurrentPage(), 0);

    TMessageRecorder messages;
    // A text with no hit brings exactly one message quoting it.
    window->Search("nincs ilyen szöveg");
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_EQ(messages.Last().text, QString::fromUtf8("A keresett szöveg nem található: „nincs ilyen szöveg”"));
}

TEST_F(PreviewTest, OutlineListsPagesAndGroupsAndAClickGoesThere) {
    // There is one top-level entry per page, named by its page number; the second page's children
    // are that page's outline entries.
    ASSERT_EQ(window->Vazlat->topLevelItemCount(), 2);
    EXPECT_EQ(window->Vazlat->topLevelItem(1)->text(0), "2. oldal");
    const QString number = VoucherOnPageTwo();
    QTreeWidgetItem* total = nullptr;
    QTreeWidgetItem* voucher = nullptr;
    for (int child = 0; child < window->Vazlat->topLevelItem(1)->childCount(); ++child) {
        QTreeWidgetItem* entry = window->Vazlat->topLevelItem(1)->child(child);
        if (entry->text(0) == QString::fromUtf8("Összesen")) total = entry;
        if (entry->text(0).startsWith(number)) voucher = entry;
    }
    ASSERT_TRUE(total);
    ASSERT_TRUE(voucher);
    EXPECT_EQ(voucher->text(0), number + " Kovács János");

    // At 200 % the page is taller than the viewport, so going to an entry must scroll.
    // scrollToItem makes the entry visible before the click at its centre.
    window->SetZoom(TPreviewZoom::Percent, 200); // the page scrolls
    window->Vazlat->scrollToItem(total);
    QTest::mouseClick(window->Vazlat->viewport(), Qt::LeftButton, {}, window->Vazlat->visualItemRect(total).center());
    EXPECT_EQ(window->CurrentPage(), 1);
    // The total is the last outline entry of the second page. The scroll bar must stand at its top
    // in pixels, capped at the bar's maximum when the entry is near the page end.
    const double top = pages.pages[1].outline.back().top;
    QScrollBar* scroll = window->LapTerulet->verticalScrollBar();
    EXPECT_GT(scroll->value(), 0);
    EXPECT_EQ(scroll->value(), std::min(window->Lap->PixelTop(top), scroll->maximum()));

    // Return on the first page's entry goes to that page and back to the top.
    window->Vazlat->setCurrentItem(window->Vazlat->topLevelItem(0));
    Key(window->Vazlat, Qt::Key_Return);
    EXPECT_EQ(window->CurrentPage(), 0);
    EXPECT_EQ(scroll->value(), 0);
}

TEST_F(PreviewTest, ASavedPrintoutLoadsBackEqualAndLooksTheSame) {
    const QString saved = File("jelentes.pbn");
    {
        // The answer returns the given path to the save dialog that Ctrl+S opens, and holds only
        // inside this scope.
        TAnsweredFileDialog answer(TFileDialog::SavePrintout, saved);
        Key(window->LapTerulet, Qt::Key_S, Qt::ControlModifier);
    }
    // The second window starts with one empty page, so a reload that kept its own pages would fail
    // the comparisons.
    TPreparedReport other;
    other.pages.emplace_back();
    TFrmPreview reloaded(other, TExportInfo());
    {
        TAnsweredFileDialog answer(TFileDialog::OpenPrintout, saved);
        reloaded.Open();
    }
    ASSERT_EQ(reloaded.Pages().PageCount(), 2);
    EXPECT_TRUE(reloaded.Pages() == pages);
    EXPECT_EQ(reloaded.Info().title, info.title);
    EXPECT_EQ(reloaded.Info().author, info.author);
    EXPECT_EQ(reloaded.Info().producer, info.producer);
    EXPECT_EQ(reloaded.Info().creator, info.creator);
    EXPECT_EQ(reloaded.Vazlat->topLevelItemCount(), 2);
    // Each page is rendered from both reports with the same resolution argument, and the images
    // are compared.
    for (int page = 0; page < 2; ++page)
        EXPECT_EQ(RenderReportPage(reloaded.Pages(), page, 60), RenderReportPage(pages, page, 60)) << page;
}

TEST_F(PreviewTest, ASavedPrintoutOpensInItsOwnPreviewFromTheMenu) {
    const QString saved = File("mentett.pbn");
    SavePreparedReport(pages, info, saved);
    QString title;
    bool equal = false;
    {
        // For the preview among the widgets passed to it, the callback records the title and
        // whether the pages match, then rejects it so OpenSaved can return.
        const TAnsweredModal closePreview([&](QWidget* shown) {
            if (auto* preview = qobject_cast<TFrmPreview*>(shown)) {
                title = preview->windowTitle();
                equal = preview->Pages() == pages;
                preview->reject();
            }
        });
        TAnsweredFileDialog answer(TFileDialog::OpenPrintout, saved);
        TFrmPreview::OpenSaved();
    }
    EXPECT_EQ(title, QString::fromUtf8("Nyomtatási kép – mentett.pbn"));
    EXPECT_TRUE(equal);

    // A broken one opens nothing and says why.
    const QString broken = File("hibas.pbn");
    // A report element cut off right after its opening tag.
    WriteFile(broken, "<pelbanor-report version=\"1\">");
    TMessageRecorder messages;
    TAnsweredFileDialog answer(TFileDialog::OpenPrintout, broken);
    // OpenSaved runs inside RunGuarded here; exactly one error message naming the file is
    // expected.
    RunGuarded(&TFrmPreview::OpenSaved);
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_EQ(messages.Last().kind, TMessageKind::Error);
    EXPECT_TRUE(messages.Last().text.contains(broken)) << messages.Last().text.toStdString();
}

TEST_F(PreviewTest, OddTextsAndEveryKindOfItemGoThroughTheFileUnchanged) {
    TPreparedReport odd;
    // Fractional page sizes must come back identical. So must texts that are empty, have spaces at
    // the ends, a line break, XML special characters, a tab, accented letters, the euro sign or a
    // CDATA end marker.
    odd.pageWidth = 148.5;
    odd.pageHeight = 210.25;
    odd.pages.resize(2);
    const QStringList texts{"", " szóköz elöl és hátul ", "két\nsor", "<&>\"'", "tab\there", "őűŐŰ€ ÁÉ", "]]>"};
    for (const QString& text : texts)
        odd.pages[0].items.push_back(TPlacedItem{TPlacedKind::Text, QRectF(1.1, 2.2, 33.3, 4.4), text, TReportFont{8.5, true, true},
                                                 Qt::AlignRight | Qt::AlignVCenter});
    const auto shape = [](TPlacedKind kind, const QRectF& box) {
        TPlacedItem item;
        item.kind = kind;
        item.box = box;
        return item;
    };
    // The line is given from right to left, so its box has a negative width. The dotted line has
    // zero width and the frame tiny sizes, and each must come back as given.
    odd.pages[1].items.push_back(shape(TPlacedKind::Line, QRectF(QPointF(195, 40.1), QPointF(0.7, 40.1))));
    odd.pages[1].items.push_back(shape(TPlacedKind::DottedLine, QRectF(0, 0, 0, 100)));
    odd.pages[1].items.push_back(shape(TPlacedKind::Frame, QRectF(0.1, 0.2, 0.3, 0.4)));
    odd.pages[1].outline.push_back(TOutlineEntry{"Csoport <1>", 12.75});
    TExportInfo oddInfo;
    oddInfo.title = "Cím \"idézőjellel\"";
    // The round trip goes through the XML text in memory, not a file, and the whole report must
    // compare equal.
    const TSavedReport back = ReadPreparedReport(PreparedReportXml(odd, oddInfo), "teszt");
    EXPECT_TRUE(back.pages == odd);
    EXPECT_EQ(back.info.title, oddInfo.title);

    // A text XML cannot hold is refused before anything is written.
    odd.pages[0].items[0].text = QString("a") + QChar(1) + "b";
    const QString path = File("vezerlojel.pbn");
    try {
        SavePreparedReport(odd, oddInfo, path);
        ADD_FAILURE() << "a control character was saved";
    } catch (const EError& error) {
        EXPECT_TRUE(error.Message().contains(QString::fromUtf8("nem menthető"))) << error.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PreviewTest, BrokenAndHostileFilesAreRefusedWithAMessageAndTheShownPagesStay) {
    // head opens a version 1 report of A4 size. page wraps inner in one page, and item is a text
    // element with every attribute, repeated for the item-count case.
    const QByteArray head = "<?xml version=\"1.0\"?>\n<pelbanor-report version=\"1\" width=\"210\" height=\"297\">";
    const QByteArray item = "<text left=\"1\" top=\"1\" width=\"10\" height=\"5\" points=\"8\" align=\"1\">x</text>";
    const auto page = [&](const QByteArray& inner) { return head + "<page>" + inner + "</page></pelbanor-report>"; };
    // The fixture report's own file; its first half serves as a file cut short.
    const QByteArray whole = PreparedReportXml(pages, info);
    struct TCase {
        const char* name;
        QByteArray bytes;
        const char* said;
    };
    // Each case gives the bytes of a file and a fragment the error must contain. They cover
    // foreign or empty files, a newer version, no page, nested entity definitions, a truncated
    // file, bad numbers and flags, unknown elements, 200000 nested elements, and page, item and
    // text sizes large enough to be refused.
    const std::vector<TCase> cases{
        {"plain text", "Ez nem nyomtatási kép.", "nem Pelbanor nyomtatási kép"},
        {"other XML", "<?xml version=\"1.0\"?><html><body/></html>", "nem Pelbanor nyomtatási kép"},
        {"empty", "", "nem Pelbanor nyomtatási kép"},
        {"newer version", "<pelbanor-report version=\"2\" width=\"210\" height=\"297\"><page/></pelbanor-report>", "„2” változatú"},
        {"no pages", head + "</pelbanor-report>", "nincs benne egy oldal sem"},
        {"entities", "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
                     "<pelbanor-report version=\"1\" width=\"210\" height=\"297\"><page>&b;</page></pelbanor-report>",
         "nem Pelbanor nyomtatási kép"},
        {"cut short", whole.left(whole.size() / 2), "hibás"},
        {"not a number", page("<line left=\"nan\" top=\"1\" width=\"1\" height=\"1\"/>"), "hibás érték: „left”"},
        {"far away", page("<frame left=\"1\" top=\"1e308\" width=\"1\" height=\"1\"/>"), "hibás érték: „top”"},
        {"missing size", page("<frame left=\"1\" top=\"1\" width=\"1\"/>"), "hibás érték: „height”"},
        {"odd alignment", page("<text left=\"1\" top=\"1\" width=\"10\" height=\"5\" points=\"8\" align=\"99999999\">x</text>"),
         "hibás érték: „align”"},
        {"tiny font", page("<text left=\"1\" top=\"1\" width=\"10\" height=\"5\" points=\"0\" align=\"1\">x</text>"),
         "hibás érték: „points”"},
        {"odd flag", page("<text left=\"1\" top=\"1\" width=\"10\" height=\"5\" points=\"8\" bold=\"yes\" align=\"1\">x</text>"),
         "hibás érték: „bold”"},
        {"unknown element", page("<image src=\"/etc/passwd\"/>"), "ismeretlen elem: „image”"},
        {"element in a text", page("<text left=\"1\" top=\"1\" width=\"10\" height=\"5\" points=\"8\" align=\"1\"><b/></text>"),
         "hibás"},
        {"deep nesting", page(QByteArray("<x>").repeated(200000)), "ismeretlen elem: „x”"},
        {"too many pages", head + QByteArray("<page/>").repeated(10001) + "</pelbanor-report>", "túl sok oldal"},
        {"too many items", page(item.repeated(500001)), "túl sok elem"},
        {"long text", page("<text left=\"1\" top=\"1\" width=\"10\" height=\"5\" points=\"8\" align=\"1\">" +
                           QByteArray(100001, 'a') + "</text>"),
         "túl hosszú szöveg"},
    };
    TMessageRecorder messages;
    for (const TCase& test : cases) {
        // The case's index in the vector names its file, rossz-0.pbn for the first, so every case
        // writes its own file.
        const QString path = File(QString("rossz-%1.pbn").arg(&test - cases.data()));
        WriteFile(path, test.bytes);
        messages.Clear();
        // LoadFrom must return false with exactly one error naming the path, and the window must
        // keep showing the fixture's pages.
        EXPECT_FALSE(window->LoadFrom(path)) << test.name;
        ASSERT_EQ(messages.Messages().size(), 1) << test.name;
        EXPECT_EQ(messages.Last().kind, TMessageKind::Error) << test.name;
        EXPECT_TRUE(messages.Last().text.contains(QString::fromUtf8(test.said))) << test.name << ": " << messages.Last().text.toStdString();
        EXPECT_TRUE(messages.Last().text.contains(path)) << test.name;
        EXPECT_TRUE(window->Pages() == pages) << test.name;
    }

    // Too large to read, and not a file at all: refused before reading.
    const QString large = File("nagy.pbn");
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // resize makes a 65 MiB file without writing its content. /dev/zero never ends and the folder
    // is a directory; each must be refused with a message naming it.
    ASSERT_TRUE(file.resize(qint64(65) * 1024 * 1024));
    file.close();
    for (const QString& path : {large, QString("/dev/zero"), folder.path()}) {
        messages.Clear();
        EXPECT_FALSE(window->LoadFrom(path)) << path.toStdString();
        ASSERT_EQ(messages.Messages().size(), 1);
        EXPECT_TRUE(messages.Last().text.contains(path)) << messages.Last().text.toStdString();
    }
}

TEST_F(PreviewTest, PrintingTakesThePageRangeAndTheCopies) {
    const QString number = VoucherOnPageTwo();
    const QString target = File("nyomat.pdf");
    QPrinter printer(QPrinter::HighResolution);
    // The printer writes a PDF file, so the result can be read back with the PDF tools.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target);
    printer.setFullPage(true);
    printer.setPrintRange(QPrinter::PageRange);
    // Page 2 only, two copies: the PDF must have two pages, each holding the second page. Its
    // voucher number therefore appears twice, and the first page's number not at all.
    printer.setFromTo(2, 2);
    printer.setCopyCount(2);
    window->PrintOn(printer);
    EXPECT_EQ(PdfPages(target), 2);
    const QString text = PdfText(target);
    EXPECT_EQ(text.count(number), 2);
    const QString onPageOne = Sql().String("SELECT MSORSZ FROM TBPENZTARFEJ WHERE SORSZ = 5");
    ASSERT_TRUE(pages.Texts(0).contains(onPageOne));
    EXPECT_FALSE(text.contains(onPageOne));
}

TEST_F(PreviewTest, ExportWritesThroughTheSharedEntryPdfWithoutAskingOthersAfterAQuestion) {
    const QString number = VoucherOnPageTwo();
    const QString pdf = File("kimutatas.pdf");
    // The target already exists, yet for a PDF the export overwrites it without a question, so no
    // message may appear.
    WriteFile(pdf, "régi");
    TMessageRecorder messages;
    {
        TAnsweredFileDialog answer(TFileDialog::ReportExport, pdf);
        Key(window->LapTerulet, Qt::Key_E, Qt::ControlModifier);
    }
    EXPECT_TRUE(messages.Empty()) << messages.Last().text.toStdString();
    EXPECT_EQ(PdfPages(pdf), 2);
    EXPECT_TRUE(PdfText(pdf).contains(number));

    const QString picture = File("oldal.png");
    WriteFile(picture, "régi");
    // The PNG target also exists. This time one question naming the file is expected, and the No
    // answer must leave the old bytes in place.
    messages.AnswerNext(AnswerNo);
    {
        TAnsweredFileDialog answer(TFileDialog::ReportExport, picture);
        Action("actExportalas")->trigger();
    }
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_EQ(messages.Last().kind, TMessageKind::Question);
    EXPECT_TRUE(messages.Last().text.contains(picture));
    QFile kept(picture);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("régi"));

    messages.Clear();
    {
        // An extension the export does not know brings exactly one message, starting with the
        // unknown file type wording.
        TAnsweredFileDialog answer(TFileDialog::ReportExport, File("jelentes.doc"));
        Action("actExportalas")->trigger();
    }
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_TRUE(messages.Last().text.startsWith(QString::fromUtf8("Ismeretlen fájltípus"))) << messages.Last().text.toStdString();
}

} // namespace

// The e-mail carries the company's data of the printout made now; a printout opened from a file has
// none, so the e-mail is offered only until another printout is opened.
TEST_F(PreviewTest, TheEmailIsOfferedForThePrintoutMadeNowOnly) {
    // The e-mail action stays hidden until a mailer is set. Triggering it hands the mailer the
    // shown report, two pages here.
    EXPECT_FALSE(Action("actEmail")->isVisible());
    int mailed = 0;
    window->SetMailer([&](QWidget*, const TPreparedReport& shown) { mailed += shown.PageCount(); });
    ASSERT_TRUE(Action("actEmail")->isVisible());
    Action("actEmail")->trigger();
    EXPECT_EQ(mailed, 2);

    const QString saved = File("jelentes.pbn");
    SavePreparedReport(pages, info, saved);
    // After a saved printout is loaded, the action is hidden again, even though the loaded pages
    // equal the ones mailed before.
    ASSERT_TRUE(window->LoadFrom(saved));
    EXPECT_FALSE(Action("actEmail")->isVisible());
}
