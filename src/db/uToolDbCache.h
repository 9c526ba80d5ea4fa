#pragma once
// Query results kept in memory by their exact SQL text, so a repeated read costs nothing.
#include <QList>
#include <QString>

#include <array>
#include <memory>

class TDbHelper;
class TMemTable;

// One query result held in a memory table.
class TDbMemTable {
public:
    explicit TDbMemTable(TDbHelper& helper);
    ~TDbMemTable();
    // Runs the query and holds its result, positioned on the first row. A failed query leaves the
    // table closed and raises the closed table's error.
    virtual TMemTable& Open(const QString& sql);
    virtual void Close();
    const QString& Sql() const { return m_sql; }
    TMemTable& Table() { return *m_table; }

private:
    TDbHelper& m_helper;
    std::unique_ptr<TMemTable> m_table;
    QString m_sql;
};

// 61 results, slots reused in turn by a use counter. The tables of the last few reads are never
// reused, so a caller may hold one while it reads another.
class TDbMemTableCache {
public:
    static constexpr int kSlots = 61;
    static constexpr int kKeptReads = 8;

    explicit TDbMemTableCache(TDbHelper& helper);
    virtual ~TDbMemTableCache();
    virtual TMemTable& Get(const QString& sql);
    virtual void Clear();
    virtual void Invalidate(const QString& sql);

    int UseCount(int slot) const { return m_slots[size_t(slot)].uses; }
    QString SlotSql(int slot) const;

private:
    struct TSlot {
        int uses = 0;
        quint64 lastRead = 0; // the read that last handed the table out
        std::unique_ptr<TDbMemTable> table;
    };
    bool RecentlyRead(int slot) const;
    int Find(const QString& sql) const;
    int Reuse();

    TDbHelper& m_helper;
    std::array<TSlot, kSlots> m_slots;
    quint64 m_reads = 0;
};

// The program-wide list of live result caches.
class TdbMemTableCacheList {
public:
    static void Register(TDbMemTableCache* cache);
    static void Unregister(TDbMemTableCache* cache);
    static void ClearAll();
};
