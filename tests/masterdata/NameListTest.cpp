/*
 * Tests the single-column name lists (titles and cost centres) through their windows. Adding a
 * name trims it and skips only exact duplicates. Names come back in Hungarian alphabetical order.
 * F2 asks for a name in a modal and refuses blanks. Ctrl+Del deletes only when the confirmation is
 * answered with the expected digit. Refusals raised by the database surface as EError, and the
 * list stays in step with the table. SetUp fixes the confirmation digit to 2, and TearDown clears
 * it so other tests get the default source again.
 */
#include "framework/uFrmGconfirm.h"
#include "masterdata_windows/uFrmPenztarNevlista.h"
#include "support/TAnsweredModal.h"
#include "support/TTestProgram.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class NameListTest : public ::testing::Test {
protected:
    // The confirmation prompt asks for a digit; pinning it to 2 lets the Ctrl+Del test know which
    // key confirms and which refuses.
    void SetUp() override { SetConfirmDigitSource([] { return 2; }); }
    void TearDown() override { SetConfirmDigitSource(nullptr); }
    QStringList Stored(const QString& sql = "SELECT JOGCIM FROM TBJOGCIM ORDER BY JOGCIM") {
        return program.Sql().Strings(sql);
    }
    QStringList Listed(TFrmPenztarNevlista& list) {
        QStringList names;
        // Column 1 of the window's table holds the name, so this collects the names in the order
        // the window shows them.
        for (int row = 0; row < list.MM.RowCount(); ++row) names << list.MM.RowValue(row, 1).toString();
        return names;
    }
    TTestProgram program;
};

TEST_F(NameListTest, AddingTrimsSkipsExactDuplicatesAndKeepsOtherCapitals) {
    TFrmPenztarJogcimek list;
    list.Load("");
    list.AddName("  Bér ");
    list.AddName("Rezsi");
    list.MM.First();
    // An exact match of an existing name adds no row; the next line checks that the existing row
    // became current.
    list.AddName("Rezsi"); // only moves there
    EXPECT_EQ(list.SelectedValue(), "Rezsi");
    // Differs from "Rezsi" only in case, so it is stored as a separate name, as the expected three
    // rows show.
    list.AddName("rezsi");
    EXPECT_EQ(Stored(), QStringList({QString::fromUtf8("Bér"), "Rezsi", "rezsi"}));
    TFrmPenztarJogcimek reopened;
    reopened.Load("");
    // A new window loads from the database, so three rows here proves the adds were written and
    // not only held in memory.
    EXPECT_EQ(reopened.MM.RowCount(), 3);
}

TEST_F(NameListTest, NamesAreListedInHungarianOrder) {
    TFrmPenztarJogcimek list;
    list.Load("");
    for (const char* name : {"Szórakozás", "Élelmiszer", "Zene", "Ajándék", "Öltözet", "Orvos", "Újság"})
        list.AddName(QString::fromUtf8(name));
    TFrmPenztarJogcimek reopened;
    reopened.Load("");
    // Accented letters sort right after their base letter (É after A, Ö after O, Ú after S); a
    // plain code-point order would put É, Ö and Ú after Z.
    EXPECT_EQ(Listed(reopened), QString::fromUtf8("Ajándék,Élelmiszer,Orvos,Öltözet,Szórakozás,Újság,Zene").split(','));
}

TEST_F(NameListTest, F2AsksForTheNameAndBlanksAreRefused) {
    TFrmPenztarKoltseghely list;
    list.Load("");
    // One modal answer exercises both cases: the blank entry is refused with a message and the
    // modal stays open, then " Otthon " is accepted and stored trimmed.
    const TAnsweredModal typeName([](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>("eAdat");
        edit->setText("   ");
        modal->findChild<QPushButton*>("BtnRogzit")->click();
        edit->setText(" Otthon ");
        modal->findChild<QPushButton*>("BtnRogzit")->click();
    });
    list.PreviewKey(Qt::Key_F2, Qt::NoModifier);
    EXPECT_EQ(program.Messages().Last().text, QString::fromUtf8("Kérem adja meg egy értéket!"));
    EXPECT_EQ(Stored("SELECT KOLTSEGHELY FROM TBKOLTSEGHELY"), QStringList({"Otthon"}));
}

TEST_F(NameListTest, CtrlDelDeletesOnlyWithTheRightDigit) {
    TFrmPenztarJogcimek list;
    list.Load("");
    list.AddName("Bér");
    list.AddName("Rezsi");
    // Answering 1 when the expected digit is 2 refuses the delete, so both rows remain.
    const TAnsweredModal wrongDigit([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_1); });
    list.PreviewKey(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Stored().size(), 2);
    const TAnsweredModal rightDigit([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_2); });
    // The current row is "Rezsi", the last one added, so only "Bér" should remain.
    list.PreviewKey(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Stored(), QStringList({QString::fromUtf8("Bér")}));
    // The window's rows must match the table after the delete, not just the database.
    EXPECT_EQ(Listed(list), Stored());
    TFrmPenztarJogcimek reopened;
    reopened.Load("");
    EXPECT_EQ(Listed(reopened), QStringList({QString::fromUtf8("Bér")}));
}

TEST_F(NameListTest, RefusedWritesAreShownAndTheListKeepsToTheDatabase) {
    // A check constraint rejects the name 'Tiltott', and a trigger raises a named exception before
    // every delete, so both kinds of write fail in the database itself.
    program.Module().Connection().ExecuteImmediate("ALTER TABLE TBJOGCIM ADD CONSTRAINT CK_JOGCIM CHECK (JOGCIM <> 'Tiltott')");
    program.Module().Connection().ExecuteImmediate(
        "CREATE EXCEPTION E_NO_DELETE 'A jogcím nem törölhető'");
    program.Module().Connection().ExecuteImmediate(
        "CREATE TRIGGER TR_NO_DELETE FOR TBJOGCIM BEFORE DELETE AS BEGIN EXCEPTION E_NO_DELETE; END");
    TFrmPenztarJogcimek list;
    list.Load("");
    list.AddName("Bér");
    // The refused insert reaches the caller as EError, and the window keeps only the row that was
    // actually stored.
    EXPECT_THROW(list.AddName("Tiltott"), EError);
    EXPECT_EQ(Listed(list), QStringList({QString::fromUtf8("Bér")}));
    try {
        list.DeleteCurrent();
        // Reached only when DeleteCurrent returns normally, which turns a missing refusal into a
        // failure.
        FAIL() << "the delete was refused";
    } catch (const EError& error) {
        // The database exception's text must reach the message the user sees.
        EXPECT_TRUE(error.Message().contains(QString::fromUtf8("A jogcím nem törölhető"))) << error.Message().toStdString();
    }
    EXPECT_EQ(Listed(list), QStringList({QString::fromUtf8("Bér")}));
}

} // namespace
