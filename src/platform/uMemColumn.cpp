/*
 * Each column keeps a NULL bit per row plus one vector of the field's own kind. Only m_null and
 * the vector for m_kind ever grow. A NULL row still gets a placeholder value, so row indexes line
 * up between the two vectors. Incoming values are converted with QVariant::value<T>().
 */
#include "platform/uMemColumn.h"

void TMemColumn::Append(const QVariant& value) {
    // The NULL bit is recorded first. The value vector then gets a placeholder (0, empty text,
    // invalid moment or false) for a NULL.
    m_null.push_back(!value.isValid());
    switch (m_kind) {
    case TFieldKind::Integer:
        m_integers.push_back(value.isValid() ? value.value<qint64>() : 0);
        break;
    case TFieldKind::Float:
        m_floats.push_back(value.isValid() ? value.value<double>() : 0.0);
        break;
    case TFieldKind::String:
    case TFieldKind::Memo:
        m_texts.push_back(value.isValid() ? value.value<QString>() : QString());
        break;
    case TFieldKind::DateTime:
        m_moments.push_back(value.isValid() ? value.value<QDateTime>() : QDateTime());
        break;
    case TFieldKind::Boolean:
        // A NULL flag is stored as false; m_null tells it apart from a real false.
        m_flags.push_back(value.isValid() && value.value<bool>());
        break;
    }
}

namespace {
// The value itself when the variant holds exactly a T (moved out), else its conversion.
template <typename T> T Take(QVariant& value) {
    // When the types match exactly, the stored object is moved out of the variant's writable
    // storage, leaving it moved-from. Any other type is converted into a copy.
    if (value.metaType() == QMetaType::fromType<T>()) return std::move(*static_cast<T*>(value.data()));
    return value.value<T>();
}
} // namespace

void TMemColumn::Append(QVariant&& value) {
    // An invalid value is passed on as an lvalue, so the const overload stores NULL.
    if (!value.isValid()) return Append(value);
    switch (m_kind) {
    case TFieldKind::String:
    case TFieldKind::Memo:
        m_null.push_back(false);
        m_texts.push_back(Take<QString>(value));
        break;
    case TFieldKind::DateTime:
        m_null.push_back(false);
        m_moments.push_back(Take<QDateTime>(value));
        break;
    // Numbers and flags cost nothing to copy, so they go through the const overload.
    default:
        Append(value);
    }
}

void TMemColumn::Set(int row, const QVariant& value) { Store(size_t(row), value); }

// The row must already exist: operator[] does not check the index.
void TMemColumn::Store(size_t row, const QVariant& value) {
    m_null[row] = !value.isValid();
    switch (m_kind) {
    case TFieldKind::Integer:
        m_integers[row] = value.isValid() ? value.value<qint64>() : 0;
        break;
    case TFieldKind::Float:
        m_floats[row] = value.isValid() ? value.value<double>() : 0.0;
        break;
    case TFieldKind::String:
    case TFieldKind::Memo:
        m_texts[row] = value.isValid() ? value.value<QString>() : QString();
        break;
    case TFieldKind::DateTime:
        m_moments[row] = value.isValid() ? value.value<QDateTime>() : QDateTime();
        break;
    case TFieldKind::Boolean:
        m_flags[row] = value.isValid() && value.value<bool>();
        break;
    }
}

QVariant TMemColumn::Get(int row) const {
    const size_t at = size_t(row);
    // A NULL row reads as an invalid QVariant, whatever the placeholder holds.
    if (m_null[at]) return QVariant();
    switch (m_kind) {
    case TFieldKind::Integer:
        return m_integers[at];
    case TFieldKind::Float:
        return m_floats[at];
    case TFieldKind::String:
    case TFieldKind::Memo:
        return m_texts[at];
    case TFieldKind::DateTime:
        return m_moments[at];
    case TFieldKind::Boolean:
        // The vector<bool> element is a proxy, so it is turned into a bool before wrapping it.
        return bool(m_flags[at]);
    }
    return QVariant();
}

QString TMemColumn::Text(int row) const {
    const size_t at = size_t(row);
    if (m_null[at]) return QString();
    // Text fields return the stored string directly. Other kinds are formatted through
    // QVariant::toString.
    if (m_kind == TFieldKind::String || m_kind == TFieldKind::Memo) return m_texts[at];
    return Get(row).toString();
}

namespace {
// The vectors of unused kinds are empty, so only m_null and the kind's own vector actually shrink.
template <typename T> void EraseAt(std::vector<T>& values, int row) {
    if (size_t(row) < values.size()) values.erase(values.begin() + row);
}
} // namespace

void TMemColumn::Erase(int row) {
    EraseAt(m_null, row);
    EraseAt(m_integers, row);
    EraseAt(m_floats, row);
    EraseAt(m_texts, row);
    EraseAt(m_moments, row);
    EraseAt(m_flags, row);
}
