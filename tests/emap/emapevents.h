#pragma once

#include "emap/ktemap.h"
#include "emap/ktemapobject.h"
#include "emap/ktemapselectevent.h"

#include <QList>
#include <QObject>
#include <QThread>

#include <memory>
#include <vector>

// Receives the completions of queued e-map selects and keeps what each one
// carried, with the event's own numbers.
class EmapEvents : public QObject
{
public:
    struct Completion
    {
        int type = 0;
        int kind = 0;
        int ok = 0;
        void *data = nullptr;
        std::vector<std::unique_ptr<KTEmap>> maps;
        std::vector<std::unique_ptr<KTEmapObject>> objects;
        bool recordsOnThisThread = true;
    };
    std::vector<Completion> completions;

    QList<qulonglong> mapIds(size_t index) const
    {
        QList<qulonglong> ids;
        for (const auto &map : completions.at(index).maps)
            ids << map->ID;
        return ids;
    }

protected:
    void customEvent(QEvent *event) override
    {
        auto *select = dynamic_cast<KTEmapSelectEvent *>(event);
        if (select == nullptr)
            return;
        Completion done;
        done.type = select->eventType();
        done.kind = select->kind();
        done.ok = select->ok();
        done.data = select->data();
        for (KTEmap *map : KTEmapSelectEvent::takeMaps(event)) {
            done.recordsOnThisThread &= map->thread() == thread();
            done.maps.emplace_back(map);
        }
        for (KTEmapObject *object : KTEmapSelectEvent::takeObjects(event)) {
            done.recordsOnThisThread &= object->thread() == thread();
            done.objects.emplace_back(object);
        }
        completions.push_back(std::move(done));
    }
};
