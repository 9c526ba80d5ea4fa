#include "db/uDbHelper.h"
#include "db/uToolDb.h"
#include "support/TTestDatabase.h"
#include "toolkit/uToolClock.h"

#include <gtest/gtest.h>

namespace {

struct TClaim {
    qint64 number = 0;
    QString formatted;
};

class SequenceTest : public ::testing::Test {
protected:
    TClaim Claim(const QString& key, const QString& prefix, bool commit = true) {
        std::unique_ptr<TFbTransaction> transaction = db.Module().GetDbHelper().NewTransaction();
        TClaim claim;
        EXPECT_TRUE(db.Module().AssignSequenceNumber(*transaction, key, prefix, db.Module().MakeId("P"), claim.number,
                                                     claim.formatted));
        if (commit)
            CommitAndFree(transaction);
        else
            RollbackAndFree(transaction);
        return claim;
    }
    qint64 Rows(const QString& key) {
        return db.Module().GetDbHelper().ScalarInteger("SELECT COUNT(*) FROM TBALAPMOZGASSORSZ WHERE MTID=" + Quote(key));
    }
    TTestDatabase db;
};

TEST_F(SequenceTest, NumbersCountUpPerDeskAndARolledBackClaimIsFreeAgain) {
    PinClock(QDateTime(QDate(2009, 5, 1), QTime(10, 0)));
    TClaim first = Claim("HUF00000000001", "HUF");
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.formatted, "HUF000001");
    EXPECT_EQ(Claim("HUF00000000001", "HUF").formatted, "HUF000002");
    EXPECT_EQ(Claim("EUR00000000001", "EUR").formatted, "EUR000001"); // desks are independent
    EXPECT_EQ(Claim("HUF00000000001", "HUF", false).number, 3);
    EXPECT_EQ(Rows("HUF00000000001"), 2);
    EXPECT_EQ(Claim("HUF00000000001", "HUF").number, 3);
    EXPECT_EQ(Claim("YYZ00000000001", "YYZ").formatted, "09Z000001");
    UnpinClock();
}

TEST_F(SequenceTest, TheMillionthNumberIsWrittenWhole) {
    db.Module().GetDbHelper().Exec(
        "INSERT INTO TBALAPMOZGASSORSZ (MTID,GAZDEV,SORSZ) VALUES ('HUF00000000001',2000,999999)");
    EXPECT_EQ(Claim("HUF00000000001", "HUF").formatted, "HUF1000000");
}

TEST_F(SequenceTest, ANumberHeldByAnotherOpenTransactionIsSkipped) {
    std::unique_ptr<TFbTransaction> other = db.Module().GetDbHelper().NewTransaction();
    qint64 number = 0;
    QString formatted;
    db.Module().AssignSequenceNumber(*other, "HUF00000000001", "HUF", "X", number, formatted);
    // The open claim is invisible to the highest-number read, so every attempt collides with it.
    std::unique_ptr<TFbTransaction> mine = db.Module().GetDbHelper().NewTransaction();
    EXPECT_THROW(db.Module().AssignSequenceNumber(*mine, "HUF00000000001", "HUF", "Y", number, formatted), EAbort);
    CommitAndFree(other);
    EXPECT_TRUE(db.Module().AssignSequenceNumber(*mine, "HUF00000000001", "HUF", "Y", number, formatted));
    EXPECT_EQ(number, 2);
    CommitAndFree(mine);
}

} // namespace
