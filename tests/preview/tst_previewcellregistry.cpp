#include "comm/deviceiteminfo.h"
#include "model/ktchanneldata.h"
#include "preview/previewcellregistry.h"

#include <QHash>
#include <QtTest>

#include <memory>

using CellList = QList<PreviewVideo *>;

namespace {
// The device sessions the channels of the test find by device ID.
QHash<qulonglong, DeviceIteminfo *> &knownDevices()
{
    static QHash<qulonglong, DeviceIteminfo *> devices;
    return devices;
}

DeviceIteminfo *findKnownDevice(qulonglong deviceId)
{
    return knownDevices().value(deviceId);
}

// The registry only files cell addresses; it never calls a cell.
PreviewVideo *cellAt(quintptr address)
{
    return reinterpret_cast<PreviewVideo *>(address);
}
} // namespace

// Which live cells the rest of the program finds for a channel.
class tst_PreviewCellRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void sameCellTwiceIsOneEntry();
    void laterRegistrationFirst();
    void deviceKeyNeedsKnownDevice_data();
    void deviceKeyNeedsKnownDevice();
    void keysKeepDeviceAndChannelApart();
    void unregisterUnknownChangesNothing();
    void unregisterAfterDeviceGone();
    void unregisterOneOfSeveral();
    void nullArgumentsIgnored();

private:
    ktChannelData *addChannel(qulonglong deviceId, qulonglong channelNo);

    std::unique_ptr<DeviceIteminfo> m_device;
    std::unique_ptr<DeviceIteminfo> m_otherDevice;
    QList<ktChannelData *> m_channels;
    QList<QPair<ktChannelData *, PreviewVideo *>> m_registered;
};

void tst_PreviewCellRegistry::initTestCase()
{
    m_device.reset(new DeviceIteminfo(false));
    m_device->ID = 7;
    m_otherDevice.reset(new DeviceIteminfo(false));
    m_otherDevice->ID = 8;
    knownDevices().insert(7, m_device.get());
    knownDevices().insert(8, m_otherDevice.get());
    knownDevices().insert(qulonglong(-1), m_device.get());
    ktChannelData::setDeviceLookup(&findKnownDevice);
}

void tst_PreviewCellRegistry::cleanupTestCase()
{
    ktChannelData::setDeviceLookup(nullptr);
    knownDevices().clear();
}

void tst_PreviewCellRegistry::cleanup()
{
    // The registry is process-wide: every case leaves it empty.
    for (const auto &pair : qAsConst(m_registered))
        PreviewCellRegistry::unregisterPreviewCell(pair.first, pair.second);
    m_registered.clear();
    qDeleteAll(m_channels);
    m_channels.clear();
}

ktChannelData *tst_PreviewCellRegistry::addChannel(qulonglong deviceId, qulonglong channelNo)
{
    auto *channel = new ktChannelData;
    channel->m_deviceId = deviceId;
    channel->m_channelNo = channelNo;
    m_channels.append(channel);
    return channel;
}

void tst_PreviewCellRegistry::sameCellTwiceIsOneEntry()
{
    ktChannelData *channel = addChannel(7, 3);
    m_registered.append({channel, cellAt(0x100)});
    PreviewCellRegistry::registerPreviewCell(channel, cellAt(0x100));
    PreviewCellRegistry::registerPreviewCell(channel, cellAt(0x100));
    QCOMPARE(PreviewCellRegistry::previewCellsOfChannel(channel), CellList{cellAt(0x100)});
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 3)), CellList{cellAt(0x100)});

    // One unregistration empties both maps.
    PreviewCellRegistry::unregisterPreviewCell(channel, cellAt(0x100));
    QVERIFY(PreviewCellRegistry::previewCellsOfChannel(channel).isEmpty());
    QVERIFY(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 3)).isEmpty());
}

void tst_PreviewCellRegistry::laterRegistrationFirst()
{
    // Two grids show the same channel; a third cell shows it through a second
    // record of the same device channel.
    ktChannelData *channel = addChannel(7, 3);
    ktChannelData *sameChannelElsewhere = addChannel(7, 3);
    for (quintptr address : {0x100, 0x200}) {
        m_registered.append({channel, cellAt(address)});
        PreviewCellRegistry::registerPreviewCell(channel, cellAt(address));
    }
    m_registered.append({sameChannelElsewhere, cellAt(0x300)});
    PreviewCellRegistry::registerPreviewCell(sameChannelElsewhere, cellAt(0x300));

    QCOMPARE(PreviewCellRegistry::previewCellsOfChannel(channel), (CellList{cellAt(0x200), cellAt(0x100)}));
    QCOMPARE(PreviewCellRegistry::previewCellsOfChannel(sameChannelElsewhere), CellList{cellAt(0x300)});
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 3)),
             (CellList{cellAt(0x300), cellAt(0x200), cellAt(0x100)}));
}

void tst_PreviewCellRegistry::deviceKeyNeedsKnownDevice_data()
{
    QTest::addColumn<qulonglong>("deviceId");
    QTest::addColumn<bool>("byDevice");

    QTest::newRow("known device") << qulonglong(7) << true;
    QTest::newRow("device not in the device list") << qulonglong(9) << false;
    QTest::newRow("device ID -1, though a session answers it") << qulonglong(-1) << false;
}

void tst_PreviewCellRegistry::deviceKeyNeedsKnownDevice()
{
    QFETCH(qulonglong, deviceId);
    QFETCH(bool, byDevice);

    ktChannelData *channel = addChannel(deviceId, 2);
    m_registered.append({channel, cellAt(0x100)});
    PreviewCellRegistry::registerPreviewCell(channel, cellAt(0x100));
    QCOMPARE(PreviewCellRegistry::previewCellsOfChannel(channel), CellList{cellAt(0x100)});
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(qint64(deviceId), 2)),
             byDevice ? CellList{cellAt(0x100)} : CellList{});
}

void tst_PreviewCellRegistry::keysKeepDeviceAndChannelApart()
{
    const QList<QPair<qulonglong, qulonglong>> numbers = {{7, 1}, {7, 2}, {8, 1}, {8, 2}};
    quintptr address = 0x100;
    for (const auto &pair : numbers) {
        ktChannelData *channel = addChannel(pair.first, pair.second);
        m_registered.append({channel, cellAt(address)});
        PreviewCellRegistry::registerPreviewCell(channel, cellAt(address));
        address += 0x100;
    }
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 1)), CellList{cellAt(0x100)});
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 2)), CellList{cellAt(0x200)});
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(8, 1)), CellList{cellAt(0x300)});
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(8, 2)), CellList{cellAt(0x400)});
    QVERIFY(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 3)).isEmpty());
    QVERIFY(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(9, 1)).isEmpty());
    QVERIFY(PreviewCellRegistry::previewCellsOfChannel(m_channels.last() + 1).isEmpty());
}

void tst_PreviewCellRegistry::unregisterUnknownChangesNothing()
{
    ktChannelData *channel = addChannel(7, 4);
    ktChannelData *other = addChannel(7, 5);
    m_registered.append({channel, cellAt(0x100)});
    PreviewCellRegistry::registerPreviewCell(channel, cellAt(0x100));

    QTest::ignoreMessage(QtDebugMsg, "delete id: 7 ch: 4 size: 1");
    PreviewCellRegistry::unregisterPreviewCell(channel, cellAt(0x200));
    QTest::ignoreMessage(QtDebugMsg, "delete id: 7 ch: 5 size: 1");
    PreviewCellRegistry::unregisterPreviewCell(other, cellAt(0x100));
    QCOMPARE(PreviewCellRegistry::previewCellsOfChannel(channel), CellList{cellAt(0x100)});
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 4)), CellList{cellAt(0x100)});
}

void tst_PreviewCellRegistry::unregisterAfterDeviceGone()
{
    ktChannelData *channel = addChannel(8, 6);
    PreviewCellRegistry::registerPreviewCell(channel, cellAt(0x100));
    knownDevices().remove(8);
    // The debug line shows 0 for a device that cannot be found; the entry
    // filed under the real device ID goes all the same.
    QTest::ignoreMessage(QtDebugMsg, "delete id: 0 ch: 6 size: 0");
    PreviewCellRegistry::unregisterPreviewCell(channel, cellAt(0x100));
    knownDevices().insert(8, m_otherDevice.get());
    QVERIFY(PreviewCellRegistry::previewCellsOfChannel(channel).isEmpty());
    QVERIFY(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(8, 6)).isEmpty());
}

void tst_PreviewCellRegistry::unregisterOneOfSeveral()
{
    ktChannelData *channel = addChannel(7, 9);
    for (quintptr address : {0x100, 0x200, 0x300}) {
        m_registered.append({channel, cellAt(address)});
        PreviewCellRegistry::registerPreviewCell(channel, cellAt(address));
    }
    PreviewCellRegistry::unregisterPreviewCell(channel, cellAt(0x200));
    QCOMPARE(PreviewCellRegistry::previewCellsOfChannel(channel), (CellList{cellAt(0x300), cellAt(0x100)}));
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 9)),
             (CellList{cellAt(0x300), cellAt(0x100)}));

    // Numbers changed after registration: the cell still leaves the key it was filed under.
    channel->m_channelNo = 10;
    PreviewCellRegistry::unregisterPreviewCell(channel, cellAt(0x300));
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 9)), CellList{cellAt(0x100)});
    channel->m_channelNo = 9;
}

void tst_PreviewCellRegistry::nullArgumentsIgnored()
{
    ktChannelData *channel = addChannel(7, 1);
    PreviewCellRegistry::registerPreviewCell(channel, nullptr);
    PreviewCellRegistry::registerPreviewCell(nullptr, cellAt(0x100));
    PreviewCellRegistry::unregisterPreviewCell(nullptr, cellAt(0x100));
    QVERIFY(PreviewCellRegistry::previewCellsOfChannel(channel).isEmpty());
    QVERIFY(PreviewCellRegistry::previewCellsOfChannel(nullptr).isEmpty());
    QVERIFY(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 1)).isEmpty());
}

QTEST_GUILESS_MAIN(tst_PreviewCellRegistry)
#include "tst_previewcellregistry.moc"
