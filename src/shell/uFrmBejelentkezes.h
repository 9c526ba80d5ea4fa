#pragma once
// The log-in at start on a server book with personal logins: the person's own Firebird login, taken
// with the program's role. The password lives only in memory, for the connection.
#include "db/uMintaDm.h"
#include "framework/uMintaFrmCommon.h"

#include <functional>

class QLineEdit;

class TFrmBejelentkezes : public TMintaFrmDialog {
    Q_OBJECT
public:
    explicit TFrmBejelentkezes(QWidget* parent = nullptr);
    QString User() const;
    QString Password() const;
    // The name of the previous try; the password is asked again.
    void SetUser(const QString& user);

    QLineEdit* eFELHASZNALO;
    QLineEdit* eJELSZO;
};

inline constexpr int kLoginAttempts = 3;

// Tries one login: the name the book knows the person by (CURRENT_USER), or an EError saying why not.
using TLoginAttempt = std::function<QString(const TDataBaseSettings& settings)>;

// Attaches with the settings' login and role; refuses a login that does not hold the role.
QString AttachWithRole(const TDataBaseSettings& settings);

// Asks for the login until one works, at most three times. True with the settings' User, Password
// and Role filled and the person's name; false when the person gave up or failed three times (then
// the program ends).
bool AskLogin(TDataBaseSettings& settings, QString& userName, const TLoginAttempt& attempt = AttachWithRole);

// With personal logins set in Settings.ini, asks the login and connects the data module with it,
// the person as current user. False when the program must end.
bool LogInWhenAsked(class TdmMain& dataModule, const TLoginAttempt& attempt = AttachWithRole);
