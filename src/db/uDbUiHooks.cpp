/*
 * Holds the process-wide set of user-interface hooks and reports database failures that callers
 * choose to swallow.
 */
#include "db/uDbUiHooks.h"

#include "appcore/uToolMessage.h"
#include "db/uFbClient.h"

#include <QFile>

#include <cstdio>

// Made on first use and shared by every caller; each hook stays empty until the shell assigns it.
TDbUiHooks& DbUiHooks() {
    static TDbUiHooks hooks;
    return hooks;
}

// The Linux process status lists the tracing process in a "TracerPid:" line, and any value other
// than 0 means a debugger is tracing. Where the file cannot be opened, the answer is false.
bool DebuggerAttached() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("TracerPid:")) return line.mid(10).trimmed() != "0";
    return false;
}

void ReportSqlFailure(const EError& error, const QString& sql) {
    std::fprintf(stderr, "SQL hiba: %s\n%s\n", error.Message().toUtf8().constData(), sql.toUtf8().constData());
    const auto* dbError = dynamic_cast<const EDbError*>(&error);
    // Rethrown as a copy of the EDbError, so the caller sees the lost connection instead of an
    // ignored failure.
    if (dbError && dbError->Failure() == TDbFailure::LostConnection) throw *dbError;
    if (DebuggerAttached()) ShowError(error.Message() + QLatin1Char('\r') + sql);
}
