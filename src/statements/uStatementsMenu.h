#pragma once
// What the statements offer in the voucher browser's print menu: the annual and periodic statements,
// and the savings and turnover breakdowns in their submenus, each shown for the chosen cash desk.
#include <QString>

#include <functional>
#include <vector>

class QMenu;

struct TStatementEntry {
    QString submenu; // the submenu it stands in; empty for the menu itself
    QString caption;
    void (*show)(const QString& cashDesk);
};

// "Éves pénztárelemzés" and "Időszaki pénztárelemzés".
const std::vector<TStatementEntry>& StatementEntries();
// "Megtakarítás" ▸ and "Forgalom" ▸ "Jogcímenként", "Költséghelyenként", "Ügyfelenként".
const std::vector<TStatementEntry>& BreakdownEntries();
// Adds the entries to the menu, each submenu made at its first entry. An entry shows its window for
// the desk `cashDesk` names when it is chosen, and nothing while no desk is chosen.
void AddStatementEntries(QMenu& menu, const std::vector<TStatementEntry>& entries, const std::function<QString()>& cashDesk);
