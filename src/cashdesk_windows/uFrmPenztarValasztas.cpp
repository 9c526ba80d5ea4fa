/*
 * Builds the cash desk pick list, one row per currency code in TBALAPDEV together with that desk's
 * latest closing, if there is one. The calculated fields show the desk's name, and for a desk with
 * no closing at all they show "nincs használva.." and "--" instead of a date and a balance.
 * CanSelect guards the choice. A desk that has never been used can only be picked once the user
 * records its opening closing in the closing dialog, which ExecuteClosing opens from here.
 */
#include "cashdesk_windows/uFrmPenztarValasztas.h"

#include "appcore/uToolMessage.h"
#include "cashdesk/uCashDesk.h"
#include "cashdesk_windows/uFrmPenztarZaras.h"
#include "db/uDbHelper.h"
#include "db/uDmPelbanor.h"
#include "platform/widgets/uDataGrid.h"
#include "toolkit/uToolDate.h"
#include "toolkit/uToolString.h"

#include <QLabel>
#include <QVBoxLayout>

TFrmPenztarValasztas::TFrmPenztarValasztas(QWidget* parent) : TMintaValaszto(parent) {
    setWindowTitle(QStringLiteral("Pénztár választása"));
    auto* label = new QLabel(QStringLiteral("Devizánként pontosan egy pénztárat kezelhet..."), this);
    label->setContentsMargins(8, 4, 8, 4);
    // The notice goes at index 0, above the widgets the base form has already placed in its
    // vertical layout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, label);
    MM.AddField(QStringLiteral("DEV"), TFieldKind::String, 3);
    MM.AddCalcField(QStringLiteral("ZARAS"), TFieldKind::String, 40);
    MM.AddCalcField(QStringLiteral("ZEGYENLEG"), TFieldKind::String, 40);
    MM.AddField(QStringLiteral("PZID"), TFieldKind::String, 14);
    MM.AddField(QStringLiteral("MEGJ"), TFieldKind::Memo);
    MM.AddField(QStringLiteral("KELT"), TFieldKind::DateTime);
    MM.AddCalcField(QStringLiteral("SDEV"), TFieldKind::String, 40);
    MM.AddField(QStringLiteral("ZARTEGYENLEG"), TFieldKind::Float);
    MM.OnCalcFields = [](TMemTable& row) {
        row.SetValue(QStringLiteral("SDEV"), CashDeskName(row.Value(QStringLiteral("DEV")).toString()));
        // A desk counts as used once it has a closing. The outer join leaves PZID NULL for a desk
        // with none, and that reads as an empty string after trimming.
        const bool used = !row.Value(QStringLiteral("PZID")).toString().trimmed().isEmpty();
        row.SetValue(QStringLiteral("ZARAS"), used ? FormatShortDate(row.Value(QStringLiteral("KELT")).toDateTime())
                                                   : QStringLiteral("nincs használva.."));
        row.SetValue(QStringLiteral("ZEGYENLEG"),
                     used ? FormatMoney(row.Value(QStringLiteral("ZARTEGYENLEG")).toDouble()) : QStringLiteral("--"));
    };
    RACS->AddColumn(QStringLiteral("SDEV"), QStringLiteral("Pénztár"), 120);
    RACS->AddColumn(QStringLiteral("ZARAS"), QStringLiteral("Utolsó zárás"), 70);
    RACS->AddColumn(QStringLiteral("ZEGYENLEG"), QStringLiteral("Zárás egyenleg"), 80);
    RACS->AddColumn(QStringLiteral("MEGJ"), QStringLiteral("Zárás megjegyzés"), 100);
    RACS->SetRowsFitText(true);
    RACS->ApplyColumns();
}

void TFrmPenztarValasztas::LoadList(const QString&) {
    // ELOZOPZID holds the closing made after this one, so a NULL keeps only each desk's latest
    // closing. The outer-joined rows of a desk with no closing also carry NULL there, so those
    // desks stay in the list. ORDER BY 1 sorts the rows by DEV.
    DataModule().GetDbHelper().LoadIntoTable(
        QStringLiteral("SELECT TBALAPDEV.DEV,TBPENZTARZARAS.KELT,TBPENZTARZARAS.ZARTEGYENLEG, TBPENZTARZARAS.MEGJ,"
                       "TBPENZTARZARAS.PZID FROM TBALAPDEV  LEFT OUTER JOIN TBPENZTARZARAS ON "
                       "(TBALAPDEV.DEV=TBPENZTARZARAS.DEV) WHERE (TBPENZTARZARAS.ELOZOPZID IS NULL) ORDER BY 1"),
        MM);
}

bool TFrmPenztarValasztas::CanSelect() {
    // With an empty or closed list there is no desk row to refuse, so the choice passes through.
    if (!MM.Active() || MM.IsEmpty()) return true;
    // A desk that already has a closing can be picked straight away.
    if (!MM.Value(QStringLiteral("PZID")).toString().trimmed().isEmpty()) return true;
    // Otherwise the closing dialog opens for this desk. If the user records the opening closing
    // there, the desk is accepted at once. If the dialog is cancelled, the notice below is shown
    // and the choice is refused.
    if (ExecuteClosing(MM.Value(QStringLiteral("DEV")).toString())) return true;
    ShowInfo(QStringLiteral("Csak akkor választhajta ezt a pénztárat,ha előtte végez egy nyitó zárást!"));
    return false;
}
