#pragma once
// How each cash desk's vouchers are printed (Settings.ini [PÉNZTÁR], keys after the desk's code),
// read when a voucher prints, so every voucher prints with the settings of its own desk.
#include <QString>

struct TPrintSettings {
    bool printAfterSave = false; // a missing key means off: printing starts only when a user asks
    int copies = 1;              // 1 to 999 whatever is stored
    QString printer;             // empty: the system's default printer
};

TPrintSettings ReadPrintSettings(const QString& cashDesk);
void StorePrintAfterSave(const QString& cashDesk, bool on);
void StoreCopies(const QString& cashDesk, int copies);
void StorePrinter(const QString& cashDesk, const QString& printer);

// Vouchers go to the preview instead of the printer, for this run of the program.
bool& PrintToScreen();
