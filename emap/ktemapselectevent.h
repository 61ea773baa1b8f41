#pragma once

#include "storage/qdatabaseevent.h"

#include <QList>
#include <QPointer>

#include <memory>

class KTEmap;
class KTEmapObject;

// Completion of a queued e-map select: type 1049 (maps) or 1050 (objects),
// value 3, value2 1 when the statement ran and 0 when it failed. The event
// carries the records its task read, so no list of the receiver is touched
// from the database thread; the receiver takes them (and owns them from
// then on). Records nobody took are freed with the event.
class KTEmapSelectEvent : public QDataBaseEvent
{
public:
    static constexpr int MapsSelected = 1049;
    static constexpr int ObjectsSelected = 1050;

    KTEmapSelectEvent(int type, bool ran, void *receiver);
    ~KTEmapSelectEvent() override;
    KTEmapSelectEvent(const KTEmapSelectEvent &) = delete;
    KTEmapSelectEvent &operator=(const KTEmapSelectEvent &) = delete;

    // The records of event when it is such a completion; empty otherwise.
    static QList<KTEmap *> takeMaps(QEvent *event);
    static QList<KTEmapObject *> takeObjects(QEvent *event);

    // Called by the task on the database thread: hands the event to receiver
    // on the application's thread, in order with the other completions; when
    // the receiver is gone by then, the event and its records are freed.
    static void post(std::unique_ptr<KTEmapSelectEvent> event, const QPointer<QObject> &receiver);

    QList<KTEmap *> maps;
    QList<KTEmapObject *> objects;
};
