#pragma once
// A one-line text input and a read-only list of lines.
#include "framework/uMintaFrmCommon.h"

class QLabel;
class QLineEdit;
class QListWidget;

class TFrmInputStr_ : public TMintaFrmDialog {
    Q_OBJECT
public:
    TFrmInputStr_(QWidget* parent = nullptr);
    void Setup(const QString& value, const QString& label, bool upper, int maxLength, const QString& caption);
    // "Rögzít": an empty text is refused with a message and the dialog stays open.
    void Store();
    QString Value() const;

    QLabel* cxLabel1;
    QLineEdit* eAdat;
};

// True when the user confirmed a value; the value is then the trimmed text.
bool InputString(QString& value, const QString& label, bool upper, int maxLength, const QString& caption);

class TToolListBox : public TMintaFrmDialog {
    Q_OBJECT
public:
    TToolListBox(QWidget* parent = nullptr);
    void Setup(const QString& text, const QString& caption, bool red);
    QListWidget* ListBox;
};

void ShowList(const QString& text, const QString& caption, bool red);
