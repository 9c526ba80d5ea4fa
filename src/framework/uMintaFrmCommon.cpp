/*
 * Builds the shared look of the windows: grey backgrounds, button bars, coloured buttons sized to
 * their captions, date fields and the grid-over-table body. The base window sees every key pressed
 * in its own widgets through an application-wide event filter, sends F1 to help and passes the
 * other keys to FormKeyDown, which subclasses override. The dialog base puts a body panel over a
 * bar with Rögzít, the default button, and Mégsem, which rejects and then runs AfterCancel.
 */
#include "framework/uMintaFrmCommon.h"

#include "appcore/uToolMessage.h"
#include "platform/widgets/uDataGrid.h"
#include "platform/widgets/uHelpViewer.h"
#include "ui/uMessageBoxes.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kUsualButtonWidth = 75;
// With a caption 50 pixels wide, the button becomes max(75, 50 + 32) = 82 pixels wide.
constexpr int kUsualButtonPadding = 32; // the padding and the default button's frame
} // namespace

void PaintBackground(QWidget* widget, const QColor& colour) {
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, colour);
    widget->setPalette(colours);
    widget->setAutoFillBackground(true);
}

QWidget* MakeButtonBar(QWidget* parent, int height) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("PanelButton"));
    bar->setFixedHeight(height);
    PaintBackground(bar, QColor(207, 207, 207));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 6, 8, 6);
    return bar;
}

QWidget* DialogOwner() { return MessageMainWindow(); }


QWidget* BuildGridWindow(QDialog* window, TMemTable& table, TDataGrid*& grid, int barHeight) {
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    grid = new TDataGrid(window);
    grid->setObjectName(QStringLiteral("RACS"));
    grid->SetTable(&table);
    layout->addWidget(grid, 1);
    QWidget* bar = MakeButtonBar(window, barHeight);
    layout->addWidget(bar);
    return bar;
}

QDateEdit* MakeDateField(const QString& name, QWidget* parent) {
    auto* field = new QDateEdit(parent);
    field->setObjectName(name);
    field->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
    field->setCalendarPopup(true);
    // The field is as wide as a full date in its own font, plus 40 pixels for the calendar arrow
    // and the frame.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000.00.00.")) + 40);
    return field;
}

void FitButtonToCaptions(QAbstractButton* button, const QStringList& captions, int minimum, int padding) {
    int widest = 0;
    for (const QString& caption : captions) widest = std::max(widest, button->fontMetrics().horizontalAdvance(caption));
    button->setMinimumWidth(std::max(minimum, widest + padding));
}

QPushButton* MakeButton(const QString& name, const QString& caption, QWidget* parent, const QColor& colour) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFlat(false);
    FitButtonToCaptions(button, {caption}, kUsualButtonWidth, kUsualButtonPadding);
    if (colour.isValid()) {
        // The text colour follows the background's lightness. The OK teal (64,128,128) has
        // lightness 96, so its text is white; the cancel pink (255,128,128) has about 191, so its
        // text is black.
        const QString text = colour.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black");
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid #808080; "
                                             "padding: 4px 10px; } QPushButton:default { border: 2px solid #202020; }")
                                  .arg(colour.name(), text));
    }
    if (parent && parent->layout()) parent->layout()->addWidget(button);
    return button;
}

void OnClick(QPushButton* button, QObject* context, std::function<void()> action) {
    // The action is moved into the connection and runs under the default error handler. The
    // connection ends when the context object is destroyed.
    QObject::connect(button, &QPushButton::clicked, context, [action = std::move(action)] { RunGuarded(action); });
}

// ---------------------------------------------------------------------------------------------

TMintaFrmCommon::TMintaFrmCommon(QWidget* parent) : QDialog(parent) {
    PaintBackground(this, QColor(221, 221, 221));
    resize(696, 480);
    // Filtering at the application level lets the window see a key before the focused control
    // does. The destructor removes the filter again.
    qApp->installEventFilter(this);
}

TMintaFrmCommon::~TMintaFrmCommon() { qApp->removeEventFilter(this); }

bool TMintaFrmCommon::FormKeyDown(int, Qt::KeyboardModifiers) { return false; }

bool TMintaFrmCommon::PreviewKey(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_F1) {
        ShowHelpTopic(m_helpTopic);
        return true;
    }
    bool consumed = false;
    bool failed = true;
    RunGuarded([&] {
        consumed = FormKeyDown(key, modifiers);
        failed = false;
    });
    // A key whose action failed was handled: passed on, it would reach the window again through
    // the parents of the focused control and run its action once more.
    return consumed || failed;
}

bool TMintaFrmCommon::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    // Keys aimed at the widgets of another window, such as another open dialog, are left to that
    // window's own filter.
    if (static_cast<QWidget*>(watched)->window() != this) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The target is remembered only for the call, so KeyTarget can name the control that got the
    // key. It is cleared afterwards, so a key handed straight to PreviewKey falls back to the
    // focused control.
    m_keyTarget = static_cast<QWidget*>(watched);
    // The keypad flag is dropped so checks such as modifiers == Qt::ControlModifier also match
    // keys from the numeric keypad.
    const bool consumed = PreviewKey(key->key(), key->modifiers() & ~Qt::KeypadModifier);
    m_keyTarget = nullptr;
    return consumed;
}

// ---------------------------------------------------------------------------------------------

TMintaFrmDialog::TMintaFrmDialog(QWidget* parent) : TMintaFrmCommon(parent) {
    resize(567, 391);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BodyPanel = new QWidget(this);
    BodyPanel->setObjectName(QStringLiteral("BodyPanel"));
    PaintBackground(BodyPanel, QColor(221, 221, 221));
    layout->addWidget(BodyPanel, 1);
    PanelButton = MakeButtonBar(this, 42);
    // The stretch comes before the buttons, so Rögzít and Mégsem sit at the right end of the bar.
    static_cast<QHBoxLayout*>(PanelButton->layout())->addStretch();
    layout->addWidget(PanelButton);
    BtnRogzit = MakeButton(QStringLiteral("BtnRogzit"), QStringLiteral("Rögzít"), PanelButton, QColor(64, 128, 128));
    BtnRogzit->setDefault(true);
    BtnMegsem = MakeButton(QStringLiteral("BtnMegsem"), QStringLiteral("Mégsem"), PanelButton, QColor(255, 128, 128));
    connect(BtnMegsem, &QPushButton::clicked, this, &TMintaFrmDialog::reject);
}

void TMintaFrmDialog::reject() {
    // The dialog closes first. AfterCancel then runs under the default error handler, so its
    // failure does not undo the close.
    QDialog::reject();
    RunGuarded([this] { AfterCancel(); });
}
