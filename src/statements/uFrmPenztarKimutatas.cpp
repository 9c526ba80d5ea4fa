/*
 * Shows one cash desk's item lines as pivot tables in a modal dialog, one tab per pivot. The base
 * window builds a tab and a grid for each pivot TCashStatement made, in the same order, and
 * redraws every grid after each load or clear. The annual and periodic windows put their own
 * header controls ahead of the Betölt button and decide which dates are loaded.
 * ShowAnnualStatement and ShowPeriodStatement set the desk, call Prepare for the first load, then
 * run the dialog.
 */
#include "statements/uFrmPenztarKimutatas.h"

#include "appcore/uToolMessage.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "framework/uToolExport.h"
#include "platform/widgets/uDataGrid.h"
#include "platform/widgets/uPivotGrid.h"
#include "statements/uFrmDateInt.h"
#include "statements/uStatementsHelp.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolDate.h"
#include "ui/uToolWorking.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds the fixed-height header strip and hands its layout back through `row`; the derived
// windows reach the same layout again later through HeaderPanel->layout().
QWidget* HeaderRow(QWidget* parent, QHBoxLayout*& row) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("HeaderPanel"));
    panel->setFixedHeight(29);
    row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 2, 8, 2);
    return panel;
}

} // namespace

TFrmPenztarKimutatas::TFrmPenztarKimutatas(const QString& caption, const QStringList& tabs, QWidget* parent)
    : TMintaFrmDialog(parent), Data(dmMain->DatabaseModule(), tabs) {
    setWindowTitle(caption);
    resize(892, 462);
    SetHelpTopic(kStatementsHelpTopic);
    BtnRogzit->hide();
    BtnMegsem->setText(QStringLiteral("Bezár"));
    auto* body = new QVBoxLayout(BodyPanel);
    body->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* row = nullptr;
    HeaderPanel = HeaderRow(BodyPanel, row);
    body->addWidget(HeaderPanel);
    Lapok = new QTabWidget(BodyPanel);
    Lapok->setObjectName(QStringLiteral("Lapok"));
    body->addWidget(Lapok, 1);
    // Grids are pushed in the order of Data.Pivots(), and ShowPivots relies on that order to pair
    // each grid with its pivot by index.
    for (const TStatementPivot& pivot : Data.Pivots()) {
        auto* grid = new TPivotGrid(pivot.definition, Lapok);
        grid->setObjectName(pivot.name);
        grid->Grid()->SetCaption(pivot.caption);
        Lapok->addTab(grid, pivot.caption);
        Pivots.push_back(grid);
    }
    // Fills the grids from the still empty pivots, so the tabs show their columns before any load.
    ShowPivots();
    BtnFrissit = MakeButton(QStringLiteral("BtnFrissit"), QStringLiteral("Betölt"), HeaderPanel);
}

void TFrmPenztarKimutatas::LoadLines(const QDate& first, const QDate& last) {
    ShowLoading();
    // The guard hides the busy indicator even when Load throws.
    const auto release = qScopeGuard([] { HideBusy(); });
    Data.Load(CashDesk, first, last);
    ShowPivots();
}

void TFrmPenztarKimutatas::ClearLines() {
    Data.Clear();
    ShowPivots();
}

void TFrmPenztarKimutatas::ShowPivots() {
    // Index `tab` names the same tab in Pivots and in Data.Pivots(), because the constructor built
    // both in one loop.
    for (size_t tab = 0; tab < Pivots.size(); ++tab)
        Pivots[tab]->Show(Data.Pivots()[tab].table, Data.Pivots()[tab].columns);
}

TPivotGrid* TFrmPenztarKimutatas::ShownPivot() const { return qobject_cast<TPivotGrid*>(Lapok->currentWidget()); }

bool TFrmPenztarKimutatas::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (TMintaFrmDialog::FormKeyDown(key, modifiers)) return true;
    // Only Ctrl+E with no other modifier exports, and only while the shown tab is a pivot grid;
    // any other key is left unhandled.
    if (key != Qt::Key_E || modifiers != Qt::ControlModifier || !ShownPivot()) return false;
    ExportGrid(*ShownPivot()->Grid());
    return true;
}

TFrmPenztarEveskimutatas::TFrmPenztarEveskimutatas(QWidget* parent)
    : TFrmPenztarKimutatas(QStringLiteral("Éves kimutatás - pénztár bizonylatok elemzése..."),
                           {"Lap1", "Lap2", "Lap3", "Lap4", "Lap5", "Lap7", "Lap8", "Lap9"}, parent) {
    auto* row = static_cast<QHBoxLayout*>(HeaderPanel->layout());
    eEV = new QSpinBox(HeaderPanel);
    eEV->setObjectName(QStringLiteral("eEV"));
    // The box accepts any four-digit value; LoadYear decides which years are actually loaded.
    eEV->setRange(0, 9999);
    row->insertWidget(0, new QLabel(QStringLiteral("Év választása"), HeaderPanel));
    row->insertWidget(1, eEV);
    row->addStretch();
    OnClick(BtnFrissit, this, [this] { LoadYear(); });
}

void TFrmPenztarEveskimutatas::Prepare() {
    // The first tab is brought forward before the first load.
    Lapok->setCurrentIndex(0);
    LoadLinesOfYear();
}

void TFrmPenztarEveskimutatas::LoadYear() {
    const int year = eEV->value();
    // Example: 2000 or 2500 empties the tabs, while 2001 and 2499 load. After an empty result Year
    // keeps the last year loaded, and the box keeps the year typed.
    if (year <= 2000 || year >= 2500) {
        ClearLines(); // no figures of another year under the year typed
        return;
    }
    Year = year;
    LoadLinesOfYear();
}

void TFrmPenztarEveskimutatas::LoadLinesOfYear() {
    // Year 0 means nothing has been loaded yet, so the current year is used; the box is then set
    // to the year that is actually loaded.
    if (Year == 0) Year = YearOf(Today());
    eEV->setValue(Year);
    LoadLines(YearStart(Year), YearEnd(Year));
}

TFrmPenztarIdoszakiKimutatas::TFrmPenztarIdoszakiKimutatas(QWidget* parent)
    : TFrmPenztarKimutatas(QStringLiteral("Időszaki kimutatás - pénztár bizonylatok elemzése..."),
                           {"Lap4", "Lap5", "Lap7", "Lap8", "Lap9"}, parent) {
    auto* row = static_cast<QHBoxLayout*>(HeaderPanel->layout());
    ePenztar = new QLineEdit(HeaderPanel);
    ePenztar->setObjectName(QStringLiteral("ePenztar"));
    ePenztar->setReadOnly(true);
    // The minimum width fits the longest interval text that Prepare writes, with some extra room.
    ePenztar->setMinimumWidth(ePenztar->fontMetrics().horizontalAdvance(QStringLiteral("0000.00.00.-0000.00.00.")) + 16);
    ePenztarButton = new QToolButton(HeaderPanel);
    ePenztarButton->setObjectName(QStringLiteral("ePenztarButton"));
    ePenztarButton->setText(QStringLiteral("…"));
    ePenztarButton->setFocusPolicy(Qt::NoFocus);
    row->insertWidget(0, new QLabel(QStringLiteral("Időszak kiválasztása"), HeaderPanel));
    row->insertWidget(1, ePenztar);
    row->insertWidget(2, ePenztarButton);
    row->addStretch();
    // The picker and the load run inside RunGuarded here, while the F5 path calls ChooseInterval
    // directly.
    connect(ePenztarButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { ChooseInterval(); }); });
    // Betölt reloads the interval already chosen and does not ask for a new one.
    OnClick(BtnFrissit, this, [this] { Prepare(); });
}

void TFrmPenztarIdoszakiKimutatas::Prepare() {
    // Without a chosen interval, the current month is used from its first day to its last; the box
    // text always shows the interval that is loaded.
    if (!From.isValid()) From = MonthStart(Today());
    if (!To.isValid()) To = MonthEnd(Today());
    ePenztar->setText(FormatShortDate(From) + QStringLiteral("-") + FormatShortDate(To));
    LoadLines(From, To);
}

void TFrmPenztarIdoszakiKimutatas::ChooseInterval() {
    // A cancelled picker leaves From, To and the tabs unchanged.
    if (!PickDateInterval(From, To)) return;
    Prepare();
}

bool TFrmPenztarIdoszakiKimutatas::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // F5 opens the picker only while the interval box is the key's target. It is checked before
    // the base window sees the key.
    if (key == Qt::Key_F5 && (KeyTarget() == ePenztar)) {
        ChooseInterval();
        return true;
    }
    return TFrmPenztarKimutatas::FormKeyDown(key, modifiers);
}

void ShowAnnualStatement(const QString& cashDesk) {
    TFrmPenztarEveskimutatas window(DialogOwner());
    // The desk must be set before Prepare, because Prepare loads at once; the window is modal and
    // is destroyed on return.
    window.CashDesk = cashDesk;
    window.Prepare();
    window.exec();
}

void ShowPeriodStatement(const QString& cashDesk) {
    TFrmPenztarIdoszakiKimutatas window(DialogOwner());
    window.CashDesk = cashDesk;
    window.Prepare();
    window.exec();
}
