// The names the face pages show a device's face groups and channels by: the
// device's own group names and the tree's channel names, plain words where
// neither is known, never the device's bare numbers.
#include "ai/faces/facepagenames.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/kttreemodel.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "model/treefixture.h"
#include "support/basequeries.h"

// Tests two naming functions on hand-filled data. No device is contacted: the groups are put
// straight into a session object and the channel names into the tree model, once in
// initTestCase(), and the data rows only read them.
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

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<DeviceIteminfo> m_device;
    std::unique_ptr<DeviceIteminfo> m_other;
};

void tst_FacePageNames::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // If the table did not load, later comparisons would fail on wrong words; this check names the
    // cause first.
    QVERIFY(!LanguageTable::text(1968).isEmpty());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    // The core objects are created before the others, and the tree model that the channel names
    // come from is available only after these calls.
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(Model_ServiceLocator::getTreeModel() != nullptr);

    m_device = std::make_unique<DeviceIteminfo>(false);
    m_device->ID = 61;
    m_device->faceGroups.insert(1, QJsonObject{{"Id", 1}, {"Name", "Staff"}});
    // The name is two spaces, not empty, so a plain isEmpty() test in the code under test would
    // let it through.
    m_device->faceGroups.insert(2, QJsonObject{{"Id", 2}, {"Name", "  "}});
    m_other = std::make_unique<DeviceIteminfo>(false);
    m_other->ID = 62;
    // Channel 1 of device 61 is named in the tree; device 62 has a channel
    // of the same number under another name.
    TreeFixture::load(*Model_ServiceLocator::getTreeModel(),
                      {{1, QStringLiteral("Devices"), 0, 1}, {10, QStringLiteral("Gate NVR"), 1, 1},
                       {11, QStringLiteral("Yard NVR"), 1, 1}},
                      {{5101, QStringLiteral("Front door"), 10, 61, 0}, {5102, QStringLiteral("Loading bay"), 10, 61, 1},
                       {5201, QStringLiteral("Yard"), 11, 62, 0}});
}

void tst_FacePageNames::cleanupTestCase()
{
    // Released here so that the models go while the application object still exists, not when the
    // test object is destroyed.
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
    // Group 1 has a name on the device, but without a session there is nowhere to look it up.
    QTest::newRow("no device") << false << qint64(1) << "Group 1";
}

void tst_FacePageNames::groupNames()
{
    QFETCH(bool, withDevice);
    QFETCH(qint64, group);
    QTEST(faceGroupName(withDevice ? m_device.get() : nullptr, group), "shown");
}

void tst_FacePageNames::channelNames_data()
{
    QTest::addColumn<int>("device"); // 0 none, 1 device 61, 2 device 62
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("shown");
    QTest::newRow("named in the tree") << 1 << 1 << "Loading bay";
    // Channel 0 exists on both devices, as "Front door" and "Yard". A lookup by channel number
    // alone could return the wrong one.
    QTest::newRow("the same number of another device") << 2 << 0 << "Yard";
    // Channels count from 0 inside and from 1 on screen, so channel 4 is shown as CH5.
    QTest::newRow("a channel the tree does not hold") << 1 << 4 << "CH5";
    QTest::newRow("no device") << 0 << 0 << "CH1";
}

void tst_FacePageNames::channelNames()
{
    QFETCH(int, device);
    QFETCH(int, channel);
    // Any value other than 1 or 2 gives null, which is how the last row asks for a name without a
    // device.
    const DeviceIteminfo *session = device == 1 ? m_device.get() : device == 2 ? m_other.get() : nullptr;
    QTEST(faceChannelName(session, channel), "shown");
}

QTEST_MAIN(tst_FacePageNames)
#include "tst_facepagenames.moc"
