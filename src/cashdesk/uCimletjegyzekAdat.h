#pragma once
// The denomination count of a closing ("Címletjegyzék"): how many of each banknote and coin were in
// the desk. Stored with the closing, in its transaction, in a table older books do not have yet.
#include <QList>
#include <QString>

#include <vector>

class TFbTransaction;
class TMintaDm;

struct TDenominationCount {
    double denomination = 0;
    qint64 count = 0;
};
using TDenominationCounts = std::vector<TDenominationCount>;

// One row of the count as typed: the denomination and the number of pieces.
struct TTypedCountRow {
    QString denomination;
    QString count;
};

// The banknotes and coins of the currency, largest first; empty for a currency without a list (its
// rows are typed freely).
QList<double> StandardDenominations(const QString& currency);
QString DenominationText(double denomination);
// The rows with a count, in their order. A count that is not a whole number from 0 up, a count
// without a denomination or a denomination given twice is refused with a message naming the row.
TDenominationCounts ParseCountRows(const QList<TTypedCountRow>& rows);
double CountTotal(const TDenominationCounts& counts);
// Beside the total when no count can make the kept balance (forints are paid in multiples of 5).
QString RoundingNote(const QString& currency, double keptBalance);

bool HasDenominationTable(TMintaDm& book);
QString UpgradeNeededForCount();
void StoreDenominationCount(TMintaDm& book, TFbTransaction& transaction, const QString& closingId, const TDenominationCounts& counts);
TDenominationCounts LoadDenominationCount(TMintaDm& book, const QString& closingId);
