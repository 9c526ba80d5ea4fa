#pragma once
// A few months of a household's cash book for a first look, written through the program's own
// voucher, reversal and closing code into the given book.
#include <QDate>

class TMintaDm;

// Writes the book so that its last day is `lastDay`; the clock is pinned day by day meanwhile.
void WriteDemoBook(TMintaDm& book, const QDate& lastDay);
