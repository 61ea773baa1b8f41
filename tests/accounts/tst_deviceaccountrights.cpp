// The rights a device grants its own account, as the client reads them from
// the login's device information: the "User…" flag comes as a JSON number and
// the channel word (or its extension words past channel 31) names the
// channels.
#include "comm/deviceiteminfo.h"
#include "model/ktchanneldata.h"
#include "services/ktcuruserright.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

namespace DeviceAccountRightsTest {

DeviceIteminfo *g_device = nullptr;

DeviceIteminfo *lookup(qulonglong id)
{
    return g_device != nullptr && g_device->ID == id ? g_device : nullptr;
}

} // namespace DeviceAccountRightsTest

class tst_DeviceAccountRights : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void liveViewOfADeviceWithoutHttp_data();
    void liveViewOfADeviceWithoutHttp();
};

void tst_DeviceAccountRights::initTestCase()
{
    deviceLoginMode = 0;
    ktChannelData::setDeviceLookup(&DeviceAccountRightsTest::lookup);
}

void tst_DeviceAccountRights::cleanupTestCase()
{
    ktChannelData::setDeviceLookup(nullptr);
}

void tst_DeviceAccountRights::liveViewOfADeviceWithoutHttp_data()
{
    QTest::addColumn<QJsonObject>("info");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("allowed");
    const QJsonObject granted{{"UserPreview", 1}, {"PreviewChannel", 0x0f}};
    QTest::newRow("flag 1, channel in the word") << granted << 3 << true;
    QTest::newRow("flag 1, channel not in the word") << granted << 4 << false;
    QTest::newRow("flag 0") << QJsonObject{{"UserPreview", 0}, {"PreviewChannel", 0x0f}} << 0 << false;
    QTest::newRow("no flag") << QJsonObject{{"PreviewChannel", 0x0f}} << 0 << false;
    QTest::newRow("flag true") << QJsonObject{{"UserPreview", true}, {"PreviewChannel", 0x0f}} << 0 << true;
    QTest::newRow("flag false") << QJsonObject{{"UserPreview", false}, {"PreviewChannel", 0x0f}} << 0 << false;
    QTest::newRow("every bit as -1") << QJsonObject{{"UserPreview", 1}, {"PreviewChannel", -1}} << 31 << true;
    QTest::newRow("channel 33 in the first extension word")
        << QJsonObject{{"UserPreview", 1}, {"PreviewChannel", 0}, {"PreviewChannel_EX", QJsonArray{2}}} << 33 << true;
    QTest::newRow("channel past the extension words")
        << QJsonObject{{"UserPreview", 1}, {"PreviewChannel", -1}, {"PreviewChannel_EX", QJsonArray{-1}}} << 64
        << false;
}

void tst_DeviceAccountRights::liveViewOfADeviceWithoutHttp()
{
    QFETCH(QJsonObject, info);
    QFETCH(int, channel);
    QFETCH(bool, allowed);
    DeviceIteminfo device(false);
    device.ID = 5;
    device.FactoryType = 0;
    device.m_IsHttps = 2;
    device.m_DevInfo = info;
    DeviceAccountRightsTest::g_device = &device;
    ktChannelData node;
    node.m_deviceId = 5;
    node.m_channelNo = static_cast<qulonglong>(channel);
    KTUser admin;
    admin.Type = 0;
    KTCurUserRight rights(&admin);
    QCOMPARE(rights.canLiveView(&node), allowed);
    DeviceAccountRightsTest::g_device = nullptr;
}

QTEST_GUILESS_MAIN(tst_DeviceAccountRights)
#include "tst_deviceaccountrights.moc"
