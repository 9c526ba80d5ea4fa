#pragma once
// One prepared page on the screen at a scale, with the search hits marked on it.
#include "platform/uReport.h"

#include <QWidget>

class TPreviewPage : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewPage(QWidget* parent = nullptr);

    // The report outlives the widget or is set again before it goes.
    void SetPage(const TPreparedReport* report, int page);
    // Pixels per millimetre.
    void SetScale(double pixelsPerMm);
    double Scale() const { return m_scale; }
    // The items to mark on the shown page, and the one marked as the current hit (-1 for none).
    void SetHits(std::vector<int> items, int current);
    // Where an item of the shown page stands in the widget.
    QRect ItemRect(int item) const;
    // Where a point of the page, in millimetres from its top, stands in the widget.
    int PixelTop(double millimetres) const;

signals:
    // Ctrl with the wheel: the steps turned, positive away from the user.
    void ZoomTurned(int steps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    const TPreparedReport* m_report = nullptr;
    int m_page = 0;
    double m_scale = 1;
    std::vector<int> m_hits;
    int m_currentHit = -1;
};
