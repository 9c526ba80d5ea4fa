/*
 * Keeps each desk's print options in one settings section, one key per option, plus a preview
 * switch that lives only in memory.
 */
#include "cashdesk/uPrintSettings.h"

#include "appcore/uToolIni.h"

#include <algorithm>

namespace {
const QString kSection = QStringLiteral("PÉNZTÁR");
constexpr int kMaxCopies = 999;

// A desk coded K1 uses K1_NYOMTAT, K1_PLD and K1_PRINTER.
QString Key(const QString& cashDesk, const char* suffix) { return cashDesk + QLatin1String(suffix); }
// 0 or a negative count gives 1, and 5000 gives 999, both on reading and on storing.
int BoundedCopies(int copies) { return std::clamp(copies, 1, kMaxCopies); }
} // namespace

TPrintSettings ReadPrintSettings(const QString& cashDesk) {
    TPrintSettings settings;
    // Only a stored 1 turns printing on; any other value reads as off.
    settings.printAfterSave = IniReadInteger(kSection, Key(cashDesk, "_NYOMTAT"), 0) == 1;
    settings.copies = BoundedCopies(IniReadInteger(kSection, Key(cashDesk, "_PLD"), 1));
    settings.printer = IniReadString(kSection, Key(cashDesk, "_PRINTER"), QString());
    return settings;
}

void StorePrintAfterSave(const QString& cashDesk, bool on) { IniWriteInteger(kSection, Key(cashDesk, "_NYOMTAT"), on ? 1 : 0); }

void StoreCopies(const QString& cashDesk, int copies) {
    IniWriteInteger(kSection, Key(cashDesk, "_PLD"), BoundedCopies(copies));
}

void StorePrinter(const QString& cashDesk, const QString& printer) {
    IniWriteString(kSection, Key(cashDesk, "_PRINTER"), printer);
}

bool& PrintToScreen() {
    // Never stored: it starts off in each run, and callers switch it through the returned
    // reference.
    static bool toScreen = false;
    return toScreen;
}
