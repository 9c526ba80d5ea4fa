/*
 * Gives print tests a CUPS scheduler with a PDF queue. It starts cupsd in the foreground when none
 * runs, and adds kQueue through cups-pdf when that queue is not enabled. The destructor undoes
 * only what this object did, and m_error says why setup failed. Tests list the PDFs in ~/PDF
 * before printing, then wait for new ones.
 */
#include "support/TCupsServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>

namespace {

QString Run(const QString& program, const QStringList& arguments, int* exitCode = nullptr) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(15000);
    // A crashed process reads as exit code −1; stdout and stderr come back together for the text
    // matching below.
    if (exitCode) *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

bool SchedulerRuns() { return Run("lpstat", {"-r"}).contains("scheduler is running"); }

QString OutputFolder() { return QDir::homePath() + "/PDF"; }

} // namespace

TCupsServer::TCupsServer() {
    // A scheduler started here before a later step failed is killed.
    if (!Start()) m_scheduler.kill();
}

bool TCupsServer::Start() {
    if (QStandardPaths::findExecutable("cupsd", {"/usr/sbin"}).isEmpty()) {
        m_error = "cupsd is not installed (packages cups, printer-driver-cups-pdf)";
        return false;
    }
    if (!SchedulerRuns()) {
        m_scheduler.start("/usr/sbin/cupsd", {"-f"});
        // Waits up to 100 × 100 ms = 10 s for lpstat to report the scheduler running.
        for (int i = 0; i < 100 && !SchedulerRuns(); ++i) QThread::msleep(100);
        if (!SchedulerRuns()) {
            m_error = "cupsd did not start: " + QString::fromUtf8(m_scheduler.readAllStandardError());
            return false;
        }
    }
    if (!Run("lpstat", {"-p", kQueue}).contains("enabled")) {
        int exitCode = 0;
        const QString said = Run("lpadmin", {"-p", kQueue, "-v", "cups-pdf:/", "-P",
                                             "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd", "-E"}, &exitCode);
        if (exitCode != 0) {
            m_error = "the PDF queue could not be added: " + said;
            return false;
        }
        // Remembered so the destructor removes only a queue added here.
        m_addedQueue = true;
    }
    return true;
}

TCupsServer::~TCupsServer() {
    if (m_addedQueue) Run("lpadmin", {"-x", kQueue});
    // m_scheduler runs only when this object started it, so a scheduler that was already running
    // is left alone.
    if (m_scheduler.state() != QProcess::NotRunning) {
        m_scheduler.terminate();
        if (!m_scheduler.waitForFinished(10000)) m_scheduler.kill();
    }
}

QStringList TCupsServer::WrittenFiles() const {
    QStringList files;
    for (const QFileInfo& file : QDir(OutputFolder()).entryInfoList({"*.pdf"}, QDir::Files)) files << file.absoluteFilePath();
    return files;
}

// Files present in `before` are ignored, so only this print's output counts.
QStringList TCupsServer::WaitForNewFiles(const QStringList& before, int count, int timeoutMs) const {
    QElapsedTimer clock;
    clock.start();
    QStringList fresh;
    // On timeout it returns what it found, possibly fewer than `count`.
    while (clock.elapsed() < timeoutMs) {
        fresh.clear();
        for (const QString& file : WrittenFiles())
            if (!before.contains(file)) fresh << file;
        if (fresh.size() >= count) break;
        QThread::msleep(200);
    }
    QThread::msleep(500); // the last file finished writing
    return fresh;
}
