#pragma once
// The splash window shown while the program starts.
#include <QWidget>

class TFrmSplash : public QWidget {
    Q_OBJECT
public:
    TFrmSplash();
};

// Shows the splash for 1200 ms (painted meanwhile); nothing when one is shown already.
void ShowSplash();
void HideSplash();
bool SplashShown();
// The product logo.
QPixmap ProductLogo(int size);
