/*
 * Draws one page of a prepared report at a scale given in pixels per millimetre and sizes itself
 * to the page, so a surrounding scroll area can scroll it. Search hits are item indexes painted as
 * translucent boxes, the current hit in a stronger colour. Ctrl with the wheel is passed on as
 * zoom steps.
 */
#include "platform/widgets/uPreviewPage.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {
const QColor kHit(255, 225, 0, 110);
const QColor kCurrentHit(255, 120, 0, 150);
} // namespace

TPreviewPage::TPreviewPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Lap"));
    // paintEvent fills the whole exposed rectangle white, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPreviewPage::SetPage(const TPreparedReport* report, int page) {
    m_report = report;
    m_page = page;
    m_hits.clear();
    m_currentHit = -1;
    SetScale(m_scale);
}

void TPreviewPage::SetScale(double pixelsPerMm) {
    m_scale = pixelsPerMm;
    // A page 210 mm wide at 4 pixels per mm makes the widget 840 pixels wide.
    if (m_report) resize(qRound(m_report->pageWidth * m_scale), qRound(m_report->pageHeight * m_scale));
    update();
}

void TPreviewPage::SetHits(std::vector<int> items, int current) {
    m_hits = std::move(items);
    m_currentHit = current;
    update();
}

QRect TPreviewPage::ItemRect(int item) const {
    const QRectF box = m_report->pages.at(size_t(m_page)).items.at(size_t(item)).box;
    return QRectF(box.left() * m_scale, box.top() * m_scale, box.width() * m_scale, box.height() * m_scale).toAlignedRect();
}

int TPreviewPage::PixelTop(double millimetres) const { return qRound(millimetres * m_scale); }

void TPreviewPage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    if (!m_report || m_page < 0 || m_page >= m_report->PageCount()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int item : m_hits) painter.fillRect(ItemRect(item), item == m_currentHit ? kCurrentHit : kHit);
    // Painted at the screen's resolution and scaled, so the fonts grow with the page.
    const double dotsPerInch = logicalDpiX();
    // At 96 dots per inch the screen has about 3.78 pixels per mm, so a scale of 7.56 gives a zoom
    // of 2.
    const double zoom = m_scale / (dotsPerInch / 25.4);
    painter.scale(zoom, zoom);
    PaintPage(m_report->pages[size_t(m_page)], painter, dotsPerInch);
}

void TPreviewPage::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore(); // the scroll area scrolls
        return;
    }
    // One wheel notch is 120; smaller touchpad deltas round to zero steps and emit nothing.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) emit ZoomTurned(steps);
    event->accept();
}
