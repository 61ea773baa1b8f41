#pragma once

#include <QObject>

// The local recording schedules and strategies of the channels.
class localrecordscheduleModelMng : public QObject
{
    Q_OBJECT
public:
    explicit localrecordscheduleModelMng(QObject *parent = nullptr);
    ~localrecordscheduleModelMng() override;

    // Reloads the schedules and strategies; posts 1046 to the receiver.
    void loadAll(QObject *receiver);
};
