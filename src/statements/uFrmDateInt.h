#pragma once
// Choosing a date interval: two dates typed or picked, or one click on a preset (today, this or the
// previous week, month, half-year or year, a month, quarter or half of this year).
#include "framework/uMintaFrmCommon.h"

#include <vector>

class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

class TFrmDateInt : public TMintaFrmDialog {
    Q_OBJECT
public:
    explicit TFrmDateInt(QWidget* parent = nullptr);
    // Shows KeyValue and SecondValue (from, to) with the toggle buttons released.
    void Prepare() override;
    // "Rögzít": hands the two dates back, in whatever order they stand.
    void Store();
    QDate From() const;
    QDate To() const;

    QLabel* cxLabel1;
    QDateEdit* eDTOL;
    QLineEdit* Enap;
    QDateEdit* eDIG;
    QWidget* Panel1;
    std::vector<QPushButton*> PresetButtons; // cxButton1 … cxButton10
    std::vector<QToolButton*> SpeedButtons;  // SpeedButton1 … SpeedButton18

protected:
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

private:
    QPushButton* AddPreset(QWidget* row, int number, const QString& caption, std::function<void()> dates);
    QToolButton* AddToggle(QWidget* row, int number, const QString& caption, std::function<void()> dates);
    void BuildToggles();
    void SetInterval(const QDate& from, const QDate& to);
    void ShowDayCount();
    void ReleaseToggles(QToolButton* except = nullptr);
};

// True when the user confirmed; from and to are then the chosen dates.
bool PickDateInterval(QDate& from, QDate& to);
