#pragma once
// The base windows: the common window (look, help, key preview) and the fixed-size dialog with its
// button bar. Each is used through a class operation that creates the window, prepares it, shows it
// modally and releases it.
#include "platform/uMemTable.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>

#include <functional>

class QAbstractButton;
class QDateEdit;
class QPushButton;
class TDataGrid;

class TMintaFrmCommon : public QDialog {
    Q_OBJECT
public:
    explicit TMintaFrmCommon(QWidget* parent = nullptr);
    ~TMintaFrmCommon() override;

    int HelpTopic() const { return m_helpTopic; }
    void SetHelpTopic(int topic) { m_helpTopic = topic; }
    // Handles one key as if it came from the keyboard; true when the window consumed it.
    bool PreviewKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    // The window sees every key before its controls; true consumes the key.
    virtual bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The control the key being handled was sent to; the focused one for a key handed over directly.
    QWidget* KeyTarget() const { return m_keyTarget ? m_keyTarget : focusWidget(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_helpTopic = 0;
    QWidget* m_keyTarget = nullptr;
};

// Fills the widget's background with the colour.
void PaintBackground(QWidget* widget, const QColor& colour);
// A button bar (grey, the buttons laid out from the left) of the given height.
QWidget* MakeButtonBar(QWidget* parent, int height);
// The body of a list window: the grid RACS over the table, filling the window above a button bar.
QWidget* BuildGridWindow(QDialog* window, TMemTable& table, TDataGrid*& grid, int barHeight);
// A date field "yyyy.mm.dd." with its calendar popup, wide enough for the date beside its arrow.
QDateEdit* MakeDateField(const QString& name, QWidget* parent);
// A flat, coloured button of the button bars.
QPushButton* MakeButton(const QString& name, const QString& caption, QWidget* parent, const QColor& colour = QColor());
// At least `minimum` wide, and wide enough for the longest of the captions the button shows with
// `padding` (its frame and margins) around it.
void FitButtonToCaptions(QAbstractButton* button, const QStringList& captions, int minimum, int padding);
// Connects a button to an action that runs under the default error handler.
void OnClick(QPushButton* button, QObject* context, std::function<void()> action);

class TMintaFrmDialog : public TMintaFrmCommon {
    Q_OBJECT
public:
    explicit TMintaFrmDialog(QWidget* parent = nullptr);

    virtual void Prepare() {}
    virtual void AfterCancel() {}

    QVariant KeyValue;
    QVariant SecondValue;

    QWidget* BodyPanel;
    QWidget* PanelButton;
    QPushButton* BtnRogzit;
    QPushButton* BtnMegsem;

public slots:
    // Closing without OK (Mégsem, Esc, the window's close box) runs AfterCancel afterwards.
    void reject() override;
};

// The window that owns the class operations' windows: the program's main window when it exists.
QWidget* DialogOwner();

template <typename TWindow> void ExecuteWindow() {
    TWindow window(DialogOwner());
    window.exec();
}

template <typename TDialog> void ExecuteDialog() {
    TDialog dialog(DialogOwner());
    dialog.Prepare();
    dialog.exec();
}

template <typename TDialog> void ExecuteWithKey(const QVariant& key) {
    TDialog dialog(DialogOwner());
    dialog.KeyValue = key;
    dialog.Prepare();
    dialog.exec();
}

// True when the dialog closed with OK; only then do the caller's values take the dialog's.
template <typename TDialog> bool ExecuteWithValues(QVariant& first, QVariant& second) {
    TDialog dialog(DialogOwner());
    dialog.KeyValue = first;
    dialog.SecondValue = second;
    dialog.Prepare();
    if (dialog.exec() != QDialog::Accepted) return false;
    first = dialog.KeyValue;
    second = dialog.SecondValue;
    return true;
}
