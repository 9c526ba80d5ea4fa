/*
 * Installs a responder that records every message request. Anything but a question gets AnswerOk,
 * and a question gets the oldest queued answer, or AnswerYes when none is queued. The destructor
 * uninstalls it.
 */
#include "support/TMessageRecorder.h"

TMessageRecorder::TMessageRecorder() {
    SetMessageResponder([this](const TMessageRequest& request) {
        m_messages.append(request);
        if (request.kind != TMessageKind::Question) return int(AnswerOk);
        return m_answers.isEmpty() ? int(AnswerYes) : m_answers.takeFirst();
    });
}

TMessageRecorder::~TMessageRecorder() { SetMessageResponder(nullptr); }
