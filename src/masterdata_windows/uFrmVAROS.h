#pragma once
// The city list: postal codes and places to fill a partner's addresses from.
#include "framework/uMintaValaszto.h"

class TFrmVAROS : public TMintaValaszto {
    Q_OBJECT
public:
    explicit TFrmVAROS(QWidget* parent = nullptr);
    void LoadList(const QString& parameter) override;

    // True with the chosen place and its postal code; the place is remembered on this workstation.
    static bool ChooseCity(QString& city, QString& postalCode);
};
