/*
 * Guards an action behind a digit from 1 to 4, which the dialog shows in its title and message.
 * ConfirmByDigit draws the digit, runs the modal dialog and reports whether the pressed digit
 * matched. Clicking a digit button and typing an unmodified digit key both go through Press, which
 * records the digit and accepts. A wrong digit therefore also closes the dialog but leaves
 * Confirmed false. Mégsem rejects with no digit recorded, so it is never confirmed.
 */
#include "framework/uFrmGconfirm.h"

#include "framework/uMintaFrmCommon.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>

namespace {
std::function<int()> g_digitSource;

// The upper limit of bounded is exclusive, so the default draw is 1, 2, 3 or 4.
int DrawDigit() { return g_digitSource ? g_digitSource() : int(QRandomGenerator::global()->bounded(1, 5)); }
} // namespace

void SetConfirmDigitSource(std::function<int()> source) { g_digitSource = std::move(source); }

TFrmGconfirm::TFrmGconfirm(const QString& message, int requiredDigit, QWidget* parent)
    : QDialog(parent), m_required(requiredDigit) {
    setWindowTitle(QStringLiteral("Megerősítés...(%1)").arg(requiredDigit));
    setFixedSize(517, 162);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(255, 0, 0));
    setPalette(colours);
    setAutoFillBackground(true);
    MM = new QPlainTextEdit(this);
    MM->setObjectName(QStringLiteral("MM"));
    MM->setGeometry(5, 5, 508, 116);
    MM->setReadOnly(true);
    MM->setFocusPolicy(Qt::NoFocus);
    MM->setStyleSheet(QStringLiteral("background-color: #FF8080;"));
    MM->setPlainText(message + QStringLiteral("\n\nAmennyiben végre kívánja hajtani,\n nyomja meg a %1.gombot!").arg(requiredDigit));
    for (int digit = 1; digit <= 4; ++digit) {
        QPushButton* button = new QPushButton(QStringLiteral("&%1").arg(digit), this);
        button->setObjectName(QStringLiteral("Btn%1").arg(digit));
        button->setGeometry(161 + 71 * (digit - 1), 127, 65, 25);
        // Left off so that Enter, while a digit button has the focus, does not press that digit.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, digit] { Press(digit); });
        Btn[digit - 1] = button;
    }
    cxButton5 = new QPushButton(QStringLiteral("&Mégsem"), this);
    cxButton5->setObjectName(QStringLiteral("cxButton5"));
    cxButton5->setGeometry(445, 127, 65, 25);
    cxButton5->setAutoDefault(false);
    connect(cxButton5, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmGconfirm::Press(int digit) {
    m_pressed = digit;
    accept();
}

void TFrmGconfirm::keyPressEvent(QKeyEvent* event) {
    const bool plainDigit = event->key() >= Qt::Key_1 && event->key() <= Qt::Key_4 && event->modifiers() == Qt::NoModifier;
    if (plainDigit) {
        // Qt's digit key codes are consecutive, so Key_3 minus Key_0 gives 3.
        Press(event->key() - Qt::Key_0);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ConfirmByDigit(const QString& message) {
    TFrmGconfirm dialog(message, DrawDigit(), DialogOwner());
    dialog.exec();
    return dialog.Confirmed();
}

bool ConfirmDelete(const QString& detail) {
    return ConfirmByDigit(QStringLiteral("Biztos, hogy törölni kívánja az aktuális adatot?\n") + detail);
}
