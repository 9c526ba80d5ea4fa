/*
 * Tracks the lock keys and the insert mode from key events and renders them as status-bar text.
 */
#include "appcore/uKeyboardState.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QStringList>

namespace {
// The X11 modifier bits of the lock keys (LockMask and Mod2Mask).
constexpr quint32 kX11CapsLock = 1u << 1;
constexpr quint32 kX11NumLock = 1u << 4;
} // namespace

void TKeyboardState::Follow(const QKeyEvent& key) {
    // The lock states are updated only where the native modifiers mean something: on X11, or
    // whenever any native bits arrive at all.
    if (QGuiApplication::platformName() == QLatin1String("xcb") || key.nativeModifiers() != 0) {
        m_caps = key.nativeModifiers() & kX11CapsLock;
        m_num = key.nativeModifiers() & kX11NumLock;
    }
    // Only fresh presses toggle state, so neither a held key's repeats nor its release flip it
    // again.
    if (key.type() != QEvent::KeyPress || key.isAutoRepeat()) return;
    if (key.key() == Qt::Key_ScrollLock) m_scroll = !m_scroll;
    // Insert pressed with a modifier, for example Shift+Insert, leaves the mode unchanged.
    if (key.key() == Qt::Key_Insert && key.modifiers() == Qt::NoModifier) m_overwrite = !m_overwrite;
}

QString TKeyboardState::Text() const {
    QStringList parts;
    if (m_caps) parts << QStringLiteral("CAPS");
    if (m_num) parts << QStringLiteral("NUM");
    if (m_scroll) parts << QStringLiteral("SCRL");
    // Example: with Caps and Scroll Lock on and overwrite off, the text is "CAPS SCRL INS".
    parts << (m_overwrite ? QStringLiteral("OVR") : QStringLiteral("INS"));
    return parts.join(QLatin1Char(' '));
}
