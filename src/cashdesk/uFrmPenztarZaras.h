#pragma once
// The closing dialog: the opening closing of a new cash desk, or the regular closing of its open
// period against the counted cash.
#include "cashdesk/uPenztarZarasAdat.h"
#include "framework/uMintaFrmCommon.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

class TFrmPenztarZaras : public TMintaFrmDialog {
    Q_OBJECT
public:
    explicit TFrmPenztarZaras(QWidget* parent = nullptr);
    void PrepareClosing(const QString& cashDesk);
    // "Lezár": hands the typed values to the closing and closes with OK when it was recorded.
    void Store();

    TPenztarZaras Closing;
    QLineEdit* eSDEV;
    QLineEdit* eZARTEGYENLEG;
    QLineEdit* eDEV;
    QPlainTextEdit* eMEGJ;
    QCheckBox* eNyomtat;
};

// Runs the closing dialog for the cash desk; true, the new closing and the counted balance when recorded.
bool ExecuteClosing(const QString& cashDesk, QString* closingId = nullptr, double* countedBalance = nullptr);
