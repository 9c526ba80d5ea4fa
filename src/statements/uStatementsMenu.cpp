/*
 * Lists the statement and breakdown menu entries and adds them to a menu, each entry pointing at
 * the function that opens its window. The desk is asked for when an entry is chosen, not when the
 * menu is built.
 */
#include "statements/uStatementsMenu.h"

#include "appcore/uToolMessage.h"
#include "statements/uFrmPenztarKimutatas.h"
#include "statements/uMintaFrmEves.h"

#include <QMenu>

const std::vector<TStatementEntry>& StatementEntries() {
    static const std::vector<TStatementEntry> entries{
        {QString(), QStringLiteral("Éves pénztárelemzés"), &ShowAnnualStatement},
        {QString(), QStringLiteral("Időszaki pénztárelemzés"), &ShowPeriodStatement},
    };
    return entries;
}

const std::vector<TStatementEntry>& BreakdownEntries() {
    static const std::vector<TStatementEntry> entries{
        {QStringLiteral("Megtakarítás"), QStringLiteral("Jogcímenként"), &ShowBreakdown<TFrmMegtakaritasJgocimek>},
        {QStringLiteral("Megtakarítás"), QStringLiteral("Költséghelyenként"), &ShowBreakdown<TFrmMegtakaritasKoltseghelyek>},
        {QStringLiteral("Megtakarítás"), QStringLiteral("Ügyfelenként"), &ShowBreakdown<TFrmMegtakaritasUgyfelek>},
        {QStringLiteral("Forgalom"), QStringLiteral("Jogcímenként"), &ShowBreakdown<TFrmForgalomJgocimek>},
        {QStringLiteral("Forgalom"), QStringLiteral("Költséghelyenként"), &ShowBreakdown<TFrmForgalomKoltseghelyek>},
        {QStringLiteral("Forgalom"), QStringLiteral("Ügyfelenként"), &ShowBreakdown<TFrmForgalomUgyfelenkent>},
    };
    return entries;
}

void AddStatementEntries(QMenu& menu, const std::vector<TStatementEntry>& entries, const std::function<QString()>& cashDesk) {
    QMenu* submenu = nullptr;
    for (const TStatementEntry& entry : entries) {
        QMenu* target = &menu;
        if (!entry.submenu.isEmpty()) {
            // A submenu is reused only for consecutive entries with the same name; the same name
            // appearing after a different one makes a second submenu.
            if (!submenu || submenu->title() != entry.submenu) submenu = menu.addMenu(entry.submenu);
            target = submenu;
        }
        // The show function and the desk getter are copied into the handler, and the desk is read
        // fresh at each choice. The connection ends with the menu.
        QObject::connect(target->addAction(entry.caption), &QAction::triggered, &menu, [show = entry.show, cashDesk] {
            RunGuarded([&] {
                const QString desk = cashDesk();
                if (!desk.isEmpty()) show(desk);
            });
        });
    }
}
