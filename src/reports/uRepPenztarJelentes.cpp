/*
 * Lays out the periodic cash report and fills its three tables. MM holds one row with the desk
 * name, the period text, the opening balance and the desk code; FF holds the period's vouchers
 * with their running balances; CC holds the printed rows of the denomination count.
 * PrintCashReport loads a ready voucher list whole and shows it in the preview. WritePeriodPdf
 * streams instead: TVoucherBatches reads the vouchers from a database snapshot one batch at a time
 * into FF, carrying the balance across batches, and each prepared page goes straight into the PDF
 * file. Both paths need LoadCashHeader first, because the running balances start from the opening
 * balance stored in MM.
 */
#include "reports/uRepPenztarJelentes.h"

#include "cashdesk/uCashDesk.h"
#include "cashdesk/uCimletjegyzekAdat.h"
#include "db/uDbHelper.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"
#include "platform/uReport.h"
#include "reports/uReportExportPdf.h"
#include "toolkit/uToolDate.h"
#include "toolkit/uToolString.h"

namespace {

const TReportFont kTitleFont{12, true, false};
const TReportFont kLabelFont{10};
const TReportFont kBoldFont{10, true, false};
const TReportFont kLineFont{8};
const TReportFont kItalicLineFont{8, false, true};
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTop;

// The table name matches the key DataSets gives FF and the name under which WritePeriodPdf passes
// the batch feed.
QString VoucherText(const QString& field) { return FieldText(QStringLiteral("PenztarBiz"), field); }

// The opening balance and both amount columns of each voucher row are printed through this helper,
// right-aligned in the money format.
void AddMoney(TReportBand& band, const QRectF& box, const QString& text, const TReportFont& font) {
    band.AddText(box, text, font, kRight).format = TReportFormat::Money;
}

// With no earlier closing the text is just the open-period words. Otherwise it is the last
// closing's date followed by a dash: a range with no end, because the period is still open.
QString OpenPeriodText(TMintaDm& book, const QString& cashDesk) {
    TMemTable& latest = LastClosing(book, cashDesk);
    if (!HasRows(&latest)) return QStringLiteral("nyitott időszak");
    return QStringLiteral("nyitott időszak ") + FormatShortDate(latest.Value(QStringLiteral("KELT")).toDateTime()) +
           QStringLiteral("-");
}

// The period's vouchers come into the report's list a batch at a time, each with its running
// balance. One snapshot serves every pass over them, so each pass sees the same rows.
class TVoucherBatches {
public:
    // The snapshot query is opened when the object is made, before any page is prepared.
    TVoucherBatches(TMintaDm& book, TRepPenztarJelentes& report, const QString& cashDesk, const QString& closingId)
        : m_report(report), m_query(book.GetDbHelper().OpenSnapshotQuery(PeriodVouchersSql(cashDesk, closingId))) {}

    // Both callbacks capture this, so the object must outlive the page preparation, as it does in
    // WritePeriodPdf.
    TReportFeed Feed() {
        return TReportFeed{[this] { Restart(); }, [this] { return Next(); }};
    }

private:
    // For example, a period of 2500 vouchers comes as batches of 1000, 1000 and 500 rows, and the
    // fourth Next returns false.
    static constexpr int kBatchRows = 1000;

    // Every pass starts with an empty list and the opening balance from MM, so LoadCashHeader must
    // have run before the first pass.
    void Restart() {
        if (m_read) m_query->Reopen(); // a fresh query is read as it is
        m_read = false;
        m_ended = false;
        m_report.FF.Close();
        m_report.FF.Open();
        m_balance = m_report.OpeningBalance();
    }

    // The engine refuses a fetch past the last row: the end is remembered.
    bool Fetch() {
        // Once m_ended is set, the || short-circuits and the query's Next is never called again.
        m_ended = m_ended || !m_query->Next();
        return !m_ended;
    }

    bool Next() {
        // Marks the query as read, so the next Restart reopens it.
        m_read = true;
        if (!Fetch()) return false;
        TMemTable& list = m_report.FF;
        // The list holds only the current batch; the previous batch's rows are dropped.
        list.Close();
        list.Open();
        TTableFiller filler(*m_query, list);
        // Fetch above already moved to the batch's first row, so that row is added before the loop
        // fetches up to 999 more.
        filler.AddCurrentRow();
        for (int row = 1; row < kBatchRows && Fetch(); ++row) filler.AddCurrentRow();
        // The balance carries over: a batch's first row continues from the previous batch's last
        // row.
        m_balance = m_report.AddRunningBalances(m_balance);
        return true;
    }

    TRepPenztarJelentes& m_report;
    std::unique_ptr<TDbQuery> m_query;
    bool m_read = false;
    bool m_ended = false;
    double m_balance = 0;
};

} // namespace

TRepPenztarJelentes::TRepPenztarJelentes(TMintaDm& book, const QString& user)
    : TMintaRiportDataSet(QStringLiteral("RepPenztarJelentes"), book, user) {
    // MM holds the single row that LoadCashHeader fills; PDEV, three characters wide, takes the
    // cash desk code printed beside the opening balance.
    MM.AddField(QStringLiteral("PENZTARNEVE"), TFieldKind::String, 90);
    MM.AddField(QStringLiteral("IDOSZAK"), TFieldKind::String, 120);
    MM.AddField(QStringLiteral("NYITOEGYENLEG"), TFieldKind::Float);
    MM.AddField(QStringLiteral("PDEV"), TFieldKind::String, 3);
    AddVoucherHeaderFields(FF);
    // The count is stored as printed texts, so the title row and the total row fit the same
    // columns as the counted rows.
    CC.AddField(QStringLiteral("CIMLET"), TFieldKind::String, 40);
    CC.AddField(QStringLiteral("DARAB"), TFieldKind::String, 20);
    CC.AddField(QStringLiteral("OSSZEG"), TFieldKind::String, 40);
    SetParam(QStringLiteral("BIZONYLATNEVE"), QStringLiteral("IDŐSZAKI PÉNZTÁRJELENTÉS"));
    // Bands are added in this order; the denomination band comes after the summary, so the count
    // prints below the totals.
    BuildPageHeader();
    BuildVoucherBand();
    BuildSummary();
    BuildDenominationBand();
}

void TRepPenztarJelentes::BuildPageHeader() {
    TReportBand& band = *Riport.Band(TBandKind::PageHeader);
    // The height of 41 leaves room for the column heads at 35 and the rule at 40.1.
    band.height = 41;
    band.AddText(QRectF(60.5, 0, 76, 5), QStringLiteral("IDŐSZAKI PÉNZTÁRJELENTÉS"), kTitleFont, Qt::AlignHCenter | Qt::AlignTop);
    band.AddFrame(QRectF(0, 6, 195, 28));
    band.AddText(QRectF(1, 7, 14, 5), QStringLiteral("Pénztár:"), kLabelFont);
    band.AddText(QRectF(20, 7, 111, 5), QStringLiteral("[MMDB.PENZTARNEVE]"), kBoldFont);
    band.AddText(QRectF(1, 13, 18, 5), QStringLiteral("Cég neve:"), kLabelFont);
    band.AddText(QRectF(20, 13, 111, 5), QStringLiteral("[Paramterek.CEGNEVE1]"), kLabelFont);
    band.AddText(QRectF(1, 19, 18, 5), QStringLiteral("Időszak:"), kLabelFont);
    band.AddText(QRectF(20, 19, 111, 5), QStringLiteral("[MMDB.IDOSZAK]"), kLabelFont);
    band.AddText(QRectF(1, 25, 25, 5), QStringLiteral("Nyitóegyenleg:"), kLabelFont);
    AddMoney(band, QRectF(28, 25, 30, 5), QStringLiteral("[MMDB.NYITOEGYENLEG]"), kBoldFont);
    band.AddText(QRectF(59, 25, 12, 5), QStringLiteral("[MMDB.PDEV]"), kBoldFont);
    AddColumnHeads(band, 35, 5,
                   {{1, 26, QStringLiteral("Sorszám")},
                    {32, 49, QStringLiteral("Kelt")},
                    {50, 75, QStringLiteral("Ügyfélneve")},
                    {117, 142, QStringLiteral("Hivatkozás")},
                    {143, 168, QStringLiteral("Összeg"), Qt::AlignRight},
                    {169, 192, QStringLiteral("Egyenleg"), Qt::AlignRight}},
                   kLineFont, false);
    band.AddLine(QPointF(0.7, 40.1), QPointF(194.7, 40.1));
}

void TRepPenztarJelentes::BuildVoucherBand() {
    TReportBand& band = Riport.AddBand(TBandKind::Master, 5, QStringLiteral("PenztarBiz"));
    band.outline = VoucherText(VoucherHeader::NumberText) + QLatin1Char(' ') + VoucherText(VoucherHeader::PartnerName);
    band.AddText(QRectF(1, 0, 7, 5), QStringLiteral("[LINE#]"), kLineFont);
    band.AddText(QRectF(9, 0, 22, 5), VoucherText(VoucherHeader::NumberText), kLineFont);
    band.AddText(QRectF(32, 0, 17, 5), VoucherText(VoucherHeader::Date), kLineFont).format = TReportFormat::Date;
    band.AddText(QRectF(50, 0, 66, 5), VoucherText(VoucherHeader::PartnerName), kLineFont).grows = true;
    band.AddText(QRectF(117, 0, 28, 5), VoucherText(VoucherHeader::Reference), kItalicLineFont);
    AddMoney(band, QRectF(146, 0, 22, 5), VoucherText(VoucherHeader::SignedAmount), kLineFont);
    // The balance column reads the Balance field that AddRunningBalances fills, not a value the
    // engine adds up.
    AddMoney(band, QRectF(169, 0, 23, 5), VoucherText(VoucherHeader::Balance), kLineFont);
}

void TRepPenztarJelentes::BuildSummary() {
    TReportBand& band = Riport.AddBand(TBandKind::Summary, 14);
    band.outline = QStringLiteral("Összesen");
    band.AddLine(QPointF(1, 0), QPointF(195, 0));
    band.AddText(QRectF(1, 1, 30, 5), QStringLiteral("[DATE]"), kLineFont);
    band.AddText(QRectF(99, 1, 30, 5), QStringLiteral("Összesen:"), kLineFont);
    AddMoney(band, QRectF(143, 1, 25, 5), QStringLiteral("[SUM(PenztarBiz.%1)]").arg(VoucherHeader::SignedAmount), kLineFont);
    band.AddText(QRectF(99, 7, 30, 5), QStringLiteral("Egyenleg:"), kLineFont);
    // Outside the voucher band the list stands on its last row: the closing balance.
    AddMoney(band, QRectF(167, 7, 25, 5), VoucherText(VoucherHeader::Balance), kLineFont);
}

void TRepPenztarJelentes::BuildDenominationBand() {
    TReportBand& band = Riport.AddBand(TBandKind::Master, 5, QStringLiteral("Cimletjegyzek"));
    band.AddText(QRectF(99, 0, 26, 5), QStringLiteral("[Cimletjegyzek.CIMLET]"), kLineFont);
    band.AddText(QRectF(126, 0, 16, 5), QStringLiteral("[Cimletjegyzek.DARAB]"), kLineFont, kRight);
    band.AddText(QRectF(143, 0, 25, 5), QStringLiteral("[Cimletjegyzek.OSSZEG]"), kLineFont, kRight);
}

void TRepPenztarJelentes::AppendCountRow(const QString& denomination, const QString& count, const QString& amount) {
    CC.Append();
    CC.SetValue(QStringLiteral("CIMLET"), denomination);
    CC.SetValue(QStringLiteral("DARAB"), count);
    CC.SetValue(QStringLiteral("OSSZEG"), amount);
    CC.Post();
}

void TRepPenztarJelentes::LoadDenominationCount(const QString& closingId) {
    // CC is emptied first, so a closing with no stored count leaves CC empty and the denomination
    // band prints nothing.
    CC.Close();
    CC.Open();
    const TDenominationCounts counts = ::LoadDenominationCount(Book(), closingId);
    if (counts.empty()) return;
    AppendCountRow(QStringLiteral("Címletjegyzék"), QStringLiteral("Darab"), QStringLiteral("Összeg"));
    // Each row's amount uses CountTotal over a one-element list, the same calculation as the total
    // row below.
    for (const TDenominationCount& line : counts)
        AppendCountRow(DenominationText(line.denomination), QString::number(line.count),
                       FormatMoney(CountTotal({line})));
    // The total row leaves the count column empty.
    AppendCountRow(QStringLiteral("Összesen:"), QString(), FormatMoney(CountTotal(counts)));
}

void TRepPenztarJelentes::LoadCashHeader(const QString& closingId, const QString& cashDesk) {
    MM.Close();
    MM.Open();
    // MM gets exactly one row per call, since it is emptied first.
    MM.Append();
    MM.SetValue(QStringLiteral("PENZTARNEVE"), CashDeskName(cashDesk));
    // An empty closing key means the open period, whose text is built from the last closing's
    // date; a closed period shows its start and end dates.
    if (closingId.isEmpty()) {
        MM.SetValue(QStringLiteral("IDOSZAK"), OpenPeriodText(Book(), cashDesk));
    } else {
        const TPeriodDates dates = ClosedPeriodDates(Book(), closingId);
        MM.SetValue(QStringLiteral("IDOSZAK"), FormatShortDate(dates.start) + QStringLiteral("-") + FormatShortDate(dates.end));
    }
    // The same start as the voucher list's running balances, so the report adds up for every period.
    MM.SetValue(QStringLiteral("NYITOEGYENLEG"), RoundToCents(PeriodOpeningBalance(Book(), cashDesk, closingId)));
    MM.SetValue(QStringLiteral("PDEV"), cashDesk);
    MM.Post();
}

void TRepPenztarJelentes::LoadVouchers(const TMemTable& vouchers) {
    FF.Close();
    FF.Open();
    // The rows are copied into FF; the caller's table is const and stays as it was.
    CopyTableRows(vouchers, FF);
    // Balances are worked out again even when the list already held them.
    AddRunningBalances(OpeningBalance());
}

double TRepPenztarJelentes::OpeningBalance() const {
    // Without an active, non-empty MM the balance starts at 0, for example when vouchers are
    // loaded before LoadCashHeader.
    return MM.Active() && !MM.IsEmpty() ? MM.Value(QStringLiteral("NYITOEGYENLEG")).toDouble() : 0;
}

double TRepPenztarJelentes::AddRunningBalances(double balance) {
    const int amount = FF.FindField(VoucherHeader::SignedAmount);
    const int running = FF.FindField(VoucherHeader::Balance);
    for (FF.First(); !FF.Eof(); FF.Next()) {
        // Both the amount and the new balance are rounded: starting from 100.00, amounts 25.50 and
        // -10.25 give 125.50 and 115.25, and 115.25 is returned.
        balance = RoundToCents(balance + RoundToCents(FF.Value(amount).toDouble()));
        FF.Edit();
        FF.SetValue(running, balance);
        FF.Post();
    }
    // On an empty list the loop does nothing and the balance passed in is returned unchanged.
    FF.Last();
    return balance;
}

TReportDataSets TRepPenztarJelentes::DataSets() {
    TReportDataSets sets = TMintaRiportDataSet::DataSets();
    sets[QStringLiteral("PenztarBiz")] = &FF;
    sets[QStringLiteral("Cimletjegyzek")] = &CC;
    return sets;
}

void TRepPenztarJelentes::PrintCashReport(TMintaDm& book, const QString& user, const TMemTable& vouchers, const QString& closingId,
                                          const QString& cashDesk) {
    TRepPenztarJelentes report(book, user);
    // The header is loaded before the vouchers because LoadVouchers starts the balances from the
    // opening balance in MM.
    report.LoadCashHeader(closingId, cashDesk);
    report.LoadVouchers(vouchers);
    report.LoadDenominationCount(closingId);
    // The "Screen" output opens the report in the preview.
    report.PrintReport(QString(), 0, QStringLiteral("Screen"));
}

void TRepPenztarJelentes::WritePeriodPdf(TMintaDm& book, const QString& user, const QString& cashDesk, const QString& closingId,
                                         const QString& path) {
    TRepPenztarJelentes report(book, user);
    report.LoadCashHeader(closingId, cashDesk);
    report.LoadDenominationCount(closingId);
    // FF is not loaded here; the feed passed for PenztarBiz fills it, batch by batch, during
    // preparation.
    TVoucherBatches vouchers(book, report, cashDesk, closingId);
    TReportPdfFile file(path, report.PdfTitle, report.PdfCreator);
    // Each prepared page is handed to the file as soon as it is made, so finished pages are not
    // kept together.
    PrepareReportPages(report.Riport, report.DataSets(), [&file](const TPreparedPage& page) { file.AddPage(page); },
                       {{QStringLiteral("PenztarBiz"), vouchers.Feed()}});
    // Commit gets a callback that builds the document information from the tail and size it passes
    // and from the report's export info.
    file.Commit([&report](const QByteArray& tail, qint64 size) { return DocumentInfoUpdate(tail, size, report.ExportInfo()); });
}

void ShowPeriodCashReport(TMintaDm& book, const QString& user, const QString& cashDesk, const QString& closingId) {
    TMemTable vouchers;
    // Reads the period's vouchers into a local table, then shows them through PrintCashReport.
    LoadPeriodVouchers(book, vouchers, cashDesk, closingId);
    TRepPenztarJelentes::PrintCashReport(book, user, vouchers, closingId, cashDesk);
}

QString ClosingIdByNumber(TMintaDm& book, const QString& cashDesk, int number) {
    // The desk code is quoted into the SQL; the number is an int, so it goes in unquoted.
    return book.GetDbHelper().ScalarString(QStringLiteral("SELECT PZID FROM TBPENZTARZARAS WHERE DEV=") + Quote(cashDesk) +
                                           QStringLiteral(" AND SORSZ=%1").arg(number));
}
