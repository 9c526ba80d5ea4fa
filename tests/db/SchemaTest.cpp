/*
 * Checks the schema that TTestDatabase builds: seed rows, the views that give one row per key, the
 * unique claim of a sequence number, and creation times set by the server. Each test gets a new
 * database through the fixture.
 */
#include "support/TTestDatabase.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Every test gets a fresh TTestDatabase, so rows inserted by one test never show in another.
class SchemaTest : public ::testing::Test {
protected:
    TCheckedSql Sql() { return db.Sql(); }
    TTestDatabase db;
};

TEST_F(SchemaTest, SeedRows) {
    EXPECT_EQ(Sql().String("SELECT DEVMEGN FROM TBALAPDEV WHERE DEV='HUF'"), "Magyar forint");
    EXPECT_EQ(Sql().String("SELECT SERTEK FROM TBPARAM WHERE KULCS='eTERMEKARDEV'"), "HUF");
    EXPECT_EQ(Sql().String("SELECT MEGYE FROM PRALAPVAROS WHERE VAROS='Kecskemét'"), "Bács-Kiskun");
}

TEST_F(SchemaTest, PartnersComeInTheirCurrentVersionWithInfo) {
    // Three versions of partner P1 go in, and only version 3 gets an info row.
    for (int version = 1; version <= 3; ++version)
        Sql().Exec(QString("INSERT INTO TBPARTNEREK (PID, VERZIO, PNEVE1) VALUES ('P1', %1, 'Név %1')").arg(version));
    Sql().Exec("INSERT INTO TBPARTNEREKVER (PID, VERZIO, INFO) VALUES ('P1', 3, 'F')");
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM PRPARTNEREK"), 1);
    // The view joins the newest version with its info, so the name "Név 3" and the info "F" give
    // "Név 3F".
    EXPECT_EQ(Sql().String("SELECT PNEVE1 || INFO FROM PRPARTNEREK WHERE PID='P1'"), QString::fromUtf8("Név 3F"));
}

TEST_F(SchemaTest, StoredSettingsNewestFirst) {
    for (const char* data : {"első", "második"})
        Sql().Exec(QString::fromUtf8("INSERT INTO TBSYSADAT (VER, KELT, ADATOK) VALUES (0, CURRENT_DATE, '%1')").arg(data));
    // Both rows share CURRENT_DATE, yet the later insert comes first, and String reads that first
    // row.
    EXPECT_EQ(Sql().String("SELECT ADATOK FROM PRSYSADAT"), QString::fromUtf8("második"));
}

TEST_F(SchemaTest, AClaimedNumberCannotBeClaimedTwice) {
    const QString claim = "INSERT INTO TBALAPMOZGASSORSZ (MTID,GAZDEV,SORSZ) VALUES ('HUF00000000001',2000,1)";
    Sql().Exec(claim);
    // The second identical insert breaks uniqueness and throws; the count shows that it left
    // nothing behind.
    EXPECT_THROW(Sql().Exec(claim), std::runtime_error);
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBALAPMOZGASSORSZ"), 1);
}

TEST_F(SchemaTest, CreationTimesComeFromTheServerWhateverTheInsertSays) {
    // CD is given as NULL once and as an old date twice, and the server replaces all three with
    // the current time.
    for (const char* insert : {"INSERT INTO TBPENZTARFEJ (PFID, DEV, AKOD, CD) VALUES ('P1', 'HUF', 4, NULL)",
                               "INSERT INTO TBPENZTARFEJ (PFID, DEV, AKOD, CD) VALUES ('P2', 'HUF', 4, '2001-01-01')",
                               "INSERT INTO TBPENZTARZARAS (PZID, DEV, CD) VALUES ('P3', 'HUF', '2001-01-01')"})
        Sql().Exec(insert);
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPENZTARFEJ WHERE CD > '2020-01-01'"), 2);
    EXPECT_GT(Sql().Value("SELECT CD FROM TBPENZTARZARAS").toDateTime().date().year(), 2020);
}

} // namespace
