// One workstation on a shared database: waits for the start signal (a file), then either saves N
// vouchers of the HUF desk, each at its first attempt ("vouchers N"), saves vouchers until told to
// stop, whatever fails on the way ("keep-saving DONEFILE"), tries N vouchers dated a day apart, every
// other day of its own ("dated N PARITY"), or closes the desk against its kept balance again and
// again until the others are done ("close DONEFILE"). Prints what it stored. A failed action (a
// refused save, a lost connection) is told on stderr and the workstation goes on, as a user would.
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "cashdesk/uCashDesk.h"
#include "cashdesk/uPenztarBizonylatAdat.h"
#include "cashdesk/uPenztarZarasAdat.h"
#include "support/WorkstationStart.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {

// Runs one action; a failure that reaches here is told and counts as not done.
template <typename Action> bool Attempt(Action action) {
    try {
        return action();
    } catch (const EError& error) {
        std::fprintf(stderr, "%s\n", error.Message().toUtf8().constData());
    } catch (const EAbort&) {
    }
    return false;
}

bool SaveVoucher(int index, const QDate& date = QDate()) {
    TPenztarBizonylat voucher(dmMain->DatabaseModule(), dmMain->UserName());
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
    TPenztarZaras closing(dmMain->DatabaseModule(), dmMain->UserName());
    closing.PrepareClosing("HUF");
    closing.SetCountedBalance(RunningBalance(dmMain->DatabaseModule(), "HUF"));
    if (!closing.Close()) return false; // a conflict with another workstation: try again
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
    const QString job = args[5];
    int failures = 0;
    if (job == "dated") {
        const QDate first = QDate::currentDate().addDays(-1000 + args[7].toInt());
        for (int index = 0; index < args[6].toInt(); ++index) Attempt([&] { return SaveVoucher(index, first.addDays(2 * index)); });
    } else if (job == "vouchers") {
        for (int index = 0; index < args[6].toInt(); ++index)
            if (!Attempt([&] { return SaveVoucher(index); })) ++failures;
    } else if (job == "keep-saving") {
        for (int index = 0; index < 100000 && !QFile::exists(args[6]); ++index)
            if (!Attempt([&] { return SaveVoucher(index); })) QThread::msleep(50);
    } else {
        for (int attempt = 0; attempt < 2000 && !QFile::exists(args[6]); ++attempt) {
            Attempt([] { return CloseDesk(); });
            QThread::msleep(3);
        }
    }
    std::fflush(stdout);
    return failures == 0 ? 0 : 1;
}
