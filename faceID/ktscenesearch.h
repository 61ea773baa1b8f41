#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>

class DeviceIteminfo;

// The statistics search page of the occupancy window (its search tab). It
// keeps its channel and group lists current from the window's real-time
// replies and takes the reply of its own statistics search from the window.
class ktSceneSearch : public QWidget
{
    Q_OBJECT
public:
    explicit ktSceneSearch(QWidget *parent = nullptr);

    // The device the searches go to; null until the window binds one, and
    // again when it is deleted.
    void setDevice(DeviceIteminfo *device);
    DeviceIteminfo *device() const { return m_device; }

    // Every reply of the real-time query, whatever its outcome.
    void onRealTimeReply(const QJsonObject &reply);
    // The reply of the page's own search (only usable ones reach it).
    void onStatisticsReply(const QJsonObject &reply);

    // The channels and groups of the last usable real-time reply.
    const QList<int> &channels() const { return m_channels; }
    const QList<int> &groups() const { return m_groups; }
    const QJsonObject &lastStatistics() const { return m_lastStatistics; }

signals:
    void startWaitsig(QWidget *parent);

private:
    DeviceIteminfo *m_device = nullptr;
    QList<int> m_channels;
    QList<int> m_groups;
    QJsonObject m_lastStatistics;
};
