#pragma once
// A new book on the test's Firebird server with this process connected to it, and the workstation
// programs started on the same book: they wait for the start signal (the file `go`) and print what
// they stored.
#include "db/uDmMain.h"
#include "support/TFirebirdServer.h"
#include "support/TMessageRecorder.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

class TDbHelper;

class TSharedBook : public ::testing::Test {
protected:
    explicit TSharedBook(const QString& workerPath) : m_worker(workerPath) {}
    void SetUp() override;
    TDbHelper& Helper();
    // Starts the workstation program with the book's login and the job's arguments.
    void Start(QProcess& workstation, const QStringList& job);
    // Waits for the workstation to end well; the lines it printed.
    QStringList Finish(QProcess& workstation);

    TFirebirdServer server;
    TMessageRecorder messages;
    TdmMain dataModule;
    QString database;
    QString go = server.Folder() + "/go";

private:
    QString m_worker;
};
