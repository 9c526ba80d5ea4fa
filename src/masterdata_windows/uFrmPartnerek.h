#pragma once
// The partner window: choose, add or change the customers and suppliers of the vouchers.
#include "framework/uMintaAlapadatView.h"

class QLineEdit;
class QPushButton;
class TButtonEdit;
class TDmPartnerek;

class TFrmPartnerek : public TMintaAlapadatView {
    Q_OBJECT
public:
    TFrmPartnerek(QWidget* parent, const QString& parameter = QString());
    TDmPartnerek& Partners() const;
    // A city chosen from the list for the first or the second address; while browsing only remembered.
    void ChooseCity1();
    void ChooseCity2();
    void OpenWebAddress();

    QLineEdit* ePNEVE1;
    QLineEdit* ePNEVE2;
    TButtonEdit* eIRSZ1;
    TButtonEdit* eVAROS1;
    QLineEdit* eCIM1;
    QLineEdit* eKAPU1;
    TButtonEdit* eIRSZ2;
    TButtonEdit* eVAROS2;
    QLineEdit* eCIM2;
    QLineEdit* eKAPU2;
    QLineEdit* eTELEFON;
    QLineEdit* eMOBIL;
    QLineEdit* eEMAIL;
    QLineEdit* eFAX;
    QLineEdit* eADOSZAM;
    QPushButton* BtnAdoszamEllenor;
    QLineEdit* eBANKSZAMLASZAM;
    TButtonEdit* eWEBOLDAL;
    QLineEdit* eMEGJ;
    QLineEdit* eBMEGJ;

protected:
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

private:
    void BuildHeader();
    void BuildPage();
    void BuildGrid();
    void ChooseCity(bool second);
};

// Opens the partner list from the menu: partners are added and changed there.
void ShowPartners();
