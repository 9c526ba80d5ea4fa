#pragma once
// A fresh database in a scratch folder, with the application data module connected to it, for the
// benchmarks that drive the program's own windows and reports.
#include "cashdesk/uDemoBook.h"
#include "db/uDbHelper.h"
#include "db/uDbSchema.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"

#include "BenchSupport.h"

#include <QDate>
#include <QTemporaryDir>

#include <functional>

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

// A book file of its own in the folder, nobody attached to it afterwards: the sample book when no
// vouchers are asked for, else that many generated open vouchers of their own desk, and whatever
// `complete` adds to them.
inline QString MakeBenchBook(const QTemporaryDir& folder, const QString& name, int vouchers,
                             const std::function<void(TFbConnection&, const QString& desk)>& complete = nullptr) {
    const QString path = folder.filePath(name);
    CreateDatabase(path, TFbLogin{TDmPelbanor::kDefaultUser, TDmPelbanor::kDefaultPassword});
    TdmMain dataModule;
    dataModule.ConnectTo(BenchSettingsOf(path));
    if (vouchers == 0) {
        WriteDemoBook(QDate::currentDate());
        UnpinClock();
        return path;
    }
    const QString desk = SizedDesk(vouchers);
    dataModule.DatabaseModule().GetDbHelper().ExecOrFail({QString("INSERT INTO TBALAPDEV (DEV, DEVMEGN) VALUES ('%1', 'Próba')").arg(desk)});
    dataModule.DatabaseModule().Connection().ExecuteImmediate(GeneratedVouchersSql(desk, vouchers));
    if (complete) complete(dataModule.DatabaseModule().Connection(), desk);
    return path;
}
