#include "cashdesk/uCashDesk.h"

#include "db/uDbHelper.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uSequenceClaim.h"
#include "db/uToolDb.h"
#include "db/uToolDbCache.h"
#include "platform/uMemTable.h"
#include "toolkit/uToolErrors.h"
#include "toolkit/uToolString.h"

#include <QScopeGuard>

#include <vector>

namespace {
TDbHelper& Helper() { return dmMain->DatabaseModule().GetDbHelper(); }
} // namespace

QString LatestClosingSql(const QString& column, const QString& code) {
    return QStringLiteral("SELECT %1 fROM TBPENZTARZARAS WHERE DEV=").arg(column) + Quote(code) +
           QStringLiteral(" AND ELOZOPZID IS NULL");
}

namespace {
QString OpenVouchersOf(const QString& code) {
    return QStringLiteral("FROM TBPENZTARFEJ WHERE DEV=") + Quote(code) + QStringLiteral(" AND PZID IS NULL AND AKOD=") +
           QString::number(kVoucherOpen);
}
} // namespace

QString OpenPeriodSumSql(const QString& code) { return QStringLiteral("SELECT SUM(RBRUTTO) ") + OpenVouchersOf(code); }

QString KeptBalanceSql(const QString& code) {
    return QStringLiteral("SELECT COALESCE((SELECT FIRST 1 ZARTEGYENLEG FROM TBPENZTARZARAS WHERE DEV=") + Quote(code) +
           QStringLiteral(" AND ELOZOPZID IS NULL), 0) + COALESCE((SELECT SUM(RBRUTTO) ") + OpenVouchersOf(code) +
           QStringLiteral("), 0) FROM RDB$DATABASE");
}

QString CashDeskName(const QString& code) { return code + QStringLiteral(" pénztár"); }

namespace {

// How the save stores a voucher field: the value the voucher holds, NULL (the closing fills it in),
// the server's time, or not at all (a figure of the list).
enum class TStored { Value, Null, ServerTime, Not };

struct TVoucherField {
    const char* name;
    TFieldKind kind;
    int size;
    TStored stored = TStored::Value;
};

struct TVoucherTable {
    const char* name;
    std::vector<TVoucherField> fields;
};

// Every field of a voucher is one row here (and a column of the schema); the memory tables, the
// INSERTs and the item lines of the analyses and statements are made from these rows.
const TVoucherTable& HeaderTable() {
    static const TVoucherTable table{
        "TBPENZTARFEJ",
        {{"PFID", TFieldKind::String, 14},   {"DEV", TFieldKind::String, 40},     {"SORSZ", TFieldKind::Integer, 0},
         {"MSORSZ", TFieldKind::String, 40}, {"IRANY", TFieldKind::Integer, 0},   {"KELT", TFieldKind::DateTime, 0},
         {"MEGJ", TFieldKind::Memo, 0},      {"PID", TFieldKind::String, 14},     {"PNEVE1", TFieldKind::String, 90},
         {"BRUTTO", TFieldKind::Float, 0},   {"RBRUTTO", TFieldKind::Float, 0},   {"PZID", TFieldKind::String, 14, TStored::Null},
         {"SZFID", TFieldKind::String, 14},  {"SZMSORSZ", TFieldKind::String, 40}, {"AKOD", TFieldKind::Integer, 0},
         {"CU", TFieldKind::String, 40},     {"CD", TFieldKind::DateTime, 0, TStored::ServerTime},
         {"GONGYOL", TFieldKind::Float, 0, TStored::Not}}};
    return table;
}

const TVoucherTable& LineTable() {
    static const TVoucherTable table{
        "TBPENZTARTETEL",
        {{"PTID", TFieldKind::String, 14},   {"PFID", TFieldKind::String, 14},        {"JOGCIM", TFieldKind::String, 40},
         {"KOLTSEGHELY", TFieldKind::String, 40}, {"MEGJ", TFieldKind::Memo, 0},   {"BRUTTO", TFieldKind::Float, 0},
         {"RBRUTTO", TFieldKind::Float, 0},  {"SZTID", TFieldKind::String, 14},       {"TID", TFieldKind::String, 14},
         {"TNEVE1", TFieldKind::String, 40}}};
    return table;
}

// An item line joined with its voucher: each field from the table named.
struct TItemLineField {
    const TVoucherTable& table;
    const char* name;
};

const std::vector<TItemLineField>& ItemLine() {
    static const std::vector<TItemLineField> fields{
        {HeaderTable(), "PFID"},  {HeaderTable(), "SORSZ"},       {HeaderTable(), "MSORSZ"}, {HeaderTable(), "IRANY"},
        {HeaderTable(), "KELT"},  {HeaderTable(), "SZMSORSZ"},    {LineTable(), "JOGCIM"},   {LineTable(), "KOLTSEGHELY"},
        {LineTable(), "MEGJ"},    {LineTable(), "RBRUTTO"},       {LineTable(), "BRUTTO"},   {HeaderTable(), "PNEVE1"}};
    return fields;
}

const TVoucherField& FieldOf(const TVoucherTable& table, const char* name) {
    for (const TVoucherField& field : table.fields)
        if (qstrcmp(field.name, name) == 0) return field;
    throw EError(QStringLiteral("A bizonylat mezői között nincs ilyen: %1.%2").arg(QLatin1String(table.name), QLatin1String(name)));
}

void AddField(TMemTable& table, const TVoucherField& field) {
    const QString name = QString::fromLatin1(field.name);
    if (table.FindField(name) < 0) table.AddField(name, field.kind, field.size);
}

QString InsertSql(const TVoucherTable& table) {
    QStringList columns, values;
    for (const TVoucherField& field : table.fields) {
        if (field.stored == TStored::Not) continue;
        columns << QString::fromLatin1(field.name);
        values << (field.stored == TStored::Null         ? QStringLiteral("NULL")
                   : field.stored == TStored::ServerTime ? QStringLiteral("CURRENT_TIMESTAMP")
                                                         : QLatin1Char(':') + columns.last());
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1String(table.name), columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
}

} // namespace

void AddVoucherHeaderFields(TMemTable& table) {
    for (const TVoucherField& field : HeaderTable().fields) AddField(table, field);
}

void AddVoucherLineFields(TMemTable& table) {
    for (const TVoucherField& field : LineTable().fields) AddField(table, field);
}

void AddItemLineFields(TMemTable& table) {
    for (const TItemLineField& field : ItemLine()) AddField(table, FieldOf(field.table, field.name));
}

QString VoucherHeaderInsertSql() { return InsertSql(HeaderTable()); }

QString VoucherLineInsertSql() { return InsertSql(LineTable()); }

QString ItemLineColumns() {
    QStringList columns;
    for (const TItemLineField& field : ItemLine()) columns << QLatin1String(field.table.name) + QLatin1Char('.') + QLatin1String(field.name);
    return columns.join(QLatin1Char(','));
}

double LastClosingBalance(const QString& code) { return Helper().ScalarFloat(LatestClosingSql(QStringLiteral("ZARTEGYENLEG"), code)); }

QString LastClosingId(const QString& code) { return Helper().ScalarString(LatestClosingSql(QStringLiteral("PZID"), code)); }

QDateTime LastClosingDate(const QString& code) {
    return Helper().ScalarDateTime(QStringLiteral("SELECT KELT FROM TBPENZTARZARAS WHERE DEV=") + Quote(code) +
                                   QStringLiteral(" AND ELOZOPZID IS NULL"));
}

double RunningBalance(const QString& code) { return Helper().ScalarFloat(KeptBalanceSql(code)); }

TMemTable& ClosingById(const QString& closingId) {
    return dmMain->DatabaseModule().RecordCache().Get(QStringLiteral("SELECT * FROM TBPENZTARZARAS WHERE PZID=") + Quote(closingId));
}

TMemTable& PreviousClosing(const QString& closingId) {
    return dmMain->DatabaseModule().RecordCache().Get(QStringLiteral("SELECT * FROM TBPENZTARZARAS WHERE ELOZOPZID=") +
                                                      Quote(closingId));
}

TMemTable& LastClosing(const QString& code) { return ClosingById(LastClosingId(code)); }

QString VoucherSequenceKey(const QString& cashDesk) { return cashDesk.left(3) + ZeroPad(1, 11); }

QString LatestVoucherDateSql(const QString& code) {
    return QStringLiteral("SELECT MAX(KELT) FROM TBPENZTARFEJ WHERE DEV=") + Quote(code);
}

QDateTime LatestVoucherDate(const QString& code) {
    return Helper().ScalarDateTime(LatestVoucherDateSql(code));
}

QString PeriodFilter(const QString& closingId) {
    return closingId.isEmpty() ? QStringLiteral("PZID IS NULL") : QStringLiteral("PZID=") + Quote(closingId);
}

namespace {
double ClosingBalance(TMemTable& closing) {
    return HasRows(&closing) ? closing.Value(QStringLiteral("ZARTEGYENLEG")).toDouble() : 0;
}
} // namespace

double PeriodOpeningBalance(const QString& code, const QString& closingId) {
    if (closingId.isEmpty()) return LastClosingBalance(code);
    TMemTable& previous = PreviousClosing(closingId);
    return HasRows(&previous) ? ClosingBalance(previous) : ClosingBalance(ClosingById(closingId));
}

TPeriodDates ClosedPeriodDates(const QString& closingId) {
    TMemTable& closing = ClosingById(closingId);
    const QDateTime end = HasRows(&closing) ? closing.Value(QStringLiteral("KELT")).toDateTime() : QDateTime();
    TMemTable& previous = PreviousClosing(closingId);
    return TPeriodDates{HasRows(&previous) ? previous.Value(QStringLiteral("KELT")).toDateTime() : end, end};
}

QString PeriodVouchersSql(const QString& code, const QString& closingId) {
    return QStringLiteral("SELECT * FROM TBPENZTARFEJ WHERE DEV=") + Quote(code) + QStringLiteral(" AND ") +
           PeriodFilter(closingId) + QStringLiteral(" ORDER BY SORSZ");
}

void LoadPeriodVouchers(TMemTable& vouchers, const QString& code, const QString& closingId) {
    AddVoucherHeaderFields(vouchers);
    long double runningTotal = PeriodOpeningBalance(code, closingId);
    const TMemTable::Handler kept = vouchers.BeforePost;
    const auto restore = qScopeGuard([&] { vouchers.BeforePost = kept; });
    // Runs for every loaded row: the fields are found once, not by name per row.
    vouchers.BeforePost = [&runningTotal, amount = vouchers.FindField(QStringLiteral("RBRUTTO")),
                           balance = vouchers.FindField(QStringLiteral("GONGYOL"))](TMemTable& row) {
        runningTotal += row.Value(amount).toDouble();
        row.SetValue(balance, double(runningTotal));
    };
    Helper().LoadIntoTable(PeriodVouchersSql(code, closingId), vouchers);
}

bool AppendRecordedVoucher(TMemTable& vouchers, const QString& code, const QString& openedAfter, const QString& voucherId) {
    if (!vouchers.Active() || vouchers.IsEmpty()) return false;
    // Numbers are claimed one after the other: when the desk's latest claim is this voucher's and the
    // list ends with the number before it, nobody else added a voucher since the list was loaded.
    // Read by keys, whatever the size of the period.
    const auto added = Helper().QueryToTable(
        QStringLiteral("SELECT F.*, (SELECT MAX(SORSZ) FROM TBALAPMOZGASSORSZ WHERE MTID=") +
        Quote(VoucherSequenceKey(code)) + QStringLiteral(" AND GAZDEV=") + QString::number(kSequenceSlot) +
        QStringLiteral(") AS UTOLSOSZAM, (") + LatestClosingSql(QStringLiteral("PZID"), code) +
        QStringLiteral(") AS UTOLSOZARAS FROM TBPENZTARFEJ F WHERE F.PZID IS NULL AND F.DEV=") + Quote(code) +
        QStringLiteral(" AND F.PFID=") + Quote(voucherId));
    if (!HasRows(added.get())) return false;
    const qint64 number = added->Value(QStringLiteral("SORSZ")).toLongLong();
    vouchers.Last();
    const bool onlyThisOne = added->Value(QStringLiteral("UTOLSOSZAM")).toLongLong() == number &&
                             vouchers.Value(QStringLiteral("SORSZ")).toLongLong() == number - 1 &&
                             added->Value(QStringLiteral("UTOLSOZARAS")).toString().trimmed() == openedAfter.trimmed();
    if (!onlyThisOne) return false;
    const int balance = vouchers.FindField(QStringLiteral("GONGYOL"));
    const double runningTotal = vouchers.Value(balance).toDouble() + added->Value(QStringLiteral("RBRUTTO")).toDouble();
    CopyTableRows(*added, vouchers);
    vouchers.Last();
    vouchers.Edit();
    vouchers.SetValue(balance, runningTotal);
    vouchers.Post();
    return true;
}

bool MarkClosedVouchers(TMemTable& vouchers, const QString& openedAfter, const QString& closingId) {
    if (!vouchers.Active() || openedAfter.isEmpty()) return false;
    const auto closed = Helper().QueryToTable(
        QStringLiteral("SELECT COUNT(*) AS DARAB, MAX(SORSZ) AS UTOLSO, (SELECT ELOZOPZID FROM TBPENZTARZARAS WHERE PZID=") +
        Quote(openedAfter) + QStringLiteral(") AS KOVETKEZO FROM TBPENZTARFEJ WHERE PZID=") + Quote(closingId));
    if (!HasRows(closed.get())) return false;
    vouchers.Last();
    const bool theseVouchers = closed->Value(QStringLiteral("KOVETKEZO")).toString().trimmed() == closingId.trimmed() &&
                               closed->Value(QStringLiteral("DARAB")).toInt() == vouchers.RowCount() &&
                               (vouchers.IsEmpty() || closed->Value(QStringLiteral("UTOLSO")).toLongLong() ==
                                                          vouchers.Value(QStringLiteral("SORSZ")).toLongLong());
    if (!theseVouchers) return false;
    const int closing = vouchers.FindField(QStringLiteral("PZID"));
    const int state = vouchers.FindField(QStringLiteral("AKOD"));
    vouchers.DisableControls();
    const auto enable = qScopeGuard([&] { vouchers.EnableControls(); });
    for (int row = 0; row < vouchers.RowCount(); ++row) {
        vouchers.MoveTo(row);
        vouchers.Edit();
        vouchers.SetValue(closing, closingId);
        vouchers.SetValue(state, kVoucherClosed);
        vouchers.Post();
    }
    return true;
}

bool BookRecordsReversals() { return dmMain->DatabaseModule().HasTable(QStringLiteral("TBPENZTARSTORNO")); }

QStringList ReversalNumbers(const QString& voucherId) {
    QStringList numbers;
    if (!BookRecordsReversals()) return numbers;
    Helper().FillList(numbers,
                      QStringLiteral("SELECT F.MSORSZ FROM TBPENZTARSTORNO S JOIN TBPENZTARFEJ F ON F.PFID=S.PFID WHERE S.EREDETIPFID=") +
                          Quote(voucherId) + QStringLiteral(" ORDER BY F.SORSZ"),
                      true, true);
    return numbers;
}

QHash<QString, QString> ReversedVouchers(const QString& code) {
    QHash<QString, QString> reversed;
    if (!BookRecordsReversals()) return reversed;
    const auto rows = Helper().QueryToTable(
        QStringLiteral("SELECT S.EREDETIPFID, F.MSORSZ FROM TBPENZTARSTORNO S JOIN TBPENZTARFEJ F ON F.PFID=S.PFID "
                       "WHERE F.DEV=") +
        Quote(code) + QStringLiteral(" ORDER BY F.SORSZ"));
    if (!rows || !rows->Active()) return reversed;
    const int original = rows->FindField(QStringLiteral("EREDETIPFID"));
    const int number = rows->FindField(QStringLiteral("MSORSZ"));
    for (int row = 0; row < rows->RowCount(); ++row) {
        QString& numbers = reversed[rows->RowValue(row, original).toString().trimmed()];
        if (!numbers.isEmpty()) numbers += QStringLiteral(", ");
        numbers += rows->RowValue(row, number).toString().trimmed();
    }
    return reversed;
}
