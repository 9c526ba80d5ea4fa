/*
 * Builds the frame shared by all printouts and prints them. The constructor registers the
 * parameter fields from a table, sets the margins and the header and footer bands, then fills the
 * one-row parameter record with the title, user, page flags and company data. The printer name and
 * default copy count are read per report from the PRINTERS section of the ini. PrintReport settles
 * on screen or printer and on a copy count, then on each pass marks the row and prepares the pages
 * afresh; it previews once or prints every copy. TMintaRiportDataSet adds two more tables and
 * offers them to layouts by name next to the parameters.
 */
#include "reports/uMintaRiport.h"

#include "appcore/uToolIni.h"
#include "appcore/uToolMessage.h"
#include "toolkit/uToolString.h"

#include <algorithm>
#include <cstdio>

namespace {

// Set by SetWindowlessPrinting and read only in PrintReport, where it turns a screen output into
// printer output.
bool g_windowlessPrinting = false;

const QString kPrinters = QStringLiteral("PRINTERS");

struct TParamField {
    const char* name;
    TFieldKind kind;
    int size;
};

// The constructor turns each entry into a field of Params, in this order, passing the third value
// as the field size; Memo and Float entries pass 0.
const TParamField kParamFields[] = {
    {"PELDANYSZAM", TFieldKind::String, 40},        {"BIZONYLATNEVE", TFieldKind::String, 120},
    {"SZUROFELTETEL", TFieldKind::Memo, 0},         {"CEGNEVE1", TFieldKind::String, 120},
    {"CEGNEVE2", TFieldKind::String, 120},          {"CEGADOSZAMA", TFieldKind::String, 90},
    {"CEGBANKSZAMLASZAMA", TFieldKind::String, 90}, {"CEGTELEFON", TFieldKind::String, 90},
    {"CEGTELEFON2", TFieldKind::String, 90},        {"CEGWEB", TFieldKind::String, 40},
    {"CEGCIME1", TFieldKind::String, 120},          {"CEGCIME2", TFieldKind::String, 120},
    {"CEGMOBIIL", TFieldKind::String, 40},          {"FELHKOD", TFieldKind::String, 40},
    {"MASOLAT", TFieldKind::String, 40},            {"PAGE2", TFieldKind::String, 1},
    {"PAGE3", TFieldKind::String, 1},               {"PAGE4", TFieldKind::String, 1},
    {"PTKOD", TFieldKind::String, 40},              {"DTOL", TFieldKind::String, 40},
    {"DIG", TFieldKind::String, 40},                {"STMP1", TFieldKind::String, 60},
    {"STMP2", TFieldKind::String, 60},              {"FTMP1", TFieldKind::Float, 0},
    {"FTMP2", TFieldKind::Float, 0},                {"BRUTTOSZOVEGES", TFieldKind::String, 400},
    {"BIZONLYATSZOVEGES", TFieldKind::String, 300}, {"BIZONLYATSZOVEGES2", TFieldKind::String, 200},
    {"BIZONLYATSZOVEGES3", TFieldKind::String, 200}, {"BIZONLYATSZOVEGES4", TFieldKind::String, 200},
    {"FORDITOTTAFA", TFieldKind::String, 120},
};

// Copies to print for the caller's request, before the forced-preview settings.
int RequestedCopies(const QString& reportName, int copies, const QString& output) {
    // A result of 0 makes PrintReport preview instead. Example: copies 0 with PRINTER_DB_X=3 in
    // the ini gives 3, and with no entry gives max(0,1)=1. A positive copies value passes through
    // and the caller caps it.
    if (output != QLatin1String("Printer") || copies == -1) return 0;
    if (copies > 0) return copies;
    return std::max(TMintaRiport::DefaultCopies(reportName), 1);
}

} // namespace

TMintaRiport::TMintaRiport(const QString& reportObjectName, TMintaDm& book, const QString& user)
    : m_book(book), m_user(user) {
    // Must come before InitParams, because SetCompanyInfo takes PdfTitle from objectName().
    setObjectName(reportObjectName);
    // The fields must exist before InitParams opens Params and writes to them.
    for (const TParamField& field : kParamFields) Params.AddField(QString::fromLatin1(field.name), field.kind, field.size);
    Riport.marginLeft = 8;
    Riport.marginRight = 5;
    Riport.marginTop = 5;
    Riport.marginBottom = 5;
    // Both bands start 6 high; TMintaRiportDataSet later sets the header to 11 and the footer to
    // 8.
    Riport.AddBand(TBandKind::PageHeader, 6);
    Riport.AddBand(TBandKind::PageFooter, 6);
    InitParams();
}

TMintaRiport::~TMintaRiport() = default;

void TMintaRiport::InitParams() {
    // Closes and reopens Params, then appends the row that every later SetValue and Title read.
    Params.Close();
    Params.Open();
    Params.Append();
    Params.SetValue(QStringLiteral("BIZONYLATNEVE"), QStringLiteral("KIMUTATÁS"));
    Params.SetValue(QStringLiteral("PELDANYSZAM"), QString());
    Params.SetValue(QStringLiteral("FELHKOD"), m_user);
    for (const char* page : {"PAGE2", "PAGE3", "PAGE4"}) Params.SetValue(QString::fromLatin1(page), QStringLiteral("1"));
    // SetCompanyInfo posts the row itself, so the check below posts only if something left it in
    // edit.
    SetCompanyInfo(TSettingsStore::GetCompanyInfo(m_book));
    if (Params.InEditState()) Params.Post();
}

void TMintaRiport::SetCompanyInfo(const TCegInfo& info) {
    // Appends only when there is no row yet, otherwise edits it, so repeated calls keep the record
    // at one row.
    if (!Params.InEditState()) Params.IsEmpty() ? Params.Append() : Params.Edit();
    EmailSenderName = info.Nev1;
    Params.SetValue(QStringLiteral("CEGNEVE1"), info.Nev1);
    Params.SetValue(QStringLiteral("CEGNEVE2"), info.Nev2);
    Params.SetValue(QStringLiteral("CEGADOSZAMA"), info.Adoszam);
    Params.SetValue(QStringLiteral("CEGBANKSZAMLASZAMA"), info.Bankszamlaszam);
    Params.SetValue(QStringLiteral("CEGCIME1"), info.Cim1);
    Params.SetValue(QStringLiteral("CEGCIME2"), info.Cim2);
    Params.SetValue(QStringLiteral("CEGTELEFON"), info.Elerhetoseg1);
    Params.SetValue(QStringLiteral("CEGTELEFON2"), info.Elerhetoseg2);
    // Posted before the PDF and e-mail members are set, because those are plain members and not
    // part of the row.
    Params.Post();
    PdfAuthor = info.Nev1;
    PdfTitle = objectName();
    PdfProducer = info.Nev1;
    PdfCreator = QStringLiteral("Pelbanor házipénztár") + FormatMoney(0.01);
    EmailSenderCompany = info.Nev1;
    // Each label is joined to its value with no space between them.
    EmailBodyLines = {QStringLiteral("Cég neve:") + info.Nev1,     QStringLiteral("Címe:") + info.Cim1,
                      QStringLiteral("Adószám:") + info.Adoszam,   QStringLiteral("Bankszámlaszám:") + info.Bankszamlaszam,
                      QStringLiteral("Telefon:") + info.Elerhetoseg1, QStringLiteral("Egyéb:") + info.Elerhetoseg2};
}

void TMintaRiport::ApplyPrinterSetting(const QString& reportName) {
    // Key "PRINTER_<name>"; a missing or empty entry keeps the current PrinterName, which starts
    // as "Default".
    const QString printer = IniReadString(kPrinters, QStringLiteral("PRINTER_") + reportName, QString());
    if (!printer.isEmpty()) PrinterName = printer;
}

int TMintaRiport::DefaultCopies(const QString& reportName) {
    // Key "PRINTER_DB_<name>", default 0, capped at kMaxCopies; values below 1 are lifted to 1
    // later in RequestedCopies.
    return std::min(IniReadInteger(kPrinters, QStringLiteral("PRINTER_DB_") + reportName, 0), kMaxCopies);
}

void TMintaRiport::SetParam(const QString& fieldName, const QString& value) {
    // Opens a closed table first. A name that is not a field is skipped, but the row is still
    // posted.
    if (!Params.Active()) Params.Open();
    if (!Params.InEditState()) Params.IsEmpty() ? Params.Append() : Params.Edit();
    if (Params.FindField(fieldName) >= 0) Params.SetValue(fieldName, value);
    Params.Post();
}

QString TMintaRiport::Title() const {
    // Reads row 0 directly and gives an empty string when Params is closed or has no row.
    return Params.Active() && !Params.IsEmpty() ? Params.RowValue(0, Params.FindField(QStringLiteral("BIZONYLATNEVE"))).toString()
                                                 : QString();
}

TExportInfo TMintaRiport::ExportInfo() const {
    TExportInfo info{PdfTitle, PdfAuthor, PdfProducer, PdfCreator};
    // Only a code page that is non-empty after trimming replaces the default in TExportInfo.
    const QString codePage = IniReadString(QStringLiteral("PRINTERS"), QStringLiteral("DOTMATRIX_CODEPAGE"), QString()).trimmed();
    if (!codePage.isEmpty()) info.dotMatrixCodePage = codePage;
    return info;
}

void SetWindowlessPrinting(bool windowless) { g_windowlessPrinting = windowless; }

// Example: FieldText("Paramterek", "CEGNEVE1") gives "[Paramterek.CEGNEVE1]".
QString FieldText(const QString& dataSet, const QString& field) { return QStringLiteral("[%1.%2]").arg(dataSet, field); }

TReportDataSets TMintaRiport::DataSets() { return {{QStringLiteral("Paramterek"), &Params}}; }

// DataSets is virtual, so a subclass's extra tables are included in the prepared pages.
TPreparedReport TMintaRiport::Prepare() { return PrepareReport(Riport, DataSets()); }

void TMintaRiport::AddPageFooter(double height) {
    TReportBand* footer = Riport.Band(TBandKind::PageFooter);
    footer->height = height;
    // A rule across the top of the band from x 0 to 195, with the right-aligned page text in the
    // box from 131 to 193.
    footer->AddLine(QPointF(0, 0), QPointF(195, 0));
    footer->AddText(QRectF(131, 1, 62, 5), QStringLiteral("Oldal: [PAGE#] / [TOTALPAGES#]"), TReportFont{10},
                    Qt::AlignRight | Qt::AlignTop);
}

bool TMintaRiport::PrintReport(const QString& reportName, int copies, const QString& output) {
    // An OUTPUT ini entry overrides the output argument, which serves as its default; it is
    // upper-cased to compare with "SCREEN". The copy count below still comes from the argument:
    // "Printer" with copies 2 and OUTPUT=SCREEN previews once.
    QString forced = IniReadString(kPrinters, QStringLiteral("OUTPUT"), output).toUpper();
    int count = std::min(RequestedCopies(reportName, copies, output), kMaxCopies);
    // PRINTERSTOP=1 forces the preview whatever was asked.
    if (IniReadInteger(kPrinters, QStringLiteral("PRINTERSTOP"), 0) == 1) {
        forced = QStringLiteral("SCREEN");
        count = 0;
    }
    // Any path that leaves zero copies, including an output of "Screen", becomes a single preview
    // pass.
    if (count == 0) {
        forced = QStringLiteral("SCREEN");
        count = 1;
    }
    // Without a window, a preview becomes printing with copies clamped: -1 or 0 give 1 and 1500
    // gives 999. The ini default count is not consulted here.
    if (forced == QLatin1String("SCREEN") && g_windowlessPrinting) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(QStringLiteral("A Settings.ini a képernyőre küldené a nyomtatást; a parancssor kérésére a "
                                               "nyomtatóra megy.")));
        forced = QStringLiteral("PRINTER");
        count = std::clamp(copies, 1, kMaxCopies);
    }
    // The marker is set before each Prepare, so every copy's pages carry their own copy number.
    for (int copy = 1; copy <= count; ++copy) {
        // With copies 0 both markers are cleared; otherwise pass n writes "n.példány/issue" and
        // MASOLAT is left as it is.
        if (copies == 0) {
            SetParam(QStringLiteral("PELDANYSZAM"), QString());
            SetParam(QStringLiteral("MASOLAT"), QString());
        } else {
            SetParam(QStringLiteral("PELDANYSZAM"), QStringLiteral("%1.példány/issue").arg(copy));
        }
        try {
            const TPreparedReport pages = Prepare();
            // The preview returns after the first pass, so a count above 1 never opens several
            // previews.
            if (forced == QLatin1String("SCREEN")) {
                ShowPrintDialog = true;
                ReportOutput().Preview(*this, pages);
                return true;
            }
            ReportOutput().Print(*this, pages, PrinterName);
        } catch (const ENoPrinter& error) {
            // With no printer to print on, the printout can still be looked at.
            if (Confirm(error.Message() + QStringLiteral("\rMegtekinti a képernyőn?")) == AnswerYes)
                ReportOutput().Preview(*this, Prepare());
            // False even when the user chose to look at the pages on screen.
            return false;
        } catch (const EError& error) {
            // copy - 1 is the number of copies finished before the failing pass; a failure on the
            // third pass reports 2.
            ShowPrintFailure(error, copy - 1);
            return false;
        }
    }
    return true;
}

void TMintaRiport::ShowPrintFailure(const EError& error, int printedCopies) {
    QString text = QStringLiteral("A nyomtatás nem sikerült!\r") + error.Message();
    // The count of finished copies is added only when at least one copy was printed.
    if (printedCopies > 0) text += QStringLiteral("\rElkészült példányok: %1").arg(printedCopies);
    ShowError(text);
}

TMintaRiportDataSet::TMintaRiportDataSet(const QString& reportObjectName, TMintaDm& book, const QString& user)
    : TMintaRiport(reportObjectName, book, user) {
    TT.AddField(QStringLiteral("FILTERTEXT"), TFieldKind::String, 800);
    TT.AddField(QStringLiteral("HEADERTEXT"), TFieldKind::String, 600);
    // The header is taller than the base's 6, to hold the filter and header texts.
    Riport.Band(TBandKind::PageHeader)->height = 11;
    AddPageFooter(8);
}

void TMintaRiportDataSet::SetFilter(const QString& filterText, const QString& headerText) {
    // Resets TT to a single row holding the two texts, the same way InitParams resets Params.
    TT.Close();
    TT.Open();
    TT.Append();
    TT.SetValue(QStringLiteral("FILTERTEXT"), filterText);
    TT.SetValue(QStringLiteral("HEADERTEXT"), headerText);
    TT.Post();
}

TReportDataSets TMintaRiportDataSet::DataSets() {
    // Starts from the base sets so "Paramterek" stays available; an entry with the same name would
    // be replaced by assignment.
    TReportDataSets sets = TMintaRiport::DataSets();
    sets[QStringLiteral("MMDB")] = &MM;
    sets[QStringLiteral("TTDB")] = &TT;
    return sets;
}
