#pragma once

#include <QString>
#include <QVariant>

// One user setting: its key in the user INI file ("group/name") and the typed
// default every reader uses, so that all parts agree on the default.
class ConfigItem
{
public:
    ConfigItem() = default;
    ConfigItem(const QString &key, const QVariant &defaultValue)
        : key(key), defaultValue(defaultValue) {}

    QString key;
    QVariant defaultValue;
};
