#pragma once
// Every row of every table of a local book, as text, table by table: what a backup, a restore or an
// upgrade must keep.
#include <QMap>
#include <QStringList>

QMap<QString, QStringList> EveryRow(const QString& database);
