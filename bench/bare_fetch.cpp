// The start's baseline: a bare process that attaches a book, fetches a desk's open period through the
// client API, says "ready" and the number of rows, and ends.
#include "db/uDmPelbanor.h"
#include "db/uFbClient.h"

#include "BenchSupport.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bare_fetch BOOK DESK\n");
        return 2;
    }
    TFbConnection connection;
    connection.Attach(QString::fromLocal8Bit(argv[1]), TFbLogin{TDmPelbanor::kDefaultUser, TDmPelbanor::kDefaultPassword});
    const int rows = BareFetchRows(connection.Handle(), OpenPeriodSql(QString::fromLocal8Bit(argv[2])).constData());
    connection.Detach();
    std::printf("ready %d\n", rows);
    return 0;
}
