#pragma once
// The cash statements' windows: the pivot tables of one cash desk's item lines in a year (annual) or
// in a free interval (periodic), one tab each; the lines and pivots are TCashStatement's.
#include "framework/uMintaFrmCommon.h"
#include "statements_data/uCashStatement.h"

#include <vector>

class QLineEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TPivotGrid;

class TFrmPenztarKimutatas : public TMintaFrmDialog {
    Q_OBJECT
public:
    // The item lines of the desk's vouchers dated from `first` to `last`, both whole days.
    void LoadLines(const QDate& first, const QDate& last);
    // Empty tabs: nothing is loaded.
    void ClearLines();
    TPivotGrid* ShownPivot() const;

    QString CashDesk;
    TCashStatement Data;
    QWidget* HeaderPanel;
    QPushButton* BtnFrissit;
    QTabWidget* Lapok;
    std::vector<TPivotGrid*> Pivots;

protected:
    // The tabs by name (Lap1 … Lap9).
    TFrmPenztarKimutatas(const QString& caption, const QStringList& tabs, QWidget* parent);
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

private:
    void ShowPivots();
};

class TFrmPenztarEveskimutatas : public TFrmPenztarKimutatas {
    Q_OBJECT
public:
    explicit TFrmPenztarEveskimutatas(QWidget* parent = nullptr);
    void Prepare() override;
    // "Betölt": a year after 2000 and before 2500 is loaded on the tab shown; any other empties the tabs.
    void LoadYear();

    int Year = 0;
    QSpinBox* eEV;

private:
    void LoadLinesOfYear();
};

class TFrmPenztarIdoszakiKimutatas : public TFrmPenztarKimutatas {
    Q_OBJECT
public:
    explicit TFrmPenztarIdoszakiKimutatas(QWidget* parent = nullptr);
    void Prepare() override;
    // The ellipsis button and F5: the interval picker, then a load of the chosen interval.
    void ChooseInterval();

    QDate From;
    QDate To;
    QLineEdit* ePenztar;
    QToolButton* ePenztarButton;

protected:
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
};

void ShowAnnualStatement(const QString& cashDesk);
void ShowPeriodStatement(const QString& cashDesk);
