#pragma once
// The application data module: the door through which every window reaches the database module.
#include "db/ubFelhasznalo.h"

#include <QObject>

#include <memory>

class TDmPelbanor;
class TDbMemTableCache;

class TdmMain : public QObject {
    Q_OBJECT
public:
    explicit TdmMain(QObject* parent = nullptr);
    ~TdmMain() override;

    // Created, set up and connected on the first request; the same instance afterwards.
    TDmPelbanor& DatabaseModule();
    // Makes the database module for the given settings instead of those of Settings.ini.
    void ConnectTo(const struct TDataBaseSettings& settings);
    TFelh& CurrentUser() { return m_user; }
    QString UserName() const { return m_user.Name; }
    TDbMemTableCache& RecordCache();
    QString GetRecent(const QString& function);
    void ClearAllCaches();

private:
    TFelh m_user;
    std::unique_ptr<TDmPelbanor> m_databaseModule;
};

// The one instance, set while it lives.
extern TdmMain* dmMain;
