#pragma once
// The program's two kinds of exception: a silent abort that unwinds a user action
// without a message, and an error that carries the text shown to the user.
#include <QString>
#include <stdexcept>

class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "EAbort"; }
};

class EError : public std::runtime_error {
public:
    explicit EError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& Message() const { return m_message; }

private:
    QString m_message;
};
