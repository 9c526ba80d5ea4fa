/*
 * Keeps query results in memory tables keyed by their exact SQL text. TDbMemTable runs one query
 * through TDbHelper and holds its result. TDbMemTableCache owns a fixed array of slots: it hands
 * back a matching slot's table without querying, and otherwise picks a slot by its use counter and
 * reopens it. Each cache is in a program-wide list while it lives, so
 * TdbMemTableCacheList::ClearAll can close every cached result at once.
 */
#include "db/uToolDbCache.h"

#include "db/uDbHelper.h"
#include "platform/uMemTable.h"

namespace {
QList<TDbMemTableCache*>& LiveCaches() {
    static QList<TDbMemTableCache*> caches;
    return caches;
}
} // namespace

TDbMemTable::TDbMemTable(TDbHelper& helper) : m_helper(helper), m_table(std::make_unique<TMemTable>()) {}

TDbMemTable::~TDbMemTable() = default;

TMemTable& TDbMemTable::Open(const QString& sql) {
    TDbHelper& helper = m_helper;
    std::unique_ptr<TDbQuery> query = helper.OpenQuery(sql);
    m_sql = sql;
    m_table->Close();
    m_table->ClearFields();
    try {
        if (query)
            helper.FillTable(*query, *m_table);
        else
            m_table->First(); // a failed query: the closed table's error goes to the caller
    } catch (...) {
        // The query is released on the failure path too, before the error goes on to the caller.
        helper.CloseQuery(query);
        throw;
    }
    helper.CloseQuery(query);
    return *m_table;
}

void TDbMemTable::Close() {
    m_table->Close();
    // With the SQL cleared, the next Get for this text no longer matches this table and runs the
    // query again.
    m_sql.clear();
}

TDbMemTableCache::TDbMemTableCache(TDbHelper& helper) : m_helper(helper) { TdbMemTableCacheList::Register(this); }

TDbMemTableCache::~TDbMemTableCache() { TdbMemTableCacheList::Unregister(this); }

QString TDbMemTableCache::SlotSql(int slot) const {
    const TSlot& entry = m_slots[size_t(slot)];
    return entry.table ? entry.table->Sql() : QString();
}

int TDbMemTableCache::Find(const QString& sql) const {
    for (int slot = 0; slot < kSlots; ++slot) {
        const TSlot& entry = m_slots[size_t(slot)];
        // Only an active, non-empty result counts as a hit, so an empty result is never served
        // from a match here.
        if (entry.table && entry.table->Sql() == sql && entry.table->Table().Active() &&
            !entry.table->Table().IsEmpty())
            return slot;
    }
    return -1;
}

bool TDbMemTableCache::RecentlyRead(int slot) const {
    const quint64 lastRead = m_slots[size_t(slot)].lastRead;
    // Zero means the table was never handed out. A table handed out by read 10 stays protected
    // while m_reads is below 18. Reuse runs before Get counts the new read, so that covers the
    // choices made for reads 11 to 18, the eight reads after it.
    return lastRead > 0 && lastRead + kKeptReads > m_reads;
}

int TDbMemTableCache::Reuse() {
    int chosen = -1;
    for (int slot = 0; slot < kSlots; ++slot)
        if (!RecentlyRead(slot) && (chosen < 0 || m_slots[size_t(slot)].uses < m_slots[size_t(chosen)].uses)) chosen = slot;
    TSlot& entry = m_slots[size_t(chosen)];
    ++entry.uses;
    if (!entry.table) entry.table = std::make_unique<TDbMemTable>(m_helper);
    return chosen;
}

TMemTable& TDbMemTableCache::Get(const QString& sql) {
    int slot = Find(sql);
    if (slot < 0) slot = Reuse();
    m_slots[size_t(slot)].lastRead = ++m_reads;
    TDbMemTable& entry = *m_slots[size_t(slot)].table;
    if (entry.Sql() != sql) return entry.Open(sql);
    return entry.Table();
}

void TDbMemTableCache::Clear() {
    for (TSlot& entry : m_slots)
        if (entry.table) entry.table->Close();
}

void TDbMemTableCache::Invalidate(const QString& sql) {
    int slot = Find(sql);
    if (slot < 0) slot = Reuse();
    TDbMemTable& entry = *m_slots[size_t(slot)].table;
    if (entry.Sql() == sql) entry.Close();
}

void TdbMemTableCacheList::Register(TDbMemTableCache* cache) { LiveCaches().append(cache); }

void TdbMemTableCacheList::Unregister(TDbMemTableCache* cache) { LiveCaches().removeAll(cache); }

void TdbMemTableCacheList::ClearAll() {
    for (TDbMemTableCache* cache : LiveCaches()) cache->Clear();
}
