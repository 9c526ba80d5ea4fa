#pragma once
// The voucher entry dialog: a new receipt or payment, or the reversal of a stored voucher.
#include "cashdesk/uPenztarBizonylatAdat.h"
#include "cashdesk/uVoucherFields.h"
#include "framework/uMintaFrmCommon.h"

class TDataGrid;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class TFrmPenztarBizonylat : public TMintaFrmDialog {
    Q_OBJECT
public:
    explicit TFrmPenztarBizonylat(QWidget* parent = nullptr);

    void PrepareNew(const QString& cashDesk, int direction);
    void PrepareReversal(const QString& voucherId);

    // The buttons' actions.
    void NewLine();        // "F2 Új tétel"
    void PostLine();       // "Rögzít" of the line panel
    void CancelLine();     // "Mégsem" of the line panel
    void DeleteLine();     // "Töröl"
    void ChooseCustomer(); // F5 on the customer field
    void ChooseTitle();    // F5 on the title field
    void ChooseCostCentre(); // F5 on the cost-centre field
    void Store();          // "F3 Rögzít"
    // Esc, "Mégsem" or the close box: with anything typed, asks whether to save first.
    void reject() override;

    TPenztarBizonylat Voucher;

    QWidget* Panel1;
    QWidget* Panel2;
    QDateEdit* eKELT;
    QLineEdit* eMSORSZ;
    QLineEdit* ePNEVE1;
    QPlainTextEdit* eFMEGJ;
    QLineEdit* eJOGCIM;
    QToolButton* eJOGCIMButton;
    QLineEdit* eKOLTSEGHELY;
    QToolButton* eKOLTSEGHELYButton;
    QLineEdit* eBRUTTO;
    QPlainTextEdit* eTMEGJ;
    QPushButton* TBtnUj;
    QPushButton* TBtnRogzit;
    QPushButton* TBtnMegsem;
    QPushButton* TBtnTorol;
    TDataGrid* RACS;
    QCheckBox* eNyomtat;

protected:
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

private:
    void BuildHeaderPanel();
    void BuildLinePanel();
    void ShowDirection();
    void ShowHeader();
    void ShowLine();
    void TakeTypedAmount();
    void MarkTyped() {
        if (!m_showing) m_typed = true;
    }
    bool m_showing = false;
    bool m_refusingAmount = false; // the error box on a typed amount is open
    bool m_typed = false; // the user changed something since the dialog opened
};

// True and the new voucher's identifier when the user saved it.
bool NewVoucher(int direction, const QString& cashDesk, QString* voucherId = nullptr);
bool ReverseVoucher(const QString& voucherId, QString* newVoucherId = nullptr);

// The grid's columns made from the voucher table's rows, in their order.
void AddVoucherColumns(TDataGrid& grid, const std::vector<TVoucherColumn>& columns);
