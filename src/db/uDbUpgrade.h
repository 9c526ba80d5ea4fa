#pragma once
// Brings a book to the current schema: the steps of upgrade.sql, each run only when its object is
// missing (or, for a DROP, still there). New books run them too, so an upgraded book and a new one
// end up alike.
#include "db/uFbClient.h"

#include <QStringList>

// The role the program's users work through on a server.
inline constexpr const char* kPenztarosRole = "PELBANOR_PENZTAROS";

// The CREATE and DROP steps the book still lacks, one line each ("CREATE TRIGGER TRPENZTARFEJ_BI").
QStringList PendingUpgradeSteps(TFbConnection& connection);

// Runs the pending steps and the grants, each DDL statement committed on its own; a failure stops with
// EDbError (the steps done stay, and a new run goes on from there). The steps it ran.
QStringList UpgradeSchema(TFbConnection& connection);

// The book keeps its rules itself: its protecting exceptions, triggers, closing procedure and role
// are all there.
bool BookIsProtected(TFbConnection& connection);
