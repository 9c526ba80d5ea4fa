/*
 * ShowBusy hands its text to the receiver that SetStatusTextReceiver set, if there is one, then
 * shows the shared spinner; HideBusy hides it. The event processing around each step lets the text
 * and the window be drawn before the caller's work holds the event loop.
 */
#include "ui/uToolWorking.h"

#include "ui/uToolHourGlass.h"

#include <QApplication>

namespace {
std::function<void(const QString&)> g_statusText;
}

void SetStatusTextReceiver(std::function<void(const QString&)> receiver) { g_statusText = std::move(receiver); }

void ShowLoading() { ShowBusy(QStringLiteral("Adatok betöltése!")); }

void ShowProcessing() { ShowBusy(QStringLiteral("Adatok feldolgozása folyamatban!")); }

void ShowBusy(const QString& text) {
    if (g_statusText) g_statusText(text);
    QApplication::processEvents();
    ShowSpinner();
    QApplication::processEvents();
}

void HideBusy() {
    QApplication::processEvents();
    HideSpinner();
    QApplication::processEvents();
}
