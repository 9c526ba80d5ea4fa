/*
 * Reads every user table of a book in one read-only transaction. Each row becomes text joined with
 * '|'.
 */
#include "support/TBookRows.h"

#include "db/uFbClient.h"

QMap<QString, QStringList> EveryRow(const QString& database) {
    TFbConnection connection;
    connection.Attach(database, TFbLogin{QStringLiteral("SYSDBA"), QString()});
    TFbTransaction transaction(connection, TTransactionKind::ReadOnly);
    QMap<QString, QStringList> rows;
    QStringList tables;
    {
        // Only user tables: system relations and views are left out.
        TFbStatement list(connection, "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG=0 AND RDB$VIEW_BLR IS NULL");
        list.Open(transaction);
        while (list.Fetch()) tables << list.Value(0).toString();
    }
    for (const QString& table : tables) {
        TFbStatement select(connection, "SELECT * FROM " + table);
        select.Open(transaction);
        while (select.Fetch()) {
            QStringList values;
            for (int column = 0; column < select.ColumnCount(); ++column) values << select.Value(column).toString();
            rows[table] << values.join('|');
        }
        // Sorting makes two reads compare equal whatever order the engine returns rows in.
        rows[table].sort();
    }
    return rows;
}
