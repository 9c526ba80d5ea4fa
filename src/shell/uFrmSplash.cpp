/*
 * Shows one splash window at a time for the start, held in g_splash and timed by g_shownFor.
 * ShowSplash starts the clock. HideSplash waits until the splash has been up for 1200 ms in all,
 * then drops it. DropSplash removes it at once. ProductLogo paints the picture the splash shows.
 */
#include "shell/uFrmSplash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QThread>

#include <algorithm>

namespace {
// A QPointer becomes null when the splash is deleted, so Show, Hide, Drop and SplashShown all see
// a deleted splash as none.
QPointer<TFrmSplash> g_splash;
QElapsedTimer g_shownFor;
constexpr int kSplashMilliseconds = 1200;
}

// Drawn in proportion to size. For 305, the rounded box starts at (36.6, 91.5) and measures
// 231.8×152.5, and the coin's centre (152.5, 91.5) with radius 48.8 sits on the box's top edge.
// The fonts are 305/6 = 50 and 305/9 = 33 pixels.
QPixmap ProductLogo(int size) {
    QPixmap logo(size, size);
    logo.fill(Qt::white);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(size * 0.12, size * 0.30, size * 0.76, size * 0.50);
    painter.setPen(QPen(QColor(0, 90, 180), size / 60.0));
    painter.setBrush(QColor(0, 128, 255));
    painter.drawRoundedRect(box, size / 30.0, size / 30.0);
    painter.setBrush(QColor(255, 215, 64));
    painter.drawEllipse(QPointF(size * 0.5, size * 0.30), size * 0.16, size * 0.16);
    painter.setPen(QColor(120, 90, 0));
    QFont font = painter.font();
    font.setPixelSize(size / 6);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(size * 0.34, size * 0.14, size * 0.32, size * 0.32), Qt::AlignCenter, QStringLiteral("Ft"));
    painter.setPen(Qt::white);
    font.setPixelSize(size / 9);
    painter.setFont(font);
    painter.drawText(box.adjusted(0, size * 0.12, 0, 0), Qt::AlignCenter, QStringLiteral("PELBANOR"));
    return logo;
}

TFrmSplash::TFrmSplash() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen) {
    setFixedSize(299, 328);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    auto* picture = new QLabel(this);
    // The 305 px logo starts at x −3 in the 299 px window, so it is centred and 3 px are cut on
    // each side.
    picture->setGeometry(-3, 0, 305, 305);
    picture->setPixmap(ProductLogo(305));
    auto* name = new QLabel(QStringLiteral("Pelbanor"), this);
    name->setGeometry(0, 308, 299, 18);
    name->setAlignment(Qt::AlignCenter);
    // Centred on the primary screen when there is one; otherwise it stays where the system puts
    // it.
    if (QScreen* screen = QApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
}

void ShowSplash() {
    if (g_splash) return;
    g_splash = new TFrmSplash();
    g_splash->show();
    g_shownFor.start();
    // Events are processed so the splash paints before the start blocks on its work.
    QApplication::processEvents();
}

void HideSplash() {
    if (!g_splash) return;
    while (g_shownFor.elapsed() < kSplashMilliseconds) {
        // Paint and timer events run in slices of up to 20 ms, while clicks and keys are held back
        // until the splash is gone.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        // The events may use up the time left: read once, a negative wait would be a sleep of ages.
        const qint64 left = kSplashMilliseconds - g_shownFor.elapsed();
        if (left > 0) QThread::msleep(static_cast<unsigned long>(std::min<qint64>(20, left)));
    }
    DropSplash();
}

void DropSplash() {
    if (!g_splash) return;
    delete g_splash.data();
    // Lets the screen repaint where the splash was.
    QApplication::processEvents();
}

bool SplashShown() { return bool(g_splash); }
