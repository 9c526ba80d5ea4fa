#pragma once
// Realistic books for the benchmarks, made as the program makes them: every voucher, item line and
// number claim is written with the statement the program's own save uses (prepared once, one
// transaction for all), the closings by the program's own closing.
//
// The proportions are those of books in use: 1.7 item lines per voucher (one line on three vouchers
// of ten, two on the rest), a note on 5 % of the headers and 60 % of the lines, each note a text of
// its own, 2,000 customers by name, 40 titles, 15 cost centres, a hundred vouchers a day (unless asked
// otherwise) with a creation time each (all distinct), about half of them payments, and a claim for every number.
//
//     TBookShape shape;
//     shape.openVouchers = 20000;
//     const QString path = MakeGeneratedBook(folder, "BOOK.GDB", "HUF", shape); // nobody attached
//
// or, with dmMain connected to a book already: GenerateBook("HUF", shape).
#include <QDate>
#include <QString>

class QTemporaryDir;

struct TBookShape {
    int openVouchers = 0;   // the open period's vouchers
    int closedVouchers = 0; // vouchers before them, closed by one closing dated their last day
    bool lines = true;      // false: headers only, the book whose summary costs nothing
    QDate firstDay{2009, 1, 2};
    int vouchersPerDay = 100;
};

// The titles and cost centres the generated lines use (they are in the book's lists too).
constexpr int kGeneratedTitles = 40;
constexpr int kGeneratedCostCentres = 15;
constexpr int kGeneratedCustomers = 2000;

// Writes the shape into the book dmMain is connected to: the desk's currency when missing, the
// titles and cost centres, the desk's opening closing (dated the day before the first voucher), the
// closed vouchers and their closing, then the open ones. The clock is left unpinned.
void GenerateBook(const QString& desk, const TBookShape& shape);

// A new book file in the folder with the shape generated into it; nobody is attached afterwards.
QString MakeGeneratedBook(const QTemporaryDir& folder, const QString& name, const QString& desk, const TBookShape& shape);
