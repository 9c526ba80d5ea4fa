#pragma once
// One field's values over all rows of a memory table, kept as the field's own type (whole numbers,
// floating-point numbers, texts, moments, flags) with a bit per row for NULL: a row costs what its
// values need, not a QVariant per cell.
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <vector>

enum class TFieldKind { String, Integer, Float, DateTime, Boolean, Memo };

class TMemColumn {
public:
    explicit TMemColumn(TFieldKind kind) : m_kind(kind) {}

    // Values arrive coerced to the field's kind; an invalid QVariant is NULL.
    void Append(const QVariant& value);
    void Append(QVariant&& value); // takes a text or moment over without copying it
    void Set(int row, const QVariant& value);
    QVariant Get(int row) const;
    qint64 Integer(int row) const { return m_integers[size_t(row)]; }
    // The value as text without a QVariant on the way for text fields; empty for NULL.
    QString Text(int row) const;
    void Erase(int row);

private:
    void Store(size_t row, const QVariant& value);

    TFieldKind m_kind;
    std::vector<bool> m_null;
    std::vector<qint64> m_integers;
    std::vector<double> m_floats;
    std::vector<QString> m_texts;
    std::vector<QDateTime> m_moments;
    std::vector<bool> m_flags;
};
