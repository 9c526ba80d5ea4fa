#pragma once
// The three message boxes through which the program speaks to the user. All of them go through one
// replaceable responder, so tests can read the caption and text and choose the answer.
#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

enum TAnswer { AnswerYes = 6, AnswerNo = 7, AnswerCancel = 2, AnswerOk = 1 };

// A question's buttons and the one preselected: "Igen"/"Nem", from 2 on with "Mégse".
enum TQuestionKind : int {
    kAnswerYesPreselected = 0,
    kAnswerNoPreselected = 1,
    kAnswerYesNoCancel = 2,
    kAnswerYesNoCancelNoPreselected = 3,
    kAnswerCancelPreselected = 4,
};

enum class TMessageKind { Question, Error, Info };

struct TMessageRequest {
    TMessageKind kind;
    QString caption;
    QString text;
    int questionKind = 0; // buttons and preselection of a question
    QWidget* owner = nullptr;
};

using TMessageResponder = std::function<int(const TMessageRequest&)>;

// An empty responder restores the real message boxes.
void SetMessageResponder(TMessageResponder responder);
// The program's main window: it owns a box when the caller names none, and the modal windows.
void SetMessageMainWindow(QWidget* window);
QWidget* MessageMainWindow();

int Confirm(const QString& text, int kind = 0, QWidget* owner = nullptr);
void ShowError(const QString& text, QWidget* owner = nullptr);
void ShowInfo(const QString& text, QWidget* owner = nullptr);

// The real box for a request, not yet shown: Hungarian buttons, preselection, Esc = Cancel where it exists.
QMessageBox* BuildMessageBox(const TMessageRequest& request);

// The default error handler around every user action: an EError shows its message in the error box,
// a silent abort shows nothing, any other exception shows what it says.
void RunGuarded(const std::function<void()>& action);
