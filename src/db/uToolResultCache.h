#pragma once
// A short key-to-text memory: at most 51 entries, the oldest dropped first.
#include <QStringList>

class TResultCacheAbst {
public:
    virtual ~TResultCacheAbst() = default;
    virtual void Clear() {}
};

class TResultCache : public TResultCacheAbst {
public:
    TResultCache();
    ~TResultCache() override;
    // Keys match without regard to case; empty when absent.
    QString Lookup(const QString& key) const;
    // Appends without looking for the key: store only after a failed Lookup.
    void Store(const QString& key, const QString& value);
    void Clear() override { m_lines.clear(); }
    int Count() const { return int(m_lines.size()); }

private:
    QStringList m_lines; // "#(key)=value", oldest first
};

class TResultCacheList {
public:
    static void ClearAll();
};
