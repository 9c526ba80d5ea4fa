/*
 * Tests the settings window and its static readers against a test database. Each test plants or
 * reads rows in TBSYSADAT through the program's SQL, calls Prepare before touching a window's
 * fields, and then calls Save or clicks the record button. The expectations are that every save
 * appends a record, that readers and Prepare see the record with the highest ID, and that a record
 * stored after Prepare gets a save refused until Prepare runs again. Stored text passes through
 * EncodeSettingsText and DecodeSettingsText, and messages shown to the user are read back from
 * program.Messages().
 */
#include "shell/uFrmSettings.h"
#include "masterdata/uDeviza.h"
#include "support/TTestProgram.h"
#include "toolkit/uToolErrors.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The helpers go straight to TBSYSADAT and bypass the window, so a test can plant records the way
// another workstation would.
class SharedSettingsTest : public ::testing::Test {
protected:
    TCheckedSql Sql() { return program.Sql(); }
    // Counts every row, which lets a test show that a save added exactly one record or none.
    qint64 StoredRecords() { return Sql().Integer("SELECT COUNT(*) FROM TBSYSADAT"); }
    void StoreRaw(const QString& adatok) {
        // ADATOK is written exactly as given, with no encoding; a caller that needs escaped text
        // passes it through EncodeSettingsText first.
        Sql().Exec("INSERT INTO TBSYSADAT (VER, KELT, ADATOK) VALUES (0, CURRENT_DATE, :SADATOK)", {{"SADATOK", adatok}});
    }
    QStringList NewestRecordLines() {
        // Takes the row with the highest ID, decodes it, then splits on line feeds only, so a
        // carriage return inside a value stays in its own line.
        return DecodeSettingsText(Sql().String("SELECT FIRST 1 ADATOK FROM TBSYSADAT ORDER BY ID DESC"))
            .split('\n');
    }
    TTestProgram program;
};

// A percent sign is stored as %25, a tab as %09 and a carriage return as %0D, while the line feed
// stays as the separator between lines.
TEST_F(SharedSettingsTest, StoredTextRoundTripsAndBrokenEscapesAreRefused) {
    const QString text = QString::fromUtf8("eNEV1=Árvíztűrő tükörfúrógép 100%\neCIM1=a\tb\r\nKEDVENC=1");
    const QString stored = EncodeSettingsText(text);
    EXPECT_EQ(stored, QString::fromUtf8("eNEV1=Árvíztűrő tükörfúrógép 100%25\neCIM1=a%09b%0D\nKEDVENC=1"));
    EXPECT_EQ(DecodeSettingsText(stored), text);
    // Each string here must throw EError: a trailing %, a single hex digit, a non-hex digit, and a
    // percent sign followed by another one.
    for (const char* broken : {"100%", "100%4", "100%G0", "%%41"})
        EXPECT_THROW(DecodeSettingsText(QString::fromLatin1(broken)), EError) << broken;
}

TEST_F(SharedSettingsTest, SavingStoresANewRecordEveryTimeAndTheWindowStaysOpen) {
    // 600 characters of ő, to show the name is stored whole.
    const QString longName(600, QChar(u'ő')); // more than the old 500-character cut
    {
        TFrmSettings window;
        window.Prepare();
        // With no record stored, the window opens on its first tab and its fields are empty.
        EXPECT_EQ(window.lapok->currentIndex(), 0);
        EXPECT_TRUE(window.eNEV1->text().isEmpty());
        // The postal code field holds 5 characters and the city field 40.
        EXPECT_EQ(window.eDEFIRSZ->maxLength(), 5);
        EXPECT_EQ(window.eDEFVAROS->maxLength(), 40);
        window.eNEV1->setText(longName);
        window.eCIM1->setText(QString::fromUtf8("Győr, Árpád út 1."));
        window.eELERHETOSEG1->setText("+36 1 234 5678");
        window.eDEFVAROS->setText("Szeged");
        window.eDEFIRSZ->setText("6720");
        window.BtnRogzit->click();
        EXPECT_EQ(program.Messages().Last().text, QString::fromUtf8("Adatok sikeresen tárolva lettek!"));
        // Unchanged fields still append a row, so two clicks leave two records.
        window.BtnRogzit->click(); // nothing changed: still a new row
        EXPECT_EQ(StoredRecords(), 2);
        EXPECT_EQ(TFrmSettings::GetCompanyInfo(program.Module()).Cim1, QString::fromUtf8("Győr, Árpád út 1."));
    }
    // The known fields are written in a fixed order, starting with the city and postal code, and
    // an empty field is still written as "name=".
    EXPECT_EQ(NewestRecordLines(),
              QStringList({"eDEFVAROS=Szeged", "eDEFIRSZ=6720", "eNEV1=" + longName, "eNEV2=",
                           QString::fromUtf8("eCIM1=Győr, Árpád út 1."), "eCIM2=", "eADOSZAM=", "eBANKSZAMLASZAM=",
                           "eELERHETOSEG1=+36 1 234 5678", "eELERHETOSEG2="}));
    // read again from the database once the window is gone
    const TCegInfo company = TFrmSettings::GetCompanyInfo(program.Module());
    EXPECT_EQ(company.Nev1, longName);
    EXPECT_EQ(company.Elerhetoseg1, "+36 1 234 5678");
    const TVaros city = TFrmSettings::GetDefaultCity(program.Module());
    EXPECT_EQ(city.Irsz, "6720");
    EXPECT_EQ(city.Varos, "Szeged");
    // A new window opened after the first is destroyed reads the newest record, with the long name
    // intact.
    TFrmSettings reopened;
    reopened.Prepare();
    EXPECT_EQ(reopened.eNEV1->text(), longName);
}

TEST_F(SharedSettingsTest, LinesOfNoFieldAreCarriedAfterTheKnownOnes) {
    // The raw record holds an unknown key, a key in different case, a blank line, a free text line
    // and a known field.
    StoreRaw(QString::fromUtf8("KEDVENC=1\nENEV1=Kft\n\nszabad szöveg\neDEFIRSZ=1011"));
    EXPECT_EQ(TFrmSettings::GetSetting(program.Module(), "eNEV1"), "Kft"); // names match without regard to case
    EXPECT_EQ(TFrmSettings::GetSetting(program.Module(), "nincs"), "");
    TFrmSettings window;
    window.Prepare();
    EXPECT_EQ(window.eNEV1->text(), "Kft");
    EXPECT_EQ(window.eDEFIRSZ->text(), "1011");
    // The hidden memo keeps the unknown line and the free text line; the blank line is dropped.
    EXPECT_EQ(window.eMEMO->toPlainText(), QString::fromUtf8("KEDVENC=1\nszabad szöveg"));
    EXPECT_FALSE(window.eMEMO->isVisibleTo(&window));
    window.Save();
    const QStringList lines = NewestRecordLines();
    // 10 known fields plus 2 carried lines make 12; eNEV1 sits at index 2, rewritten with the
    // field's own case.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[2], "eNEV1=Kft");
    EXPECT_EQ(lines.mid(10), QStringList({"KEDVENC=1", QString::fromUtf8("szabad szöveg")}));
}

TEST_F(SharedSettingsTest, AnotherWorkstationsRecordIsNeitherHiddenNorOverwritten) {
    StoreRaw(QString::fromUtf8("eNEV1=Régi Kft"));
    // Reading through GetCompanyInfo before the window opens does not tie the window to that
    // record.
    EXPECT_EQ(TFrmSettings::GetCompanyInfo(program.Module()).Nev1, QString::fromUtf8("Régi Kft")); // a printout read it
    StoreRaw(QString::fromUtf8("eNEV1=Új Kft")); // another workstation
    TFrmSettings window;
    window.Prepare();
    EXPECT_EQ(window.eNEV1->text(), QString::fromUtf8("Új Kft"));
    // This record arrives after Prepare, so the save must be refused: the count stays at 3 and the
    // newest record is unchanged.
    StoreRaw(QString::fromUtf8("eNEV1=Harmadik Kft")); // and again, while the window is open
    window.eCIM1->setText("Fő utca 1.");
    window.Save();
    EXPECT_EQ(program.Messages().Last().kind, TMessageKind::Error);
    EXPECT_TRUE(program.Messages().Last().text.contains(QString::fromUtf8("másik munkaállomás módosította"))) << program.Messages().Last().text.toStdString();
    EXPECT_EQ(StoredRecords(), 3);
    EXPECT_EQ(NewestRecordLines(), QStringList({QString::fromUtf8("eNEV1=Harmadik Kft")}));
    // Prepare now reads "Harmadik Kft", so the save is accepted, keeps that name at index 2 and
    // adds the edited address.
    window.Prepare(); // read afresh, the save goes
    window.eCIM1->setText("Fő utca 1.");
    window.Save();
    EXPECT_EQ(program.Messages().Last().text, QString::fromUtf8("Adatok sikeresen tárolva lettek!"));
    EXPECT_EQ(NewestRecordLines()[2], QString::fromUtf8("eNEV1=Harmadik Kft"));
}

// A no-break space and a lone carriage return must survive decoding, the memo and the save, ending
// up as the last two lines.
TEST_F(SharedSettingsTest, CarriedLinesKeepNoBreakSpacesAndCarriageReturns) {
    const QString noBreak = QString::fromUtf8("KEDVENC=a\u00A0b"), withReturn = "MASIK=c\rd";
    StoreRaw(EncodeSettingsText(noBreak + "\n" + withReturn));
    TFrmSettings window;
    window.Prepare();
    window.Save();
    EXPECT_EQ(NewestRecordLines().mid(10), QStringList({noBreak, withReturn}));
}

// "%zz" is not a valid escape, so Prepare reports an error and disables the record button. Save
// then stores nothing, StoreSettingsRecord throws, and the readers return an empty name.
TEST_F(SharedSettingsTest, ARecordThatCannotBeReadIsNeverOverwritten) {
    StoreRaw("eNEV1=Cég 100%zz");
    TFrmSettings window;
    window.Prepare();
    EXPECT_EQ(program.Messages().Last().kind, TMessageKind::Error);
    EXPECT_TRUE(program.Messages().Last().text.contains(QString::fromUtf8("nem olvashatók be")));
    EXPECT_FALSE(window.BtnRogzit->isEnabled());
    window.Save();
    EXPECT_THROW(TFrmSettings::StoreSettingsRecord(program.Module(), {"eNEV1=x"}), EError);
    EXPECT_EQ(StoredRecords(), 1);
    EXPECT_EQ(TFrmSettings::GetCompanyInfo(program.Module()).Nev1, "");
}

// "✓" cannot be stored by the database, so the message names the field label and the character,
// and no row is added.
TEST_F(SharedSettingsTest, NothingIsStoredWhenTheDatabaseCannotHoldOrRefusesIt) {
    TFrmSettings window;
    window.Prepare();
    window.eNEV2->setText(QString::fromUtf8("Kft ✓"));
    window.Save();
    EXPECT_TRUE(program.Messages().Last().text.contains(QString::fromUtf8("Cégneve(2)")));
    EXPECT_TRUE(program.Messages().Last().text.contains(QString::fromUtf8("✓")));
    EXPECT_EQ(StoredRecords(), 0);

    // A trigger that raises on every insert makes the database refuse the row itself.
    Sql().Exec("CREATE EXCEPTION E_NO_SETTINGS 'no'");
    Sql().Exec("CREATE TRIGGER TR_NO_SETTINGS FOR TBSYSADAT BEFORE INSERT AS BEGIN EXCEPTION E_NO_SETTINGS; END");
    window.eNEV2->setText("Kft");
    // Messages are cleared first so the count covers only this save.
    program.Messages().Clear();
    window.Save();
    ASSERT_EQ(program.Messages().Messages().size(), 1); // no success box after the error
    EXPECT_TRUE(program.Messages().Last().text.startsWith(QString::fromUtf8("Hiba az adatok rögzitése közben!")));
    EXPECT_EQ(StoredRecords(), 0);
}

// Reconnecting dmMain to an empty database must make the reader return an empty name, not the name
// read from the first database.
TEST_F(SharedSettingsTest, AnotherDatabaseModuleReadsItsOwnRecord) {
    StoreRaw("eNEV1=Első Kft");
    EXPECT_EQ(TFrmSettings::GetCompanyInfo(program.Module()).Nev1, QString::fromUtf8("Első Kft"));
    TTestDatabase other;
    TDataBaseSettings settings = program.Module().Settings();
    settings.Database = other.Path();
    dmMain->ConnectTo(settings);
    EXPECT_EQ(TFrmSettings::GetCompanyInfo(program.Module()).Nev1, "");
}

TEST_F(SharedSettingsTest, ParametersComeFromTheParameterTable) {
    // Parameters come from TBPARAM by key, and a missing key yields an empty string.
    EXPECT_EQ(TFrmSettings::GetParam(program.Module(), "NINCS"), ""); // a missing key
    Sql().Exec("UPDATE OR INSERT INTO TBPARAM (KULCS, SERTEK) VALUES ('eTERMEKARDEV', 'EUR') MATCHING (KULCS)");
    EXPECT_EQ(TFrmSettings::GetParam(program.Module(), "eTERMEKARDEV"), "EUR");
    // DefaultCurrency follows the eTERMEKARDEV parameter.
    EXPECT_EQ(DefaultCurrency(program.Module()), "EUR");
    EXPECT_EQ(TFrmSettings::GetParam(program.Module(), "x' OR KULCS<>'"), ""); // the key is a literal, never SQL
}

} // namespace
