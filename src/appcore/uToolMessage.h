#pragma once
// The three messages through which the program speaks to the user. Each goes to a responder: the one a
// test or a command-line job set, else the message boxes the windows installed, else stderr (a
// question then gets its most cautious answer), so the rules below the windows need no window.
#include <QString>

#include <functional>

class QWidget;

enum TAnswer { AnswerYes = 6, AnswerNo = 7, AnswerCancel = 2, AnswerOk = 1 };

// A question's buttons and the one preselected: "Igen"/"Nem", from 2 on with "Mégsem".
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

// An empty responder hands the messages back to the message boxes.
void SetMessageResponder(TMessageResponder responder);
// How the program shows a message when no responder takes it (the windows' message boxes).
void SetMessageBoxes(TMessageResponder boxes);
// Where the status messages go (the main window's status bar).
void SetStatusMessageReceiver(std::function<void(const QString&)> receiver);

int Confirm(const QString& text, int kind = 0, QWidget* owner = nullptr);
void ShowError(const QString& text, QWidget* owner = nullptr);
void ShowInfo(const QString& text, QWidget* owner = nullptr);
// In the main window's status bar until the next one; nothing without a main window.
void ShowStatusMessage(const QString& text);

// The default error handler around every user action: an EError shows its message in the error box,
// a silent abort shows nothing, any other exception shows what it says.
void RunGuarded(const std::function<void()>& action);
