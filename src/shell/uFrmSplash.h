#pragma once
// The splash window shown while the program starts.
#include <QWidget>

class TFrmSplash : public QWidget {
    Q_OBJECT
public:
    TFrmSplash();
};

// Shows the splash and returns at once: the start does its work while the splash is on screen.
// Nothing when one is shown already.
void ShowSplash();
// Hides it once it has been on screen for 1200 ms in all (painted meanwhile).
void HideSplash();
// Hides it at once: a start that failed.
void DropSplash();
bool SplashShown();
// The product logo.
QPixmap ProductLogo(int size);
