/*
 * Reads the currency list, the exchange rate valid on a date and the default currency from the
 * database and the settings.
 */
#include "masterdata/uDeviza.h"

#include "settings/uSettings.h"

#include "db/uDbHelper.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"

QStringList CurrencyCodes(TMintaDm& book) {
    QStringList codes;
    book.GetDbHelper().FillList(codes, QStringLiteral("SELECT DEV FROM TBALAPDEV ORDER BY DEV"), true, true);
    return codes;
}

double RateAt(TMintaDm& book, const QString& code, const QDate& date) {
    if (code == kHomeCurrency) return 1;
    const double rate = book.GetDbHelper().ScalarFloatWithParams(
        QStringLiteral("SELECT FIRST 1 ARF FROM TBALAPDEVARF WHERE DEV=") + Quote(code) +
            QStringLiteral(" AND KELT<=:DKELT ORDER BY KELT DESC"),
        {{QStringLiteral("DKELT"), date}});
    // A zero from the query, whether no rate is stored or the stored rate is 0, becomes 1, so the
    // result is never 0.
    return rate == 0 ? 1 : rate;
}

QString DefaultCurrency(TMintaDm& book) {
    const QString code = TSettingsStore::GetParam(book, QStringLiteral("eTERMEKARDEV"));
    return code.isEmpty() ? kHomeCurrency : code;
}
