/*
 * Runs the owner's command-line jobs on a book: bringing it to the current schema, and adding,
 * removing or listing the logins that hold the program's role. UpgradeDatabaseJob finds the book
 * from Settings.ini or from the option's value, and uses the login from ISC_USER and ISC_PASSWORD
 * when both are set. It takes a backup and runs the steps only when steps are pending.
 * UserAdminJob needs a server book and that login from the environment; it attaches once and acts
 * on whichever option was given. Each job catches EError, prints it to stderr and returns 1; the
 * member list alone goes to stdout.
 */
#include "shell/uAdminJobs.h"

#include "db/uDbUpgrade.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"
#include "db/uToolDbBackup.h"
#include "toolkit/uToolClock.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Each option is matched as a whole argument; the argument after it is its value, unless it starts
// with "--" (see OptionValue).
const QString kUpgrade = QStringLiteral("--upgrade-database");
const QString kAddUser = QStringLiteral("--add-user");
const QString kRemoveUser = QStringLiteral("--remove-user");
const QString kListUsers = QStringLiteral("--list-users");
// For scripts: the new login's password from the environment instead of the terminal.
const char* const kPasswordVariable = "PELBANOR_NEW_PASSWORD";

// All messages go to stderr as UTF-8, so stdout carries only the list of role members.
void Say(const QString& text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }

QString Role() { return QString::fromLatin1(kPenztarosRole); }

// The book of Settings.ini, or the one given as "server:path" or a local path.
TDataBaseSettings BookSettings(const QString& given) {
    // The book starts from Settings.ini, so User, Password, Role and Alias carry over; a given
    // value changes only Server and Database.
    TDataBaseSettings settings = ReadDatabaseSettings();
    if (given.isEmpty()) return settings;
    const qsizetype colon = given.indexOf(QLatin1Char(':'));
    const qsizetype slash = given.indexOf(QLatin1Char('/'));
    // A colon before any slash means a server. "db1:/data/book.fdb" has its colon at 3 and slash
    // at 4, so Server "db1" and Database "/data/book.fdb". "/data/a:b.fdb" has its slash first, so
    // it is a local file made absolute, with Server empty.
    const bool onServer = colon > 0 && (slash < 0 || colon < slash);
    settings.Server = onServer ? given.left(colon) : QString();
    settings.Database = onServer ? given.mid(colon + 1) : QFileInfo(given).absoluteFilePath();
    return settings;
}

// The owner's login from the environment when given there.
bool TakeOwnerLogin(TDataBaseSettings& settings) {
    // Both variables must be non-empty, otherwise the settings stay as read and false lets the
    // caller decide. The role is cleared so this login attaches on its own rights.
    if (qEnvironmentVariableIsEmpty("ISC_USER") || qEnvironmentVariableIsEmpty("ISC_PASSWORD")) return false;
    settings.User = qEnvironmentVariable("ISC_USER");
    settings.Password = qEnvironmentVariable("ISC_PASSWORD");
    settings.Role.clear();
    return true;
}

void Attach(TFbConnection& connection, const TDataBaseSettings& settings) {
    // Only user and password are passed, never a role, so the job acts with the login's own
    // rights.
    connection.Attach(ConnectionStringOf(settings.Server, settings.Database), TFbLogin{settings.User, settings.Password});
}

// Beside a local book, in the current folder for a book on a server; never over a backup of the day.
QString UpgradeBackupFile(const TDataBaseSettings& settings) {
    // A server's path is the server's own, so its backup lands in the current folder of this
    // machine.
    const QString folder = settings.Server.isEmpty() ? QFileInfo(settings.Database).absolutePath() : QDir::currentPath();
    // The time suffix keeps two upgrades on one day apart, and apart from the day's ordinary
    // backup. If the default name is X.fbk and it is 14:03:09, the file is
    // X_frissites_elott_140309.fbk.
    const QString name = QFileInfo(DefaultBackupName(settings, Today())).completeBaseName() + QStringLiteral("_frissites_elott_") +
                         Now().toString(QStringLiteral("HHmmss")) + QStringLiteral(".fbk");
    return QDir(folder).filePath(name);
}

int Upgrade(const TDataBaseSettings& settings) {
    TFbConnection connection;
    Attach(connection, settings);
    // With no pending steps there is no backup and the exit code is 0, so a repeated run changes
    // nothing.
    if (PendingUpgradeSteps(connection).isEmpty()) {
        Say(QStringLiteral("Az adatbázis már a mostani szerkezetű, nem változott semmi."));
        return 0;
    }
    connection.Detach(); // a local book is opened by one attachment at a time
    const QString backupFile = UpgradeBackupFile(settings);
    // If the backup throws, the job ends here, before the schema is touched.
    BackupDatabase(settings, backupFile, nullptr);
    Say(QStringLiteral("Mentés a frissítés előtt: %1").arg(backupFile));
    // The upgrade runs on a new attachment, opened after the backup has let go of the book.
    Attach(connection, settings);
    // UpgradeSchema returns the steps it ran; each is printed indented.
    for (const QString& step : UpgradeSchema(connection)) Say(QStringLiteral("  ") + step);
    Say(QStringLiteral("Az adatbázis a mostani szerkezetű lett: %1").arg(ConnectionStringOf(settings.Server, settings.Database)));
    return 0;
}

// A login name as Firebird takes it unquoted: letters, digits and "_", a letter first.
QString CheckedUserName(const QString& name) {
    // One letter followed by at most 30 more allows 31 characters. An empty name, as OptionValue
    // gives for a missing value, fails the match and throws.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
    if (!valid.match(name).hasMatch())
        throw EError(QStringLiteral("Hibás felhasználónév: \"%1\". Betűvel kezdődjön, és csak angol betűt, számjegyet és _ jelet "
                                    "tartalmazzon (legfeljebb 31 karakter).")
                         .arg(name));
    // Uppercased as the engine keeps unquoted names, so the name compares equal to the ones
    // RoleMembers reads. For example "kata_2" becomes "KATA_2".
    return name.toUpper();
}

// The prompt goes to stderr. Echo is turned off only when stdin is a terminal, and the saved
// settings are restored after the read. The newline printed afterwards stands in for the Enter
// that was not echoed.
QString ReadHidden(const QString& prompt) {
    std::fprintf(stderr, "%s", prompt.toUtf8().constData());
    std::fflush(stderr);
    termios saved{};
    const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    // Reading stops at newline, at EOF or at 1024 characters; anything beyond that stays unread.
    for (int c = std::fgetc(stdin); c != EOF && c != '\n' && line.size() < 1024; c = std::fgetc(stdin)) line += char(c);
    if (terminal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fprintf(stderr, "\n");
    // A '\r' from input with Windows line endings is dropped, so it cannot become part of the
    // password.
    return QString::fromLocal8Bit(line.c_str()).remove(QLatin1Char('\r'));
}

// The environment variable comes first. Only without it is the terminal asked, twice, and a
// mismatch throws before anything changes.
QString NewPassword() {
    QString password = qEnvironmentVariable(kPasswordVariable);
    if (password.isEmpty()) {
        if (!isatty(STDIN_FILENO))
            throw EError(QStringLiteral("Az új jelszót a terminálon kell megadni, vagy a %1 környezeti változóban.")
                             .arg(QString::fromLatin1(kPasswordVariable)));
        password = ReadHidden(QStringLiteral("Az új jelszó: "));
        if (ReadHidden(QStringLiteral("Az új jelszó még egyszer: ")) != password)
            throw EError(QStringLiteral("A két jelszó nem egyezik; nem történt változás."));
    }
    // Only the terminal can give an empty password here, since an empty variable falls through to
    // the prompt.
    if (password.isEmpty()) throw EError(QStringLiteral("Üres jelszó nem adható meg."));
    return password;
}

void AddUser(TFbConnection& connection, const QString& name) {
    const QString password = NewPassword();
    // The name has passed CheckedUserName; only the password needs quoting.
    connection.ExecuteImmediate(QStringLiteral("CREATE USER ") + name + QStringLiteral(" PASSWORD ") + Quote(password));
    try {
        connection.ExecuteImmediate(QStringLiteral("GRANT ") + Role() + QStringLiteral(" TO USER ") + name);
    } catch (const EError&) {
        connection.ExecuteImmediate(QStringLiteral("DROP USER ") + name); // no login left without its role
        // The grant's error goes on to UserAdminJob to be printed. If the DROP throws, its error
        // goes on instead.
        throw;
    }
    Say(QStringLiteral("A(z) %1 felhasználó elkészült, pénztárosi joggal.").arg(name));
}

// The logins that hold the program's role in this book.
QStringList RoleMembers(TFbConnection& connection) {
    // Names from the system table come padded, hence the trim, so they compare with
    // CheckedUserName's result.
    TFbTransaction transaction(connection, TTransactionKind::ReadOnly);
    TFbStatement query(connection, QStringLiteral("SELECT RDB$USER FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME=:SROLE "
                                                  "AND RDB$PRIVILEGE='M' AND RDB$USER_TYPE=8 ORDER BY 1"));
    query.SetParam(QStringLiteral("SROLE"), Role());
    query.Open(transaction);
    QStringList members;
    while (query.Fetch()) members << query.Value(0).toString().trimmed();
    return members;
}

void RemoveUser(TFbConnection& connection, const QString& name) {
    // A login without the role skips the REVOKE and is still dropped.
    if (RoleMembers(connection).contains(name))
        connection.ExecuteImmediate(QStringLiteral("REVOKE ") + Role() + QStringLiteral(" FROM USER ") + name);
    connection.ExecuteImmediate(QStringLiteral("DROP USER ") + name);
    Say(QStringLiteral("A(z) %1 felhasználó törölve.").arg(name));
}

// What failed, said before the engine's own words.
QString UserJobFailure(const QStringList& arguments) {
    // The lead line follows the option: list first, then add, otherwise remove.
    if (arguments.contains(kListUsers)) return QStringLiteral("A felhasználók nem listázhatók.");
    return arguments.contains(kAddUser) ? QStringLiteral("A felhasználó nem vehető fel.") : QStringLiteral("A felhasználó nem törölhető.");
}

QString OptionValue(const QStringList& arguments, const QString& option) {
    // Only the first occurrence counts. "--add-user" as the last argument, or followed by
    // "--list-users", gives an empty value.
    const qsizetype at = arguments.indexOf(option);
    return at >= 0 && at + 1 < arguments.size() && !arguments.at(at + 1).startsWith(QStringLiteral("--")) ? arguments.at(at + 1)
                                                                                                         : QString();
}

} // namespace

// The four options, for IsAdminJob and for callers that need the same list.
QStringList AdminJobOptions() { return {kUpgrade, kAddUser, kRemoveUser, kListUsers}; }

// True when any of the options appears anywhere among the arguments.
bool IsAdminJob(const QStringList& arguments) {
    for (const QString& option : AdminJobOptions())
        if (arguments.contains(option)) return true;
    return false;
}

int UpgradeDatabaseJob(const QStringList& arguments) {
    // An empty value, meaning no path after the option, keeps the book of Settings.ini.
    TDataBaseSettings settings = BookSettings(OptionValue(arguments, kUpgrade));
    // The result is ignored: without both variables the upgrade attaches with Settings.ini's user
    // and password.
    TakeOwnerLogin(settings);
    try {
        return Upgrade(settings);
    } catch (const EError& error) {
        // The engine's '\r' line breaks become '\n' for the terminal.
        Say(QStringLiteral("Az adatbázis nem frissíthető: %1").arg(QString(error.Message()).replace(QLatin1Char('\r'), QLatin1Char('\n'))));
        return 1;
    }
}

int UserAdminJob(const QStringList& arguments) {
    TDataBaseSettings settings = ReadDatabaseSettings();
    // Personal logins are only for a server book; a local one is refused before any attach.
    if (settings.Server.isEmpty()) {
        Say(QStringLiteral("Személyes belépés csak kiszolgálón levő adatbázishoz állítható be (Settings.ini, [SYSTEM] "
                           "SERVER_PELBANORDB)."));
        return 1;
    }
    if (!TakeOwnerLogin(settings)) {
        Say(QStringLiteral("Az adatbázis tulajdonosának belépését az ISC_USER és ISC_PASSWORD környezeti változóban kell megadni."));
        return 1;
    }
    try {
        TFbConnection connection;
        Attach(connection, settings);
        if (arguments.contains(kListUsers)) {
            // Names go to stdout, one per line, so a script can read them apart from the messages.
            for (const QString& member : RoleMembers(connection)) std::printf("%s\n", member.toUtf8().constData());
            return 0;
        }
        const bool adding = arguments.contains(kAddUser);
        // When both are given, adding wins over removing.
        const QString name = CheckedUserName(OptionValue(arguments, adding ? kAddUser : kRemoveUser));
        if (adding) AddUser(connection, name);
        else RemoveUser(connection, name);
    } catch (const EError& error) {
        Say(UserJobFailure(arguments) + QLatin1Char('\n') + QString(error.Message()).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        return 1;
    }
    return 0;
}
