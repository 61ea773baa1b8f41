#pragma once

#include <QObject>

// Watches the receivers of device results: when one is destroyed, every
// registration that could still post to it is cleared, on the destroying
// thread, before its memory goes.
class DevReceiverWatch : public QObject
{
    Q_OBJECT
public:
    static DevReceiverWatch *instance();

    void watch(QObject *receiver);

private:
    DevReceiverWatch() = default;
    void receiverDestroyed(QObject *receiver);
};
