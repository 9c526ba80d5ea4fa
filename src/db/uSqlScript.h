#pragma once
// The SQL scripts shipped inside the program: read from the resources and split into statements.
#include <QString>
#include <QStringList>

// A script of the schema folder by its file name; throws EError when it is missing.
QString ReadSchemaScript(const QString& name);
// Statements of a script, split at ";" or at the terminator a SET TERM line names.
QStringList SplitSqlScript(const QString& script);
