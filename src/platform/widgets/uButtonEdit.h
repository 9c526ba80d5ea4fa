#pragma once
// A text editor with a small button at its right end ("…"), for fields filled from a list or opened
// elsewhere.
#include <QLineEdit>

class TButtonEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TButtonEdit(const QString& name, QWidget* parent = nullptr, const QString& buttonText = QStringLiteral("…"));
    QAction* Button() const { return m_button; }

signals:
    void buttonClicked();

private:
    QAction* m_button;
};
