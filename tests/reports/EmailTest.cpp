// A printout sent by e-mail to a real SMTP server on loopback, read back with Python's email module.
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "cashdesk/CashDeskTestSupport.h"
#include "mail/uSmtpMail.h"
#include "reports/uFrmEmailKuldes.h"
#include "reports/uRepPenztarBizonylat.h"
#include "settings/uSettings.h"
#include "support/TMailServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Runs pdftotext with "-" as the output name so the text arrives on standard output, and returns
// it as UTF-8. A wait that fails within QProcess's default time is recorded as a failure, yet
// whatever output was read is still returned.
QString PdfText(const QString& path) {
    QProcess text;
    text.start("pdftotext", {path, "-"});
    EXPECT_TRUE(text.waitForFinished());
    return QString::fromUtf8(text.readAllStandardOutput());
}

// Each test starts from a HUF cash desk with the company records stored and one voucher posted,
// its report loaded and prepared. The report and pages are then shared by the dialog windows and
// the direct SendMail calls.
class EmailTest : public CashDeskTest {
protected:
    void SetUp() override {
        CashDeskTest::SetUp();
        ASSERT_TRUE(Open("HUF", 100000));
        // These records are what the tests read back. eNEV1 feeds the sender name and company
        // fields and the From and Organization headers, and each record becomes one line of the
        // mail body, in this order.
        TSettingsStore::StoreSettingsRecord(program.Module(), {QString::fromUtf8("eNEV1=Árvíztűrő Kft."),
                                             QString::fromUtf8("eCIM1=Szeged, Fő utca 1."),
                                             "eADOSZAM=12345678-2-06", "eBANKSZAMLASZAM=11773016-11111111",
                                             "eELERHETOSEG1=+36 62 123 456", "eELERHETOSEG2=iroda"});
        // An empty id means no voucher was posted, so the test stops here rather than loading
        // nothing.
        const QString voucherId = Voucher("HUF", 1, {1000, 234.56});
        ASSERT_FALSE(voucherId.isEmpty());
        report = std::make_unique<TRepPenztarBizonylat>(dmMain->DatabaseModule(), dmMain->UserName()); // reads the company data stored above
        ASSERT_TRUE(report->LoadVoucher(voucherId));
        // Prepared once in SetUp; the same pages object is handed to every dialog a test opens.
        pages = report->Prepare();
    }
    // A message that passes every check, to the server on loopback.
    static TMailMessage GoodMessage() {
        // senderCompany and the server are not set here; cases that need them set them on the
        // returned copy.
        TMailMessage message;
        message.recipient = "konyvelo@example.hu";
        message.subject = "Bizonylat";
        message.senderName = "Pénztár";
        message.senderAddress = "penztar@example.hu";
        return message;
    }
    // Points the client at the test server's own port on 127.0.0.1. User and password stay at
    // their defaults, so a case that needs credentials sets them on the returned copy.
    static TSmtpServer Loopback(const TMailServer& server) {
        TSmtpServer smtp;
        smtp.host = "127.0.0.1";
        smtp.port = server.Port();
        return smtp;
    }
    // Returns the EError message when SendMail throws one and an empty string when the sending
    // goes through, so each caller can check a wording with contains. An exception of any other
    // type is not caught here and ends the test.
    static QString SendingFailure(const TMailMessage& message, const TSmtpServer& server) {
        try {
            SendMail(message, server);
        } catch (const EError& error) {
            return error.Message();
        }
        return {};
    }

    // Held by pointer because it can only be built after SetUp has stored the company records and
    // posted the voucher.
    std::unique_ptr<TRepPenztarBizonylat> report;
    TPreparedReport pages;
};

TEST_F(EmailTest, TheDialogSendsTheVoucherAsPdfWithTheCompanyLinesAndAReadReceipt) {
    TMailServer server;
    // A non-empty Error() means the server is not usable; its text is printed and the test stops.
    ASSERT_TRUE(server.Error().isEmpty()) << server.Error().toStdString();
    {
        // The inner scope destroys this dialog before the checks, so the second window opened at
        // the end starts from what the sending left behind, not from a live dialog.
        TFrmEmailKuldes dialog(nullptr, *report, pages);
        // Without any typing, the dialog offers PDF, port 25, the stored company name as sender
        // and company, and a read receipt.
        EXPECT_EQ(dialog.eFormatum->currentText(), "PDF-fájl");
        EXPECT_EQ(dialog.ePort->value(), 25);
        EXPECT_EQ(dialog.eFeladoNeve->text(), QString::fromUtf8("Árvíztűrő Kft."));
        EXPECT_EQ(dialog.eCeg->text(), QString::fromUtf8("Árvíztűrő Kft."));
        EXPECT_TRUE(dialog.eVisszaigazolas->isChecked());
        dialog.eCimzett->setText("konyvelo@example.hu");
        dialog.eFeladoCime->setText("penztar@example.hu");
        dialog.eKiszolgalo->setText("127.0.0.1");
        // The test server listens on its own port, not 25, so the port field must be changed as
        // well as the host.
        dialog.ePort->setValue(server.Port());
        dialog.BtnRogzit->click();
        // On a refusal, the last message shown to the user is printed to tell why.
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << LastMessage().toStdString();
    }
    EXPECT_EQ(LastMessage(), QString::fromUtf8("Az e-mail elküldve: konyvelo@example.hu"));
    ASSERT_EQ(server.Received().size(), 1);
    // The server records the envelope as bare addresses, so these lines prove the typed sender and
    // recipient reached the SMTP dialogue itself, not only the headers.
    EXPECT_TRUE(server.Commands().contains("MAIL penztar@example.hu"));
    EXPECT_TRUE(server.Commands().contains("RCPT konyvelo@example.hu"));

    // Decode returns the message as JSON with headers, body and attachments keys, read one by one
    // below.
    const QJsonObject mail = server.Decode(server.Received().first());
    const QJsonObject headers = mail["headers"].toObject();
    EXPECT_EQ(headers["To"].toString(), "konyvelo@example.hu");
    // The subject is the printout's own heading, the same text looked for in the PDF below.
    EXPECT_EQ(headers["Subject"].toString(), QString::fromUtf8("KIADÁSI PÉNZTÁRBIZONYLAT"));
    // From carries the company name in quotes before the address, while
    // Disposition-Notification-To, the read-receipt header, has it bare.
    EXPECT_EQ(headers["From"].toString(), QString::fromUtf8("\"Árvíztűrő Kft.\" <penztar@example.hu>"));
    EXPECT_EQ(headers["Organization"].toString(), QString::fromUtf8("Árvíztűrő Kft."));
    EXPECT_EQ(headers["Disposition-Notification-To"].toString(),
              QString::fromUtf8("Árvíztűrő Kft. <penztar@example.hu>"));
    // Splitting on CRLF or LF and skipping empty parts makes the check ignore line endings and
    // blank lines. The six lines must follow the six stored records in the same order.
    EXPECT_EQ(
        mail["body"].toString().split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts),
        QStringList({QString::fromUtf8("Cég neve:Árvíztűrő Kft."),
                     QString::fromUtf8("Címe:Szeged, Fő utca 1."), QString::fromUtf8("Adószám:12345678-2-06"),
                     QString::fromUtf8("Bankszámlaszám:11773016-11111111"),
                     QString::fromUtf8("Telefon:+36 62 123 456"), QString::fromUtf8("Egyéb:iroda")}));
    const QJsonArray attachments = mail["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    // The attachment name is fixed and does not follow the report's title; path is where the
    // decoded PDF was saved.
    EXPECT_EQ(attachments[0]["name"].toString(), "kimutatas.pdf");
    EXPECT_EQ(attachments[0]["type"].toString(), "application/pdf");
    const QString text = PdfText(attachments[0]["path"].toString());
    // On a miss, both the looked-for string and the whole extracted text are printed.
    for (const char* printed : {"KIADÁSI PÉNZTÁRBIZONYLAT", "Kovács János", "Árvíztűrő Kft.", "HUF000001"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(printed))) << printed << "\n" << text.toStdString();

    // The next window starts with the server, port and sender sent with; never with the password.
    TFrmEmailKuldes next(nullptr, *report, pages);
    EXPECT_EQ(next.eKiszolgalo->text(), "127.0.0.1");
    EXPECT_EQ(next.ePort->value(), server.Port());
    EXPECT_EQ(next.eFeladoCime->text(), "penztar@example.hu");
    EXPECT_TRUE(next.eJelszo->text().isEmpty());
}

// The client must not hand a password to a server that offers no encryption, and must use STARTTLS
// when it is offered (here with a certificate nobody trusts, so the sending fails instead of going
// out in clear). Either way the server receives nothing, not even the sender.
TEST_F(EmailTest, NothingGoesOutWhereTheConnectionCannotBeEncrypted) {
    // kind picks how the test server behaves, and said is a fragment the error must contain. The
    // TLS case has empty credentials, so it shows that an offered STARTTLS is used even without a
    // login.
    struct TCase {
        TMailServer::TKind kind;
        const char* user;
        const char* password;
        const char* said;
    } cases[] = {
        {TMailServer::TKind::LoginNoTls, "anna", "titok", "nem kínál titkosított kapcsolatot (STARTTLS)"},
        {TMailServer::TKind::UntrustedTls, "", "", "tanúsítványa nem hiteles"},
    };
    for (const TCase& c : cases) {
        TMailServer server(c.kind);
        ASSERT_TRUE(server.Error().isEmpty()) << server.Error().toStdString();
        // Each case gets a fresh server, so the Received and Commands checks see only this case's
        // connection.
        TSmtpServer smtp = Loopback(server);
        smtp.user = c.user;
        smtp.password = c.password;
        const QString said = SendingFailure(GoodMessage(), smtp);
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
        EXPECT_TRUE(server.Received().isEmpty());
        // Commands is joined into the failure text to show what reached the server.
        EXPECT_TRUE(server.Commands().isEmpty()) << server.Commands().join(", ").toStdString();
    }
}

// A server that takes the connection and never answers is given up after the time-out.
TEST_F(EmailTest, AServerThatNeverAnswersIsGivenUp) {
    // The system takes the connection into the listening queue; nobody ever answers on it.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    // The guard closes the socket on every way out, including the ASSERTs below that return early.
    const auto close = qScopeGuard([silent] { ::close(silent); });
    // The zeroed port lets bind take any free port; getsockname then writes the chosen one back
    // into address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), length), 0);
    // A backlog of one holds the single connection; because accept is never called, connect
    // succeeds and only the reply is missing, unlike a refused connection.
    ASSERT_EQ(::listen(silent, 1), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    TSmtpServer smtp;
    smtp.host = "127.0.0.1";
    // sin_port is in network byte order, so ntohs turns it into the number the client dials.
    smtp.port = ntohs(address.sin_port);
    // Two seconds keeps the test short; the expected message names this same number of seconds.
    smtp.timeoutSeconds = 2;
    const QString said = SendingFailure(GoodMessage(), smtp);
    EXPECT_TRUE(said.contains(QString::fromUtf8("2 másodpercen belül nem válaszolt"))) << said.toStdString();
}

TEST_F(EmailTest, ALineBreakInAHeaderFieldOrABadAddressIsRefusedBeforeTheServerHearsAnything) {
    TMailServer server;
    ASSERT_TRUE(server.Error().isEmpty()) << server.Error().toStdString();
    // spoil is a plain function pointer, so the lambdas capture nothing; each changes one field of
    // an otherwise good message. The first five put a line break into each text field, including a
    // lone CR and a lone LF. The next three give addresses that are not one plain address, and the
    // last leaves the recipient empty.
    struct TCase {
        void (*spoil)(TMailMessage&);
        const char* said;
    } cases[] = {
        {[](TMailMessage& m) { m.recipient = "konyvelo@example.hu\r\nBcc: x@example.hu"; },
         "„Címzett” mező nem tartalmazhat sortörést"},
        {[](TMailMessage& m) { m.subject = "Bizonylat\r\nBcc: x@example.hu"; },
         "„Tárgy” mező nem tartalmazhat sortörést"},
        {[](TMailMessage& m) { m.senderName = "Pénztár\nBcc: x@example.hu"; },
         "„Feladó neve” mező nem tartalmazhat sortörést"},
        {[](TMailMessage& m) { m.senderCompany = "Kft.\rX-Spam: no"; },
         "„Cég” mező nem tartalmazhat sortörést"},
        {[](TMailMessage& m) { m.senderAddress = "penztar@example.hu>\r\nRCPT TO:<x@example.hu"; },
         "„Feladó címe” mező nem tartalmazhat sortörést"},
        {[](TMailMessage& m) { m.recipient = "konyvelo@example.hu>, x@example.hu"; },
         "„Címzett” mezőben nem érvényes e-mail-cím"},
        {[](TMailMessage& m) { m.recipient = "Könyvelő"; }, "„Címzett” mezőben nem érvényes e-mail-cím"},
        {[](TMailMessage& m) { m.senderAddress = "penztar@"; },
         "„Feladó címe” mezőben nem érvényes e-mail-cím"},
        {[](TMailMessage& m) { m.recipient.clear(); }, "adja meg a(z) „Címzett” mezőt"},
    };
    // One server serves all nine cases. Its command list is checked once after the loop, so no
    // case may reach it.
    for (const TCase& c : cases) {
        TMailMessage message = GoodMessage();
        c.spoil(message);
        // Each send starts from a fresh good message; only the spoiled field and the expected
        // fragment come from the case.
        const QString said = SendingFailure(message, Loopback(server));
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << c.said << " / " << said.toStdString();
    }
    EXPECT_TRUE(server.Commands().isEmpty()) << server.Commands().join(", ").toStdString();

    // The window says it and keeps what was typed.
    TFrmEmailKuldes dialog(nullptr, *report, pages);
    // A recipient without an @ is typed into the window. The click must show the same address
    // error, keep the text as typed and leave the window not accepted.
    dialog.eCimzett->setText("Könyvelő");
    dialog.eKiszolgalo->setText("127.0.0.1");
    dialog.ePort->setValue(server.Port());
    dialog.BtnRogzit->click();
    EXPECT_TRUE(LastMessage().contains(QString::fromUtf8("nem érvényes e-mail-cím")))
        << LastMessage().toStdString();
    EXPECT_EQ(dialog.eCimzett->text(), QString::fromUtf8("Könyvelő"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(server.Received().isEmpty());
}

// ParseSmtpServer reads a "host" or "host:port" text. Per the accepted cases, the port defaults to
// 25, surrounding spaces are trimmed and an IPv6 address keeps its brackets. The refused cases
// cover a port out of range or missing after the colon, spaces, a slash, line breaks, an unclosed
// bracket and a login before the host.
TEST(SmtpServerText, HostAndPortAreReadOrRefused) {
    struct TCase {
        const char* text;
        const char* host; // nullptr: refused
        int port;
    } cases[] = {
        {"mail.example.hu", "mail.example.hu", 25},
        {" mail.example.hu:587 ", "mail.example.hu", 587},
        {"[::1]:2525", "[::1]", 2525},
        {"127.0.0.1", "127.0.0.1", 25},
        {"mail.example.hu:0", nullptr, 0},
        {"mail.example.hu:65536", nullptr, 0},
        {"mail.example.hu:", nullptr, 0},
        {"mail example.hu", nullptr, 0},
        {"mail.example.hu/x", nullptr, 0},
        {"", nullptr, 0},
        {"mail.example.hu\r\nX:1", nullptr, 0},
        {"[::1", nullptr, 0},
        {"anna:titok@mail.example.hu", nullptr, 0},
        {"mail.example.hu:titok", nullptr, 0},
    };
    for (const TCase& c : cases) {
        try {
            const TSmtpServer server = ParseSmtpServer(QString::fromUtf8(c.text));
            // Reaching this line means the text was accepted, which fails the refused cases; the
            // conditional keeps the comparison off a null pointer.
            EXPECT_TRUE(c.host) << c.text;
            EXPECT_EQ(server.host, c.host ? c.host : "") << c.text;
            EXPECT_EQ(server.port, c.port) << c.text;
        } catch (const EError& error) {
            EXPECT_FALSE(c.host) << c.text << ": " << error.Message().toStdString();
            // Two refused texts contain a password-like word, and the error must not repeat it.
            EXPECT_FALSE(error.Message().contains("titok")) << "a login typed here by mistake is shown";
        }
    }
}

} // namespace
