/*
 * Lists one cash desk's closings in order of their number and appends one more row for the period
 * still open, which shows the desk's current running balance. The constructor declares the stored
 * fields, two calculated display fields and the grid's columns. LoadList fills the table from the
 * closings of the desk it is given. The calculated fields turn a number below 1 into the
 * open-period texts "nyilt" and "lezárható" in place of a number and a date.
 */
#include "cashdesk_windows/uFrmPenztarIdoszak.h"

#include "cashdesk/uCashDesk.h"
#include "db/uDbHelper.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"
#include "platform/widgets/uDataGrid.h"
#include "toolkit/uToolDate.h"
#include "toolkit/uToolString.h"

TFrmPenztarIdoszak::TFrmPenztarIdoszak(QWidget* parent) : TMintaValaszto(parent) {
    setWindowTitle(QStringLiteral("Pénztár zárások"));
    resize(477, height());
    MM.AddField(QStringLiteral("PZID"), TFieldKind::String, 14);
    MM.AddField(QStringLiteral("KELT"), TFieldKind::DateTime);
    MM.AddField(QStringLiteral("ZARTEGYENLEG"), TFieldKind::Float);
    MM.AddField(QStringLiteral("SORSZ"), TFieldKind::Integer);
    MM.AddField(QStringLiteral("MEGJ"), TFieldKind::Memo);
    MM.AddField(QStringLiteral("CU"), TFieldKind::String, 40);
    MM.AddCalcField(QStringLiteral("ZKELT"), TFieldKind::String, 20);
    MM.AddCalcField(QStringLiteral("ZSORSZ"), TFieldKind::String, 15);
    MM.OnCalcFields = [](TMemTable& row) {
        // Only the appended open row gets SORSZ 0, so it alone shows "nyilt" and "lezárható";
        // every recorded closing shows its number through ZeroPad(number, 4) and its KELT as a
        // short date.
        const qint64 number = row.Value(QStringLiteral("SORSZ")).toLongLong();
        row.SetValue(QStringLiteral("ZSORSZ"), number < 1 ? QStringLiteral("nyilt") : ZeroPad(number, 4));
        row.SetValue(QStringLiteral("ZKELT"), number < 1 ? QStringLiteral("lezárható")
                                                         : FormatShortDate(row.Value(QStringLiteral("KELT")).toDateTime()));
    };
    RACS->AddColumn(QStringLiteral("ZSORSZ"), QStringLiteral("Sorsz."), 50);
    RACS->AddColumn(QStringLiteral("ZKELT"), QStringLiteral("Zárás dátuma"), 70);
    RACS->AddColumn(QStringLiteral("ZARTEGYENLEG"), QStringLiteral("Egyenleg"), 90).format = QStringLiteral(",0.00");
    RACS->AddColumn(QStringLiteral("CU"), QStringLiteral("Zárást végezte"), 100);
    RACS->AddColumn(QStringLiteral("MEGJ"), QStringLiteral("Megjegyzés"), 140);
    RACS->SetRowsFitText(true);
    RACS->ApplyColumns();
}

void TFrmPenztarIdoszak::LoadList(const QString& cashDesk) {
    // EnsureOpen is called again after the load, so the Append below works on an open table
    // whatever state LoadIntoTable leaves MM in.
    EnsureOpen(&MM);
    // ORDER BY SORSZ puts the closings in ascending order, and the open-period row appended below
    // always comes last.
    DataModule().GetDbHelper().LoadIntoTable(
        QStringLiteral("SELECT * FROM TBPENZTARZARAS WHERE DEV=") + Quote(cashDesk) + QStringLiteral(" ORDER BY SORSZ"), MM);
    EnsureOpen(&MM);
    // The open period has no closing yet: an empty PZID, SORSZ 0 for the calculated fields, and
    // the balance the desk holds now.
    MM.Append();
    MM.SetValue(QStringLiteral("PZID"), QString());
    MM.SetValue(QStringLiteral("SORSZ"), 0);
    MM.SetValue(QStringLiteral("ZARTEGYENLEG"), RunningBalance(dmMain->DatabaseModule(), cashDesk));
    MM.Post();
}
