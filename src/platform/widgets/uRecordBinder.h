#pragma once
// Ties named editors to the fields of a memory table: each shows its field in the table's active
// row, and what the user types goes into the row being edited at once, so nothing typed is lost when
// the focus moves. Outside editing the editors are read-only.
#include <QObject>
#include <QPointer>

#include <vector>

class QLabel;
class QLineEdit;
class QWidget;
class TMemTable;

class TRecordBinder : public QObject {
    Q_OBJECT
public:
    explicit TRecordBinder(QObject* parent = nullptr) : QObject(parent) {}

    void SetTable(TMemTable* table);
    TMemTable* Table() const { return m_table; }
    void Bind(QLineEdit* editor, const QString& field);
    // A label only shows its field.
    void Bind(QLabel* label, const QString& field);
    // The field the widget shows; empty when it is not bound.
    QString FieldOf(const QWidget* widget) const;
    // Shows the active row (the row being edited while editing) and lets the editors be typed into
    // only while editing.
    void Refresh();

private:
    struct TBinding {
        QPointer<QWidget> widget;
        QString field;
    };
    void Take(QLineEdit* editor, const QString& field, const QString& text);

    TMemTable* m_table = nullptr;
    std::vector<TBinding> m_bindings;
    bool m_showing = false;
};
