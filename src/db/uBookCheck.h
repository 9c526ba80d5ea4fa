#pragma once
// The book check: what a cash book must always be (numbers, claims, amounts, closings, partner
// versions) read from the database, plus the engine's own validation. Shared by the backup, the
// restore, the menu and the command line; says what it finds and changes nothing.
#include "db/uFbClient.h"

#include <QStringList>

struct TBookCounts {
    qint64 vouchers = 0;
    qint64 closings = 0;
    qint64 partners = 0;
};

struct TBookCheck {
    QStringList findings; // one Hungarian sentence per fault, naming the desk and the voucher or closing
    qint64 unlisted = 0;  // faults beyond the listed ones (a badly broken book would list without end)
    QStringList remarks;  // further lines of the summary: worth knowing, though no fault of the book
    TBookCounts counts;

    bool Clean() const { return findings.isEmpty(); }
    // The counts and the verdict, then the remarks, one line each.
    QStringList Summary() const;
};

// Whether others may be using the book while it is checked. The engine validates a private book
// fully; a shared one fully only when nobody else is attached, otherwise while in use (less
// thorough, said in the remarks).
enum class TBookUse { Private, Shared };

// Checks the book (a local file when the server is empty, else the path as the server sees it).
// Throws EError when the book cannot be opened at all.
TBookCheck CheckBook(const QString& server, const QString& database, const TFbLogin& login, TBookUse use);
