#include "db/uDbHelper.h"
#include "db/uToolDb.h"
#include "support/TTestDatabase.h"
#include "toolkit/uToolClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

struct TClaim {
    qint64 number = 0;
    QString formatted;
};

class SequenceTest : public ::testing::Test {
protected:
    TClaim Claim(const QString& key, const QString& prefix, bool commit = true) {
        std::unique_ptr<TFbTransaction> transaction =
            db.Module().GetDbHelper().NewTransaction(TTransactionKind::ReadCommittedWait);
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

// A second attachment of the same book, as another workstation would hold, waiting at most a second.
class OtherWorkstation {
public:
    explicit OtherWorkstation(const TDataBaseSettings& settings) {
        TDataBaseSettings impatient = settings;
        impatient.LockTimeoutSeconds = 1;
        module.ApplySettings(impatient);
        module.Connect();
    }
    std::unique_ptr<TFbTransaction> OpenClaim(const QString& key, qint64& number) {
        std::unique_ptr<TFbTransaction> transaction = module.GetDbHelper().NewTransaction(TTransactionKind::ReadCommittedWait);
        QString formatted;
        EXPECT_TRUE(module.AssignSequenceNumber(*transaction, key, key.left(3), "X", number, formatted));
        return transaction;
    }
    TDmPelbanor module;
};

// Claimers of one desk queue behind each other instead of colliding: the second waits for the
// first and then gets the next number; one that waits too long ends silently and writes nothing.
TEST_F(SequenceTest, AClaimWaitsForAnotherOpenClaimOfTheSameDesk) {
    OtherWorkstation other(db.Module().Settings());
    qint64 number = 0;
    std::unique_ptr<TFbTransaction> held = other.OpenClaim("HUF00000000001", number);
    ASSERT_EQ(number, 1);
    EXPECT_EQ(Claim("EUR00000000001", "EUR").number, 1); // another desk does not wait

    OtherWorkstation impatient(db.Module().Settings());
    std::unique_ptr<TFbTransaction> waiting = impatient.module.GetDbHelper().NewTransaction(TTransactionKind::ReadCommittedWait);
    QString formatted;
    EXPECT_THROW(impatient.module.AssignSequenceNumber(*waiting, "HUF00000000001", "HUF", "Y", number, formatted), EAbort);
    RollbackAndFree(waiting);

    std::thread committer([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        CommitAndFree(held);
    });
    TClaim queued = Claim("HUF00000000001", "HUF"); // waits for the commit above
    committer.join();
    EXPECT_EQ(queued.number, 2);
    EXPECT_EQ(Rows("HUF00000000001"), 2);
    EXPECT_EQ(db.Module().GetDbHelper().ScalarInteger("SELECT COUNT(*) FROM TBALAPMOZGASSORSZKULCS"), 2); // a row per desk
}

// A local book made before the claims had lock rows still numbers its vouchers: it has no other claimer.
TEST_F(SequenceTest, ALocalBookWithoutLockRowsStillClaims) {
    db.Module().Connection().ExecuteImmediate("DROP TABLE TBALAPMOZGASSORSZKULCS");
    TDmPelbanor reopened;
    reopened.ApplySettings(db.Module().Settings());
    std::unique_ptr<TFbTransaction> transaction = reopened.GetDbHelper().NewTransaction(TTransactionKind::ReadCommittedWait);
    TClaim claim;
    EXPECT_TRUE(reopened.AssignSequenceNumber(*transaction, "HUF00000000001", "HUF", "X", claim.number, claim.formatted));
    CommitAndFree(transaction);
    EXPECT_EQ(claim.formatted, "HUF000001");
}

} // namespace
