/*
 * Builds the cash voucher layout in code and fills its two tables for one voucher. The constructor
 * declares the header table PFF, whose calculated fields pick the payment or receipt wording and
 * spell out the total, and the item table PTT. It then lays out the page header, one master band
 * per item row, and the summary with its signature lines. LoadVoucher must run before printing: it
 * fills PTT first and sums its amounts into m_printedTotal, then fills PFF, whose amount in words
 * reads that sum, and sets the title parameter. DataSets hands both tables to the engine under the
 * names the bands' field references use.
 */
#include "reports/uRepPenztarBizonylat.h"

#include "appcore/uToolMessage.h"
#include "cashdesk/uCashDesk.h"
#include "cashdesk/uPrintSettings.h"
#include "db/uDbHelper.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"
#include "db/uToolDbCache.h"
#include "toolkit/uToolCalc.h"
#include "toolkit/uToolString.h"

namespace {

// The printable width that every full-width frame and line spans; with the side margins of 8 and 8
// set in the constructor, the content takes 209 units across.
constexpr double kWidth = 193;
const TReportFont kTitleFont{12, true, false};
const TReportFont kCaptionFont{10, true, true}; // the page header's own font
const TReportFont kLabelFont{10, false, true};
const TReportFont kSmallLabelFont{9, false, true};
const TReportFont kValueFont{10};
const TReportFont kSmallValueFont{9};
const TReportFont kBigValueFont{12, true, false};

// The table names here must match the keys DataSets gives PFF and PTT, or the bands' field
// references find no data.
QString HeaderText(const QString& field) { return FieldText(QStringLiteral("PenztarFej"), field); }
QString LineText(const QString& field) { return FieldText(QStringLiteral("PenztarTetel"), field); }

// Puts the quoted voucher key into the query's %1 and reads the rows through the book's record
// cache; the caller gets a reference to the table the cache holds.
const TMemTable& ReadByKey(TMintaDm& book, const QString& sql, const QString& voucherId) {
    return book.RecordCache().Get(sql.arg(Quote(voucherId)));
}

} // namespace

TRepPenztarBizonylat::TRepPenztarBizonylat(TMintaDm& book, const QString& user)
    : TMintaRiportDataSet(QStringLiteral("RepPenztarBizonylat"), book, user) {
    // PFF's fields and its calculation hook are declared here, before LoadVoucher copies any rows
    // into the tables.
    DeclareTables();
    Riport.marginLeft = 8;
    Riport.marginRight = 8;
    Riport.marginTop = 6;
    Riport.marginBottom = 5;
    BuildPageHeader();
    BuildItemBand();
    BuildSummary();
}

void TRepPenztarBizonylat::DeclareTables() {
    AddVoucherHeaderFields(PFF);
    // STATUS1, STATUS2 and ALAIRAS hold captions that depend on the direction; SBRUTTO, 250 wide,
    // holds the total spelled out.
    PFF.AddCalcField(QStringLiteral("STATUS1"), TFieldKind::String, 40);
    PFF.AddCalcField(QStringLiteral("STATUS2"), TFieldKind::String, 40);
    PFF.AddCalcField(QStringLiteral("ALAIRAS"), TFieldKind::String, 40);
    PFF.AddCalcField(QStringLiteral("SBRUTTO"), TFieldKind::String, 250);
    // Hooks CalculateHeader to the header table, so the captions and the amount in words follow
    // whichever voucher is loaded.
    PFF.OnCalcFields = [this](TMemTable& header) { CalculateHeader(header); };
    AddVoucherLineFields(PTT);
}

void TRepPenztarBizonylat::CalculateHeader(TMemTable& header) {
    // Direction 1 selects the payment wording; any other value, including a null one that converts
    // to 0, selects the receipt wording.
    const bool payment = header.Value(VoucherHeader::Direction).toLongLong() == 1;
    header.SetValue(QStringLiteral("STATUS1"), payment ? QStringLiteral("Kifizető") : QStringLiteral("Pénztár"));
    header.SetValue(QStringLiteral("STATUS2"), payment ? QStringLiteral("Felvevő") : QStringLiteral("Befizető"));
    header.SetValue(QStringLiteral("ALAIRAS"), payment ? QStringLiteral("Felvevő neve") : QStringLiteral("Befizető neve"));
    // The words say the total printed in digits above them.
    header.SetValue(QStringLiteral("SBRUTTO"),
                    AmountInWords(2, header.Value(VoucherHeader::CashDesk).toString(), m_printedTotal));
}

void TRepPenztarBizonylat::BuildPageHeader() {
    // The height of 75 ends exactly where the column heads placed at 70 with a height of 5 end.
    TReportBand& band = *Riport.Band(TBandKind::PageHeader);
    band.height = 75;
    band.AddText(QRectF(43, 0.5, 111, 6), QStringLiteral("[Paramterek.BIZONYLATNEVE]"), kTitleFont, Qt::AlignHCenter | Qt::AlignTop);
    band.AddFrame(QRectF(0, 7, kWidth, 50));
    // The vertical line at 98.5 splits the boxed block: the company on the left, the voucher's
    // partner and reference on the right.
    band.AddLine(QPointF(98.5, 7), QPointF(98.5, 57));
    band.AddText(QRectF(1, 8, 85, 5), QStringLiteral("[PenztarFej.STATUS1]"), kCaptionFont);
    band.AddText(QRectF(100, 8, 85, 5), QStringLiteral("[PenztarFej.STATUS2]"), kCaptionFont);
    band.AddLine(QPointF(0, 14), QPointF(kWidth, 14));
    band.richTexts.push_back(TReportRichText{
        QRectF(1, 15, 95, 30),
        {{QStringLiteral("[Paramterek.CEGNEVE1]"), TReportFont{12, true, false}},
         {QStringLiteral("[Paramterek.CEGNEVE2]"), kValueFont},
         {QStringLiteral("[Paramterek.CEGCIME1]"), kValueFont},
         {QStringLiteral("[Paramterek.CEGCIME2]"), kValueFont},
         {QStringLiteral("[Paramterek.CEGTELEFON] [Paramterek.CEGTELEFON2]"), kSmallValueFont},
         {QStringLiteral("[Paramterek.CEGWEB]"), kSmallValueFont}}});
    band.richTexts.push_back(TReportRichText{QRectF(100, 15, 91, 30),
                                             {{HeaderText(VoucherHeader::PartnerName), TReportFont{12, true, false}},
                                              {HeaderText(VoucherHeader::Reference), TReportFont{8}},
                                              {QString(), kValueFont}}});
    // Below the rule at 48 the date sits under the company half and the number under the partner
    // half, in step with the split at 98.5.
    band.AddLine(QPointF(0, 48), QPointF(kWidth, 48));
    band.AddText(QRectF(1, 51, 9, 5), QStringLiteral("Kelt:"), kLabelFont);
    band.AddText(QRectF(11, 51, 27, 5), HeaderText(VoucherHeader::Date), kValueFont).format = TReportFormat::Date;
    band.AddText(QRectF(100, 51, 11, 5), QStringLiteral("Sorsz:"), kLabelFont);
    band.AddText(QRectF(112, 51, 44, 5), HeaderText(VoucherHeader::NumberText), kBigValueFont);
    band.AddFrame(QRectF(0, 57, kWidth, 13));
    band.AddText(QRectF(1, 58, 10, 5), QStringLiteral("Megj:"), kLabelFont);
    band.AddText(QRectF(13, 58, 179, 12), HeaderText(VoucherHeader::Remark), kValueFont);
    // The column boundaries at 47 and 163 line up with the item band's separators at 47 and 163.1.
    AddColumnHeads(band, 70, 5,
                   {{0, 47, QStringLiteral("Jogcím")},
                    {47, 163, QStringLiteral("Megjegyzés")},
                    {163, kWidth, QStringLiteral("Összeg/Deviza"), Qt::AlignHCenter}},
                   kLabelFont, true);
}

void TRepPenztarBizonylat::BuildItemBand() {
    // One master band per PTT row, 9 high; the title and the remark are set to grow with their
    // text.
    TReportBand& band = Riport.AddBand(TBandKind::Master, 9, QStringLiteral("PenztarTetel"));
    band.frames.push_back(TReportFrame{QRectF(0, 0, kWidth, 9), true});
    band.AddText(QRectF(1, 0.3, 45, 8), LineText(VoucherLine::Title), kValueFont).grows = true;
    band.lines.push_back(TReportLine{QPointF(47, 0), QPointF(47, 9), false, true});
    band.AddText(QRectF(48, 0, 114, 9), LineText(VoucherLine::Remark), kSmallValueFont).grows = true;
    band.lines.push_back(TReportLine{QPointF(163.1, 0), QPointF(163.1, 9), false, true});
    band.AddText(QRectF(164, 1.6, 26, 5), LineText(VoucherLine::Amount), kSmallValueFont, Qt::AlignRight | Qt::AlignTop)
        .format = TReportFormat::Money;
}

void TRepPenztarBizonylat::BuildSummary() {
    // Comes after the last item: the total in digits with the desk code beside it, the total in
    // words, then three signature lines at 36 with their captions.
    TReportBand& band = Riport.AddBand(TBandKind::Summary, 46);
    band.AddFrame(QRectF(0, 0, kWidth, 12));
    band.AddText(QRectF(124, 1, 25, 5), QStringLiteral("Összesen:"), kSmallLabelFont);
    // The engine's SUM over the item amounts prints the digits, while SBRUTTO spells
    // m_printedTotal, which is summed from the same PTT rows.
    band.AddText(QRectF(151, 1, 28, 5), QStringLiteral("[SUM(PenztarTetel.%1)]").arg(VoucherLine::Amount), kValueFont, Qt::AlignRight | Qt::AlignTop)
        .format = TReportFormat::Money;
    band.AddText(QRectF(180, 1, 10, 5), HeaderText(VoucherHeader::CashDesk), kSmallValueFont);
    band.AddText(QRectF(1, 6, 189, 5), QStringLiteral("[PenztarFej.SBRUTTO]"), kValueFont, Qt::AlignRight | Qt::AlignTop);
    band.AddFrame(QRectF(0, 12, kWidth, 32));
    for (const auto& [from, to] : {std::pair{4.0, 55.0}, std::pair{67.0, 119.0}, std::pair{130.0, 189.0}})
        band.AddLine(QPointF(from, 36), QPointF(to, 36), true);
    band.AddText(QRectF(17, 36, 25, 5), QStringLiteral("Pénztáros"), kSmallLabelFont, Qt::AlignHCenter | Qt::AlignTop);
    band.AddText(QRectF(78, 36, 25, 5), QStringLiteral("Utalványozó"), kSmallLabelFont, Qt::AlignHCenter | Qt::AlignTop);
    // The third caption comes from ALAIRAS, so it names the party that signs for this direction.
    band.AddText(QRectF(141, 36, 41, 5), QStringLiteral("[PenztarFej.ALAIRAS]"), kSmallLabelFont);
}

bool TRepPenztarBizonylat::LoadVoucher(const QString& voucherId, const TMemTable* header, const TMemTable* items) {
    // Items passed in with rows are used as given. A null pointer or an empty table falls back to
    // reading the voucher's lines by key, ordered by PTID.
    if (!HasRows(items)) items = &ReadByKey(Book(), QStringLiteral("SELECT * FROM TBPENZTARTETEL WHERE PFID=%1 ORDER BY PTID"), voucherId);
    PTT.Close();
    // Closing and reopening empties PTT, so lines from an earlier voucher never remain when no
    // rows are found.
    PTT.Open();
    if (HasRows(items)) CopyTableRows(*items, PTT);
    // The total is set before the header rows are copied, because the header's amount in words
    // reads it. Each amount is rounded before it is added: 0.004 and 0.004 give 0.00, not the 0.01
    // that rounding once at the end would give.
    m_printedTotal = 0;
    const int amount = PTT.FindField(VoucherLine::Amount);
    for (int row = 0; row < PTT.RowCount(); ++row) m_printedTotal += RoundToCents(PTT.RowValue(row, amount).toDouble());

    // The header uses the same fallback: rows passed in are used as given, otherwise the header is
    // read by key.
    if (!HasRows(header)) header = &ReadByKey(Book(), QStringLiteral("SELECT * FROM TBPENZTARFEJ WHERE PFID=%1"), voucherId);
    PFF.Close();
    PFF.Open();
    if (HasRows(header)) CopyTableRows(*header, PFF);
    // An empty header counts as a receipt, so the title parameter is set even when false is
    // returned.
    const bool payment = !PFF.IsEmpty() && PFF.Value(VoucherHeader::Direction).toLongLong() == 1;
    SetParam(QStringLiteral("BIZONYLATNEVE"),
             payment ? QStringLiteral("KIADÁSI PÉNZTÁRBIZONYLAT") : QStringLiteral("BEVÉTELI PÉNZTÁRBIZONYLAT"));
    // With no header row there is no voucher; item rows alone do not make it printable.
    return !PFF.IsEmpty();
}

TReportDataSets TRepPenztarBizonylat::DataSets() {
    TReportDataSets sets = TMintaRiportDataSet::DataSets();
    sets[QStringLiteral("PenztarFej")] = &PFF;
    sets[QStringLiteral("PenztarTetel")] = &PTT;
    return sets;
}

bool TRepPenztarBizonylat::PrintVoucher(TMintaDm& book, const QString& user, const QString& voucherId, int copies, const QString& printer, bool toScreen,
                                        const TMemTable* header, const TMemTable* items) {
    TRepPenztarBizonylat report(book, user);
    const QString output = toScreen ? QStringLiteral("Screen") : QStringLiteral("Printer");
    report.PrinterName = printer.isEmpty() ? QStringLiteral("Default") : printer;
    // A blank legal form is worse than none.
    if (!report.LoadVoucher(voucherId, header, items)) {
        ShowError(QStringLiteral("A bizonylat nem található: „%1”. Nincs mit nyomtatni.").arg(voucherId));
        return false;
    }
    return report.PrintReport(QString(), copies, output);
}

bool PrintVoucherOfDesk(TMintaDm& book, const QString& user, const QString& voucherId, const QString& cashDesk) {
    // The desk's copy count and printer are read on every call, so changed settings apply to the
    // next print.
    const TPrintSettings settings = ReadPrintSettings(cashDesk);
    return TRepPenztarBizonylat::PrintVoucher(book, user, voucherId, settings.copies, settings.printer, PrintToScreen());
}

QString VoucherIdByNumber(TMintaDm& book, const QString& number) {
    // FIRST 1 takes a single row when several vouchers share the number; the number is quoted into
    // the SQL.
    return book.GetDbHelper().ScalarString(
        QStringLiteral("SELECT FIRST 1 PFID FROM TBPENZTARFEJ WHERE MSORSZ=") + Quote(number));
}
