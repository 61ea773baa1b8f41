/*
 * Carries the records of a queued select from the database thread to the receiver on the
 * application's thread. The sender fills the lists and calls post; the receiver's event handler
 * then empties them with takeMaps or takeObjects, which passes ownership to it.
 */
#include "emap/ktemapselectevent.h"

#include "emap/ktemap.h"
#include "emap/ktemapobject.h"

#include <QCoreApplication>
#include <QThread>

KTEmapSelectEvent::KTEmapSelectEvent(int type, bool ran, void *receiver)
    : QDataBaseEvent(type, 3, ran ? 1 : 0, receiver)
{
}

KTEmapSelectEvent::~KTEmapSelectEvent()
{
    qDeleteAll(maps);
    qDeleteAll(objects);
}

QList<KTEmap *> KTEmapSelectEvent::takeMaps(QEvent *event)
{
    auto *select = dynamic_cast<KTEmapSelectEvent *>(event);
    if (select == nullptr)
        return {};
    // The swap leaves the event's list empty, so its destructor frees nothing the caller now
    // holds, and a second take returns an empty list.
    QList<KTEmap *> taken;
    taken.swap(select->maps);
    return taken;
}

QList<KTEmapObject *> KTEmapSelectEvent::takeObjects(QEvent *event)
{
    auto *select = dynamic_cast<KTEmapSelectEvent *>(event);
    if (select == nullptr)
        return {};
    QList<KTEmapObject *> taken;
    taken.swap(select->objects);
    return taken;
}

void KTEmapSelectEvent::post(std::unique_ptr<KTEmapSelectEvent> event, const QPointer<QObject> &receiver)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (event == nullptr || receiver.isNull() || application == nullptr)
        return;
    // The records were made on this thread; they live on the receiver's side.
    for (KTEmap *map : qAsConst(event->maps))
        map->moveToThread(application->thread());
    for (KTEmapObject *object : qAsConst(event->objects))
        object->moveToThread(application->thread());
    QMetaObject::invokeMethod(
        application,
        [receiver, event = std::move(event)]() mutable {
            // Tested again because the receiver may be destroyed while this call waits in the
            // queue; once released, the event belongs to Qt, which deletes it after delivery.
            if (receiver)
                QCoreApplication::postEvent(receiver.data(), event.release());
        },
        Qt::QueuedConnection);
}
