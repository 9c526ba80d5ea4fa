#pragma once
// The overlay: a grey snapshot of a window with a short text over it while the window reloads.
#include <QFrame>
#include <QImage>

class QLabel;

class TToolWorkingEx : public QFrame {
    Q_OBJECT
public:
    TToolWorkingEx(QWidget* window, const QString& text, QWidget* grid);
    QWidget* TextPanel() const { return m_textPanel; }
    QString Text() const;
    const QImage& Snapshot() const { return m_snapshot; }

private:
    QWidget* m_grid;
    QImage m_snapshot;
    QLabel* m_image;
    QWidget* m_textPanel;
    QLabel* m_label;
};

// Each channel of every pixel becomes (40 red + 150 green + 29 blue) div 256: grey, somewhat darker.
QImage GreySnapshot(const QImage& image);

TToolWorkingEx* ShowOverlay(QWidget* window, const QString& text, QWidget* grid);
void HideOverlay(TToolWorkingEx* overlay);
