#pragma once
// Answers the program's message boxes in tests: records each box and replies from a queue
// (Yes when the queue is empty).
#include "appcore/uToolMessage.h"
#include "support/QtPrinters.h"

#include <QList>

class TMessageRecorder {
public:
    TMessageRecorder();
    ~TMessageRecorder();

    void AnswerNext(int answer) { m_answers.append(answer); }
    const QList<TMessageRequest>& Messages() const { return m_messages; }
    const TMessageRequest& Last() const { return m_messages.last(); }
    bool Empty() const { return m_messages.isEmpty(); }
    void Clear() { m_messages.clear(); }

private:
    QList<TMessageRequest> m_messages;
    QList<int> m_answers;
};
