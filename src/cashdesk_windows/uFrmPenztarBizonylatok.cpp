/*
 * The browser frame of one cash desk's vouchers. The constructor builds a header panel with the
 * cash desk and period choices, a button bar with a print menu, and a tab widget whose first tab
 * is the voucher grid over FF; TFrmPenztarElemzesek adds the analysis tabs after it. m_cashDesk
 * and m_period (empty meaning the open period) decide what Refresh loads, and m_openedAfter and
 * m_reversals are refilled with each load. New vouchers and reversals pass CheckOpenPeriod, then
 * the entry dialog, then ShowRecorded, which appends in place or reloads. CloseCashDesk marks the
 * loaded rows closed instead of reloading them.
 */
#include "cashdesk_windows/uFrmPenztarBizonylatok.h"

#include "appcore/uToolMessage.h"
#include "appcore/uToolRegistry.h"
#include "cashdesk/uCashDesk.h"
#include "cashdesk/uCashLimit.h"
#include "cashdesk/uPrintSettings.h"
#include "cashdesk_windows/uFrmPenztarBizonylat.h"
#include "cashdesk_windows/uFrmPenztarElemzesek.h"
#include "cashdesk_windows/uFrmPenztarIdoszak.h"
#include "cashdesk_windows/uFrmPenztarValasztas.h"
#include "cashdesk_windows/uFrmPenztarZaras.h"
#include "db/uDbHelper.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"
#include "framework/uFrmInputStr.h"
#include "framework/uToolExport.h"
#include "masterdata/uDeviza.h"
#include "platform/widgets/uDataGrid.h"
#include "reports/uFrmNyomtato.h"
#include "reports/uRepPenztarBizonylat.h"
#include "reports/uRepPenztarJelentes.h"
#include "statements/uStatementsMenu.h"
#include "toolkit/uToolDate.h"
#include "toolkit/uToolString.h"
#include "ui/uToolWorking.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Where the last chosen cash desk code is kept between runs; ChooseCashDesk writes it and the
// constructor reads it.
const QString kRegistrySection = QStringLiteral("HAZIPENZTAR");
const QString kRegistryValue = QStringLiteral("LAST");
// The longest cash limit text the input box accepts.
constexpr int kCashLimitLength = 20;

// A read-only field that takes no focus and cannot be typed into, so a value is only chosen with
// the "…" button placed beside it, which the caller gets back through `button`; the field takes
// the row's stretch.
QLineEdit* ChoiceField(const QString& name, QToolButton*& button, QWidget* parent, QHBoxLayout* row) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setStyleSheet(QStringLiteral("background-color: rgb(150,216,241);"));
    button = new QToolButton(parent);
    button->setObjectName(name + QStringLiteral("Button"));
    button->setText(QStringLiteral("…"));
    button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(edit, 1);
    row->addWidget(button);
    return edit;
}

// A read-only field shows its whole text from the start: as wide as the text needs, never scrolled.
void ShowWhole(QLineEdit* field, const QString& text) {
    field->setText(text);
    // The 16 pixels leave room for the frame and padding. The width is set anew on each call, so
    // it follows the current text.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(text) + 16);
    // Puts the start of the text in view even when it is longer than the field.
    field->setCursorPosition(0);
}

// The receipt and payment marks of the direction column.
QIcon DirectionIcon(const QVariant& direction) {
    // Direction 1 is a payment (NewPayment passes 1); any other value draws the receipt mark, a
    // green disc with a white plus, while a payment gets a red disc with a minus.
    const bool payment = direction.toLongLong() == 1;
    QPixmap mark(16, 16);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(payment ? QColor(210, 40, 40) : QColor(30, 150, 60));
    painter.drawEllipse(1, 1, 14, 14);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(4, 8, 12, 8);
    if (!payment) painter.drawLine(8, 4, 8, 12);
    return QIcon(mark);
}

} // namespace

// The key parameter is not used; the frame always registers under kKey.
TFrmPenztarBizonylatok::TFrmPenztarBizonylatok(QWidget* owner, const QString&)
    : TMintaFrameBizonylat(owner, QString::fromLatin1(kKey)) {
    AddVoucherHeaderFields(FF);
    // Fills the computed ReversedBy field of each row from m_reversals, looked up by the trimmed
    // voucher id; an id not in the hash gets an empty string.
    FF.OnCalcFields = [this](TMemTable& row) {
        row.SetValue(VoucherHeader::ReversedBy, m_reversals.value(row.Value(VoucherHeader::Id).toString().trimmed()));
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildHeader();
    BuildButtons();
    layout->addWidget(HeaderPanel);
    layout->addWidget(PanelButton);
    Lapok = new QTabWidget(this);
    Lapok->setObjectName(QStringLiteral("Lapok"));
    // Every tab in sight however narrow the window: long captions are shortened, whole in the tooltip.
    Lapok->setUsesScrollButtons(false);
    Lapok->setElideMode(Qt::ElideRight);
    BuildVoucherGrid();
    Analysis = new TFrmPenztarElemzesek(*this, *Lapok);
    // Runs after Analysis has added its tabs, so the analysis tabs also get their full caption as
    // a tooltip.
    for (int tab = 0; tab < Lapok->count(); ++tab) Lapok->setTabToolTip(tab, Lapok->tabText(tab));
    layout->addWidget(Lapok, 1);
    // The desk remembered from the last run, when this book has its currency: the last run may have
    // used another book.
    m_cashDesk = RegReadString(kRegistrySection, kRegistryValue, QString());
    if (!m_cashDesk.isEmpty() && !CurrencyCodes(dmMain->DatabaseModule()).contains(m_cashDesk)) m_cashDesk.clear();
}

void TFrmPenztarBizonylatok::BuildHeader() {
    HeaderPanel = new QWidget(this);
    HeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    HeaderPanel->setFixedHeight(25);
    HeaderPanel->setStyleSheet(QStringLiteral("#HeaderPanel { background-color: rgb(234,206,94); }"));
    auto* row = new QHBoxLayout(HeaderPanel);
    row->setContentsMargins(4, 1, 4, 1);
    row->addWidget(new QLabel(QStringLiteral("Pénztár kiválasztása"), HeaderPanel));
    ePenztar = ChoiceField(QStringLiteral("ePenztar"), ePenztarButton, HeaderPanel, row);
    row->addWidget(new QLabel(QStringLiteral("Időszak"), HeaderPanel));
    eIDOSZAK = ChoiceField(QStringLiteral("eIDOSZAK"), eIDOSZAKButton, HeaderPanel, row);
    connect(ePenztarButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { ChooseCashDesk(); }); });
    connect(eIDOSZAKButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { ChoosePeriod(); }); });
}

void TFrmPenztarBizonylatok::BuildButtons() {
    PanelButton = new QWidget(this);
    PanelButton->setObjectName(QStringLiteral("PanelButton"));
    PanelButton->setFixedHeight(31);
    PanelButton->setStyleSheet(QStringLiteral("#PanelButton { background-color: rgb(207,207,207); }"));
    auto* row = new QHBoxLayout(PanelButton);
    row->setContentsMargins(4, 2, 4, 2);
    row->addStretch();
    BtnBevetel = MakeButton(QStringLiteral("BtnBevetel"), QStringLiteral("Új bevételi"), PanelButton);
    BtnKiadas = MakeButton(QStringLiteral("BtnKiadas"), QStringLiteral("Új kiadási"), PanelButton);
    BtnTorol = MakeButton(QStringLiteral("BtnTorol"), QStringLiteral("Stornó"), PanelButton);
    BtnZaras = MakeButton(QStringLiteral("BtnZaras"), QStringLiteral("Zárás"), PanelButton);
    BuildPrintMenu();
    BtnFrissit = MakeButton(QStringLiteral("BtnFrissit"), QStringLiteral("Frissít"), PanelButton);
    OnClick(BtnBevetel, this, [this] { NewReceipt(); });
    OnClick(BtnKiadas, this, [this] { NewPayment(); });
    OnClick(BtnTorol, this, [this] { Reverse(); });
    OnClick(BtnZaras, this, [this] { CloseCashDesk(); });
    OnClick(BtnFrissit, this, [this] { Refresh(); });
}

void TFrmPenztarBizonylatok::BuildPrintMenu() {
    BtnNyomtat = new QToolButton(PanelButton);
    BtnNyomtat->setObjectName(QStringLiteral("BtnNyomtat"));
    BtnNyomtat->setText(QStringLiteral("Nyomtat"));
    BtnNyomtat->setPopupMode(QToolButton::MenuButtonPopup);
    // 16 pixels wider than the closing button, which leaves room for the arrow section of a
    // MenuButtonPopup button.
    BtnNyomtat->setMinimumWidth(BtnZaras->minimumWidth() + 16);
    // BuildButtons calls this between the closing and refresh buttons.
    PanelButton->layout()->addWidget(BtnNyomtat);
    PopupMenuNyomtat = new QMenu(BtnNyomtat);
    PopupMenuNyomtat->setObjectName(QStringLiteral("PopupMenuNyomtat"));
    BtnNyomtat->setMenu(PopupMenuNyomtat);
    // A click on the main part prints the current voucher; the arrow part opens the menu.
    connect(BtnNyomtat, &QToolButton::clicked, this, [this] { RunGuarded([this] { PrintCurrentVoucher(); }); });
    // Adds a menu entry whose action runs through RunGuarded and returns the entry so it can be
    // stored and adjusted.
    const auto item = [this](const QString& caption, std::function<void()> action) {
        QAction* entry = PopupMenuNyomtat->addAction(caption);
        connect(entry, &QAction::triggered, this, [action = std::move(action)] { RunGuarded(action); });
        return entry;
    };
    MiPrintAfterSave = item(QStringLiteral("Pénztárbizonylat nyomtatása"),
                            [this] { StorePrintAfterSave(m_cashDesk, MiPrintAfterSave->isChecked()); });
    MiPrintAfterSave->setCheckable(true);
    PopupMenuNyomtat->addSeparator();
    MiPrinter = item(QStringLiteral("Nyomtató:"), [this] {
        // The printer is read fresh for the chosen desk; ChoosePrinter edits it in place, and it
        // is stored only when ChoosePrinter returns true.
        QString printer = ReadPrintSettings(m_cashDesk).printer;
        if (ChoosePrinter(printer)) StorePrinter(m_cashDesk, printer);
    });
    MiCopies = item(QStringLiteral("Példányszám:"), [this] {
        int copies = ReadPrintSettings(m_cashDesk).copies;
        if (ChooseCopies(copies)) StoreCopies(m_cashDesk, copies);
    });
    MiCashLimit = item(QStringLiteral("Pénztárzáró keret:"), [this] { EditCashLimit(); });
    MiToScreen = item(QStringLiteral("Képernyőre"), [this] { PrintToScreen() = MiToScreen->isChecked(); });
    MiToScreen->setCheckable(true);
    PopupMenuNyomtat->addSeparator();
    QAction* exportData = item(QStringLiteral("Adatok exportálása"), [this] { ExportShownTab(); });
    exportData->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    exportData->setShortcutContext(Qt::WidgetShortcut); // the browser's own key handler exports
    MiCashReport = item(QStringLiteral("Időszaki pénztárjelentés(akt.időszak)"), [this] {
        // Without a chosen desk nothing is printed; m_period is passed as is, so an empty one asks
        // for the open period.
        if (!m_cashDesk.isEmpty()) TRepPenztarJelentes::PrintCashReport(dmMain->DatabaseModule(), dmMain->UserName(), FF, m_period, m_cashDesk);
    });
    const auto desk = [this] { return m_cashDesk; };
    AddStatementEntries(*PopupMenuNyomtat, StatementEntries(), desk);
    // Shown but disabled, with an action that does nothing.
    item(QStringLiteral("Számlák átvétele"), [] {})->setEnabled(false);
    AddStatementEntries(*PopupMenuNyomtat, BreakdownEntries(), desk);
    // The captions and check marks are rebuilt before each opening, since the desk can change
    // between openings; the call below sets the first state.
    connect(PopupMenuNyomtat, &QMenu::aboutToShow, this, [this] { UpdatePrintMenu(); });
    UpdatePrintMenu();
}

void TFrmPenztarBizonylatok::UpdatePrintMenu() {
    const TPrintSettings settings = ReadPrintSettings(m_cashDesk);
    const bool desk = !m_cashDesk.isEmpty(); // the settings belong to a cash desk
    // These entries store per-desk settings, so they are disabled while no desk is chosen; the
    // screen toggle and exports stay usable.
    for (QAction* entry : {MiPrintAfterSave, MiPrinter, MiCopies, MiCashLimit}) entry->setEnabled(desk);
    MiPrintAfterSave->setChecked(settings.printAfterSave);
    MiPrinter->setText(QStringLiteral("Nyomtató: ") + (settings.printer.isEmpty() ? QStringLiteral("(alapértelmezett)") : settings.printer));
    MiCopies->setText(QStringLiteral("Példányszám: %1").arg(settings.copies));
    MiCashLimit->setText(CashLimitMenuText(m_cashDesk));
    MiToScreen->setChecked(PrintToScreen());
    // The period report needs loaded vouchers.
    MiCashReport->setEnabled(FF.Active() && !FF.IsEmpty());
}

void TFrmPenztarBizonylatok::EditCashLimit() {
    if (m_cashDesk.isEmpty()) return;
    // The stored limit is offered as the starting text; InputString edits it in place and returns
    // false on cancel, which leaves the limit unchanged.
    QString typed = FormatAmountForEdit(ReadCashLimit(m_cashDesk));
    if (!InputString(typed, QStringLiteral("Pénztárzáró keret (0: nincs keret)"), false, kCashLimitLength,
                     QStringLiteral("Pénztárzáró keret - ") + CashDeskName(m_cashDesk)))
        return;
    StoreCashLimit(m_cashDesk, ParseCashLimit(typed)); // a wrong amount is named and nothing is stored
}

void TFrmPenztarBizonylatok::PrintCurrentVoucher() {
    // Nothing to print when no vouchers are loaded or the table is empty.
    if (!FF.Active() || FF.IsEmpty()) return;
    PrintVoucherOfDesk(dmMain->DatabaseModule(), dmMain->UserName(), FF.Value(VoucherHeader::Id).toString(), FF.Value(VoucherHeader::CashDesk).toString());
}

void TFrmPenztarBizonylatok::BuildVoucherGrid() {
    RACS = new TDataGrid(Lapok);
    RACS->setObjectName(QStringLiteral("RACS"));
    RACS->SetCaption(QStringLiteral("Pénztárbizonylatok"));
    namespace H = VoucherHeader;
    AddVoucherColumns(*RACS, VoucherHeaderColumns());
    RACS->Column(H::Direction)->icon = true;
    TGridColumn& number = *RACS->Column(H::NumberText);
    number.footer = TSummaryKind::Count;
    // The number column shows "Stornózta: " with the ReversedBy text that OnCalcFields fills, so
    // reversed vouchers are marked in the grid.
    number.markField = H::ReversedBy;
    number.markCaption = QStringLiteral("Stornózta: ");
    for (const QString& figure : {H::Amount, H::Balance}) {
        TGridColumn& column = *RACS->Column(figure);
        column.bold = true;
        column.background = QColor(245, 245, 141);
    }
    // The signed amounts are summed, so the footer gives the period's net movement; the balance
    // footer shows the largest running balance.
    RACS->Column(H::SignedAmount)->footer = TSummaryKind::Sum;
    RACS->Column(H::Balance)->footer = TSummaryKind::Max;
    RACS->SetIconProvider(DirectionIcon);
    RACS->SetFooterVisible(true);
    RACS->SetRowsFitText(true);
    RACS->SetTable(&FF);
    Lapok->addTab(RACS, QStringLiteral("Pénztárbizonylatok"));
}

std::optional<double> TFrmPenztarBizonylatok::OpenPeriodBalance() const {
    // Only the open period of a chosen desk with loaded rows has a current balance.
    if (m_cashDesk.isEmpty() || !m_period.isEmpty() || !FF.Active() || FF.IsEmpty()) return std::nullopt;
    // The last row's running balance is the balance after every voucher shown; balances of 100,
    // 150 and 120 give 120.
    return FF.RowValue(FF.RowCount() - 1, FF.FindField(VoucherHeader::Balance)).toDouble();
}

QString TFrmPenztarBizonylatok::PeriodFilter() const { return ::PeriodFilter(m_period); }

void TFrmPenztarBizonylatok::ShowPeriodCaption() {
    // An empty period stands for the open one, which has no closing row to describe.
    if (m_period.isEmpty()) {
        ShowWhole(eIDOSZAK, QStringLiteral("nyitott időszak"));
        return;
    }
    TMemTable& closing = ClosingById(dmMain->DatabaseModule(), m_period);
    // The closed balance comes from the closing's ZARTEGYENLEG; 0 when no closing row is found.
    const double balance = HasRows(&closing) ? closing.Value(QStringLiteral("ZARTEGYENLEG")).toDouble() : 0;
    const TPeriodDates dates = ClosedPeriodDates(dmMain->DatabaseModule(), m_period);
    // Gives a caption such as "start-end egy:balance desk", start and end being the closed
    // period's short dates.
    ShowWhole(eIDOSZAK, FormatShortDate(dates.start) + QStringLiteral("-") + FormatShortDate(dates.end) +
                            QStringLiteral(" egy:") + FormatMoney(balance) + QLatin1Char(' ') + m_cashDesk);
}

void TFrmPenztarBizonylatok::Refresh() {
    // Without a desk only the prompt is shown and FF is left as it is.
    if (m_cashDesk.isEmpty()) {
        ShowWhole(ePenztar, QStringLiteral("Kérem válasszon pénztárt!"));
        return;
    }
    ShowWhole(ePenztar, CashDeskName(m_cashDesk));
    ShowPeriodCaption();
    ShowLoading();
    // Both panels are disabled while loading, so no button or choice starts during the load.
    HeaderPanel->setEnabled(false);
    PanelButton->setEnabled(false);
    // The current voucher is saved by id; the scope guard restores it, hides the busy state and
    // re-enables the panels on every exit, including when loading throws.
    const QString position = SavePosition(&FF, VoucherHeader::Id);
    const auto restore = qScopeGuard([&] {
        HideBusy();
        RestorePosition(&FF, VoucherHeader::Id, position);
        HeaderPanel->setEnabled(true);
        PanelButton->setEnabled(true);
    });
    FF.Close();
    // The load starts again from the voucher tab.
    Lapok->setCurrentIndex(0);
    // Loaded before the vouchers, since OnCalcFields reads it to fill ReversedBy.
    m_reversals = ReversedVouchers(dmMain->DatabaseModule(), m_cashDesk);
    // Only the open period needs the latest closing id, which AppendInPlace and CloseCashDesk
    // later pass on.
    m_openedAfter = m_period.isEmpty() ? LastClosingId(dmMain->DatabaseModule(), m_cashDesk) : QString();
    LoadPeriodVouchers(dmMain->DatabaseModule(), FF, m_cashDesk, m_period);
    // The analysis tables are closed, so each analysis tab loads again the next time it is shown.
    Analysis->CloseTables();
    if (OnRefresh) OnRefresh(this, m_cashDesk, m_period);
}

bool TFrmPenztarBizonylatok::LocateVoucher(const QString& voucherId) {
    // False when no table is loaded or the id is not among the loaded vouchers.
    return FF.Active() && FF.Locate(QStringLiteral("PFID"), voucherId);
}

void TFrmPenztarBizonylatok::ChooseCashDesk(bool reload) {
    QString code;
    // A cancelled choice changes nothing.
    if (!Choose<TFrmPenztarValasztas>(QString(), code)) return;
    if (code != m_cashDesk) m_period.clear(); // a period belongs to its cash desk
    m_cashDesk = code;
    // The desk is written even when the same one is chosen again.
    RegWriteString(kRegistrySection, kRegistryValue, code);
    if (reload) Refresh();
}

void TFrmPenztarBizonylatok::ChoosePeriod() {
    if (m_cashDesk.isEmpty()) {
        ShowError(QStringLiteral("Előszőr pénztárat kell választania!"));
        // Called without reloading, because the period choice below reloads anyway; giving up the
        // desk choice gives up the period choice too.
        ChooseCashDesk(false);
        if (m_cashDesk.isEmpty()) return;
    }
    QString closingId;
    if (!Choose<TFrmPenztarIdoszak>(m_cashDesk, closingId)) return;
    m_period = closingId;
    Refresh();
}

bool TFrmPenztarBizonylatok::CheckOpenPeriod() {
    if (m_cashDesk.isEmpty()) {
        ShowError(QStringLiteral("Előszőr válasszon pénztárat!"));
        return false;
    }
    // A desk with no closing yet gets one through ExecuteClosing first; if that is cancelled or
    // fails, recording stops.
    if (LastClosingId(dmMain->DatabaseModule(), m_cashDesk).isEmpty()) {
        QString opening;
        if (!ExecuteClosing(m_cashDesk, &opening)) return false;
        m_period = opening;
        Refresh();
    }
    // Only the open period (an empty m_period) takes new vouchers.
    if (!m_period.isEmpty()) {
        ShowError(QStringLiteral("Csak a nyilt időszakba rögzíthet bizonylatot! Zárt időszak már nem módosítható!\r"
                                 "Válasszon nyitott időszakot!"));
        return false;
    }
    return true;
}

void TFrmPenztarBizonylatok::ShowRecorded(const QString& voucherId, const QString& reversedId) {
    // An in-place append avoids a reload; when it is refused, the open period is reloaded and the
    // new voucher located in it.
    if (AppendInPlace(voucherId, reversedId)) return;
    m_period.clear();
    Refresh();
    LocateVoucher(voucherId);
}

bool TFrmPenztarBizonylatok::AppendInPlace(const QString& voucherId, const QString& reversedId) {
    // Only the open period is appended to.
    if (!m_period.isEmpty()) return false;
    {
        // The grid follows once, not at every step of the change.
        FF.DisableControls();
        // Re-enables the controls on the early return below as well.
        const auto enable = qScopeGuard([this] { FF.EnableControls(); });
        if (!AppendRecordedVoucher(dmMain->DatabaseModule(), FF, m_cashDesk, m_openedAfter, voucherId)) return false;
        // MarkReversed moves the current row to the reversed voucher; FF.Last() afterwards brings
        // it back to the new one.
        if (!reversedId.isEmpty()) MarkReversed(reversedId);
        FF.Last(); // the new voucher, appended at the end
    }
    // Runs after the block, so the controls are enabled again before the analyses and the summary
    // update.
    ShowChangedInPlace(voucherId);
    return true;
}

void TFrmPenztarBizonylatok::MarkReversed(const QString& reversedId) {
    QStringList numbers = ReversalNumbers(dmMain->DatabaseModule(), reversedId);
    // The numbers are trimmed and joined, so "12 " and "15" give "12, 15"; the key is trimmed to
    // match the lookup in OnCalcFields.
    for (QString& number : numbers) number = number.trimmed();
    m_reversals.insert(reversedId.trimmed(), numbers.join(QStringLiteral(", ")));
    // When the reversed voucher is not among the loaded rows, only the hash changes.
    if (!LocateVoucher(reversedId)) return;
    FF.Edit(); // its mark follows on posting
    FF.Post();
}

void TFrmPenztarBizonylatok::ShowChangedInPlace(const QString& voucherId) {
    Lapok->setCurrentIndex(0);
    Analysis->CloseTables();
    if (OnChange) OnChange(this, voucherId);
}

// Direction 0 records a receipt and 1 a payment, as NewReceipt and NewPayment pass.
void TFrmPenztarBizonylatok::NewVoucherOf(int direction) {
    if (!CheckOpenPeriod()) return;
    QString voucherId;
    // The browser changes only when the dialog saved a voucher.
    if (NewVoucher(direction, m_cashDesk, &voucherId)) ShowRecorded(voucherId);
}

void TFrmPenztarBizonylatok::Reverse() {
    // Reverses the current row, so it needs the open period and at least one loaded voucher.
    if (!CheckOpenPeriod() || !HasRows(&FF)) return;
    const QString reversedId = FF.Value(VoucherHeader::Id).toString();
    if (!ConfirmReversingAgain(reversedId)) return;
    QString voucherId;
    if (ReverseVoucher(reversedId, &voucherId)) ShowRecorded(voucherId, reversedId);
}

bool TFrmPenztarBizonylatok::ConfirmReversingAgain(const QString& voucherId) {
    // The earlier reversals are looked up in the database, not in m_reversals.
    const QStringList reversals = ReversalNumbers(dmMain->DatabaseModule(), voucherId);
    if (reversals.isEmpty()) return true;
    // "No" is preselected, so pressing Enter does not reverse a voucher a second time.
    return Confirm(QStringLiteral("Ezt a bizonylatot már stornózták (%1). Biztosan újra stornózza?").arg(reversals.join(QStringLiteral(", "))),
                   kAnswerNoPreselected) == AnswerYes;
}

void TFrmPenztarBizonylatok::CloseCashDesk() {
    if (m_cashDesk.isEmpty()) return;
    // Only the open period can be closed.
    if (!m_period.isEmpty()) {
        ShowError(QStringLiteral("Kérem,előszőr válassza ki a nyitott időszakot,hogy le tudja zárni!"));
        return;
    }
    QString closingId;
    if (!ExecuteClosing(m_cashDesk, &closingId)) return;
    // The vouchers just loaded now belong to the new closing, so the frame shows that closed
    // period.
    m_period = closingId;
    const QString position = SavePosition(&FF, VoucherHeader::Id);
    // The loaded rows get the new closing in place; when that fails, the closed period is reloaded
    // from the database instead.
    if (!MarkClosedVouchers(dmMain->DatabaseModule(), FF, m_openedAfter, closingId)) {
        Refresh();
        return;
    }
    // With no open period shown, there is no latest closing to remember.
    m_openedAfter.clear();
    RestorePosition(&FF, VoucherHeader::Id, position);
    ShowPeriodCaption();
    ShowChangedInPlace(QString());
}

void TFrmPenztarBizonylatok::LoadItemLines(TMemTable& summary) { Analysis->AddLineTotals(summary); }

void TFrmPenztarBizonylatok::AddVoucherLines(TMemTable& summary, const QString& voucherId) {
    Analysis->AddLineTotals(summary, voucherId);
}

bool TFrmPenztarBizonylatok::HandleKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Only Ctrl+E with no other modifier exports; other keys are left to the caller.
    if (key != Qt::Key_E || modifiers != Qt::ControlModifier) return false;
    ExportShownTab();
    return true;
}

void TFrmPenztarBizonylatok::ExportShownTab() {
    // Index 0 (or -1 with no tab) exports the voucher grid; any other index goes to Analysis,
    // whose TTab values match the tab order because the voucher tab is added first.
    if (Lapok->currentIndex() <= 0) ExportGrid(*RACS);
    else Analysis->ExportTab(Lapok->currentIndex());
}

void TFrmPenztarBizonylatok::keyPressEvent(QKeyEvent* event) {
    // F5 anywhere in the frame opens the cash desk choice; every other key goes to the base class.
    if (event->key() == Qt::Key_F5) {
        RunGuarded([this] { ChooseCashDesk(); });
        return;
    }
    TMintaFrameBizonylat::keyPressEvent(event);
}
