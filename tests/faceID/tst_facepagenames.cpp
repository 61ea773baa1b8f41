// The names the face pages show a device's face groups and channels by: the
// device's own group names and the tree's channel names, plain words where
// neither is known, never the device's bare numbers.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "faceID/facepagenames.h"
#include "faceID/ktscenechannelmodel.h"
#include "faceID/ktscenelive.h"
#include "faceID/ktscenesearch.h"
#include "model/kttreemodel.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "model/treefixture.h"
#include "support/basequeries.h"

// The tests share one set of sessions and one loaded tree, built once in initTestCase(). They look
// names up but leave both unchanged, so they do not depend on each other's order.
class tst_FacePageNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void groupNames_data();
    void groupNames();
    void channelNames_data();
    void channelNames();
    void sceneChannelNames_data();
    void sceneChannelNames();
    void sceneSearchChannelList();
    void scenePickerNamesStandForOneRow();

private:
    // Declared first and so destroyed last, which keeps the database files in place for as long as
    // the members below exist.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<DeviceIteminfo> m_device;
    std::unique_ptr<DeviceIteminfo> m_other;
    // Two channels of one name.
    std::unique_ptr<DeviceIteminfo> m_twins;
};

void tst_FacePageNames::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Stops the run early if the language table did not load, since the expected "Group" names
    // rely on its words.
    QVERIFY(!LanguageTable::text(1968).isEmpty());
    // The driver is registered and both databases are in place before the locator creates its
    // objects.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // The tree model is dereferenced below, so a null pointer must end the set-up here.
    QVERIFY(Model_ServiceLocator::getTreeModel() != nullptr);

    m_device = std::make_unique<DeviceIteminfo>(false);
    // IDs 61, 62 and 63 tie the sessions to the channels loaded below, where the fourth value is
    // the device ID and the fifth is the channel number, counted from 0.
    m_device->ID = 61;
    m_device->faceGroups.insert(1, QJsonObject{{"Id", 1}, {"Name", "Staff"}});
    // A name of spaces only, for the row that expects "Group 2". Group 3 is left out on purpose
    // for the row about an unlisted group.
    m_device->faceGroups.insert(2, QJsonObject{{"Id", 2}, {"Name", "  "}});
    m_other = std::make_unique<DeviceIteminfo>(false);
    m_other->ID = 62;
    m_twins = std::make_unique<DeviceIteminfo>(false);
    m_twins->ID = 63;
    // Channel 1 of device 61 is named in the tree; device 62 has a channel
    // of the same number under another name.
    TreeFixture::load(*Model_ServiceLocator::getTreeModel(),
                      {{1, QStringLiteral("Devices"), 0, 1}, {10, QStringLiteral("Gate NVR"), 1, 1},
                       {11, QStringLiteral("Yard NVR"), 1, 1}, {12, QStringLiteral("Hall NVR"), 1, 1}},
                      {{5101, QStringLiteral("Front door"), 10, 61, 0}, {5102, QStringLiteral("Loading bay"), 10, 61, 1},
                       {5201, QStringLiteral("Yard"), 11, 62, 0}, {5301, QStringLiteral("Lobby"), 12, 63, 0},
                       {5302, QStringLiteral("Lobby"), 12, 63, 1}, {5303, QStringLiteral("Stairs"), 12, 63, 2}});
}

// Drops the locator while the sessions and the temporary directory still exist.
void tst_FacePageNames::cleanupTestCase()
{
    m_locator.reset();
}

void tst_FacePageNames::groupNames_data()
{
    QTest::addColumn<bool>("withDevice");
    QTest::addColumn<qint64>("group");
    QTest::addColumn<QString>("shown");
    QTest::newRow("named by the device") << true << qint64(1) << "Staff";
    QTest::newRow("a blank name is no name") << true << qint64(2) << "Group 2";
    QTest::newRow("a group the device did not list") << true << qint64(3) << "Group 3";
    QTest::newRow("no device") << false << qint64(1) << "Group 1";
}

void tst_FacePageNames::groupNames()
{
    QFETCH(bool, withDevice);
    QFETCH(qint64, group);
    // QTEST compares the result with the "shown" column of the current row.
    QTEST(faceGroupName(withDevice ? m_device.get() : nullptr, group), "shown");
}

void tst_FacePageNames::channelNames_data()
{
    QTest::addColumn<int>("device"); // 0 none, 1 device 61, 2 device 62
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("shown");
    QTest::newRow("named in the tree") << 1 << 1 << "Loading bay";
    // Channel 0 exists on both devices, as "Front door" on 61 and "Yard" on 62, so the lookup must
    // use the device as well as the number.
    QTest::newRow("the same number of another device") << 2 << 0 << "Yard";
    // Device 61 has only channels 0 and 1 in the tree. The fallback counts from 1, so channel 4
    // becomes CH5.
    QTest::newRow("a channel the tree does not hold") << 1 << 4 << "CH5";
    QTest::newRow("no device") << 0 << 0 << "CH1";
}

void tst_FacePageNames::channelNames()
{
    QFETCH(int, device);
    QFETCH(int, channel);
    const DeviceIteminfo *session = device == 1 ? m_device.get() : device == 2 ? m_other.get() : nullptr;
    QTEST(faceChannelName(session, channel), "shown");
}

// The occupancy pages (set-up table, live caption and day table, search)
// name a channel as the tree does; the device's key stays the row's key.
void tst_FacePageNames::sceneChannelNames_data()
{
    QTest::addColumn<int>("device"); // 0 none, 1 device 61, 2 device 62
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("shown");
    QTest::newRow("named in the tree") << 1 << 1 << "Loading bay";
    QTest::newRow("the same number of another device") << 2 << 0 << "Yard";
    QTest::newRow("a channel the tree does not hold") << 1 << 9 << "CH10";
    QTest::newRow("no device") << 0 << 0 << "CH1";
}

// Takes one expected name through the plain function, the set-up table, the live caption and the
// day table, so that the pages cannot drift apart.
void tst_FacePageNames::sceneChannelNames()
{
    QFETCH(int, device);
    QFETCH(int, channel);
    QFETCH(QString, shown);
    DeviceIteminfo *session = device == 1 ? m_device.get() : device == 2 ? m_other.get() : nullptr;
    QCOMPARE(sceneChannelName(session, channel), shown);

    ktSceneChannelModel table;
    table.m_device = session;
    QCOMPARE(table.channelName(channel), shown);
    // The row keys come from the session, so without a device there is no reverse lookup to check.
    if (session != nullptr) {
        // Fills the map up to and including the wanted channel, so channel 9 gives ten entries and
        // entryKeyOfName() has to pick the right one from its shown name.
        for (int row = 0; row <= channel; ++row)
            table.m_rangeMap.insert(session->defaultChannelName(row), QVariantMap());
        QCOMPARE(table.entryKeyOfName(shown), session->defaultChannelName(channel));
    }

    displayNumbar record;
    record.id = channel;
    record.available = 1;
    QCOMPARE(ktSceneLive::counterCaption(record, false, session), shown);

    // Parent of the model built below, which is therefore freed at the end of the test.
    QObject owner;
    // A single channel without hourly values, so row 0 must be that channel.
    const QMap<qint64, QJsonArray> hours{{channel, QJsonArray()}};
    QStandardItemModel *day = ktSceneLive::buildStatisticsModel(hours, false, &owner, session);
    QCOMPARE(day->item(0, 0)->text(), shown);
    // A refresh with the same channels must be accepted by the existing model, without building a
    // new one.
    QVERIFY(ktSceneLive::updateStatisticsModel(day, hours, false, session));
}

// The search page's channel list names the device's channels as the tree
// does; each row keeps the device's channel number.
void tst_FacePageNames::sceneSearchChannelList()
{
    ktSceneSearch page;
    // The device is set before the reply comes in, because the names of the listed channels are
    // looked up through it.
    page.setDevice(m_device.get());
    // ChnId counts from 0: 1 is "Loading bay" in the tree, while 4 is not there and shows as CH5.
    const QJsonArray channels{QJsonObject{{"ChnId", 1}, {"EnterCnt", 0}}, QJsonObject{{"ChnId", 4}, {"EnterCnt", 0}}};
    page.onRealTimeReply(QJsonObject{
        {"result", "success"},
        {"data", QJsonObject{{"CCScenarioRTInfo", QJsonArray{QJsonObject{{"Channels", channels}}}}}}});
    const QListWidget *list = page.form().m_pListWidgetChannel;
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Loading bay"));
    // The channel number travels as the item's type, not as its row: the second item is at row 1
    // but has type 4.
    QCOMPARE(list->item(0)->type(), 1);
    QCOMPARE(list->item(1)->text(), QStringLiteral("CH5"));
    QCOMPARE(list->item(1)->type(), 4);
}

// The group pop-up offers channels by name and toggles the row its name
// stands for: two channels of one name must not both reach the first.
void tst_FacePageNames::scenePickerNamesStandForOneRow()
{
    ktSceneChannelModel table;
    table.m_device = m_twins.get();
    // Three rows under the device's own keys; in the tree the first two are both "Lobby" and the
    // third is "Stairs".
    for (int row = 0; row < 3; ++row)
        table.m_rangeMap.insert(m_twins->defaultChannelName(row), QVariantMap());
    const QStringList names{table.pickerName(0), table.pickerName(1), table.pickerName(2)};
    // Only a repeated name gains its channel number in brackets, while the unique "Stairs" stays
    // plain.
    QCOMPARE(names, (QStringList{"Lobby (CH1)", "Lobby (CH2)", "Stairs"}));
    // The way back from name to key must reach the same row. With a bare "Lobby" for both, rows 0
    // and 1 could not be told apart.
    for (int row = 0; row < 3; ++row)
        QCOMPARE(table.entryKeyOfName(names.at(row)), m_twins->defaultChannelName(row));
}

// Supplies main() with an application object, which the search page widget needs.
QTEST_MAIN(tst_FacePageNames)
#include "tst_facepagenames.moc"
