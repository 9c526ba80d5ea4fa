#pragma once
// Ending the program on SIGTERM, SIGINT and SIGHUP: the handler only writes to a pipe; the event loop
// reads it and leaves every loop, so windows close, transactions roll back and the database detaches
// as at a normal exit.
void InstallTerminationHandlers();
// The embedded database engine puts handlers of its own in place when it attaches: ours go back on
// top, once InstallTerminationHandlers has run in this process.
void RestoreTerminationHandlers();
// True once a termination signal has been read; one read before the main loop ran had no loop to
// leave, so the start-up asks for it before entering the loop.
bool TerminationRequested();
