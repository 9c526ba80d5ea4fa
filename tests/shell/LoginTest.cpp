// The log-in at start: asked only with personal logins on a server, three failures end the program,
// and the person's name reaches the status bar.
#include "appcore/uToolIni.h"
#include "shell/uFrmBejelentkezes.h"
#include "shell/uFrmMain.h"
#include "support/TAnsweredModal.h"
#include "support/TTestProgram.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace {

// Answers a log-in dialog with the name and password, or cancels it.
TModalAnswer Login(const QString& user, const QString& password, bool cancel = false) {
    // The returned callback captures the texts by copy, so it stays valid after Login returns and
    // runs when TAnsweredModal meets the dialog.
    return [=](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Bejelentkezés"));
        auto* name = dialog->findChild<QLineEdit*>("eFELHASZNALO");
        auto* secret = dialog->findChild<QLineEdit*>("eJELSZO");
        EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
        TypeText(name, user);
        TypeText(secret, password);
        // The button is picked by object name: BtnMegsem when cancelling, otherwise BtnRogzit.
        dialog->findChild<QPushButton*>(cancel ? "BtnMegsem" : "BtnRogzit")->click();
    };
}

// Collects just the texts of the recorded messages, in the order they were raised.
QStringList Texts(const TMessageRecorder& messages) {
    QStringList texts;
    for (const TMessageRequest& request : messages.Messages()) texts << request.text;
    return texts;
}

TEST(LoginTest, ThreeFailedAttemptsEndTheProgram) {
    TMessageRecorder messages;
    // The settings start with password "ini". The test ends by checking that no failed try changed
    // it.
    TDataBaseSettings settings{"PELBANORDB", "localhost", "/x/BOOK.GDB", "SYSDBA", "ini"};
    QStringList tried;
    // The name of the first try stays in the field.
    const TAnsweredModal logins({Login("anna", "rossz1"), Login("", "rossz2"), Login("", "rossz3")});
    QString userName;
    // The connect callback receives the settings of one try, with the typed name, password and a
    // role. Throwing EError counts as a failed try; a returned text counts as success.
    const bool loggedIn = AskLogin(settings, userName, [&](const TDataBaseSettings& trial) -> QString {
        tried << trial.User + "/" + trial.Password + "/" + trial.Role;
        throw EError("Your user name and password are not defined. Ask your database administrator to set up a Firebird login.");
    });
    EXPECT_FALSE(loggedIn);
    // Every try carries the first name, because the later answers type an empty name. Each also
    // carries the role AskLogin supplies.
    EXPECT_EQ(tried, QStringList({"anna/rossz1/PELBANOR_PENZTAROS", "anna/rossz2/PELBANOR_PENZTAROS",
                                  "anna/rossz3/PELBANOR_PENZTAROS"}));
    // One failure message per try, then the closing one: four messages in all.
    EXPECT_EQ(Texts(messages), QStringList({QString::fromUtf8("Hibás felhasználónév vagy jelszó!"),
                                            QString::fromUtf8("Hibás felhasználónév vagy jelszó!"),
                                            QString::fromUtf8("Hibás felhasználónév vagy jelszó!"),
                                            QString::fromUtf8("Háromszor sikertelen bejelentkezés: a program kilép.")}));
    EXPECT_EQ(settings.Password, "ini"); // nothing taken from a failed attempt
}

TEST(LoginTest, ASecondAttemptLogsInAndCancelGivesUp) {
    TMessageRecorder messages;
    TDataBaseSettings settings{"PELBANORDB", "localhost", "/x/BOOK.GDB", "SYSDBA", "ini"};
    QString userName;
    int attempts = 0;
    {
        // The name of the first try is offered again.
        const TAnsweredModal logins({Login("bela", "rossz"), Login("", "jó jelszó")});
        // The first call throws and the second returns the name in upper case, so exactly one
        // retry succeeds.
        EXPECT_TRUE(AskLogin(settings, userName, [&](const TDataBaseSettings& trial) -> QString {
            if (++attempts == 1) throw EError("Your user name and password are not defined.");
            return trial.User.toUpper();
        }));
    }
    // The returned text becomes userName, while the settings keep the name, password and role as
    // typed and supplied.
    EXPECT_EQ(userName, "BELA");
    EXPECT_EQ(settings.User, "bela");
    EXPECT_EQ(settings.Password, QString::fromUtf8("jó jelszó"));
    EXPECT_EQ(settings.Role, "PELBANOR_PENZTAROS");

    const TAnsweredModal cancel(Login("", "", true));
    // Cancelling gives false even though this callback would succeed.
    EXPECT_FALSE(AskLogin(settings, userName, [](const TDataBaseSettings&) -> QString { return "X"; }));
    // The only recorded message is the failure from the first try of the block above.
    EXPECT_EQ(messages.Messages().size(), 1);
}

TEST(LoginTest, ALocalBookStartsWithoutAQuestionAndNoUser) {
    TTestProgram program;
    IniWriteString("SYSTEM", "LOGIN_PELBANORDB", "1"); // a local file checks no password: no log-in
    TdmMain dataModule;
    int asked = 0;
    // The callback numbers its calls, so `asked` staying 0 shows it was never called.
    EXPECT_TRUE(LogInWhenAsked(dataModule, [&](const TDataBaseSettings&) -> QString { return QString::number(++asked); }));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(dataModule.UserName(), QString());
    EXPECT_TRUE(program.Messages().Empty());
}

TEST(LoginTest, TheStatusBarShowsThePersonLoggedIn) {
    TTestProgram program;
    // The name is set before the window is built, so the window reads it at start into the status
    // bar's UserPanel.
    dmMain->CurrentUser().Name = "ANNA";
    TFrmMain window;
    ASSERT_TRUE(window.Started());
    EXPECT_EQ(window.statusBar()->findChild<QLabel*>("UserPanel")->text(), "ANNA");
}

} // namespace
