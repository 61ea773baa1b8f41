#pragma once

#include <QObject>

// Runs the periodic clean-up of expired log entries.
class KTLogTimer : public QObject
{
    Q_OBJECT
public:
    explicit KTLogTimer(QObject *parent = nullptr);
    ~KTLogTimer() override;
};
