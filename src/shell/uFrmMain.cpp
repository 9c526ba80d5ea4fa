/*
 * Builds and runs the main window: a blue header, a body where the voucher browser is embedded
 * left of a balance grid, a status bar with keyboard, progress and user panels, and the master
 * data, database and print menus. The constructor points the database UI hooks and the status text
 * receiver at this window, and the destructor clears each of them again. The summary lives in the
 * memory table MM, which the grid RACS shows grouped by CSOPORT. RefreshSummary rebuilds it and
 * UpdateSummary rewrites only the desk on screen, both called back by the browser. An
 * application-wide event filter follows the keyboard state and passes key presses in this window
 * to the current frame.
 */
#include "shell/uFrmMain.h"

#include "appcore/uToolMessage.h"
#include "appcore/uToolPath.h"
#include "appcore/uToolSignals.h"
#include "cashdesk/uCashDesk.h"
#include "cashdesk/uCashLimit.h"
#include "db/uDbUiHooks.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "framework/uMintaFrameCommon.h"
#include "framework/uMintaFrmCommon.h"
#include "masterdata/uDeviza.h"
#include "masterdata/uPartnerek.h"
#include "masterdata_windows/uFrmDEV.h"
#include "masterdata_windows/uFrmPartnerek.h"
#include "masterdata_windows/uFrmPenztarNevlista.h"
#include "platform/widgets/uDataGrid.h"
#include "platform/widgets/uHelpViewer.h"
#include "reports/uFrmPreview.h"
#include "shell/uDatabaseMenu.h"
#include "shell/uFrmAdatbazisHiba.h"
#include "shell/uFrmBejelentkezes.h"
#include "shell/uFrmSettings.h"
#include "shell/uFrmSplash.h"
#include "ui/uMessageBoxes.h"
#include "ui/uToolWorking.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QScopeGuard>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// The help topic ShowHelpTopic opens when F1 is pressed anywhere in the main window.
constexpr int kMainHelpTopic = 100;

// The text is painted white through the palette so it reads on the coloured header. A pixelSize of
// 0 or less keeps the inherited font size, which the version caption uses.
QLabel* WhiteLabel(const QString& text, int pixelSize, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    if (pixelSize > 0) font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(colours);
    return label;
}

} // namespace

// The build steps run in a fixed order. The summary fields come before BuildBody hands MM to RACS,
// and the hooks and event filter come before any database work, which may report progress or ask
// questions.
TFrmMain::TFrmMain(TBrowserFactory browserFactory) {
    setWindowTitle(QStringLiteral("Pelbanor"));
    resize(870, 821);
    MM.AddField(QStringLiteral("CSOPORT"), TFieldKind::String, 40);
    MM.AddField(QStringLiteral("KOD"), TFieldKind::String, 90);
    MM.AddField(QStringLiteral("ERTEK"), TFieldKind::Float);
    // Every appended row starts with ERTEK at 0.0 rather than empty, so a row whose value is never
    // set still shows as zero.
    MM.OnNewRecord = [](TMemTable& table) { table.SetValue(QStringLiteral("ERTEK"), 0.0); };
    // BuildHeader must come before BuildBody, which puts PanelHeader into the central layout; the
    // other way round it would add a pointer that was never set.
    BuildHeader();
    BuildBody();
    BuildStatusBar();
    BuildMenu();
    SetMessageMainWindow(this);
    ConnectDatabaseHooks();
    // Installed on the whole application, so each key event passes eventFilter at every widget it
    // reaches, dialogs included; the destructor removes it.
    qApp->installEventFilter(this);

    // Without a connection the constructor stops here with m_started false: no browser, no
    // summary, and RunMainWindow drops the splash and returns 1.
    if (!dmMain->DatabaseModule().Connected()) return; // the module told the user why
    m_started = true;
    EnsureDefaultPartner(dmMain->DatabaseModule(), dmMain->UserName());
    // The factory gets BizonylatPanel as owner. When it gives no frame, ShowFrame embeds nothing
    // and the empty area keeps its place.
    if (browserFactory) ShowFrame(browserFactory(BizonylatPanel));
    // Set only when a frame was embedded. A full refresh in the browser rebuilds the whole
    // summary; a change in place goes through UpdateSummary with the voucher's id.
    if (m_currentFrame) {
        m_currentFrame->OnRefresh = [this](TMintaFrameBizonylat*, const QString&, const QString&) { RefreshSummary(); };
        m_currentFrame->OnChange = [this](TMintaFrameBizonylat*, const QString& voucherId) { UpdateSummary(voucherId); };
    }
    // Filled once at the start even without a browser; then it holds only the balance rows.
    RefreshSummary();
}

// Each hook and the status receiver is reset, so database code running after the window is gone
// calls none of the lambdas that capture this.
TFrmMain::~TFrmMain() {
    qApp->removeEventFilter(this);
    DbUiHooks().showBusy = DbUiHooks().hideBusy = nullptr;
    DbUiHooks().progressPosition = nullptr;
    DbUiHooks().setProgressPosition = nullptr;
    DbUiHooks().setProgress = nullptr;
    DbUiHooks().processEvents = nullptr;
    DbUiHooks().offerAnotherBook = nullptr;
    SetStatusTextReceiver(nullptr);
    CloseHelpWindows();
}

QString TFrmMain::HelpFileName() { return JoinPath(ProgramFolder(), QStringLiteral("Pelbanor.chm")); }

// A strip of fixed 39 px height with the two title lines at the left and the link at the right.
// The link panel has the same 206 px width as PanelRight below it.
void TFrmMain::BuildHeader() {
    PanelHeader = new QWidget(this);
    PanelHeader->setObjectName(QStringLiteral("PanelHeader"));
    PanelHeader->setFixedHeight(39);
    PaintBackground(PanelHeader, QColor(0, 128, 255));
    auto* layout = new QHBoxLayout(PanelHeader);
    layout->setContentsMargins(8, 1, 0, 1);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(0);
    titles->addWidget(WhiteLabel(QStringLiteral("Pelbanor házikassza"), 19, PanelHeader));
    titles->addWidget(WhiteLabel(QStringLiteral("v 1.02. – szabadon használható program"), 0, PanelHeader));
    layout->addLayout(titles);
    layout->addStretch();
    auto* linkPanel = new QWidget(PanelHeader);
    linkPanel->setFixedWidth(206);
    auto* linkLayout = new QHBoxLayout(linkPanel);
    linkLayout->setContentsMargins(0, 0, 8, 0);
    // Opens in the system browser when clicked. With NoFocus, Tab never stops on it.
    QLabel* link = WhiteLabel(QStringLiteral("<a style=\"color:white\" href=\"https://www.pelbanor.hu\">www.pelbanor.hu</a>"), 16, linkPanel);
    link->setObjectName(QStringLiteral("Hyperlink"));
    link->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    link->setOpenExternalLinks(true);
    link->setFocusPolicy(Qt::NoFocus);
    linkLayout->addWidget(link);
    layout->addWidget(linkPanel);
}

// The central widget stacks the header above BizonylatPanel, which takes all the remaining height.
// Inside it, m_emptyArea holds stretch 1 until ShowFrame inserts the browser at index 0, and
// PanelRight keeps a fixed 206 px at the right.
void TFrmMain::BuildBody() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelHeader);
    BizonylatPanel = new QWidget(central);
    BizonylatPanel->setObjectName(QStringLiteral("BizonylatPanel"));
    PaintBackground(BizonylatPanel, QColor(192, 192, 192));
    auto* body = new QHBoxLayout(BizonylatPanel);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_emptyArea = new QWidget(BizonylatPanel);
    body->addWidget(m_emptyArea, 1);
    PanelRight = new QWidget(BizonylatPanel);
    PanelRight->setObjectName(QStringLiteral("PanelRight"));
    PanelRight->setFixedWidth(206);
    auto* right = new QVBoxLayout(PanelRight);
    right->setContentsMargins(0, 0, 0, 0);
    RACS = new TDataGrid(PanelRight);
    RACS->setObjectName(QStringLiteral("RACS"));
    RACS->AddColumn(QStringLiteral("KOD"), QStringLiteral("Megnevezés"), 90);
    RACS->AddColumn(QStringLiteral("ERTEK"), QStringLiteral("Érték"), 80).format = QStringLiteral(",0.00");
    RACS->SetHeaderVisible(false);
    RACS->SetGridLines(false);
    RACS->SetRowsFitText(true);
    // Rows are grouped under their CSOPORT value, so every balance row appears under "Egyenleg".
    // The hidden header and grid lines leave only the groups and the captions.
    RACS->SetGroupField(QStringLiteral("CSOPORT"));
    RACS->SetTable(&MM);
    right->addWidget(RACS);
    body->addWidget(PanelRight);
    layout->addWidget(BizonylatPanel, 1);
    setCentralWidget(central);
}

// The status bar has a fixed height and no size grip. The last label has stretch 1 and takes the
// spare width, so the other panels keep their sizes.
void TFrmMain::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setFixedHeight(20);
    bar->setSizeGripEnabled(false);
    m_keyboardPanel = new QLabel(m_keyboard.Text(), bar);
    m_keyboardPanel->setObjectName(QStringLiteral("KeyboardPanel"));
    // Wide enough for every indicator at once plus 8 px, so the panel does not resize as keys
    // toggle.
    m_keyboardPanel->setMinimumWidth(m_keyboardPanel->fontMetrics().horizontalAdvance(QStringLiteral("CAPS NUM SCRL OVR")) + 8);
    bar->addWidget(m_keyboardPanel);
    ProgressBar = new QProgressBar(bar);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setFixedWidth(80);
    ProgressBar->setTextVisible(false);
    ProgressBar->setValue(0);
    bar->addWidget(ProgressBar);
    auto* userCaption = new QLabel(QStringLiteral("Felh.:"), bar);
    userCaption->setMinimumWidth(25);
    bar->addWidget(userCaption);
    // An empty user name shows a fixed text instead of a blank panel.
    auto* user = new QLabel(dmMain->UserName().isEmpty() ? QStringLiteral("nincs felhasználó") : dmMain->UserName(), bar);
    user->setObjectName(QStringLiteral("UserPanel"));
    user->setFixedWidth(120);
    user->setStyleSheet(QStringLiteral("color: red; font-weight: bold; background-color: rgb(254,253,214);"));
    bar->addWidget(user);
    bar->addWidget(new QLabel(bar), 1);
}

// The database layer reaches the window only through these hooks. Progress goes to ProgressBar,
// busy and processEvents are global, and a book that cannot be opened is handed to
// TFrmAdatbazisHiba::Execute.
void TFrmMain::ConnectDatabaseHooks() {
    TDbUiHooks& hooks = DbUiHooks();
    hooks.showBusy = [] { ShowBusy(QString()); };
    hooks.hideBusy = [] { HideBusy(); };
    // The double position is truncated to int for the hook.
    hooks.progressPosition = [this] { return int(ProgressPosition()); };
    hooks.setProgressPosition = [this](int position) { SetProgressPosition(position); };
    hooks.setProgress = [this](int maximum, int position) { SetProgress(maximum, position); };
    hooks.processEvents = [] { QApplication::processEvents(); };
    hooks.offerAnotherBook = &TFrmAdatbazisHiba::Execute;
    SetStatusTextReceiver([this](const QString& text) { ShowStatusText(text); });
}

// Törzsadatok is created by the first AddMasterDataEntry call, so it stands first in the menu bar,
// before Adatbázis and Nyomtatás. Every action runs through RunGuarded.
void TFrmMain::BuildMenu() {
    AddMasterDataEntry(QStringLiteral("Partnerek…"), [] { ShowPartners(); });
    AddMasterDataEntry(QStringLiteral("Devizák és árfolyamok…"), [] { ExecuteList<TFrmDEV>(); });
    AddMasterDataEntry(QStringLiteral("Jogcímek…"), [] { ExecuteList<TFrmPenztarJogcimek>(); });
    AddMasterDataEntry(QStringLiteral("Költséghelyek…"), [] { ExecuteList<TFrmPenztarKoltseghely>(); });
    AddMasterDataEntry(QStringLiteral("Beállítások…"), [] { TFrmSettings::Execute(); });
    QMenu* database = menuBar()->addMenu(QStringLiteral("Adatbázis"));
    database->setObjectName(QStringLiteral("mnuAdatbazis"));
    connect(database->addAction(QStringLiteral("Mentés…")), &QAction::triggered, this, [] { RunGuarded(BackupFromMenu); });
    connect(database->addAction(QStringLiteral("Visszatöltés…")), &QAction::triggered, this, [] { RunGuarded(RestoreFromMenu); });
    connect(database->addAction(QStringLiteral("Adatbázis ellenőrzése…")), &QAction::triggered, this, [] { RunGuarded(CheckBookFromMenu); });
    QMenu* printouts = menuBar()->addMenu(QStringLiteral("Nyomtatás"));
    printouts->setObjectName(QStringLiteral("mnuNyomtatas"));
    connect(printouts->addAction(QStringLiteral("Mentett nyomtatási kép megnyitása…")), &QAction::triggered, this,
            [] { RunGuarded(&TFrmPreview::OpenSaved); });
}

// The menu is made on the first call only. The action is moved into the slot and runs through
// RunGuarded on each trigger.
void TFrmMain::AddMasterDataEntry(const QString& caption, std::function<void()> action) {
    if (!m_masterData) m_masterData = menuBar()->addMenu(QStringLiteral("Törzsadatok"));
    QAction* entry = m_masterData->addAction(caption);
    connect(entry, &QAction::triggered, this, [action = std::move(action)] { RunGuarded(action); });
}

// The header stays disabled while the frame is set up. The scope guard enables it again on every
// exit, including the early return for a null frame and an exception from Refresh. The previous
// frame is disabled but not removed; with a null frame it stays disabled.
void TFrmMain::ShowFrame(TMintaFrameBizonylat* frame) {
    PanelHeader->setEnabled(false);
    const auto enableHeader = qScopeGuard([this] { PanelHeader->setEnabled(true); });
    if (m_currentFrame) m_currentFrame->setEnabled(false);
    if (!frame) return;
    frame->setEnabled(true);
    // The frame loads its data before it is parented and shown, so it first appears already
    // filled.
    frame->Refresh();
    frame->setParent(BizonylatPanel);
    m_emptyArea->hide();
    // The cast holds because BuildBody gave BizonylatPanel a QHBoxLayout. Index 0 with stretch 1
    // puts the frame left of PanelRight, in the place m_emptyArea held.
    static_cast<QHBoxLayout*>(BizonylatPanel->layout())->insertWidget(0, frame, 1);
    frame->show();
    frame->raise();
    m_currentFrame = frame;
    // Called last, once m_currentFrame already points at the frame.
    frame->Activated();
}

// Runs right after MM is reopened, so the balance rows are rows 0 to n−1 in CurrencyCodes order.
// m_balanceDesks keeps that order for UpdateBalanceOnScreen. For example, codes [EUR, HUF] with
// HUF on screen give rows 0 EUR and 1 HUF, and HUF's caption is returned.
QString TFrmMain::WriteBalances() {
    const QString deskOnScreen = m_currentFrame ? m_currentFrame->CashDesk() : QString();
    const QStringList codes = CurrencyCodes(dmMain->DatabaseModule());
    QString captionOnScreen;
    for (const QString& code : codes) {
        MM.Append();
        const QString caption = WriteBalanceRow(code);
        if (code == deskOnScreen) captionOnScreen = caption;
    }
    m_balanceDesks = codes;
    return captionOnScreen;
}

// A change made on the desk on screen moves only its row; the other desks' rows wait for "Frissít".
QString TFrmMain::UpdateBalanceOnScreen() {
    // A desk's row is its position in m_balanceDesks: with [EUR, HUF, USD] and HUF on screen, row
    // 1 is rewritten. With no frame, or a desk not in the list, the index is −1, nothing is
    // written and the caption is empty.
    const int row = m_currentFrame ? int(m_balanceDesks.indexOf(m_currentFrame->CashDesk())) : -1;
    if (row < 0) return QString();
    MM.MoveTo(row);
    // Edit on the located row makes the Post in WriteBalanceRow overwrite it instead of appending.
    MM.Edit();
    return WriteBalanceRow(m_balanceDesks[row]);
}

// The desk on screen's balance is the list's; another desk's is read.
QString TFrmMain::WriteBalanceRow(const QString& code) {
    // Writes into the current record, whether appended or put in edit by the caller, and posts it.
    // The returned caption is also the key HighlightDesk searches for.
    const bool onScreen = m_currentFrame && code == m_currentFrame->CashDesk();
    const std::optional<double> listed = onScreen ? m_currentFrame->OpenPeriodBalance() : std::nullopt;
    // The frame's value is used only when it has one; a nullopt falls back to the running balance
    // read from the database.
    const double balance = listed ? *listed : RunningBalance(dmMain->DatabaseModule(), code);
    const QString caption = SummaryCaption(code, balance);
    MM.SetValue(QStringLiteral("CSOPORT"), QStringLiteral("Egyenleg"));
    MM.SetValue(QStringLiteral("KOD"), caption);
    MM.SetValue(QStringLiteral("ERTEK"), balance);
    MM.Post();
    return caption;
}

// The highlighted row is the desk on screen, not the row written last.
void TFrmMain::HighlightDesk(const QString& caption) {
    // The cursor goes to the first row first, so an empty caption leaves the first row
    // highlighted.
    MM.First();
    if (!caption.isEmpty()) MM.Locate({QStringLiteral("CSOPORT"), QStringLiteral("KOD")}, {QStringLiteral("Egyenleg"), caption});
}

// Controls stay disabled during the rebuild so the grid does not redraw row by row; the guard
// enables them again even when a step throws. Close and Open empty MM before the balance rows are
// written.
void TFrmMain::RefreshSummary() {
    MM.DisableControls();
    const auto enable = qScopeGuard([this] { MM.EnableControls(); });
    MM.Close();
    MM.Open();
    const QString captionOnScreen = WriteBalances();
    // The frame's item lines are appended after the balance rows, so the balance rows keep the
    // indices UpdateBalanceOnScreen relies on.
    if (m_currentFrame) m_currentFrame->LoadItemLines(MM);
    HighlightDesk(captionOnScreen);
}

void TFrmMain::UpdateSummary(const QString& voucherId) {
    // A closed table, or desks that differ from the rows in number, content or order, would break
    // the row-per-desk indices, so the whole summary is rebuilt instead.
    if (!MM.Active() || CurrencyCodes(dmMain->DatabaseModule()) != m_balanceDesks) {
        RefreshSummary();
        return;
    }
    MM.DisableControls();
    const auto enable = qScopeGuard([this] { MM.EnableControls(); });
    const QString captionOnScreen = UpdateBalanceOnScreen();
    // An empty voucher id updates only the balance of the desk on screen.
    if (m_currentFrame && !voucherId.isEmpty()) m_currentFrame->AddVoucherLines(MM, voucherId);
    HighlightDesk(captionOnScreen);
}

double TFrmMain::ProgressPosition() const { return ProgressBar->value(); }

// The fraction is dropped: 41.9 becomes 41.
void TFrmMain::SetProgressPosition(double position) { ProgressBar->setValue(int(position)); }

void TFrmMain::SetProgress(int maximum, int position) {
    // The maximum is set before the value. QProgressBar ignores a value outside its current range,
    // so a position above the old maximum would otherwise be lost.
    ProgressBar->setMaximum(maximum);
    ProgressBar->setValue(position);
}

// Part of the work applies to every window: the keyboard panel follows key presses and releases in
// all of them. The key handling below covers only key presses in this window, not dialogs.
// Returning false lets the event continue on its way.
bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    QWidget* focus = QApplication::focusWidget();
    // With no focus widget, the key is counted at the top-level window it was sent to.
    if (keyEvent && (watched == focus || (!focus && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()))) {
        // Once per key: where it arrives first, before it travels up to the window.
        m_keyboard.Follow(*static_cast<QKeyEvent*>(event));
        m_keyboardPanel->setText(m_keyboard.Text());
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    if (static_cast<QWidget*>(watched)->window() != this) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // F1 is consumed here, so no widget in the window ever receives it.
    if (key->key() == Qt::Key_F1) {
        ShowHelpTopic(kMainHelpTopic);
        return true;
    }
    if (!m_currentFrame) return false;
    bool consumed = false;
    // A true from the frame's HandleKeyDown stops the key; any other key goes on to the focused
    // widget.
    RunGuarded([&] { consumed = m_currentFrame->HandleKeyDown(key->key(), key->modifiers()); });
    return consumed;
}

namespace {
// For timing the start from outside: with PELBANOR_EXIT_WHEN_READY set, the program paints its main
// window, writes "ready" and the number of vouchers listed, and ends.
bool ExitWhenReady(TFrmMain& mainWindow) {
    if (!qEnvironmentVariableIsSet("PELBANOR_EXIT_WHEN_READY")) return false;
    // repaint paints at once, so the ready line is written only after the window is on screen. The
    // count is 0 when no browser was embedded.
    mainWindow.repaint();
    const int listed = mainWindow.CurrentFrame() ? mainWindow.CurrentFrame()->FF.RowCount() : 0;
    std::printf("ready %d\n", listed);
    // Flushed so a reader on a pipe gets the line before the process ends.
    std::fflush(stdout);
    return true;
}
} // namespace

// Exit code 1 when login or the connection fails, 0 when termination was asked for during the
// start or the ready line was written. Otherwise the code the event loop returns. dataModule is
// declared before mainWindow, so it is destroyed after the window.
int RunMainWindow(TFrmMain::TBrowserFactory browserFactory) {
    // The display name stays unset: Qt would append it to every window's caption.
    QApplication::setApplicationName(QStringLiteral("Pelbanor"));
    InstallTerminationHandlers();
    ShowSplash(); // on screen while the book is opened and loaded
    TdmMain dataModule;
    if (!LogInWhenAsked(dataModule)) {
        DropSplash();
        return 1;
    }
    TFrmMain mainWindow(std::move(browserFactory));
    if (!mainWindow.Started()) {
        DropSplash();
        return 1;
    }
    // The window is shown maximized before HideSplash waits out the splash time, so the splash
    // lies over a finished window.
    mainWindow.showMaximized();
    HideSplash();
    if (TerminationRequested()) return 0; // asked to end while starting, the splash's time included
    if (ExitWhenReady(mainWindow)) return 0;
    return QApplication::exec();
}
