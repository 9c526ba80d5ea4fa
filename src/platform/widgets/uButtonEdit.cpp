/*
 * Puts a button at the right end of a line editor as a trailing action, its text drawn as a 16×16
 * icon, and emits buttonClicked whenever the action is triggered.
 */
#include "platform/widgets/uButtonEdit.h"

#include <QAction>
#include <QPainter>
#include <QPixmap>

namespace {

QIcon TextIcon(const QString& text, const QFont& font) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, text);
    return QIcon(picture);
}

} // namespace

TButtonEdit::TButtonEdit(const QString& name, QWidget* parent, const QString& buttonText) : QLineEdit(parent) {
    setObjectName(name);
    m_button = addAction(TextIcon(buttonText, font()), QLineEdit::TrailingPosition);
    // The action's name is the editor's name plus "Button", so the button can be found by name.
    m_button->setObjectName(name + QStringLiteral("Button"));
    connect(m_button, &QAction::triggered, this, &TButtonEdit::buttonClicked);
}
