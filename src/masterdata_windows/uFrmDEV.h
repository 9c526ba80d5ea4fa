#pragma once
// The currency pick list with each currency's current rate, and the new-currency dialog.
#include "framework/uMintaValaszto.h"

class QLineEdit;

class TFrmDEVUj : public TMintaValasztoUj {
    Q_OBJECT
public:
    explicit TFrmDEVUj(QWidget* parent = nullptr);
    bool Validate() override;

    QLineEdit* eDEV;
    QLineEdit* eMEGN;
};

class TFrmDEV : public TMintaValaszto {
    Q_OBJECT
public:
    static const QString kListSql;

    explicit TFrmDEV(QWidget* parent = nullptr);
    void LoadList(const QString& parameter) override;
    // Stores a currency the new-currency dialog accepted and shows it in the list.
    void AddCurrency(const QString& code, const QString& name);

    QPushButton* BtnArf;

    // "Árfolyam...": the exchange-rate window, then the list with the rates it saved.
    void ShowRatesAndReload();

private:
    void NewCurrency();
};
