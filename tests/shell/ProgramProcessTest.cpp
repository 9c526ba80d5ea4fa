// The program as a user starts it: a copy in a folder of its own, with its database beside it.
#include "support/TCupsServer.h"
#include "support/TMailServer.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>

#include <csignal>

namespace {

// Before each test, copies the executable at PROGRAM into a fresh temporary folder and makes the
// DATA folder. The copied program itself creates the database there and must exit with 0.
class ProgramProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::copy(PROGRAM, program));
        ASSERT_TRUE(QDir(folder.path()).mkpath("DATA"));
        ASSERT_EQ(QProcess::execute(program, {"--create-database", database}), 0);
    }
    void Start(QProcess& process, const QStringList& arguments = {}) {
        // The offscreen platform needs no display. XDG_CONFIG_HOME inside the temporary folder
        // puts the user's store at `userStore`.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForStarted());
    }
    // Once the program has attached its book (and put its own signal handlers back over the engine's)
    // it notes the book in the user's store: started without one, it is attached when the store is there.
    bool WaitUntilAttached(QProcess& process) const {
        // Polls up to 60 s in 50 ms steps. Returns false if the time runs out or the program exits
        // first.
        const QDeadlineTimer deadline(60000);
        while (!QFile::exists(userStore))
            if (deadline.hasExpired() || process.waitForFinished(50)) return false;
        return true;
    }

    // Declared first, because the paths below are built from it in their initialisers.
    QTemporaryDir folder;
    QString program = folder.filePath("pelbanor");
    QString database = folder.filePath("DATA/GPELBANORDB.GDB");
    QString userStore = folder.filePath("config/pelbanor/userstore.ini");
};

TEST_F(ProgramProcess, TerminationSignalsEndTheProgramCleanly) {
    // Each signal gets its own run. The store is removed first, so the wait sees only this run's
    // store.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        QProcess process;
        QFile::remove(userStore);
        Start(process);
        ASSERT_TRUE(WaitUntilAttached(process)) << process.readAllStandardError().toStdString();
        ::kill(pid_t(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(15000)) << "signal " << signal << " ignored";
        // A normal exit with code 0 means the program handled the signal and ended by itself, not
        // by the signal's default action.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(process.exitCode(), 0) << signal;
    }
}

TEST_F(ProgramProcess, AnUnknownOptionPrintsTheUsageInsteadOfStarting) {
    QProcess process;
    Start(process, {"--bogus"});
    ASSERT_TRUE(process.waitForFinished(15000));
    EXPECT_NE(process.exitCode(), 0);
    // An unknown option prints the usage line on standard error.
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(QString::fromUtf8("Használat:")));
}

class PrintoutFromTheCommandLine : public ProgramProcess {
protected:
    // The database is made again with --demo. The tests below print voucher HUF000002 and the cash
    // report from it.
    void SetUp() override {
        ProgramProcess::SetUp();
        ASSERT_TRUE(QFile::remove(database));
        ASSERT_EQ(QProcess::execute(program, {"--create-database", database, "--demo"}), 0);
    }
    // Runs the program to the end; its exit code, what it said in `said`.
    int RunToEnd(const QStringList& arguments, QString& said) {
        QProcess process;
        Start(process, arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        said = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }
    // pdftotext with -layout keeps columns in place, and "-" sends the text to standard output.
    static QString PdfText(const QString& path) {
        QProcess text;
        text.start("pdftotext", {"-layout", path, "-"});
        text.waitForFinished();
        return QString::fromUtf8(text.readAllStandardOutput());
    }
};

TEST_F(PrintoutFromTheCommandLine, PrintsToPdfAndRefusesAnUnknownNumber) {
    const QString pdf = folder.filePath("bizonylat.pdf");
    QString said;
    ASSERT_EQ(RunToEnd({"--print-voucher", "HUF000002", "--pdf", pdf}, said), 0) << said.toStdString();
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QString::fromUtf8("PÉNZTÁRBIZONYLAT"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Azaz "))) << text.toStdString();

    const QString none = folder.filePath("nincs.pdf");
    EXPECT_NE(RunToEnd({"--print-voucher", "HUF999999", "--pdf", none}, said), 0);
    EXPECT_TRUE(said.contains(QString::fromUtf8("Nincs ilyen számú bizonylat"))) << said.toStdString();
    EXPECT_FALSE(QFile::exists(none));
    // Zero copies is refused with code 2, the code the restore cases expect for a usage error.
    EXPECT_EQ(RunToEnd({"--print-voucher", "HUF000002", "--pdf", pdf, "--copies", "0"}, said), 2);
}

TEST_F(PrintoutFromTheCommandLine, WritesTheCashReportOfAPeriod) {
    const QString pdf = folder.filePath("jelentes.pdf");
    QString said;
    ASSERT_EQ(RunToEnd({"--cash-report", "HUF", "--pdf", pdf}, said), 0) << said.toStdString();
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QString::fromUtf8("IDŐSZAKI PÉNZTÁRJELENTÉS"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("nyitott időszak"))) << text.toStdString();
    // The balance is digits with space separators, a decimal comma and two decimals, ending the
    // line.
    EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8("Egyenleg:\\s+[0-9  ]+,[0-9]{2}\\n"))))
        << text.toStdString();
    // With --period 1, the report covers the first closing's period, shown as a dotted range.
    ASSERT_EQ(RunToEnd({"--cash-report", "HUF", "--period", "1", "--pdf", pdf}, said), 0) << said.toStdString();
    EXPECT_TRUE(PdfText(pdf).contains(QRegularExpression("Időszak:\\s+[0-9.]+-[0-9.]+")));
    EXPECT_NE(RunToEnd({"--cash-report", "HUF", "--period", "99", "--pdf", pdf}, said), 0);
    EXPECT_TRUE(said.contains(QString::fromUtf8("nincs 99. sorszámú zárása"))) << said.toStdString();
    // A non-numeric period is an argument error, code 2.
    EXPECT_EQ(RunToEnd({"--cash-report", "HUF", "--period", "tegnap", "--pdf", pdf}, said), 2);
}

// "Sent" is said only once the server took the message; a login is never sent where it would go out in
// clear, and the run then fails with the reason.
TEST_F(PrintoutFromTheCommandLine, SendsAVoucherByEmail) {
    TMailServer server;
    ASSERT_TRUE(server.Error().isEmpty()) << server.Error().toStdString();
    const QStringList mail{"--print-voucher", "HUF000002", "--email", "konyvelo@example.hu", "--smtp",
                           QString("127.0.0.1:%1").arg(server.Port())};
    QString said;
    ASSERT_EQ(RunToEnd(mail, said), 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8("Az e-mail elküldve: konyvelo@example.hu"))) << said.toStdString();
    ASSERT_EQ(server.Received().size(), 1);
    // Without --from, the envelope sender is "pelbanor@" followed by the machine's host name.
    EXPECT_TRUE(server.Commands().contains("MAIL pelbanor@" + QSysInfo::machineHostName())) << server.Commands().join(", ").toStdString();
    // The server decodes the received message into JSON whose attachments carry saved file paths.
    const QJsonArray attachments = server.Decode(server.Received().first())["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_TRUE(PdfText(attachments[0]["path"].toString()).contains(QString::fromUtf8("PÉNZTÁRBIZONYLAT")));
    // --email without --smtp is an argument error, code 2.
    EXPECT_EQ(RunToEnd({"--print-voucher", "HUF000002", "--email", "konyvelo@example.hu"}, said), 2);

    // This server offers login but no TLS.
    TMailServer plain(TMailServer::TKind::LoginNoTls);
    ASSERT_TRUE(plain.Error().isEmpty()) << plain.Error().toStdString();
    qputenv("PELBANOR_SMTP_USER", "anna");
    qputenv("PELBANOR_SMTP_PASSWORD", "titok");
    // The guard unsets both variables however the test leaves this scope.
    const auto unset = qScopeGuard([] {
        qunsetenv("PELBANOR_SMTP_USER");
        qunsetenv("PELBANOR_SMTP_PASSWORD");
    });
    // Exit code 1: the reason names STARTTLS, the password never appears in the output, and the
    // server records no command.
    EXPECT_EQ(RunToEnd({"--cash-report", "HUF", "--email", "konyvelo@example.hu", "--smtp", QString("127.0.0.1:%1").arg(plain.Port()),
                        "--from", "anna@example.hu"},
                       said),
              1);
    EXPECT_TRUE(said.contains("STARTTLS")) << said.toStdString();
    EXPECT_FALSE(said.contains("titok"));
    EXPECT_TRUE(plain.Commands().isEmpty()) << plain.Commands().join(", ").toStdString();
}

// --export writes the format its file's extension names; an unknown extension, two outputs at once
// and a target that cannot be written are refused, the last one with a non-zero exit and the reason.
TEST_F(PrintoutFromTheCommandLine, ExportsByTheFilesExtension) {
    QString said;
    const QString text = folder.filePath("bizonylat.txt");
    // The .txt extension selects plain text.
    ASSERT_EQ(RunToEnd({"--print-voucher", "HUF000002", "--export", text}, said), 0) << said.toStdString();
    QFile written(text);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(written.readAll()).contains(QString::fromUtf8("PÉNZTÁRBIZONYLAT")));
    const QString html = folder.filePath("jelentes.html");
    ASSERT_EQ(RunToEnd({"--cash-report", "HUF", "--export", html}, said), 0) << said.toStdString();
    EXPECT_TRUE(QFileInfo(html).size() > 0);

    // The .doc extension is unknown. It is refused as an argument error with a message naming the
    // problem.
    EXPECT_EQ(RunToEnd({"--print-voucher", "HUF000002", "--export", folder.filePath("bizonylat.doc")}, said), 2);
    EXPECT_TRUE(said.contains(QString::fromUtf8("Ismeretlen fájltípus"))) << said.toStdString();
    // --pdf and --export together are an argument error.
    EXPECT_EQ(RunToEnd({"--cash-report", "HUF", "--pdf", folder.filePath("a.pdf"), "--export", html}, said), 2);
    // /dev/full opens but every write fails for lack of space. The error text names the path.
    EXPECT_NE(RunToEnd({"--print-voucher", "HUF000002", "--pdf", "/dev/full"}, said), 0);
    EXPECT_TRUE(said.contains("/dev/full")) << said.toStdString();
}

// A real print queue writes each copy it is sent; an unknown queue is an error, never another printer.
TEST_F(PrintoutFromTheCommandLine, PrintsOnARealQueueByName) {
    // A local CUPS server with queue kQueue. Files it already holds are listed first, so only new
    // ones are counted.
    TCupsServer cups;
    ASSERT_TRUE(cups.Error().isEmpty()) << cups.Error().toStdString();
    const QStringList before = cups.WrittenFiles();
    QString said;
    ASSERT_EQ(RunToEnd({"--print-voucher", "HUF000002", "--printer", TCupsServer::kQueue, "--copies", "2"}, said), 0)
        << said.toStdString();
    // Waits for two new files, one per copy.
    const QStringList written = cups.WaitForNewFiles(before, 2);
    ASSERT_EQ(written.size(), 2);
    for (const QString& file : written) {
        // The queue's converter keeps the page, not the text's encoding: the page is what is checked.
        QProcess info;
        info.start("pdfinfo", {file});
        info.waitForFinished();
        const QString facts = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(facts.contains(QRegularExpression("Pages:\\s+1\\n"))) << facts.toStdString();
        // Each copy is a single A4 page.
        EXPECT_TRUE(facts.contains("595 x 842 pts (A4)")) << facts.toStdString();
        QFile::remove(file);
    }
    EXPECT_NE(RunToEnd({"--print-voucher", "HUF000002", "--printer", "NincsIlyenNyomtato"}, said), 0);
    EXPECT_TRUE(said.contains(QString::fromUtf8("Ismeretlen nyomtató: „NincsIlyenNyomtato”"))) << said.toStdString();
}

// A script moves the partner list: out to a file, one cell changed, back in; a bad file says every
// problem numbered and stores nothing.
TEST_F(PrintoutFromTheCommandLine, ExportsAndImportsThePartners) {
    const QString csv = folder.filePath("partnerek.csv");
    QString said;
    ASSERT_EQ(RunToEnd({"--export-partners", csv}, said), 0) << said.toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The export is read as Latin-1 with CRLF line ends, empty lines dropped. At least the header
    // and two rows must come back.
    QStringList lines = QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    file.close();
    ASSERT_GE(lines.size(), 3);
    // The column is found by its header name, not by position.
    const int nameColumn = int(lines[0].split(';').indexOf("PNEVE2"));
    QStringList cells = lines[1].split(';');
    cells[nameColumn] = "Második sor";
    lines[1] = cells.join(';');
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join("\r\n").toLatin1()); // the bytes as written, one cell changed
    file.close();
    ASSERT_EQ(RunToEnd({"--import-partners", csv}, said), 0) << said.toStdString();
    // One row changed. The rest, all lines but the header and the changed row, are unchanged.
    EXPECT_TRUE(said.contains(QString::fromUtf8("Módosított: 1\nVáltozatlan: %1").arg(lines.size() - 2))) << said.toStdString();

    const QString bad = folder.filePath("rossz.csv");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Four lines: a header, a row with an empty name, a valid row, and a row with only a name. The
    // text is written as single-byte bytes.
    file.write("PNEVE1;IRSZ1;VAROS1;CIM1\r\n;7621;P\xe9" "cs;F\xf5 utca 1.\r\nRendben;7621;P\xe9" "cs;F\xf5 utca 2.\r\nX;;;\r\n");
    file.close();
    // The bad content was written through the same QFile, so partnerek.csv is moved away until the
    // export below writes it again.
    file.rename(bad);
    EXPECT_EQ(RunToEnd({"--import-partners", bad}, said), 1);
    EXPECT_TRUE(said.contains(QString::fromUtf8("1. 2. sor: Partner nevét meg kell adnia!"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8("2. 4. sor: Partner címét(1)"))) << said.toStdString();
    ASSERT_EQ(RunToEnd({"--export-partners", csv}, said), 0);
    QFile exported(csv);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_FALSE(exported.readAll().contains("Rendben")); // nothing of the bad file was stored

    // A wrong extension, a missing file argument, and export and import together are each an
    // argument error, code 2.
    for (const QStringList& wrong : {QStringList{"--export-partners", folder.filePath("p.txt")}, QStringList{"--import-partners"},
                                     QStringList{"--export-partners", csv, "--import-partners", csv}})
        EXPECT_EQ(RunToEnd(wrong, said), 2) << wrong.join(' ').toStdString();
}

} // namespace

TEST_F(ProgramProcess, BackupAndRestoreFromTheCommandLine) {
    const QString backupFile = folder.filePath("konyv.fbk");
    QProcess backup;
    // The backup run must end with 0 and leave a note in the Settings.ini beside the program.
    Start(backup, {"--backup", backupFile});
    ASSERT_TRUE(backup.waitForFinished(60000));
    EXPECT_EQ(backup.exitCode(), 0) << backup.readAllStandardError().toStdString();
    QFile settings(folder.filePath("Settings.ini"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("LASTBACKUPPELBANORDB=")); // the note is written
    settings.close();
    // A line break in the path cannot write a line of its own into Settings.ini.
    QProcess injected;
    // A path with a newline followed by an ini line.
    Start(injected, {"--backup", folder.filePath("x\nSERVER_PELBANORDB=gonosz.fbk")});
    ASSERT_TRUE(injected.waitForFinished(60000));
    EXPECT_EQ(injected.exitCode(), 0) << injected.readAllStandardError().toStdString();
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    // No line of its own starting with the injected key may appear in the file.
    EXPECT_FALSE(settings.readAll().contains("\nSERVER_PELBANORDB=gonosz"));
    settings.close();
    const struct {
        QStringList arguments;
        int exitCode;
        QString said;
    } cases[] = {
        {{"--restore", backupFile, "--to", folder.filePath("DATA/VISSZA.GDB")}, 0, "Az adatbázis visszatöltve"},
        {{"--restore", backupFile, "--to", folder.filePath("DATA/VISSZA.GDB")}, 1, "Már van ilyen fájl"},
        {{"--restore", backupFile, "--to", database}, 1, "A használatban levő adatbázis nem írható felül"},
        {{"--restore", backupFile}, 2, "Használat:"},
    };
    for (const auto& test : cases) {
        // Each case's arguments are named in any failure it reports.
        SCOPED_TRACE(test.arguments.join(' ').toStdString());
        QProcess process;
        Start(process, test.arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), test.exitCode);
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(test.said));
    }
}
