#include "comm/deviceiteminfo.h"
#include "model/ktchanneldata.h"
#include "preview/grid/previewcellregistry.h"
#include "preview/previewvideo/previewvideo.h"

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
    void destroyedCellLeavesBothMaps();

private:
    ktChannelData *addChannel(qulonglong deviceId, qulonglong channelNo);
    // Cell n of the test, made on first use.
    PreviewVideo *cell(int n);
    void destroyCell(int n);

    QMap<int, PreviewVideo *> m_cells;

    std::unique_ptr<DeviceIteminfo> m_device;
    std::unique_ptr<DeviceIteminfo> m_otherDevice;
    QList<ktChannelData *> m_channels;
    QList<QPair<ktChannelData *, PreviewVideo *>> m_registered;
};

void tst_PreviewCellRegistry::initTestCase()
{
    // The cases read the live page's debug lines.
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.preview.debug=true"));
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
    qDeleteAll(m_cells);
    m_cells.clear();
}

PreviewVideo *tst_PreviewCellRegistry::cell(int n)
{
    if (!m_cells.contains(n))
        m_cells.insert(n, new PreviewVideo(nullptr));
    return m_cells.value(n);
}

void tst_PreviewCellRegistry::destroyCell(int n)
{
    delete m_cells.take(n);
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
    m_registered.append({channel, cell(1)});
    PreviewCellRegistry::registerPreviewCell(channel, cell(1));
    PreviewCellRegistry::registerPreviewCell(channel, cell(1));
    QCOMPARE(PreviewCellRegistry::previewCellsOfChannel(channel), CellList{cell(1)});
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 3)), CellList{cell(1)});

    // One unregistration empties both maps.
    PreviewCellRegistry::unregisterPreviewCell(channel, cell(1));
    QVERIFY(PreviewCellRegistry::previewCellsOfChannel(channel).isEmpty());
    QVERIFY(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 3)).isEmpty());
}

void tst_PreviewCellRegistry::laterRegistrationFirst()
{
    // Two grids show the same channel; a third cell shows it through a second
    // record of the same device channel.
    ktChannelData *channel = addChannel(7, 3);
    ktChannelData *sameChannelElsewhere = addChannel(7, 3);
    for (int n : {1, 2}) {
        m_registered.append({channel, cell(n)});
        PreviewCellRegistry::registerPreviewCell(channel, cell(n));
    }
    m_registered.append({sameChannelElsewhere, cell(3)});
    PreviewCellRegistry::registerPreviewCell(sameChannelElsewhere, cell(3));

    QCOMPARE(PreviewCellRegistry::previewCellsOfChannel(channel), (CellList{cell(2), cell(1)}));
    QCOMPARE(PreviewCellRegistry::previewCellsOfChannel(sameChannelElsewhere), CellList{cell(3)});
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 3)),
             (CellList{cell(3), cell(2), cell(1)}));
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
    m_registered.append({channel, cell(1)});
    PreviewCellRegistry::registerPreviewCell(channel, cell(1));
    QCOMPARE(PreviewCellRegistry::previewCellsOfChannel(channel), CellList{cell(1)});
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(qint64(deviceId), 2)),
             byDevice ? CellList{cell(1)} : CellList{});
}

void tst_PreviewCellRegistry::keysKeepDeviceAndChannelApart()
{
    const QList<QPair<qulonglong, qulonglong>> numbers = {{7, 1}, {7, 2}, {8, 1}, {8, 2}};
    int n = 1;
    for (const auto &pair : numbers) {
        ktChannelData *channel = addChannel(pair.first, pair.second);
        m_registered.append({channel, cell(n)});
        PreviewCellRegistry::registerPreviewCell(channel, cell(n));
        ++n;
    }
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 1)), CellList{cell(1)});
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 2)), CellList{cell(2)});
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(8, 1)), CellList{cell(3)});
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(8, 2)), CellList{cell(4)});
    QVERIFY(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 3)).isEmpty());
    QVERIFY(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(9, 1)).isEmpty());
    QVERIFY(PreviewCellRegistry::previewCellsOfChannel(m_channels.last() + 1).isEmpty());
}

void tst_PreviewCellRegistry::unregisterUnknownChangesNothing()
{
    ktChannelData *channel = addChannel(7, 4);
    ktChannelData *other = addChannel(7, 5);
    m_registered.append({channel, cell(1)});
    PreviewCellRegistry::registerPreviewCell(channel, cell(1));

    QTest::ignoreMessage(QtDebugMsg, "delete id: 7 ch: 4 size: 1");
    PreviewCellRegistry::unregisterPreviewCell(channel, cell(2));
    QTest::ignoreMessage(QtDebugMsg, "delete id: 7 ch: 5 size: 1");
    PreviewCellRegistry::unregisterPreviewCell(other, cell(1));
    QCOMPARE(PreviewCellRegistry::previewCellsOfChannel(channel), CellList{cell(1)});
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 4)), CellList{cell(1)});
}

void tst_PreviewCellRegistry::unregisterAfterDeviceGone()
{
    ktChannelData *channel = addChannel(8, 6);
    PreviewCellRegistry::registerPreviewCell(channel, cell(1));
    knownDevices().remove(8);
    // The debug line shows 0 for a device that cannot be found; the entry
    // filed under the real device ID goes all the same.
    QTest::ignoreMessage(QtDebugMsg, "delete id: 0 ch: 6 size: 0");
    PreviewCellRegistry::unregisterPreviewCell(channel, cell(1));
    knownDevices().insert(8, m_otherDevice.get());
    QVERIFY(PreviewCellRegistry::previewCellsOfChannel(channel).isEmpty());
    QVERIFY(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(8, 6)).isEmpty());
}

void tst_PreviewCellRegistry::unregisterOneOfSeveral()
{
    ktChannelData *channel = addChannel(7, 9);
    for (int n : {1, 2, 3}) {
        m_registered.append({channel, cell(n)});
        PreviewCellRegistry::registerPreviewCell(channel, cell(n));
    }
    PreviewCellRegistry::unregisterPreviewCell(channel, cell(2));
    QCOMPARE(PreviewCellRegistry::previewCellsOfChannel(channel), (CellList{cell(3), cell(1)}));
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 9)),
             (CellList{cell(3), cell(1)}));

    // Numbers changed after registration: the cell still leaves the key it was filed under.
    channel->m_channelNo = 10;
    PreviewCellRegistry::unregisterPreviewCell(channel, cell(3));
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 9)), CellList{cell(1)});
    channel->m_channelNo = 9;
}

void tst_PreviewCellRegistry::nullArgumentsIgnored()
{
    ktChannelData *channel = addChannel(7, 1);
    PreviewCellRegistry::registerPreviewCell(channel, nullptr);
    PreviewCellRegistry::registerPreviewCell(nullptr, cell(1));
    PreviewCellRegistry::unregisterPreviewCell(nullptr, cell(1));
    QVERIFY(PreviewCellRegistry::previewCellsOfChannel(channel).isEmpty());
    QVERIFY(PreviewCellRegistry::previewCellsOfChannel(nullptr).isEmpty());
    QVERIFY(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 1)).isEmpty());
}

void tst_PreviewCellRegistry::destroyedCellLeavesBothMaps()
{
    // Cell 1 shows channel 7/1 in one grid; cells 1 and 2 were both filed for 7/2.
    ktChannelData *first = addChannel(7, 1);
    ktChannelData *second = addChannel(7, 2);
    PreviewCellRegistry::registerPreviewCell(first, cell(1));
    PreviewCellRegistry::registerPreviewCell(second, cell(1));
    m_registered.append({second, cell(2)});
    PreviewCellRegistry::registerPreviewCell(second, cell(2));

    destroyCell(1);
    QVERIFY(PreviewCellRegistry::previewCellsOfChannel(first).isEmpty());
    QVERIFY(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 1)).isEmpty());
    QCOMPARE(PreviewCellRegistry::previewCellsOfChannel(second), CellList{cell(2)});
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 2)), CellList{cell(2)});

    // A new cell at the freed address starts with no entries.
    PreviewCellRegistry::registerPreviewCell(second, cell(3));
    m_registered.append({second, cell(3)});
    QCOMPARE(PreviewCellRegistry::previewCellsOfChannel(second), (CellList{cell(3), cell(2)}));
}

QTEST_MAIN(tst_PreviewCellRegistry)
#include "tst_previewcellregistry.moc"
