/*
 * Generates a realistic cash-desk book in a Firebird database by writing each voucher header, item
 * line and number claim with the program's own insert statements, and making period closings with
 * the program's own closing. GenerateBook adds the desk and lists, closes the day before the first
 * voucher at a fixed opening balance, writes the closed vouchers and closes them at the running
 * balance, then writes the open vouchers. TVoucherWriter prepares its three statements once and
 * reuses them for every voucher, and takes a block of identifiers from TIds for each Write.
 * MakeGeneratedBook creates a new database file and connects a local data module before generating
 * into it.
 */
#include "BenchBooks.h"

#include "cashdesk/uCashDesk.h"
#include "cashdesk/uPenztarBizonylatAdat.h"
#include "cashdesk/uPenztarZarasAdat.h"
#include "db/uDbHelper.h"
#include "db/uDbSchema.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uFbClient.h"
#include "db/uSequenceClaim.h"
#include "db/uToolDb.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolString.h"

#include <QDate>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// The balance counted at the opening closing that precedes every generated voucher.
constexpr double kOpeningBalance = 50'000'000;

TMintaDm& Module() { return dmMain->DatabaseModule(); }

// Cycles through the listed titles with a two-digit suffix: index 41 gives 41 % 40 + 1 = 2, so
// "Jogcím 02".
QString Title(int index) { return QStringLiteral("Jogcím %1").arg(index % kGeneratedTitles + 1, 2, 10, QLatin1Char('0')); }
QString CostCentre(int index) { return QStringLiteral("Költséghely %1").arg(index % kGeneratedCostCentres + 1, 2, 10, QLatin1Char('0')); }
// With 100 vouchers a day, voucher 250 falls two days after firstDay.
QDate DayOf(const TBookShape& shape, int voucher) { return shape.firstDay.addDays(voucher / shape.vouchersPerDay); }

// The save's header statement with the creation time given: the engine's clock would give many
// vouchers of one generated second the same.
QString HeaderSql() {
    QString sql = VoucherHeaderInsertSql();
    // Exactly one occurrence is required, so the replacement binds one parameter and cannot
    // silently leave the engine's clock in place.
    if (sql.count(QStringLiteral("CURRENT_TIMESTAMP")) != 1) throw std::logic_error("the voucher header statement changed");
    return sql.replace(QStringLiteral("CURRENT_TIMESTAMP"), QStringLiteral(":CD"));
}

// The program's identifiers ("P" and 13 digits), a block reserved from its generator at once.
class TIds {
public:
    // GEN_ID with increment count returns the last value of the reserved block, so subtracting
    // count - 1 gives its first: a generator at 1000 with count 30 returns 1030 and hands out 1001
    // to 1030.
    explicit TIds(qint64 count)
        : m_next(Module().GetDbHelper().ScalarOrFail(QStringLiteral("SELECT GEN_ID(GEN_TOOLDBMAKEID, %1) FROM RDB$DATABASE").arg(count))
                     .toLongLong() - count + 1) {}
    QString Next() { return QStringLiteral("P") + ZeroPad(m_next++, 13); }

private:
    qint64 m_next;
};

class TVoucherWriter {
public:
    TVoucherWriter(const QString& desk, const TBookShape& shape)
        : m_desk(desk), m_shape(shape), m_header(Module().Connection(), HeaderSql()), m_line(Module().Connection(), VoucherLineInsertSql()),
          m_claim(Module().Connection(), SequenceClaimSql()),
          m_sequenceKey(VoucherSequenceKey(desk)) {}
    // Vouchers first .. first + count - 1 of the book, in one transaction.
    void Write(int first, int count) {
        // A voucher has at most two lines, so three identifiers per voucher never run out.
        TIds ids(qint64(count) * 3); // the voucher's and its lines'
        m_transaction = Module().GetDbHelper().NewTransaction();
        // A transaction that is already active is reused rather than started a second time.
        if (!m_transaction->Active()) m_transaction->Start();
        for (int voucher = first; voucher < first + count; ++voucher) WriteVoucher(voucher, ids);
        m_transaction->Commit();
    }

private:
    // The header first, then its lines in the same transaction, as the book demands.
    void WriteVoucher(int index, TIds& ids) {
        const QString voucherId = ids.Next();
        // Index 0 gives 0 % 9 = 0, a payment; index 1 gives 7 % 9 = 7, a receipt.
        const int direction = (index * 7 + index / 3) % 9 < 4 ? 1 : 0; // four payments in nine
        // Remainders 0, 3 and 6 get one line and the other seven get two, giving 1.7 lines per
        // voucher; a headers-only book gets none.
        const int lineCount = m_shape.lines ? (index % 10 == 0 || index % 10 == 3 || index % 10 == 6 ? 1 : 2) : 0;
        // A voucher without lines still gets a nonzero total, taken from what its first line would
        // have been.
        double total = lineCount == 0 ? LineAmount(index, 0) : 0;
        for (int line = 0; line < lineCount; ++line) total += LineAmount(index, line);
        const qint64 number = index + 1;
        WriteHeader(index, voucherId, direction, RoundToCents(total));
        for (int line = 0; line < lineCount; ++line) {
            const double amount = LineAmount(index, line);
            m_line.ClearParams();
            m_line.SetParam(QStringLiteral("PTID"), ids.Next());
            m_line.SetParam(QStringLiteral("PFID"), voucherId);
            m_line.SetParam(QStringLiteral("JOGCIM"), Title(index * 3 + line * 17));
            m_line.SetParam(QStringLiteral("KOLTSEGHELY"), CostCentre(index * 7 + line * 5));
            // Three of every five (index, line) combinations carry a note.
            const bool noted = (index * 2 + line) % 5 < 3;
            m_line.SetParam(QStringLiteral("MEGJ"), noted ? QVariant(QStringLiteral("Tétel %1/%2: %3").arg(number).arg(line + 1).arg(Title(index + line)))
                                                          : QVariant());
            m_line.SetParam(QStringLiteral("BRUTTO"), amount);
            m_line.SetParam(QStringLiteral("RBRUTTO"), SignedAmount(direction, amount));
            m_line.Execute(*m_transaction);
        }
        // Must follow WriteHeader, which sets the formatted number the claim repeats.
        WriteClaim(number, voucherId);
    }
    void WriteHeader(int index, const QString& voucherId, int direction, double total) {
        const qint64 number = index + 1;
        const QDate day = DayOf(m_shape, index);
        // Stored in a member so WriteClaim can reuse the same formatted number without building it
        // again.
        m_formatted = FormatDocNumber(m_desk + QStringLiteral("000000"), number, day);
        m_header.ClearParams();
        m_header.SetParam(QStringLiteral("PFID"), voucherId);
        m_header.SetParam(QStringLiteral("DEV"), m_desk);
        m_header.SetParam(QStringLiteral("SORSZ"), number);
        m_header.SetParam(QStringLiteral("MSORSZ"), m_formatted);
        m_header.SetParam(QStringLiteral("IRANY"), direction);
        m_header.SetParam(QStringLiteral("KELT"), QDateTime(day, QTime(0, 0)));
        m_header.SetParam(QStringLiteral("MEGJ"), index % 20 == 7 ? QVariant(QStringLiteral("Megjegyzés a(z) %1. bizonylathoz").arg(number)) : QVariant());
        m_header.SetParam(QStringLiteral("PID"), QStringLiteral("P*************"));
        m_header.SetParam(QStringLiteral("PNEVE1"), QStringLiteral("Ügyfél %1").arg((index * 7919) % kGeneratedCustomers + 1));
        m_header.SetParam(QStringLiteral("BRUTTO"), total);
        m_header.SetParam(QStringLiteral("RBRUTTO"), SignedAmount(direction, total));
        m_header.SetParam(QStringLiteral("SZMSORSZ"), index % 3 == 0 ? QVariant(QStringLiteral("SZ-%1").arg(number)) : QVariant());
        m_header.SetParam(QStringLiteral("AKOD"), kVoucherOpen);
        m_header.SetParam(QStringLiteral("CU"), dmMain->UserName());
        // Creation times are spaced 300 seconds apart within a day, plus index % 7 seconds: index
        // 102 at 100 a day gives 08:00 + 600 + 4 seconds, 08:10:04.
        m_header.SetParam(QStringLiteral("CD"), QDateTime(day, QTime(8, 0)).addSecs(qint64(index % m_shape.vouchersPerDay) * 300 + index % 7));
        m_header.Execute(*m_transaction);
    }
    void WriteClaim(qint64 number, const QString& voucherId) {
        m_claim.ClearParams();
        m_claim.SetParam(QStringLiteral("MTID"), m_sequenceKey);
        m_claim.SetParam(QStringLiteral("GAZDEV"), qint64(kSequenceSlot));
        m_claim.SetParam(QStringLiteral("SORSZ"), number);
        m_claim.SetParam(QStringLiteral("BID"), voucherId);
        m_claim.SetParam(QStringLiteral("MSORSZ"), m_formatted);
        m_claim.Execute(*m_transaction);
    }
    static double LineAmount(int index, int line) { return double((qint64(index) * 7919 + line * 104729) % 4'999'900 + 100) / 100; }

    QString m_desk;
    TBookShape m_shape;
    TFbStatement m_header;
    TFbStatement m_line;
    TFbStatement m_claim;
    QString m_sequenceKey;
    QString m_formatted; // the number of the voucher being written
    std::unique_ptr<TFbTransaction> m_transaction;
};

void AddListsAndDesk(const QString& desk) {
    // MATCHING makes each statement an upsert, so generating into a book that already has the desk
    // or lists adds no duplicates.
    QStringList statements{QStringLiteral("UPDATE OR INSERT INTO TBALAPDEV (DEV, DEVMEGN) VALUES (%1, 'Próba') MATCHING (DEV)").arg(Quote(desk))};
    for (int title = 0; title < kGeneratedTitles; ++title)
        statements << QStringLiteral("UPDATE OR INSERT INTO TBJOGCIM (JOGCIM) VALUES (%1) MATCHING (JOGCIM)").arg(Quote(Title(title)));
    for (int centre = 0; centre < kGeneratedCostCentres; ++centre)
        statements << QStringLiteral("UPDATE OR INSERT INTO TBKOLTSEGHELY (KOLTSEGHELY) VALUES (%1) MATCHING (KOLTSEGHELY)").arg(Quote(CostCentre(centre)));
    Module().GetDbHelper().ExecOrFail(statements);
}

// The program's own closing on the given day, counted right.
void Close(const QString& desk, const QDate& day, double counted) {
    // The closing takes its date from the pinned clock, so it lands on the given day; the guard
    // unpins it even when the closing throws.
    PinClock(QDateTime(day, QTime(20, 0)));
    const auto unpin = qScopeGuard([] { UnpinClock(); });
    TPenztarZaras closing(Module(), dmMain->UserName());
    // Answers the closing's confirmation question without a dialog.
    closing.ConfirmOpening = [](const QString&) { return true; };
    closing.PrepareClosing(desk);
    closing.SetCountedBalance(RoundToCents(counted));
    if (!closing.Close()) throw std::runtime_error("the generated book's closing was refused");
}

} // namespace

void GenerateBook(const QString& desk, const TBookShape& shape) {
    AddListsAndDesk(desk);
    // The opening closing precedes every voucher, so all generated vouchers belong to periods
    // after it.
    Close(desk, shape.firstDay.addDays(-1), kOpeningBalance);
    TVoucherWriter writer(desk, shape);
    if (shape.closedVouchers > 0) {
        writer.Write(0, shape.closedVouchers);
        // Counting the running balance makes the closing's counted amount match the book, dated on
        // the last closed voucher's day.
        Close(desk, DayOf(shape, shape.closedVouchers - 1), RunningBalance(Module(), desk));
    }
    // With zero open vouchers this reserves an empty block and commits an empty transaction.
    writer.Write(shape.closedVouchers, shape.openVouchers);
}

QString MakeGeneratedBook(const QTemporaryDir& folder, const QString& name, const QString& desk, const TBookShape& shape) {
    const QString path = folder.filePath(name);
    const TFbLogin login{TDmPelbanor::kDefaultUser, TDmPelbanor::kDefaultPassword};
    CreateDatabase(path, login);
    // GenerateBook writes through dmMain, so the connection has to be made before it runs.
    TdmMain dataModule;
    dataModule.ConnectTo(TDataBaseSettings{"PELBANORDB", "", path, login.user, login.password});
    GenerateBook(desk, shape);
    return path;
}
