// The book keeps its rules for every login, and each person signs with their own name: on the real
// server, with logins of their own through the program's role.
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "cashdesk/uPenztarBizonylatAdat.h"
#include "cashdesk/uPenztarZarasAdat.h"
#include "db/uDbHelper.h"
#include "db/uDbUpgrade.h"
#include "db/uToolDb.h"
#include "db/uToolDbBackup.h"
#include "framework/uFrmGconfirm.h"
#include "masterdata_windows/uFrmDEVARF.h"
#include "masterdata_windows/uFrmPartnerek.h"
#include "masterdata_windows/uFrmPenztarNevlista.h"
#include "platform/widgets/uButtonEdit.h"
#include "settings/uSettings.h"
#include "shell/uFrmBejelentkezes.h"
#include "support/TAnsweredModal.h"
#include "support/TSharedBook.h"
#include "support/TTestProgram.h"
#include "toolkit/uToolClock.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDirIterator>
#include <QFile>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <unistd.h>

namespace {

// These are the exact first lines of the refusal texts. Refusal compares them with the database
// error cut at the first carriage return.
const QString kVoucherChange = QString::fromUtf8("A tárolt bizonylat nem módosítható; hibás tételt stornóval lehet javítani.");
const QString kVoucherDelete = QString::fromUtf8("A tárolt bizonylat nem törölhető; hibás tételt stornóval lehet javítani.");
const QString kClosedVoucher = QString::fromUtf8("A lezárt időszak bizonylata nem módosítható.");
const QString kClosingChange = QString::fromUtf8(
    "A pénztárzárás nem módosítható és nem törölhető; csak a következő zárás kapcsolható hozzá, egyszer.");
const QString kClaimChange = QString::fromUtf8("A kiosztott bizonylatszám nem módosítható és nem törölhető.");
const QString kNoRight = QString::fromUtf8("Ehhez a művelethez nincs jogosultsága.");

class AuditTest : public TSharedBook {
protected:
    AuditTest() : TSharedBook(WORKER) {}

    void SetUp() override {
        TSharedBook::SetUp();
        // The clock is fixed at 2009-05-10 10:00 for every date the tests write. TearDown unpins
        // it.
        PinClock(QDateTime(QDate(2009, 5, 10), QTime(10, 0)));
        // These add the title and cost centre that Voucher uses on every line.
        Helper().ExecOrFail({"INSERT INTO TBJOGCIM VALUES ('Bér')", "INSERT INTO TBKOLTSEGHELY VALUES ('Otthon')"});
    }
    void TearDown() override {
        UnpinClock();
        // An owner connection drops every login that NewPerson created. A failed drop is reported
        // as a test failure, and the loop goes on with the remaining names.
        TFbConnection owner;
        owner.Attach(server.ConnectionString("BOOK.GDB"), server.Login());
        for (const QString& name : m_people) {
            try {
                owner.ExecuteImmediate("DROP USER " + name);
            } catch (const EError& error) {
                ADD_FAILURE() << error.Message().toStdString();
            }
        }
    }

    // A new Firebird login with the program's role; unique, as the server is shared.
    TFbLogin NewPerson() {
        // The name is AUDT, the process id, an underscore and a random number below 1000000, for
        // example AUDT4242_517. Parallel runs on the shared server therefore rarely collide.
        const QString name = QString("AUDT%1_%2").arg(::getpid()).arg(QRandomGenerator::global()->bounded(1000000));
        // The password is 64 random bits written in base 36, at most 13 letters and digits. That
        // is what makes splicing it into the CREATE USER text below workable.
        const QString password = QString::number(QRandomGenerator::global()->generate64(), 36);
        TFbConnection owner;
        owner.Attach(server.ConnectionString("BOOK.GDB"), server.Login());
        owner.ExecuteImmediate("CREATE USER " + name + " PASSWORD '" + password + "'");
        // The name is remembered before the GRANT, so TearDown drops the user even if the grant
        // throws.
        m_people << name;
        owner.ExecuteImmediate("GRANT PELBANOR_PENZTAROS TO USER " + name);
        return TFbLogin{name, password, "PELBANOR_PENZTAROS"};
    }
    TDataBaseSettings SettingsOf(const TFbLogin& login) {
        // database is the shared book's path. The login's role goes with the settings, so every
        // connection made from them uses PELBANOR_PENZTAROS.
        return TDataBaseSettings{"PELBANORDB", "localhost", database, login.user, login.password, login.role};
    }
    // The program from now on works as this person, as after the log-in.
    void WorkAs(const TFbLogin& login) {
        // The user name is taken from what AttachWithRole returns, not from the login record,
        // before the data module connects with the same settings.
        dataModule.CurrentUser().Name = AttachWithRole(SettingsOf(login));
        dataModule.ConnectTo(SettingsOf(login));
        ASSERT_TRUE(dataModule.DatabaseModule().Connected());
    }
    // The sentence a statement run by the login was refused with; empty when it ran.
    QString Refusal(const TFbLogin& login, const QString& sql) {
        TFbConnection connection;
        connection.Attach(server.ConnectionString("BOOK.GDB"), login);
        try {
            connection.ExecuteImmediate(sql);
        } catch (const EDbError& error) {
            // Only EDbError is turned into text. Any other exception leaves Refusal and fails the
            // test.
            return error.Message().section('\r', 0, 0);
        }
        return QString();
    }
    bool OpenDesk(double balance) {
        TPenztarZaras closing(dmMain->DatabaseModule(), dmMain->UserName());
        // Confirming the opening lets this first closing of HUF become the desk's opening, with
        // balance as its counted amount.
        closing.ConfirmOpening = [](const QString&) { return true; };
        closing.PrepareClosing("HUF");
        closing.SetCountedBalance(balance);
        return closing.Close();
    }
    bool CloseDesk(double counted) {
        TPenztarZaras closing(dmMain->DatabaseModule(), dmMain->UserName());
        closing.PrepareClosing("HUF");
        closing.SetCountedBalance(counted);
        return closing.Close();
    }
    QString Voucher(int direction, double amount, const QString& customer = "Kovács János") {
        TPenztarBizonylat voucher(dmMain->DatabaseModule(), dmMain->UserName());
        voucher.PrepareNew("HUF", direction);
        voucher.SetHeaderValue("PNEVE1", customer);
        voucher.SetLineValue("JOGCIM", "Bér");
        voucher.SetLineValue("KOLTSEGHELY", "Otthon");
        voucher.SetLineValue("BRUTTO", amount);
        // An empty id means the save was refused. Callers check isEmpty and print Said() to show
        // why.
        return voucher.Save() ? voucher.VoucherId() : QString();
    }
    QString Reverse(const QString& voucherId) {
        TPenztarBizonylat reversal(dmMain->DatabaseModule(), dmMain->UserName());
        reversal.PrepareReversal(voucherId);
        return reversal.Save() ? reversal.VoucherId() : QString();
    }
    QString Text(const QString& sql) { return Helper().ScalarString(sql).trimmed(); }
    // This gathers every message shown so far, for failure output.
    QString Said() {
        QStringList texts;
        for (const TMessageRequest& request : messages.Messages()) texts << request.text;
        return texts.join('\n');
    }

    QStringList m_people;
};

TEST_F(AuditTest, StoredVouchersLinesClaimsAndClosingsRefuseChangeAndDeleteForTheRoleAndTheOwner) {
    // The first period is opened with 1000, gets a 500 receipt and is closed at 1000 + 500 = 1500.
    // The 200 payment falls into the new open period.
    ASSERT_TRUE(OpenDesk(1000));
    const QString closed = Voucher(0, 500);
    ASSERT_TRUE(CloseDesk(1500));
    const QString open = Voucher(1, 200);
    ASSERT_FALSE(closed.isEmpty());
    ASSERT_FALSE(open.isEmpty());
    const TFbLogin person = NewPerson();
    const struct {
        QString sql;
        QString byOwner; // the triggers' sentence, also for SYSDBA
    } cases[] = {
        {"UPDATE TBPENZTARFEJ SET BRUTTO=1 WHERE PFID='" + open + "'", kVoucherChange},
        {"UPDATE TBPENZTARFEJ SET PNEVE1='Más' WHERE PFID='" + closed + "'", kClosedVoucher},
        {"UPDATE TBPENZTARFEJ SET PZID=NULL, AKOD=4 WHERE PFID='" + closed + "'", kClosedVoucher},
        {"DELETE FROM TBPENZTARFEJ WHERE PFID='" + closed + "'", kVoucherDelete},
        {"UPDATE TBPENZTARTETEL SET BRUTTO=1 WHERE PFID='" + open + "'", kVoucherChange},
        {"DELETE FROM TBPENZTARTETEL WHERE PFID='" + closed + "'", kVoucherDelete},
        {"UPDATE TBALAPMOZGASSORSZ SET BID='X'", kClaimChange},
        {"DELETE FROM TBALAPMOZGASSORSZ", kClaimChange},
        {"UPDATE TBPENZTARZARAS SET ZARTEGYENLEG=0", kClosingChange},
        {"UPDATE TBPENZTARZARAS SET ELOZOPZID=(SELECT MIN(PZID) FROM TBPENZTARZARAS) WHERE ELOZOPZID IS NULL", kClosingChange},
        {"DELETE FROM TBPENZTARZARAS", kClosingChange},
    };
    for (const auto& refused : cases) {
        // The role login is refused for lack of privilege before any trigger runs. The owner
        // passes the privilege check and meets each trigger's own sentence.
        EXPECT_EQ(Refusal(person, refused.sql), kNoRight) << refused.sql.toStdString();
        EXPECT_EQ(Refusal(server.Login(), refused.sql), refused.byOwner) << refused.sql.toStdString();
    }
    // A line cannot be slipped into a stored voucher, nor a voucher straight into a closed period.
    const QString lateLine = "INSERT INTO TBPENZTARTETEL (PTID,PFID,JOGCIM,KOLTSEGHELY,BRUTTO,RBRUTTO) VALUES ('PX','" + closed +
                             "','Bér','Otthon',1,1)";
    const QString closedInsert = "INSERT INTO TBPENZTARFEJ (PFID,DEV,AKOD,PZID) VALUES ('PY','HUF',10,(SELECT MIN(PZID) FROM "
                                 "TBPENZTARZARAS))";
    for (const TFbLogin& login : {person, server.Login()}) {
        EXPECT_EQ(Refusal(login, lateLine), kVoucherChange);
        // For an insert into a closed period, only the fact of refusal is checked, for both
        // logins, not its wording.
        EXPECT_FALSE(Refusal(login, closedInsert).isEmpty());
    }
    // The receipt of 500 and the payment of -200 still sum to 300, so none of the refused
    // statements changed an amount.
    EXPECT_EQ(Helper().ScalarFloat("SELECT SUM(RBRUTTO) FROM TBPENZTARFEJ"), 300.0);
    // The opening is still the only closing without a predecessor, so the refused ELOZOPZID update
    // left it as it was.
    EXPECT_EQ(Helper().ScalarInteger("SELECT COUNT(*) FROM TBPENZTARZARAS WHERE ELOZOPZID IS NULL"), 1);
}

TEST_F(AuditTest, TheWholeRoadThroughTheRoleAndEachPersonSignsWithTheirOwnName) {
    // The confirmation digit is fixed at 3. The TAnsweredModal before the partner delete presses 3
    // to match it.
    SetConfirmDigitSource([] { return 3; });
    const TFbLogin anna = NewPerson();
    const TFbLogin bela = NewPerson();
    WorkAs(anna);
    EXPECT_EQ(dataModule.UserName(), anna.user);
    ASSERT_TRUE(OpenDesk(1000)) << Said().toStdString();
    const QString receipt = Voucher(0, 500);
    ASSERT_FALSE(receipt.isEmpty()) << Said().toStdString();
    // The reversal, the 100 payment and the closing are done as bela. The counted 900 is 1000 +
    // 500 - 500 - 100.
    WorkAs(bela);
    const QString reversal = Reverse(receipt);
    ASSERT_FALSE(reversal.isEmpty()) << Said().toStdString();
    const QString payment = Voucher(1, 100);
    ASSERT_TRUE(CloseDesk(900)) << Said().toStdString();
    EXPECT_EQ(Text("SELECT CU FROM TBPENZTARFEJ WHERE PFID='" + receipt + "'"), anna.user);
    EXPECT_EQ(Text("SELECT CU FROM TBPENZTARFEJ WHERE PFID='" + reversal + "'"), bela.user);
    // Ordered by SORSZ, the opening was signed by anna and the closing by bela.
    EXPECT_EQ(Text("SELECT LIST(CU) FROM (SELECT CU FROM TBPENZTARZARAS ORDER BY SORSZ)"), anna.user + "," + bela.user);
    // The receipt, its reversal and the payment are all tied to a closing, which gives 3.
    EXPECT_EQ(Helper().ScalarInteger("SELECT COUNT(*) FROM TBPENZTARFEJ WHERE AKOD=10 AND PZID IS NOT NULL"), 3);
    // Only bela's closing links to a previous one.
    EXPECT_EQ(Helper().ScalarInteger("SELECT COUNT(*) FROM TBPENZTARZARAS WHERE ELOZOPZID IS NOT NULL"), 1);

    // A workstation that writes another person's name is overruled by the login.
    EXPECT_EQ(Refusal(bela, "INSERT INTO TBPENZTARZARAS (PZID,DEV,KELT,ZARTEGYENLEG,SORSZ,CU) VALUES ('PF1','EUR',"
                            "CURRENT_DATE,0,1,'" + anna.user + "')"),
              QString());
    // The stored CU is bela's, although the statement supplied anna's name.
    EXPECT_EQ(Text("SELECT CU FROM TBPENZTARZARAS WHERE PZID='PF1'"), bela.user);

    // Partners with versions and the change log, titles, rates, settings and the recent choice.
    auto partners = std::make_unique<TFrmPartnerek>(nullptr);
    partners->OpenAt(QString());
    partners->BindEditors();
    // The partner window is driven by key presses and typing as a user would drive it. F2 precedes
    // the new data and F3 precedes each save.
    partners->PreviewKey(Qt::Key_F2, Qt::NoModifier);
    const std::pair<QLineEdit*, const char*> typed[] = {
        {partners->ePNEVE1, "Kiss Anna"}, {partners->eIRSZ1, "7621"}, {partners->eVAROS1, "Pécs"}, {partners->eCIM1, "Fő utca 1."}};
    for (const auto& [editor, text] : typed) TypeText(editor, QString::fromUtf8(text));
    ASSERT_TRUE(partners->SaveOrDelete()) << Said().toStdString();
    const QString partner = partners->Data().KeyValue();
    partners->PreviewKey(Qt::Key_F3, Qt::NoModifier);
    partners->eVAROS1->selectAll();
    TypeText(partners->eVAROS1, "Szeged");
    partners->PreviewKey(Qt::Key_F3, Qt::NoModifier);
    // The save after the second F3 asks for a confirmation digit, and this answer presses 3.
    const TAnsweredModal digit([](QWidget* confirm) { QTest::keyClick(confirm, Qt::Key_3); });
    partners->SaveOrDelete();
    partners.reset();
    EXPECT_EQ(Helper().ScalarInteger("SELECT VERZIO FROM TBPARTNEREKVER WHERE PID='" + partner + "'"), 3); // the delete is a version
    EXPECT_EQ(Text("SELECT LIST(DISTINCT CU) FROM TBPARTNEREK WHERE PID='" + partner + "'"), bela.user);
    // All three rows of the partner carry the deleted mark.
    EXPECT_EQ(Helper().ScalarInteger("SELECT COUNT(*) FROM TBPARTNEREK WHERE PID='" + partner + "' AND TOROLT='T'"), 3);
    EXPECT_EQ(Text("SELECT LIST(DISTINCT USERNAME) FROM TBSYSVALTOZASNAPLO WHERE KULCS='" + partner + "'"), bela.user);

    TFrmPenztarJogcimek titles;
    titles.AddName("Posta");
    ASSERT_TRUE(titles.MM.Locate(titles.Config().field, "Posta"));
    titles.DeleteCurrent();
    EXPECT_EQ(Helper().ScalarInteger("SELECT COUNT(*) FROM TBJOGCIM WHERE JOGCIM='Posta'"), 0);

    Helper().ExecOrFail({"INSERT INTO TBALAPDEV(DEV,DEVMEGN) VALUES('EUR','Euró')"});
    TFrmDEVARF rates;
    rates.LoadRates();
    for (double rate : {300.5, 301.25}) { // the second replaces the first
        rates.eDatum->setDate(QDate(2009, 5, 10));
        rates.eDEV->setCurrentText("EUR");
        rates.eARF->setValue(rate);
        rates.Record();
    }
    // A sum of 301.25 shows that only one EUR rate remains for the day.
    EXPECT_EQ(Helper().ScalarFloat("SELECT SUM(ARF) FROM TBALAPDEVARF WHERE DEV='EUR'"), 301.25);

    TSettingsStore::StoreSettingsRecord(dataModule.DatabaseModule(), {"eDEFIRSZ=7621", "eDEFVAROS=Pécs"});
    TSettingsStore::DropSettingsRecord();
    // The default city is read back through the data module after the cached record is dropped.
    EXPECT_EQ(TSettingsStore::GetDefaultCity(dataModule.DatabaseModule()).Varos, QString::fromUtf8("Pécs"));
    dataModule.DatabaseModule().SetRecent("TFrmVAROS", "Pécs");
    dataModule.DatabaseModule().SetRecent("TFrmVAROS", "Szeged");
    EXPECT_EQ(dataModule.DatabaseModule().GetRecent("TFrmVAROS"), "Szeged");
    // None of bela's actions above raised the no-right message.
    EXPECT_FALSE(Said().contains(kNoRight)) << Said().toStdString();
    SetConfirmDigitSource(nullptr);
}

TEST_F(AuditTest, ALoginWithoutTheRoleIsRefusedAndTheOwnerBacksUp) {
    const TFbLogin person = NewPerson();
    TFbConnection owner;
    owner.Attach(server.ConnectionString("BOOK.GDB"), server.Login());
    // With the role revoked, the login exists but is not in the program's role.
    owner.ExecuteImmediate("REVOKE PELBANOR_PENZTAROS FROM USER " + person.user);
    try {
        AttachWithRole(SettingsOf(person));
        ADD_FAILURE() << "a login without the role got in";
    } catch (const EError& error) {
        // The refusal names the login that was turned away.
        EXPECT_TRUE(error.Message().contains(person.user)) << error.Message().toStdString();
    }
    TDataBaseSettings ownerSettings = SettingsOf(server.Login());
    const QString backup = QString(server.Folder()) + "/owner.fbk";
    // The owner's settings take the backup into the server's folder. A non-empty file means it was
    // written.
    BackupDatabase(ownerSettings, backup, nullptr);
    EXPECT_TRUE(QFileInfo(backup).size() > 0);
}

TEST_F(AuditTest, TheOwnerAddsListsAndRemovesALoginWithoutAPasswordOnTheCommandLine) {
    QTemporaryDir folder;
    const QString program = folder.filePath("pelbanor");
    ASSERT_TRUE(QFile::copy(PROGRAM, program));
    QFile ini(folder.filePath("Settings.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The settings file points the copied program at the shared book, using CRLF line ends under
    // the SYSTEM section.
    ini.write(("[SYSTEM]\r\nSERVER_PELBANORDB=localhost\r\nDATABASE_PELBANORDB=" + database + "\r\n").toUtf8());
    ini.close();
    const QString name = QString("AUDT%1_CLI").arg(::getpid());
    const QString password = QString::number(QRandomGenerator::global()->generate64(), 36);
    const auto run = [&](const QStringList& arguments) {
        QProcess job;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The owner's credentials and the new password go through the environment, so none of them
        // has to appear in the arguments. The line after the run checks this.
        environment.insert("ISC_USER", server.Login().user);
        environment.insert("ISC_PASSWORD", server.Login().password);
        environment.insert("PELBANOR_NEW_PASSWORD", password);
        environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
        job.setProcessEnvironment(environment);
        // Standard input is the null device, so anything the program reads from it gets
        // end-of-file at once instead of waiting.
        job.setStandardInputFile(QProcess::nullDevice());
        job.start(program, arguments);
        EXPECT_TRUE(job.waitForFinished(60000));
        EXPECT_FALSE(job.arguments().join(' ').contains(password));
        // The result pairs the exit code with standard output followed by standard error.
        return std::pair{job.exitCode(), QString::fromUtf8(job.readAllStandardOutput() + job.readAllStandardError())};
    };
    // The name is given in lower case, yet the login below works under the upper-case name.
    const auto [added, addSaid] = run({"--add-user", name.toLower()});
    ASSERT_EQ(added, 0) << addSaid.toStdString();
    m_people << name; // dropped at the end even if the removal below fails
    EXPECT_EQ(AttachWithRole(SettingsOf(TFbLogin{name, password, "PELBANOR_PENZTAROS"})), name);
    EXPECT_TRUE(run({"--list-users"}).second.split('\n').contains(name));
    // Adding an existing login fails with exit code 1 and the sentence checked below.
    const auto [again, againSaid] = run({"--add-user", name});
    EXPECT_EQ(again, 1);
    EXPECT_TRUE(againSaid.startsWith(QString::fromUtf8("A felhasználó nem vehető fel.\n"))) << againSaid.toStdString();
    // A name carrying SQL is refused with exit code 1, and the next line shows TBPENZTARFEJ still
    // exists.
    EXPECT_EQ(run({"--add-user", "x; DROP TABLE TBPENZTARFEJ"}).first, 1);
    EXPECT_EQ(Helper().ScalarInteger("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='TBPENZTARFEJ'"), 1);
    ASSERT_EQ(run({"--remove-user", name}).first, 0);
    // After a successful removal, the name leaves the list so TearDown does not try to drop it
    // again.
    m_people.removeAll(name);
    EXPECT_FALSE(run({"--list-users"}).second.split('\n').contains(name));
    EXPECT_THROW(AttachWithRole(SettingsOf(TFbLogin{name, password, "PELBANOR_PENZTAROS"})), EError);
    // Every file under the folder is searched for the password, including hidden files and the
    // config subfolder. The program copy and unreadable files are skipped.
    for (QDirIterator file(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); file.hasNext();) {
        QFile content(file.next());
        if (content.fileName() == program || !content.open(QIODevice::ReadOnly)) continue;
        EXPECT_FALSE(content.readAll().contains(password.toUtf8())) << content.fileName().toStdString();
    }
}

} // namespace
