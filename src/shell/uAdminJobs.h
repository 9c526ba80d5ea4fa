#pragma once
// The owner's jobs on a book from the command line: bringing it to the current schema and managing
// the personal logins of a server book. The owner's login comes from ISC_USER and ISC_PASSWORD,
// never from the command line.
#include <QStringList>

// "--upgrade-database [PATH]": a proven backup first, then the pending steps; nothing when none.
int UpgradeDatabaseJob(const QStringList& arguments);
// "--add-user NAME", "--remove-user NAME", "--list-users".
int UserAdminJob(const QStringList& arguments);

// The options these jobs answer to.
QStringList AdminJobOptions();
bool IsAdminJob(const QStringList& arguments);
