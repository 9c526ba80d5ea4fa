/*
 * A modal dialog that sends a prepared printout by e-mail. The constructor fills subject, body and
 * sender fields from the report's default message, and the server and port from the remembered
 * settings. Send then reads the fields into a message, has them checked, writes the attachment in
 * the chosen format, sends, remembers the server and sender, and accepts. An exception from any
 * step leaves Send before RememberMail and accept, so nothing is remembered and the dialog stays
 * open with everything typed.
 */
#include "reports/uFrmEmailKuldes.h"

#include "appcore/uToolMessage.h"
#include "reports/uMintaRiport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

constexpr int kEmailHelpTopic = 116;

QLineEdit* MakeLine(const QString& name, QWidget* parent) {
    auto* line = new QLineEdit(parent);
    line->setObjectName(name);
    return line;
}

// The wait cursor while the server is being talked to; the window cannot be used meanwhile.
class TWaitCursor {
public:
    // Restores the cursor in the destructor, so it comes back even when SendMail throws.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TFrmEmailKuldes::TFrmEmailKuldes(QWidget* parent, TMintaRiport& report, const TPreparedReport& pages)
    : TMintaFrmDialog(parent), m_report(report), m_pages(pages) {
    setWindowTitle(QStringLiteral("E-mail küldése"));
    SetHelpTopic(kEmailHelpTopic);
    resize(560, 600);
    BuildFields();
    BtnRogzit->setText(QStringLiteral("Küldés"));
    BtnRogzit->setToolTip(QStringLiteral("Az e-mail elküldése (F3)"));
    OnClick(BtnRogzit, this, [this] { Send(); });

    // The default message gives the subject, body and sender fields; the recipient stays empty and
    // gets the focus.
    const TMailMessage message = ReportMessage(report, QString());
    eTargy->setText(message.subject);
    eSzoveg->setPlainText(message.bodyLines.join(QLatin1Char('\n')));
    eFeladoNeve->setText(message.senderName);
    eCeg->setText(message.senderCompany);
    eFeladoCime->setText(message.senderAddress);
    eVisszaigazolas->setChecked(message.readReceipt);
    // Only the server and port are taken from the remembered settings; the sender fields come from
    // the report message above.
    const TRememberedMail remembered = RememberedMail();
    eKiszolgalo->setText(remembered.server);
    ePort->setValue(remembered.port);
    eCimzett->setFocus();
}

void TFrmEmailKuldes::BuildFields() {
    auto* form = new QFormLayout(BodyPanel);
    form->setContentsMargins(10, 10, 10, 10);
    eCimzett = MakeLine(QStringLiteral("eCimzett"), BodyPanel);
    eTargy = MakeLine(QStringLiteral("eTargy"), BodyPanel);
    eSzoveg = new QPlainTextEdit(BodyPanel);
    eSzoveg->setObjectName(QStringLiteral("eSzoveg"));
    // Tab moves to the next field instead of typing a tab into the text.
    eSzoveg->setTabChangesFocus(true);
    eFeladoNeve = MakeLine(QStringLiteral("eFeladoNeve"), BodyPanel);
    eCeg = MakeLine(QStringLiteral("eCeg"), BodyPanel);
    eFeladoCime = MakeLine(QStringLiteral("eFeladoCime"), BodyPanel);
    eVisszaigazolas = new QCheckBox(QStringLiteral("Olvasási visszaigazolás kérése"), BodyPanel);
    eVisszaigazolas->setObjectName(QStringLiteral("eVisszaigazolas"));
    eFormatum = new QComboBox(BodyPanel);
    eFormatum->setObjectName(QStringLiteral("eFormatum"));
    for (const TAttachmentFormat& format : AttachmentFormats())
        eFormatum->addItem(format.caption, format.extension);
    eKiszolgalo = MakeLine(QStringLiteral("eKiszolgalo"), BodyPanel);
    ePort = new QSpinBox(BodyPanel);
    ePort->setObjectName(QStringLiteral("ePort"));
    // The spin box keeps the port within the TCP range, so a remembered value outside it is
    // clamped when shown.
    ePort->setRange(1, 65535);
    ePort->setMinimumWidth(80);
    eFelhasznalo = MakeLine(QStringLiteral("eFelhasznalo"), BodyPanel);
    eFelhasznalo->setToolTip(QStringLiteral("Üresen hagyva belépés nélkül küld"));
    eJelszo = MakeLine(QStringLiteral("eJelszo"), BodyPanel);
    // The password is only masked here; RememberMail below is never given it.
    eJelszo->setEchoMode(QLineEdit::Password);

    auto* server = new QHBoxLayout;
    server->addWidget(eKiszolgalo, 1);
    server->addWidget(new QLabel(QStringLiteral("Port:"), BodyPanel));
    server->addWidget(ePort);
    auto* note = new QLabel(
        QStringLiteral("A jelszót a program nem tárolja, és csak titkosított (STARTTLS) kapcsolaton "
                       "küldi el."),
        BodyPanel);
    note->setWordWrap(true);

    form->addRow(QStringLiteral("Címzett:"), eCimzett);
    form->addRow(QStringLiteral("Tárgy:"), eTargy);
    form->addRow(QStringLiteral("Szöveg:"), eSzoveg);
    form->addRow(QStringLiteral("Feladó neve:"), eFeladoNeve);
    form->addRow(QStringLiteral("Cég:"), eCeg);
    form->addRow(QStringLiteral("Feladó címe:"), eFeladoCime);
    form->addRow(QString(), eVisszaigazolas);
    form->addRow(QStringLiteral("Melléklet:"), eFormatum);
    form->addRow(QStringLiteral("SMTP-kiszolgáló:"), server);
    form->addRow(QStringLiteral("Felhasználó:"), eFelhasznalo);
    form->addRow(QStringLiteral("Jelszó:"), eJelszo);
    form->addRow(QString(), note);
}

TMailMessage TFrmEmailKuldes::Message() const {
    TMailMessage message;
    message.recipient = eCimzett->text().trimmed();
    message.subject = eTargy->text();
    // Splitting on newlines matches the join in the constructor; an empty body gives a single
    // empty line.
    message.bodyLines = eSzoveg->toPlainText().split(QLatin1Char('\n'));
    message.senderName = eFeladoNeve->text();
    message.senderCompany = eCeg->text();
    message.senderAddress = eFeladoCime->text().trimmed();
    message.readReceipt = eVisszaigazolas->isChecked();
    return message;
}

TSmtpServer TFrmEmailKuldes::Server() const {
    TSmtpServer server =
        ParseSmtpServer(QStringLiteral("%1:%2").arg(eKiszolgalo->text().trimmed()).arg(ePort->value()));
    server.user = eFelhasznalo->text().trimmed();
    server.password = eJelszo->text();
    return server;
}

void TFrmEmailKuldes::Send() {
    TMailMessage message = Message();
    ComposeMail(message); // the fields are checked before the printout is written
    const TSmtpServer server = Server();
    // The attachment is written only after the fields have been checked, in the format whose
    // extension the chosen entry carries.
    message.attachments = ReportAttachments(m_report, m_pages, eFormatum->currentData().toString());
    {
        const TWaitCursor wait;
        SendMail(message, server);
    }
    // The port is the parsed one from Server; the host text is stored as typed and trimmed, and
    // the password is left out.
    RememberMail({eKiszolgalo->text().trimmed(), server.port, message.senderAddress});
    ShowInfo(QStringLiteral("Az e-mail elküldve: %1").arg(message.recipient), this);
    accept();
}

bool TFrmEmailKuldes::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // The base class handles its own keys first, so they win over F3.
    if (TMintaFrmDialog::FormKeyDown(key, modifiers)) return true;
    if (key != Qt::Key_F3) return false;
    // F3 clicks the button, so it takes the same path as a mouse click.
    BtnRogzit->click();
    return true;
}

bool SendReportByEmail(QWidget* parent, TMintaRiport& report, const TPreparedReport& pages) {
    TFrmEmailKuldes dialog(parent, report, pages);
    // True only when Send reached accept.
    return dialog.exec() == QDialog::Accepted;
}
