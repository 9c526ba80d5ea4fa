#pragma once
// The item lines of one cash desk joined with their vouchers, as the statements and analyses read them.
#include <QString>

// " FROM  TBPENZTARFEJ INNER JOIN TBPENZTARTETEL ON (… AND TBPENZTARFEJ.DEV='desk'": the join's
// condition is left open for the caller's own conditions and the closing parenthesis.
QString ItemLinesOfDesk(const QString& cashDesk);
