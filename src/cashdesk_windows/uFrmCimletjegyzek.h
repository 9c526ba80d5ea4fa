#pragma once
// The denomination count window ("Címletjegyzék"): one row per banknote and coin of the desk's
// currency (free rows for a currency without a list), the total updated as the counts are typed.
#include "cashdesk/uCimletjegyzekAdat.h"
#include "framework/uMintaFrmCommon.h"

class QLabel;
class QLineEdit;
class QTableWidget;

class TFrmCimletjegyzek : public TMintaFrmDialog {
    Q_OBJECT
public:
    explicit TFrmCimletjegyzek(QWidget* parent = nullptr);
    // The rows of the currency, filled from an earlier count of this closing.
    void PrepareCount(const QString& currency, double keptBalance, const TDenominationCounts& earlier);
    // "Rögzít": closes with OK when every row is right; else names the wrong row.
    void Store();
    const TDenominationCounts& Counts() const { return m_counts; }
    QLineEdit* CountField(int row) const;
    QLineEdit* DenominationField(int row) const; // only on free rows

    QTableWidget* RACS;
    QLabel* lOsszesen;
    QLabel* lMegjegyzes;

protected:
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

private:
    enum TColumn { kDenominationColumn, kCountColumn, kAmountColumn };
    QLineEdit* AddField(int row, int column);
    void AddStandardRow(int row, double denomination);
    QList<TTypedCountRow> TypedRows() const;
    void UpdateTotal();
    // The next field down the column (the free rows' denomination comes before their count).
    QLineEdit* NextField(QWidget* current) const;

    QString m_currency;
    QString m_roundingNote;
    bool m_freeRows = false;
    QList<QLineEdit*> m_fields; // in the order Tab and Enter visit them
    TDenominationCounts m_counts;
};

// Shows the count for the desk; true and the counted rows when the user accepted it.
bool ExecuteDenominationCount(const QString& currency, double keptBalance, TDenominationCounts& counts);
