/*
 * Each TResultCache is in a program-wide list while it lives, so TResultCacheList::ClearAll can
 * empty every live cache at once.
 */
#include "db/uToolResultCache.h"

#include <QList>

namespace {
QList<TResultCache*>& LiveCaches() {
    static QList<TResultCache*> caches;
    return caches;
}
QString NameOf(const QString& key) { return QStringLiteral("#(") + key + QLatin1Char(')'); }
} // namespace

TResultCache::TResultCache() { LiveCaches().append(this); }

TResultCache::~TResultCache() { LiveCaches().removeAll(this); }

QString TResultCache::Lookup(const QString& key) const {
    const QString name = NameOf(key);
    for (const QString& line : m_lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Only the text before the first '=' is the key, compared without regard to case. The
        // first matching line, which is the oldest, wins.
        if (line.left(equals).compare(name, Qt::CaseInsensitive) == 0) return line.mid(equals + 1);
    }
    return QString();
}

void TResultCache::Store(const QString& key, const QString& value) {
    // Dropping one line whenever more than 50 are held keeps the count at 51 or fewer after the
    // append.
    if (m_lines.size() > 50) m_lines.removeFirst();
    m_lines.append(NameOf(key) + QLatin1Char('=') + value);
}

void TResultCacheList::ClearAll() {
    for (TResultCache* cache : LiveCaches()) cache->Clear();
}
