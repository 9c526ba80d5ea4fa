/*
 * Keeps a list of widget and field-name pairs and writes the table's current values into them.
 * SetTable connects the table's change signals so that any change re-runs Refresh, which fills
 * every bound widget. Typing in a bound editor goes back through Take into the table. m_showing is
 * set while Refresh writes, so text put in by the binder itself is never taken back as input. Bind
 * can be called before or after SetTable, but a length limit from the field is applied only when
 * the table is already set at Bind time.
 */
#include "platform/widgets/uRecordBinder.h"

#include "platform/uMemTable.h"

#include <QLabel>
#include <QLineEdit>

void TRecordBinder::SetTable(TMemTable* table) {
    // Drops every connection from the previous table, so its later changes no longer refresh these
    // widgets.
    if (m_table) disconnect(m_table, nullptr, this, nullptr);
    m_table = table;
    if (table) {
        for (auto signal : {&TMemTable::currentChanged, &TMemTable::rowChanged})
            connect(table, signal, this, [this] { Refresh(); });
        connect(table, &TMemTable::tableReset, this, [this] { Refresh(); });
        // Forgets a table that is destroyed, so Refresh and Take never reach a dead object.
        connect(table, &QObject::destroyed, this, [this] { m_table = nullptr; });
    }
    Refresh();
}

void TRecordBinder::Bind(QLineEdit* editor, const QString& field) {
    m_bindings.push_back({editor, field});
    // FindField gives a negative index for an unknown name, and then the editor gets no length
    // limit; an editor bound before SetTable gets none either.
    if (m_table && m_table->FindField(field) >= 0) {
        const TFieldDef& def = m_table->FieldDef(m_table->FindField(field));
        if (def.kind == TFieldKind::String && def.size > 0) editor->setMaxLength(def.size);
    }
    // textEdited comes only from the user's typing, not from setText, so the binder's own writes
    // do not come back here.
    connect(editor, &QLineEdit::textEdited, this, [this, editor, field](const QString& text) { Take(editor, field, text); });
    Refresh();
}

void TRecordBinder::Bind(QLabel* label, const QString& field) {
    m_bindings.push_back({label, field});
    Refresh();
}

QString TRecordBinder::FieldOf(const QWidget* widget) const {
    for (const TBinding& binding : m_bindings)
        if (binding.widget == widget) return binding.field;
    return QString();
}

void TRecordBinder::Take(QLineEdit* editor, const QString& field, const QString& text) {
    // Typing is ignored while Refresh writes, with no table, or when the table is not in an edit
    // state.
    if (m_showing || !m_table || !m_table->InEditState()) return;
    m_table->SetValue(field, text);
    // A value the field shortens or changes is shown as stored.
    const QString stored = m_table->Value(field).toString();
    // setText does not emit textEdited, so correcting the editor here does not loop back into
    // Take.
    if (stored != text) editor->setText(stored);
}

void TRecordBinder::Refresh() {
    const bool active = m_table && m_table->Active();
    // An edit state counts as having a row even in an empty table, so a row being inserted is
    // still shown.
    const bool hasRow = active && (m_table->InEditState() || !m_table->IsEmpty());
    const bool editing = active && m_table->InEditState();
    m_showing = true;
    for (const TBinding& binding : m_bindings) {
        // The QPointer turns null once its widget is destroyed; such bindings stay in the list but
        // are skipped.
        if (!binding.widget) continue;
        const int field = m_table ? m_table->FindField(binding.field) : -1;
        const QString text = hasRow && field >= 0 ? TMemTable::ValueText(m_table->FieldDef(field), m_table->Value(field)) : QString();
        if (auto* editor = qobject_cast<QLineEdit*>(binding.widget.data())) {
            // Equal text is left alone, so the caret does not jump while the user types: Take
            // stores the value, the table signals, Refresh runs, and it finds the same text.
            if (editor->text() != text) editor->setText(text);
            editor->setReadOnly(!editing);
        } else if (auto* label = qobject_cast<QLabel*>(binding.widget.data())) {
            label->setText(text);
        }
    }
    m_showing = false;
}
