/*
 * Asks for a personal login at start and checks it. LogInWhenAsked runs only when Settings.ini
 * asks for personal logins; AskLogin shows the dialog up to kLoginAttempts times and passes each
 * try to an attempt function. The default attempt, AttachWithRole, attaches with the program's
 * role and refuses a login without it. On success the data module gets the person's name and
 * connects with the settings that worked.
 */
#include "shell/uFrmBejelentkezes.h"

#include "appcore/uToolMessage.h"
#include "db/uDbUpgrade.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "shell/uFrmSplash.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrmBejelentkezes::TFrmBejelentkezes(QWidget* parent) : TMintaFrmDialog(parent) {
    setWindowTitle(QStringLiteral("Bejelentkezés"));
    auto* form = new QFormLayout(BodyPanel);
    form->setContentsMargins(12, 12, 12, 8);
    eFELHASZNALO = new QLineEdit(BodyPanel);
    eFELHASZNALO->setObjectName(QStringLiteral("eFELHASZNALO"));
    // 31 characters, the longest name CheckedUserName accepts when logins are made.
    eFELHASZNALO->setMaxLength(31);
    eJELSZO = new QLineEdit(BodyPanel);
    eJELSZO->setObjectName(QStringLiteral("eJELSZO"));
    eJELSZO->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Felhasználó"), eFELHASZNALO);
    form->addRow(QStringLiteral("Jelszó"), eJELSZO);
    BtnRogzit->setText(QStringLiteral("Belépés"));
    // The dialog does no checking; the attempt decides whether the login works.
    OnClick(BtnRogzit, this, [this] { accept(); });
    eFELHASZNALO->setFocus();
    resize(320, 130);
}

void TFrmBejelentkezes::SetUser(const QString& user) {
    eFELHASZNALO->setText(user);
    if (!user.isEmpty()) eJELSZO->setFocus(); // a new try needs only the password again
}

// Only the name is trimmed; the password is taken exactly as typed.
QString TFrmBejelentkezes::User() const { return eFELHASZNALO->text().trimmed(); }

QString TFrmBejelentkezes::Password() const { return eJELSZO->text(); }

QString AttachWithRole(const TDataBaseSettings& settings) {
    TFbConnection connection;
    // A connection local to this function, used only to check the login.
    connection.Attach(ConnectionStringOf(settings.Server, settings.Database),
                      TFbLogin{settings.User, settings.Password, settings.Role});
    TFbTransaction transaction(connection, TTransactionKind::ReadOnly);
    TFbStatement query(connection, QStringLiteral("SELECT CURRENT_USER, CURRENT_ROLE FROM RDB$DATABASE"));
    query.Open(transaction);
    query.Fetch();
    const QString user = query.Value(0).toString().trimmed();
    // Without the role the login could read nothing; the engine drops a role the login does not hold.
    if (query.Value(1).toString().trimmed() != settings.Role)
        throw EError(QStringLiteral("A(z) %1 felhasználó nem kapta meg a pénztárosi jogot ebben az adatbázisban.").arg(user));
    return user;
}

bool AskLogin(TDataBaseSettings& settings, QString& userName, const TLoginAttempt& attempt) {
    QString lastUser;
    for (int attemptNumber = 1; attemptNumber <= kLoginAttempts; ++attemptNumber) {
        // A copy, so the caller's settings change only when a try succeeds.
        TDataBaseSettings trial = settings;
        {
            TFrmBejelentkezes dialog(DialogOwner());
            dialog.SetUser(lastUser);
            if (dialog.exec() != QDialog::Accepted) return false;
            // Kept for the next dialog, which then asks only for the password.
            lastUser = dialog.User();
            trial.User = dialog.User();
            trial.Password = dialog.Password();
        }
        // The role is always the program's, whatever the settings held.
        trial.Role = QString::fromLatin1(kPenztarosRole);
        try {
            userName = attempt(trial);
            settings = trial;
            return true;
        } catch (const EError& error) {
            // The engine's reason stays out: it would tell whether the name exists.
            const bool wrongLogin = error.Message().contains(QStringLiteral("password"), Qt::CaseInsensitive);
            // Any other failure, such as the missing role, is shown in full.
            ShowError(wrongLogin ? QStringLiteral("Hibás felhasználónév vagy jelszó!") : error.Message());
        }
    }
    // Reached only after kLoginAttempts failed tries; cancelling the dialog returns earlier, with
    // no message.
    ShowError(QStringLiteral("Háromszor sikertelen bejelentkezés: a program kilép."));
    return false;
}

bool LogInWhenAsked(TdmMain& dataModule, const TLoginAttempt& attempt) {
    TDataBaseSettings settings = ReadDatabaseSettings();
    // Without personal logins nothing is asked, and the start goes on.
    if (!PersonalLoginAsked(settings)) return true;
    DropSplash(); // it would cover the question
    QString userName;
    if (!AskLogin(settings, userName, attempt)) return false;
    // The name is set before ConnectTo, so it is in place when the connection opens.
    dataModule.CurrentUser().Name = userName;
    dataModule.ConnectTo(settings);
    // The result is whether the data module really connected, not only that the login worked.
    return dataModule.DatabaseModule().Connected();
}
