/*
 * A dialog that collects the counted cash and a remark for one desk's closing and passes them to
 * the TPenztarZaras it holds. PrepareClosing must run before exec, because it prepares the closing
 * and fills the desk's fields. Store parses the amount, hands it and the remark to the closing,
 * and accepts the dialog only when Close succeeds. ExecuteClosing wraps this and reports the new
 * closing's key and its counted balance.
 */
#include "cashdesk/uFrmPenztarZaras.h"

#include "cashdesk/uCashDesk.h"
#include "framework/uFrmGconfirm.h"
#include "toolkit/uToolErrors.h"
#include "toolkit/uToolString.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// The counted cash is stored as typed; a tenth of a cent is still within the tolerance.
constexpr int kCountedDecimals = 3;
constexpr int kClosingHelpTopic = 111;
} // namespace

TFrmPenztarZaras::TFrmPenztarZaras(QWidget* parent) : TMintaFrmDialog(parent) {
    setWindowTitle(QStringLiteral("Pénztár zárás elvégzése"));
    SetHelpTopic(kClosingHelpTopic);
    // The closing's ConfirmOpening check is answered through ConfirmByDigit.
    Closing.ConfirmOpening = ConfirmByDigit;
    setFixedSize(314, 240);
    auto* form = new QFormLayout(BodyPanel);
    eSDEV = new QLineEdit(BodyPanel);
    eSDEV->setObjectName(QStringLiteral("eSDEV"));
    // The desk name and the currency are display-only.
    eSDEV->setEnabled(false);
    form->addRow(QStringLiteral("Pénztár"), eSDEV);
    auto* balanceRow = new QHBoxLayout();
    eZARTEGYENLEG = new QLineEdit(BodyPanel);
    eZARTEGYENLEG->setObjectName(QStringLiteral("eZARTEGYENLEG"));
    eZARTEGYENLEG->setAlignment(Qt::AlignRight);
    eDEV = new QLineEdit(BodyPanel);
    eDEV->setObjectName(QStringLiteral("eDEV"));
    eDEV->setEnabled(false);
    eDEV->setFixedWidth(40);
    balanceRow->addWidget(eZARTEGYENLEG);
    balanceRow->addWidget(eDEV);
    form->addRow(QStringLiteral("Jelenlegi egyenleg"), balanceRow);
    eMEGJ = new QPlainTextEdit(BodyPanel);
    eMEGJ->setObjectName(QStringLiteral("eMEGJ"));
    eMEGJ->setTabChangesFocus(true);
    form->addRow(QStringLiteral("Megjegyzés"), eMEGJ);
    eNyomtat = new QCheckBox(QStringLiteral("Pénztárjelentés nyomtatása"), BodyPanel);
    eNyomtat->setObjectName(QStringLiteral("eNyomtat"));
    form->addRow(QString(), eNyomtat);
    BtnRogzit->setText(QStringLiteral("Lezár"));
    OnClick(BtnRogzit, this, [this] { Store(); });
    eZARTEGYENLEG->setFocus();
}

void TFrmPenztarZaras::PrepareClosing(const QString& cashDesk) {
    Closing.PrepareClosing(cashDesk);
    eSDEV->setText(CashDeskName(cashDesk));
    eDEV->setText(cashDesk);
}

void TFrmPenztarZaras::Store() {
    BtnRogzit->setFocus();
    QVariant counted;
    try {
        // Parsed with three decimals. A parse error sends focus back to the amount field and is
        // rethrown with the field's name.
        counted = ParseAmount(eZARTEGYENLEG->text(), kCountedDecimals);
    } catch (const EError& error) {
        eZARTEGYENLEG->setFocus();
        throw EError(QStringLiteral("Jelenlegi egyenleg: ") + error.Message());
    }
    Closing.SetCountedBalance(counted);
    Closing.SetRemark(eMEGJ->toPlainText());
    // When Close returns false, the dialog stays open for correction.
    if (Closing.Close()) accept();
}

bool ExecuteClosing(const QString& cashDesk, QString* closingId, double* countedBalance) {
    TFrmPenztarZaras dialog(DialogOwner());
    dialog.PrepareClosing(cashDesk);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The out-pointers are optional and are filled only after the dialog was accepted. A cancel
    // returns false and leaves them untouched.
    if (closingId) *closingId = dialog.Closing.ClosingId();
    if (countedBalance) *countedBalance = dialog.Closing.CountedBalance();
    return true;
}
