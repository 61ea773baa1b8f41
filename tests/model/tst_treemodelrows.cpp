/*
 * Checks the nodes that the TreeModelRows functions build from groups, channels and devices, by
 * comparing them field by field. A slot ending in _data fills a table, and the slot of the same
 * name without that ending runs once for each row of it. Nodes handed back belong to the test,
 * which frees them through a unique_ptr or a scope guard. The static device pointer is state the
 * slots share: keptCopy sets it, lookup reads it, and cleanup resets it after each test function
 * and data row, also when a check failed.
 */
#include "comm/deviceiteminfo.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/treemodelrows.h"

#include <QJsonValue>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

// The nodes the tree makes of records and devices: copies of loaded rows, the
// kept copy of a deleted channel, the device view's and the face pictures' rows.
class tst_TreeModelRows : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void loadedCopiesTakeTheStoredFields();
    void keptCopy_data();
    void keptCopy();
    void deviceViewRowCount_data();
    void deviceViewRowCount();
    void deviceViewRowOfADevice();
    void faceGroupRows_data();
    void faceGroupRows();
    void facePictureRowsStartWithSnappedFaces();
    void deviceToolTipEndsWithTheLoginStatus();

private:
    // Static so that its address is a plain function pointer for setDeviceLookup; having no
    // object, it must find the device through s_device.
    static DeviceIteminfo *lookup(qulonglong id);
    // Borrowed, not owned: it points at the device on the stack of the running keptCopy row.
    static DeviceIteminfo *s_device;
};

DeviceIteminfo *tst_TreeModelRows::s_device = nullptr;

DeviceIteminfo *tst_TreeModelRows::lookup(qulonglong id)
{
    // A wrong id gives null just like a missing device, so keptCopy sees the device's name only if
    // the code under test asks for id 7.
    return s_device != nullptr && s_device->ID == id ? s_device : nullptr;
}

void tst_TreeModelRows::cleanup()
{
    // The device is a local of the finished test, so a lookup left in place would hand a dangling
    // pointer to the next one.
    ktChannelData::setDeviceLookup(nullptr);
    s_device = nullptr;
}

void tst_TreeModelRows::loadedCopiesTakeTheStoredFields()
{
    ktGroupData group(nullptr);
    group.m_id = 12;
    group.m_parentId = 1;
    group.setName(QStringLiteral("Lobby"));
    group.m_groupType = 2;
    group.m_state = 1;
    // A nonzero value that belongs to the reader's node only; if the copy took it, the later
    // comparison with 0 would fail. m_checkRemotePlayback plays the same part for the channel.
    group.m_checkAlarmConfig = 2;
    std::unique_ptr<ktGroupData> groupCopy(TreeModelRows::copyOfLoadedGroup(&group));
    QCOMPARE(groupCopy->m_id, 12ull);
    QCOMPARE(groupCopy->m_parentId, 1ull);
    QCOMPARE(groupCopy->name(), QStringLiteral("Lobby"));
    QCOMPARE(groupCopy->m_groupType, 2);
    // What the reader's node carried beyond the row stays behind.
    QCOMPARE(groupCopy->m_checkAlarmConfig, 0u);
    QVERIFY(groupCopy->parent() == nullptr);

    ktChannelData channel(nullptr);
    channel.m_id = 40;
    channel.m_deviceId = 7;
    channel.m_groupId = 12;
    channel.m_channelNo = 3;
    channel.setName(QStringLiteral("Gate"));
    channel.m_streamType = 1;
    channel.m_domeFlag = 1;
    channel.m_checkRemotePlayback = 2;
    std::unique_ptr<ktChannelData> channelCopy(TreeModelRows::copyOfLoadedChannel(&channel));
    QCOMPARE(channelCopy->m_id, 40ull);
    QCOMPARE(channelCopy->m_deviceId, 7ull);
    QCOMPARE(channelCopy->m_groupId, 12ull);
    QCOMPARE(channelCopy->m_channelNo, 3ull);
    QCOMPARE(channelCopy->name(), QStringLiteral("Gate"));
    QCOMPARE(channelCopy->m_streamType, 1ull);
    QCOMPARE(channelCopy->m_domeFlag, 1);
    QCOMPARE(channelCopy->m_checkRemotePlayback, quint16(0));
}

void tst_TreeModelRows::keptCopy_data()
{
    QTest::addColumn<bool>("withDevice");
    QTest::addColumn<bool>("withGroup");
    QTest::addColumn<QString>("deviceName");
    QTest::addColumn<QString>("groupName");
    QTest::addColumn<qulonglong>("groupId");
    QTest::newRow("device and group") << true << true << "NVR-1" << "Lobby" << 12ull;
    // No lookup is set in this row, so the one source left for the name is the channel's own
    // m_deviceName.
    QTest::newRow("device gone: the name the channel carried") << false << true << "Carried" << "Lobby" << 12ull;
    // The channel still says group 12, but with a null group the copy has to drop it: empty name
    // and id 0.
    QTest::newRow("group gone: no group") << true << false << "NVR-1" << "" << 0ull;
}

void tst_TreeModelRows::keptCopy()
{
    QFETCH(bool, withDevice);
    QFETCH(bool, withGroup);
    QFETCH(QString, deviceName);
    QFETCH(QString, groupName);
    QFETCH(qulonglong, groupId);
    DeviceIteminfo device(false);
    device.ID = 7;
    device.Name = QStringLiteral("NVR-1");
    if (withDevice) {
        s_device = &device;
        ktChannelData::setDeviceLookup(&tst_TreeModelRows::lookup);
    }
    ktGroupData group(nullptr);
    group.m_id = 12;
    group.setName(QStringLiteral("Lobby"));
    ktChannelData channel(nullptr);
    channel.m_id = 40;
    channel.m_deviceId = 7;
    channel.m_groupId = 12;
    channel.m_channelNo = 3;
    channel.setName(QStringLiteral("Gate"));
    channel.m_streamType = 1;
    // Differs from the device's name, so the result tells which source won: NVR-1 when the lookup
    // finds the device, Carried when it does not.
    channel.m_deviceName = QStringLiteral("Carried");

    std::unique_ptr<ktChannelData> copy(TreeModelRows::keptCopy(&channel, withGroup ? &group : nullptr));
    QCOMPARE(copy->m_id, 40ull);
    QCOMPARE(copy->name(), QStringLiteral("Gate"));
    QCOMPARE(copy->m_deviceId, 7ull);
    QCOMPARE(copy->m_channelNo, 3ull);
    QCOMPARE(copy->m_streamType, 1ull);
    QCOMPARE(copy->m_deviceName, deviceName);
    QCOMPARE(copy->m_groupName, groupName);
    QCOMPARE(copy->m_groupId, groupId);
    // Both ids follow the group passed in, 12 or 0, not the channel's own m_groupId.
    QCOMPARE(copy->m_keptGroupId, groupId);
}

// The count is clamped to 0..256: -4 becomes 0, 256 passes unchanged and 1000 is cut to 256.
void tst_TreeModelRows::deviceViewRowCount_data()
{
    QTest::addColumn<int>("channelCount");
    QTest::addColumn<int>("rows");
    QTest::newRow("a camera") << 1 << 1;
    QTest::newRow("a recorder") << 32 << 32;
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("negative from a bad answer") << -4 << 0;
    QTest::newRow("the most a device can have") << 256 << 256;
    QTest::newRow("more than a device can have") << 1000 << 256;
}

void tst_TreeModelRows::deviceViewRowCount()
{
    QFETCH(int, channelCount);
    QFETCH(int, rows);
    QCOMPARE(TreeModelRows::deviceViewRowCount(channelCount), rows);
}

void tst_TreeModelRows::deviceViewRowOfADevice()
{
    DeviceIteminfo device(false);
    device.ID = 7;
    device.Name = QStringLiteral("NVR-1");
    std::unique_ptr<ktChannelData> row(TreeModelRows::newDeviceViewRow(&device, 2));
    QCOMPARE(row->m_itemType, 7);
    QCOMPARE(row->m_deviceId, 7ull);
    QCOMPARE(row->m_channelNo, 2ull);
    QCOMPARE(row->m_streamType, 1ull);
    QCOMPARE(row->m_deviceName, QStringLiteral("NVR-1"));
    QVERIFY(!row->name().isEmpty());
    // The row carries no channel id, so m_deviceId and m_channelNo are what identifies it.
    QCOMPARE(row->m_id, 0ull);
}

void tst_TreeModelRows::faceGroupRows_data()
{
    // The device's face groups by key: name and id as the device sent them.
    QTest::addColumn<QList<qint64>>("keys");
    // keys, names and ids are parallel lists that describe the input; rowNames and numbers are the
    // rows expected from it.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QVariantList>("ids");
    QTest::addColumn<QStringList>("rowNames");
    QTest::addColumn<QList<qint64>>("numbers");
    QTest::newRow("none") << QList<qint64>() << QStringList() << QVariantList() << QStringList() << QList<qint64>();
    // Key 2 comes first in the input, but the rows follow ascending keys: key 1 gives VIP with the
    // text "7" read as 7, then key 2 gives Staff with 5.
    QTest::newRow("ids as numbers and texts, in key order")
        << QList<qint64>{2, 1} << QStringList{"Staff", "VIP"} << QVariantList{5, QStringLiteral("7")}
        << QStringList{"VIP", "Staff"} << QList<qint64>{7, 5};
    // Key 1 by itself does not drop a group, since other rows of this table keep one with that
    // key; here the group also has the id 1 and the name Stranger.
    QTest::newRow("the stranger group has no row")
        << QList<qint64>{1, 2} << QStringList{"Stranger", "Staff"} << QVariantList{1, 2} << QStringList{"Staff"}
        << QList<qint64>{2};
    QTest::newRow("the group of key 4 has no row")
        << QList<qint64>{3, 4} << QStringList{"Staff", "Blocked"} << QVariantList{3, 4} << QStringList{"Staff"}
        << QList<qint64>{3};
    // A bad id costs the group its number, not its row: -3 and the text x both give 0.
    QTest::newRow("negative or unreadable id is 0")
        << QList<qint64>{1, 2} << QStringList{"A", "B"} << QVariantList{-3, QStringLiteral("x")}
        << QStringList{"A", "B"} << QList<qint64>{0, 0};
    // Ids past 2^31 and 2^32 stay whole, as numbers and as texts.
    QTest::newRow("ids beyond 32 bits")
        << QList<qint64>{1, 2, 3} << QStringList{"A", "B", "C"}
        << QVariantList{2147483648.0, 5000000000.0, QStringLiteral("9000000000")} << QStringList{"A", "B", "C"}
        << QList<qint64>{2147483648LL, 5000000000LL, 9000000000LL};
}

void tst_TreeModelRows::faceGroupRows()
{
    QFETCH(QList<qint64>, keys);
    QFETCH(QStringList, names);
    QFETCH(QVariantList, ids);
    QFETCH(QStringList, rowNames);
    QFETCH(QList<qint64>, numbers);
    QMap<qint64, QJsonObject> groups;
    for (int i = 0; i < keys.size(); ++i) {
        // fromVariant keeps an int or double as a JSON number and a QString as a JSON string, so
        // both ways of sending an id are exercised.
        groups.insert(keys.at(i), QJsonObject{{QStringLiteral("Name"), names.at(i)},
                                              {QStringLiteral("Id"), QJsonValue::fromVariant(ids.at(i))}});
    }
    QStringList gotNames;
    QList<qint64> gotNumbers;
    for (const TreeModelRows::FaceGroupRow &row : TreeModelRows::faceGroupRows(groups)) {
        gotNames.append(row.name);
        gotNumbers.append(row.number);
    }
    QCOMPARE(gotNames, rowNames);
    QCOMPARE(gotNumbers, numbers);
}

void tst_TreeModelRows::facePictureRowsStartWithSnappedFaces()
{
    DeviceIteminfo device(false);
    device.ID = 7;
    device.faceGroups.insert(1, QJsonObject{{QStringLiteral("Name"), QStringLiteral("Staff")},
                                            {QStringLiteral("Id"), 3}});
    const QList<ktChannelData *> rows = TreeModelRows::newFacePictureRows(&device);
    // A failing QCOMPARE or QVERIFY returns from the function at once; the guard frees the nodes
    // on that way out too.
    const auto cleanupRows = qScopeGuard([&rows] { qDeleteAll(rows); });
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0)->name(), QStringLiteral("Snapped faces"));
    QVERIFY(rows.at(0)->m_snappedFacesRow);
    // The number alone does not mark this row, because faceGroupRows also yields 0 for an
    // unreadable id; m_snappedFacesRow does.
    QCOMPARE(rows.at(0)->m_channelNo, 0ull);
    QCOMPARE(rows.at(1)->name(), QStringLiteral("Staff"));
    QVERIFY(!rows.at(1)->m_snappedFacesRow);
    // The number is the group's Id, 3, not its key in faceGroups, 1.
    QCOMPARE(rows.at(1)->m_channelNo, 3ull);
    for (const ktChannelData *row : rows) {
        QCOMPARE(row->m_itemType, 5);
        QCOMPARE(row->m_deviceId, 7ull);
        QVERIFY(row->m_online);
    }
}

void tst_TreeModelRows::deviceToolTipEndsWithTheLoginStatus()
{
    const QString tip = TreeModelRows::deviceToolTip(QStringLiteral("NVR-1"), true, QStringLiteral("Online"));
    QVERIFY2(tip.startsWith(QStringLiteral("NVR-1\n")), qPrintable(tip));
    QVERIFY2(tip.endsWith(QStringLiteral("Online")), qPrintable(tip));
    // Two line breaks mean three lines, the name first and the status last, with no break after
    // the status.
    QCOMPARE(tip.count(QLatin1Char('\n')), 2);
}

QTEST_MAIN(tst_TreeModelRows)
#include "tst_treemodelrows.moc"
