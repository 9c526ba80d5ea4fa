#pragma once
// The closing dialog: the opening closing of a new cash desk, or the regular closing of its open
// period against the counted cash.
#include "cashdesk/uPenztarZarasAdat.h"
#include "framework/uMintaFrmCommon.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFrmPenztarZaras : public TMintaFrmDialog {
    Q_OBJECT
public:
    explicit TFrmPenztarZaras(QWidget* parent = nullptr);
    void PrepareClosing(const QString& cashDesk);
    // "Lezár": hands the typed values to the closing and closes with OK when it was recorded.
    void Store();
    // "F6 Címletjegyzék": the count fills the counted balance; an older book cannot store it.
    void CountDenominations();

    TPenztarZaras Closing;
    QLineEdit* eSDEV;
    QLineEdit* eZARTEGYENLEG;
    QLineEdit* eDEV;
    QPlainTextEdit* eMEGJ;
    QCheckBox* eNyomtat;
    QPushButton* BtnCimletjegyzek;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

private:
    // The counted balance as typed; the field shows it in the display format while it has no focus.
    QString CountedText() const;
    QString m_typedBalance;
    bool m_showsFormatted = false;
    bool m_formatting = false;
};

// Runs the closing dialog for the cash desk; true, the new closing and the counted balance when recorded.
bool ExecuteClosing(const QString& cashDesk, QString* closingId = nullptr, double* countedBalance = nullptr);
