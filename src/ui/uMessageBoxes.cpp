/*
 * Turns the program's message requests into real modal QMessageBoxes. InstallMessageBoxes hands
 * ShowRealBox and ShowInStatusBar to the message layer. Each request is built by BuildMessageBox,
 * run with exec, then deleted, and the clicked standard button is mapped back to the program's
 * answer codes. The main window, held in a QPointer, supplies the box's owner when the request
 * names none, and also supplies the status bar.
 */
#include "ui/uMessageBoxes.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>

namespace {
// A QPointer, so that a main window that has been destroyed reads as null instead of dangling.
QPointer<QWidget> g_mainWindow;

// Only the two NoPreselected kinds default to No, and CancelPreselected defaults to Cancel; every
// other kind defaults to Yes.
QMessageBox::StandardButton Preselected(int kind) {
    switch (kind) {
    case kAnswerNoPreselected:
    case kAnswerYesNoCancelNoPreselected:
        return QMessageBox::No;
    case kAnswerCancelPreselected:
        return QMessageBox::Cancel;
    default:
        return QMessageBox::Yes;
    }
}

void AddHungarianButton(QMessageBox* box, QMessageBox::StandardButton which, const QString& text) {
    box->addButton(which)->setText(text);
}

// Any other result, including the Cancel that Esc gives, counts as AnswerCancel.
int AnswerOf(int clicked) {
    switch (clicked) {
    case QMessageBox::Yes:
        return AnswerYes;
    case QMessageBox::No:
        return AnswerNo;
    case QMessageBox::Ok:
        return AnswerOk;
    default:
        return AnswerCancel;
    }
}

// The request is taken by value, so the owner can be filled in without touching the caller's copy.
int ShowRealBox(TMessageRequest request) {
    if (!request.owner) request.owner = g_mainWindow.data();
    QMessageBox* box = BuildMessageBox(request);
    const int clicked = box->exec();
    delete box;
    return AnswerOf(clicked);
}

void ShowInStatusBar(const QString& text) {
    // qobject_cast gives null when the window is gone or is not a QMainWindow, and the text is
    // then dropped.
    if (auto* window = qobject_cast<QMainWindow*>(g_mainWindow.data())) window->statusBar()->showMessage(text);
}
} // namespace

void InstallMessageBoxes() {
    SetMessageBoxes(ShowRealBox);
    SetStatusMessageReceiver(ShowInStatusBar);
}

void SetMessageMainWindow(QWidget* window) { g_mainWindow = window; }

QWidget* MessageMainWindow() { return g_mainWindow.data(); }

QMessageBox* BuildMessageBox(const TMessageRequest& request) {
    auto* box = new QMessageBox(request.owner);
    box->setWindowTitle(request.caption);
    box->setText(request.text);
    box->setWindowModality(Qt::ApplicationModal);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    if (request.kind != TMessageKind::Question) {
        box->setIcon(request.kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::Information);
        AddHungarianButton(box, QMessageBox::Ok, QStringLiteral("OK"));
        return box;
    }
    box->setIcon(QMessageBox::Question);
    AddHungarianButton(box, QMessageBox::Yes, QStringLiteral("Igen"));
    AddHungarianButton(box, QMessageBox::No, QStringLiteral("Nem"));
    // This relies on the kind codes being ordered: only kinds at or above kAnswerYesNoCancel get
    // the Cancel button.
    if (request.questionKind >= kAnswerYesNoCancel) {
        AddHungarianButton(box, QMessageBox::Cancel, QStringLiteral("Mégsem"));
        box->setEscapeButton(QMessageBox::Cancel);
    }
    box->setDefaultButton(Preselected(request.questionKind));
    return box;
}
