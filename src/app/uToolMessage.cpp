/*
 * Routes confirmations, errors and infos through one request. The text's line breaks are
 * normalized, and the owner falls back to the registered main window. The request then goes to a
 * test responder when one is set, else to a real modal QMessageBox with Hungarian buttons. The
 * clicked standard button is mapped back to the program's TAnswer values. RunGuarded turns
 * exceptions thrown by user actions into error boxes.
 */
#include "app/uToolMessage.h"

#include "toolkit/uToolErrors.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>

namespace {
TMessageResponder g_responder;
// QPointer turns null once the main window is destroyed, so Ask then passes no owner rather than a
// dangling one.
QPointer<QWidget> g_mainWindow;

// CRLF is replaced before lone CR, so "a\r\nb" gives one break, not two; "a\rb" also becomes
// "a\nb".
QString LineBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Kinds 1 and 3 preselect No and kind 4 preselects Cancel; kinds 0 and 2, and any unknown value,
// preselect Yes.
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

// Any result other than Yes, No or Ok counts as Cancel.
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

int ShowRealBox(const TMessageRequest& request) {
    QMessageBox* box = BuildMessageBox(request);
    // The box is deleted as soon as exec returns rather than left to its owner, so repeated
    // questions don't pile up children on the main window.
    const int clicked = box->exec();
    delete box;
    return AnswerOf(clicked);
}

int Ask(TMessageKind kind, const QString& caption, const QString& text, int questionKind, QWidget* owner) {
    const TMessageRequest request{kind, caption, LineBreaks(text), questionKind, owner ? owner : g_mainWindow.data()};
    return g_responder ? g_responder(request) : ShowRealBox(request);
}
} // namespace

void SetMessageResponder(TMessageResponder responder) { g_responder = std::move(responder); }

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
    // Kinds 2 and above add a third button, Mégsem, and Esc chooses it.
    if (request.questionKind >= kAnswerYesNoCancel) {
        AddHungarianButton(box, QMessageBox::Cancel, QStringLiteral("Mégsem"));
        box->setEscapeButton(QMessageBox::Cancel);
    }
    box->setDefaultButton(Preselected(request.questionKind));
    return box;
}

int Confirm(const QString& text, int kind, QWidget* owner) {
    return Ask(TMessageKind::Question, QStringLiteral("Megerősítés"), text, kind, owner);
}

void ShowError(const QString& text, QWidget* owner) {
    Ask(TMessageKind::Error, QStringLiteral("Hiba!"), text, 0, owner);
}

void ShowInfo(const QString& text, QWidget* owner) {
    Ask(TMessageKind::Info, QStringLiteral("Információ"), text, 0, owner);
}

void ShowStatusMessage(const QString& text) {
    // The text is dropped unless the registered main window exists and is a QMainWindow.
    if (auto* window = qobject_cast<QMainWindow*>(MessageMainWindow())) window->statusBar()->showMessage(text);
}

void RunGuarded(const std::function<void()>& action) {
    // An EAbort is swallowed without any message. Exceptions that none of these handlers catch
    // propagate to the caller.
    try {
        action();
    } catch (const EAbort&) {
    } catch (const EError& error) {
        ShowError(error.Message());
    } catch (const std::exception& error) {
        // Ask turns the trailing \r into a line break, so what() appears on a line of its own.
        ShowError(QStringLiteral("Váratlan hiba történt, a művelet nem fejeződött be.\r") + QString::fromUtf8(error.what()));
    }
}
