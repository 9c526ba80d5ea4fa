/*
 * A 10 ms timer polls for a modal window not seen before and answers it with the next answer. Only
 * one guard waits at a time, so making a new guard stops the last one.
 */
#include "support/TAnsweredModal.h"

#include <gtest/gtest.h>

#include <QApplication>

TAnsweredModal* TAnsweredModal::s_waiting = nullptr;

// The caller's own modal window is marked seen, so it is never answered.
TAnsweredModal::TAnsweredModal(std::vector<TModalAnswer> answers, std::source_location where)
    : m_answers(std::move(answers)), m_where(where) {
    if (QWidget* open = QApplication::activeModalWidget()) m_seen << open;
    if (s_waiting) s_waiting->Stop();
    s_waiting = this;
    WaitForNext();
}

TAnsweredModal::~TAnsweredModal() { Stop(); }

// Polled, not fired once: the code under test may let events run before its window opens.
void TAnsweredModal::WaitForNext() {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QObject::connect(timer.get(), &QTimer::timeout, [this] { AnswerIfOpen(); });
    timer->start();
    m_timers.push_back(std::move(timer));
}

void TAnsweredModal::AnswerIfOpen() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || m_seen.contains(modal)) return;
    m_seen << modal;
    m_timers.back()->stop();
    // The next timer starts before this answer runs, so a window opened inside the answer is still
    // caught.
    const TModalAnswer& answer = m_answers[m_given++];
    if (m_given < m_answers.size()) WaitForNext();
    else if (s_waiting == this) s_waiting = nullptr;
    answer(modal);
}

// It fails only while its last timer still runs, that is, while an expected window never came.
void TAnsweredModal::Stop() {
    if (s_waiting == this) s_waiting = nullptr;
    if (m_timers.empty() || !m_timers.back()->isActive()) return;
    m_timers.back()->stop();
    ADD_FAILURE_AT(m_where.file_name(), int(m_where.line()))
        << "modal window " << m_given + 1 << " of " << m_answers.size() << " never opened";
}
