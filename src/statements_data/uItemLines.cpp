/*
 * Starts the join of vouchers and item lines, leaving its ON condition open after the desk's test.
 */
#include "statements_data/uItemLines.h"

#include "db/uToolDb.h"

QString ItemLinesOfDesk(const QString& cashDesk) {
    return QStringLiteral(" FROM  TBPENZTARFEJ INNER JOIN TBPENZTARTETEL ON (TBPENZTARFEJ.PFID=TBPENZTARTETEL.PFID AND "
                          "TBPENZTARFEJ.DEV=") +
           Quote(cashDesk);
}
