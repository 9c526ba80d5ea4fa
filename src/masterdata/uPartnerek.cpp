/*
 * Writes the placeholder partner into a book that lacks it. A count of its rows in the version
 * table decides, and only a zero count leads to both inserts: a version row, and a partner row at
 * version 1 with placeholder address, stamped with the user and the current date.
 */
#include "masterdata/uPartnerek.h"

#include "db/uDbHelper.h"
#include "db/uMintaDm.h"
#include "db/uToolDb.h"

#include <cstdio>

void EnsureDefaultPartner(TMintaDm& module, const QString& userName) {
    TDbHelper& helper = module.GetDbHelper();
    const QString id = Quote(DefaultPartnerId());
    try {
        // A failed read must not pass for a book without the partner: that would write it again.
        if (helper.ScalarOrFail(QStringLiteral("SELECT Count(*) FROM TBPARTNEREKVER WHERE PID=") + id).toLongLong() != 0) return;
        helper.ExecOrFail({QStringLiteral("INSERT INTO TBPARTNEREKVER(PID,VERZIO,INFO) VALUES(") + id + QStringLiteral(",1,'F')"),
                           QStringLiteral("INSERT INTO TBPARTNEREK (PID,VERZIO,PNEVE1,IRSZ1,VAROS1,TOROLT,CU,CD) VALUES (") + id +
                               QStringLiteral(",1,'NA.','NA.','NA.','F',") + Quote(userName) + QStringLiteral(",CURRENT_DATE)")});
    } catch (const EError& error) {
        // Any failure, of the count or of the inserts, is only printed; the caller goes on, and
        // the next call tries again.
        std::fprintf(stderr, "EnsureDefaultPartner: %s\n", qPrintable(error.Message()));
    }
}
