#pragma once
// Making a new, empty Pelbanor database from the shipped schema and seed rows.
#include "db/uFbClient.h"

#include <QStringList>

// Creates the database (a local file, or server:path) and fills in the schema, the seed rows and
// the city list. Refuses an existing file; a half-made database is dropped again.
void CreateDatabase(const QString& connectionString, const TFbLogin& login);
