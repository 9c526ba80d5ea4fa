/*
 * Rewrites SQL for positional binding. ParseNamedParams reads the text once, copying quoted runs
 * and comments unchanged through SkipQuoted and SkipComment. It replaces each named parameter with
 * "?" and records its upper-cased name in order.
 */
#include "db/uSqlParams.h"

namespace {

bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Index just past a quoted run that starts at `start` (quote doubled inside = escaped).
qsizetype SkipQuoted(const QString& sql, qsizetype start) {
    // Works for single and double quotes alike; an unclosed run returns the text's size, so the
    // rest is copied unchanged.
    const QChar quote = sql.at(start);
    qsizetype i = start + 1;
    while (i < sql.size()) {
        if (sql.at(i) == quote) {
            if (i + 1 < sql.size() && sql.at(i + 1) == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

// A line comment stops before its newline, which is then copied as ordinary text; an unclosed
// block comment runs to the end.
qsizetype SkipComment(const QString& sql, qsizetype start) {
    if (sql.at(start + 1) == QLatin1Char('-')) {
        const qsizetype end = sql.indexOf(QLatin1Char('\n'), start);
        return end < 0 ? sql.size() : end;
    }
    const qsizetype end = sql.indexOf(QStringLiteral("*/"), start + 2);
    return end < 0 ? sql.size() : end + 2;
}

} // namespace

TParsedSql ParseNamedParams(const QString& sql) {
    TParsedSql parsed;
    parsed.sql.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        qsizetype end = i + 1;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            end = SkipQuoted(sql, i);
        } else if ((c == QLatin1Char('-') && next == QLatin1Char('-')) || (c == QLatin1Char('/') && next == QLatin1Char('*'))) {
            end = SkipComment(sql, i);
        } else if (c == QLatin1Char(':') && IsNameChar(next)) {
            end = i + 1;
            while (end < sql.size() && IsNameChar(sql.at(end))) ++end;
            parsed.occurrences << sql.mid(i + 1, end - i - 1).toUpper();
            parsed.sql += QLatin1Char('?');
            i = end;
            continue;
        }
        parsed.sql += QStringView(sql).mid(i, end - i);
        i = end;
    }
    return parsed;
}
