#pragma once
// "E-mail küldése": a printout sent as an attachment, with the company's data as the text of the
// message. The server, port and sender are remembered for the next time; the password never is.
#include "framework/uMintaFrmCommon.h"
#include "platform/uReport.h"

#include "reports/uReportMail.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class TMintaRiport;

class TFrmEmailKuldes : public TMintaFrmDialog {
    Q_OBJECT
public:
    TFrmEmailKuldes(QWidget* parent, TMintaRiport& report, const TPreparedReport& pages);

    // Sends the printout and closes the window; a refused field or a failed sending is said and the
    // window stays open with everything typed.
    void Send();

    QLineEdit* eCimzett;
    QLineEdit* eTargy;
    QPlainTextEdit* eSzoveg;
    QLineEdit* eFeladoNeve;
    QLineEdit* eCeg;
    QLineEdit* eFeladoCime;
    QCheckBox* eVisszaigazolas;
    QComboBox* eFormatum;
    QLineEdit* eKiszolgalo;
    QSpinBox* ePort;
    QLineEdit* eFelhasznalo;
    QLineEdit* eJelszo;

protected:
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

private:
    void BuildFields();
    TMailMessage Message() const;
    TSmtpServer Server() const;

    TMintaRiport& m_report;
    const TPreparedReport& m_pages;
};

// Shows the window over the prepared pages of the report; true when the e-mail was sent.
bool SendReportByEmail(QWidget* parent, TMintaRiport& report, const TPreparedReport& pages);
