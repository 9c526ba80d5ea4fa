#pragma once
// The keyboard's lock states and the insert mode, as the status bar shows them: CAPS, NUM and SCRL
// while on, then INS or OVR.
#include <QString>

class QKeyEvent;

class TKeyboardState {
public:
    // Follows one key event: on X11 every key carries the Caps and Num Lock states; Scroll Lock and
    // Insert toggle.
    void Follow(const QKeyEvent& key);
    QString Text() const;

private:
    bool m_caps = false;
    bool m_num = false;
    bool m_scroll = false;
    bool m_overwrite = false;
};
