/*
 * Turns SIGTERM, SIGINT and SIGHUP into an orderly quit using a self-pipe. The signal handler
 * writes one byte, and a socket notifier in the event loop reads it and exits the application.
 * Handlers can be put back after other code replaces them.
 */
#include "appcore/uToolSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
bool g_requested = false;

void OnTerminationSignal(int) {
    const char byte = 1;
    // write may be called from a signal handler. The pipe is non-blocking, so a full pipe drops
    // the byte instead of stalling the handler.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

void OnTerminationRequested() {
    char bytes[16];
    // Drains every pending byte, so a burst of signals causes one exit and the notifier doesn't
    // fire again for old bytes.
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    g_requested = true;
    QCoreApplication::exit(0); // leaves modal loops too
}

} // namespace

void InstallTerminationHandlers() {
    if (g_pipe[0] < 0) {
        // Without an application object there is no loop to notify, so nothing is installed. The
        // pipe is made once; later calls only register the handlers again.
        if (!QCoreApplication::instance() || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
        auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, &OnTerminationRequested);
    }
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART restarts system calls the signal interrupts instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

bool TerminationRequested() { return g_requested; }

void RestoreTerminationHandlers() {
    // Acts only when a first install created the pipe; otherwise it does nothing.
    if (g_pipe[0] >= 0) InstallTerminationHandlers();
}
