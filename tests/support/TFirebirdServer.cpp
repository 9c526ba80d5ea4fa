/*
 * Brings up a loopback Firebird server for tests, or uses one that already accepts connections on
 * port 3050, and shuts down only a server it started itself. The constructor reads the SYSDBA
 * password first. Only when it has a password and nothing is listening does Start launch the
 * guard. Start then waits for the port and takes the server's process number from the pid file. It
 * takes the guard's number from that server's parent field in /proc. Restart and Stop act only
 * when those numbers are above 1, so a server this object found already running keeps both at 0
 * and is left alone.
 */
#include "support/TFirebirdServer.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The port is used both for the readiness probe and in Start's error message.
constexpr quint16 kPort = 3050;
const char* const kGuard = "/usr/sbin/fbguard";
const char* const kPasswordFile = "/etc/firebird/3.0/SYSDBA.password";

bool Listening() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// Polls every 100 ms until the probe matches `listening`, for seconds*10 tries. For example, 20
// seconds gives 200 probes; false means the state never arrived.
bool WaitFor(bool listening, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        if (Listening() == listening) return true;
        QThread::msleep(100);
    }
    return false;
}

// Takes the first line that starts with ISC_PASSWORD=, with or without double quotes around the
// value. A missing file or no such line gives an empty string, which the constructor turns into
// the error.
QString ReadSysdbaPassword() {
    QFile file(QString::fromLatin1(kPasswordFile));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    const QRegularExpression line(QStringLiteral("^ISC_PASSWORD=\"?([^\"\\n]*)\"?"), QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(file.readAll())).captured(1);
}

// The command name in parentheses may itself contain spaces, so fields are counted from the last
// ')'. Two characters further starts the state letter, which makes field 1 the parent. For
// example, "42 (fb x) S 17 …" gives "S 17 …" and then 17. Returns 0 when the process is gone.
qint64 ParentOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QString text = QString::fromLatin1(stat.readAll());
    const QStringList fields = text.mid(text.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
    return fields.size() > 1 ? fields.at(1).toLongLong() : 0;
}

} // namespace

TFirebirdServer::TFirebirdServer() {
    // Qt permission flags use one hex digit per owner, user, group and other, so 0x7777 grants
    // read, write and execute to all of them.
    QFile::setPermissions(m_folder.path(), QFileDevice::Permissions(0x7777)); // the server runs as its own user
    m_login = TFbLogin{QStringLiteral("SYSDBA"), ReadSysdbaPassword()};
    // With no password nothing is started. With a listener already present Start is skipped and
    // both pids stay 0.
    if (m_login.password.isEmpty()) m_error = QStringLiteral("no SYSDBA password in %1").arg(kPasswordFile);
    else if (!Listening()) Start();
}

TFirebirdServer::~TFirebirdServer() { Stop(); }

// The server opens the file by this path on its own host, hence "localhost:" followed by the
// absolute path in the scratch folder.
QString TFirebirdServer::ConnectionString(const QString& fileName) const {
    return QStringLiteral("localhost:") + m_folder.filePath(fileName);
}

bool TFirebirdServer::Restart() {
    // Only a server this object started has a pid above 1.
    if (m_serverPid <= 1) return false;
    ::kill(pid_t(m_serverPid), SIGKILL);
    // SIGKILL imitates a crash. The loop waits up to 100×50 ms for /proc/<pid>/exe to vanish, that
    // is, for the old process to be gone.
    for (int i = 0; i < 100 && QFile::exists(QStringLiteral("/proc/%1/exe").arg(m_serverPid)); ++i) QThread::msleep(50);
    // Waits up to 200×100 ms for the guard to write a different pid and for the port to accept
    // again. The new pid replaces the old one, so Stop later waits on the right process.
    for (int i = 0; i < 200; ++i) {
        const qint64 pid = ServerPid();
        if (pid > 0 && pid != m_serverPid && Listening()) {
            m_serverPid = pid;
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

qint64 TFirebirdServer::ServerPid() const {
    QFile pid(m_folder.filePath(QStringLiteral("firebird.pid")));
    // A missing file or text that is not a number gives 0.
    return pid.open(QIODevice::ReadOnly) ? pid.readAll().trimmed().toLongLong() : 0;
}

bool TFirebirdServer::Start() {
    const QString pidFile = m_folder.filePath(QStringLiteral("firebird.pid"));
    // execute blocks until the command returns. A non-zero exit code, or a command that cannot be
    // run at all, counts as not started.
    if (QProcess::execute(QString::fromLatin1(kGuard), {"-daemon", "-forever", "-pidfile", pidFile}) != 0) {
        m_error = QStringLiteral("%1 did not start (is firebird3.0-server installed?)").arg(kGuard);
        return false;
    }
    if (!WaitFor(true, 20)) {
        m_error = QStringLiteral("the Firebird server does not listen on 127.0.0.1:%1").arg(kPort);
        return false;
    }
    // The guard may write the server's number a moment after the server listens: without it this
    // object could not stop what it started.
    for (int i = 0; i < 100 && ServerPid() <= 0; ++i) QThread::msleep(50);
    // The guard is the server's parent, and Stop signals the guard rather than the server.
    m_serverPid = ServerPid();
    m_guardPid = ParentOf(m_serverPid);
    return true;
}

void TFirebirdServer::Stop() {
    if (m_guardPid <= 1) return;
    ::kill(pid_t(m_guardPid), SIGTERM); // the guard takes its server down with it
    // Waits up to 100×100 ms for the server to leave /proc. Zeroing both pids makes a second Stop,
    // and any later Restart, do nothing.
    for (int i = 0; i < 100 && QFile::exists(QStringLiteral("/proc/%1/exe").arg(m_serverPid)); ++i) QThread::msleep(100);
    m_guardPid = m_serverPid = 0;
}

QString TFirebirdServer::Validate(const QString& path) const {
    // The services manager's online validation: it runs beside other attachments, as gfix -v -full
    // cannot.
    QProcess validation;
    // fbsvcmgr gets the login through the ISC_USER and ISC_PASSWORD environment variables instead
    // of its command line.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ISC_USER"), m_login.user);
    environment.insert(QStringLiteral("ISC_PASSWORD"), m_login.password);
    validation.setProcessEnvironment(environment);
    validation.setProcessChannelMode(QProcess::MergedChannels);
    // Merged channels let the filter below see error text too. Input from the null device means
    // nothing can wait on console input.
    validation.setStandardInputFile(QProcess::nullDevice());
    validation.start(QStringLiteral("fbsvcmgr"),
                     {QStringLiteral("localhost:service_mgr"), QStringLiteral("action_validate"), QStringLiteral("dbname"), path});
    if (!validation.waitForFinished(120000)) return QStringLiteral("the validation did not finish");
    const QStringList lines = QString::fromLocal8Bit(validation.readAll()).split(QLatin1Char('\n'));
    // Any line that mentions error, corrupt or wrong, in any case, counts as a finding.
    const QStringList faults = lines.filter(QRegularExpression(QStringLiteral("error|corrupt|wrong"),
                                                                  QRegularExpression::CaseInsensitiveOption));
    // A failed run that printed no such line returns its whole output, so the failure is not read
    // as a clean result.
    if (validation.exitCode() != 0 && faults.isEmpty()) return lines.join(QLatin1Char('\n')).trimmed();
    return faults.join(QLatin1Char('\n'));
}
