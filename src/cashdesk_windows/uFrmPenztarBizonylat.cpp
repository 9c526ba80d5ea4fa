/*
 * Dialog that makes a new cash voucher or the reversal of one. The upper panel holds header
 * fields, the lower one edits one item line, and the grid below lists the lines of Voucher.TT.
 * Voucher keeps the header in FF and the lines in TT. Each widget edit is written into it through
 * SetHeaderValue or SetLineValue and marked as typed. ShowHeader and ShowLine copy values back
 * with m_showing set, so the fill is not written again. The typed amount is taken only at fixed
 * points: leaving the field, before a grid row change, and before a new line, a post or a save.
 * PrepareNew or PrepareReversal must run before exec. Store saves, closes and may print, while
 * closing unsaved asks whether to save.
 */
#include "cashdesk_windows/uFrmPenztarBizonylat.h"

#include "cashdesk/uPrintSettings.h"
#include "reports/uRepPenztarBizonylat.h"

#include "appcore/uToolIni.h"
#include "appcore/uToolMessage.h"
#include "cashdesk_windows/uFrmPenztarZaras.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "masterdata/uPartnerek.h"
#include "masterdata_windows/uFrmPartnerek.h"
#include "masterdata_windows/uFrmPenztarNevlista.h"
#include "platform/widgets/uButtonEdit.h"
#include "platform/widgets/uDataGrid.h"
#include "toolkit/uToolErrors.h"
#include "toolkit/uToolString.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The blue background marks the fields that F5 fills from a list.
const QString kBlue = QStringLiteral("background-color: rgb(150,216,241);");
constexpr int kVoucherHelpTopic = 110;

QWidget* Panel(const QString& name, int height, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setFixedHeight(height);
    // Auto-fill makes the panel draw its palette background, which ShowDirection colours by
    // direction.
    panel->setAutoFillBackground(true);
    return panel;
}

QPlainTextEdit* Memo(const QString& name, QWidget* parent) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    // Tab leaves the memo instead of inserting a tab character.
    memo->setTabChangesFocus(true);
    memo->setFixedHeight(40);
    return memo;
}

// A field with an ellipsis button that F5 presses.
QLineEdit* PickField(const QString& name, QToolButton*& button, QWidget* parent, QHBoxLayout*& row) {
    row = new QHBoxLayout();
    row->setSpacing(0);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setStyleSheet(kBlue);
    edit->setToolTip(QStringLiteral("F5 - vevő kiválasztása"));
    button = new QToolButton(parent);
    button->setObjectName(name + QStringLiteral("Button"));
    button->setText(QStringLiteral("…"));
    button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(edit);
    row->addWidget(button);
    return edit;
}

} // namespace

// Columns are added in the given order, each with its format and visibility copied.
void AddVoucherColumns(TDataGrid& grid, const std::vector<TVoucherColumn>& columns) {
    for (const TVoucherColumn& column : columns) {
        TGridColumn& added = grid.AddColumn(column.field, column.caption, column.width);
        added.format = column.format;
        added.visible = column.visible;
    }
}

// Voucher is built in the initializer list, before the body, so the grid can be bound to its TT
// table further down.
TFrmPenztarBizonylat::TFrmPenztarBizonylat(QWidget* parent) : TMintaFrmDialog(parent), Voucher(dmMain->DatabaseModule(), dmMain->UserName()) {
    setWindowTitle(QStringLiteral("Pénztár bizonylat készítése..."));
    SetHelpTopic(kVoucherHelpTopic);
    resize(767, 411);
    auto* body = new QVBoxLayout(BodyPanel);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    BuildHeaderPanel();
    BuildLinePanel();
    body->addWidget(Panel1);
    body->addWidget(Panel2);
    RACS = new TDataGrid(BodyPanel);
    RACS->setObjectName(QStringLiteral("RACS"));
    AddVoucherColumns(*RACS, VoucherLineColumns());
    // The footer counts the lines under Title and sums the signed amounts.
    RACS->Column(VoucherLine::Title)->footer = TSummaryKind::Count;
    RACS->Column(VoucherLine::SignedAmount)->footer = TSummaryKind::Sum;
    RACS->SetFooterVisible(true);
    RACS->SetRowsFitText(true);
    RACS->View()->setFocusPolicy(Qt::NoFocus);
    RACS->SetTable(&Voucher.TT);
    // An amount still in the field is written to the line being left before the grid moves. If it
    // is refused, TakeTypedAmount throws EAbort.
    RACS->BeforeRowChange = [this] { TakeTypedAmount(); };
    body->addWidget(RACS, 1);
    BtnRogzit->setText(QStringLiteral("F3 Rögzít"));
    // With save not the default, Enter presses TBtnUj (set as default below) rather than saving
    // the voucher.
    BtnRogzit->setDefault(false);
    BtnRogzit->setAutoDefault(false);
    eNyomtat = new QCheckBox(QStringLiteral("Bizonylat nyomtatása"), PanelButton);
    eNyomtat->setObjectName(QStringLiteral("eNyomtat"));
    static_cast<QHBoxLayout*>(PanelButton->layout())->insertWidget(0, eNyomtat);
    OnClick(BtnRogzit, this, [this] { Store(); });
    // When TT's current row changes, the line fields show that row.
    connect(&Voucher.TT, &TMemTable::currentChanged, this, [this] { ShowLine(); });
}

void TFrmPenztarBizonylat::BuildHeaderPanel() {
    Panel1 = Panel(QStringLiteral("Panel1"), 89, BodyPanel);
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(8, 4, 8, 4);
    eKELT = MakeDateField(QStringLiteral("eKELT"), Panel1);
    eMSORSZ = new QLineEdit(Panel1);
    eMSORSZ->setObjectName(QStringLiteral("eMSORSZ"));
    eMSORSZ->setMaxLength(40);
    auto* customer = new TButtonEdit(QStringLiteral("ePNEVE1"), Panel1);
    ePNEVE1 = customer;
    ePNEVE1->setMaxLength(90);
    ePNEVE1->setStyleSheet(kBlue);
    ePNEVE1->setToolTip(QStringLiteral("F5 - vevő kiválasztása"));
    connect(customer, &TButtonEdit::buttonClicked, this, [this] { RunGuarded([this] { ChooseCustomer(); }); });
    eFMEGJ = Memo(QStringLiteral("eFMEGJ"), Panel1);
    grid->addWidget(new QLabel(QStringLiteral("Bizonylat kelt"), Panel1), 0, 0);
    grid->addWidget(eKELT, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hivatkozás sorszáma (pl. ha egy számla alapján állítjuk ki a bizonylatot)"), Panel1), 0, 2);
    grid->addWidget(eMSORSZ, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Ügyfél neve"), Panel1), 1, 0);
    grid->addWidget(ePNEVE1, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Megjegyzés"), Panel1), 2, 0);
    grid->addWidget(eFMEGJ, 2, 1, 1, 3);
    // Shared by the header fields. It skips changes made while the header is being shown, flags
    // the voucher as typed for reject's question, and writes the value with errors handled by
    // RunGuarded.
    auto header = [this](const QString& field, const QVariant& value) {
        if (m_showing) return;
        MarkTyped();
        RunGuarded([&] { Voucher.SetHeaderValue(field, value); });
    };
    // dateChanged also fires on setDate in ShowHeader, which is why the m_showing check exists.
    // The text fields use textEdited, which fires only on user input.
    connect(eKELT, &QDateEdit::dateChanged, this, [header](const QDate& date) { header(VoucherHeader::Date, date); });
    connect(eMSORSZ, &QLineEdit::textEdited, this, [header](const QString& text) { header(VoucherHeader::Reference, text); });
    connect(ePNEVE1, &QLineEdit::textEdited, this, [this, header](const QString& text) {
        header(VoucherHeader::PartnerName, text);
        // A name typed over a chosen partner's is no longer that partner.
        if (Voucher.FF.Value(VoucherHeader::PartnerId).toString() != DefaultPartnerId()) header(VoucherHeader::PartnerId, DefaultPartnerId());
    });
    // textChanged also fires on setPlainText, so the fill in ShowHeader relies on the m_showing
    // check.
    connect(eFMEGJ, &QPlainTextEdit::textChanged, this, [this, header] { header(VoucherHeader::Remark, eFMEGJ->toPlainText()); });
}

void TFrmPenztarBizonylat::BuildLinePanel() {
    Panel2 = Panel(QStringLiteral("Panel2"), 104, BodyPanel);
    auto* outer = new QHBoxLayout(Panel2);
    outer->setContentsMargins(8, 4, 8, 4);
    auto* grid = new QGridLayout();
    QHBoxLayout* titleRow = nullptr;
    QHBoxLayout* costRow = nullptr;
    eJOGCIM = PickField(QStringLiteral("eJOGCIM"), eJOGCIMButton, Panel2, titleRow);
    eKOLTSEGHELY = PickField(QStringLiteral("eKOLTSEGHELY"), eKOLTSEGHELYButton, Panel2, costRow);
    eBRUTTO = new QLineEdit(Panel2);
    eBRUTTO->setObjectName(QStringLiteral("eBRUTTO"));
    eBRUTTO->setAlignment(Qt::AlignRight);
    eTMEGJ = Memo(QStringLiteral("eTMEGJ"), Panel2);
    grid->addWidget(new QLabel(QStringLiteral("Jogcím"), Panel2), 0, 0);
    grid->addLayout(titleRow, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Költséghely"), Panel2), 0, 2);
    grid->addLayout(costRow, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Összeg (>0)"), Panel2), 1, 0);
    grid->addWidget(eBRUTTO, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Megjegyzés"), Panel2), 2, 0);
    grid->addWidget(eTMEGJ, 2, 1, 1, 3);
    outer->addLayout(grid, 1);
    auto* buttons = new QVBoxLayout();
    buttons->setSpacing(1);
    TBtnUj = MakeButton(QStringLiteral("TBtnUj"), QStringLiteral("F2 Új tétel"), Panel2);
    TBtnRogzit = MakeButton(QStringLiteral("TBtnRogzit"), QStringLiteral("Rögzít"), Panel2);
    TBtnMegsem = MakeButton(QStringLiteral("TBtnMegsem"), QStringLiteral("Mégsem"), Panel2);
    TBtnTorol = MakeButton(QStringLiteral("TBtnTorol"), QStringLiteral("Töröl"), Panel2);
    for (QPushButton* button : {TBtnUj, TBtnRogzit, TBtnMegsem, TBtnTorol}) buttons->addWidget(button);
    outer->addLayout(buttons);
    TBtnUj->setDefault(true);
    OnClick(TBtnUj, this, [this] { NewLine(); });
    OnClick(TBtnRogzit, this, [this] { PostLine(); });
    OnClick(TBtnMegsem, this, [this] { CancelLine(); });
    OnClick(TBtnTorol, this, [this] { DeleteLine(); });
    connect(eJOGCIMButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { ChooseTitle(); }); });
    connect(eKOLTSEGHELYButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { ChooseCostCentre(); }); });
    // editingFinished comes on Enter or when the field loses focus; an amount that has not changed
    // is ignored by TakeTypedAmount.
    connect(eBRUTTO, &QLineEdit::editingFinished, this, [this] { RunGuarded([this] { TakeTypedAmount(); }); });
    connect(eTMEGJ, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showing) return;
        MarkTyped();
        RunGuarded([this] { Voucher.SetLineValue(VoucherLine::Remark, eTMEGJ->toPlainText()); });
    });
    // Typing only flags the voucher; the value is written later by TakeTypedAmount.
    connect(eBRUTTO, &QLineEdit::textEdited, this, [this] { MarkTyped(); });
}

// Example: "abc" typed and F3 pressed. Store calls this, ParseAmount throws, the error is shown,
// focus returns to the field, and EAbort is thrown, so Voucher.Save is never reached. While the
// error box is up, the editingFinished caused by the lost focus returns at once because
// m_refusingAmount is set.
void TFrmPenztarBizonylat::TakeTypedAmount() {
    // The error box takes the focus from the field, which would take the amount once more.
    if (m_showing || m_refusingAmount || !eBRUTTO->isModified()) return;
    // Cleared before parsing so an amount taken once is not taken again; only the error path sets
    // it back.
    eBRUTTO->setModified(false);
    try {
        Voucher.SetLineValue(VoucherLine::Amount, ParseAmount(eBRUTTO->text()));
    } catch (const EError& error) {
        eBRUTTO->setModified(true); // still to be taken once corrected
        m_refusingAmount = true;
        // The guard clears the flag when the block is left by the throw below, after the box has
        // closed and focus is back on the field.
        const auto refused = qScopeGuard([this] { m_refusingAmount = false; });
        ShowError(error.Message());
        eBRUTTO->setFocus();
        // EAbort leaves the calling action (NewLine, PostLine, Store or the row change) before it
        // reaches Voucher.
        throw EAbort();
    }
}

void TFrmPenztarBizonylat::PrepareNew(const QString& cashDesk, int direction) {
    // Voucher is prepared first so that the Show methods read its new header and lines.
    Voucher.PrepareNew(cashDesk, direction);
    ShowDirection();
    ShowHeader();
    ShowLine();
}

void TFrmPenztarBizonylat::PrepareReversal(const QString& voucherId) {
    Voucher.PrepareReversal(voucherId);
    // When the reversal loads no header, the fields and title stay as built and nothing is shown.
    if (!Voucher.FF.Active() || Voucher.FF.IsEmpty()) return;
    ShowDirection();
    ShowHeader();
    ShowLine();
}

// Direction 1 is the payment voucher (red panels and "Kiadási" title); any other value is the
// income voucher (teal panels). The title is appended to, so this runs once per dialog. The print
// box starts from the desk's print settings.
void TFrmPenztarBizonylat::ShowDirection() {
    eNyomtat->setChecked(ReadPrintSettings(Voucher.CashDesk()).printAfterSave);
    const bool payment = Voucher.Direction() == 1;
    setWindowTitle(windowTitle() + (payment ? QStringLiteral("(Kiadási bizonylat)") : QStringLiteral("(Bevételi bizonylat)")));
    PaintBackground(Panel1, payment ? QColor(255, 128, 128) : QColor(128, 191, 191));
    PaintBackground(Panel2, payment ? QColor(255, 176, 176) : QColor(173, 214, 214));
}

void TFrmPenztarBizonylat::ShowHeader() {
    // Set during the fill so the change signals of the fields neither write back nor mark the
    // voucher typed.
    m_showing = true;
    const TMemTable& header = Voucher.FF;
    eKELT->setDate(header.Value(VoucherHeader::Date).toDateTime().date());
    eMSORSZ->setText(header.Value(VoucherHeader::Reference).toString());
    ePNEVE1->setText(header.Value(VoucherHeader::PartnerName).toString());
    eFMEGJ->setPlainText(header.Value(VoucherHeader::Remark).toString());
    m_showing = false;
}

void TFrmPenztarBizonylat::ShowLine() {
    m_showing = true;
    const TMemTable& lines = Voucher.TT;
    // Fields are shown when a line is being edited, even an unposted new one, or when there are
    // lines. After deleting the last line outside editing, all four fields are cleared.
    const bool has = lines.Active() && (lines.InEditState() || !lines.IsEmpty());
    eJOGCIM->setText(has ? lines.Value(VoucherLine::Title).toString() : QString());
    eKOLTSEGHELY->setText(has ? lines.Value(VoucherLine::CostCentre).toString() : QString());
    const QVariant amount = has ? lines.Value(VoucherLine::Amount) : QVariant();
    // An invalid QVariant, as when there is no line, shows an empty field rather than 0.
    eBRUTTO->setText(amount.isValid() ? FormatAmountForEdit(amount.toDouble()) : QString());
    // The shown amount is not user input, so it must not be taken back by TakeTypedAmount.
    eBRUTTO->setModified(false);
    eTMEGJ->setPlainText(has ? lines.Value(VoucherLine::Remark).toString() : QString());
    m_showing = false;
}

void TFrmPenztarBizonylat::NewLine() {
    // The pending amount goes into the current line before a new one is started.
    TakeTypedAmount();
    Voucher.NewLine();
    ShowLine();
    eJOGCIM->setFocus();
}

void TFrmPenztarBizonylat::PostLine() {
    TakeTypedAmount();
    Voucher.PostLine();
    ShowLine();
}

// The typed amount is not taken; ShowLine overwrites it with the row's stored value.
void TFrmPenztarBizonylat::CancelLine() {
    Voucher.CancelLine();
    ShowLine();
}

void TFrmPenztarBizonylat::DeleteLine() {
    Voucher.DeleteLine();
    ShowLine();
}

// Cancelling the list changes nothing. A choice moves focus on, from title to cost centre to
// amount.
void TFrmPenztarBizonylat::ChooseTitle() {
    QString title;
    if (!Choose<TFrmPenztarJogcimek>(QString(), title)) return;
    MarkTyped();
    Voucher.SetLineValue(VoucherLine::Title, title);
    eJOGCIM->setText(title);
    eKOLTSEGHELY->setFocus();
}

void TFrmPenztarBizonylat::ChooseCustomer() {
    QString key = Voucher.FF.Value(VoucherHeader::PartnerId).toString();
    // The default partner is not passed to the list as a preset.
    if (key == DefaultPartnerId()) key.clear();
    QString name;
    // Both the id and the name are written to the header, so the voucher refers to the chosen
    // partner.
    if (!ChooseRecord<TFrmPartnerek>(key, name)) return; // the field stays as it was
    MarkTyped();
    Voucher.SetHeaderValue(VoucherHeader::PartnerId, key);
    Voucher.SetHeaderValue(VoucherHeader::PartnerName, name);
    ePNEVE1->setText(name);
    eFMEGJ->setFocus();
}

void TFrmPenztarBizonylat::ChooseCostCentre() {
    QString costCentre;
    if (!Choose<TFrmPenztarKoltseghely>(QString(), costCentre)) return;
    MarkTyped();
    Voucher.SetLineValue(VoucherLine::CostCentre, costCentre);
    eKOLTSEGHELY->setText(costCentre);
    eBRUTTO->setFocus();
}

void TFrmPenztarBizonylat::Store() {
    // Moving focus away from the amount field triggers its editingFinished first, so a typed
    // amount is taken or refused before the save.
    BtnRogzit->setFocus();
    TakeTypedAmount();
    // On a refused save the dialog stays open, and ShowLine still refreshes the line fields.
    const bool saved = Voucher.Save();
    ShowLine();
    if (!saved) return;
    // The dialog is accepted before printing, so the result stays Accepted whatever the printout
    // does.
    accept();
    // A printout that fails is said by the printing itself; the voucher stays saved.
    if (eNyomtat->isChecked()) PrintVoucherOfDesk(dmMain->DatabaseModule(), dmMain->UserName(), Voucher.VoucherId(), Voucher.CashDesk());
}

void TFrmPenztarBizonylat::reject() {
    // When nothing was typed, or the voucher was already saved, the dialog simply closes.
    // Otherwise the user is asked, with Cancel preselected.
    if (!m_typed || result() == QDialog::Accepted) {
        TMintaFrmDialog::reject();
        return;
    }
    switch (Confirm(QStringLiteral("Kívánja rögzíteni az adatokat?"), kAnswerCancelPreselected, this)) {
    case AnswerYes:
        RunGuarded([this] { Store(); }); // a refused or failed save keeps the dialog open
        break;
    case AnswerNo:
        TMintaFrmDialog::reject();
        break;
    default:
        break; // back to the voucher
    }
}

// F2 and F3 press their buttons only when enabled. F5 opens the list belonging to the focused pick
// field. Other keys are left unhandled.
bool TFrmPenztarBizonylat::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (TMintaFrmDialog::FormKeyDown(key, modifiers)) return true;
    if (key == Qt::Key_F2 && TBtnUj->isEnabled()) {
        TBtnUj->click();
        return true;
    }
    if (key == Qt::Key_F3 && BtnRogzit->isEnabled()) {
        BtnRogzit->click();
        return true;
    }
    if (key == Qt::Key_F5) {
        if (KeyTarget() == ePNEVE1) ChooseCustomer();
        else if (KeyTarget() == eJOGCIM) eJOGCIMButton->click();
        else if (KeyTarget() == eKOLTSEGHELY) eKOLTSEGHELYButton->click();
        else return false;
        return true;
    }
    return false;
}

// On acceptance the saved voucher's id is returned when voucherId is not null.
bool NewVoucher(int direction, const QString& cashDesk, QString* voucherId) {
    TFrmPenztarBizonylat dialog(DialogOwner());
    dialog.PrepareNew(cashDesk, direction);
    if (dialog.exec() != QDialog::Accepted) return false;
    if (voucherId) *voucherId = dialog.Voucher.VoucherId();
    return true;
}

// On acceptance newVoucherId receives the id of the reversing voucher, not of the one reversed.
bool ReverseVoucher(const QString& voucherId, QString* newVoucherId) {
    TFrmPenztarBizonylat dialog(DialogOwner());
    dialog.PrepareReversal(voucherId);
    if (dialog.exec() != QDialog::Accepted) return false;
    if (newVoucherId) *newVoucherId = dialog.Voucher.VoucherId();
    return true;
}
