/*
 * Frees the log records an event still holds when it is destroyed, unless takeLogs() has emptied
 * the list first.
 */
#include "services/ktlogrecords.h"

KTLogBaseClass::~KTLogBaseClass() = default;

QlogEvent::QlogEvent(int type, const QList<KTLogBaseClass *> &logs, QObject *sender)
    : QEvent(QEvent::Type(type)),
      logs(logs),
      sender(sender)
{
}

QlogEvent::~QlogEvent()
{
    qDeleteAll(logs);
}

QList<KTLogBaseClass *> QlogEvent::takeLogs()
{
    QList<KTLogBaseClass *> taken;
    taken.swap(logs);
    return taken;
}
