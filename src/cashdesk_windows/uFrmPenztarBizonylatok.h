#pragma once
// The voucher browser, the program's working surface: the vouchers of one cash desk in one period
// with their running balance, and the buttons that record, reverse and close.
#include "cashdesk/uShownVouchers.h"
#include "framework/uMintaFrameCommon.h"

#include <QHash>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDataGrid;
class TFrmPenztarElemzesek;

class TFrmPenztarBizonylatok : public TMintaFrameBizonylat, public TShownVouchers {
    Q_OBJECT
public:
    static constexpr const char* kKey = "HAZIPENZTAR";

    TFrmPenztarBizonylatok(QWidget* owner, const QString& key);

    void Refresh() override;
    bool HandleKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void LoadItemLines(TMemTable& summary) override;
    void AddVoucherLines(TMemTable& summary, const QString& voucherId) override;

    // The field buttons (F5) and the buttons of the button bar.
    void ChooseCashDesk(bool reload = true);
    void ChoosePeriod();
    void NewReceipt() { NewVoucherOf(0); }
    void NewPayment() { NewVoucherOf(1); }
    void Reverse();
    void CloseCashDesk();
    // Ctrl+E: what the tab that is showing shows, written to a file.
    void ExportShownTab();
    // "Nyomtat": the current voucher with the print settings of its cash desk.
    void PrintCurrentVoucher();
    // Sets the print menu's captions and states from the chosen desk's settings (on every opening).
    void UpdatePrintMenu();
    void EditCashLimit();
    // Runs before recording: a cash desk chosen, its opening closing made, the open period shown.
    bool CheckOpenPeriod();

    const QString& CashDesk() const override { return m_cashDesk; }
    std::optional<double> OpenPeriodBalance() const override;
    const QString& ChosenPeriod() const { return m_period; }
    void SetCashDesk(const QString& code) { m_cashDesk = code; }
    void SetChosenPeriod(const QString& closingId) { m_period = closingId; }
    QString PeriodFilter() const override;
    TMemTable& Vouchers() override { return FF; }
    TDataGrid& VoucherGrid() override { return *RACS; }
    bool LocateVoucher(const QString& voucherId);
    // A voucher this workstation saved (a reversal of `reversedId`), shown and made current: appended
    // in place when nothing else changed the open period shown, else by a reload.
    void ShowRecorded(const QString& voucherId, const QString& reversedId = QString());

    QWidget* HeaderPanel;
    QLineEdit* ePenztar;
    QToolButton* ePenztarButton;
    QLineEdit* eIDOSZAK;
    QToolButton* eIDOSZAKButton;
    QWidget* PanelButton;
    QPushButton* BtnBevetel;
    QPushButton* BtnKiadas;
    QPushButton* BtnTorol;
    QPushButton* BtnZaras;
    QToolButton* BtnNyomtat;
    QMenu* PopupMenuNyomtat;
    QAction* MiPrintAfterSave;
    QAction* MiPrinter;
    QAction* MiCopies;
    QAction* MiCashLimit;
    QAction* MiToScreen;
    QAction* MiCashReport;
    QPushButton* BtnFrissit;
    QTabWidget* Lapok;
    TDataGrid* RACS;
    TFrmPenztarElemzesek* Analysis;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildHeader();
    void BuildButtons();
    void BuildPrintMenu();
    void BuildVoucherGrid();
    void ShowPeriodCaption();
    void NewVoucherOf(int direction);
    // False, with nothing changed, when the period shown is not the open one or changed otherwise too.
    bool AppendInPlace(const QString& voucherId, const QString& reversedId);
    void MarkReversed(const QString& reversedId);
    // After a change shown in place: the analyses start over and the summary follows.
    void ShowChangedInPlace(const QString& voucherId);
    // A voucher reversed already is reversed again only when the user says so.
    bool ConfirmReversingAgain(const QString& voucherId);

    QString m_cashDesk;
    QString m_period;
    QString m_openedAfter; // the latest closing when the open period was loaded
    QHash<QString, QString> m_reversals; // reversed voucher -> its reversals' numbers
};
