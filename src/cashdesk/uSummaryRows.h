#pragma once
// The rows of the main window's balance summary (CSOPORT, KOD, ERTEK), found by group and key
// through a hash: adding a period's totals costs a step per total, not a search of the table.
#include <QHash>
#include <QString>

#include <utility>

class TMemTable;

class TSummaryRows {
public:
    // Takes note of the rows the summary holds already.
    explicit TSummaryRows(TMemTable& summary);
    // Adds the amount to the row of the group and key; a key met first gets a row of its own.
    void Add(const QString& group, const QString& key, double amount);

private:
    TMemTable& m_summary;
    int m_group;
    int m_key;
    int m_value;
    QHash<std::pair<QString, QString>, int> m_rows; // (group, key) -> row index
};
