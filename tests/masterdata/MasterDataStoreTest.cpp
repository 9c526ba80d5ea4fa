/*
 * Checks how a master-data store reports progress while it reloads its records. The test swaps the
 * UI hooks for lambdas that log each call, along with how many rows were loaded at that moment. It
 * expects the busy window first, then a progress maximum equal to the record count. A position
 * step and an event-processing call should follow each twentieth record. Finally the bar should
 * reset to a maximum of 100 and the busy window should hide. A scope guard puts the saved hooks
 * back when the test ends.
 */
#include "db/uDbUiHooks.h"
#include "masterdata/uMintaAlapadatData.h"
#include "support/TTestProgram.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

namespace {

class MasterDataStoreTest : public ::testing::Test {
protected:
    void AddTitles(int count) {
        for (int title = 0; title < count; ++title)
            program.Sql().Exec(QString("INSERT INTO TBJOGCIM (JOGCIM) VALUES ('J%1')").arg(title, 3, 10, QLatin1Char('0')));
    }
    TTestProgram program;
};

TEST_F(MasterDataStoreTest, TheLoadSetsTheProgressMaximumAndAdvancesEveryTwentiethRecord) {
    AddTitles(45);
    TMintaAlapadatData titles(program.Module(), "ANNA");
    titles.SelectSql = "SELECT JOGCIM FROM TBJOGCIM ORDER BY JOGCIM";
    QStringList calls; // what the progress bar and the busy window were told, with the records loaded by then
    int position = 0;
    TDbUiHooks& hooks = DbUiHooks();
    // `saved = hooks` copies the hook set before it is overwritten; the guard copies it back on
    // scope exit, so later tests get the original hooks even when an expectation here fails.
    const auto restore = qScopeGuard([&hooks, saved = hooks] { hooks = saved; });
    hooks.showBusy = [&] { calls << "busy"; };
    hooks.hideBusy = [&] { calls << "idle"; };
    hooks.processEvents = [&] { calls << "events"; };
    hooks.progressPosition = [&] { return position; };
    hooks.setProgressPosition = [&](int value) {
        position = value;
        // Logging RowCount with each step shows that a position is reported only after that many
        // records are already in the table.
        calls << QString("at %1 after %2").arg(value).arg(titles.MM.RowCount());
    };
    hooks.setProgress = [&](int maximum, int value) {
        position = value;
        calls << QString("max %1 at %2").arg(maximum).arg(value);
    };
    titles.ReloadRecords("");
    EXPECT_EQ(titles.MM.RowCount(), 45);
    // With 45 records, positions 20 and 40 are reached; 45 is not a multiple of 20, so no third
    // step appears before the reset to "max 100 at 0".
    EXPECT_EQ(calls, QStringList({"busy", "max 45 at 0", "at 20 after 20", "events", "at 40 after 40", "events",
                                  "max 100 at 0", "idle"}));
}

} // namespace
