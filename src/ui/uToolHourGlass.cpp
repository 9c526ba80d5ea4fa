/*
 * A frameless, always-on-top window masked down to a disc and eight round dots; rebuilding the
 * mask at each step makes the dots appear to circle. The constructor lays out the dots at angle 0
 * around the window centre and connects a 20 ms timer that turns them kStep degrees through
 * ApplyShape. The mouse wheel turns them by hand, and a left drag moves the window. ShowSpinner
 * and HideSpinner share one instance: g_kept keeps it between loads, and g_spinner is set only
 * while it is shown.
 */
#include "ui/uToolHourGlass.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

#include <cmath>

namespace {
QPointer<TToolHourGlass> g_spinner;

constexpr int kDots = 8;
constexpr int kDotRadius = 10;
constexpr int kDiscRadius = 20;
constexpr int kDistance = 30; // from the centre to a dot's edge; its centre lies 40 px out

// Rounds halves to the even neighbour.
int RoundEven(double value) { return int(std::nearbyint(value)); }
} // namespace

TToolHourGlass::TToolHourGlass()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setGeometry(296, 136, 678, 532);
    QPalette colours = palette();
    // The magenta background is visible only inside the mask.
    colours.setColor(QPalette::Window, QColor(255, 0, 255));
    setPalette(colours);
    setAutoFillBackground(true);
    // For the 678 by 532 window the centre is (339, 266), so the disc spans 319 to 359 across and
    // 246 to 286 down.
    const int cx = width() / 2;
    const int cy = height() / 2;
    m_disc = QRect(QPoint(cx - kDiscRadius, cy - kDiscRadius), QPoint(cx + kDiscRadius, cy + kDiscRadius));
    for (int i = 0; i < kDots; ++i) {
        // Steps of 45 degrees: dot 0 is centred at (379, 266), with the box (369, 256) to (389,
        // 276).
        const double angle = 360.0 / kDots * i * M_PI / 180.0;
        const double x = std::cos(angle) * (kDotRadius + kDistance) + cx;
        const double y = std::sin(angle) * (kDotRadius + kDistance) + cy;
        m_dots.emplace_back(QPoint(RoundEven(x - kDotRadius), RoundEven(y - kDotRadius)),
                            QPoint(RoundEven(x + kDotRadius), RoundEven(y + kDotRadius)));
    }
    ApplyShape(0);
    m_play.setInterval(20);
    // The angle wraps at 360, so 350 plus 10 gives 0.
    connect(&m_play, &QTimer::timeout, this, [this] { ApplyShape((m_angle + kStep) % 360); });
}

void TToolHourGlass::ApplyShape(int angle) {
    m_angle = angle;
    const QPoint centre(width() / 2, height() / 2);
    const double theta = angle * M_PI / 180.0;
    QRegion shape(m_disc, QRegion::Ellipse);
    for (const QRect& dot : m_dots) {
        // Each dot is turned from its angle-0 place rather than from its last place, so rounding
        // errors do not add up from tick to tick.
        const QPoint d = dot.center() - centre;
        const QPoint turned(RoundEven(std::cos(theta) * d.x() - std::sin(theta) * d.y()),
                            RoundEven(std::sin(theta) * d.x() + std::cos(theta) * d.y()));
        QRect moved = dot;
        moved.moveCenter(centre + turned);
        shape += QRegion(moved, QRegion::Ellipse);
    }
    m_shape = shape;
    setMask(m_shape);
    update();
}

void TToolHourGlass::Start() {
    ApplyShape(0);
    show();
    m_play.start();
}

void TToolHourGlass::Stop() {
    m_play.stop();
    hide();
}

// Turning back from 0 gives -10. ApplyShape takes negative angles, and the next timer step brings
// -10 back to 0.
void TToolHourGlass::wheelEvent(QWheelEvent* event) {
    // The remainder keeps the sign of the dividend, as the turning back may go below zero.
    ApplyShape(event->angleDelta().y() > 0 ? (m_angle + kStep) % 360 : (m_angle - kStep) % 360);
}

// The offset between the cursor and the window corner is kept, so that a drag moves the window
// without jumping.
void TToolHourGlass::mousePressEvent(QMouseEvent* event) { m_dragOffset = event->globalPosition().toPoint() - pos(); }

void TToolHourGlass::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - m_dragOffset);
}

namespace {
// The window is made once and kept hidden between loads: making a shaped window is the dearest part.
QPointer<TToolHourGlass> g_kept;
} // namespace

// Returns early while the spinner is shown, so a second call does not restart it. Events are
// processed before and after it appears, so the window is drawn before the caller's work holds the
// event loop.
void ShowSpinner() {
    if (g_spinner) return;
    QApplication::processEvents();
    if (!g_kept) g_kept = new TToolHourGlass();
    g_spinner = g_kept;
    g_spinner->Start();
    QApplication::processEvents();
}

// Hides the window and clears only g_spinner; the window in g_kept stays for the next load.
void HideSpinner() {
    if (!g_spinner) return;
    g_spinner->Stop();
    g_spinner = nullptr;
}

TToolHourGlass* Spinner() { return g_spinner.data(); }
