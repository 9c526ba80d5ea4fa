#include "db/uDmPelbanor.h"
#include "shell/uFrmSettings.h"
#include "support/TSharedBook.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QProcess>

namespace {

class SharedSettings : public TSharedBook {
protected:
    SharedSettings() : TSharedBook(WORKER) {}
    QString NewestCompany() {
        return TFrmSettings::GetSetting(dataModule.DatabaseModule(), "eNEV1");
    }
    QString LastMessage() { return messages.Empty() ? QString() : messages.Last().text; }
};

// The window keeps the record it opened with: another workstation's save meanwhile makes this one's
// refused, and the other's record stays the newest until the window is opened afresh.
TEST_F(SharedSettings, ASaveOverAnotherWorkstationsNewerRecordIsRefused) {
    TFrmSettings here;
    here.Prepare();
    here.eNEV1->setText(QString::fromUtf8("Első Kft"));
    here.Save();
    ASSERT_EQ(LastMessage(), QString::fromUtf8("Adatok sikeresen tárolva lettek!"));
    QProcess other;
    Start(other, {"Másik Kft", "1"});
    QFile(go).open(QIODevice::WriteOnly);
    EXPECT_EQ(Finish(other), QStringList({"saved"}));

    here.eCIM1->setText(QString::fromUtf8("Fő utca 1."));
    here.Save();
    EXPECT_EQ(messages.Last().kind, TMessageKind::Error);
    EXPECT_TRUE(LastMessage().contains(QString::fromUtf8("másik munkaállomás módosította"))) << LastMessage().toStdString();
    EXPECT_EQ(Sql().Integer("SELECT COUNT(*) FROM TBSYSADAT"), 2);
    TFrmSettings::DropSettingsRecord();
    EXPECT_EQ(NewestCompany(), QString::fromUtf8("Másik Kft"));
    EXPECT_EQ(TFrmSettings::GetCompanyInfo(dataModule.DatabaseModule()).Cim1, "");

    here.Prepare();
    EXPECT_EQ(here.eNEV1->text(), QString::fromUtf8("Másik Kft"));
    here.eCIM1->setText(QString::fromUtf8("Fő utca 1."));
    here.Save();
    EXPECT_EQ(LastMessage(), QString::fromUtf8("Adatok sikeresen tárolva lettek!"));
    EXPECT_EQ(TFrmSettings::GetCompanyInfo(dataModule.DatabaseModule()).Cim1, QString::fromUtf8("Fő utca 1."));
}

// Workstations saving at once into a book without settings: the saves are stored one after the
// other, each made from the one before it (never two first records, never one written over), and a
// refused workstation that opens the window afresh gets its save stored too.
TEST_F(SharedSettings, SavesAtOnceIntoAnEmptyBookAreStoredOneAfterTheOther) {
    const int count = 6;
    QProcess workstations[count];
    for (int at = 0; at < count; ++at) Start(workstations[at], {QString("Cég %1").arg(at), "100"});
    QFile(go).open(QIODevice::WriteOnly);
    for (QProcess& workstation : workstations) {
        const QStringList tries = Finish(workstation);
        ASSERT_FALSE(tries.isEmpty());
        EXPECT_EQ(tries.last(), "saved");
    }
    const QStringList chain = Sql().Strings("SELECT ELOZOID FROM TBSYSADAT ORDER BY ID");
    QStringList ids = Sql().Strings("SELECT ID FROM TBSYSADAT ORDER BY ID");
    ASSERT_EQ(chain.size(), count);
    ids.prepend("0");
    ids.removeLast();
    EXPECT_EQ(chain, ids); // each record made from the one stored before it
    QStringList companies;
    for (const QString& stored : Sql().Strings("SELECT ADATOK FROM TBSYSADAT"))
        companies << DecodeSettingsText(stored).split('\n').filter("eNEV1=");
    companies.sort();
    QStringList expected;
    for (int at = 0; at < count; ++at) expected << QString("eNEV1=Cég %1").arg(at);
    EXPECT_EQ(companies, expected);
}

} // namespace
