/*
 * Parses, totals, stores and loads the per-denomination piece counts of a closing. ParseCountRows
 * checks each typed row and keeps only the positive counts. CountTotal sums them, and
 * StoreDenominationCount writes them inside the caller's closing transaction. Amounts are compared
 * and summed as whole cents through llround, so doubles such as 0.10 never drift. The table is
 * checked for before reading or writing, so a book without it loads an empty count.
 */
#include "cashdesk/uCimletjegyzekAdat.h"

#include "db/uDbHelper.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"
#include "platform/uMemTable.h"
#include "toolkit/uToolErrors.h"
#include "toolkit/uToolString.h"

#include <QLocale>

#include <cmath>

namespace {

const QString kCountTable = QStringLiteral("TBPENZTARCIMLET");
const QString kCountInsert = QStringLiteral("INSERT INTO TBPENZTARCIMLET (PZID,CIMLET,DARAB) VALUES (:PZID,:CIMLET,:DARAB)");
// No desk holds ten million pieces of one kind; the bound keeps every total exact in cents.
constexpr qint64 kMaxCount = 9'999'999;
constexpr int kSmallestForintCoin = 5;

// Rounds to the nearest cent: 0.05 gives 5 and 20000 gives 2000000.
qint64 Cents(double amount) { return std::llround(amount * 100); }

// Rows are numbered from 1 in messages, with the typed denomination added in brackets when there
// is one.
QString RowName(int row, const TTypedCountRow& typed) {
    const QString denomination = typed.denomination.trimmed();
    return QStringLiteral("Címletjegyzék, %1. sor").arg(row + 1) +
           (denomination.isEmpty() ? QString() : QStringLiteral(" (") + denomination + QLatin1Char(')'));
}

qint64 ParseCount(const QString& text, const QString& rowName) {
    const QString trimmed = text.trimmed();
    // An empty count means no pieces, so a blank row is not an error.
    if (trimmed.isEmpty()) return 0;
    bool whole = false;
    // toLongLong refuses fractions and other text, e.g. "1.5" or "2 db".
    const qint64 count = trimmed.toLongLong(&whole);
    if (!whole || count < 0 || count > kMaxCount)
        throw EError(rowName + QStringLiteral(": a darabszám csak 0 és %1 közötti egész szám lehet!").arg(kMaxCount));
    return count;
}

double ParseDenomination(const QString& text, const QString& rowName) {
    QVariant value;
    try {
        value = ParseAmount(text);
    } catch (const EError& error) {
        throw EError(rowName + QStringLiteral(": ") + error.Message());
    }
    // An amount that rounds to no cent, e.g. 0.004, is refused just like an empty one.
    if (!value.isValid() || Cents(value.toDouble()) <= 0)
        throw EError(rowName + QStringLiteral(": a címlet megadása kötelező, és nagyobb kell legyen nullánál!"));
    return value.toDouble();
}

} // namespace

QList<double> StandardDenominations(const QString& currency) {
    if (currency == QLatin1String("HUF")) return {20000, 10000, 5000, 2000, 1000, 500, 200, 100, 50, 20, 10, 5};
    if (currency == QLatin1String("EUR"))
        return {500, 200, 100, 50, 20, 10, 5, 2, 1, 0.50, 0.20, 0.10, 0.05, 0.02, 0.01};
    return {};
}

QString DenominationText(double denomination) {
    // For example, 20000 is shown without decimals and 0.5 with two.
    const bool whole = Cents(denomination) % 100 == 0;
    QString text = QLocale().toString(denomination, 'f', whole ? 0 : 2);
    // Grouped with a space, as banknotes are written.
    return text.replace(QLocale().groupSeparator(), QStringLiteral(" "));
}

TDenominationCounts ParseCountRows(const QList<TTypedCountRow>& rows) {
    TDenominationCounts counts;
    QList<qint64> seen;
    for (int row = 0; row < rows.size(); ++row) {
        const QString name = RowName(row, rows[row]);
        const qint64 count = ParseCount(rows[row].count, name);
        // The count is parsed first, so a bad count is reported even on a row that has no
        // denomination.
        if (rows[row].denomination.trimmed().isEmpty()) {
            if (count > 0) throw EError(name + QStringLiteral(": a címlet megadása kötelező!"));
            continue;
        }
        const double denomination = ParseDenomination(rows[row].denomination, name);
        // Duplicates are found by their cents. Denominations with a zero count are remembered too,
        // so a later row cannot repeat them.
        if (seen.contains(Cents(denomination))) throw EError(name + QStringLiteral(": ez a címlet már szerepel egy korábbi sorban!"));
        seen.append(Cents(denomination));
        if (count > 0) counts.push_back({denomination, count});
    }
    return counts;
}

double CountTotal(const TDenominationCounts& counts) {
    qint64 cents = 0;
    // Summed in integer cents: 3 × 0.10 and 2 × 0.05 give 40 cents, which is returned as 0.40.
    for (const TDenominationCount& line : counts) cents += Cents(line.denomination) * line.count;
    return double(cents) / 100;
}

QString RoundingNote(const QString& currency, double keptBalance) {
    // Only forint balances are checked. A balance of 12343 is 300 cents over a multiple of 500
    // cents and gets the note; 12345 gets none.
    if (currency != QLatin1String("HUF") || Cents(keptBalance) % (kSmallestForintCoin * 100) == 0) return QString();
    return QStringLiteral("A vezetett egyenleg (") + FormatMoney(keptBalance) +
           QStringLiteral(") nem osztható 5-tel: a legkisebb érme 5 Ft, így a számolt összeg ettől eltér.");
}

bool HasDenominationTable(TMintaDm& book) { return book.HasTable(kCountTable); }

QString UpgradeNeededForCount() {
    return QStringLiteral("Az adatbázis a program egy korábbi verziójával készült, ezért címletjegyzéket csak a "
                          "frissítése után lehet rögzíteni: pelbanor --upgrade-database");
}

void StoreDenominationCount(TMintaDm& book, TFbTransaction& transaction, const QString& closingId, const TDenominationCounts& counts) {
    // An empty count returns before the table check, so closings without a count still work on
    // books that lack the table.
    if (counts.empty()) return;
    if (!HasDenominationTable(book)) throw EError(UpgradeNeededForCount());
    TMemTable rows;
    rows.AddField(QStringLiteral("PZID"), TFieldKind::String, 14);
    rows.AddField(QStringLiteral("CIMLET"), TFieldKind::Float);
    rows.AddField(QStringLiteral("DARAB"), TFieldKind::Integer);
    rows.Open();
    for (const TDenominationCount& line : counts) {
        rows.Append();
        rows.SetValue(QStringLiteral("PZID"), closingId);
        rows.SetValue(QStringLiteral("CIMLET"), line.denomination);
        rows.SetValue(QStringLiteral("DARAB"), line.count);
        rows.Post();
        // Each denomination line is a separate insert, bound from the fields of the row just
        // posted, within the closing's transaction.
        book.ExecForRecordIn(&transaction, &rows, kCountInsert);
    }
}

TDenominationCounts LoadDenominationCount(TMintaDm& book, const QString& closingId) {
    TDenominationCounts counts;
    // An empty closing key or a book without the table gives an empty count rather than an error.
    if (closingId.isEmpty() || !HasDenominationTable(book)) return counts;
    TMemTable rows;
    book.GetDbHelper().LoadIntoTable(
        QStringLiteral("SELECT CIMLET,DARAB FROM TBPENZTARCIMLET WHERE PZID=") + Quote(closingId) + QStringLiteral(" ORDER BY CIMLET DESC"),
        rows);
    if (!HasRows(&rows)) return counts;
    // Rows come ordered by denomination, largest first, the same order as StandardDenominations.
    for (rows.First(); !rows.Eof(); rows.Next())
        counts.push_back({rows.Value(QStringLiteral("CIMLET")).toDouble(), rows.Value(QStringLiteral("DARAB")).toLongLong()});
    return counts;
}
