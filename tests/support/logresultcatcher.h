#pragma once

#include "services/ktlogrecords.h"

#include <QEvent>
#include <QList>
#include <QObject>
#include <QStringList>

// Stands where a log page would: takes every log result event it is sent,
// one Result per event, with the rows' texts column by column.
class LogResultCatcher : public QObject
{
public:
    struct Result
    {
        QStringList times;
        QStringList types;
        QStringList channels;
        QStringList contents;
        QStringList devices;
    };
    QList<Result> results;

protected:
    void customEvent(QEvent *event) override
    {
        if (event->type() != QEvent::Type(QlogEventType))
            return;
        const QList<KTLogBaseClass *> logs = static_cast<QlogEvent *>(event)->takeLogs();
        Result result;
        for (KTLogBaseClass *log : logs) {
            result.times << log->happenTime;
            result.types << log->typeName;
            result.channels << log->channelName;
            result.contents << log->description;
            result.devices << log->deviceName;
        }
        qDeleteAll(logs);
        results << result;
    }
};
