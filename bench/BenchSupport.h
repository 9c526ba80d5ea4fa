#pragma once
// What the benchmarks share: baseline and measured runs taken in turns, the baseline read of a query
// straight through the client API, generated vouchers and a per-user store of their own.
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include "toolkit/uToolClock.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <vector>

// Baseline and measured runs alternate, in turns each first (what runs second may find caches warm
// or the machine busy), and the ratio is that of their means: a machine that speeds up or slows down
// during the run touches both alike.
class TAlternatingRatio {
public:
    template <typename Baseline, typename Measured> void Run(Baseline&& baseline, Measured&& measured) {
        RunTimed([&] { return Seconds(baseline); }, [&] { return Seconds(measured); });
    }
    // The same for work that times itself: each returns the seconds that count.
    template <typename Baseline, typename Measured> void RunTimed(Baseline&& baseline, Measured&& measured) {
        if (m_runs % 2 == 0) {
            m_baseline += baseline();
            m_measured += measured();
        } else {
            m_measured += measured();
            m_baseline += baseline();
        }
        ++m_runs;
    }
    double Ratio() const { return m_baseline > 0 ? m_measured / m_baseline : 0; }
    double BaselineMean() const { return m_runs ? m_baseline / m_runs : 0; }
    double MeasuredMean() const { return m_runs ? m_measured / m_runs : 0; }

private:
    template <typename Work> static double Seconds(Work&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double m_baseline = 0;
    double m_measured = 0;
    int m_runs = 0;
};

inline int BareFetchRows(Firebird::IAttachment* attachment, const char* sql) {
    using namespace Firebird;
    ThrowStatusWrapper status(fb_get_master_interface()->getStatus());
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                        isc_tpb_nowait};
    ITransaction* transaction = attachment->startTransaction(&status, sizeof tpb, tpb);
    IStatement* statement = attachment->prepare(&status, transaction, 0, sql, 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* metadata = statement->getOutputMetadata(&status);
    std::vector<unsigned char> buffer(metadata->getMessageLength(&status));
    IResultSet* cursor = statement->openCursor(&status, transaction, nullptr, nullptr, metadata, 0);
    int rows = 0;
    while (cursor->fetchNext(&status, buffer.data()) == IStatus::RESULT_OK) ++rows;
    cursor->close(&status);
    metadata->release();
    statement->free(&status);
    transaction->commit(&status);
    status.dispose();
    return rows;
}

// Open vouchers of a desk, made in the database: receipts and payments, a creation time of their
// own, a note on every fifth, a few hundred customers, a hundred a day.
inline QString GeneratedVouchersSql(const QString& desk, int count) {
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE B DOUBLE PRECISION; BEGIN "
               "WHILE (I <= %2) DO BEGIN "
               "  B = MOD(I * 7919, 100000) / 10.0; "
               "  INSERT INTO TBPENZTARFEJ (PFID, DEV, SORSZ, MSORSZ, IRANY, KELT, MEGJ, PID, PNEVE1, BRUTTO, RBRUTTO, "
               "    PZID, SZMSORSZ, AKOD, CU, CD) VALUES ('%1' || LPAD(:I, 11, '0'), '%1', :I, '%1' || LPAD(:I, 6, '0'), "
               "    MOD(:I, 2), DATEADD(:I / 100 DAY TO TIMESTAMP '2009-01-01 00:00:00'), "
               "    IIF(MOD(:I, 5) = 0, 'Megjegyzés a(z) ' || :I || '. bizonylathoz', NULL), 'P*************', "
               "    'Vásárló ' || MOD(:I, 300), :B, IIF(MOD(:I, 2) = 0, :B, -:B), NULL, 'SZ-' || :I, 4, '', "
               "    DATEADD(:I * 37 SECOND TO TIMESTAMP '2009-01-01 08:00:00')); "
               "  I = I + 1; "
               "END END")
        .arg(desk)
        .arg(count);
}

// The desk of generated vouchers that holds the given number of them.
inline QString SizedDesk(int size) { return size == 2000 ? QStringLiteral("S02") : size == 20000 ? QStringLiteral("S20") : QStringLiteral("SXX"); }

// The open period of a desk, as the browser reads it.
inline QByteArray OpenPeriodSql(const QString& desk) {
    return QStringLiteral("SELECT * FROM TBPENZTARFEJ WHERE DEV='%1' AND PZID IS NULL ORDER BY SORSZ").arg(desk).toUtf8();
}

// What every benchmark program does first: the zone file read once as the program does it, windows
// offscreen, and a per-user store of its own, never the user's.
template <typename TApplication> class TBenchProgram {
public:
    TBenchProgram(int& argc, char** argv) : m_prepared(Prepare(m_userStore)), m_application(argc, argv) {
        benchmark::Initialize(&argc, argv);
    }
    ~TBenchProgram() { benchmark::Shutdown(); }

private:
    static bool Prepare(const QTemporaryDir& userStore) {
        ReadTimeZoneOnce();
        qputenv("XDG_CONFIG_HOME", userStore.path().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
    QTemporaryDir m_userStore;
    bool m_prepared;
    TApplication m_application;
};
