#pragma once
// Choosing the printer and the number of copies for cash vouchers.
#include "framework/uMintaFrmCommon.h"

class QLabel;
class QListWidget;
class QSpinBox;

class TFrmNyomtatoValasztas : public TMintaFrmDialog {
    Q_OBJECT
public:
    explicit TFrmNyomtatoValasztas(QWidget* parent = nullptr);
    // Selects the entry of that name (letter case ignored); none when there is no such entry.
    void SelectPrinter(const QString& name);
    QString SelectedPrinter() const;
    // "Rögzít": closes with OK only when an entry is selected.
    void Store();

    QLabel* cxLabel7;
    QListWidget* eList;
    QLabel* NoPrinter; // shown instead of an empty list's silence
};

class TFrmNyomtatoPeldanyszam : public TMintaFrmDialog {
    Q_OBJECT
public:
    explicit TFrmNyomtatoPeldanyszam(QWidget* parent = nullptr);

    QLabel* cxLabel7;
    QSpinBox* ePeldany;
};

// True when a printer was chosen; it is then the name.
bool ChoosePrinter(QString& name);
// True on OK; the copies are then the shown value (1 to 999).
bool ChooseCopies(int& copies);
