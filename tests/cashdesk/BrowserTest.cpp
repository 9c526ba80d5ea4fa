/*
 * These tests drive the cash-desk windows as a user does: the voucher browser, the voucher dialog,
 * the closing dialog, the desk and period pick lists, and the help viewer. Each modal window is
 * answered by a TAnsweredModal callback, or by a list of callbacks for modals that follow one
 * another, as in PickAndOpen. Message boxes get their answer from program.Messages().AnswerNext.
 * SetUp fixes the confirmation digit at 2 and clears the remembered desk under HAZIPENZTAR/LAST,
 * and TearDown resets the digit source. Results are read back from the browser's grid cells, the
 * stored rows and LastMessage.
 */
#include "CashDeskTestSupport.h"

#include "appcore/uToolRegistry.h"
#include "cashdesk/uCashDesk.h"
#include "cashdesk_windows/uFrmPenztarBizonylat.h"
#include "cashdesk_windows/uFrmPenztarBizonylatok.h"
#include "cashdesk_windows/uFrmPenztarIdoszak.h"
#include "cashdesk_windows/uFrmPenztarValasztas.h"
#include "cashdesk_windows/uFrmPenztarZaras.h"
#include "framework/uFrmGconfirm.h"
#include "platform/widgets/uDataGrid.h"
#include "platform/widgets/uHelpViewer.h"
#include "support/TAnsweredModal.h"
#include "toolkit/uToolString.h"

#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeView>

namespace {

class BrowserTest : public CashDeskTest {
protected:
    void SetUp() override {
        CashDeskTest::SetUp();
        // The digit 2 matches the Key_2 that PickAndOpen's last answer presses in the
        // confirmation.
        SetConfirmDigitSource([] { return 2; });
        // With LAST empty, a new browser restores no desk. Tests that want one write LAST before
        // constructing the browser.
        RegWriteString("HAZIPENZTAR", "LAST", "");
    }
    void TearDown() override {
        SetConfirmDigitSource(nullptr);
        CashDeskTest::TearDown();
    }
    // The pick list picks its focused row; the opening closing it demands gets the balance and the digit.
    static std::vector<TModalAnswer> PickAndOpen(const QString& balance) {
        // F7 in the list's tree view picks the focused row. The second answer types the balance as
        // text and clicks BtnRogzit.
        return {[](QWidget* list) { QTest::keyClick(list->findChild<QTreeView*>(), Qt::Key_F7); },
                [balance](QWidget* closing) {
                    closing->findChild<QLineEdit*>("eZARTEGYENLEG")->setText(balance);
                    closing->findChild<QPushButton*>("BtnRogzit")->click();
                },
                [](QWidget* confirm) { QTest::keyClick(confirm, Qt::Key_2); }};
    }
    // Fills the open voucher dialog through its fields and keys, then saves it with F3.
    static void FillVoucher(QWidget* dialog, const QString& customer, const QString& amount) {
        TypeText(dialog->findChild<QLineEdit*>("ePNEVE1"), customer);
        // Each pick focuses the field and presses F5 to open its list. The TAnsweredModal exists
        // only for that one call, so each list gets its own answer.
        auto pick = [dialog](const char* field) {
            auto* edit = dialog->findChild<QLineEdit*>(field);
            edit->setFocus();
            const TAnsweredModal pickFocused([](QWidget* list) { QTest::keyClick(list->findChild<QTreeView*>(), Qt::Key_F7); });
            QTest::keyClick(edit, Qt::Key_F5);
        };
        pick("eJOGCIM");
        pick("eKOLTSEGHELY");
        auto* amountField = dialog->findChild<QLineEdit*>("eBRUTTO");
        amountField->setFocus();
        QTest::keyClicks(amountField, amount);
        // F3 is sent to the dialog itself, which saves the voucher.
        QTest::keyClick(dialog, Qt::Key_F3);
    }
    QStringList Column(TFrmPenztarBizonylatok& browser, const QString& field) {
        QStringList texts;
        // Rows come in display order, and each cell's text is taken as the grid formats it.
        for (int row : browser.RACS->DisplayRows()) texts << browser.RACS->CellText(row, *browser.RACS->Column(field));
        return texts;
    }
};

TEST_F(BrowserTest, WithoutACashDeskNothingIsRecorded) {
    TFrmPenztarBizonylatok browser(nullptr, "x");
    // The browser's frame key is HAZIPENZTAR whatever string it was constructed with.
    EXPECT_EQ(browser.FrameKey(), "HAZIPENZTAR");
    browser.Refresh();
    EXPECT_EQ(browser.ePenztar->text(), QString::fromUtf8("Kérem válasszon pénztárt!"));
    // With no desk chosen, Bevétel shows the message and records nothing.
    browser.BtnBevetel->click();
    EXPECT_EQ(LastMessage(), QString::fromUtf8("Előszőr válasszon pénztárat!"));
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARFEJ"), 0);
}

TEST_F(BrowserTest, TheRoadOfOneReceipt) {
    TFrmPenztarBizonylatok browser(nullptr, "HAZIPENZTAR");
    browser.Refresh();
    // A desk never used: choosing it demands the opening closing.
    const TAnsweredModal chooseDesk(PickAndOpen("500"));
    // Clicking the desk button raises the pick list, the opening closing and the confirmation, in
    // that order.
    browser.ePenztarButton->click();
    EXPECT_EQ(browser.CashDesk(), "HUF");
    EXPECT_EQ(RegReadString("HAZIPENZTAR", "LAST", ""), "HUF");
    EXPECT_DOUBLE_EQ(LastClosingBalance(program.Module(), "HUF"), 500);

    const TAnsweredModal firstReceipt([](QWidget* dialog) { FillVoucher(dialog, QString::fromUtf8("Kovács János"), "500"); });
    browser.BtnBevetel->click();
    EXPECT_EQ(Column(browser, "MSORSZ"), QStringList({"HUF000001"}));
    // The running balance is 500 opening plus the 500 receipt, shown with the locale's group
    // separator as 1 000,00.
    EXPECT_EQ(Column(browser, "GONGYOL"), QStringList({QString("1") + QLocale().groupSeparator() + "000,00"}));
    EXPECT_EQ(browser.FF.Value("PNEVE1").toString(), QString::fromUtf8("Kovács János"));

    // Stornó of the receipt, then the receipt again.
    const TAnsweredModal reversal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_F3); });
    // BtnTorol opens a reversal of the current receipt, and F3 saves it, so the list shows 500 and
    // -500.
    browser.BtnTorol->click();
    EXPECT_EQ(Column(browser, "RBRUTTO"), QStringList({"500,00", "-500,00"}));
    EXPECT_EQ(browser.FF.Value("MSORSZ").toString(), "HUF000002"); // positioned on the new voucher
    const TAnsweredModal secondReceipt([](QWidget* dialog) { FillVoucher(dialog, "Nagy Éva", "500"); });
    browser.BtnBevetel->click();

    // Closing: a mismatch is refused with the kept balance, a match closes and shows the closed period.
    const TAnsweredModal closePeriod([this](QWidget* closing) {
        auto* counted = closing->findChild<QLineEdit*>("eZARTEGYENLEG");
        // The kept balance is 500 + 500 - 500 + 500 = 1000. A count of 1000,01 is refused with
        // that balance at the end of the message. 1000,004 is then accepted and closes the period.
        counted->setText("1000,01");
        closing->findChild<QPushButton*>("BtnRogzit")->click();
        EXPECT_TRUE(LastMessage().endsWith(QString("1") + QLocale().groupSeparator() + "000,00"));
        counted->setText("1000,004");
        closing->findChild<QPushButton*>("BtnRogzit")->click();
    });
    browser.BtnZaras->click();
    EXPECT_FALSE(browser.ChosenPeriod().isEmpty());
    // The period text holds the closed period's dates and its closing balance in HUF.
    EXPECT_EQ(browser.eIDOSZAK->text(), QString::fromUtf8("2009.05.10.-2009.05.10. egy:1") + QLocale().groupSeparator() + "000,00 HUF");
    EXPECT_EQ(Column(browser, "GONGYOL").last(), QString("1") + QLocale().groupSeparator() + "000,00");
    EXPECT_EQ(Column(browser, "MSORSZ").size(), 3);

    // With the closed period chosen, both recording and closing are refused with these messages,
    // and the voucher count stays at 3.
    program.Messages().Clear();
    browser.BtnKiadas->click();
    EXPECT_EQ(LastMessage(), QString::fromUtf8("Csak a nyilt időszakba rögzíthet bizonylatot! Zárt időszak már nem módosítható!\n"
                                               "Válasszon nyitott időszakot!"));
    browser.BtnZaras->click();
    EXPECT_EQ(LastMessage(), QString::fromUtf8("Kérem,előszőr válassza ki a nyitott időszakot,hogy le tudja zárni!"));
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARFEJ"), 3);
}

TEST_F(BrowserTest, ACashDeskShownWithoutClosingGetsItsOpeningFirst) {
    // LAST is written before construction, so the browser restores HUF even though no opening
    // closing exists.
    RegWriteString("HAZIPENZTAR", "LAST", "HUF");
    TFrmPenztarBizonylatok browser(nullptr, "HAZIPENZTAR");
    browser.Refresh();
    EXPECT_EQ(browser.ePenztar->text(), QString::fromUtf8("HUF pénztár"));
    const TAnsweredModal cancelOpening([](QWidget* closing) { closing->findChild<QPushButton*>("BtnMegsem")->click(); });
    browser.BtnBevetel->click();
    // After the cancelled opening there is still no closing for HUF.
    EXPECT_TRUE(LastClosingId(program.Module(), "HUF").isEmpty()); // cancelled: the action ends silently
    EXPECT_TRUE(program.Messages().Empty());
}

TEST_F(BrowserTest, PeriodListAndPickList) {
    ASSERT_TRUE(Open("HUF", 1000));
    ASSERT_FALSE(Voucher("HUF", 1, {150}).isEmpty());
    Sql().Exec("INSERT INTO TBALAPDEV VALUES ('EUR', 'Euró')");
    TFrmPenztarValasztas desks;
    desks.Load("");
    // EUR comes first and, never used, shows the placeholders. HUF's last closing shows its date.
    ASSERT_EQ(desks.MM.RowCount(), 2);
    EXPECT_EQ(desks.MM.RowValue(0, desks.MM.FindField("SDEV")).toString(), QString::fromUtf8("EUR pénztár"));
    EXPECT_EQ(desks.MM.RowValue(0, desks.MM.FindField("ZARAS")).toString(), QString::fromUtf8("nincs használva.."));
    EXPECT_EQ(desks.MM.RowValue(0, desks.MM.FindField("ZEGYENLEG")).toString(), "--");
    EXPECT_EQ(desks.MM.RowValue(1, desks.MM.FindField("ZARAS")).toString(), "2009.05.10.");

    const TAnsweredModal cancelOpening([](QWidget* closing) { closing->findChild<QPushButton*>("BtnMegsem")->click(); });
    // Select acts on the first row, EUR, which asks for an opening that the answer cancels.
    desks.Select(); // EUR without its opening closing
    EXPECT_NE(desks.result(), QDialog::Accepted);
    EXPECT_EQ(LastMessage(), QString::fromUtf8("Csak akkor választhajta ezt a pénztárat,ha előtte végez egy nyitó zárást!"));

    TFrmPenztarIdoszak periods;
    periods.Load("HUF");
    ASSERT_EQ(periods.MM.RowCount(), 2);
    EXPECT_EQ(periods.MM.RowValue(0, periods.MM.FindField("ZSORSZ")).toString(), "0001");
    EXPECT_EQ(periods.MM.RowValue(1, periods.MM.FindField("ZSORSZ")).toString(), "nyilt");
    EXPECT_EQ(periods.MM.RowValue(1, periods.MM.FindField("ZKELT")).toString(), QString::fromUtf8("lezárható"));
    // The open row's balance is the opening 1000 minus the 150 payment, which is 850.
    EXPECT_DOUBLE_EQ(periods.MM.RowValue(1, periods.MM.FindField("ZARTEGYENLEG")).toDouble(), 850); // 1000 opened, 150 paid out
    periods.MM.Last();
    // The open period's selected value is empty, the same empty value that ChosenPeriod has for
    // the open period.
    EXPECT_EQ(periods.SelectedValue(), ""); // the open period
}

} // namespace

// What is typed into the amount field belongs to the line it was typed for, however the user moves on.
TEST_F(BrowserTest, ATypedAmountIsKeptWhenTheMouseMovesToAnotherLine) {
    ASSERT_TRUE(Open("HUF", 0));
    TFrmPenztarBizonylat dialog;
    dialog.PrepareNew("HUF", 0);
    for (double amount : {100.0, 200.0}) {
        if (amount > 100) dialog.NewLine();
        dialog.Voucher.SetLineValue("JOGCIM", "Bér");
        dialog.Voucher.SetLineValue("KOLTSEGHELY", "Otthon");
        dialog.Voucher.SetLineValue("BRUTTO", amount);
    }
    // The second line is posted before the dialog is shown, so both lines are in TT.
    dialog.PostLine();
    dialog.show();
    QTreeView* grid = dialog.RACS->View();
    // clickLine clicks the centre of column 0 of the given row in the grid's viewport.
    const auto clickLine = [grid](int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    clickLine(0);
    ASSERT_EQ(dialog.Voucher.TT.CurrentRow(), 0);
    dialog.eBRUTTO->setFocus();
    dialog.eBRUTTO->selectAll();
    // 777 replaces row 0's 100. Moving to row 1 writes it into row 0 and shows row 1's 200,00.
    QTest::keyClicks(dialog.eBRUTTO, "777");
    clickLine(1);
    EXPECT_EQ(dialog.Voucher.TT.CurrentRow(), 1);
    EXPECT_DOUBLE_EQ(dialog.Voucher.TT.RowValue(0, dialog.Voucher.TT.FindField("BRUTTO")).toDouble(), 777);
    EXPECT_EQ(dialog.eBRUTTO->text(), "200,00");

    // Text that is no amount keeps the line and says which field is wrong.
    dialog.eBRUTTO->selectAll();
    QTest::keyClicks(dialog.eBRUTTO, "12,5x");
    // The bad text blocks the move, so row 1 stays current with its 200 unchanged.
    clickLine(0);
    EXPECT_EQ(dialog.Voucher.TT.CurrentRow(), 1);
    EXPECT_TRUE(LastMessage().startsWith(QString::fromUtf8("Az összeg nem szám"))) << LastMessage().toStdString();
    EXPECT_DOUBLE_EQ(dialog.Voucher.TT.RowValue(1, dialog.Voucher.TT.FindField("BRUTTO")).toDouble(), 200);
}

// Help opened from a modal dialog belongs to it: its links and "Vissza" work and it closes again.
TEST_F(BrowserTest, HelpFromAModalDialogCanBeUsedAndClosed) {
    // checked becomes true only if the closing modal really opened and the answer ran to its end.
    bool checked = false;
    const TAnsweredModal useHelp([&checked](QWidget* closing) {
        QTest::keyClick(closing, Qt::Key_F1);
        EXPECT_EQ(LastHelpTopic(), 111);
        QTextBrowser* help = HelpBrowser();
        ASSERT_TRUE(help);
        EXPECT_EQ(help->window()->parentWidget(), closing); // not blocked by the dialog
        EXPECT_TRUE(help->source().toString().endsWith("111.html"));
        // Following a link enables BtnVissza, and clicking it returns to topic 111.
        help->setSource(QUrl("qrc:/help/100.html")); // a link followed
        auto* back = help->window()->findChild<QPushButton*>("BtnVissza");
        ASSERT_TRUE(back->isEnabled());
        back->click();
        EXPECT_TRUE(help->source().toString().endsWith("111.html"));
        help->window()->findChild<QPushButton*>("BtnBezar")->click();
        // Pending events run before checking that the help window has gone.
        QCoreApplication::processEvents();
        EXPECT_FALSE(HelpBrowser());
        checked = true;
        // Esc cancels the closing, so ExecuteClosing returns false.
        QTest::keyClick(closing, Qt::Key_Escape);
    });
    EXPECT_FALSE(ExecuteClosing("HUF"));
    EXPECT_TRUE(checked);
}

// The desk remembered from another book is not restored on a book without its currency.
TEST_F(BrowserTest, ARememberedDeskOfAnotherBookIsNotRestored) {
    // The remembered CHF is not a currency of this book, so the browser stays without a desk.
    RegWriteString("HAZIPENZTAR", "LAST", "CHF");
    TFrmPenztarBizonylatok elsewhere(nullptr, "HAZIPENZTAR");
    elsewhere.Refresh();
    EXPECT_TRUE(elsewhere.CashDesk().isEmpty());
    EXPECT_EQ(elsewhere.ePenztar->text(), QString::fromUtf8("Kérem válasszon pénztárt!"));
    RegWriteString("HAZIPENZTAR", "LAST", "HUF");
    TFrmPenztarBizonylatok here(nullptr, "HAZIPENZTAR");
    // The desk is restored at construction, without a Refresh.
    EXPECT_EQ(here.CashDesk(), "HUF");
}

// Esc on a voucher with something typed asks first; on an untouched one it closes at once.
TEST_F(BrowserTest, EscOnATypedVoucherAsksBeforeClosing) {
    ASSERT_TRUE(Open("HUF", 0));
    TFrmPenztarBizonylat untouched;
    untouched.PrepareNew("HUF", 0);
    untouched.show();
    QTest::keyClick(untouched.ePNEVE1, Qt::Key_Escape);
    EXPECT_FALSE(untouched.isVisible());
    EXPECT_TRUE(program.Messages().Empty());

    TFrmPenztarBizonylat dialog;
    dialog.PrepareNew("HUF", 0);
    dialog.show();
    TypeText(dialog.ePNEVE1, QString::fromUtf8("Kovács"));
    dialog.Voucher.SetLineValue("JOGCIM", QString::fromUtf8("Bér"));
    dialog.Voucher.SetLineValue("KOLTSEGHELY", "Otthon");
    dialog.Voucher.SetLineValue("BRUTTO", 10.0);
    // Answering Cancel to the save question keeps the dialog open with its typed text.
    program.Messages().AnswerNext(AnswerCancel);
    QTest::keyClick(dialog.ePNEVE1, Qt::Key_Escape);
    EXPECT_EQ(LastMessage(), QString::fromUtf8("Kívánja rögzíteni az adatokat?"));
    EXPECT_EQ(program.Messages().Last().questionKind, 4); // Mégse preselected
    EXPECT_TRUE(dialog.isVisible()); // back to the voucher, nothing lost
    EXPECT_EQ(dialog.ePNEVE1->text(), QString::fromUtf8("Kovács"));
    program.Messages().AnswerNext(AnswerYes);
    QTest::keyClick(dialog.ePNEVE1, Qt::Key_Escape);
    // Answering Yes saves the voucher and accepts the dialog.
    EXPECT_EQ(dialog.result(), QDialog::Accepted); // saved as F3 does
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARFEJ"), 1);

    TFrmPenztarBizonylat dropped;
    dropped.PrepareNew("HUF", 1);
    dropped.show();
    TypeText(dropped.ePNEVE1, "Nagy");
    // Answering No closes the dialog without saving, so the count stays at 1.
    program.Messages().AnswerNext(AnswerNo);
    QTest::keyClick(dropped.ePNEVE1, Qt::Key_Escape);
    EXPECT_FALSE(dropped.isVisible());
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARFEJ"), 1);
}

// The counted balance shows in the money format once left, and what was typed is what is stored.
TEST_F(BrowserTest, TheCountedBalanceIsShownFormattedAndStoredAsTyped) {
    ASSERT_TRUE(Open("HUF", 1000));
    TFrmPenztarZaras dialog;
    dialog.PrepareClosing("HUF");
    dialog.show();
    QTest::keyClicks(dialog.eZARTEGYENLEG, "1000,004");
    QFocusEvent leave(QEvent::FocusOut);
    QApplication::sendEvent(dialog.eZARTEGYENLEG, &leave);
    // On leaving the field, the typed 1000,004 shows in the money format with a trailing space. On
    // entering it again, the typed text returns unchanged.
    EXPECT_EQ(dialog.eZARTEGYENLEG->text(), FormatMoney(1000) + " ");
    QFocusEvent enter(QEvent::FocusIn);
    QApplication::sendEvent(dialog.eZARTEGYENLEG, &enter);
    EXPECT_EQ(dialog.eZARTEGYENLEG->text(), "1000,004");
    QApplication::sendEvent(dialog.eZARTEGYENLEG, &leave);
    dialog.BtnRogzit->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The stored balance is the typed 1000.004, not the rounded display.
    EXPECT_DOUBLE_EQ(LastClosingBalance(program.Module(), "HUF"), 1000.004);
}

// A period belongs to its desk: another desk is shown with its own open period, also one that gets
// its opening closing on the way.
TEST_F(BrowserTest, AnotherDeskShowsItsOwnOpenPeriod) {
    ASSERT_TRUE(Open("HUF", 1000));
    ASSERT_FALSE(Voucher("HUF", 0, {500}).isEmpty());
    QString closingId;
    // HUF's first period, with its single 500 receipt, is closed at 1500, and its closing id is
    // kept to choose it later.
    ASSERT_TRUE(CloseWith("HUF", 1500, &closingId));
    Sql().Exec("INSERT INTO TBALAPDEV VALUES ('EUR', 'Euró')");
    Sql().Exec("INSERT INTO TBALAPDEV VALUES ('USD', 'Dollár')");
    // EUR gets an opening and USD gets none, so only USD's pick raises the opening closing.
    ASSERT_TRUE(Open("EUR", 100));
    RegWriteString("HAZIPENZTAR", "LAST", "HUF");
    TFrmPenztarBizonylatok browser(nullptr, "HAZIPENZTAR");
    const auto pick = [&browser](const QString& desk, const QString& opening) {
        // With no opening, only the pick list is answered. Otherwise PickAndOpen supplies all
        // three answers.
        std::vector<TModalAnswer> answers =
            opening.isEmpty() ? std::vector<TModalAnswer>{[](QWidget* list) { QTest::keyClick(list->findChild<QTreeView*>(), Qt::Key_F7); }}
                              : PickAndOpen(opening);
        // The first answer is wrapped to locate the desk's row before the original pick presses
        // F7.
        answers.front() = [desk, choose = answers.front()](QWidget* list) {
            static_cast<TFrmPenztarValasztas*>(list)->MM.Locate("DEV", desk);
            choose(list);
        };
        const TAnsweredModal picked(answers);
        browser.ePenztarButton->click();
    };
    for (const auto& [desk, opening] : {std::pair<QString, QString>{"EUR", ""}, {"USD", "100"}}) {
        // Each round starts from HUF with its closed period chosen, showing its one voucher.
        browser.SetCashDesk("HUF");
        browser.SetChosenPeriod(closingId);
        browser.Refresh();
        ASSERT_EQ(Column(browser, "MSORSZ").size(), 1);
        pick(desk, opening);
        EXPECT_EQ(browser.CashDesk(), desk);
        // Switching desk clears the chosen period, so the new desk's open period is shown.
        EXPECT_TRUE(browser.ChosenPeriod().isEmpty()) << desk.toStdString();
        EXPECT_EQ(browser.eIDOSZAK->text(), QString::fromUtf8("nyitott időszak"));
        EXPECT_TRUE(browser.CheckOpenPeriod()); // "Új bevételi" may record
    }
}

// A reversed voucher shows it in the list, and a second reversal of it needs a yes.
TEST_F(BrowserTest, AReversedVoucherIsMarkedAndReversedAgainOnlyWhenConfirmed) {
    ASSERT_TRUE(Open("HUF", 1000)); // the payment is covered: no question about the balance
    const QString payment = Voucher("HUF", 1, {100});
    RegWriteString("HAZIPENZTAR", "LAST", "HUF");
    TFrmPenztarBizonylatok browser(nullptr, "HAZIPENZTAR");
    browser.Refresh();
    // reverse answers the voucher dialog with F3 for one click of BtnTorol.
    const auto reverse = [&browser] {
        const TAnsweredModal saved([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_F3); });
        browser.BtnTorol->click();
    };
    const auto vouchers = [this] { return Sql().Integer("SELECT COUNT(*) FROM TBPENZTARFEJ"); };
    reverse();
    EXPECT_TRUE(program.Messages().Empty());
    // The payment's STORNOZTA holds its reversal's number, and the reversal's own is empty.
    EXPECT_EQ(Column(browser, "STORNOZTA"), QStringList({"HUF000002", ""}));
    const QAbstractItemModel* model = browser.RACS->View()->model();
    // Column 1 of the grid's model holds the voucher number.
    const QModelIndex reversedNumber = model->index(0, 1), reversalNumber = model->index(1, 1);
    EXPECT_TRUE(reversedNumber.data(Qt::FontRole).value<QFont>().strikeOut());
    EXPECT_EQ(reversedNumber.data(Qt::ToolTipRole).toString(), QString::fromUtf8("Stornózta: HUF000002"));
    EXPECT_FALSE(reversalNumber.data(Qt::FontRole).value<QFont>().strikeOut());

    ASSERT_TRUE(browser.LocateVoucher(payment));
    // A second reversal asks first. No leaves the count at 2.
    program.Messages().AnswerNext(AnswerNo);
    browser.BtnTorol->click();
    EXPECT_EQ(LastMessage(), QString::fromUtf8("Ezt a bizonylatot már stornózták (HUF000002). Biztosan újra stornózza?"));
    EXPECT_EQ(program.Messages().Last().questionKind, 1); // "Nem" preselected
    EXPECT_EQ(vouchers(), 2);

    ASSERT_TRUE(browser.LocateVoucher(payment));
    program.Messages().AnswerNext(AnswerYes);
    reverse();
    EXPECT_EQ(vouchers(), 3);
    // The reversal numbers are joined with a comma and a space.
    EXPECT_EQ(Column(browser, "STORNOZTA").first(), "HUF000002, HUF000003");

    // Reversing a reversal puts the money back; that one was not reversed before.
    program.Messages().Clear();
    browser.FF.First();
    // The second row is the reversal HUF000002, which has not been reversed, so no question is
    // asked.
    browser.FF.Next();
    reverse();
    EXPECT_TRUE(program.Messages().Empty());
    EXPECT_EQ(vouchers(), 4);
}

// The error box takes the focus from the amount field; that does not tell the same error again.
TEST_F(BrowserTest, ABadAmountIsToldOnceAndSaysWhatIsWrong) {
    ASSERT_TRUE(Open("HUF", 0));
    TFrmPenztarBizonylat dialog;
    dialog.PrepareNew("HUF", 0);
    dialog.show();
    dialog.Voucher.SetLineValue("JOGCIM", QString::fromUtf8("Bér"));
    dialog.Voucher.SetLineValue("KOLTSEGHELY", "Otthon");
    dialog.eBRUTTO->setFocus();
    QTest::keyClicks(dialog.eBRUTTO, "12,345");
    QStringList errors;
    // The responder records each error and sends a FocusOut to the amount field, as the real
    // message box would take the focus.
    SetMessageResponder([&](const TMessageRequest& request) {
        errors << request.text;
        QFocusEvent leave(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(dialog.eBRUTTO, &leave);
        return int(AnswerOk);
    });
    // F2 and the new-line button are two separate attempts, and each one reports the bad amount
    // once.
    QTest::keyClick(dialog.eBRUTTO, Qt::Key_F2);
    dialog.TBtnUj->click();
    SetMessageResponder(nullptr);
    ASSERT_EQ(errors.size(), 2); // once per press
    EXPECT_EQ(errors[0], errors[1]);
    EXPECT_EQ(errors[0], QString::fromUtf8("Az összeg nem szám: „12,345” – ezres tagolás csak szóközzel, "
                                           "legfeljebb két tizedesjegy"));
    // No line was posted, so TT stays empty.
    EXPECT_EQ(dialog.Voucher.TT.RowCount(), 0); // the line stays open for correcting
}

// The voucher grids take their columns from the field table: a column set by hand in a window would
// drift from the table that adds the field everywhere else.
TEST_F(BrowserTest, TheVoucherGridsShowTheFieldTablesColumns) {
    // A grid's column and a table's row have the same members.
    const auto described = [](const auto& columns) {
        // Each column becomes one string of its five members, so the two column lists compare by
        // content.
        QStringList described;
        for (const auto& column : columns)
            described << QString("%1|%2|%3|%4|%5").arg(column.field, column.caption).arg(column.width).arg(column.format).arg(column.visible);
        return described;
    };
    TFrmPenztarBizonylatok browser(nullptr, QString());
    // The browser's grid must match the header column table, and the dialog's grid the line column
    // table.
    EXPECT_EQ(described(browser.RACS->Columns()), described(VoucherHeaderColumns()));
    TFrmPenztarBizonylat dialog(nullptr);
    EXPECT_EQ(described(dialog.RACS->Columns()), described(VoucherLineColumns()));
}
