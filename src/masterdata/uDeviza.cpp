#include "masterdata/uDeviza.h"

#include "db/uDbHelper.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"

QStringList CurrencyCodes() {
    QStringList codes;
    dmMain->DatabaseModule().GetDbHelper().FillList(codes, QStringLiteral("SELECT DEV FROM TBALAPDEV ORDER BY DEV"), true, true);
    return codes;
}
