/*
 * Runs partner saves and deletes from separate workstation processes against one shared book. The
 * test seeds partners through SQL and starts child processes with a role argument. It releases
 * them by creating the file named by go and gathers each child's "saved ID" or "refused ID" lines
 * with Finish. The version in TBPARTNEREKVER decides which side's change stands.
 */
#include "db/uDbHelper.h"
#include "masterdata/uDmPartnerek.h"
#include "support/TSharedBook.h"
#include "support/TTestProgram.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

namespace {

class SharedPartners : public TSharedBook {
protected:
    SharedPartners() : TSharedBook(WORKER) {}
    void AddPartner(int index) {
        // The index is padded to 13 digits after 'P', 14 characters in all, so index 7 gives
        // P0000000000007; Id builds the same text.
        const QString id = QStringLiteral("P%1").arg(index, 13, 10, QLatin1Char('0'));
        Sql().Exec("INSERT INTO TBPARTNEREKVER(PID,VERZIO,INFO) VALUES('" + id + "',1,'F')");
        Sql().Exec("INSERT INTO TBPARTNEREK (PID,VERZIO,PNEVE1,IRSZ1,VAROS1,CIM1,TOROLT) VALUES ('" + id + "',1,'Partner " +
                   QString::number(index) + "','7621','Pécs','Fő utca 1.','F')");
    }
    static QString Id(int index) { return QStringLiteral("P%1").arg(index, 13, 10, QLatin1Char('0')); }
    // This workstation deletes the partner from the records it read; true when it went.
    static bool Delete(TDmPartnerek& partners, const QString& id) {
        // The confirmer always says yes, so only the version check can stop the delete.
        partners.Confirm = [](const QString&) { return true; };
        EXPECT_TRUE(partners.MM.Locate(QStringLiteral("PID"), id));
        return partners.DeleteCurrent();
    }
};

// A delete raises the version like a save: the workstation that still shows the partner cannot bring
// it back, and a workstation that read an older version cannot delete it.
TEST_F(SharedPartners, ADeleteIsAVersionedChangeOnBothSides) {
    for (int index = 1; index <= 2; ++index) AddPartner(index);
    TDmPartnerek& here = TMintaAlapadatData::Instance<TDmPartnerek>(dataModule.DatabaseModule(), dataModule.UserName());
    here.OpenRecords(QString());
    QProcess other;
    Start(other, {"other"});
    // Partner 1 is deleted here before the other process is released, so its change to partner 1
    // is refused. Partner 1 ends at version 2 with no live row left.
    ASSERT_TRUE(Delete(here, Id(1)));
    QFile(go).open(QIODevice::WriteOnly);
    const QStringList results = Finish(other);
    EXPECT_EQ(results, QStringList({"refused " + Id(1), "saved " + Id(2)}));
    EXPECT_EQ(Helper().ScalarInteger("SELECT COUNT(*) FROM PRPARTNEREK WHERE PID='" + Id(1) + "'"), 0);
    EXPECT_EQ(Helper().ScalarInteger("SELECT VERZIO FROM TBPARTNEREKVER WHERE PID='" + Id(1) + "'"), 2);
    EXPECT_EQ(Helper().ScalarInteger("SELECT COUNT(*) FROM TBPARTNEREK WHERE PID='" + Id(1) + "' AND TOROLT='F'"), 0);

    messages.Clear();
    // This store read partner 2 at version 1 before the other process saved version 2. The delete
    // is refused with the conflict message, and the other's phone stays.
    EXPECT_FALSE(Delete(here, Id(2))); // read before the other workstation saved it
    EXPECT_EQ(messages.Last().text, TMintaAlapadatDataVer::VersionConflictMessage());
    EXPECT_EQ(Helper().ScalarString("SELECT TELEFON FROM PRPARTNEREK WHERE PID='" + Id(2) + "'"), "other");
}

TEST_F(SharedPartners, TwoWorkstationsChangingThePartnersAtOnceOneSaveWinsEach) {
    const int partners = 20;
    for (int index = 1; index <= partners; ++index) AddPartner(index);
    QProcess first, second;
    Start(first, {"first"});
    Start(second, {"second"});
    QFile(go).open(QIODevice::WriteOnly);
    const QStringList ofFirst = Finish(first);
    const QStringList results = ofFirst + Finish(second);
    ASSERT_EQ(results.size(), 2 * partners);
    EXPECT_EQ(results.filter("saved ").size(), partners);
    for (int index = 1; index <= partners; ++index) {
        const QString id = QStringLiteral("P%1").arg(index, 13, 10, QLatin1Char('0'));
        SCOPED_TRACE(id.toStdString());
        // For each id exactly one process wins, leaving version 2 and two TBPARTNEREK rows. The
        // stored phone names the winner by its role argument.
        EXPECT_EQ(results.filter(id).filter("saved").size(), 1); // exactly one of the two
        EXPECT_EQ(Sql().Integer("SELECT VERZIO FROM TBPARTNEREKVER WHERE PID='" + id + "'"), 2);
        EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPARTNEREK WHERE PID='" + id + "'"), 2);
        const QString winner = ofFirst.contains("saved " + id) ? "first" : "second";
        EXPECT_EQ(Sql().String("SELECT TELEFON FROM PRPARTNEREK WHERE PID='" + id + "'"), winner);
    }
}

} // namespace
