/*
 * Tests how vouchers are printed with each cash desk's own settings. The settings are the copies,
 * printer, print-after-save flag and cash-holding limit, stored in the "PÉNZTÁR" ini section under
 * keys prefixed with the desk's currency. The voucher browser's print menu shows and edits these
 * settings. The printer and copies dialogs keep their values in range, and a saved voucher is
 * printed right away when the box is ticked. TRecordingOutput records each print pass (printer,
 * preview flag, page texts) instead of printing, and a fixed list of two installed printers
 * replaces the system's.
 */
#include "CashDeskTestSupport.h"

#include "appcore/uToolIni.h"
#include "cashdesk/uCashLimit.h"
#include "cashdesk/uPrintSettings.h"
#include "cashdesk_windows/uFrmPenztarBizonylat.h"
#include "cashdesk_windows/uFrmPenztarBizonylatok.h"
#include "reports/uFrmNyomtato.h"
#include "support/TAnsweredModal.h"
#include "support/TRecordingOutput.h"
#include "toolkit/uToolString.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace {

// Every test starts with HUF and EUR open at zero and with the printers "Irodai" and "PDF"
// installed. TearDown restores the real printer source and turns screen output off, so later tests
// print as usual.
class PrintingTest : public CashDeskTest {
protected:
    void SetUp() override {
        CashDeskTest::SetUp();
        ASSERT_TRUE(Open("HUF", 0));
        ASSERT_TRUE(Open("EUR", 0));
        SetInstalledPrintersSource([] { return QStringList{"Irodai", "PDF"}; });
    }
    void TearDown() override {
        SetInstalledPrintersSource(nullptr);
        PrintToScreen() = false;
        CashDeskTest::TearDown();
    }
    // Writes a desk setting straight into the ini file, as another session would, so the tests can
    // prove when settings are read.
    static void SetDesk(const QString& key, const QString& value) { IniWriteString(QString::fromUtf8("PÉNZTÁR"), key, value); }
    TRecordingOutput output;
};

// One pass is made per copy. HUF_PLD changes from 2 to 3 after the browser has loaded, and the
// print gives 3 passes, so the copy count is read when printing, not when the browser opens.
TEST_F(PrintingTest, EachVoucherPrintsWithItsOwnDesksSettingsReadWhenItPrints) {
    Voucher("HUF", 0, {10});
    Voucher("EUR", 0, {20});
    SetDesk("HUF_PLD", "2");
    SetDesk("HUF_PRINTER", "Irodai");
    SetDesk("EUR_PLD", "5000"); // kept to 999 whatever is stored
    TFrmPenztarBizonylatok browser(nullptr, "HAZIPENZTAR");
    browser.SetCashDesk("HUF");
    browser.Refresh();
    SetDesk("HUF_PLD", "3"); // changed after the browser opened
    browser.BtnNyomtat->click();
    ASSERT_EQ(output.passes.size(), 3u);
    EXPECT_EQ(output.passes[0].printer, "Irodai");
    EXPECT_FALSE(output.passes[0].preview);
    EXPECT_TRUE(output.passes[0].pages.Texts(0).contains(FormatMoney(10)));

    output.passes.clear();
    browser.SetCashDesk("EUR");
    browser.Refresh();
    browser.BtnNyomtat->click();
    // EUR_PLD of 5000 is clamped to 999, one pass per copy.
    EXPECT_EQ(output.passes.size(), 999u);
    EXPECT_EQ(output.passes[0].printer, "Default"); // no printer named: the system's default

    output.passes.clear();
    browser.UpdatePrintMenu();
    browser.MiToScreen->trigger();
    // MiToScreen toggles the global PrintToScreen flag. The browser is still on EUR with 999
    // copies, yet screen output makes a single preview pass.
    EXPECT_TRUE(PrintToScreen());
    browser.BtnNyomtat->click();
    ASSERT_EQ(output.passes.size(), 1u);
    EXPECT_TRUE(output.passes[0].preview);
}

// Captions are compared only up to the first ':' because entries such as the printer and copies
// append their current value after it. Separators are skipped.
TEST_F(PrintingTest, TheMenuShowsAndStoresTheDesksPrintSettings) {
    TFrmPenztarBizonylatok browser(nullptr, "HAZIPENZTAR");
    QStringList captions;
    for (QAction* entry : browser.PopupMenuNyomtat->actions())
        if (!entry->isSeparator()) captions << entry->text().section(':', 0, 0);
    EXPECT_EQ(captions, QStringList({QString::fromUtf8("Pénztárbizonylat nyomtatása"), QString::fromUtf8("Nyomtató"),
                                     QString::fromUtf8("Példányszám"), QString::fromUtf8("Pénztárzáró keret"),
                                     QString::fromUtf8("Képernyőre"),
                                     QString::fromUtf8("Adatok exportálása"),
                                     QString::fromUtf8("Időszaki pénztárjelentés(akt.időszak)"),
                                     QString::fromUtf8("Éves pénztárelemzés"), QString::fromUtf8("Időszaki pénztárelemzés"),
                                     QString::fromUtf8("Számlák átvétele"), QString::fromUtf8("Megtakarítás"),
                                     QString::fromUtf8("Forgalom")}));
    EXPECT_FALSE(browser.MiPrinter->isEnabled()); // no cash desk chosen yet

    browser.SetCashDesk("HUF");
    browser.UpdatePrintMenu();
    // The print-after-save flag is stored per desk: ticking it for HUF leaves EUR off.
    EXPECT_FALSE(browser.MiPrintAfterSave->isChecked()); // no stored flag: off
    browser.MiPrintAfterSave->trigger();
    EXPECT_TRUE(ReadPrintSettings("HUF").printAfterSave);
    EXPECT_FALSE(ReadPrintSettings("EUR").printAfterSave);

    // Answers the printer dialog, which opens modally when MiPrinter is triggered. Row 1 of the
    // list is "PDF", the second of the two installed printers.
    const TAnsweredModal choosePrinter([](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>("eList");
        list->setCurrentRow(1);
        dialog->findChild<QPushButton*>("BtnRogzit")->click();
    });
    browser.MiPrinter->trigger();
    const TAnsweredModal chooseCopies([](QWidget* dialog) {
        dialog->findChild<QSpinBox*>("ePeldany")->setValue(4);
        dialog->findChild<QPushButton*>("BtnRogzit")->click();
    });
    browser.MiCopies->trigger();
    // Captions are rebuilt only by UpdatePrintMenu, so it runs before the texts are checked.
    browser.UpdatePrintMenu();
    EXPECT_EQ(browser.MiPrinter->text(), QString::fromUtf8("Nyomtató: PDF"));
    EXPECT_EQ(browser.MiCopies->text(), QString::fromUtf8("Példányszám: 4"));
    EXPECT_EQ(browser.MiCashLimit->text(), QString::fromUtf8("Pénztárzáró keret: (nincs)"));

    // The cash-holding limit, beside the printer settings; a wrong amount stores nothing.
    const auto typeLimit = [&browser](const QString& typed) {
        const TAnsweredModal limit([typed](QWidget* dialog) {
            dialog->findChild<QLineEdit*>("eAdat")->setText(typed);
            dialog->findChild<QPushButton*>("BtnRogzit")->click();
        });
        browser.MiCashLimit->trigger();
        browser.UpdatePrintMenu();
    };
    typeLimit("500000");
    EXPECT_EQ(browser.MiCashLimit->text(), QString::fromUtf8("Pénztárzáró keret: ") + FormatMoney(500000) + " HUF");
    // The limit is stored as the plain number under HUF_KERET.
    EXPECT_EQ(IniReadString(QString::fromUtf8("PÉNZTÁR"), "HUF_KERET", ""), "500000");
    typeLimit("sok");
    EXPECT_EQ(LastMessage(), QString::fromUtf8("Pénztárzáró keret: Az összeg nem szám: „sok”"));
    typeLimit("-1");
    EXPECT_EQ(LastMessage(), QString::fromUtf8("Pénztárzáró keret: a keret nem lehet negatív!"));
    // Neither "sok" nor "-1" replaced the stored 500 000, and EUR never had a limit, so it reads
    // as 0.
    EXPECT_DOUBLE_EQ(ReadCashLimit("HUF"), 500000);
    EXPECT_DOUBLE_EQ(ReadCashLimit("EUR"), 0);
    typeLimit("0");
    // A limit of 0 is shown as no limit.
    EXPECT_EQ(browser.MiCashLimit->text(), QString::fromUtf8("Pénztárzáró keret: (nincs)"));
}

TEST_F(PrintingTest, ThePrinterDialogOnlyClosesOnAChosenPrinter) {
    TFrmNyomtatoValasztas dialog;
    // The match is case-insensitive ("pdf" selects "PDF"). A name that is not installed selects
    // nothing, and the dialog then refuses to close.
    dialog.SelectPrinter("pdf");
    EXPECT_EQ(dialog.SelectedPrinter(), "PDF");
    dialog.SelectPrinter("Régi nyomtató");
    EXPECT_EQ(dialog.SelectedPrinter(), "");
    dialog.BtnRogzit->click();
    EXPECT_EQ(dialog.result(), 0); // still open
    SetInstalledPrintersSource([] { return QStringList(); });
    TFrmNyomtatoValasztas none;
    EXPECT_FALSE(none.BtnRogzit->isEnabled());
    QString name = "Irodai";
    const TAnsweredModal cancel([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    // With no printers installed, Escape cancels the choice: ChoosePrinter returns false and
    // leaves the name unchanged.
    EXPECT_FALSE(ChoosePrinter(name));
    EXPECT_EQ(name, "Irodai");
    TFrmNyomtatoPeldanyszam copies;
    // The copies box is limited to 1 to 999; values outside are clamped to the nearest end.
    copies.ePeldany->setValue(0);
    EXPECT_EQ(copies.ePeldany->value(), 1);
    copies.ePeldany->setValue(5000);
    EXPECT_EQ(copies.ePeldany->value(), 999);
}

TEST_F(PrintingTest, ASavedVoucherIsPrintedWhenTheBoxIsTickedAndAFailedPrintKeepsIt) {
    // Saves a one-line voucher through the dialog and returns whether the print box was ticked
    // when the voucher was filled in. The box's initial state comes from the desk's stored flag.
    const auto saveOne = [](const QString& desk) {
        TFrmPenztarBizonylat dialog;
        dialog.PrepareNew(desk, 0);
        dialog.Voucher.SetHeaderValue("PNEVE1", "Kovács János");
        dialog.Voucher.SetLineValue("JOGCIM", "Bér");
        dialog.Voucher.SetLineValue("KOLTSEGHELY", "Otthon");
        dialog.Voucher.SetLineValue("BRUTTO", 42.0);
        const bool ticked = dialog.eNyomtat->isChecked();
        EXPECT_TRUE(dialog.eNyomtat->isEnabled());
        dialog.Store();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        return ticked;
    };
    EXPECT_FALSE(saveOne("HUF"));
    EXPECT_TRUE(output.passes.empty());
    StorePrintAfterSave("HUF", true);
    EXPECT_TRUE(saveOne("HUF"));
    ASSERT_EQ(output.passes.size(), 1u);
    EXPECT_TRUE(output.passes[0].pages.Texts(0).contains(FormatMoney(42)));

    output.passes.clear();
    // The recorder is set to fail a pass. The save is still accepted and the voucher stays stored,
    // with the print failure only reported. All three saved HUF vouchers are counted.
    output.failingPass = 1;
    EXPECT_TRUE(saveOne("HUF"));
    EXPECT_TRUE(LastMessage().startsWith(QString::fromUtf8("A nyomtatás nem sikerült!")));
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARFEJ WHERE DEV='HUF'"), 3);
}

} // namespace
