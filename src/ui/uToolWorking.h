#pragma once
// Telling the user that a long load runs: the spinner, shown and hidden around the work.
// Nested calls are not counted: the first HideBusy hides the spinner.
#include <QString>

#include <functional>

void ShowLoading();
void ShowProcessing();
void ShowBusy(const QString& text);
void HideBusy();

// Where ShowBusy hands its text (the main window's status text) once the main window exists.
void SetStatusTextReceiver(std::function<void(const QString&)> receiver);
