#pragma once
// The exchange-rate window: every rate as a table of value dates (newest first) by currency, and
// recording a rate for a currency and a value date.
#include "framework/uMintaFrmCommon.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;

class TFrmDEVARF : public TMintaFrmCommon {
    Q_OBJECT
public:
    explicit TFrmDEVARF(QWidget* parent = nullptr);
    void LoadRates();
    // "Rögzít": checks the entry row, replaces the rate of the currency on the date, keeps the date.
    void Record();
    // The date editor's empty value.
    static QDate NoDate();

    TMemTable Rates; // KELT, then one field per currency but HUF
    QWidget* Panel1;
    QDateEdit* eDatum;
    QComboBox* eDEV;
    QDoubleSpinBox* eARF;
    QPushButton* BtnRogzit;
    TDataGrid* RACS;
    QPushButton* BtnMegsem;

private:
    void ShowInTable(const QDate& date, const QString& code, double rate);
};

void ShowExchangeRates();
