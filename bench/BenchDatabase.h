#pragma once
// A fresh database in a scratch folder, with the application data module connected to it, for the
// benchmarks that drive the program's own windows and reports.
#include "cashdesk/uDemoBook.h"
#include "db/uDbHelper.h"
#include "db/uDbSchema.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"

#include "BenchBooks.h"
#include "BenchSupport.h"

#include <QDate>
#include <QTemporaryDir>


class TBenchBook {
public:
    TBenchBook() {
        const TFbLogin login{TDmPelbanor::kDefaultUser, TDmPelbanor::kDefaultPassword};
        CreateDatabase(m_folder.filePath("BENCH.GDB"), login);
        m_dataModule.ConnectTo(TDataBaseSettings{"PELBANORDB", "", m_folder.filePath("BENCH.GDB"), login.user, login.password});
    }
    QString Folder() const { return m_folder.path(); }
    TFbConnection& Connection() { return m_dataModule.DatabaseModule().Connection(); }

private:
    QTemporaryDir m_folder;
    TdmMain m_dataModule;
};

inline TDataBaseSettings BenchSettingsOf(const QString& path) {
    return TDataBaseSettings{"PELBANORDB", "", path, TDmPelbanor::kDefaultUser, TDmPelbanor::kDefaultPassword};
}

// The sample book in a file of its own in the folder, nobody attached to it afterwards.
inline QString MakeSampleBook(const QTemporaryDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    CreateDatabase(path, TFbLogin{TDmPelbanor::kDefaultUser, TDmPelbanor::kDefaultPassword});
    TdmMain dataModule;
    dataModule.ConnectTo(BenchSettingsOf(path));
    WriteDemoBook(dmMain->DatabaseModule(), QDate::currentDate());
    UnpinClock();
    return path;
}
