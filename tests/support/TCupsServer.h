#pragma once
// A real print queue: the CUPS scheduler with a queue "PDF" that writes every job as a PDF file into
// $HOME/PDF. Uses a scheduler that already runs, or starts one and stops it again; a queue it added
// is removed again.
#include <QProcess>
#include <QString>
#include <QStringList>

class TCupsServer {
public:
    static constexpr const char* kQueue = "PDF";

    TCupsServer();
    ~TCupsServer();

    // Empty when the queue takes jobs; otherwise what went wrong.
    const QString& Error() const { return m_error; }
    // The PDF files the queue has written so far.
    QStringList WrittenFiles() const;
    // Waits until the queue has written `count` files beyond those in `before`; returns the new ones.
    QStringList WaitForNewFiles(const QStringList& before, int count, int timeoutMs = 30000) const;

private:
    bool Start();

    QString m_error;
    QProcess m_scheduler;
    bool m_addedQueue = false;
};
