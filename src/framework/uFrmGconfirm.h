#pragma once
// The digit confirmation that guards deletions and other irreversible steps: the user must press a
// digit from 1 to 4 chosen at random.
#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QPushButton;

class TFrmGconfirm : public QDialog {
    Q_OBJECT
public:
    TFrmGconfirm(const QString& message, int requiredDigit, QWidget* parent = nullptr);
    int RequiredDigit() const { return m_required; }
    int PressedDigit() const { return m_pressed; }
    bool Confirmed() const { return m_pressed == m_required; }

    QPlainTextEdit* MM;
    QPushButton* Btn[4];
    QPushButton* cxButton5;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Press(int digit);
    int m_required;
    int m_pressed = 0;
};

// True only when the user pressed the required digit.
bool ConfirmByDigit(const QString& message);
bool ConfirmDelete(const QString& detail);
// Where the required digit comes from; tests fix it. Empty: a random digit from 1 to 4.
void SetConfirmDigitSource(std::function<int()> source);
