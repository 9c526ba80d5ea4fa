/*
 * Now and Today give the pinned moment while one is set, else the live clock.
 */
#include "toolkit/uToolClock.h"

namespace {
QDateTime g_pinned;
}

QDateTime Now() { return g_pinned.isValid() ? g_pinned : QDateTime::currentDateTime(); }

QDate Today() { return Now().date(); }

void PinClock(const QDateTime& moment) { g_pinned = moment; }

void UnpinClock() { g_pinned = QDateTime(); }

void ReadTimeZoneOnce() {
    // A TZ already set in the environment is kept.
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", ":/etc/localtime");
}
