#pragma once
// What the database layer asks of the user interface while it reads: the busy indicator, the main
// window's progress bar, pumping pending events, another book when this one cannot be opened, or else
// telling why it cannot and ending the program. The shell fills these in; the layer itself shows no
// window and ends nothing (without the shell a book that cannot be opened is only written to stderr).
#include <QString>

#include <functional>

struct TDataBaseSettings;

struct TDbUiHooks {
    std::function<void()> showBusy;
    std::function<void()> hideBusy;
    std::function<int()> progressPosition;
    std::function<void(int)> setProgressPosition;
    std::function<void(int maximum, int position)> setProgress;
    std::function<void()> processEvents;
    std::function<void()> endApplication;
    // The book could not be opened and no other was chosen: tells the user why.
    std::function<void(const QString& message)> tellConnectionFailure;
    // The book could not be opened at start: tells the user why and offers what can be done. True when
    // the settings now name another book to open.
    std::function<bool(const QString& message, TDataBaseSettings& settings)> offerAnotherBook;
};

TDbUiHooks& DbUiHooks();

class EError;

// A swallowed database failure: always written to stderr; shown with the SQL only while a debugger
// is attached. A lost connection is never swallowed: it is passed on so that the user hears of it.
void ReportSqlFailure(const EError& error, const QString& sql);
bool DebuggerAttached();
