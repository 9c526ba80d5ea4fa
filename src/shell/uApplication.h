#pragma once
// The application object: its event handling runs under the default error handler, so no
// exception leaves the event loop; the standard dialogs speak Hungarian.
#include <QApplication>

// The locale numbers and dates follow: the system's, or Hungarian when none is set (C/POSIX), as the
// rest of the interface is Hungarian.
QLocale ProgramLocale(const QLocale& system);

// Qt's own Hungarian texts (Debian's qt6-translations-l10n), and ours where that translation lacks one;
// false when Qt's translation is not installed.
bool InstallQtHungarian(QCoreApplication& application);

// The shell's answers to the database layer before any window is open: a book that cannot be
// opened is said in a message box and ends the program.
void ConnectShellDbHooks();

class TPelbanorApplication : public QApplication {
public:
    TPelbanorApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
