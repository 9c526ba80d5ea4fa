/*
 * Runs mail_server.py under python3 as a child process, giving it the scratch folder. The first
 * line it prints on stdout is taken as its port. Received and Commands read the .eml files and
 * commands.log from that folder, and Decode passes one message to read_mail.py and parses the JSON
 * it prints. The destructor closes the child's stdin and gives it time to end before killing it.
 */
#include "support/TMailServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace {
const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kSupport = QStringLiteral(PELBANOR_TEST_SUPPORT_DIR);
} // namespace

TMailServer::TMailServer(TKind kind) {
    QStringList arguments{kSupport + "/mail_server.py", m_folder.path()};
    // The kind only selects a flag for the script; Plain passes none.
    if (kind == TKind::LoginNoTls) arguments << "--login";
    if (kind == TKind::UntrustedTls) arguments << "--starttls";
    m_process.start(kPython, arguments);
    // Gives the script 30 s to print anything. Otherwise it is killed and reaped, and its stderr
    // becomes the error.
    if (!m_process.waitForReadyRead(30000)) {
        m_process.kill();
        m_process.waitForFinished();
        m_error = "the SMTP server did not start (package python3-aiosmtpd): " +
                  QString::fromUtf8(m_process.readAllStandardError());
        return;
    }
    // A first line that is not a number parses to 0 and is reported as an error.
    m_port = m_process.readLine().trimmed().toInt();
    if (m_port <= 0) m_error = "the SMTP server said no port";
}

TMailServer::~TMailServer() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.closeWriteChannel();
    // Waits 10 s after stdin closes, then kills the child; the last wait reaps it either way.
    if (!m_process.waitForFinished(10000)) m_process.kill();
    m_process.waitForFinished();
}

QStringList TMailServer::Received() const {
    QStringList files;
    // Only .eml files, sorted by name.
    for (const QFileInfo& file : QDir(m_folder.path()).entryInfoList({"*.eml"}, QDir::Files, QDir::Name))
        files << file.absoluteFilePath();
    return files;
}

QStringList TMailServer::Commands() const {
    QFile log(m_folder.filePath("commands.log"));
    // A missing log gives an empty list.
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
}

QJsonObject TMailServer::Decode(const QString& messageFile) const {
    const QString attachments = m_folder.filePath("attachments");
    // Creates the folder the script writes attachment files into.
    QDir().mkpath(attachments);
    QProcess reader;
    reader.start(kPython, {kSupport + "/read_mail.py", messageFile, attachments});
    // These are EXPECTs rather than ASSERTs, so the function still returns, with an empty object
    // when the output was not a JSON object.
    EXPECT_TRUE(reader.waitForFinished(30000));
    const QByteArray said = reader.readAllStandardOutput();
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QJsonDocument document = QJsonDocument::fromJson(said);
    EXPECT_TRUE(document.isObject()) << said.toStdString();
    return document.object();
}
