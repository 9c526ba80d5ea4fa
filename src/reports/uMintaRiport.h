#pragma once
// The frame every printout shares: the report definition, a one-row parameter record that every
// layout can read (title, company lines, user, copy marker), and the one print procedure that
// decides between the preview and the printer, how many copies to print and how each is marked.
#include "platform/uMemTable.h"
#include "platform/uReport.h"
#include "settings/uSettings.h"

#include <QObject>
#include <QStringList>

#include "reports/uReportExport.h"
#include "reports/uReportOutput.h"

class TMintaDm;

// Copies are kept within these bounds wherever they come from.
constexpr int kMaxCopies = 999;

// Printing without a window (the command line): settings that would send a printout to the preview
// are overruled by the printer asked for, and said so on stderr.
void SetWindowlessPrinting(bool windowless);

// A field of a data set as a layout's text shows it: "[DataSet.FIELD]".
QString FieldText(const QString& dataSet, const QString& field);

class TMintaRiport : public QObject {
    Q_OBJECT
public:
    // The name identifies the report, e.g. as the title of its PDF. The company's lines come from the
    // book's settings, the user is who prints.
    TMintaRiport(const QString& reportObjectName, TMintaDm& book, const QString& user);
    ~TMintaRiport() override;

    virtual void InitParams();
    virtual void SetCompanyInfo(const TCegInfo& info);
    virtual void ApplyPrinterSetting(const QString& reportName);
    // output is "Screen" or "Printer". False when a pass failed; the failure has been shown.
    virtual bool PrintReport(const QString& reportName, int copies, const QString& output);
    virtual void ReportHook1() {}
    virtual void ReportHook2() {}

    // Writes one field of the parameter row; a name that is no field is ignored.
    void SetParam(const QString& fieldName, const QString& value);
    static int DefaultCopies(const QString& reportName);

    // The pages built afresh from the data.
    TPreparedReport Prepare();
    virtual TReportDataSets DataSets();
    QString Title() const;
    // The document properties an export writes: the PDF's title, author, producer and creator.
    TExportInfo ExportInfo() const;

    TReportDefinition Riport;
    QString PrinterName = QStringLiteral("Default");
    bool ShowPrintDialog = false;
    TMemTable Params; // "Paramterek"
    QString PdfAuthor;
    QString PdfTitle;
    QString PdfProducer;
    QString PdfCreator;
    // What the e-mail of the printout starts with: the sender's name and company, and the lines of
    // the message (the company's data).
    QString EmailSenderName;
    QString EmailSenderCompany;
    QStringList EmailBodyLines;

protected:
    // The page footer every report inherits: a line and "Oldal: n / m".
    void AddPageFooter(double height);
    TMintaDm& Book() const { return m_book; }

private:
    void ShowPrintFailure(const EError& error, int printedCopies);

    TMintaDm& m_book;
    QString m_user;
};

class TMintaRiportDataSet : public TMintaRiport {
    Q_OBJECT
public:
    TMintaRiportDataSet(const QString& reportObjectName, TMintaDm& book, const QString& user);

    void SetFilter(const QString& filterText, const QString& headerText);
    TReportDataSets DataSets() override;

    TMemTable MM; // "MMDB"
    TMemTable TT; // "TTDB"
};
