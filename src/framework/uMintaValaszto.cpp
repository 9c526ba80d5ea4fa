/*
 * Implements the choosing list and the small new-item dialog. The chooser fills its memory table
 * MM through LoadList, often by copying a query's cached rows. CanSelect and BeforeSelect check
 * and prepare the choice before the window closes accepted, whether by F7, the button or an
 * activated row. The new-item dialog closes accepted only after Validate passes.
 */
#include "framework/uMintaValaszto.h"

#include "appcore/uToolMessage.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDbCache.h"
#include "framework/uToolExport.h"
#include "platform/widgets/uDataGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

TMintaValaszto::TMintaValaszto(QWidget* parent) : TMintaFrmCommon(parent) {
    setWindowTitle(QStringLiteral("Választás..."));
    resize(387, 306);
    SetHelpTopic(106);
    QWidget* bar = BuildGridWindow(this, MM, RACS, 42);
    BtnUj = MakeButton(QStringLiteral("BtnUj"), QStringLiteral("F2 Új..."), bar);
    BtnUj->setToolTip(QStringLiteral("F2 - új felvitel, Ctrl + Del Aktuális adat törlése"));
    BtnUj->hide();
    static_cast<QHBoxLayout*>(bar->layout())->addStretch();
    Btnkivalaszt = MakeButton(QStringLiteral("Btnkivalaszt"), QStringLiteral("F7 Kiválaszt"), bar, QColor(64, 128, 128));
    Btnkivalaszt->setDefault(true);
    BtnMegsem = MakeButton(QStringLiteral("BtnMegsem"), QStringLiteral("Mégsem"), bar, QColor(255, 128, 128));
    OnClick(Btnkivalaszt, this, [this] { Select(); });
    OnClick(BtnUj, this, [this] {
        if (m_newItemAction) m_newItemAction();
    });
    connect(BtnMegsem, &QPushButton::clicked, this, &QDialog::reject);
    // An activated grid row chooses the same way as F7, under the default error handler.
    connect(RACS, &TDataGrid::rowActivated, this, [this] { RunGuarded([this] { Select(); }); });
    RACS->setFocus();
}

void TMintaValaszto::SetNewItemAction(std::function<void()> action) {
    m_newItemAction = std::move(action);
    BtnUj->setVisible(bool(m_newItemAction));
}

TMintaDm& TMintaValaszto::DataModule() { return dmMain->DatabaseModule(); }

TDbMemTableCache& TMintaValaszto::ListCache() { return DataModule().PickListCache(); }

void TMintaValaszto::LoadFromCache(const QString& sql) {
    MM.DisableControls();
    const auto enable = qScopeGuard([this] { MM.EnableControls(); });
    MM.Close();
    TMemTable& cached = ListCache().Get(sql);
    // When the cached table is not active, MM is left closed and empty; the guard still re-enables
    // its controls.
    if (!cached.Active()) return;
    CopyTableRows(cached, MM);
}

QString TMintaValaszto::SelectedValue() {
    // The value comes from the second column. A closed table, no rows or fewer than two columns
    // give an empty result.
    if (!MM.Active() || MM.IsEmpty() || MM.FieldCount() < 2) return QString();
    return TMemTable::ValueText(MM.FieldDef(1), MM.Value(1));
}

void TMintaValaszto::Load(const QString& parameter) {
    ParameterText = parameter;
    LoadList(parameter);
    AfterLoad();
    // Wide enough to show every column without scrolling, as far as the screen allows.
    if (layout()) layout()->activate(); // the grid's place within the window, before it is first shown
    // The width needed is the grid's fitting width plus the space around the grid. For example, a
    // grid that fits in 600 pixels, in a window 387 wide whose grid is also 387 wide, asks for
    // 600.
    const int wanted = RACS->FittingWidth() + (width() - RACS->width());
    const int available = screen() ? screen()->availableGeometry().width() : 0;
    // The window only grows, and never beyond nine tenths of the screen: wanting 2000 on a screen
    // 1920 wide gives 1728. With no screen known, the window takes the full wanted width.
    if (wanted > width()) resize(std::min(wanted, available > 0 ? available * 9 / 10 : wanted), height());
}

void TMintaValaszto::Select() {
    // Nothing happens on a closed or empty list or when CanSelect refuses; the window then stays
    // open.
    if (!MM.Active() || MM.IsEmpty() || !CanSelect()) return;
    BeforeSelect();
    accept();
}

void TMintaValaszto::ForgetCachedList(const QString& sql) { dmMain->DatabaseModule().PickListCache().Invalidate(sql); }

bool TMintaValaszto::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (TMintaFrmCommon::FormKeyDown(key, modifiers)) return true;
    const bool ctrlAlone = modifiers == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_F7:
        Select();
        return true;
    case Qt::Key_F2:
        // F2 is consumed even while BtnUj is hidden, so it never reaches the grid.
        if (BtnUj->isVisibleTo(this)) BtnUj->click();
        return true;
    case Qt::Key_Delete:
        if (!ctrlAlone) return false;
        // Ctrl+Del calls OnDeleteItem only when there is a current row; the key is consumed either
        // way.
        if (OnDeleteItem && MM.Active() && !MM.IsEmpty()) OnDeleteItem();
        return true;
    case Qt::Key_F:
        if (!ctrlAlone) return false;
        // The caches are cleared first, then the list is reloaded with the parameter given to
        // Load.
        if (dmMain) dmMain->ClearAllCaches();
        LoadList(ParameterText);
        return true;
    case Qt::Key_E:
        if (!ctrlAlone) return false;
        if (MM.Active() && !MM.IsEmpty()) ExportGrid(*RACS);
        return true;
    default:
        return false;
    }
}

TMintaValasztoUj::TMintaValasztoUj(QWidget* parent) : TMintaFrmCommon(parent) {
    setWindowTitle(QStringLiteral("Új adat felvitele"));
    resize(304, 155);
    PaintBackground(this, QColor(254, 225, 137));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BasePanel = new QWidget(this);
    BasePanel->setObjectName(QStringLiteral("BasePanel"));
    layout->addWidget(BasePanel, 1);
    QWidget* bar = MakeButtonBar(this, 42);
    layout->addWidget(bar);
    static_cast<QHBoxLayout*>(bar->layout())->addStretch();
    BtnRogzit = MakeButton(QStringLiteral("BtnRogzit"), QStringLiteral("F3 Rögzít"), bar, QColor(64, 128, 128));
    BtnRogzit->setDefault(true);
    BtnMegsem = MakeButton(QStringLiteral("BtnMegsem"), QStringLiteral("Mégsem"), bar, QColor(255, 128, 128));
    OnClick(BtnRogzit, this, [this] { Store(); });
    connect(BtnMegsem, &QPushButton::clicked, this, &QDialog::reject);
}

void TMintaValasztoUj::Store() {
    // Focus leaves the current editor before Validate runs; a failed check keeps the dialog open.
    BtnRogzit->setFocus();
    if (Validate()) accept();
}

bool TMintaValasztoUj::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Only F3 is taken here, as a click on BtnRogzit; every other key goes to the common handling.
    if (key != Qt::Key_F3) return TMintaFrmCommon::FormKeyDown(key, modifiers);
    BtnRogzit->click();
    return true;
}
