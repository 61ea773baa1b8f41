#include "services/ktlogtimer.h"

#include "services/ktlog.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <limits>

KTLogTimer::KTLogTimer(QObject *parent)
    : QObject(parent),
      m_timer(new QTimer(this))
{
    // A coarse timer may fire minutes early over a whole day.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &KTLogTimer::autoDelLogs);
}

KTLogTimer::~KTLogTimer() = default;

qint64 KTLogTimer::intervalToNextMidnight(const QDateTime &now)
{
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    return now.secsTo(midnight) * 1000;
}

void KTLogTimer::arm(qint64 intervalMs)
{
    // At least a second, so a run just before midnight does not spin.
    const qint64 bounded = std::min<qint64>(std::max<qint64>(intervalMs, 1000), std::numeric_limits<int>::max());
    m_timer->start(int(bounded));
}

bool KTLogTimer::isActive() const
{
    return m_timer->isActive();
}

int KTLogTimer::interval() const
{
    return m_timer->interval();
}

void KTLogTimer::autoDelLogs()
{
    KTLog::instance()->deleteExpiredLogs(QDateTime::currentDateTime(), this);
}
