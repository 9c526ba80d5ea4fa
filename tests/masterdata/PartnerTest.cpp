/*
 * Drives the partner window and its data module end to end through the PartnerTest fixture. Each
 * test opens a window, sends keys such as F2, F3, F4, F5, F7, F8 and Ctrl combinations, and
 * retypes fields. It then checks the window's state, the last message and direct SQL on
 * TBPARTNEREK, TBPARTNEREKVER, PRPARTNEREK and TBSYSVALTOZASNAPLO. Modal confirmations and pick
 * lists are answered by TAnsweredModal handlers set up before the action that opens them. Version
 * numbers and row counts are the main measure of what a save or delete stored. A web link test and
 * a cash voucher test use the same helpers.
 */
#include "settings/uSettings.h"
#include "cashdesk_windows/uFrmPenztarBizonylat.h"
#include "framework/uFrmGconfirm.h"
#include "masterdata/uPartnerek.h"
#include "masterdata/uDmPartnerek.h"
#include "masterdata_windows/uFrmPartnerek.h"
#include "PartnerFixture.h"
#include "platform/widgets/uButtonEdit.h"
#include "platform/widgets/uDataGrid.h"
#include "platform/widgets/uWebLink.h"
#include "support/TAnsweredModal.h"
#include "support/TTestProgram.h"
#include "toolkit/uToolClock.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <memory>

namespace {

// Calling EnsureDefaultPartner twice must leave exactly one placeholder row in each table, so a
// repeated call adds nothing.
TEST_F(PartnerTest, ThePlaceholderPartnerIsMadeOnceAndNeverListed) {
    EnsureDefaultPartner(program.Module(), QString());
    EnsureDefaultPartner(program.Module(), QString());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPARTNEREKVER WHERE PID='P*************' AND VERZIO=1 AND INFO='F'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPARTNEREK WHERE PID='P*************' AND VERZIO=1 AND PNEVE1='NA.' "
                    "AND IRSZ1='NA.' AND VAROS1='NA.' AND TOROLT='F'"),
              1);
    // The placeholder is not among the window's records at all: with only it stored the window is
    // empty, and after one real partner it holds just that one.
    auto window = OpenWindow();
    EXPECT_FALSE(window->Data().HasRecords());
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Kiss Anna")));
    EXPECT_EQ(window->Data().MM.RowCount(), 1);
    EXPECT_FALSE(window->Data().MM.Locate(QStringLiteral("PID"), DefaultPartnerId()));
}

// Each case must leave the window in Insert with the button still offering to save, and write
// nothing to either table.
TEST_F(PartnerTest, ValidationMessagesInOrder) {
    struct TCase {
        QString name, postalCode, city, street, message;
    };
    // A missing postal code or city gives the message that lists the address fields; a missing
    // street alone gives the shorter one.
    const QString address = QStringLiteral("Partner címét(1) meg kell adnia(irsz,város,cim)!");
    // The name is checked first and blanks count as empty, so the all-empty last case reports the
    // name, not the address.
    const TCase cases[] = {
        {"", "7621", "Pécs", "Fő utca 1.", "Partner nevét meg kell adnia!"},
        {"   ", "7621", "Pécs", "Fő utca 1.", "Partner nevét meg kell adnia!"},
        {"Kiss Anna", "", "Pécs", "Fő utca 1.", address},
        {"Kiss Anna", "7621", "", "Fő utca 1.", address},
        {"Kiss Anna", "7621", "Pécs", "", "Partner címét(1) meg kell adnia!"},
        {"", "", "", "", "Partner nevét meg kell adnia!"},
    };
    auto window = OpenWindow();
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.message.toStdString());
        program.Messages().Clear();
        // A refused save stays in Insert, so F2 is pressed only when no earlier case left a record
        // being entered.
        if (!window->Data().IsEditing()) Key(*window, Qt::Key_F2);
        Retype(window->ePNEVE1, test.name);
        Retype(window->eIRSZ1, test.postalCode);
        Retype(window->eVAROS1, test.city);
        Retype(window->eCIM1, test.street);
        EXPECT_FALSE(window->SaveOrDelete());
        EXPECT_EQ(LastMessage(), test.message);
        EXPECT_EQ(window->Data().MM.State(), TTableState::Insert);
        EXPECT_EQ(window->BtnTorol->text(), QStringLiteral("F3 Rögzít"));
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPARTNEREK"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPARTNEREKVER"), 0);
}

// A character outside the code page is reported with the field caption and the character itself.
// The typed text stays in the field and no row is written.
TEST_F(PartnerTest, ACharacterTheCodePageCannotHoldIsNamedAndNothingIsStored) {
    auto window = OpenWindow();
    EXPECT_FALSE(AddPartner(*window, QStringLiteral("Kiss Anna ✓")));
    EXPECT_TRUE(LastMessage().contains(QStringLiteral("Partner neve")));
    EXPECT_TRUE(LastMessage().contains(QStringLiteral("✓")));
    EXPECT_EQ(window->ePNEVE1->text(), QStringLiteral("Kiss Anna ✓"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPARTNEREK"), 0);
}

// A new id is 'P' plus 13 more characters, 14 in all, and its first save is version 1.
TEST_F(PartnerTest, EverySaveIsANewVersion) {
    auto window = OpenWindow();
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Kiss Anna")));
    const QString id = window->Data().KeyValue();
    EXPECT_TRUE(id.startsWith('P'));
    EXPECT_EQ(id.size(), 14);
    EXPECT_EQ(window->eVERZIO->text(), QStringLiteral("1"));
    // Count returns the selected scalar here, so this checks that the VERZIO value is 1, not a row
    // count.
    EXPECT_EQ(Count("SELECT VERZIO FROM TBPARTNEREKVER WHERE PID='" + id + "' AND INFO='F'"), 1);

    // F3 does two jobs: it starts editing in Browse and saves while editing.
    Key(*window, Qt::Key_F3); // browse: start editing
    ASSERT_EQ(window->Data().MM.State(), TTableState::Edit);
    Retype(window->eTELEFON, QStringLiteral("+36 1 234 5678"));
    Key(*window, Qt::Key_F3); // editing: save
    EXPECT_EQ(window->Data().MM.State(), TTableState::Browse);
    // The version row for the partner moves from 1 to 2, TBPARTNEREK gains a full row per version,
    // and PRPARTNEREK shows the latest values.
    EXPECT_EQ(Count("SELECT VERZIO FROM TBPARTNEREKVER WHERE PID='" + id + "'"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPARTNEREK WHERE PID='" + id + "'"), 2);
    EXPECT_EQ(Sql().String("SELECT TELEFON FROM PRPARTNEREK WHERE PID='" + id + "'"), QStringLiteral("+36 1 234 5678"));
    EXPECT_EQ(window->eVERZIO->text(), QStringLiteral("2"));
}

// The eDEFIRSZ and eDEFVAROS settings prefill the first address on F2. The window is shown and
// made active first, since Qt reports focus only in an active window.
TEST_F(PartnerTest, ANewPartnerStartsWithTheDefaultCityOfTheSettings) {
    TSettingsStore::StoreSettingsRecord(program.Module(), {QStringLiteral("eDEFIRSZ=7621"), QStringLiteral("eDEFVAROS=Pécs")});
    auto window = OpenWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Key(*window, Qt::Key_F2);
    EXPECT_EQ(window->eIRSZ1->text(), QStringLiteral("7621"));
    EXPECT_EQ(window->eVAROS1->text(), QStringLiteral("Pécs"));
    EXPECT_TRUE(window->ePNEVE1->hasFocus()); // the name is typed first
}

// The first answer clicks cxButton5: the save returns false, and the record stays in Insert with
// the name kept. The second answer presses the kDigit digit key as assent, and a second live
// partner of the same name is stored.
TEST_F(PartnerTest, ADuplicateNameAsksForTheDigitAndMegsemKeepsEditing) {
    auto window = OpenWindow();
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Kiss Anna")));
    TypePartner(*window, QStringLiteral("Kiss Anna"));
    QString asked;
    const TAnsweredModal refuse([&asked](QWidget* confirm) {
        asked = confirm->findChild<QPlainTextEdit*>("MM")->toPlainText();
        confirm->findChild<QPushButton*>("cxButton5")->click();
    });
    EXPECT_FALSE(window->SaveOrDelete());
    EXPECT_TRUE(asked.contains(QStringLiteral("Már van ilyen nevű partner!Kívánja folytatni a rögzítést?")));
    EXPECT_EQ(window->Data().MM.State(), TTableState::Insert);
    EXPECT_EQ(window->ePNEVE1->text(), QStringLiteral("Kiss Anna"));
    const TAnsweredModal confirm([](QWidget* confirm) { QTest::keyClick(confirm, Qt::Key_0 + kDigit); });
    EXPECT_TRUE(window->SaveOrDelete());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PRPARTNEREK WHERE PNEVE1='Kiss Anna'"), 2);
}

// The stored version is raised to 2 behind the window, whose edit was read at version 1. The save
// is refused with the conflict message, the typed mobile number is kept, and no TBPARTNEREK row is
// added.
TEST_F(PartnerTest, AVersionRaisedBehindTheWindowIsRefusedUntilReloaded) {
    auto window = OpenWindow();
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Kiss Anna")));
    const QString id = window->Data().KeyValue();
    Sql().Exec("UPDATE TBPARTNEREKVER SET VERZIO=2 WHERE PID='" + id + "'");
    Sql().Exec("INSERT INTO TBPARTNEREK (PID,VERZIO,PNEVE1,IRSZ1,VAROS1,CIM1,TOROLT) VALUES ('" + id +
               "',2,'Kiss Anna','7621','Pécs','Másik utca 2.','F')");
    Key(*window, Qt::Key_F3);
    Retype(window->eMOBIL, QStringLiteral("+36 30 111 2222"));
    EXPECT_FALSE(window->SaveOrDelete());
    EXPECT_EQ(LastMessage(), QStringLiteral("Hiba! Az aktális adatok módosultak! Az adatokat nem tudja rögzíteni!"));
    EXPECT_EQ(window->Data().MM.State(), TTableState::Edit);
    EXPECT_EQ(window->eMOBIL->text(), QStringLiteral("+36 30 111 2222"));
    EXPECT_EQ(window->eVERZIO->text(), QStringLiteral("1")); // the version as read
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPARTNEREK WHERE PID='" + id + "'"), 2);

    // F4 drops the edit and Ctrl+F rereads, after which the window shows the version-2 address. A
    // new edit then saves as version 3.
    Key(*window, Qt::Key_F4); // give up the change, read again, change again
    Key(*window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(window->eCIM1->text(), QStringLiteral("Másik utca 2."));
    Key(*window, Qt::Key_F3);
    Retype(window->eMOBIL, QStringLiteral("+36 30 111 2222"));
    EXPECT_TRUE(window->SaveOrDelete());
    EXPECT_EQ(Count("SELECT VERZIO FROM TBPARTNEREKVER WHERE PID='" + id + "'"), 3);
}

// A refused delete keeps both rows. An accepted one removes the row from the window and leaves no
// row of that id with TOROLT other than 'T'. It also raises the version to 2.
TEST_F(PartnerTest, ADeletedPartnerLeavesTheListAndTheNameCheck) {
    auto window = OpenWindow();
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Kiss Anna")));
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Nagy Béla")));
    const QString id = PartnerId(QStringLiteral("Kiss Anna"));
    ASSERT_TRUE(window->Data().MM.Locate(QStringLiteral("PID"), id));
    const TAnsweredModal refuse([](QWidget* confirm) { confirm->findChild<QPushButton*>("cxButton5")->click(); });
    window->SaveOrDelete(); // browsing: "Töröl", refused at the digit
    EXPECT_EQ(window->Data().MM.RowCount(), 2);
    const TAnsweredModal confirm([](QWidget* confirm) { QTest::keyClick(confirm, Qt::Key_0 + kDigit); });
    window->SaveOrDelete();
    EXPECT_EQ(window->Data().MM.RowCount(), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPARTNEREK WHERE PID='" + id + "' AND TOROLT<>'T'"), 0);
    EXPECT_EQ(Count("SELECT VERZIO FROM TBPARTNEREKVER WHERE PID='" + id + "'"), 2); // the delete is a version of its own
    // Destroying the window and forgetting the cached data modules makes the next window read from
    // the database. This shows the delete was stored and not only applied to the list in memory.
    window.reset();
    TMintaAlapadatData::ForgetInstances(); // as at the next start
    auto reopened = OpenWindow();
    EXPECT_EQ(reopened->Data().MM.RowCount(), 1);
    EXPECT_FALSE(reopened->Data().MM.Locate(QStringLiteral("PID"), id));
    // The same name is accepted again because only deleted rows bear it.
    EXPECT_TRUE(AddPartner(*reopened, QStringLiteral("Kiss Anna"))); // no digit asked: no live namesake
}

// The trigger blocks every update of TBPARTNEREK, and that is enough to make the delete fail,
// since a delete is written as an update. The failure is reported and the row stays listed.
TEST_F(PartnerTest, AFailedDeleteIsSaidAndTheRowStays) {
    auto window = OpenWindow();
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Kiss Anna")));
    Sql().Exec("CREATE EXCEPTION E_NO_DELETE 'a törlés tiltott'");
    Sql().Exec("CREATE TRIGGER T_NO_DELETE FOR TBPARTNEREK BEFORE UPDATE AS BEGIN EXCEPTION E_NO_DELETE; END");
    const TAnsweredModal confirm([](QWidget* confirm) { QTest::keyClick(confirm, Qt::Key_0 + kDigit); });
    window->SaveOrDelete();
    EXPECT_TRUE(LastMessage().startsWith(QStringLiteral("A törlés nem sikerült")));
    EXPECT_EQ(window->Data().MM.RowCount(), 1);
}

// Only a changed partner is logged: inserting and saving unchanged write no TBSYSVALTOZASNAPLO
// row. A city change writes one row keyed by the id. Its ELTERES joins the id and name, each
// FIELD=old=>new and the change time with carriage returns.
TEST_F(PartnerTest, AChangeOfCityWritesOneChangeLogRow) {
    auto window = OpenWindow();
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Kiss Anna")));
    const QString id = window->Data().KeyValue();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBSYSVALTOZASNAPLO"), 0); // a new partner is not logged

    Key(*window, Qt::Key_F3);
    Key(*window, Qt::Key_F3); // saved without a change
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBSYSVALTOZASNAPLO"), 0);

    Key(*window, Qt::Key_F3);
    Retype(window->eVAROS1, QStringLiteral("Győr"));
    Key(*window, Qt::Key_F3);
    ASSERT_EQ(Count("SELECT COUNT(*) FROM TBSYSVALTOZASNAPLO WHERE TIPUS='PARTNEREK' AND KULCS='" + id + "'"), 1);
    EXPECT_EQ(Sql().String("SELECT ELTERES FROM TBSYSVALTOZASNAPLO"),
              id + QStringLiteral(",Kiss Anna\rVAROS1=Pécs=>Győr\rVáltoztatás dátuma:2009.03.15. 14:05"));
    QStringList shown;
    {
        // Ctrl+V opens the latest change, and ReadList gathers its lines into shown, one per
        // carriage-return-separated part.
        const TAnsweredModal read(ReadList(shown));
        Key(*window, Qt::Key_V, Qt::ControlModifier); // the last change, after the save
    }
    EXPECT_EQ(shown, QStringList({id + QStringLiteral(",Kiss Anna"), QStringLiteral("VAROS1=Pécs=>Győr"),
                                   QStringLiteral("Változtatás dátuma:2009.03.15. 14:05")}));

    // A renamed partner also differs in the calculated upper-case name; a new partner after it is not
    // compared with the renamed one's snapshot.
    Key(*window, Qt::Key_F3);
    // A rename logs both PNEVE1 and the computed upper-case CPNEVE1. The next new partner adds no
    // log row, so the total stays 2.
    Retype(window->ePNEVE1, QStringLiteral("Kiss Annamária"));
    Key(*window, Qt::Key_F3);
    const QString renamed = Sql().String("SELECT FIRST 1 ELTERES FROM TBSYSVALTOZASNAPLO ORDER BY MIKOR DESC, ELTERES");
    EXPECT_TRUE(renamed.contains(QStringLiteral("\rPNEVE1=Kiss Anna=>Kiss Annamária\r")));
    EXPECT_TRUE(renamed.contains(QStringLiteral("\rCPNEVE1=KISS ANNA=>KISS ANNAMÁRIA\r")));
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Nagy Béla")));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBSYSVALTOZASNAPLO"), 2);
}

// A check constraint makes the database refuse the address 'Tilos utca'. The failed save keeps
// Edit, every typed value and version 1, and writes no version or log row.
TEST_F(PartnerTest, AFailedWriteKeepsTheTypedValuesAndStoresNothing) {
    auto window = OpenWindow();
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Kiss Anna")));
    const QString id = window->Data().KeyValue();
    Sql().Exec("ALTER TABLE TBPARTNEREK ADD CONSTRAINT CK_NO_TILOS CHECK (CIM1 IS DISTINCT FROM 'Tilos utca')");

    Key(*window, Qt::Key_F3);
    Retype(window->eVAROS1, QStringLiteral("Győr"));
    Retype(window->eCIM1, QStringLiteral("Tilos utca"));
    EXPECT_FALSE(window->SaveOrDelete());
    EXPECT_TRUE(LastMessage().startsWith(QStringLiteral("Az adatok rögzítése nem sikerült")));
    EXPECT_EQ(window->Data().MM.State(), TTableState::Edit);
    EXPECT_EQ(window->eCIM1->text(), QStringLiteral("Tilos utca"));
    EXPECT_EQ(window->eVAROS1->text(), QStringLiteral("Győr"));
    EXPECT_EQ(window->eVERZIO->text(), QStringLiteral("1"));
    EXPECT_EQ(Count("SELECT VERZIO FROM TBPARTNEREKVER WHERE PID='" + id + "'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPARTNEREK WHERE PID='" + id + "'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBSYSVALTOZASNAPLO"), 0);

    // Correcting only the street lets the same edit save, as version 2 with one log row.
    Retype(window->eCIM1, QStringLiteral("Fő utca 2.")); // corrected, the same edit succeeds
    EXPECT_TRUE(window->SaveOrDelete());
    EXPECT_EQ(Count("SELECT VERZIO FROM TBPARTNEREKVER WHERE PID='" + id + "'"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBSYSVALTOZASNAPLO"), 1);

    // A new partner refused by the database stays in Insert at version 0, and the version table
    // still holds only the first partner.
    Key(*window, Qt::Key_F2); // a new partner refused by the database stays being entered
    Retype(window->ePNEVE1, QStringLiteral("Nagy Béla"));
    Retype(window->eCIM1, QStringLiteral("Tilos utca"));
    Retype(window->eIRSZ1, QStringLiteral("9021"));
    Retype(window->eVAROS1, QStringLiteral("Győr"));
    EXPECT_FALSE(window->SaveOrDelete());
    EXPECT_EQ(window->Data().MM.State(), TTableState::Insert);
    EXPECT_EQ(window->eVERZIO->text(), QStringLiteral("0"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPARTNEREKVER"), 1);
}

// Closing with unsaved edits asks whether to save. Cancel keeps the window open; No closes it,
// returns the record to Browse and stores nothing.
TEST_F(PartnerTest, ClosingWhileEditingAsksAndCancelStays) {
    auto window = OpenWindow();
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Kiss Anna")));
    window->show();
    Key(*window, Qt::Key_F3);
    Retype(window->eTELEFON, QStringLiteral("123"));
    program.Messages().AnswerNext(AnswerCancel);
    window->reject();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(program.Messages().Last().text, QStringLiteral("Kívánja rögzíteni az adatokat?"));
    EXPECT_EQ(program.Messages().Last().questionKind, 4); // Cancel preselected
    program.Messages().AnswerNext(AnswerNo);
    window->reject();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->Data().MM.State(), TTableState::Browse);
    EXPECT_EQ(Sql().String("SELECT TELEFON FROM PRPARTNEREK"), QString());
}

// Ctrl+F2 in Browse starts a new record copied from the current one. It gets a new key and version
// 0, but keeps user fields such as name and phone.
TEST_F(PartnerTest, ANewPartnerAsACopyTakesAllButTheKeyAndSystemFields) {
    auto window = OpenWindow();
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Kiss Anna")));
    Key(*window, Qt::Key_F3);
    Retype(window->eTELEFON, QStringLiteral("123"));
    Key(*window, Qt::Key_F3);
    const QString original = window->Data().KeyValue();
    Key(*window, Qt::Key_F2, Qt::ControlModifier);
    ASSERT_EQ(window->Data().MM.State(), TTableState::Insert);
    EXPECT_NE(window->Data().KeyValue(), original);
    EXPECT_EQ(window->eTELEFON->text(), QStringLiteral("123"));
    EXPECT_EQ(window->ePNEVE1->text(), QStringLiteral("Kiss Anna"));
    EXPECT_EQ(window->eVERZIO->text(), QStringLiteral("0"));
}

// Ctrl+F2 while editing first saves the edit, so phone 456 is stored before the copy starts.
TEST_F(PartnerTest, CtrlF2WhileEditingSavesFirstAndF8WaitsForTheButtons) {
    auto window = OpenWindow();
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Kiss Anna")));
    const QString original = window->Data().KeyValue();
    Key(*window, Qt::Key_F3);
    Retype(window->eTELEFON, QStringLiteral("456"));
    Key(*window, Qt::Key_F2, Qt::ControlModifier);
    ASSERT_EQ(window->Data().MM.State(), TTableState::Insert);
    EXPECT_EQ(Sql().String("SELECT TELEFON FROM PRPARTNEREK WHERE PID='" + original + "'"), QStringLiteral("456"));
    EXPECT_EQ(window->eTELEFON->text(), QStringLiteral("456")); // the copy is of what was stored

    Key(*window, Qt::Key_F4);
    window->show();
    window->PanelButton->setEnabled(false); // an action is running
    // F8 is ignored while PanelButton is disabled and closes the window once it is enabled again.
    Key(*window, Qt::Key_F8);
    EXPECT_TRUE(window->isVisible());
    window->PanelButton->setEnabled(true);
    Key(*window, Qt::Key_F8);
    EXPECT_FALSE(window->isVisible());
}

// F5 from the second city field opens the city list. The handler records the shown names, focuses
// Érd and picks it with F7. That fills both the second city and its postal code.
TEST_F(PartnerTest, TheCityListChoosesBothAddressesAndIsInHungarianOrder) {
    // Érd and Ózd come with the shipped city list.
    auto window = OpenWindow();
    Key(*window, Qt::Key_F2);
    QStringList shown;
    const TAnsweredModal pickErd([&shown](QWidget* list) {
        auto* grid = list->findChild<TDataGrid*>("RACS");
        for (int row : grid->DisplayRows()) shown << grid->Table()->RowText(row, 1);
        grid->SetFocusedIndex(int(shown.indexOf(QStringLiteral("Érd"))));
        QTest::keyClick(grid->View(), Qt::Key_F7);
    });
    window->eVAROS2->setFocus();
    Key(*window, Qt::Key_F5); // from the second address's city field
    const auto at = [&shown](const char* city) { return shown.indexOf(QString::fromUtf8(city)); };
    // Eger < Érd < Esztergom holds only if É sorts with E rather than after Z, as Hungarian order
    // needs; Ózd before Paks checks Ó the same way.
    EXPECT_LT(at("Eger"), at("Érd"));
    EXPECT_LT(at("Érd"), at("Esztergom"));
    EXPECT_LT(at("Ózd"), at("Paks"));
    EXPECT_EQ(window->eVAROS2->text(), QStringLiteral("Érd"));
    EXPECT_EQ(window->eIRSZ2->text(), QStringLiteral("2030"));

    Key(*window, Qt::Key_F4);
    const TAnsweredModal pickFocused([](QWidget* list) { QTest::keyClick(list->findChild<QTreeView*>(), Qt::Key_F7); });
    // In Browse the first address's city list changes nothing, even though the handler picks a
    // row.
    window->ChooseCity1(); // browsing: nothing changes
    EXPECT_EQ(window->Data().MM.State(), TTableState::Browse);
}

// Names are read from grid column 2 of the displayed rows, and Á sorts before K.
TEST_F(PartnerTest, TheFilterRowNarrowsTheListAndF7ChoosesOnlyWhatIsShown) {
    auto window = OpenWindow();
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Kiss Anna")));
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Nagy Béla")));
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Ábel Kft.")));
    TDataGrid* grid = window->RACS;
    const auto names = [grid] {
        QStringList shown;
        for (int row : grid->DisplayRows()) shown << grid->Table()->RowText(row, 2);
        return shown;
    };
    EXPECT_EQ(names(), QStringList({"Ábel Kft.", "Kiss Anna", "Nagy Béla"}));
    // The filter NAGY matches "Nagy Béla" regardless of case, leaves one row and moves the current
    // record to it.
    TypeText(grid->FilterEditor(QStringLiteral("PNEVE1")), QStringLiteral("NAGY"));
    EXPECT_EQ(names(), QStringList({"Nagy Béla"}));
    EXPECT_EQ(window->ePNEVE1->text(), QStringLiteral("Nagy Béla")); // the current record follows
    grid->FilterEditor(QStringLiteral("PNEVE1"))->setText(QStringLiteral("senki"));
    EXPECT_TRUE(names().isEmpty());
    // With the filter matching nothing there is no row to choose, so F7 must not accept the
    // window.
    Key(*window, Qt::Key_F7);
    EXPECT_NE(window->result(), QDialog::Accepted);
}

// Clicking the version field opens the version viewer with one card per version, 2 after one edit.
// The cards label fields by the window's captions.
TEST_F(PartnerTest, TheVersionsAndTheChangesOpenFromTheWindow) {
    auto window = OpenWindow();
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Kiss Anna")));
    Key(*window, Qt::Key_F3);
    Retype(window->eVAROS1, QStringLiteral("Győr"));
    Key(*window, Qt::Key_F3);
    EXPECT_TRUE(window->mnuValtozasKezelo->isVisible());
    int cards = 0;
    QString card;
    const TAnsweredModal lookAtVersions([&cards, &card](QWidget* viewer) {
        EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Összes verzió megjelenítése"));
        const auto* grid = viewer->findChild<TDataGrid*>("RACS");
        cards = grid->DisplayRows().size();
        card = grid->CardText(grid->DisplayRows().front());
        viewer->close();
    });
    QTest::mouseClick(window->eVERZIO, Qt::LeftButton);
    EXPECT_EQ(cards, 2);
    // The fields by the window's captions, not their database names.
    EXPECT_TRUE(card.contains(QStringLiteral("Partner neve: Kiss Anna"))) << card.toStdString();
    EXPECT_TRUE(card.contains(QStringLiteral("Város (1): Győr"))) << card.toStdString();
    EXPECT_FALSE(card.contains(QStringLiteral("PNEVE1"))) << card.toStdString();
    QString change;
    const TAnsweredModal lookAtChanges([&change](QWidget* list) {
        EXPECT_EQ(list->windowTitle(), QStringLiteral("Változtatások"));
        change = list->findChild<QPlainTextEdit*>("eMemo")->toPlainText();
        list->close();
    });
    // The change list also shows captions, while the log row keeps the field name VAROS1.
    window->mnuValtozasKezelo->trigger();
    EXPECT_TRUE(change.contains(QStringLiteral("Város (1)=Pécs=>Győr"))) << change.toStdString();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBSYSVALTOZASNAPLO WHERE ELTERES CONTAINING 'VAROS1=P'"), 1); // stored as it was
}

TEST(WebLinkTest, OnlyHttpAndHttpsAddressesOpen) {
    const struct {
        const char* text;
        const char* url;
    } cases[] = {
        {"www.pelda.hu", "http://www.pelda.hu"},
        {" https://pelda.hu/a?b=1 ", "https://pelda.hu/a?b=1"},
        {"HTTP://Pelda.hu", "http://pelda.hu"},
        {"file:///etc/passwd", ""},
        {"/etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"ftp://pelda.hu", ""},
        {"", ""},
        {"rm -rf ~", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(WebLinkUrl(QString::fromUtf8(test.text)).toString(), QString::fromUtf8(test.url));
    }
    // OpenWebLink passes the URL to the opener set by SetWebLinkOpener. Text that gives no URL
    // throws EError before the opener is called. The opener is reset at the end so later tests see
    // no leftover handler.
    QUrl opened;
    SetWebLinkOpener([&opened](const QUrl& url) { opened = url; });
    EXPECT_THROW(OpenWebLink(QStringLiteral("/bin/sh")), EError);
    EXPECT_TRUE(opened.isEmpty());
    OpenWebLink(QStringLiteral("pelda.hu"));
    EXPECT_EQ(opened.toString(), QStringLiteral("http://pelda.hu"));
    SetWebLinkOpener(nullptr);
}

// The voucher line takes these JOGCIM and KOLTSEGHELY values, so they are inserted first.
TEST_F(PartnerTest, F5OnTheVoucherCustomerChoosesAPartner) {
    Sql().Exec("INSERT INTO TBJOGCIM VALUES ('Bér')");
    Sql().Exec("INSERT INTO TBKOLTSEGHELY VALUES ('Otthon')");
    // A 90-character name checks that neither the voucher field nor its stored PNEVE1 shortens it.
    const QString longName = QString(90, QLatin1Char('x'));
    {
        auto window = OpenWindow();
        ASSERT_TRUE(AddPartner(*window, longName));
    }
    const QString id = PartnerId(longName);
    TFrmPenztarBizonylat dialog;
    dialog.PrepareNew(QStringLiteral("HUF"), 0);
    // Esc in the partner window leaves the customer empty with PID at the placeholder id. F7 then
    // fills the full name, and storing writes that partner's PID.
    AnswerPartnerWindow([](TFrmPartnerek* partners) { QTest::keyClick(partners->findChild<QTreeView*>(), Qt::Key_Escape); });
    dialog.ePNEVE1->setFocus();
    dialog.PreviewKey(Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(dialog.ePNEVE1->text(), QString()); // Esc: as it was
    EXPECT_EQ(dialog.Voucher.FF.Value("PID").toString(), DefaultPartnerId());
    AnswerPartnerWindow([](TFrmPartnerek* partners) { partners->PreviewKey(Qt::Key_F7, Qt::NoModifier); });
    dialog.PreviewKey(Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(dialog.ePNEVE1->text(), longName);
    dialog.Voucher.SetLineValue("JOGCIM", "Bér");
    dialog.Voucher.SetLineValue("KOLTSEGHELY", "Otthon");
    dialog.Voucher.SetLineValue("BRUTTO", 100.0);
    dialog.Store();
    EXPECT_EQ(Sql().String("SELECT PID FROM TBPENZTARFEJ"), id);
    EXPECT_EQ(Sql().String("SELECT PNEVE1 FROM TBPENZTARFEJ"), longName);
}

} // namespace
