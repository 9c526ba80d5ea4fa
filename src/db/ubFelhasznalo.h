#pragma once
#include <QString>

// The current user. There is no log-in: the name stays empty, so every "who" column gets an empty text.
class TFelh {
public:
    QString Name;
    QString UserSetting(const QString& kind, const QString& formName) const { return QString(); }
};
