#pragma once
// The one source of "today" and "now"; tests pin it to a fixed moment.
#include <QDateTime>

QDateTime Now();
QDate Today();

void PinClock(const QDateTime& moment);
void UnpinClock();

// Local-time conversions read the zone file once instead of at every conversion (glibc looks at
// /etc/localtime again each time while TZ is unset). Call at start, before any thread.
void ReadTimeZoneOnce();
