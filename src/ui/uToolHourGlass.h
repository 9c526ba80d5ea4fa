#pragma once
// The busy spinner: one shaped, always-on-top window of a disc and eight dots that turns while the
// program loads. At most one is shown; the window is kept hidden between loads.
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <vector>

class TToolHourGlass : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStep = 10;

    TToolHourGlass();
    int Angle() const { return m_angle; }
    const QRegion& Shape() const { return m_shape; }
    // Turns the dots to the angle (degrees) and makes that the window's shape.
    void ApplyShape(int angle);
    // Shown from angle 0 and turning every 20 ms; hidden and still.
    void Start();
    void Stop();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::vector<QRect> m_dots; // bounding boxes of the dots at angle 0
    QRect m_disc;
    QRegion m_shape;
    int m_angle = 0;
    QTimer m_play;
    QPoint m_dragOffset;
};

void ShowSpinner();
void HideSpinner();
// The spinner while it is shown; none otherwise.
TToolHourGlass* Spinner();
