/*
 * Describes the fields of a voucher header and of its item lines once, as static tables of rows,
 * and builds everything else from those rows: memory-table fields, INSERT statements, grid columns
 * and the column list of an item line joined with its voucher. HeaderTable and LineTable each
 * build their table on first call and return the same object afterwards. ItemLine refers to fields
 * of both tables by name, and FieldOf resolves each name, throwing when a name is not in its
 * table. Every builder walks the rows in table order, so a row's place decides its field order,
 * grid column order and INSERT column order. The stored kind decides whether a row becomes a bound
 * parameter, a literal NULL, CURRENT_TIMESTAMP or no INSERT column, and whether its memory field
 * is a calculated one.
 */
#include "cashdesk/uVoucherFields.h"

#include "platform/uMemTable.h"
#include "toolkit/uToolErrors.h"

#include <QStringList>

namespace {

// How the save stores a voucher field: the value the voucher holds, NULL (the closing fills it in),
// the server's time, or not at all (a figure of the list, kept in the row or calculated for it).
enum class TStored { Value, Null, ServerTime, Not, Calculated };

// A field and, when it has a caption, its column in the grids, in the order the grids show them.
struct TVoucherField {
    // Used as the memory-table field name, the SQL column name and, prefixed with ':', the INSERT
    // parameter name.
    QString name;
    TFieldKind kind;
    // Passed unchanged to AddField or AddCalcField; the non-text kinds here give 0.
    int size;
    TStored stored;
    // An empty caption means the field gets no grid column, since Columns tests only the first
    // character; captions are read as UTF-8 because they hold accented letters.
    const char* caption = "";
    int width = 0;
    // An empty format leaves the field in its own form.
    const char* format = "";
    // Only State sets this to false, so it is listed but not shown.
    bool visible = true;
};

// name is both the INSERT target and the prefix ItemLineColumns puts before each field.
struct TVoucherTable {
    const char* name;
    std::vector<TVoucherField> fields;
};

constexpr auto kText = TFieldKind::String;
constexpr auto kInteger = TFieldKind::Integer;
constexpr auto kFloat = TFieldKind::Float;
constexpr auto kDateTime = TFieldKind::DateTime;
constexpr auto kMemo = TFieldKind::Memo;
const char* const kMoney = ",0.00";
const char* const kDate = "yyyy.mm.dd.";

// Every field of a voucher is one row here (and a column of the schema, unless it is a figure of the list).
const TVoucherTable& HeaderTable() {
    namespace H = VoucherHeader;
    using enum TStored;
    // A function-local static, built once on first call, so references to it (as ItemLine keeps)
    // stay valid for the program's life. Rows without a caption (Id, Number, PartnerId, ClosingId
    // and SZFID) become fields and INSERT columns but no grid column. Balance (Not) gets a field
    // and a column but no INSERT column. ReversedBy (Calculated) becomes a calculated field.
    // ClosingId is inserted as NULL, and CreatedAt as CURRENT_TIMESTAMP.
    static const TVoucherTable table{
        "TBPENZTARFEJ",
        {{H::Id, kText, 14, Value},
         {H::Direction, kInteger, 0, Value, "Ir.", 20},
         {H::NumberText, kText, 40, Value, "Biz.sorsz.", 90},
         {H::Date, kDateTime, 0, Value, "Kelt.", 80, kDate},
         {H::PartnerName, kText, 90, Value, "Vevő neve", 150},
         {H::Remark, kMemo, 0, Value, "Megjegyzés", 150},
         {H::Amount, kFloat, 0, Value, "Összeg", 90, kMoney},
         {H::SignedAmount, kFloat, 0, Value, "Bruttó(előj.)", 90, kMoney},
         {H::Balance, kFloat, 0, Not, "Egyenleg", 90, kMoney},
         {H::CashDesk, kText, 40, Value, "DEV", 30},
         {H::Reference, kText, 40, Value, "Számla", 90},
         {H::ReversedBy, kText, 90, Calculated, "Stornózta", 90},
         {H::State, kInteger, 0, Value, "AKOD", 30, "", false},
         {H::CreatedBy, kText, 40, Value, "Készítette", 80},
         {H::CreatedAt, kDateTime, 0, ServerTime, "Készítés dátuma", 120},
         {H::Number, kInteger, 0, Value},
         {H::PartnerId, kText, 14, Value},
         {H::ClosingId, kText, 14, Null},
         {QStringLiteral("SZFID"), kText, 14, Value}}};
    return table;
}

const TVoucherTable& LineTable() {
    namespace L = VoucherLine;
    using enum TStored;
    // Every line row is stored as Value, so each one is a bound parameter of the line INSERT; the
    // five captioned rows make the line grid's columns.
    static const TVoucherTable table{
        "TBPENZTARTETEL",
        {{L::Id, kText, 14, Value},
         {L::VoucherId, kText, 14, Value},
         {L::Title, kText, 40, Value, "Jogcím", 150},
         {L::CostCentre, kText, 40, Value, "Költséghely", 150},
         {L::Remark, kMemo, 0, Value, "Megjegyzés", 200},
         {L::Amount, kFloat, 0, Value, "Összeg", 90, kMoney},
         {L::SignedAmount, kFloat, 0, Value, "Összeg(előjel.)", 100, kMoney},
         {QStringLiteral("SZTID"), kText, 14, Value},
         {QStringLiteral("TID"), kText, 14, Value},
         {QStringLiteral("TNEVE1"), kText, 40, Value}}};
    return table;
}

// An item line joined with its voucher: each field from the table named.
struct TItemLineField {
    // Refers to one of the two static tables, so copying the entry copies no rows.
    const TVoucherTable& table;
    QString name;
};

// The order here is both the field order of AddItemLineFields and the column order of
// ItemLineColumns. Id, Number and Reference come from the header. Remark, Amount and SignedAmount
// come from the line, even though the header has fields of the same names.
const std::vector<TItemLineField>& ItemLine() {
    namespace H = VoucherHeader;
    namespace L = VoucherLine;
    static const std::vector<TItemLineField> fields{
        {HeaderTable(), H::Id},        {HeaderTable(), H::Number},    {HeaderTable(), H::NumberText},
        {HeaderTable(), H::Direction}, {HeaderTable(), H::Date},      {HeaderTable(), H::Reference},
        {LineTable(), L::Title},       {LineTable(), L::CostCentre},  {LineTable(), L::Remark},
        {LineTable(), L::SignedAmount}, {LineTable(), L::Amount},     {HeaderTable(), H::PartnerName}};
    return fields;
}

// Linear search by name. A name missing from the table throws EError naming table.field, so a
// misspelt ItemLine entry fails on its first use.
const TVoucherField& FieldOf(const TVoucherTable& table, const QString& name) {
    for (const TVoucherField& field : table.fields)
        if (field.name == name) return field;
    throw EError(QStringLiteral("A bizonylat mezői között nincs ilyen: %1.%2").arg(QLatin1String(table.name), name));
}

void AddField(TMemTable& table, const TVoucherField& field) {
    // A field that is already present is skipped. If a table takes the header's fields and then
    // the line's, PFID, MEGJ, BRUTTO and RBRUTTO keep the header's kind and size.
    if (table.FindField(field.name) >= 0) return;
    if (field.stored == TStored::Calculated) table.AddCalcField(field.name, field.kind, field.size);
    else table.AddField(field.name, field.kind, field.size);
}

void AddFields(TMemTable& table, const TVoucherTable& fields) {
    for (const TVoucherField& field : fields.fields) AddField(table, field);
}

// For the header this gives "INSERT INTO TBPENZTARFEJ (PFID,IRANY,…) VALUES (:PFID,:IRANY,…)".
// GONGYOL and STORNOZTA are left out, PZID gets NULL and CD gets CURRENT_TIMESTAMP, so the caller
// binds parameters by the field names themselves.
QString InsertSql(const TVoucherTable& table) {
    QStringList columns, values;
    for (const TVoucherField& field : table.fields) {
        if (field.stored == TStored::Not || field.stored == TStored::Calculated) continue;
        columns << field.name;
        values << (field.stored == TStored::Null         ? QStringLiteral("NULL")
                   : field.stored == TStored::ServerTime ? QStringLiteral("CURRENT_TIMESTAMP")
                                                         : QLatin1Char(':') + field.name);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1String(table.name), columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
}

// Only captioned rows become columns, and each one takes its caption, width, format and visibility
// from its row.
std::vector<TVoucherColumn> Columns(const TVoucherTable& table) {
    std::vector<TVoucherColumn> columns;
    for (const TVoucherField& field : table.fields)
        if (*field.caption)
            columns.push_back({field.name, QString::fromUtf8(field.caption), field.width, QString::fromLatin1(field.format), field.visible});
    return columns;
}

} // namespace

void AddVoucherHeaderFields(TMemTable& table) { AddFields(table, HeaderTable()); }

void AddVoucherLineFields(TMemTable& table) { AddFields(table, LineTable()); }

void AddItemLineFields(TMemTable& table) {
    // Each field takes its kind and size from its own table. None of the joined fields is
    // Calculated, so all of them become plain fields.
    for (const TItemLineField& field : ItemLine()) AddField(table, FieldOf(field.table, field.name));
}

QString VoucherHeaderInsertSql() { return InsertSql(HeaderTable()); }

QString VoucherLineInsertSql() { return InsertSql(LineTable()); }

// Gives e.g. "TBPENZTARFEJ.PFID,TBPENZTARFEJ.SORSZ,…,TBPENZTARTETEL.JOGCIM,…". The table prefix
// keeps names shared by both tables (PFID, MEGJ, BRUTTO, RBRUTTO) unambiguous in a join.
QString ItemLineColumns() {
    QStringList columns;
    for (const TItemLineField& field : ItemLine()) columns << QLatin1String(field.table.name) + QLatin1Char('.') + field.name;
    return columns.join(QLatin1Char(','));
}

std::vector<TVoucherColumn> VoucherHeaderColumns() { return Columns(HeaderTable()); }

std::vector<TVoucherColumn> VoucherLineColumns() { return Columns(LineTable()); }
