#pragma once
// A fresh database file from the shipped schema in a scratch folder, and a database module
// connected to it through the embedded engine.
#include "db/uDmPelbanor.h"
#include "support/TCheckedSql.h"

#include <QTemporaryDir>

#include <memory>

class TTestDatabase {
public:
    TTestDatabase();
    ~TTestDatabase();

    const QString& Path() const { return m_path; }
    QString Folder() const { return m_folder.path(); }
    TDmPelbanor& Module() { return *m_module; }
    TCheckedSql Sql() { return TCheckedSql(m_module->Connection()); }
    int EndRequests() const { return m_endRequests; }

    static TFbLogin Login();

private:
    QTemporaryDir m_folder;
    QString m_path;
    std::unique_ptr<TDmPelbanor> m_module;
    int m_endRequests = 0;
};
