#pragma once
// SQL a test runs itself to set up or look at the book: each statement in a transaction of its own,
// and a statement the database refuses throws (std::runtime_error) with its text and the engine's
// message, so a failed query never reads as zero or empty.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class TFbConnection;

class TCheckedSql {
public:
    explicit TCheckedSql(TFbConnection& connection) : m_connection(connection) {}

    // Named parameters (":NAME") take the values given for them.
    void Exec(const QString& sql, const QList<QPair<QString, QVariant>>& params = {}) const;
    // The first column of the first row; NULL (an invalid QVariant) when there is no row.
    QVariant Value(const QString& sql) const;
    qint64 Integer(const QString& sql) const { return Value(sql).toLongLong(); }
    double Float(const QString& sql) const { return Value(sql).toDouble(); }
    QString String(const QString& sql) const { return Value(sql).toString(); }
    // The first column of every row, as text.
    QStringList Strings(const QString& sql) const;

private:
    TFbConnection& m_connection;
};
