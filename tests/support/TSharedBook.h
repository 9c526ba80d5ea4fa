#pragma once
// A new book on the test's Firebird server with this process connected to it, and the workstation
// programs started on the same book: they say when they are ready, wait for the start signal (the
// file `go`) and print what they stored.
#include "db/uDmMain.h"
#include "support/TCheckedSql.h"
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
    TCheckedSql Sql();
    // Starts the workstation program with the book's login and the job's arguments, and waits until
    // it is ready for the start signal.
    void Start(QProcess& workstation, const QStringList& job);
    // Waits until the workstation has printed `count` lines; Finish still returns them.
    void WaitForLines(QProcess& workstation, int count);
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
