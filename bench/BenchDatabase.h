#pragma once
// A fresh database in a scratch folder, with the application data module connected to it, for the
// benchmarks that drive the program's own windows and reports.
#include "db/uDbSchema.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"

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
