#pragma once
#include "db/uMintaDm.h"

// The program's database module: the database named in Settings.ini under the alias PELBANORDB.
class TDmPelbanor : public TMintaDm {
    Q_OBJECT
public:
    static constexpr const char* kAlias = "PELBANORDB";
    // Defaults of the login settings USER_PELBANORDB and PASSWORD_PELBANORDB in [SYSTEM].
    static constexpr const char* kDefaultUser = "SYSDBA";
    static constexpr const char* kDefaultPassword = "quintbark";

    using TMintaDm::TMintaDm;
    void LoadSettings() override;
};

// The database settings as Settings.ini gives them.
TDataBaseSettings ReadDatabaseSettings();

// [SYSTEM] LOGIN_PELBANORDB=1 with a server: each person logs in at start with their own login.
bool PersonalLoginAsked(const TDataBaseSettings& settings);
