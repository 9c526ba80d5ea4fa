/*
 * Checks the pick-list cache of memory tables keyed by SQL text and the string result cache. A
 * repeated text returns the very same table without a new read, 61 slots are reused by how often
 * they were used, and empty results are not kept as hits. Invalidate, differently cased texts and
 * ClearAll each force a reread. The result cache holds 51 entries, drops the oldest and matches
 * keys without regard to case. Each fixture test gets a fresh TTestDatabase.
 */
#include "db/uDbHelper.h"
#include "db/uToolDbCache.h"
#include "db/uToolResultCache.h"
#include "platform/uMemTable.h"
#include "support/TTestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Each i gives its own SQL text and a one-row result whose N column is i, so the value read shows
// which query a table holds.
QString Distinct(int i) { return QString("SELECT %1 AS N FROM RDB$DATABASE").arg(i); }

class CacheTest : public ::testing::Test {
protected:
    TDbMemTableCache& Cache() { return db.Module().PickListCache(); }
    TTestDatabase db;
};

TEST_F(CacheTest, RepeatedTextIsAHitAndThe62ndQueryReusesSlotZero) {
    // Sixty-one distinct texts fill slots 0 to 60, one read each.
    for (int i = 0; i < 61; ++i) EXPECT_EQ(Cache().Get(Distinct(i)).Value("N").toLongLong(), i);
    for (int slot = 0; slot < 61; ++slot) EXPECT_EQ(Cache().UseCount(slot), 1);
    TMemTable& hit = Cache().Get(Distinct(5));
    EXPECT_EQ(&hit, &Cache().Get(Distinct(5)));
    EXPECT_EQ(Cache().UseCount(5), 1); // a hit does not count
    // A sixty-second distinct text finds no free slot; it lands in slot 0, whose use count goes
    // from 1 to 2.
    Cache().Get(Distinct(61));
    EXPECT_EQ(Cache().SlotSql(0), Distinct(61));
    EXPECT_EQ(Cache().UseCount(0), 2);
}

// A hit leaves its slot the least used; the table a caller just got is still not reused for the
// next read.
TEST_F(CacheTest, TheTableOfARecentHitIsNotReusedByTheNextRead) {
    for (int i = 0; i < 61; ++i) Cache().Get(Distinct(i));
    for (int i = 100; i < 160; ++i) Cache().Get(Distinct(i)); // every slot but the last is used twice
    // This hit is on slot 60, the only one used once, so it is the least used slot when the next
    // miss comes.
    TMemTable& held = Cache().Get(Distinct(60));
    // A miss that must not evict slot 60 while held still refers to it; the check below reads 60
    // from it.
    Cache().Get(Distinct(200));
    EXPECT_EQ(held.Value("N").toLongLong(), 60);
}

TEST_F(CacheTest, EmptyResultIsReadAgainEachTimeInTheNextSlot) {
    const QString sql = "SELECT JOGCIM FROM TBJOGCIM";
    // An empty result is not kept as a hit: each Get reads it again into a new slot, so a row
    // inserted later shows at once.
    EXPECT_TRUE(Cache().Get(sql).IsEmpty());
    EXPECT_EQ(Cache().SlotSql(0), sql);
    EXPECT_TRUE(Cache().Get(sql).IsEmpty());
    EXPECT_EQ(Cache().SlotSql(1), sql);
    db.Module().GetDbHelper().Exec("INSERT INTO TBJOGCIM VALUES ('Bér')");
    EXPECT_EQ(Cache().Get(sql).RowCount(), 1);
}

TEST_F(CacheTest, InvalidateForcesARereadAndTextsDifferingInCaseAreDistinct) {
    const QString sql = "SELECT JOGCIM FROM TBJOGCIM";
    db.Module().GetDbHelper().Exec("INSERT INTO TBJOGCIM VALUES ('Bér')");
    EXPECT_EQ(Cache().Get(sql).RowCount(), 1);
    db.Module().GetDbHelper().Exec("INSERT INTO TBJOGCIM VALUES ('Rezsi')");
    EXPECT_EQ(Cache().Get(sql).RowCount(), 1); // still the cached result
    // Differing only in case, this text is a separate key, so it is read fresh and sees both rows.
    EXPECT_EQ(Cache().Get("select JOGCIM FROM TBJOGCIM").RowCount(), 2);
    Cache().Invalidate(sql);
    EXPECT_EQ(Cache().Get(sql).RowCount(), 2);
}

TEST_F(CacheTest, FailedQueryRaisesTheClosedTableError) {
    EXPECT_THROW(Cache().Get("SELECT NOPE FROM TBJOGCIM"), EError);
}

// After ClearAll the same text is read again into slot 1, as a miss would be, and the result cache
// is emptied.
TEST_F(CacheTest, ClearAllEmptiesEveryRegisteredCache) {
    const QString sql = "SELECT DEV FROM TBALAPDEV";
    Cache().Get(sql);
    db.Module().RecordCache().Get(sql);
    TResultCache keys;
    keys.Store("HUF", "HUF00000000001");
    TdbMemTableCacheList::ClearAll();
    TResultCacheList::ClearAll();
    EXPECT_FALSE(Cache().Get(sql).IsEmpty()); // read again
    EXPECT_EQ(Cache().SlotSql(1), sql);
    EXPECT_EQ(keys.Count(), 0);
}

TEST(ResultCache, FiftyOneEntriesOldestDroppedKeysWithoutCase) {
    TResultCache cache;
    // Fifty-two stores into a cache of 51 entries, so K1, the first stored, is dropped.
    for (int i = 1; i <= 52; ++i) cache.Store(QString("K%1").arg(i), QString("v=%1").arg(i));
    EXPECT_EQ(cache.Count(), 51);
    EXPECT_EQ(cache.Lookup("K1"), "");
    EXPECT_EQ(cache.Lookup("k2"), "v=2");
    EXPECT_EQ(cache.Lookup("K52"), "v=52");
    cache.Store("HUF", "x");
    EXPECT_EQ(cache.Lookup("huf"), "x");
    EXPECT_EQ(cache.Lookup("K2"), ""); // the second was the oldest now
}

} // namespace
