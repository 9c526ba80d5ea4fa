#pragma once
// The monthly breakdowns' windows: one row per title, cost centre or customer with the current
// month's total and, for each of the twelve months before it, either how much the current month
// differs from it (savings) or that month's total (turnover); the rows are TMonthlyBreakdown's.
#include "framework/uMintaFrmDetails.h"
#include "statements_data/uMonthlyBreakdown.h"

class QLabel;

struct TBreakdownVariant {
    const char* caption;
    const char* codeCaption;
    TBreakdownBy by;
    bool turnover; // the month columns show F1 … F12 instead of E1 … E12
};

class TMintaFrmEves : public TMintaFrmDetails {
    Q_OBJECT
public:
    // Stores the cash desk and loads its breakdown.
    void LoadData(const QString& cashDesk) override;

    QString CashDesk;
    QLabel* cxLabel1;

protected:
    TMintaFrmEves(const TBreakdownVariant& variant, QWidget* parent);

private:
    void BuildColumns();

    TBreakdownVariant m_variant;
    TMonthlyBreakdown m_breakdown;
};

extern const TBreakdownVariant kSavingsByTitle, kSavingsByCostCentre, kSavingsByCustomer;
extern const TBreakdownVariant kTurnoverByTitle, kTurnoverByCostCentre, kTurnoverByCustomer;

class TFrmMegtakaritasJgocimek : public TMintaFrmEves {
    Q_OBJECT
public:
    explicit TFrmMegtakaritasJgocimek(QWidget* parent = nullptr) : TMintaFrmEves(kSavingsByTitle, parent) {}

protected:
    TFrmMegtakaritasJgocimek(const TBreakdownVariant& variant, QWidget* parent) : TMintaFrmEves(variant, parent) {}
};

class TFrmMegtakaritasKoltseghelyek : public TMintaFrmEves {
    Q_OBJECT
public:
    explicit TFrmMegtakaritasKoltseghelyek(QWidget* parent = nullptr) : TMintaFrmEves(kSavingsByCostCentre, parent) {}

protected:
    TFrmMegtakaritasKoltseghelyek(const TBreakdownVariant& variant, QWidget* parent) : TMintaFrmEves(variant, parent) {}
};

class TFrmMegtakaritasUgyfelek : public TMintaFrmEves {
    Q_OBJECT
public:
    explicit TFrmMegtakaritasUgyfelek(QWidget* parent = nullptr) : TMintaFrmEves(kSavingsByCustomer, parent) {}

protected:
    TFrmMegtakaritasUgyfelek(const TBreakdownVariant& variant, QWidget* parent) : TMintaFrmEves(variant, parent) {}
};

class TFrmForgalomJgocimek : public TFrmMegtakaritasJgocimek {
    Q_OBJECT
public:
    explicit TFrmForgalomJgocimek(QWidget* parent = nullptr) : TFrmMegtakaritasJgocimek(kTurnoverByTitle, parent) {}
};

class TFrmForgalomKoltseghelyek : public TFrmMegtakaritasKoltseghelyek {
    Q_OBJECT
public:
    explicit TFrmForgalomKoltseghelyek(QWidget* parent = nullptr) : TFrmMegtakaritasKoltseghelyek(kTurnoverByCostCentre, parent) {}
};

class TFrmForgalomUgyfelenkent : public TFrmMegtakaritasUgyfelek {
    Q_OBJECT
public:
    explicit TFrmForgalomUgyfelenkent(QWidget* parent = nullptr) : TFrmMegtakaritasUgyfelek(kTurnoverByCustomer, parent) {}
};

// Opens the breakdown window for the cash desk; the busy indicator is hidden when it closes.
template <typename TWindow> void ShowBreakdown(const QString& cashDesk) {
    TWindow window(DialogOwner());
    window.LoadData(cashDesk);
    window.exec();
    HideBusyAfterDetails();
}
