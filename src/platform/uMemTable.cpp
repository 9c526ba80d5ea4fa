/*
 * Implements an in-memory dataset. Field 0 is always the integer RecId. Each field is stored in
 * its own TMemColumn while the table is open. Append and Edit fill a QVariant buffer, and Post
 * moves it into the columns; every navigation call posts a pending edit first. Calculated fields
 * are filled by OnCalcFields on Post and whenever a stored row becomes current. Views learn of
 * changes through signals. While DisableControls is in effect, all changes collapse into a single
 * tableReset. Bookmarks are RecIds, which rise in row order and are found by binary search.
 */
#include "platform/uMemTable.h"

#include "toolkit/uToolDate.h"
#include "toolkit/uToolErrors.h"

#include <algorithm>
#include <stdexcept>

// A TField is only a table-and-index pair; each call goes through the table's current row.
const TFieldDef& TField::Def() const { return m_table->FieldDef(m_index); }
QVariant TField::Value() const { return m_table->Value(m_index); }
void TField::SetValue(const QVariant& value) const { m_table->SetValue(m_index, value); }
QString TField::AsString() const { return TMemTable::ValueText(Def(), Value()); }

// A new table has exactly one field, the RecId.
TMemTable::TMemTable(QObject* parent) : QObject(parent) { ClearFields(); }

void TMemTable::AddField(const QString& name, TFieldKind kind, int size) {
    RequireClosed();
    // Field names are compared without regard to case, so "Name" and "NAME" clash.
    if (FindField(name) >= 0) throw EError(QStringLiteral("A mező már létezik: %1").arg(name));
    m_fields.push_back(TFieldDef{name, kind, size, false});
}

void TMemTable::AddCalcField(const QString& name, TFieldKind kind, int size) {
    AddField(name, kind, size);
    // Only calculated fields may be written while OnCalcFields runs. CopyTableRows leaves them
    // out.
    m_fields.back().calculated = true;
}

void TMemTable::ClearFields() {
    RequireClosed();
    m_fields.clear();
    m_fields.push_back(TFieldDef{QString::fromLatin1(kRecIdField), TFieldKind::Integer, 0, false});
}

int TMemTable::FindField(const QString& name) const {
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

int TMemTable::RequireField(const QString& name) const {
    const int index = FindField(name);
    if (index < 0) throw EError(QStringLiteral("Nincs ilyen mező: %1").arg(name));
    return index;
}

TField TMemTable::FieldByName(const QString& name) { return TField(this, RequireField(name)); }

TField TMemTable::FieldAt(int index) {
    if (index < 0 || index >= FieldCount()) throw EError(QStringLiteral("Nincs ilyen mező: %1").arg(index));
    return TField(this, index);
}

// Creates one empty column per field. m_nextRecId is left alone, so RecIds keep rising across
// Close/Open.
void TMemTable::Open() {
    if (Active()) return;
    m_columns.clear();
    for (const TFieldDef& def : m_fields) m_columns.emplace_back(def.kind);
    m_rowCount = 0;
    m_state = TTableState::Browse;
    m_current = -1;
    // With no rows there is no current row, and both ends are reported.
    m_eof = m_bof = true;
    NotifyReset();
}

void TMemTable::Close() {
    if (!Active()) return;
    m_buffer.clear();
    m_columns.clear();
    m_rowCount = 0;
    m_state = TTableState::Inactive;
    m_current = -1;
    m_eof = m_bof = true;
    NotifyReset();
}

void TMemTable::Append() {
    RequireActive();
    // A pending edit or insert is posted before the new row starts.
    PostPending();
    Run(BeforeScroll);
    m_buffer.assign(m_fields.size(), QVariant());
    // The buffer starts all NULL except the fresh RecId. The row joins the columns only on Post;
    // until then m_current still points at the old row.
    m_buffer[0] = m_nextRecId++;
    m_state = TTableState::Insert;
    Run(OnNewRecord);
    Run(AfterScroll);
}

// The fill callback writes the buffer directly, by field index, without SetValue's checks or
// Coerce. The columns convert the values on Post.
void TMemTable::AppendFilled(const std::function<void(QVariant* row)>& fill) {
    Append();
    fill(m_buffer.data());
    Post();
}

void TMemTable::Edit() {
    RequireActive();
    if (InEditState()) return;
    // Editing needs a current row; with one, calling Edit again while editing is a no-op.
    if (m_current < 0) throw EError(QStringLiteral("Nincs szerkeszthető sor."));
    m_buffer.resize(m_fields.size());
    // The buffer starts as a copy of the stored row, so unchanged fields are written back as they
    // were.
    for (size_t field = 0; field < m_fields.size(); ++field) m_buffer[field] = m_columns[field].Get(m_current);
    m_state = TTableState::Edit;
}

void TMemTable::Post() {
    RequireEditState();
    // If BeforePost throws, the state and the buffer stay as they were, and the row can be fixed
    // and posted again.
    Calculate(m_buffer.data()); // the row is checked with its calculated fields current
    if (BeforePost) {
        Run(BeforePost);
        Calculate(m_buffer.data()); // the check may have changed what they follow
    }
    if (m_state == TTableState::Insert) {
        // The new row's index equals the old row count. Views hear of it before the columns grow.
        Notify(&TMemTable::rowAboutToBeInserted, RowCount());
        // The buffer is moved, so texts and moments are taken over without copying.
        for (size_t field = 0; field < m_fields.size(); ++field) m_columns[field].Append(std::move(m_buffer[field]));
        ++m_rowCount;
        m_current = RowCount() - 1;
        m_state = TTableState::Browse;
        m_eof = m_bof = false;
        Notify(&TMemTable::rowInserted, m_current);
    } else {
        for (size_t field = 0; field < m_fields.size(); ++field) m_columns[field].Set(m_current, m_buffer[field]);
        m_state = TTableState::Browse;
        Notify(&TMemTable::rowChanged, m_current);
    }
    m_buffer.clear();
}

// No signal: the stored rows did not change.
void TMemTable::Cancel() {
    if (!InEditState()) return;
    m_buffer.clear();
    m_state = TTableState::Browse;
}

void TMemTable::Delete() {
    RequireActive();
    // Deleting an unposted insert only discards it.
    if (m_state == TTableState::Insert) {
        Cancel();
        return;
    }
    if (m_current < 0) throw EError(QStringLiteral("Nincs törölhető sor."));
    Cancel();
    Run(BeforeScroll);
    const int removed = m_current;
    Notify(&TMemTable::rowAboutToBeRemoved, removed);
    for (TMemColumn& column : m_columns) column.Erase(removed);
    --m_rowCount;
    // The row that moves into the gap becomes current, or the new last row. For example, deleting
    // index 2 of 3 leaves index 1. Deleting the only row leaves -1 with both ends set.
    m_current = std::min(removed, RowCount() - 1);
    m_eof = m_bof = IsEmpty();
    Notify(&TMemTable::rowRemoved, removed);
    if (m_current >= 0) CalculateStored(m_current);
    Run(AfterScroll);
}

void TMemTable::First() {
    RequireActive();
    PostPending();
    // bof is always set; eof only when the table is empty.
    if (!IsEmpty()) ChangeCurrent(0);
    m_bof = true;
    m_eof = IsEmpty();
}

void TMemTable::Last() {
    RequireActive();
    PostPending();
    if (!IsEmpty()) ChangeCurrent(RowCount() - 1);
    m_eof = true;
    m_bof = IsEmpty();
}

void TMemTable::Next() {
    RequireActive();
    PostPending();
    // From no current row (-1), Next goes to row 0. At the last row it only sets eof.
    if (m_current + 1 < RowCount()) {
        ChangeCurrent(m_current + 1);
        m_bof = false;
    } else {
        m_eof = true;
    }
}

void TMemTable::Prior() {
    RequireActive();
    PostPending();
    if (m_current > 0) {
        ChangeCurrent(m_current - 1);
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void TMemTable::MoveTo(int rowIndex) {
    RequireActive();
    PostPending();
    // An index out of range is ignored without any error.
    if (rowIndex < 0 || rowIndex >= RowCount()) return;
    ChangeCurrent(rowIndex);
    m_eof = m_bof = false;
}

bool TMemTable::Locate(const QStringList& fieldNames, const QVariantList& values, bool partialKey) {
    RequireActive();
    PostPending();
    std::vector<int> fields;
    // Unknown field names throw before any row is searched.
    for (const QString& name : fieldNames) fields.push_back(RequireField(name));
    for (int row = 0; row < RowCount(); ++row) {
        if (RowMatches(row, fields, values, partialKey)) {
            MoveTo(row);
            return true;
        }
    }
    return false;
}

bool TMemTable::Locate(const QString& fieldName, const QVariant& value, bool partialKey) {
    return Locate(QStringList{fieldName}, QVariantList{value}, partialKey);
}

bool TMemTable::RowMatches(int rowIndex, const std::vector<int>& fields, const QVariantList& values,
                           bool partialKey) const {
    for (size_t i = 0; i < fields.size(); ++i) {
        const TFieldDef& def = m_fields[size_t(fields[i])];
        const QVariant stored = m_columns[size_t(fields[i])].Get(rowIndex);
        const QVariant wanted = i < size_t(values.size()) ? values[qsizetype(i)] : QVariant();
        if (partialKey) {
            // Partial keys compare text prefixes, case-sensitively. A missing or NULL wanted value
            // gives empty text, which matches every row.
            if (!ValueText(def, stored).startsWith(ValueText(def, Coerce(def, wanted)), Qt::CaseSensitive))
                return false;
        } else if (!wanted.isValid() || !stored.isValid()) {
            // In an exact match, NULL equals only NULL.
            if (wanted.isValid() != stored.isValid()) return false;
        } else if (Coerce(def, wanted) != stored) {
            return false;
        }
    }
    return true;
}

TBookmark TMemTable::Bookmark() const {
    // 0 stands for no current row.
    if (m_current < 0) return 0;
    return m_columns[0].Integer(m_current);
}

bool TMemTable::GotoBookmark(TBookmark bookmark) {
    RequireActive();
    PostPending();
    const int row = IndexOfBookmark(bookmark);
    if (row < 0) return false;
    MoveTo(row);
    return true;
}

int TMemTable::IndexOfBookmark(TBookmark bookmark) const {
    // Works because RecIds only rise with each Append and deletion keeps row order. For example,
    // with RecIds [1, 2, 5, 7], bookmark 5 gives index 2 and bookmark 6 gives -1.
    int low = 0, high = RowCount(); // the first row whose RecId is not below the bookmark
    while (low < high) {
        const int middle = (low + high) / 2;
        if (m_columns[0].Integer(middle) < bookmark) low = middle + 1;
        else high = middle;
    }
    return low < RowCount() && m_columns[0].Integer(low) == bookmark ? low : -1;
}

void TMemTable::DisableControls() { ++m_disabledCount; }

void TMemTable::EnableControls() {
    // An Enable without a matching Disable is ignored. The last Enable sends one tableReset, and
    // only if something changed meanwhile.
    if (m_disabledCount == 0) return;
    if (--m_disabledCount == 0 && m_changedWhileDisabled) {
        m_changedWhileDisabled = false;
        emit tableReset();
    }
}

QVariant TMemTable::Value(int fieldIndex) const {
    if (!Active()) throw EError(QStringLiteral("A tábla nincs megnyitva."));
    if (fieldIndex < 0 || fieldIndex >= FieldCount()) throw EError(QStringLiteral("Nincs ilyen mező: %1").arg(fieldIndex));
    // While browsing, stored values are read, and NULL when there is no current row. While editing
    // or calculating, the buffer or the calculation row is read.
    if (m_state == TTableState::Browse) return m_current < 0 ? QVariant() : m_columns[size_t(fieldIndex)].Get(m_current);
    return ActiveRow()[fieldIndex];
}

void TMemTable::SetValue(int fieldIndex, const QVariant& value) {
    if (fieldIndex < 0 || fieldIndex >= FieldCount()) throw EError(QStringLiteral("Nincs ilyen mező: %1").arg(fieldIndex));
    const TFieldDef& def = m_fields[size_t(fieldIndex)];
    // While OnCalcFields runs, only calculated fields may be written. At other times the table
    // must be in Insert or Edit.
    if (m_state == TTableState::CalcFields) {
        if (!def.calculated) throw EError(QStringLiteral("Csak számított mező írható: %1").arg(def.name));
    } else {
        RequireEditState();
    }
    if (fieldIndex == 0) throw EError(QStringLiteral("A sorszám nem írható."));
    QVariant& cell = ActiveRow()[fieldIndex];
    // A value already of the field's type, and within the size for strings, is stored as is.
    // Anything else goes through Coerce.
    if (OfFieldKind(def, value)) cell = value; // the common case: no conversion, no copy of a copy
    else cell = Coerce(def, value);
}

bool TMemTable::OfFieldKind(const TFieldDef& def, const QVariant& value) {
    const int type = value.metaType().id();
    switch (def.kind) {
    case TFieldKind::String:
        // A string longer than the field's size is not of the kind, so Coerce will cut it.
        return type == QMetaType::QString &&
               (def.size <= 0 || static_cast<const QString*>(value.constData())->size() <= def.size);
    case TFieldKind::Memo:
        return type == QMetaType::QString;
    case TFieldKind::Integer:
        return type == QMetaType::LongLong;
    case TFieldKind::Float:
        return type == QMetaType::Double;
    case TFieldKind::DateTime:
        return type == QMetaType::QDateTime;
    case TFieldKind::Boolean:
        return type == QMetaType::Bool;
    }
    return false;
}

QVariant TMemTable::Value(const QString& fieldName) const { return Value(RequireField(fieldName)); }

void TMemTable::SetValue(const QString& fieldName, const QVariant& value) {
    SetValue(RequireField(fieldName), value);
}

QVariant TMemTable::RowValue(int rowIndex, int fieldIndex) const {
    if (rowIndex < 0 || rowIndex >= RowCount() || fieldIndex < 0 || fieldIndex >= FieldCount())
        throw std::out_of_range("TMemTable::RowValue");
    return m_columns[size_t(fieldIndex)].Get(rowIndex);
}

QString TMemTable::RowText(int rowIndex, int fieldIndex) const {
    if (rowIndex < 0 || rowIndex >= RowCount() || fieldIndex < 0 || fieldIndex >= FieldCount())
        throw std::out_of_range("TMemTable::RowText");
    return m_columns[size_t(fieldIndex)].Text(rowIndex);
}

QString TMemTable::ValueText(const TFieldDef& def, const QVariant& value) {
    if (!value.isValid()) return QString();
    switch (def.kind) {
    case TFieldKind::Float:
        // Up to 15 significant digits, with no trailing zeros.
        return QString::number(value.toDouble(), 'g', 15);
    case TFieldKind::Boolean:
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case TFieldKind::DateTime: {
        const QDateTime moment = value.toDateTime();
        // A moment at midnight prints as a short date only.
        return moment.time() == QTime(0, 0) ? FormatShortDate(moment) : FormatDateTimeText(moment);
    }
    default:
        return value.toString();
    }
}

QVariant TMemTable::Coerce(const TFieldDef& def, const QVariant& value) {
    // Both invalid and null variants become NULL.
    if (!value.isValid() || value.isNull()) return QVariant();
    const int type = value.metaType().id();
    switch (def.kind) {
    case TFieldKind::String: {
        if (type == QMetaType::QString && (def.size <= 0 || value.toString().size() <= def.size)) return value;
        const QString text = value.toString();
        return def.size > 0 && text.size() > def.size ? text.left(def.size) : text;
    }
    case TFieldKind::Memo:
        return type == QMetaType::QString ? value : QVariant(value.toString());
    case TFieldKind::Integer:
        return type == QMetaType::LongLong ? value : QVariant(value.toLongLong());
    case TFieldKind::Float:
        return type == QMetaType::Double ? value : QVariant(value.toDouble());
    case TFieldKind::DateTime:
        if (type == QMetaType::QDateTime) return value;
        if (type == QMetaType::QDate) return QDateTime(value.toDate(), QTime(0, 0));
        return value.toDateTime();
    case TFieldKind::Boolean:
        // Only the text "T" is true; "F", "true" and any other text are false.
        if (type == QMetaType::QString) return value.toString() == QStringLiteral("T");
        return value.toBool();
    }
    return value;
}

void TMemTable::RequireActive() const {
    if (!Active()) throw EError(QStringLiteral("A tábla nincs megnyitva."));
}

void TMemTable::RequireClosed() const {
    if (Active()) throw EError(QStringLiteral("A tábla mezői csak zárt táblán módosíthatók."));
}

void TMemTable::RequireEditState() const {
    if (!InEditState()) throw EError(QStringLiteral("A tábla nincs szerkesztő állapotban."));
}

void TMemTable::PostPending() {
    if (InEditState()) Post();
}

void TMemTable::Run(const Handler& handler) {
    if (handler) handler(*this);
}

void TMemTable::CalculateStored(int rowIndex) {
    if (!OnCalcFields) return;
    // Works on a copy of the stored row. Only the calculated fields are written back; SetValue
    // rejects any other field during the calculation.
    Row row(m_fields.size());
    for (size_t field = 0; field < m_fields.size(); ++field) row[field] = m_columns[field].Get(rowIndex);
    Calculate(row.data());
    for (size_t field = 0; field < m_fields.size(); ++field)
        if (m_fields[field].calculated) m_columns[field].Set(rowIndex, row[field]);
}

void TMemTable::Calculate(QVariant* row) {
    if (!OnCalcFields) return;
    m_stateBeforeCalc = m_state;
    // The CalcFields state points Value and SetValue at the given row. The previous state comes
    // back even if the handler throws.
    m_state = TTableState::CalcFields;
    m_calcRow = row;
    try {
        OnCalcFields(*this);
    } catch (...) {
        m_state = m_stateBeforeCalc;
        m_calcRow = nullptr;
        throw;
    }
    m_state = m_stateBeforeCalc;
    m_calcRow = nullptr;
}

void TMemTable::ChangeCurrent(int rowIndex) {
    // Moving to the row that is already current sends no scroll events and does no recalculation.
    if (rowIndex == m_current) return;
    Run(BeforeScroll);
    m_current = rowIndex;
    CalculateStored(m_current);
    Notify(&TMemTable::currentChanged, m_current);
    Run(AfterScroll);
}

const QVariant* TMemTable::ActiveRow() const {
    if (m_state == TTableState::CalcFields) return m_calcRow;
    return m_buffer.data(); // editing or inserting
}

QVariant* TMemTable::ActiveRow() { return const_cast<QVariant*>(std::as_const(*this).ActiveRow()); }

void TMemTable::NotifyReset() {
    if (ControlsDisabled()) {
        m_changedWhileDisabled = true;
        return;
    }
    emit tableReset();
}

template <typename Signal, typename... Args> void TMemTable::Notify(Signal signal, Args... args) {
    // Every notification, including a reset, is dropped while controls are disabled.
    // EnableControls later replaces them all with one reset.
    if (ControlsDisabled()) {
        m_changedWhileDisabled = true;
        return;
    }
    emit(this->*signal)(args...);
}

void CopyTableRows(const TMemTable& source, TMemTable& target) {
    // A target with only its RecId field copies the source's field definitions, without the source
    // RecId. A target that already has fields keeps them and is matched to the source by name.
    if (target.FieldCount() < 2) {
        target.Close();
        for (int field = 1; field < source.FieldCount(); ++field) {
            const TFieldDef& def = source.FieldDef(field);
            target.AddField(def.name, def.kind, def.size);
        }
    }
    // An open target is left open, and the copied rows are added after its existing ones.
    target.Open();
    std::vector<std::pair<int, int>> copies;
    for (int field = 1; field < target.FieldCount(); ++field) {
        const int from = source.FindField(target.FieldDef(field).name);
        // from > 0 keeps source RecIds out of the copy. Calculated target fields are filled by the
        // calculation instead.
        if (from > 0 && !target.FieldDef(field).calculated) copies.emplace_back(from, field);
    }
    for (int row = 0; row < source.RowCount(); ++row) {
        // Each row goes through Append, SetValue and Post, so the target's handlers, coercion and
        // fresh RecIds all apply.
        target.Append();
        for (const auto& [from, to] : copies) target.SetValue(to, source.RowValue(row, from));
        target.Post();
    }
    target.First();
}
