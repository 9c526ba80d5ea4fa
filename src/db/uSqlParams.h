#pragma once
// Named parameters (":PFID") in SQL text: turned into positional "?" for the client library,
// skipping string literals, quoted names and comments.
#include <QString>
#include <QStringList>

struct TParsedSql {
    QString sql;             // the text with every named parameter replaced by "?"
    QStringList occurrences; // parameter name of each "?", in order (a name may recur)
};

TParsedSql ParseNamedParams(const QString& sql);
