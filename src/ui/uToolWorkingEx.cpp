/*
 * Covers a whole window with a child frame that shows a grey copy of how the window looked, with a
 * blue panel and a label in the middle. ShowOverlay builds the frame, raises it and lets it paint;
 * HideOverlay deletes it, which takes it off the window. The grid pointer is only stored.
 */
#include "ui/uToolWorkingEx.h"

#include <QApplication>
#include <QLabel>

QImage GreySnapshot(const QImage& image) {
    QImage grey = image.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < grey.height(); ++y) {
        uchar* pixel = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x, pixel += 3) {
            // The bytes are red, green, blue in Format_RGB888. The weights add up to 219 of 256,
            // so white (255) becomes 218.
            const uchar value = uchar((40 * pixel[0] + 150 * pixel[1] + 29 * pixel[2]) / 256);
            pixel[0] = pixel[1] = pixel[2] = value;
        }
    }
    return grey;
}

TToolWorkingEx::TToolWorkingEx(QWidget* window, const QString& text, QWidget* grid)
    : QFrame(window), m_grid(grid) {
    setGeometry(0, 0, window->width(), window->height());
    // The grab is taken before the overlay is shown, so it holds the window's own contents.
    m_snapshot = GreySnapshot(window->grab().toImage());
    m_image = new QLabel(this);
    m_image->setGeometry(rect());
    m_image->setPixmap(QPixmap::fromImage(m_snapshot));
    m_textPanel = new QWidget(this);
    m_textPanel->setAutoFillBackground(true);
    QPalette colours = m_textPanel->palette();
    colours.setColor(QPalette::Window, QColor(128, 181, 244));
    m_textPanel->setPalette(colours);
    // The 273 by 49 panel is centred across and placed 8 px above the middle.
    m_textPanel->setGeometry((width() - 273) / 2, (height() - 49 - 16) / 2, 273, 49);
    m_label = new QLabel(text.isEmpty() ? QStringLiteral("Kis türelmet !") : text, m_textPanel);
    m_label->setObjectName(QStringLiteral("sLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setGeometry(0, 16, 268, 20);
}

QString TToolWorkingEx::Text() const { return m_label->text(); }

TToolWorkingEx* ShowOverlay(QWidget* window, const QString& text, QWidget* grid) {
    if (!window) return nullptr;
    auto* overlay = new TToolWorkingEx(window, text, grid);
    overlay->move(0, 0);
    overlay->show();
    overlay->raise();
    QApplication::processEvents();
    return overlay;
}

void HideOverlay(TToolWorkingEx* overlay) {
    if (!overlay) return;
    QApplication::processEvents();
    // Deleting the child frame removes it from the window; the events that follow let the window
    // repaint.
    delete overlay;
    QApplication::processEvents();
}
