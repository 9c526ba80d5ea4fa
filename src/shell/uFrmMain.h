#pragma once
// The main window: the header, the embedded voucher browser, the balance summary at the right and
// the status bar with its progress bar.
#include "appcore/uKeyboardState.h"
#include "platform/uMemTable.h"

#include <QMainWindow>

#include <functional>

class QLabel;
class QMenu;
class QProgressBar;
class TDataGrid;
class TMintaFrameBizonylat;

class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    using TBrowserFactory = std::function<TMintaFrameBizonylat*(QWidget* owner)>;

    // Connects the database (through dmMain) and embeds the browser the factory makes; Started()
    // tells whether the database could be opened.
    explicit TFrmMain(TBrowserFactory browserFactory = nullptr);
    ~TFrmMain() override;

    bool Started() const { return m_started; }
    static QString HelpFileName();

    void ShowFrame(TMintaFrameBizonylat* frame);
    void RefreshSummary();
    // After a change the browser showed in place: the balances read again and the added voucher's
    // lines added to their totals, or the whole summary rebuilt when the desks are not those shown.
    void UpdateSummary(const QString& voucherId);
    double ProgressPosition() const;
    void SetProgressPosition(double position);
    void SetProgress(int maximum, int position);
    void ShowStatusText(const QString& text) {}
    // A "Törzsadatok" entry; the menu appears with its first entry.
    void AddMasterDataEntry(const QString& caption, std::function<void()> action);

    TMintaFrameBizonylat* CurrentFrame() const { return m_currentFrame; }
    TMemTable MM; // the summary: CSOPORT, KOD, ERTEK
    TDataGrid* RACS;
    QWidget* PanelHeader;
    QWidget* BizonylatPanel;
    QWidget* PanelRight;
    QProgressBar* ProgressBar;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildHeader();
    void BuildBody();
    void BuildStatusBar();
    void BuildMenu();
    void ConnectDatabaseHooks();
    // Appends the "Egyenleg" rows, the first of the summary; returns the caption of the desk on screen.
    QString WriteBalances();
    // Rewrites the row of the desk on screen; returns its caption.
    QString UpdateBalanceOnScreen();
    QString WriteBalanceRow(const QString& code);
    void HighlightDesk(const QString& caption);

    TMintaFrameBizonylat* m_currentFrame = nullptr;
    TKeyboardState m_keyboard;
    QLabel* m_keyboardPanel = nullptr;
    QWidget* m_emptyArea = nullptr; // holds the place of the browser until it is embedded
    QMenu* m_masterData = nullptr;
    bool m_started = false;
    QStringList m_balanceDesks; // the desks of the "Egyenleg" rows, in their order
};

// Runs the program: splash, data module, main window, message loop.
int RunMainWindow(TFrmMain::TBrowserFactory browserFactory);
