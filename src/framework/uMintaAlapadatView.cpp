/*
 * Builds the master-data window: a filterable, sortable list on the left, and a header, editor
 * pages and a row of buttons on the right. It switches the whole look between browsing, editing
 * and inserting. The window holds no records itself: AttachDataModule ties it to a
 * TMintaAlapadatData store whose MM table feeds both the grid and the Binder-bound editors, and
 * every button, menu item and key goes to that store. Actions run through RunButtonAction, which
 * disables the button panel while they run, so they cannot start again within themselves. The
 * Enter*Mode methods then reset captions, colours, pages and focus. Closing clears the database
 * caches once something was saved.
 */
#include "framework/uMintaAlapadatView.h"

#include "appcore/uToolMessage.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"
#include "db/uToolDbValtozaskezelo.h"
#include "db/uToolXmlDocument.h"
#include "framework/uFileDialogs.h"
#include "framework/uFrmGconfirm.h"
#include "framework/uFrmInputStr.h"
#include "framework/uFrmKereses.h"
#include "framework/uFrmValtozasLista.h"
#include "framework/uFrmVerzioMegjelenito.h"
#include "framework/uToolExport.h"
#include "platform/widgets/uDataGrid.h"
#include "toolkit/uToolErrors.h"
#include "ui/uToolWorking.h"
#include "ui/uToolWorkingEx.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Right-panel colours for editing and inserting, the list background while it is locked, and the
// selected-row colour.
const QColor kEditColour(0xAC, 0xAC, 0xD7);
const QColor kInsertColour(0xFE, 0xE1, 0x89);
const QColor kInactiveList(0x80, 0x80, 0x80);
const QColor kHighlight(0xEC, 0xCB, 0x48);
constexpr int kCompactFontPixels = 11;
// The smallest width FitButtonToCaptions gives a button.
constexpr int kNarrowButton = 60;

// Two buttons change their captions between browsing and editing.
QString DeleteCaption() { return QStringLiteral("Töröl"); }
QString SaveCaption() { return QStringLiteral("F3 Rögzít"); }
// Delete/Save share BtnTorol and Print/Cancel share BtnNyomtat, which is why FitButtonRow measures
// each of those for both captions.
QString PrintCaption() { return QStringLiteral("Nyomtat"); }
QString CancelCaption() { return QStringLiteral("F4 Mégsem"); }

// An invalid colour keeps the default look. The button is added to the parent's layout, so the
// parent must already have one.
QToolButton* MakeToolButton(const QString& name, const QString& caption, QWidget* parent, const QColor& colour = QColor()) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setMinimumSize(75, 25);
    if (colour.isValid()) button->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border: 1px solid #808080; padding: 3px 8px; }").arg(colour.name()));
    parent->layout()->addWidget(button);
    return button;
}

QAction* MenuItem(QMenu* menu, const QString& name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    return item;
}

// Margin-free and gap-free, so strips, grid and panels meet edge to edge.
QVBoxLayout* Column(QWidget* panel) {
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QWidget* Strip(const QString& name, int height, const QColor& colour, QWidget* parent) {
    auto* strip = new QWidget(parent);
    strip->setObjectName(name);
    strip->setFixedHeight(height);
    PaintBackground(strip, colour);
    return strip;
}

} // namespace

// --- TMintaAlapadatView -------------------------------------------------------------------------

TMintaAlapadatView::TMintaAlapadatView(QWidget* parent) : TMintaFrmCommon(parent) {
    // The Build calls depend on this order. BuildGrid inserts into the layout BuildPanels gave
    // PanelLeft. BuildPages and BuildButtons add the header, the tabs and the buttons to
    // PanelRight in that order. BuildMenus adds to PopupMenuPrint, which BuildButtons creates.
    setSizeGripEnabled(false);
    // The editors stand at fixed places measured for a compact 11-pixel font.
    QFont compact = font();
    compact.setPixelSize(kCompactFontPixels);
    setFont(compact);
    BuildPanels();
    BuildGrid();
    BuildPages();
    BuildButtons();
    BuildMenus();
}

// AfterScrollNotify captures this window, so it is cleared here to keep the surviving store from
// calling a destroyed window.
TMintaAlapadatView::~TMintaAlapadatView() {
    // The store outlives the window.
    if (m_data) m_data->AfterScrollNotify = nullptr;
}

// The class name without a leading 'T', e.g. "TFrmX" gives "FrmX"; it is used as the component
// name of XML exports.
QString TMintaAlapadatView::ComponentName() const {
    const QString className = QString::fromLatin1(metaObject()->className());
    return className.startsWith(QLatin1Char('T')) ? className.mid(1) : className;
}

void TMintaAlapadatView::BuildPanels() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    cxSplitter = new QSplitter(Qt::Horizontal, this);
    cxSplitter->setObjectName(QStringLiteral("cxSplitter"));
    cxSplitter->setHandleWidth(8);
    layout->addWidget(cxSplitter);
    PanelLeft = new QWidget(cxSplitter);
    PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
    PaintBackground(PanelLeft, QColor(0xDD, 0xDD, 0xDD));
    QVBoxLayout* left = Column(PanelLeft);
    PanelFilter = Strip(QStringLiteral("PanelFilter"), 5, QColor(0xDD, 0xDD, 0xDD), PanelLeft);
    PanelCimke = Strip(QStringLiteral("PanelCimke"), 5, Qt::gray, PanelLeft);
    // Between these two strips BuildGrid later inserts the grid at index 1.
    left->addWidget(PanelFilter);
    left->addWidget(PanelCimke);
    PanelRight = new QWidget(cxSplitter);
    PanelRight->setObjectName(QStringLiteral("PanelRight"));
    PaintBackground(PanelRight, QColor(0xDD, 0xDD, 0xDD));
    Column(PanelRight);
    cxSplitter->addWidget(PanelLeft);
    cxSplitter->addWidget(PanelRight);
    // Only the right panel takes extra width; the left keeps at least 289 pixels.
    cxSplitter->setStretchFactor(1, 1);
    PanelLeft->setMinimumWidth(289);
}

void TMintaAlapadatView::BuildGrid() {
    RACS = new TDataGrid(PanelLeft);
    RACS->setObjectName(QStringLiteral("RACS"));
    // Index 1 puts the grid between PanelFilter and PanelCimke and lets it take the panel's spare
    // height.
    static_cast<QVBoxLayout*>(PanelLeft->layout())->insertWidget(1, RACS, 1);
    RACS->SetFilterRowVisible(true, QStringLiteral("Szűrés itt"));
    RACS->SetSortable(true);
    RACS->View()->setStyleSheet(QStringLiteral("QTreeView::item:selected { background: %1; color: black; }").arg(kHighlight.name()));
    // Activating a row chooses it only while the grid and the choose button are enabled, which in
    // practice means browse mode.
    connect(RACS, &TDataGrid::rowActivated, this, [this] {
        if (RACS->isEnabled() && Btnkivalaszt->isEnabled()) Choose();
    });
}

void TMintaAlapadatView::BuildPages() {
    HeaderPanel = new QWidget(PanelRight);
    HeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    HeaderPanel->setFixedHeight(57);
    PaintBackground(HeaderPanel, QColor(0xDF, 0xDF, 0xDD));
    Lapok = new QTabWidget(PanelRight);
    Lapok->setObjectName(QStringLiteral("Lapok"));
    Lap1 = new QWidget(Lapok);
    Lap1->setObjectName(QStringLiteral("Lap1"));
    Lapok->addTab(Lap1, QStringLiteral("Alapadatok"));
    auto* right = static_cast<QVBoxLayout*>(PanelRight->layout());
    right->addWidget(HeaderPanel);
    right->addWidget(Lapok, 1);
}

// Six buttons share the right panel beside the list: each only as wide as its captions need.
void TMintaAlapadatView::FitButtonRow(QHBoxLayout* row) {
    row->setContentsMargins(4, 6, 4, 6);
    row->setSpacing(2);
    constexpr int kTextPadding = 22, kArrowPadding = 36;
    // New and Print carry a popup arrow, hence the wider padding. Delete and Print are measured
    // for both their captions so their width stays put when the mode swaps them.
    FitButtonToCaptions(BtnUj, {BtnUj->text()}, kNarrowButton, kArrowPadding);
    FitButtonToCaptions(BtnModosit, {BtnModosit->text()}, kNarrowButton, kTextPadding);
    FitButtonToCaptions(BtnTorol, {DeleteCaption(), SaveCaption()}, kNarrowButton, kTextPadding);
    FitButtonToCaptions(BtnNyomtat, {PrintCaption(), CancelCaption()}, kNarrowButton, kArrowPadding);
    FitButtonToCaptions(Btnkivalaszt, {Btnkivalaszt->text()}, kNarrowButton, kTextPadding);
    FitButtonToCaptions(BtnBezar, {BtnBezar->text()}, kNarrowButton, kTextPadding);
}

void TMintaAlapadatView::BuildButtons() {
    PanelButton = MakeButtonBar(PanelRight, 41);
    PaintBackground(PanelButton, QColor(0xCF, 0xCF, 0xCF));
    PanelRight->layout()->addWidget(PanelButton);
    auto* row = static_cast<QHBoxLayout*>(PanelButton->layout());
    // Hidden until AttachDataModule finds a VERZIO field. Clicks on it reach eventFilter, which
    // opens the versions dialog.
    eVERZIO = new QLabel(PanelButton);
    eVERZIO->setObjectName(QStringLiteral("eVERZIO"));
    eVERZIO->setMinimumSize(32, 21);
    eVERZIO->setStyleSheet(QStringLiteral("color: gray;"));
    eVERZIO->setToolTip(QStringLiteral("Összes verzió megjelenítése"));
    eVERZIO->hide();
    eVERZIO->installEventFilter(this);
    row->addWidget(eVERZIO);
    row->addStretch();
    BtnUj = MakeToolButton(QStringLiteral("BtnUj"), QStringLiteral("F2 Új"), PanelButton, QColor(0xEA, 0xCE, 0x5E));
    BtnModosit = MakeButton(QStringLiteral("BtnModosit"), QStringLiteral("F3 Módosít"), PanelButton);
    BtnTorol = MakeButton(QStringLiteral("BtnTorol"), DeleteCaption(), PanelButton);
    BtnNyomtat = MakeToolButton(QStringLiteral("BtnNyomtat"), PrintCaption(), PanelButton);
    BtnNyomtat->setPopupMode(QToolButton::MenuButtonPopup);
    Btnkivalaszt = MakeButton(QStringLiteral("Btnkivalaszt"), QStringLiteral("F7 Kiválaszt"), PanelButton, QColor(0xEA, 0xCE, 0x5E));
    BtnBezar = MakeButton(QStringLiteral("BtnBezar"), QStringLiteral("F8 Bezár"), PanelButton);
    PopupMenuPrint = new QMenu(BtnNyomtat);
    PopupMenuPrint->setObjectName(QStringLiteral("PopupMenuPrint"));
    mnuExportAll = PopupMenuPrint->addAction(QStringLiteral("Összes adat exportálása XLS formátumba"));
    mnuExportCsv = MenuItem(PopupMenuPrint, QStringLiteral("mnuExportCsv"), QStringLiteral("Exportálás CSV-fájlba (Alt+C)"));
    mnuExportXml = MenuItem(PopupMenuPrint, QStringLiteral("mnuExportXml"), QStringLiteral("Exportálás XML-fájlba (Alt+X)"));
    mnuImport = MenuItem(PopupMenuPrint, QStringLiteral("mnuImport"), QStringLiteral("Adatok átvétele fájlból (Alt+L)"));
    mnuValtozasKezelo = MenuItem(PopupMenuPrint, QStringLiteral("mnuValtozasKezelo"), QStringLiteral("Változtatások"));
    BtnNyomtat->setMenu(PopupMenuPrint);
    FitButtonRow(row);
    // BtnUj and BtnNyomtat are tool buttons with menus, so they are connected directly; the plain
    // buttons go through OnClick.
    connect(BtnUj, &QToolButton::clicked, this, [this] { RunGuarded([this] { NewRecord(); }); });
    OnClick(BtnModosit, this, [this] { ModifyRecord(); });
    OnClick(BtnTorol, this, [this] { SaveOrDelete(); });
    // The main part of BtnNyomtat always runs CancelEdit. CancelEdit returns at once when nothing
    // is being edited, so in browse mode only its menu arrow does anything.
    connect(BtnNyomtat, &QToolButton::clicked, this, [this] { RunGuarded([this] { CancelEdit(); }); });
    OnClick(Btnkivalaszt, this, [this] { Choose(); });
    OnClick(BtnBezar, this, [this] { reject(); });
    connect(mnuExportAll, &QAction::triggered, this, [this] { RunGuarded([this] { ExportDataSet(Data().MM, windowTitle()); }); });
    connect(mnuExportCsv, &QAction::triggered, this, [this] { RunGuarded([this] { ExportCsv(); }); });
    connect(mnuExportXml, &QAction::triggered, this, [this] { RunGuarded([this] { ExportXml(); }); });
    connect(mnuImport, &QAction::triggered, this, [this] { RunGuarded([this] { ImportFromFile(); }); });
    connect(mnuValtozasKezelo, &QAction::triggered, this, [this] { RunGuarded([this] { ShowChanges(); }); });
}

void TMintaAlapadatView::BuildMenus() {
    PopupMenuUj = new QMenu(BtnUj);
    PopupMenuUj->setObjectName(QStringLiteral("PopupMenuUj"));
    mnuUjMasolat = PopupMenuUj->addAction(QStringLiteral("Új aktuális másolataként"));
    mnuUjMasolat->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
    mnuUjMasolat->setShortcutContext(Qt::WidgetShortcut); // the window's key handler runs it
    BtnUj->setMenu(PopupMenuUj);
    BtnUj->setPopupMode(QToolButton::MenuButtonPopup);
    // Search joins the print menu after the export, import and change-list items.
    KeressAltF1 = PopupMenuPrint->addAction(QStringLiteral("Keresés (Alt + F)"));
    connect(mnuUjMasolat, &QAction::triggered, this, [this] { RunGuarded([this] { NewAsCopy(); }); });
    connect(KeressAltF1, &QAction::triggered, this, [this] { RunGuarded([this] { Search(); }); });
    // Checked each time the menu opens: copying needs a current record.
    connect(PopupMenuUj, &QMenu::aboutToShow, this, [this] { mnuUjMasolat->setEnabled(Data().HasRecords()); });
}

void TMintaAlapadatView::AttachDataModule(TMintaAlapadatData& data, QWidget* firstEditor, QWidget* keyEditor) {
    m_data = &data;
    // The store asks its questions through the window's digit-answer confirmation box.
    data.Confirm = [](const QString& question) { return ConfirmByDigit(question); };
    m_firstEditor = firstEditor;
    m_keyEditor = keyEditor;
    Binder.SetTable(&data.MM);
    // The version label is shown and bound only for tables that have a VERZIO field.
    if (data.MM.FindField(QStringLiteral("VERZIO")) >= 0) {
        Binder.Bind(eVERZIO, QStringLiteral("VERZIO"));
        eVERZIO->show();
    }
    // The change list is offered only when the store keeps a change log.
    mnuValtozasKezelo->setVisible(data.HasDbChangeLog());
    RACS->SetTable(&data.MM);
    // Moving to another record returns to the first page whenever there is more than one page.
    data.AfterScrollNotify = [this](TMemTable&) {
        if (Lapok->count() > 1) Lapok->setCurrentIndex(0);
    };
}

// Binds each QLineEdit named "e" or "E" followed by a field name, e.g. "eNev" to field NEV. Names
// shorter than 2 characters, editors already bound and names without a matching MM field are
// skipped. It must be called after the editors exist and a store is attached.
void TMintaAlapadatView::BindEditors() {
    mnuValtozasKezelo->setVisible(Data().HasDbChangeLog());
    for (QLineEdit* editor : findChildren<QLineEdit*>()) {
        const QString name = editor->objectName();
        if (name.size() < 2 || name.at(0).toUpper() != QLatin1Char('E') || !Binder.FieldOf(editor).isEmpty()) continue;
        const QString field = name.mid(1).toUpper();
        if (Data().MM.FindField(field) >= 0) Binder.Bind(editor, field);
    }
}

void TMintaAlapadatView::OpenAt(const QString& key) {
    dmMain->DatabaseModule().Connect();
    QString wanted = key;
    // An empty key falls back to the recently chosen key stored under this window's class name,
    // which RunChooseRecord records through SetRecent.
    if (wanted.trimmed().isEmpty()) wanted = dmMain->DatabaseModule().GetRecent(QString::fromLatin1(metaObject()->className()));
    const bool busy = !isVisible(); // a shown window says itself that it is working
    if (busy) ShowBusy(QString());
    PanelLeft->setEnabled(false);
    PanelRight->setEnabled(false);
    EnableButtons(false);
    // The guard re-enables the panels and returns to browse mode even when OpenRecords throws.
    const auto restore = qScopeGuard([this, busy] {
        PanelLeft->setEnabled(true);
        PanelRight->setEnabled(true);
        EnableButtons(true);
        EnterBrowseMode();
        if (busy) HideBusy();
    });
    Data().OpenRecords(wanted);
}

void TMintaAlapadatView::RefreshView() {
    // The overlay is shown only over a visible window.
    TToolWorkingEx* overlay = isVisible() ? ShowOverlay(this, QStringLiteral("Frissítés..."), RACS) : nullptr;
    EnableButtons(false);
    const auto restore = qScopeGuard([this, overlay] {
        EnableButtons(true);
        EnterBrowseMode();
        if (overlay) HideOverlay(overlay);
    });
    // Reloads and returns to the record that was current.
    Data().ReloadRecords(Data().KeyValue());
}

void TMintaAlapadatView::EnableButtons(bool enabled) {
    // PanelLeft is included, so the list cannot be used while the buttons are off.
    for (QWidget* button : std::initializer_list<QWidget*>{BtnUj, BtnModosit, BtnTorol, BtnNyomtat, Btnkivalaszt, BtnBezar, PanelLeft})
        button->setEnabled(enabled);
}

void TMintaAlapadatView::ResetModeLook(bool browse) {
    BtnTorol->setText(browse ? DeleteCaption() : SaveCaption());
    // While editing, Save is always enabled. In browse mode, Delete needs the store's permission
    // and a record.
    BtnTorol->setEnabled(!browse || (Data().CanDelete() && Data().HasRecords()));
    BtnTorol->setDefault(!browse);
    BtnTorol->setAutoDefault(!browse);
    BtnNyomtat->setText(browse ? PrintCaption() : CancelCaption());
    // While editing, the menu is removed so the button acts as a plain Cancel; browsing restores
    // the split button with PopupMenuPrint.
    BtnNyomtat->setPopupMode(browse ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    BtnNyomtat->setMenu(browse ? PopupMenuPrint : nullptr);
    Btnkivalaszt->setEnabled(browse);
    Btnkivalaszt->setDefault(browse);
    Btnkivalaszt->setAutoDefault(browse);
    BtnModosit->setEnabled(browse && Data().HasRecords());
    BtnUj->setEnabled(true);
    // Editors are redrawn from the current record after every mode change.
    Binder.Refresh();
}

void TMintaAlapadatView::PaintMode(const QColor& panel, const QColor& list) {
    PaintBackground(PanelRight, panel);
    PaintBackground(HeaderPanel, panel);
    QPalette colours = RACS->View()->palette();
    colours.setColor(QPalette::Base, list);
    RACS->View()->setPalette(colours);
}

void TMintaAlapadatView::ShowPagesForMode(bool browse) {
    // Every page but the first is hidden while editing and shown again for browsing.
    for (int page = 1; page < Lapok->count(); ++page) Lapok->setTabVisible(page, browse);
}

void TMintaAlapadatView::EnterBrowseMode() {
    ResetModeLook(true);
    PaintMode(palette().color(QPalette::Button), palette().color(QPalette::Base));
    if (m_firstEditor) m_firstEditor->setEnabled(true);
    RACS->setEnabled(true);
    RACS->setFocus();
    ShowPagesForMode(true);
}

// When the key editor is enabled it takes the focus, and a separate first editor stays enabled
// only for inserts. Otherwise the first editor is enabled and focused.
void TMintaAlapadatView::EnterEditMode() {
    ShowPagesForMode(false);
    RACS->setEnabled(false);
    ResetModeLook(false);
    PaintMode(kEditColour, kInactiveList);
    if (m_keyEditor && m_keyEditor->isEnabled()) {
        if (m_firstEditor && m_firstEditor != m_keyEditor) m_firstEditor->setEnabled(Data().Inserting());
        m_keyEditor->setFocus();
    } else if (m_firstEditor) {
        m_firstEditor->setEnabled(true);
        m_firstEditor->setFocus();
    }
}

void TMintaAlapadatView::EnterInsertMode() {
    ShowPagesForMode(false);
    RACS->setEnabled(false);
    ResetModeLook(false);
    PaintMode(kInsertColour, kInactiveList);
    if (!m_firstEditor) return;
    m_firstEditor->setEnabled(true);
    m_firstEditor->setFocus();
    // Pending events run first; then the focus is set once more.
    QApplication::processEvents();
    if (m_firstEditor) m_firstEditor->setFocus();
}

void TMintaAlapadatView::RunButtonAction(const std::function<void()>& action) {
    // A second action is refused while one runs: the panel stays disabled until the guard
    // re-enables it.
    if (!PanelButton->isEnabled()) return;
    PanelButton->setEnabled(false);
    const auto enable = qScopeGuard([this] { PanelButton->setEnabled(true); });
    action();
}

void TMintaAlapadatView::NewRecord() {
    RunButtonAction([this] {
        TMemTable& records = Data().MM;
        if (Data().IsEditing()) {
            // SaveOrDelete is a button action of its own and would return at once on a disabled
            // panel, so the panel is enabled just for that call.
            PanelButton->setEnabled(true); // the save is a button action of its own
            SaveOrDelete();
            PanelButton->setEnabled(false);
            QApplication::processEvents();
            // A refused save leaves the record in editing, and no new record is started.
            if (Data().IsEditing()) return;
        }
        // Up to three append attempts. Insert mode is entered only if the table actually reached
        // the Insert state.
        for (int attempt = 0; attempt < 3 && records.State() != TTableState::Insert; ++attempt) Data().AppendRecord();
        if (records.State() == TTableState::Insert) EnterInsertMode();
    });
}

void TMintaAlapadatView::ModifyRecord() {
    RunButtonAction([this] {
        TMemTable& records = Data().MM;
        // Only from browse mode, and only when there is a record to modify.
        if (records.State() != TTableState::Browse || !Data().HasRecords()) return;
        // Up to three attempts, with pending events processed between them.
        for (int attempt = 0; attempt < 3 && records.State() != TTableState::Edit; ++attempt) {
            Data().EditRecord();
            QApplication::processEvents();
        }
        if (records.State() == TTableState::Edit) EnterEditMode();
    });
}

bool TMintaAlapadatView::SaveOrDelete() {
    bool stored = false;
    RunButtonAction([this, &stored] {
        PanelButton->setFocus(); // the focused editor hands over its value
        if (Data().IsEditing()) {
            // Set even when the save is refused, so closing clears the caches anyway.
            m_saved = true;
            stored = Data().PostRecord();
            Binder.Refresh(); // a refused save shows the values it left
            if (stored) EnterBrowseMode();
        } else if (Data().HasRecords()) {
            Data().DeleteCurrent();
            EnterBrowseMode();
        }
    });
    return stored;
}

void TMintaAlapadatView::CancelEdit() {
    RunButtonAction([this] {
        if (!Data().IsEditing()) return;
        Data().CancelRecord();
        EnterBrowseMode();
    });
}

void TMintaAlapadatView::NewAsCopy() {
    if (Data().IsEditing() && !SaveOrDelete()) return; // the copy is of what was typed, stored first
    if (!Data().HasRecords()) return;
    // The copy is taken before NewRecord appends, while the current record is still the one to
    // copy.
    const std::unique_ptr<TMemTable> copy = Data().CopyCurrent();
    NewRecord();
    // If no insert was started, the copy is dropped.
    if (Data().MM.State() != TTableState::Insert) return;
    Data().PasteCopy(*copy);
    Binder.Refresh();
}

// Needs a record and a focused grid row.
bool TMintaAlapadatView::HasChoice() const { return Data().HasRecords() && RACS->FocusedIndex() >= 0; }

void TMintaAlapadatView::Choose() {
    RunButtonAction([this] {
        if (HasChoice()) accept();
    });
}

void TMintaAlapadatView::ImportFromFile() {
    QString fileName;
    if (!ChooseFile(TFileDialog::Import, fileName)) return;
    m_saved = true; // the other windows read the master data afresh once this one closes
    if (Data().IsEditing()) return;
    TMintaAlapadatData::TImportResult result;
    // When the file has no importable field, its message lists the accepted fields; nothing else
    // is shown.
    try {
        result = Data().ImportRecords(fileName);
    } catch (const TMintaAlapadatData::ENoImportableField& missing) {
        // The fields one under the other, in a list that scrolls: too many for one line of a box.
        ShowList(missing.Message(), QStringLiteral("Adatátvétel"), true);
        return;
    }
    // The problems are listed one per line under a heading line; otherwise the store's summary is
    // shown.
    if (!result.problems.isEmpty()) {
        result.problems.prepend(QStringLiteral("Az adatátvétel nem sikerült, a program semmit sem tárolt. Hibás adatok:"));
        ShowList(result.problems.join(QStringLiteral("\r\n")), QStringLiteral("Adatátvétel"), true);
        return;
    }
    ShowInfo(result.Summary());
}

void TMintaAlapadatView::ExportCsv() {
    QString fileName;
    // Writes only when there are rows to export and a file was chosen.
    if (HasExportableRows(Data().MM) && ChooseFile(TFileDialog::Csv, fileName)) WriteCsvFile(fileName, Data().MM, QString());
}

void TMintaAlapadatView::ExportXml() {
    QString fileName;
    if (HasExportableRows(Data().MM) && ChooseFile(TFileDialog::Xml, fileName)) WriteXmlDocument(fileName, Data().MM, QStringLiteral("form"), ComponentName(), dmMain->UserName());
}

void TMintaAlapadatView::reject() {
    // With no store, or nothing being edited, the window closes at once; otherwise the user is
    // asked first.
    if (!m_data || !Data().IsEditing()) {
        TMintaFrmCommon::reject();
        return;
    }
    CloseAfterQuestion();
}

void TMintaAlapadatView::CloseAfterQuestion() {
    // Cancel is preselected. Yes closes only if the save succeeded; No closes only if cancelling
    // ended the edit; any other answer keeps the window open.
    switch (Confirm(QStringLiteral("Kívánja rögzíteni az adatokat?"), kAnswerCancelPreselected, this)) {
    case AnswerYes:
        if (SaveOrDelete()) TMintaFrmCommon::reject();
        return;
    case AnswerNo:
        CancelEdit();
        if (!Data().IsEditing()) TMintaFrmCommon::reject();
        return;
    default:
        return;
    }
}

// Runs for every result. The caches are cleared only when m_saved was set, and the flag is reset
// so a reused window starts clean.
void TMintaAlapadatView::done(int result) {
    TMintaFrmCommon::done(result);
    if (!m_saved) return;
    m_saved = false;
    // Other windows read the changed master data afresh.
    dmMain->DatabaseModule().ClearCaches();
}

void TMintaAlapadatView::ShowVersionsOnClick() {
    // Only for stores with versions, in browse mode with a record. An empty versions query shows
    // nothing.
    auto* versioned = dynamic_cast<TMintaAlapadatDataVer*>(m_data.data());
    if (!versioned || !Data().HasRecords() || Data().MM.State() != TTableState::Browse) return;
    const QString versions = versioned->VersionsQuery();
    if (!versions.isEmpty()) TFrmVerzioMegjelenito::ShowVersions(versions, FieldCaptions());
}

void TMintaAlapadatView::ShowChanges() {
    if (const TDbValtozasKezelo* changeLog = Data().ChangeLog())
        TFrmValtozasLista::ShowChanges(changeLog->RecordKind(), Data().KeyValue(), FieldCaptions());
}

TFieldCaptions TMintaAlapadatView::FieldCaptions() const {
    // The function calls whichever store is attached when it is made.
    return [data = m_data.data()](const QString& field) { return data->FieldCaption(field); };
}

bool TMintaAlapadatView::eventFilter(QObject* watched, QEvent* event) {
    // A release on the version label opens the versions and is consumed.
    if (watched == eVERZIO && event->type() == QEvent::MouseButtonRelease) {
        RunGuarded([this] { ShowVersionsOnClick(); });
        return true;
    }
    return TMintaFrmCommon::eventFilter(watched, event);
}

bool TMintaAlapadatView::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Alt+F is handled before the re-entry guard, and only with a store attached, nothing loading
    // and nothing being edited.
    if (key == Qt::Key_F && modifiers == Qt::AltModifier && m_data && !Data().Loading() && !Data().IsEditing()) {
        Search();
        return true;
    }
    // A key that arrives while another is being handled returns true and is dropped. With no store
    // or while loading the flag is false, so the key passes on.
    if (!m_data || Data().Loading() || m_handlingKey) return m_handlingKey;
    m_handlingKey = true;
    const auto release = qScopeGuard([this] { m_handlingKey = false; });
    return HandleKey(key, modifiers);
}

bool TMintaAlapadatView::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
    // Everything but Edit and Insert counts as browsing.
    const bool browse = Data().MM.State() != TTableState::Edit && Data().MM.State() != TTableState::Insert;
    const bool buttons = PanelButton->isEnabled();
    const bool ctrl = modifiers == Qt::ControlModifier;
    const bool alt = modifiers == Qt::AltModifier;
    switch (key) {
    case Qt::Key_F2:
        // Ctrl+F2 copies and plain F2 starts a new record; other modifiers pass the key on.
        if (!BtnUj->isEnabled() || !buttons) return false;
        if (ctrl) NewAsCopy();
        else if (modifiers == Qt::NoModifier) NewRecord();
        else return false;
        return true;
    case Qt::Key_F3:
        // F3 modifies while browsing, since BtnModosit is enabled only then, and saves while
        // editing.
        if (BtnModosit->isEnabled() && buttons) ModifyRecord();
        else if (!browse && BtnTorol->isEnabled() && buttons) SaveOrDelete();
        else return false;
        return true;
    case Qt::Key_F4:
        if (browse || !BtnNyomtat->isEnabled() || !buttons) return false;
        CancelEdit();
        return true;
    case Qt::Key_F7:
        if (!browse) return false;
        Choose();
        return true;
    case Qt::Key_F8:
        // F8 is consumed even when the buttons are disabled.
        if (buttons) reject();
        return true;
    case Qt::Key_Escape:
        return !browse; // while editing Esc does nothing by itself
    case Qt::Key_E:
        if (!ctrl || !browse) return false;
        ExportGrid(*RACS);
        return true;
    case Qt::Key_L:
        if (!alt || !browse) return false;
        ImportFromFile();
        return true;
    case Qt::Key_C:
        if (!alt || !browse) return false;
        ExportCsv();
        return true;
    case Qt::Key_X:
        if (!alt || !browse) return false;
        ExportXml();
        return true;
    case Qt::Key_V:
        if (!ctrl || !browse) return false;
        // Ctrl+V shows the store's last change text, if any, and is consumed either way.
        if (!Data().LastChangeText().isEmpty()) ShowList(Data().LastChangeText(), QStringLiteral("Változások"), false);
        return true;
    case Qt::Key_F:
        if (!ctrl || !browse) return false;
        RefreshView();
        return true;
    default:
        return false;
    }
}

void TMintaAlapadatView::Search() {
    // The search settings live in members, so the dialog opens with the last ones. It searches
    // field 2, and only after the user confirmed and only when there are records.
    if (AskSearch(m_searchText, m_searchDirection, m_searchOptions) && Data().HasRecords())
        SearchGrid(*RACS, Data().MM, 2, m_searchOptions, m_searchDirection, m_searchText);
}

// --- choosing ------------------------------------------------------------------------------------

bool RunChooseRecord(TMintaAlapadatView& window, const QString& windowClass, QString& key, QString& name) {
    // OpenAt loads the records before BindEditors, and both use Data(), so a store must already be
    // attached.
    window.OpenAt(key);
    window.BindEditors();
    const bool chosen = window.exec() == QDialog::Accepted;
    // A cancelled choice clears both outputs.
    if (!chosen) {
        key.clear();
        name.clear();
        return false;
    }
    key = window.Data().KeyValue();
    name = window.Data().NameValue();
    // Stored under windowClass; OpenAt reads it back under the window's class name when it is
    // given an empty key.
    dmMain->DatabaseModule().SetRecent(windowClass, key);
    return true;
}
