#pragma once
// What the benchmarks share: a wall-clock timer for the ratios, and the baseline read of a query
// straight through the client API (rows fetched, nothing decoded).
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <chrono>
#include <vector>

class TTimer {
public:
    explicit TTimer(double& result) : m_result(result), m_start(std::chrono::steady_clock::now()) {}
    ~TTimer() { m_result = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count(); }

private:
    double& m_result;
    std::chrono::steady_clock::time_point m_start;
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
