#pragma once
// Answers the modal windows that open while the guard lives, one answer per window in the order they
// open. The test fails when a window never opened before the guard goes out of scope or the next
// guard is made; the guard's timers stop then, so it never answers a window meant for a later guard
// or test (all tests share one application).
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <source_location>
#include <vector>

using TModalAnswer = std::function<void(QWidget*)>;

class TAnsweredModal {
public:
    explicit TAnsweredModal(TModalAnswer answer, std::source_location where = std::source_location::current())
        : TAnsweredModal(std::vector<TModalAnswer>{std::move(answer)}, where) {}
    explicit TAnsweredModal(std::vector<TModalAnswer> answers,
                            std::source_location where = std::source_location::current());
    ~TAnsweredModal();
    TAnsweredModal(const TAnsweredModal&) = delete;
    TAnsweredModal& operator=(const TAnsweredModal&) = delete;

private:
    void WaitForNext();
    void AnswerIfOpen();
    void Stop();

    static TAnsweredModal* s_waiting; // the guard with windows still to come

    std::vector<TModalAnswer> m_answers;
    size_t m_given = 0;
    std::source_location m_where;
    QList<QPointer<QWidget>> m_seen; // the caller's own modal window, and the windows answered
    // One timer per window: a window that opens inside an earlier answer is answered while that
    // answer still runs, and a timer never fires inside its own handler.
    std::vector<std::unique_ptr<QTimer>> m_timers;
};
