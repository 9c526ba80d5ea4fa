/*
 * Checks the cash book database for consistency and returns the problems it finds as Hungarian
 * texts in a TBookCheck. CheckBook first refuses a book that cannot be attached, then asks the
 * engine to validate it. The engine runs a full validation, or an online one when other
 * attachments stop the full run. After that, one snapshot transaction runs SQL checks in a fixed
 * order: voucher numbers, number claims, amounts against lines, the closing chain of each desk,
 * voucher states, partner versions and inactive indexes. All findings pass through TFindings,
 * which lists at most 1000 and only counts the rest in unlisted. Record counts and a remark on
 * missing protection complete the result, and Summary turns it into display lines.
 */
#include "db/uBookCheck.h"

#include "db/uDbSettings.h"
#include "db/uDbUpgrade.h"
#include "toolkit/uToolString.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <functional>

namespace {

// Findings after the 1000th are only counted, so Summary can still report the full total.
constexpr int kListedFindings = 1000;
constexpr double kHalfCent = 0.005;

// Equal to the cent means a difference below half a cent. For example, 10.00 and 10.004 pass,
// while 10.00 and 10.01 are reported.
bool DiffersByACent(double first, double second) { return std::fabs(first - second) >= kHalfCent; }

class TFindings {
public:
    explicit TFindings(TBookCheck& check) : m_check(check) {}
    void Add(const QString& finding) {
        // Once the list holds kListedFindings texts, further ones only raise unlisted.
        if (m_check.findings.size() < kListedFindings) m_check.findings << finding;
        else ++m_check.unlisted;
    }
    void AddForDesk(const QString& desk, const QString& text) { Add(QStringLiteral("%1 pénztár: %2").arg(desk, text)); }

private:
    TBookCheck& m_check;
};

// One snapshot of the book for every query, so the checks see one moment.
class TBookReader {
public:
    // The snapshot transaction starts in the constructor and is used by every EachRow call, so all
    // the checks read the same committed state even while others write.
    TBookReader(TFbConnection& connection) : m_connection(connection), m_transaction(connection, TTransactionKind::Snapshot) {
        m_transaction.Start();
    }
    // Each call prepares a new statement on the shared transaction and hands every fetched row to
    // the callback in order.
    void EachRow(const QString& sql, const std::function<void(const TFbStatement&)>& row) {
        TFbStatement statement(m_connection, sql);
        statement.Open(m_transaction);
        while (statement.Fetch()) row(statement);
    }
    qint64 Count(const QString& sql) {
        qint64 count = 0;
        // This keeps the first column of the last row fetched, and gives 0 when the query returns
        // no row.
        EachRow(sql, [&count](const TFbStatement& row) { count = row.Value(0).toLongLong(); });
        return count;
    }

private:
    TFbConnection& m_connection;
    TFbTransaction m_transaction;
};

QString Text(const TFbStatement& row, int column) { return row.Value(column).toString().trimmed(); }
qint64 Number(const TFbStatement& row, int column) { return row.Value(column).toLongLong(); }
double Amount(const TFbStatement& row, int column) { return row.Value(column).toDouble(); }

// The number as printed on the voucher, or its plain number when that is missing.
QString VoucherNumber(const TFbStatement& row, int printedColumn, int numberColumn) {
    const QString printed = Text(row, printedColumn);
    // An empty printed number falls back to the plain number followed by a dot, so 42 becomes
    // "42.".
    return printed.isEmpty() ? QStringLiteral("%1.").arg(Number(row, numberColumn)) : printed;
}

QString GapText(qint64 first, qint64 last) {
    // One missing number gives the singular text. For example, 3 to 3 reads as number 3 missing,
    // and 3 to 4 reads as the range 3–4 missing.
    return first == last ? QStringLiteral("hiányzik a(z) %1. sorszámú bizonylat.").arg(first)
                         : QStringLiteral("hiányoznak a(z) %1–%2. sorszámú bizonylatok.").arg(first).arg(last);
}

// Numbers of each desk: unique, and every one from 1 to the highest present.
void CheckVoucherNumbers(TBookReader& book, TFindings& findings) {
    // This finds duplicate numbers and invalid ones (NULL or below 1) per desk. For an invalid
    // number, COUNT(*) tells how many vouchers lack a valid one. For a duplicate it tells how many
    // share it, and MIN(MSORSZ) gives a printed number for the message.
    book.EachRow(QStringLiteral("SELECT DEV, SORSZ, COUNT(*), MIN(MSORSZ) FROM TBPENZTARFEJ GROUP BY DEV, SORSZ "
                                "HAVING COUNT(*) > 1 OR SORSZ IS NULL OR SORSZ < 1"),
                 [&](const TFbStatement& row) {
                     if (row.Value(1).isNull() || Number(row, 1) < 1)
                         findings.AddForDesk(Text(row, 0), QStringLiteral("%1 bizonylatnak nincs érvényes sorszáma.").arg(Number(row, 2)));
                     else
                         findings.AddForDesk(Text(row, 0), QStringLiteral("a(z) %1 sorszám %2 bizonylaton szerepel.")
                                                               .arg(VoucherNumber(row, 3, 1))
                                                               .arg(Number(row, 2)));
                 });
    // desk starts empty, so the first row starts the first desk with expected = 1.
    QString desk;
    qint64 expected = 1;
    // DISTINCT removes duplicates, which the query above already reported, so the gap pass sees
    // each number only once.
    book.EachRow(QStringLiteral("SELECT DISTINCT DEV, SORSZ FROM TBPENZTARFEJ WHERE SORSZ >= 1 ORDER BY DEV, SORSZ"),
                 [&](const TFbStatement& row) {
                     if (Text(row, 0) != desk) {
                         desk = Text(row, 0);
                         expected = 1;
                     }
                     // Numbers 1, 2, 5 give expected 3 at 5, which is reported as missing 3–4. If
                     // a desk's first number is 3, then 1–2 are reported missing.
                     if (Number(row, 1) > expected) findings.AddForDesk(desk, GapText(expected, Number(row, 1) - 1));
                     expected = Number(row, 1) + 1;
                 });
}

// Every voucher has exactly one claim of its number and every claim its voucher. One sorted pass
// over both tables: the claims have no index on the voucher's key.
void CheckClaims(TBookReader& book, TFindings& findings) {
    // Each voucher adds one row (V=1, with its SORSZ as VS), and each claim adds one row (C=1,
    // with its SORSZ as CS), keyed by PFID and BID. Grouping by key puts a voucher and its claims
    // together. A key is kept when it has no voucher or several, no claim or several, or when the
    // claimed number differs from the voucher's. With no claim, CLAIMED is NULL, but CLAIMS <> 1
    // already keeps that row.
    book.EachRow(
        QStringLiteral(
            "SELECT G.K, G.VOUCHERS, G.CLAIMS, G.CLAIMED, F.DEV, F.MSORSZ, F.SORSZ, G.MTID, G.PRINTED FROM ("
            "  SELECT K, SUM(V) VOUCHERS, SUM(C) CLAIMS, MIN(CS) CLAIMED, MAX(VS) NUMBERED, "
            "         MAX(MTID) MTID, MAX(PRINTED) PRINTED FROM ("
            "    SELECT PFID K, 1 V, 0 C, CAST(NULL AS INTEGER) CS, SORSZ VS, CAST(NULL AS VARCHAR(14)) MTID, "
            "           CAST(NULL AS VARCHAR(40)) PRINTED FROM TBPENZTARFEJ "
            "    UNION ALL SELECT BID, 0, 1, SORSZ, NULL, MTID, MSORSZ FROM TBALAPMOZGASSORSZ) "
            "  GROUP BY K) G "
            "LEFT JOIN TBPENZTARFEJ F ON F.PFID = G.K "
            "WHERE G.VOUCHERS <> 1 OR G.CLAIMS <> 1 OR G.CLAIMED <> G.NUMBERED"),
        [&](const TFbStatement& row) {
            const qint64 claims = Number(row, 2);
            // A claim with no voucher has no DEV from the join, so the desk is taken from the
            // first three characters of MTID. The printed claim number is preferred, with its
            // SORSZ as the fallback.
            if (Number(row, 1) == 0) {
                const QString series = Text(row, 7);
                findings.AddForDesk(series.left(3), QStringLiteral("a(z) %1 sorszám foglalásához nincs bizonylat.")
                                                        .arg(Text(row, 8).isEmpty() ? Text(row, 3) : Text(row, 8)));
                return;
            }
            // The cases are tested in order: duplicate voucher key, no claim, several claims. A
            // row that passes all three has exactly one voucher and one claim, so only the number
            // can differ.
            const QString number = VoucherNumber(row, 5, 6);
            if (Number(row, 1) > 1)
                findings.AddForDesk(Text(row, 4), QStringLiteral("a(z) %1 bizonylat kulcsa (%2) többször szerepel.").arg(number, Text(row, 0)));
            else if (claims == 0)
                findings.AddForDesk(Text(row, 4), QStringLiteral("a(z) %1 bizonylat sorszámának nincs foglalása.").arg(number));
            else if (claims > 1)
                findings.AddForDesk(Text(row, 4), QStringLiteral("a(z) %1 bizonylatnak %2 sorszámfoglalása van.").arg(number).arg(claims));
            else
                findings.AddForDesk(Text(row, 4), QStringLiteral("a(z) %1 bizonylat sorszáma eltér a foglalt sorszámtól (%2).")
                                                      .arg(number, Text(row, 3)));
        });
    // Claims repeated for the same MTID, GAZDEV and SORSZ are reported even when their voucher
    // exists.
    book.EachRow(QStringLiteral("SELECT MTID, SORSZ, COUNT(*), MIN(MSORSZ) FROM TBALAPMOZGASSORSZ "
                                "GROUP BY MTID, GAZDEV, SORSZ HAVING COUNT(*) > 1"),
                 [&](const TFbStatement& row) {
                     findings.AddForDesk(Text(row, 0).left(3), QStringLiteral("a(z) %1 sorszámot %2 foglalás tartja (ismétlődő kulcs).")
                                                                   .arg(VoucherNumber(row, 3, 1))
                                                                   .arg(Number(row, 2)));
                 });
}

// A header's amounts are those of its lines to the cent, and no voucher is without lines.
void CheckAmounts(TBookReader& book, TFindings& findings) {
    // The left join keeps headers that have no lines, whose COUNT(T.PTID) is 0. The HAVING clause
    // uses the same half-cent tolerance as DiffersByACent. The callback reports a missing line
    // first, then a BRUTTO difference, and otherwise the RBRUTTO difference.
    book.EachRow(QStringLiteral("SELECT F.DEV, F.MSORSZ, F.SORSZ, COALESCE(F.BRUTTO, 0), COALESCE(F.RBRUTTO, 0), "
                                "COALESCE(SUM(T.BRUTTO), 0), COALESCE(SUM(T.RBRUTTO), 0), COUNT(T.PTID) "
                                "FROM TBPENZTARFEJ F LEFT JOIN TBPENZTARTETEL T ON T.PFID = F.PFID "
                                "GROUP BY F.PFID, F.DEV, F.MSORSZ, F.SORSZ, F.BRUTTO, F.RBRUTTO "
                                "HAVING COUNT(T.PTID) = 0 OR ABS(COALESCE(F.BRUTTO, 0) - COALESCE(SUM(T.BRUTTO), 0)) >= 0.005 "
                                "OR ABS(COALESCE(F.RBRUTTO, 0) - COALESCE(SUM(T.RBRUTTO), 0)) >= 0.005"),
                 [&](const TFbStatement& row) {
                     const QString number = VoucherNumber(row, 1, 2);
                     if (Number(row, 7) == 0)
                         findings.AddForDesk(Text(row, 0), QStringLiteral("a(z) %1 bizonylatnak nincs tétele.").arg(number));
                     else if (DiffersByACent(Amount(row, 3), Amount(row, 5)))
                         findings.AddForDesk(Text(row, 0), QStringLiteral("a(z) %1 bizonylat összege (%2) nem egyezik a tételei összegével (%3).")
                                                               .arg(number, FormatMoney(Amount(row, 3)), FormatMoney(Amount(row, 5))));
                     else
                         findings.AddForDesk(Text(row, 0), QStringLiteral("a(z) %1 bizonylat előjeles összege (%2) nem egyezik a tételeiével (%3).")
                                                               .arg(number, FormatMoney(Amount(row, 4)), FormatMoney(Amount(row, 6))));
                 });
    // Lines whose PFID has no header are reported without a desk, because the desk comes from the
    // missing header.
    book.EachRow(QStringLiteral("SELECT T.PTID, T.PFID FROM TBPENZTARTETEL T LEFT JOIN TBPENZTARFEJ F ON F.PFID = T.PFID "
                                "WHERE F.PFID IS NULL"),
                 [&](const TFbStatement& row) {
                     findings.Add(QStringLiteral("A(z) %1 tétel bizonylata (%2) nincs meg.").arg(Text(row, 0), Text(row, 1)));
                 });
}

struct TClosing {
    QString id;
    qint64 number = 0;
    // An empty next marks the desk's latest closing.
    QString next; // ELOZOPZID: the closing made after this one
    double counted = 0;
};

struct TPeriod {
    // This holds the RBRUTTO sum and the lowest and highest SORSZ of the vouchers closed by one
    // closing. any is false for a closing with no vouchers, which the order check then skips.
    double sum = 0;
    qint64 lowest = 0;
    qint64 highest = 0;
    bool any = false;
};

QString ClosingName(const TClosing& closing) { return QStringLiteral("a(z) %1. zárás").arg(closing.number); }

// The chain of one desk's closings from the first to the latest, or empty when it is not one chain.
QList<TClosing> ClosingChain(const QString& desk, const QList<TClosing>& closings, TFindings& findings) {
    // The hashes point into closings, which stays unchanged for the whole call.
    QHash<QString, const TClosing*> byId;
    QHash<QString, const TClosing*> previousOf;
    QSet<qint64> numbers;
    int latest = 0;
    for (const TClosing& closing : closings) {
        byId.insert(closing.id, &closing);
        if (numbers.contains(closing.number))
            findings.AddForDesk(desk, QStringLiteral("a(z) %1. zárási sorszám többször szerepel.").arg(closing.number));
        numbers.insert(closing.number);
        // Closings with no successor are counted. Exactly one is required, because the walk back
        // starts from it.
        if (closing.next.isEmpty()) ++latest;
    }
    if (latest != 1) findings.AddForDesk(desk, QStringLiteral("%1 legutóbbi zárása van (pontosan egy kell).").arg(latest));
    bool broken = latest != 1;
    // Each link must lead to a closing of the same desk, and no closing may follow two others.
    // previousOf maps a closing to the single one before it.
    for (const TClosing& closing : closings) {
        if (closing.next.isEmpty()) continue;
        if (!byId.contains(closing.next)) {
            findings.AddForDesk(desk, QStringLiteral("%1 utáni zárás nincs meg ebben a pénztárban.").arg(ClosingName(closing)));
            broken = true;
        } else if (previousOf.contains(closing.next)) {
            findings.AddForDesk(desk, QStringLiteral("%1 két zárás után is következik.").arg(ClosingName(*byId.value(closing.next))));
            broken = true;
        } else {
            previousOf.insert(closing.next, &closing);
        }
    }
    // A broken chain returns empty, and CheckChain then checks nothing for that desk.
    if (broken) return {};
    QList<TClosing> chain;
    for (const TClosing& closing : closings)
        if (closing.next.isEmpty()) chain << closing;
    while (chain.size() <= closings.size() && previousOf.contains(chain.first().id)) chain.prepend(*previousOf.value(chain.first().id));
    // Closings the walk never reached, such as two that point only at each other, mean the desk
    // has more than one chain.
    if (chain.size() != closings.size()) {
        findings.AddForDesk(desk, QStringLiteral("a zárások nem alkotnak egyetlen láncot."));
        return {};
    }
    return chain;
}

// Along the chain: each counted balance is the previous one plus the period's vouchers, and each
// period's vouchers come after those of the period before.
void CheckChain(const QString& desk, const QList<TClosing>& chain, const QHash<QString, TPeriod>& periods, TFindings& findings) {
    // The first closing has no earlier balance to add to, so the check starts at index 1. For
    // example, a previous balance of 100.00 plus period vouchers of 25.50 expects 125.50, so a
    // counted 125.49 is reported.
    for (int at = 1; at < chain.size(); ++at) {
        const TClosing& closing = chain.at(at);
        // A closing with no vouchers gets a default TPeriod with a sum of 0, so its balance must
        // equal the previous one.
        const TPeriod period = periods.value(closing.id);
        const double expected = chain.at(at - 1).counted + period.sum;
        if (DiffersByACent(closing.counted, expected))
            findings.AddForDesk(desk, QStringLiteral("%1 egyenlege (%2) nem egyezik az előző zárás és az időszak bizonylatainak összegével (%3).")
                                          .arg(ClosingName(closing), FormatMoney(closing.counted), FormatMoney(expected)));
    }
    // Each period's lowest number must be above the highest number of every earlier period. If the
    // earlier periods reach 40 and this one starts at 38, it is reported.
    qint64 highestBefore = 0;
    for (const TClosing& closing : chain) {
        const TPeriod period = periods.value(closing.id);
        if (!period.any) continue;
        if (period.lowest <= highestBefore)
            findings.AddForDesk(desk, QStringLiteral("%1 időszakában korábbi sorszámú bizonylat van, mint az előző időszak utolsója.")
                                          .arg(ClosingName(closing)));
        highestBefore = std::max(highestBefore, period.highest);
    }
}

void CheckClosings(TBookReader& book, TFindings& findings) {
    QHash<QString, QList<TClosing>> byDesk;
    book.EachRow(QStringLiteral("SELECT DEV, PZID, SORSZ, ELOZOPZID, COALESCE(ZARTEGYENLEG, 0) FROM TBPENZTARZARAS"),
                 [&](const TFbStatement& row) {
                     // The closings are grouped by desk, and a NULL balance is read as 0.
                     byDesk[Text(row, 0)] << TClosing{Text(row, 1), Number(row, 2), Text(row, 3), Amount(row, 4)};
                 });
    QHash<QString, TPeriod> periods;
    // Vouchers that are still open have no PZID, so only closed ones count towards a period.
    book.EachRow(QStringLiteral("SELECT PZID, COALESCE(SUM(RBRUTTO), 0), MIN(SORSZ), MAX(SORSZ) FROM TBPENZTARFEJ "
                                "WHERE PZID IS NOT NULL GROUP BY PZID"),
                 [&](const TFbStatement& row) {
                     periods.insert(Text(row, 0), TPeriod{Amount(row, 1), Number(row, 2), Number(row, 3), true});
                 });
    for (auto desk = byDesk.cbegin(); desk != byDesk.cend(); ++desk)
        CheckChain(desk.key(), ClosingChain(desk.key(), desk.value(), findings), periods, findings);
}

// A voucher is open (4, no closing) or closed (10) by a closing of its own desk; open ones come after
// every closed one.
void CheckVoucherStates(TBookReader& book, TFindings& findings) {
    // The valid states are AKOD 4 with no closing, or AKOD 10 with a closing of the voucher's own
    // desk. The callback names the fault: a 4 that points at a closing, a 10 whose closing is
    // missing or belongs to another desk, or any other code, where NULL shows as empty.
    book.EachRow(QStringLiteral("SELECT F.DEV, F.MSORSZ, F.SORSZ, F.AKOD, F.PZID, Z.DEV FROM TBPENZTARFEJ F "
                                "LEFT JOIN TBPENZTARZARAS Z ON Z.PZID = F.PZID "
                                "WHERE NOT ((F.AKOD = 4 AND F.PZID IS NULL) OR (F.AKOD = 10 AND COALESCE(Z.DEV, '') = F.DEV)) "
                                "OR F.AKOD IS NULL"),
                 [&](const TFbStatement& row) {
                     const QString number = VoucherNumber(row, 1, 2);
                     const qint64 state = Number(row, 3);
                     QString text;
                     if (!row.Value(3).isNull() && state == 4)
                         text = QStringLiteral("a nyitottnak jelölt %1 bizonylat zárásra mutat.").arg(number);
                     else if (!row.Value(3).isNull() && state == 10)
                         text = QStringLiteral("a lezártnak jelölt %1 bizonylat a pénztár egyik zárásához sem tartozik.").arg(number);
                     else
                         text = QStringLiteral("a(z) %1 bizonylat állapotkódja érvénytelen (%2).").arg(number, Text(row, 3));
                     findings.AddForDesk(Text(row, 0), text);
                 });
    // An open voucher numbered below the highest closed number of its desk is reported. For
    // example, with closed vouchers up to 50, an open 48 is a finding.
    book.EachRow(QStringLiteral("SELECT F.DEV, F.MSORSZ, F.SORSZ FROM (SELECT DEV, MAX(SORSZ) HIGHEST FROM TBPENZTARFEJ "
                                "WHERE PZID IS NOT NULL GROUP BY DEV) L JOIN TBPENZTARFEJ F ON F.DEV = L.DEV "
                                "WHERE F.PZID IS NULL AND F.SORSZ < L.HIGHEST"),
                 [&](const TFbStatement& row) {
                     findings.AddForDesk(Text(row, 0), QStringLiteral("a nyitott %1 bizonylat a legutóbbi zárás előtti sorszámú.")
                                                           .arg(VoucherNumber(row, 1, 2)));
                 });
}

// Versions 1, 2 … of each partner, one row each, and the current one is the highest.
void CheckPartners(TBookReader& book, TFindings& findings) {
    // Partner rows must be numbered 1, 2 … with no gaps or repeats, and the version recorded in
    // TBPARTNEREKVER must be the highest. When the numbering is right, only that version can be at
    // fault. For example, rows 1–3 with version 2 recorded give "(2) … (3)".
    book.EachRow(QStringLiteral("SELECT P.PID, COUNT(*), COUNT(DISTINCT P.VERZIO), MIN(P.VERZIO), MAX(P.VERZIO), MAX(V.VERZIO) "
                                "FROM TBPARTNEREK P LEFT JOIN TBPARTNEREKVER V ON V.PID = P.PID GROUP BY P.PID "
                                "HAVING MIN(P.VERZIO) <> 1 OR MAX(P.VERZIO) <> COUNT(*) OR COUNT(DISTINCT P.VERZIO) <> COUNT(*) "
                                "OR MAX(V.VERZIO) IS DISTINCT FROM MAX(P.VERZIO)"),
                 [&](const TFbStatement& row) {
                     const bool consecutive = Number(row, 3) == 1 && Number(row, 4) == Number(row, 1) && Number(row, 2) == Number(row, 1);
                     findings.Add(consecutive ? QStringLiteral("A(z) %1 partner jelenlegi verziója (%2) nem a legutolsó (%3).")
                                                    .arg(Text(row, 0), Text(row, 5).isEmpty() ? QStringLiteral("nincs") : Text(row, 5), Text(row, 4))
                                              : QStringLiteral("A(z) %1 partner verziói nem 1-től egyesével követik egymást "
                                                               "(%2 sor, %3–%4. verzió).")
                                                    .arg(Text(row, 0))
                                                    .arg(Number(row, 1))
                                                    .arg(Number(row, 3))
                                                    .arg(Number(row, 4)));
                 });
    // A recorded version with no matching partner row is reported.
    book.EachRow(QStringLiteral("SELECT V.PID FROM TBPARTNEREKVER V LEFT JOIN TBPARTNEREK P ON P.PID = V.PID AND P.VERZIO = V.VERZIO "
                                "WHERE P.PID IS NULL"),
                 [&](const TFbStatement& row) {
                     findings.Add(QStringLiteral("A(z) %1 partner jelenlegi verziója nincs meg.").arg(Text(row, 0)));
                 });
}

// An index switched off no longer keeps its keys unique.
void CheckIndexes(TBookReader& book, TFindings& findings) {
    // Only user indexes are listed, since system ones carry RDB$SYSTEM_FLAG.
    book.EachRow(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME), TRIM(RDB$RELATION_NAME) FROM RDB$INDICES "
                                "WHERE RDB$INDEX_INACTIVE = 1 AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
                 [&](const TFbStatement& row) {
                     findings.Add(QStringLiteral("A(z) %1 tábla %2 indexe ki van kapcsolva.").arg(Text(row, 1), Text(row, 0)));
                 });
}

// The counts are taken in the same snapshot as the checks, so they describe the same moment.
TBookCounts CountsOf(TBookReader& book) {
    return TBookCounts{book.Count(QStringLiteral("SELECT COUNT(*) FROM TBPENZTARFEJ")),
                       book.Count(QStringLiteral("SELECT COUNT(*) FROM TBPENZTARZARAS")),
                       book.Count(QStringLiteral("SELECT COUNT(*) FROM TBPARTNEREKVER"))};
}

QString EngineFinding(const QString& engineText) {
    return QStringLiteral("Az adatbázis-motor ellenőrzése hibát talált:\r%1").arg(engineText);
}

// The engine reports what its full validation found as the job's error.
bool ValidateFully(const QString& server, const QString& database, const TFbLogin& login, TFindings& findings) {
    // The error naming other attachments means the full validation could not run, so the caller
    // falls back to the online one. Any other engine error is itself a finding, and the full
    // validation counts as done.
    try {
        RunServiceJob(server, login, TServiceAction::Validate, database, QString(), nullptr);
    } catch (const EDbError& error) {
        if (error.Message().contains(QStringLiteral("attachments cannot validate"))) return false; // others use the book
        findings.Add(EngineFinding(error.EngineText()));
    }
    return true;
}

// While the book is in use the engine says what it finds in its lines ("… 2 ERRORS found").
void ValidateOnline(const QString& server, const QString& database, const TFbLogin& login, TFindings& findings) {
    // The first digit 1–9 matches lines such as "2 errors" but not "0 errors". Only the lines that
    // report errors are kept.
    static const QRegularExpression errors(QStringLiteral("\\b[1-9][0-9]* errors?\\b"), QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    RunServiceJob(server, login, TServiceAction::OnlineValidate, database, QString(), [&found](const QString& line) {
        if (errors.match(line).hasMatch()) found << line;
    });
    if (!found.isEmpty()) findings.Add(EngineFinding(found.join(QLatin1Char('\r'))));
}

void ValidateByEngine(const QString& server, const QString& database, const TFbLogin& login, TBookUse use, TBookCheck& check) {
    TFindings findings(check);
    // A private-use book that could not be fully validated gets a finding instead of the weaker
    // online check. A shared book gets the online check and a remark that it was less thorough.
    if (ValidateFully(server, database, login, findings)) return;
    if (use == TBookUse::Private) {
        findings.Add(QStringLiteral("Az adatbázis-motor teljes ellenőrzése nem futhatott le: az adatbázis használatban van."));
        return;
    }
    ValidateOnline(server, database, login, findings);
    check.remarks << QStringLiteral("Az adatbázis használatban volt, ezért az adatbázis-motor csak a használat közbeni (kevésbé alapos) "
                                    "ellenőrzést végezte.");
}

} // namespace

QStringList TBookCheck::Summary() const {
    const QString sizes = QStringLiteral("%1 bizonylat, %2 zárás, %3 partner").arg(counts.vouchers).arg(counts.closings).arg(counts.partners);
    // The total includes the findings that were not listed. For example, 1000 listed and 25 more
    // give 1025 together with the note about the first 1000.
    const qint64 total = findings.size() + unlisted;
    QStringList lines{total == 0 ? QStringLiteral("Az adatbázis rendben van (%1).").arg(sizes)
                                 : QStringLiteral("Az ellenőrzés %1 hibát talált (%2).").arg(total).arg(sizes)};
    if (unlisted > 0) lines << QStringLiteral("Az első %1 hiba látható a listában.").arg(findings.size());
    return lines + remarks;
}

TBookCheck CheckBook(const QString& server, const QString& database, const TFbLogin& login, TBookUse use) {
    TBookCheck check;
    {
        TFbConnection connection; // refuses a book that does not open before anything is said about it
        connection.Attach(ConnectionStringOf(server, database), login);
    }
    // Engine validation runs before this function attaches the connection that the snapshot reader
    // uses.
    ValidateByEngine(server, database, login, use, check);
    TFbConnection connection;
    connection.Attach(ConnectionStringOf(server, database), login);
    TBookReader book(connection);
    TFindings findings(check);
    // The checks run in this order on one reader, so all of them read the same snapshot and add to
    // one list.
    for (const auto& part : {CheckVoucherNumbers, CheckClaims, CheckAmounts, CheckClosings, CheckVoucherStates, CheckPartners, CheckIndexes})
        part(book, findings);
    check.counts = CountsOf(book);
    // The missing protection is a remark, not a finding, so it does not change the error count in
    // Summary.
    if (!BookIsProtected(connection))
        check.remarks << QStringLiteral("Az adatbázis nem védi a tárolt bizonylatokat (hiányoznak a védő szabályok); futtassa: "
                                        "pelbanor --upgrade-database");
    return check;
}
