#pragma once
#include <QString>

// The current user: empty unless a person logged in with their own login on a server book, so by
// default every "who" column gets an empty text.
class TFelh {
public:
    QString Name;
    QString UserSetting(const QString& kind, const QString& formName) const { return QString(); }
};
