/*
 * Imports postal codes and place names from a CSV file into the city table in one database
 * transaction. The header line decides which columns hold the code, the city and the optional
 * county. Each later line is skipped, stored with an update-or-insert matched on city and code,
 * or, when it holds a control character, stops the whole import, and the rollback leaves the table
 * unchanged. The stored and skipped counts are returned only after the commit.
 */
#include "masterdata/uCityImport.h"

#include "db/uDbHelper.h"
#include "db/uMintaDm.h"
#include "db/uToolDb.h"
#include "toolkit/uToolCsv.h"
#include "toolkit/uToolErrors.h"
#include "toolkit/uToolString.h"

#include <QRegularExpression>

namespace {

// Returns the leftmost column whose header contains any of the names, ignoring case, or -1. The
// columns are the outer loop, so for a header "Város;Irsz" and the names {"irsz"} the answer is 1.
// A substring is enough, so "Irsz kód" matches too.
int ColumnOf(const QStringList& header, const QStringList& names) {
    for (int i = 0; i < header.size(); ++i)
        for (const QString& name : names)
            if (header[i].contains(name, Qt::CaseInsensitive)) return i;
    return -1;
}

} // namespace

TCityImportResult ImportCities(TMintaDm& module, const QString& fileName) {
    const QList<TCsvLine> lines = ReadCsvFile(fileName);
    if (lines.isEmpty()) throw EError(QStringLiteral("A fájl üres: %1").arg(fileName));
    const QStringList& header = lines.first().cells;
    const int codeColumn = ColumnOf(header, {QStringLiteral("irsz"), QStringLiteral("irányítószám")});
    const int cityColumn = ColumnOf(header, {QStringLiteral("település"), QStringLiteral("helység"), QStringLiteral("város")});
    const int countyColumn = ColumnOf(header, {QStringLiteral("megye")});
    if (codeColumn < 0 || cityColumn < 0)
        throw EError(QStringLiteral("A fájl fejlécében nincs irányítószám és település oszlop: %1").arg(fileName));

    module.Connect();
    if (!module.Connected()) throw EError(QStringLiteral("Nincs kapcsolat az adatbázissal."));
    std::unique_ptr<TFbTransaction> transaction = module.GetDbHelper().NewTransaction();
    if (!transaction) throw EError(QStringLiteral("A települések betöltése nem kezdhető el az adatbázisban."));
    TFbStatement store(module.Connection(), QStringLiteral("UPDATE OR INSERT INTO TBALAPVAROS (VAROS, IRSZ, MEGYE) "
                                                           "VALUES (:VAROS, :IRSZ, :MEGYE) MATCHING (VAROS, IRSZ)"));
    static const QRegularExpression postalCode(QStringLiteral("\\A\\d{4}\\z")); // "$" would let a final line break in
    TCityImportResult result;
    try {
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList& cells = lines[i].cells;
            // value() gives an empty string for a column the line lacks, so a line shorter than
            // the header is counted as skipped rather than read out of range.
            const QString code = cells.value(codeColumn);
            // The city is cut to 40 characters before the empty check and before it is stored.
            const QString city = cells.value(cityColumn).left(40);
            if (city.isEmpty() || !postalCode.match(code).hasMatch()) {
                ++result.skipped;
                continue;
            }
            if (HasControlCharacter(city) || (countyColumn >= 0 && HasControlCharacter(cells.value(countyColumn))))
                throw EError(QStringLiteral("A fájl %1. sorában vezérlőkarakter (sortörés, tabulátor, NUL vagy más) áll a település "
                                            "vagy a megye nevében; a program a fájlból semmit sem tárolt.").arg(lines[i].number));
            store.SetParam(QStringLiteral("VAROS"), city);
            store.SetParam(QStringLiteral("IRSZ"), code);
            store.SetParam(QStringLiteral("MEGYE"), countyColumn >= 0 ? cells.value(countyColumn).left(40) : QString());
            store.Execute(*transaction);
            ++result.stored;
        }
        CommitAndFree(transaction);
    } catch (...) {
        RollbackAndFree(transaction);
        throw;
    }
    return result;
}
