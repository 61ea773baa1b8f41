#pragma once

#include <QObject>

class QDateTime;
class QTimer;

// Runs the clean-up of expired log entries at every midnight: its timer,
// armed by KTLog::deleteExpiredLogs, runs autoDelLogs, which deletes and arms
// it again for the following midnight.
class KTLogTimer : public QObject
{
    Q_OBJECT
public:
    explicit KTLogTimer(QObject *parent = nullptr);
    ~KTLogTimer() override;

    // Whole seconds from now to the next day's 00:00:00, in milliseconds.
    static qint64 intervalToNextMidnight(const QDateTime &now);

    // (Re)starts the timer with that interval; it repeats until armed again.
    void arm(qint64 intervalMs);
    bool isActive() const;
    int interval() const;

public slots:
    void autoDelLogs();

private:
    QTimer *m_timer = nullptr;
};
