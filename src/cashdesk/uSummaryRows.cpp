/*
 * Keeps a hash from (group, key) to row index beside the summary table, so each total either
 * updates its row in place or appends a new row.
 */
#include "cashdesk/uSummaryRows.h"

#include "platform/uMemTable.h"

TSummaryRows::TSummaryRows(TMemTable& summary)
    : m_summary(summary), m_group(summary.FindField(QStringLiteral("CSOPORT"))), m_key(summary.FindField(QStringLiteral("KOD"))),
      m_value(summary.FindField(QStringLiteral("ERTEK"))) {
    // If the table already holds the same group and key twice, the later row is the one indexed.
    for (int row = 0; row < summary.RowCount(); ++row)
        m_rows.insert({summary.RowText(row, m_group), summary.RowText(row, m_key)}, row);
}

void TSummaryRows::Add(const QString& group, const QString& key, double amount) {
    const auto found = m_rows.constFind({group, key});
    if (found != m_rows.constEnd()) {
        m_summary.MoveTo(*found);
        m_summary.Edit();
        m_summary.SetValue(m_value, m_summary.Value(m_value).toDouble() + amount);
        m_summary.Post();
        return;
    }
    m_summary.Append(); // a new row starts at 0
    m_summary.SetValue(m_group, group);
    m_summary.SetValue(m_key, key);
    m_summary.SetValue(m_value, m_summary.Value(m_value).toDouble() + amount);
    m_summary.Post();
    // The appended row is taken to be the last one, so its index is RowCount() - 1.
    m_rows.insert({group, key}, m_summary.RowCount() - 1);
}
