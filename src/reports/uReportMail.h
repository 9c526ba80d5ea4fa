#pragma once
// A printout sent as an e-mail: the message the report starts with, the printout written as its
// attachment, and the server and sender the user sent with last time.
#include "mail/uSmtpMail.h"
#include "reports/uReportExport.h"

class TMintaRiport;

// A file type the printout can be attached as: its caption and its file name extension.
struct TAttachmentFormat {
    QString caption;
    QString extension;
};

// The file types the export writes, PDF first.
QList<TAttachmentFormat> AttachmentFormats();
// The report's own defaults: its title as the subject, the company's lines as the text, the
// company as the sender's name and organisation, the sender's address remembered or the default.
TMailMessage ReportMessage(const TMintaRiport& report, const QString& recipient);
// The pages written in the file type of the extension, named "kimutatas" (a type that makes one
// file per page gives them all). Throws EError when they cannot be written or are too large.
QList<TMailAttachment> ReportAttachments(const TMintaRiport& report, const TPreparedReport& pages,
                                         const QString& extension);

// The server, port and sender address the user sent with last time (per user; never a password).
struct TRememberedMail {
    QString server;
    int port = 25;
    QString sender;
};
TRememberedMail RememberedMail();
void RememberMail(const TRememberedMail& mail);
