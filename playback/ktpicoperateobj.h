#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class DeviceIteminfo;

// Carries the picture search of devices reached over the SDK road: one page
// request at a time goes into the device's face parameter session, and the
// page of pictures with the search's total comes back as a session event.
// The device sessions hand it every such event of every device; only the
// answers of the current search's session are taken.
class KTPicOperateObj : public QObject
{
    Q_OBJECT
public:
    explicit KTPicOperateObj(QObject *parent = nullptr);
    ~KTPicOperateObj() override;

    // A new search; earlier pages still on their way are not taken.
    void setSearch(const QString &start, const QString &end, const QJsonArray &channels, quint64 typeBits,
                   DeviceIteminfo *device);
    // Writes the request for page (from 0) into the device's face parameter
    // session; false when nothing could be sent (no device, no device object
    // or no open session), so no answer will come.
    bool requestPage(int page);

    int totalCount() const { return m_totalCount; }
    // The picture objects of the last page taken.
    QList<QJsonObject> pictures() const { return m_pictures; }
    DeviceIteminfo *device() const { return m_device; }

signals:
    void updatePicPageCountReq(int total);
    void updatePlayBackPicForPageReq();

protected:
    void customEvent(QEvent *event) override;

private:
    // One request that waits for its answer; the session answers in order.
    struct Pending
    {
        quint64 search = 0;
        int page = 0;
    };

    QList<QJsonObject> m_pictures;
    int m_totalCount = 0;
    QString m_startTime;
    QString m_endTime;
    QJsonArray m_channels;
    quint64 m_typeBits = 0;
    QPointer<DeviceIteminfo> m_device;
    void *m_session = nullptr;
    quint64 m_search = 0;
    QList<Pending> m_pending;
};
