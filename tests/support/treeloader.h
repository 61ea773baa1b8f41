#pragma once

#include "model/kttreemodel.h"
#include "storage/qdatabaseevent.h"

#include <QObject>

// Answers the tree model's two load events (groups, then channels) the way the
// service locator does, so a test can load the tree from a real database.
class TreeLoader : public QObject
{
public:
    explicit TreeLoader(ktTreeModel *model) : m_model(model) {}
    bool groupsDone = false;
    bool channelsDone = false;

protected:
    void customEvent(QEvent *event) override
    {
        auto *done = static_cast<QDataBaseEvent *>(event);
        if (done->eventType() == QDataBaseEvent::GroupTable) {
            m_model->rebuildGroupMap(m_model->groupMapForLoad(), true);
            groupsDone = true;
        } else if (done->eventType() == QDataBaseEvent::GroupChannelTable) {
            m_model->recreateChannels();
            channelsDone = true;
        }
    }

private:
    ktTreeModel *m_model;
};
