#pragma once
// The program's start: the command-line jobs that run without a window, then the windows.
#include <QStringList>

QStringList ArgumentsOf(int argc, char* argv[]);
// "--create-database PATH" and the like run without a window.
bool IsCommandLineJob(const QStringList& arguments);
// A job that lays out and prints pages: it needs fonts, though no display.
bool JobPrints(const QStringList& arguments);
// Runs the job and returns its exit code.
int RunCommandLine(const QStringList& arguments);
// The embedded engine keeps its lock files in /tmp/firebird, which only root and the firebird group may
// write: any other user gets a lock folder of their own. Runs before the engine is loaded.
void UseOwnEngineLockFolder();
// An installed program makes the user's folder, with an empty book in it, on its first start.
void PrepareUserFolder();
int RunProgram();
