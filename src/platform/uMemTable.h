#pragma once
// The in-memory table every window and data module edits and every query result is copied into:
// typed fields (the first is always the row number RecId), browse/edit/insert states, locate,
// bookmarks, suspended display updates and the row handlers.
#include "platform/uMemColumn.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>


struct TFieldDef {
    QString name;
    TFieldKind kind = TFieldKind::String;
    int size = 0; // maximum width of a String field; 0 = no limit
    bool calculated = false;
};

enum class TTableState { Inactive, Browse, Edit, Insert, CalcFields };

using TBookmark = qint64; // the RecId of a row; 0 = no row

class TMemTable;

// A light handle on one field of a table; reads and writes the table's active row.
class TField {
public:
    TField(TMemTable* table, int index) : m_table(table), m_index(index) {}
    const TFieldDef& Def() const;
    QVariant Value() const;
    void SetValue(const QVariant& value) const;
    bool IsNull() const { return !Value().isValid(); }
    QString AsString() const;
    qint64 AsInteger() const { return Value().toLongLong(); }
    double AsFloat() const { return Value().toDouble(); }
    QDateTime AsDateTime() const { return Value().toDateTime(); }
    bool AsBoolean() const { return Value().toBool(); }

private:
    TMemTable* m_table;
    int m_index;
};

class TMemTable : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(TMemTable&)>;
    static constexpr const char* kRecIdField = "RecId";

    explicit TMemTable(QObject* parent = nullptr);

    // Field layout; changed only while the table is closed.
    void AddField(const QString& name, TFieldKind kind, int size = 0);
    void AddCalcField(const QString& name, TFieldKind kind, int size = 0);
    void ClearFields();
    int FieldCount() const { return int(m_fields.size()); }
    const TFieldDef& FieldDef(int index) const { return m_fields.at(size_t(index)); }
    int FindField(const QString& name) const; // -1 when missing; names match without regard to case
    TField FieldByName(const QString& name);
    TField FieldAt(int index);

    void Open();
    void Close(); // closing empties the table
    bool Active() const { return m_state != TTableState::Inactive; }
    TTableState State() const { return m_state; }
    bool InEditState() const { return m_state == TTableState::Edit || m_state == TTableState::Insert; }

    void Append();
    // Appends and posts a row whose values `fill` writes straight into it, each already of its
    // field's kind and within its width (a load copying a result); the handlers run as for Append
    // and Post.
    void AppendFilled(const std::function<void(QVariant* row)>& fill);
    void Edit();
    void Post();
    void Cancel();
    void Delete();

    void First();
    void Last();
    void Next();
    void Prior();
    void MoveTo(int rowIndex);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    int RowCount() const { return m_rowCount; }
    bool IsEmpty() const { return m_rowCount == 0; }
    int CurrentRow() const { return m_current; } // -1 when there is no row

    // Moves to the first row whose fields match; partialKey compares text prefixes. Case-sensitive.
    bool Locate(const QStringList& fieldNames, const QVariantList& values, bool partialKey = false);
    bool Locate(const QString& fieldName, const QVariant& value, bool partialKey = false);

    TBookmark Bookmark() const;
    bool GotoBookmark(TBookmark bookmark);

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disabledCount > 0; }

    // Values of the active row (the edit buffer while editing or inserting).
    QVariant Value(int fieldIndex) const;
    void SetValue(int fieldIndex, const QVariant& value);
    QVariant Value(const QString& fieldName) const;
    void SetValue(const QString& fieldName, const QVariant& value);
    // Stored values of any posted row, for views.
    QVariant RowValue(int rowIndex, int fieldIndex) const;
    // A stored value as text, read straight from its column (for readers of many rows).
    QString RowText(int rowIndex, int fieldIndex) const;

    static QString ValueText(const TFieldDef& def, const QVariant& value);
    // The value as the field stores it: of the field's kind, a text cut to its width.
    static QVariant Coerce(const TFieldDef& def, const QVariant& value);

    Handler OnNewRecord;
    Handler BeforePost;  // may throw EAbort to refuse the row; the table stays in its edit state
    Handler BeforeScroll;
    Handler AfterScroll;
    Handler OnCalcFields; // sets the calculated fields of the active row

signals:
    void tableReset();
    void rowAboutToBeInserted(int rowIndex);
    void rowInserted(int rowIndex);
    void rowAboutToBeRemoved(int rowIndex);
    void rowChanged(int rowIndex);
    void rowRemoved(int rowIndex);
    void currentChanged(int rowIndex);

private:
    using Row = std::vector<QVariant>;

    int RequireField(const QString& name) const;
    void RequireActive() const;
    void RequireClosed() const;
    void RequireEditState() const;
    void PostPending();
    void Run(const Handler& handler);
    void Calculate(QVariant* row);
    void ChangeCurrent(int rowIndex);
    int IndexOfBookmark(TBookmark bookmark) const;
    bool RowMatches(int rowIndex, const std::vector<int>& fields, const QVariantList& values,
                    bool partialKey) const;
    // The row being edited or inserted, or the one whose calculated fields are being set.
    const QVariant* ActiveRow() const;
    QVariant* ActiveRow();
    // Sets the calculated fields of a stored row.
    void CalculateStored(int rowIndex);
    // True when the value is stored as it is: of the field's type, a text within its width.
    static bool OfFieldKind(const TFieldDef& def, const QVariant& value);
    void NotifyReset();
    template <typename Signal, typename... Args> void Notify(Signal signal, Args... args);

    std::vector<TFieldDef> m_fields;
    // The stored rows, a column per field. RecIds ascend: rows are only ever appended.
    std::vector<TMemColumn> m_columns;
    int m_rowCount = 0;
    Row m_buffer; // the row being edited or inserted
    QVariant* m_calcRow = nullptr;
    TTableState m_state = TTableState::Inactive;
    TTableState m_stateBeforeCalc = TTableState::Inactive;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    qint64 m_nextRecId = 1;
    int m_disabledCount = 0;
    bool m_changedWhileDisabled = false;
};

// Appends every row of the source to the target, field by field by matching name (calculated fields
// of the target are left to its handler). A target with no fields of its own first takes the
// source's layout.
void CopyTableRows(const TMemTable& source, TMemTable& target);
