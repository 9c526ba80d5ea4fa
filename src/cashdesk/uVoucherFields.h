#pragma once
// The fields of a voucher header (TBPENZTARFEJ) and of its item lines (TBPENZTARTETEL), each one
// row of a table that also says how the lists show it. The memory tables, the INSERTs, the voucher
// grids' columns and the item lines of the analyses and statements are made from those rows.
#include <QString>

#include <vector>

class TMemTable;

// The header's fields the code reads or writes by name.
namespace VoucherHeader {
inline const QString Id = QStringLiteral("PFID");
inline const QString CashDesk = QStringLiteral("DEV");
inline const QString Number = QStringLiteral("SORSZ");
inline const QString NumberText = QStringLiteral("MSORSZ");
inline const QString Direction = QStringLiteral("IRANY");
inline const QString Date = QStringLiteral("KELT");
inline const QString Remark = QStringLiteral("MEGJ");
inline const QString PartnerId = QStringLiteral("PID");
inline const QString PartnerName = QStringLiteral("PNEVE1");
inline const QString Amount = QStringLiteral("BRUTTO");
inline const QString SignedAmount = QStringLiteral("RBRUTTO");
inline const QString ClosingId = QStringLiteral("PZID");
inline const QString Reference = QStringLiteral("SZMSORSZ"); // the invoice or other paper it is made for
inline const QString State = QStringLiteral("AKOD");
inline const QString CreatedBy = QStringLiteral("CU");
inline const QString CreatedAt = QStringLiteral("CD");
// Figures of the voucher list, not stored: the running balance and the reversals' numbers.
inline const QString Balance = QStringLiteral("GONGYOL");
inline const QString ReversedBy = QStringLiteral("STORNOZTA");
} // namespace VoucherHeader

// The item line's fields the code reads or writes by name.
namespace VoucherLine {
inline const QString Id = QStringLiteral("PTID");
inline const QString VoucherId = QStringLiteral("PFID");
inline const QString Title = QStringLiteral("JOGCIM");
inline const QString CostCentre = QStringLiteral("KOLTSEGHELY");
inline const QString Remark = QStringLiteral("MEGJ");
inline const QString Amount = QStringLiteral("BRUTTO");
inline const QString SignedAmount = QStringLiteral("RBRUTTO");
} // namespace VoucherLine

// A column of a voucher grid: caption, width in pixels, display format (",0.00", "yyyy.mm.dd." or
// empty for the field's own form); an invisible one is kept for the exports.
struct TVoucherColumn {
    QString field;
    QString caption;
    int width = 0;
    QString format;
    bool visible = true;
};

// The fields of a voucher header and the figures of the voucher list (the running balance, the
// reversals' numbers, a calculated field); fields the table has already are kept.
void AddVoucherHeaderFields(TMemTable& table);
// The fields of a voucher's item line.
void AddVoucherLineFields(TMemTable& table);
// The fields of an item line joined with its voucher, as the analyses and statements read them.
void AddItemLineFields(TMemTable& table);
// The INSERTs of a voucher header and of an item line, their values the fields' parameters.
QString VoucherHeaderInsertSql();
QString VoucherLineInsertSql();
// The columns of an item line joined with its voucher, each named with its table.
QString ItemLineColumns();
// The voucher list's columns and the item lines' columns of the voucher being made, in order.
std::vector<TVoucherColumn> VoucherHeaderColumns();
std::vector<TVoucherColumn> VoucherLineColumns();
