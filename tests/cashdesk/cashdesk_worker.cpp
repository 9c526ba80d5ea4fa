// One workstation on a shared database: waits for the start signal (a file), then either saves
// vouchers of the HUF desk ("vouchers N"), tries N vouchers dated a day apart, every other day of
// its own ("dated N PARITY"), or closes the desk against its kept balance again and again until the
// other workstation is done ("close DONEFILE"). Prints what it stored.
#include "cashdesk/uCashDesk.h"
#include "cashdesk/uPenztarBizonylatAdat.h"
#include "cashdesk/uPenztarZarasAdat.h"
#include "support/WorkstationStart.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {

bool SaveVoucher(int index, const QDate& date = QDate()) {
    TPenztarBizonylat voucher;
    voucher.PrepareNew("HUF", index % 3 == 0 ? 1 : 0);
    if (date.isValid()) voucher.SetHeaderValue("KELT", date);
    voucher.SetHeaderValue("PNEVE1", QStringLiteral("Vevő %1").arg(index));
    for (int line = 0; line < 2; ++line) {
        if (line > 0) voucher.NewLine();
        voucher.SetLineValue("JOGCIM", "Bér");
        voucher.SetLineValue("KOLTSEGHELY", "Otthon");
        voucher.SetLineValue("BRUTTO", 10.0 * (index + 1) + line);
    }
    if (!voucher.Save()) return false;
    std::printf("%s\n", voucher.FF.Value("MSORSZ").toString().toUtf8().constData());
    return true;
}

bool CloseDesk() {
    TPenztarZaras closing;
    closing.PrepareClosing("HUF");
    closing.SetCountedBalance(RunningBalance("HUF"));
    try {
        if (!closing.Close()) return false;
    } catch (const std::exception&) {
        return false; // a conflict with the other workstation: try again
    }
    std::printf("%s\n", closing.ClosingId().toUtf8().constData());
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments(); // database user password goFile mode value
    TdmMain dataModule;
    if (!ConnectWorkstation(dataModule, args, 2)) return 3;
    WaitForStartSignal(args);
    if (args[5] == "dated") {
        const QDate first = QDate::currentDate().addDays(-1000 + args[7].toInt());
        for (int index = 0; index < args[6].toInt(); ++index) SaveVoucher(index, first.addDays(2 * index));
        std::fflush(stdout);
        return 0;
    }
    if (args[5] == "vouchers") {
        const int wanted = args[6].toInt();
        int saved = 0;
        for (int attempt = 0; saved < wanted && attempt < 20 * wanted; ++attempt)
            if (SaveVoucher(saved)) ++saved;
        std::fflush(stdout);
        return saved == wanted ? 0 : 1;
    }
    int closings = 0;
    for (int attempt = 0; attempt < 2000 && !QFile::exists(args[6]); ++attempt) {
        if (CloseDesk()) ++closings;
        QThread::msleep(3);
    }
    std::fflush(stdout);
    return 0;
}
