#pragma once
// The one source of "today" and "now"; tests pin it to a fixed moment.
#include <QDateTime>

QDateTime Now();
QDate Today();

void PinClock(const QDateTime& moment);
void UnpinClock();
