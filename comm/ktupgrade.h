#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

class DeviceIteminfo;
class devBase;

// A session's firmware-upgrade record: which way the device was last asked
// (HTTP message 615 or the FTP remote test 626), whether the question was the
// automatic one after login, and the offer kept for later.
class ktUpgrade : public QObject
{
    Q_OBJECT
public:
    explicit ktUpgrade(QObject *parent = nullptr);

    // The automatic check after login; the remote-test context of the FTP way,
    // or null (also without a session or capability wrapper).
    void *queryUpgradeInfo(DeviceIteminfo *device);
    // Asks again the way the last query went; an FTP remote test replaces
    // the one in *context. The answer goes to m_Device.
    void requestOnlineUpgrade(devBase *device, void **context);
    void releaseContext(devBase *device, void **context);
    // The FTP upgrade message built from the remote test's result text; an
    // empty object for a text that is not a JSON object.
    QJsonObject parseUpgradeInfo(const QString &text);
    // "NewFtpUpgradeFile" of an FTP upgrade message; -1 for any other message.
    static int ftpUpgradeReason(const QJsonObject &message);

    bool m_bFtpWay = false;
    bool m_bAutoQuery = false;
    int m_VendorType = 0;
    DeviceIteminfo *m_Device = nullptr;
    QJsonObject m_LastFtpInfo;
    QJsonObject m_StoredOffer;
};
