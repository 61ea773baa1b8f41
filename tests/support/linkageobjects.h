#pragma once

// The channels and alarm rows a linkage test makes. Rows may be deleted by
// the model on the way (a QPointer follows them); what is left goes with
// clear().

#include "model/ktchanneldata.h"
#include "services/alarms/alarm_modelitem.h"

#include <QList>
#include <QPointer>
#include <QString>

class LinkageObjects
{
public:
    LinkageObjects() = default;
    LinkageObjects(const LinkageObjects &) = delete;
    LinkageObjects &operator=(const LinkageObjects &) = delete;
    ~LinkageObjects() { clear(); }

    ktChannelData *channel(qulonglong id, qulonglong deviceId, int number, const QString &name)
    {
        auto *made = new ktChannelData;
        made->setId(id);
        made->setName(name);
        made->m_deviceId = deviceId;
        made->m_channelNo = qulonglong(number);
        m_channels << made;
        return made;
    }

    // A starting alarm of the channel.
    alarm_modelitem *row(ktChannelData *channel, int type)
    {
        auto *made = new alarm_modelitem;
        made->channel = channel;
        made->type = type;
        made->isStart = 1;
        m_rows << made;
        return made;
    }

    const QList<ktChannelData *> &channels() const { return m_channels; }
    const QList<QPointer<alarm_modelitem>> &rows() const { return m_rows; }

    void clear()
    {
        for (const QPointer<alarm_modelitem> &row : qAsConst(m_rows))
            delete row.data();
        m_rows.clear();
        qDeleteAll(m_channels);
        m_channels.clear();
    }

private:
    QList<ktChannelData *> m_channels;
    QList<QPointer<alarm_modelitem>> m_rows;
};
