#include "support/TSharedBook.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

namespace {

class SharedPartners : public TSharedBook {
protected:
    SharedPartners() : TSharedBook(WORKER) {}
    void AddPartner(int index) {
        const QString id = QStringLiteral("P%1").arg(index, 13, 10, QLatin1Char('0'));
        Sql().Exec("INSERT INTO TBPARTNEREKVER(PID,VERZIO,INFO) VALUES('" + id + "',1,'F')");
        Sql().Exec("INSERT INTO TBPARTNEREK (PID,VERZIO,PNEVE1,IRSZ1,VAROS1,CIM1,TOROLT) VALUES ('" + id + "',1,'Partner " +
                   QString::number(index) + "','7621','Pécs','Fő utca 1.','F')");
    }
};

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
        EXPECT_EQ(results.filter(id).filter("saved").size(), 1); // exactly one of the two
        EXPECT_EQ(Sql().Integer("SELECT VERZIO FROM TBPARTNEREKVER WHERE PID='" + id + "'"), 2);
        EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBPARTNEREK WHERE PID='" + id + "'"), 2);
        const QString winner = ofFirst.contains("saved " + id) ? "first" : "second";
        EXPECT_EQ(Sql().String("SELECT TELEFON FROM PRPARTNEREK WHERE PID='" + id + "'"), winner);
    }
}

} // namespace
