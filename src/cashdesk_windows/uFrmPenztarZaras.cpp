/*
 * Runs the cash desk closing dialog. The constructor builds the form. PrepareClosing must run
 * before exec so that Closing and the read-only fields name the desk. On "Lezár", Store parses the
 * typed balance, hands it and the remark to Closing, and accepts only when Closing.Close succeeds;
 * it can then print the period report. The balance field shows money formatting while it has no
 * focus and the typed text while it is edited. eventFilter and the textChanged handler share
 * m_typedBalance, m_showsFormatted and m_formatting to keep track of which of the two the field
 * shows. ExecuteClosing wraps the whole dialog for callers.
 */
#include "cashdesk_windows/uFrmPenztarZaras.h"

#include "reports/uRepPenztarJelentes.h"

#include "appcore/uToolMessage.h"
#include "cashdesk/uCashDesk.h"
#include "cashdesk_windows/uFrmCimletjegyzek.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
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

// The desk's name and code cannot be changed here, yet are read in black.
void ShowBlackWhenDisabled(QLineEdit* field) {
    // Only the Disabled text colour is changed, so the field still looks the same while it is
    // enabled.
    QPalette colours = field->palette();
    colours.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    field->setPalette(colours);
}
} // namespace

TFrmPenztarZaras::TFrmPenztarZaras(QWidget* parent) : TMintaFrmDialog(parent), Closing(dmMain->DatabaseModule(), dmMain->UserName()) {
    setWindowTitle(QStringLiteral("Pénztár zárás elvégzése"));
    SetHelpTopic(kClosingHelpTopic);
    Closing.ConfirmOpening = ConfirmByDigit;
    resize(314, 240); // grows to what the captions need in this system's font
    auto* form = new QFormLayout(BodyPanel);
    eSDEV = new QLineEdit(BodyPanel);
    eSDEV->setObjectName(QStringLiteral("eSDEV"));
    eSDEV->setEnabled(false);
    ShowBlackWhenDisabled(eSDEV);
    form->addRow(QStringLiteral("Pénztár"), eSDEV);
    auto* balanceRow = new QHBoxLayout();
    eZARTEGYENLEG = new QLineEdit(BodyPanel);
    eZARTEGYENLEG->setObjectName(QStringLiteral("eZARTEGYENLEG"));
    eZARTEGYENLEG->setAlignment(Qt::AlignRight);
    // Focus changes on the balance field go through eventFilter, which swaps the typed text and
    // the formatted text.
    eZARTEGYENLEG->installEventFilter(this);
    // When eventFilter itself sets the text, m_formatting is set and the flag is kept. Any other
    // change, such as typing or the denomination count's setText, makes the visible text the value
    // again.
    connect(eZARTEGYENLEG, &QLineEdit::textChanged, this, [this] {
        if (!m_formatting) m_showsFormatted = false; // typed or set anew: the text is the value
    });
    eDEV = new QLineEdit(BodyPanel);
    eDEV->setObjectName(QStringLiteral("eDEV"));
    eDEV->setEnabled(false);
    ShowBlackWhenDisabled(eDEV);
    eDEV->setFixedWidth(40);
    balanceRow->addWidget(eZARTEGYENLEG);
    balanceRow->addWidget(eDEV);
    form->addRow(QStringLiteral("Jelenlegi egyenleg"), balanceRow);
    BtnCimletjegyzek = new QPushButton(QStringLiteral("F6 Címletjegyzék…"), BodyPanel);
    BtnCimletjegyzek->setObjectName(QStringLiteral("BtnCimletjegyzek"));
    BtnCimletjegyzek->setAutoDefault(false); // Enter still closes with "Lezár"
    OnClick(BtnCimletjegyzek, this, [this] { CountDenominations(); });
    form->addRow(QString(), BtnCimletjegyzek);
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
    // Taking focus away from the balance field lets the FocusOut branch store the typed text.
    // CountedText then returns the typed text whether or not the field now shows the formatted
    // form.
    BtnRogzit->setFocus();
    QVariant counted;
    try {
        // On a parse error, focus goes back to the field and the error is thrown again with the
        // field's caption in front of the message.
        counted = ParseAmount(CountedText(), kCountedDecimals);
    } catch (const EError& error) {
        eZARTEGYENLEG->setFocus();
        throw EError(QStringLiteral("Jelenlegi egyenleg: ") + error.Message());
    }
    Closing.SetCountedBalance(counted);
    Closing.SetRemark(eMEGJ->toPlainText());
    // When Close reports failure the dialog stays open, so the user can correct the values and try
    // again.
    if (!Closing.Close()) return;
    // accept comes before the report, so the report runs after the dialog has closed and uses the
    // ClosingId that Close has just recorded.
    accept();
    if (eNyomtat->isChecked()) ShowPeriodCashReport(dmMain->DatabaseModule(), dmMain->UserName(), Closing.CashDesk(), Closing.ClosingId());
}

void TFrmPenztarZaras::CountDenominations() {
    // Without the denomination table the book cannot store a count, so the user only gets the
    // upgrade notice.
    if (!HasDenominationTable(dmMain->DatabaseModule())) {
        ShowInfo(UpgradeNeededForCount(), this);
        return;
    }
    TDenominationCounts counts = Closing.DenominationCount();
    // An opening closing has nothing kept to compare with.
    TDmPelbanor& book = dmMain->DatabaseModule();
    // An opening closing has no earlier closing, so it compares the count with 0. Any other
    // closing compares it with the desk's running balance.
    const double kept = LastClosingId(book, Closing.CashDesk()).isEmpty() ? 0 : RunningBalance(book, Closing.CashDesk());
    // If the count dialog is cancelled, the earlier count and the balance field stay as they were.
    if (!ExecuteDenominationCount(Closing.CashDesk(), kept, counts)) return;
    Closing.SetDenominationCount(counts);
    // This setText runs with m_formatting false, so m_showsFormatted is cleared and the total just
    // set counts as the typed value.
    eZARTEGYENLEG->setText(FormatAmountForEdit(CountTotal(counts)));
    eZARTEGYENLEG->setFocus();
}

bool TFrmPenztarZaras::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // The base dialog handles its keys first. F6 then clicks the button, which takes the same path
    // as a mouse click.
    if (TMintaFrmDialog::FormKeyDown(key, modifiers)) return true;
    if (key != Qt::Key_F6) return false;
    BtnCimletjegyzek->click();
    return true;
}

// While the field shows the formatted text, the value is the text stored when focus left the
// field.
QString TFrmPenztarZaras::CountedText() const { return m_showsFormatted ? m_typedBalance : eZARTEGYENLEG->text(); }

// ",0.00 ;-,0.00 " while the field is left; what was typed again while it is edited.
bool TFrmPenztarZaras::eventFilter(QObject* watched, QEvent* event) {
    // Other watched objects go straight to the base filter, and the flags stay untouched.
    if (watched != eZARTEGYENLEG) return TMintaFrmDialog::eventFilter(watched, event);
    // Raised around the setText calls below so the textChanged handler does not clear
    // m_showsFormatted.
    m_formatting = true;
    // When focus leaves the field, the text is formatted only if ParseAmount gives a valid value.
    // Text that does not parse stays as typed, so Store reports the problem later.
    // m_showsFormatted prevents formatting text that is already formatted.
    if (event->type() == QEvent::FocusOut && !m_showsFormatted) {
        m_typedBalance = eZARTEGYENLEG->text();
        try {
            const QVariant value = ParseAmount(m_typedBalance, kCountedDecimals);
            if (value.isValid()) {
                eZARTEGYENLEG->setText(FormatMoney(value.toDouble()) + QLatin1Char(' '));
                m_showsFormatted = true;
            }
        } catch (const EError&) {
            // left as typed: "Lezár" says what is wrong with it
        }
    } else if (event->type() == QEvent::FocusIn && m_showsFormatted) {
        // When focus comes back, the field shows exactly what was typed, not the formatted text
        // parsed back.
        eZARTEGYENLEG->setText(m_typedBalance);
        m_showsFormatted = false;
    }
    m_formatting = false;
    return TMintaFrmDialog::eventFilter(watched, event);
}

// Runs a modal dialog for the desk. The closing id and counted balance are written only when the
// dialog was accepted and the caller passed a non-null pointer for them.
bool ExecuteClosing(const QString& cashDesk, QString* closingId, double* countedBalance) {
    TFrmPenztarZaras dialog(DialogOwner());
    dialog.PrepareClosing(cashDesk);
    if (dialog.exec() != QDialog::Accepted) return false;
    if (closingId) *closingId = dialog.Closing.ClosingId();
    if (countedBalance) *countedBalance = dialog.Closing.CountedBalance();
    return true;
}
