/*
 * Sends messages without needing any window. Each message becomes a request that goes first to a
 * responder set by a test or a job, then to the message-box handler the windows install. With
 * neither set, the message is printed to stderr. Status messages go to a receiver the windows set
 * and are dropped when there is none.
 */
#include "appcore/uToolMessage.h"

#include "toolkit/uToolErrors.h"

#include <cstdio>

namespace {
TMessageResponder g_responder;
TMessageResponder g_boxes;
std::function<void(const QString&)> g_statusMessage;

// CRLF is replaced before lone CR, so "a\r\nb" gives one break, not two.
QString LineBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Without a window nobody can answer: the text goes to stderr and a question is declined.
int Windowless(const TMessageRequest& request) {
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(request.caption), qUtf8Printable(request.text));
    if (request.kind != TMessageKind::Question) return AnswerOk;
    // Example: kind 1 (Igen/Nem) gets AnswerNo, while kinds 2 and above, which have Mégsem, get
    // AnswerCancel.
    return request.questionKind >= kAnswerYesNoCancel ? AnswerCancel : AnswerNo;
}

int Ask(TMessageKind kind, const QString& caption, const QString& text, int questionKind, QWidget* owner) {
    // The owner is passed on as given; a null owner is not replaced.
    const TMessageRequest request{kind, caption, LineBreaks(text), questionKind, owner};
    if (g_responder) return g_responder(request);
    return g_boxes ? g_boxes(request) : Windowless(request);
}
} // namespace

void SetMessageResponder(TMessageResponder responder) { g_responder = std::move(responder); }

void SetMessageBoxes(TMessageResponder boxes) { g_boxes = std::move(boxes); }

void SetStatusMessageReceiver(std::function<void(const QString&)> receiver) { g_statusMessage = std::move(receiver); }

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
    if (g_statusMessage) g_statusMessage(text);
}

// An EAbort is swallowed silently. The other exceptions go to ShowError, and so through the same
// responder chain, ending at stderr when nothing else is set.
void RunGuarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const EAbort&) {
    } catch (const EError& error) {
        ShowError(error.Message());
    } catch (const std::exception& error) {
        ShowError(QStringLiteral("Váratlan hiba történt, a művelet nem fejeződött be.\r") + QString::fromUtf8(error.what()));
    }
}
