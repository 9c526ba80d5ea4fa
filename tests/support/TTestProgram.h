#pragma once
// A program folder whose Settings.ini names a fresh database, with the application data module
// (dmMain) over it and a recorder answering the message boxes.
#include "db/uDmMain.h"
#include "support/TMessageRecorder.h"
#include "support/TTestDatabase.h"

#include <memory>

class TTestProgram {
public:
    TTestProgram();
    ~TTestProgram();

    TTestDatabase& Database() { return m_database; }
    TDmPelbanor& Module() { return dmMain->DatabaseModule(); }
    QString UserName() const { return dmMain->UserName(); }
    TCheckedSql Sql() { return TCheckedSql(Module().Connection()); }
    TMessageRecorder& Messages() { return m_messages; }
    QString Folder() const { return m_database.Folder(); }

private:
    TTestDatabase m_database;
    TMessageRecorder m_messages;
    std::unique_ptr<TdmMain> m_dataModule;
};

// Types the text into the widget as key presses, any letter included.
void TypeText(QWidget* widget, const QString& text);
