// The program as a user starts it: a copy in a folder of its own, with its database beside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

namespace {

class ProgramProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // PROGRAM is copied into the temporary folder, so the program runs from a folder of its
        // own with DATA beside it.
        ASSERT_TRUE(QFile::copy(PROGRAM, program));
        ASSERT_TRUE(QDir(folder.path()).mkpath("DATA"));
        // The program builds its own database at the path in the database member. A non-zero exit
        // stops the test before any process is started.
        ASSERT_EQ(QProcess::execute(program, {"--create-database", database}), 0);
    }
    void Start(QProcess& process, const QStringList& arguments = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the windows run with no display. XDG_CONFIG_HOME sends the
        // settings the program writes into the temporary folder instead of the user's own
        // configuration.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForStarted());
    }
    // The embedded engine holds the database file open once the program has attached it.
    bool HasDatabaseOpen(qint64 pid) const {
        // This works on Linux only. Each entry under /proc/<pid>/fd is a symlink to something the
        // process holds open, and its target is compared exactly with the database path.
        const QDir descriptors(QString("/proc/%1/fd").arg(pid));
        // QDir::System is included so that entries for sockets, pipes and other non-regular
        // targets are listed as well.
        for (const QFileInfo& link : descriptors.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
            if (link.symLinkTarget() == database) return true;
        return false;
    }

    // Members are initialised in declaration order, so folder exists before program and database
    // take their paths from it.
    QTemporaryDir folder;
    QString program = folder.filePath("pelbanor");
    QString database = folder.filePath("DATA/GPELBANORDB.GDB");
};

TEST_F(ProgramProcess, TerminationSignalsEndTheProgramCleanly) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        QProcess process;
        Start(process);
        // This polls up to 200 times at 100 ms, about 20 seconds, for the program to attach its
        // database.
        for (int i = 0; i < 200 && !HasDatabaseOpen(process.processId()); ++i) QThread::msleep(100);
        ASSERT_TRUE(HasDatabaseOpen(process.processId())) << process.readAllStandardError().toStdString();
        QThread::msleep(1500); // past the splash, in the message loop
        ::kill(pid_t(process.processId()), signal);
        // A process killed by the signal's default action would report CrashExit. NormalExit with
        // code 0 means the program handled the signal and ended itself.
        ASSERT_TRUE(process.waitForFinished(15000)) << "signal " << signal << " ignored";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(process.exitCode(), 0) << signal;
    }
}

TEST_F(ProgramProcess, AnUnknownOptionPrintsTheUsageInsteadOfStarting) {
    QProcess process;
    Start(process, {"--bogus"});
    ASSERT_TRUE(process.waitForFinished(15000));
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(QString::fromUtf8("Használat:")));
}

} // namespace
