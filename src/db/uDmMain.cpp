/*
 * Keeps the single application data module. It creates the database module on first use and
 * rebuilds it when other settings are given. Record and recent-value lookups go through it, and
 * clearing empties every registered cache list.
 */
#include "db/uDmMain.h"

#include "db/uDmPelbanor.h"
#include "db/uToolDbCache.h"
#include "db/uToolResultCache.h"

// Set by the constructor and cleared by the destructor of the same instance.
TdmMain* dmMain = nullptr;

TdmMain::TdmMain(QObject* parent) : QObject(parent) { dmMain = this; }

TdmMain::~TdmMain() {
    // Cleared only when this instance is still the registered one, so destroying an older instance
    // keeps a newer one's pointer.
    if (dmMain == this) dmMain = nullptr;
}

// The first call reads Settings.ini and connects. A failure to connect leaves the module made, so
// the next call returns it without connecting again.
TDmPelbanor& TdmMain::DatabaseModule() {
    if (!m_databaseModule) {
        m_databaseModule = std::make_unique<TDmPelbanor>();
        m_databaseModule->LoadSettings();
        m_databaseModule->Connect();
    }
    return *m_databaseModule;
}

void TdmMain::ConnectTo(const TDataBaseSettings& settings) {
    // Replaces any existing module, which is destroyed along with its connection.
    m_databaseModule = std::make_unique<TDmPelbanor>();
    m_databaseModule->ApplySettings(settings);
    m_databaseModule->Connect();
}

TDbMemTableCache& TdmMain::RecordCache() { return DatabaseModule().RecordCache(); }

QString TdmMain::GetRecent(const QString& function) { return DatabaseModule().GetRecent(function); }

// Empties every registered cache of both kinds, not only those of this module.
void TdmMain::ClearAllCaches() {
    TdbMemTableCacheList::ClearAll();
    TResultCacheList::ClearAll();
}
