#include "masterdata/uDmPartnerek.h"
#include "support/TTestProgram.h"

#include <gtest/gtest.h>

namespace {

// The partner records without a window: what the store must ask goes to the confirmer it is handed.
class PartnerStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        store.Confirm = [this](const QString& question) {
            asked << question;
            return answer;
        };
        store.ReloadRecords(QString());
    }
    void TearDown() override { TMintaAlapadatData::ForgetInstances(); }
    bool Add(const QString& name) {
        store.AppendRecord();
        store.MM.SetValue("PNEVE1", name);
        store.MM.SetValue("IRSZ1", "7621");
        store.MM.SetValue("VAROS1", QString::fromUtf8("Pécs"));
        store.MM.SetValue("CIM1", QString::fromUtf8("Fő utca 1."));
        return store.PostRecord();
    }
    qint64 Live(const QString& name) {
        return program.Sql().Integer("SELECT COUNT(*) FROM PRPARTNEREK WHERE PNEVE1='" + name + "'");
    }
    TTestProgram program;
    TDmPartnerek& store = TMintaAlapadatData::Instance<TDmPartnerek>(program.Module(), "ANNA");
    QStringList asked;
    bool answer = false;
};

TEST_F(PartnerStoreTest, ASecondPartnerOfTheSameNameIsStoredOnlyWhenConfirmed) {
    ASSERT_TRUE(Add("Kiss Anna"));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(Add("Kiss Anna"));
    EXPECT_EQ(asked, QStringList({QString::fromUtf8("Már van ilyen nevű partner!Kívánja folytatni a rögzítést?")}));
    EXPECT_TRUE(store.IsEditing()); // the typed record stays
    answer = true;
    EXPECT_TRUE(store.PostRecord());
    EXPECT_EQ(Live("Kiss Anna"), 2);
}

TEST_F(PartnerStoreTest, ADeleteGoesOnlyWhenConfirmedAndWithoutAConfirmerNever) {
    ASSERT_TRUE(Add("Kiss Anna"));
    EXPECT_FALSE(store.DeleteCurrent());
    EXPECT_EQ(asked, QStringList({QString::fromUtf8("Biztos, hogy törölni kívánja az aktuális adatot?")}));
    store.Confirm = nullptr;
    EXPECT_FALSE(store.DeleteCurrent());
    EXPECT_EQ(Live("Kiss Anna"), 1);
    store.Confirm = [](const QString&) { return true; };
    EXPECT_TRUE(store.DeleteCurrent());
    EXPECT_EQ(Live("Kiss Anna"), 0);
    EXPECT_FALSE(store.HasRecords());
}

// The store works in the book it is handed for the user it is made for: another user gets a store of
// their own, and each save carries the name of the one who made it.
TEST_F(PartnerStoreTest, EachSaveCarriesTheNameOfTheUserTheStoreIsFor) {
    ASSERT_TRUE(Add("Kiss Anna"));
    TDmPartnerek& bela = TMintaAlapadatData::Instance<TDmPartnerek>(program.Module(), "BELA");
    bela.ReloadRecords(QString());
    ASSERT_TRUE(bela.MM.Locate("PNEVE1", "Kiss Anna"));
    bela.EditRecord();
    bela.MM.SetValue("TELEFON", "+36 1 234 5678");
    ASSERT_TRUE(bela.PostRecord());
    EXPECT_EQ(program.Sql().String("SELECT LIST(CU, ',') FROM (SELECT CU FROM TBPARTNEREK ORDER BY VERZIO)"), "ANNA,BELA");
    EXPECT_EQ(program.Sql().String("SELECT USERNAME FROM TBSYSVALTOZASNAPLO"), "BELA");
}

} // namespace
