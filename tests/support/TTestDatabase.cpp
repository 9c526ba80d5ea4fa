/*
 * Creates TEST.GDB in a scratch folder with the module's default login and installs an
 * end-application hook that only counts calls. It then connects a fresh module through the
 * settings. The destructor drops the module before clearing the hook.
 */
#include "support/TTestDatabase.h"

#include "db/uDbSchema.h"
#include "db/uDbUiHooks.h"

TFbLogin TTestDatabase::Login() {
    return TFbLogin{QString::fromLatin1(TDmPelbanor::kDefaultUser), QString::fromLatin1(TDmPelbanor::kDefaultPassword)};
}

TTestDatabase::TTestDatabase() : m_path(m_folder.filePath(QStringLiteral("TEST.GDB"))) {
    CreateDatabase(m_path, Login());
    // The hook is set before the module exists, so end requests made while connecting are counted
    // too.
    DbUiHooks().endApplication = [this] { ++m_endRequests; };
    m_module = std::make_unique<TDmPelbanor>();
    TDataBaseSettings settings;
    settings.Alias = QString::fromLatin1(TDmPelbanor::kAlias);
    settings.Database = m_path;
    settings.User = Login().user;
    settings.Password = Login().password;
    m_module->ApplySettings(settings);
    m_module->Connect();
}

TTestDatabase::~TTestDatabase() {
    // The module goes first, before the hook that captures this is cleared.
    m_module.reset();
    DbUiHooks().endApplication = nullptr;
}
