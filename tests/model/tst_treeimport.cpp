// The tree's import of a device list: what the file names is stored under new
// ids, parents before children, each device with its own group and each
// channel with its group and device; only what was stored reaches the tree
// and the device list, and the operator hears of devices that were not.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "treefixture.h"

namespace {

// Keeps the devices the tree hands over, as the device list would.
class ImportServices : public TreeFixture::Services
{
public:
    QList<DeviceIteminfo *> handedOver;
    void addImportedDevice(DeviceIteminfo *device, bool loginNow) override
    {
        TreeFixture::Services::addImportedDevice(device, loginNow);
        handedOver << device;
    }
};

struct FileGroup
{
    qulonglong id;
    QString name;
    qulonglong parentId;
};

struct FileDevice
{
    qulonglong id;
    QString name;
    qulonglong groupId;
    QString user;
};

struct FileChannel
{
    qulonglong id;
    QString name;
    qulonglong groupId;
    qulonglong deviceId;
    qulonglong number;
};

QVariant value(const QString &sql)
{
    const QVariantList values = BaseQueries::column(sql);
    return values.isEmpty() ? QVariant() : values.first();
}

qulonglong groupIdNamed(const QString &name)
{
    return value(QStringLiteral("SELECT ID FROM TGroup WHERE Name = '%1'").arg(name)).toULongLong();
}

} // namespace

class tst_TreeImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void storesUnderNewIdsParentsFirst();
    void unreachableGroupsAndDevicelessChannelsAreNotStored();
    void deviceWhoseRowFailsIsNotHandedOver();
    void loginAtOnceUpToThirty_data();
    void loginAtOnceUpToThirty();

private:
    void fill(const QList<FileGroup> &groups, const QList<FileDevice> &devices, const QList<FileChannel> &channels);
    bool runImport();

    QTemporaryDir m_dir;
    ImportServices m_services;
    ktTreeModel *m_model = nullptr;
};

void tst_TreeImport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    upgradeBaseSchema();
    deviceLoginMode = 0;
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    ktTreeModelServices::setServices(&m_services);
}

void tst_TreeImport::init()
{
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TDevice")));
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TGroupChannel")));
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TGroup WHERE ID > 2")));
    m_services.calls.clear();
    m_services.messages.clear();
    m_model = new ktTreeModel;
    TreeFixture::load(*m_model, {{1, QStringLiteral("Devices"), 0, 1}, {2, QStringLiteral("Custom"), 0, 2}}, {});
}

void tst_TreeImport::cleanup()
{
    delete m_model;
    qDeleteAll(m_services.handedOver);
    m_services.handedOver.clear();
}

void tst_TreeImport::fill(const QList<FileGroup> &groups, const QList<FileDevice> &devices,
                          const QList<FileChannel> &channels)
{
    for (const FileGroup &row : groups) {
        auto *group = new ktGroupData;
        group->m_id = row.id;
        group->setName(row.name);
        group->m_parentId = row.parentId;
        m_model->importedGroups().insert(row.id, group);
    }
    for (const FileDevice &row : devices) {
        auto *device = new DeviceIteminfo(false);
        device->ID = row.id;
        device->Name = row.name;
        device->Address = QStringLiteral("127.0.0.1");
        device->Port = static_cast<quint16>(row.id);
        device->User = row.user;
        device->Password = QStringLiteral("pw");
        device->GroupID = static_cast<qint64>(row.groupId);
        m_model->importedDevices().insert(row.id, device);
    }
    for (const FileChannel &row : channels) {
        auto *channel = new ktChannelData;
        channel->m_id = row.id;
        channel->setName(row.name);
        channel->m_groupId = row.groupId;
        channel->m_deviceId = row.deviceId;
        channel->m_channelNo = row.number;
        channel->m_sortKey = row.number;
        m_model->importedChannels().insert(row.id, channel);
    }
}

bool tst_TreeImport::runImport()
{
    QSignalSpy finished(m_model, &ktTreeModel::importFinished);
    m_model->importDeviceList();
    if (!m_model->isImporting())
        return false;
    if (!finished.wait(20000) && finished.isEmpty())
        return false;
    return !m_model->isImporting() && m_model->importedGroups().isEmpty() && m_model->importedDevices().isEmpty()
        && m_model->importedChannels().isEmpty();
}

void tst_TreeImport::storesUnderNewIdsParentsFirst()
{
    // File ids far from the database's, children listed before parents.
    fill({{905, "Cam", 903}, {903, "Floor", 902}, {902, "Site", 1}, {904, "NVR", 1}},
         {{701, "Cam", 905, "admin"}, {700, "NVR", 904, "admin"}},
         {{801, "NVR 2", 904, 700, 1}, {800, "NVR 1", 904, 700, 0}, {802, "Cam 1", 905, 701, 0}});
    QVERIFY(runImport());

    const qulonglong site = groupIdNamed("Site");
    const qulonglong floor = groupIdNamed("Floor");
    const qulonglong camGroup = groupIdNamed("Cam");
    const qulonglong nvrGroup = groupIdNamed("NVR");
    QVERIFY(site != 0 && floor != 0 && camGroup != 0 && nvrGroup != 0);
    QVERIFY(site < floor && floor < camGroup);
    QCOMPARE(value("SELECT parentID FROM TGroup WHERE ID = " + QString::number(floor)).toULongLong(), site);
    QCOMPARE(value("SELECT parentID FROM TGroup WHERE ID = " + QString::number(camGroup)).toULongLong(), floor);
    QCOMPARE(value("SELECT parentID FROM TGroup WHERE ID = " + QString::number(nvrGroup)).toULongLong(), 1ULL);

    const qulonglong nvr = value("SELECT ID FROM TDevice WHERE Name = 'NVR'").toULongLong();
    const qulonglong cam = value("SELECT ID FROM TDevice WHERE Name = 'Cam'").toULongLong();
    QCOMPARE(value("SELECT GroupID FROM TDevice WHERE ID = " + QString::number(nvr)).toULongLong(), nvrGroup);
    QCOMPARE(value("SELECT GroupID FROM TDevice WHERE ID = " + QString::number(cam)).toULongLong(), camGroup);
    QCOMPARE(value("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = " + QString::number(nvr)
                   + " AND GroupID = " + QString::number(nvrGroup)).toInt(), 2);
    QCOMPARE(value("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = " + QString::number(cam)
                   + " AND GroupID = " + QString::number(camGroup)).toInt(), 1);

    // The tree: the same shape under the new ids, channels in number order.
    ktGroupData *siteNode = m_model->findGroup(site);
    QVERIFY(siteNode != nullptr);
    QCOMPARE(siteNode->parentItem(), m_model->findGroup(1));
    QCOMPARE(m_model->findGroup(floor)->parentItem(), siteNode);
    QCOMPARE(m_model->findGroup(camGroup)->parentItem(), m_model->findGroup(floor));
    ktGroupData *nvrNode = m_model->findGroup(nvrGroup);
    QCOMPARE(nvrNode->childCount(), 2);
    QCOMPARE(nvrNode->childAt(0)->name(), QStringLiteral("NVR 1"));
    QCOMPARE(m_model->channelsOfDevice(nvr).size(), 2);
    QCOMPARE(m_model->channelsOfDevice(cam).size(), 1);

    // Every stored channel got its rights and alarm defaults; both devices
    // joined the list and log in at once.
    QStringList grants = m_services.calls.filter(QStringLiteral("grantFullRightsForChannel"));
    QCOMPARE(grants.size(), 3);
    for (ktChannelData *channel : m_model->channelsOfDevice(nvr) + m_model->channelsOfDevice(cam))
        QVERIFY(grants.contains(QStringLiteral("grantFullRightsForChannel %1").arg(channel->m_id)));
    QVERIFY(m_services.calls.contains(QStringLiteral("insertAlarmDefaults 3")));
    QCOMPARE(m_services.calls.filter(QStringLiteral("addImportedDevice")),
             (QStringList{QStringLiteral("addImportedDevice %1 1").arg(nvr),
                          QStringLiteral("addImportedDevice %1 1").arg(cam)}));
    QVERIFY(!m_services.calls.contains(QStringLiteral("startLoginQueue")));
    QVERIFY(m_services.messages.isEmpty());
}

void tst_TreeImport::unreachableGroupsAndDevicelessChannelsAreNotStored()
{
    // 911 names a parent the file does not hold; 912 hangs below it. 913 is
    // a plain group: stored, but its channel has no device to belong to.
    fill({{910, "NVR", 1}, {911, "Orphan", 999}, {912, "Orphan child", 911}, {913, "Spare", 1}},
         {{720, "NVR", 910, "admin"}, {721, "Lost", 911, "admin"}},
         {{820, "NVR 1", 910, 720, 0}, {821, "Lost 1", 911, 721, 0}, {822, "Spare 1", 913, 720, 0}});
    QSignalSpy inserted(m_model, &QAbstractItemModel::rowsInserted);
    QVERIFY(runImport());

    QCOMPARE(groupIdNamed("Orphan"), 0ULL);
    QCOMPARE(groupIdNamed("Orphan child"), 0ULL);
    QVERIFY(groupIdNamed("Spare") != 0);
    QCOMPARE(value("SELECT COUNT(*) FROM TDevice").toInt(), 1);
    QCOMPARE(value("SELECT COUNT(*) FROM TGroupChannel").toInt(), 1);
    QCOMPARE(value("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = 0").toInt(), 0);
    QCOMPARE(m_model->findGroup(groupIdNamed("Spare"))->childCount(), 0);
    for (ktGroupData *group : m_model->allGroups())
        QVERIFY2(!group->name().startsWith(QStringLiteral("Orphan")), qPrintable(group->name()));
    QCOMPARE(m_model->channelMap().size(), 1);
    // The device of the orphan group was not stored: the operator hears of it.
    QCOMPARE(m_services.handedOver.size(), 1);
    QCOMPARE(m_services.messages, QStringList{LanguageTable::text(1960).arg(1)});
}

void tst_TreeImport::deviceWhoseRowFailsIsNotHandedOver()
{
    fill({{930, "Good", 1}, {931, "Bad", 1}},
         {{740, "Good", 930, "admin"}, {741, "Bad", 931, QString(40, QLatin1Char('u'))}},
         {{840, "Good 1", 930, 740, 0}, {841, "Bad 1", 931, 741, 0}});
    const QPointer<DeviceIteminfo> bad = m_model->importedDevices().value(741);
    QVERIFY(runImport());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(m_services.handedOver.size(), 1);
    QCOMPARE(m_services.handedOver.first()->Name, QStringLiteral("Good"));
    QVERIFY(m_services.handedOver.first()->ID != 0);
    // Freed, not left to a list that would log in a device it cannot store.
    QVERIFY(bad.isNull());
    QCOMPARE(value("SELECT COUNT(*) FROM TDevice").toInt(), 1);
    QCOMPARE(value("SELECT COUNT(*) FROM TGroupChannel").toInt(), 1);
    QCOMPARE(m_model->channelMap().size(), 1);
    QCOMPARE(m_services.messages, QStringList{LanguageTable::text(1960).arg(1)});
}

void tst_TreeImport::loginAtOnceUpToThirty_data()
{
    QTest::addColumn<int>("devices");
    QTest::addColumn<bool>("atOnce");
    QTest::newRow("thirty log in at once") << 30 << true;
    QTest::newRow("thirty-one go through the queue") << 31 << false;
}

void tst_TreeImport::loginAtOnceUpToThirty()
{
    QFETCH(int, devices);
    QFETCH(bool, atOnce);
    QList<FileGroup> groups;
    QList<FileDevice> list;
    for (int i = 0; i < devices; ++i) {
        groups << FileGroup{qulonglong(1000 + i), QStringLiteral("Rec %1").arg(i), 1};
        list << FileDevice{qulonglong(2000 + i), QStringLiteral("Rec %1").arg(i), qulonglong(1000 + i), "admin"};
    }
    fill(groups, list, {});
    QVERIFY(runImport());
    const QStringList handed = m_services.calls.filter(QStringLiteral("addImportedDevice"));
    QCOMPARE(handed.size(), devices);
    for (const QString &call : handed)
        QVERIFY2(call.endsWith(atOnce ? QLatin1String(" 1") : QLatin1String(" 0")), qPrintable(call));
    QCOMPARE(m_services.calls.count(QStringLiteral("startLoginQueue")), atOnce ? 0 : 1);
}

QTEST_MAIN(tst_TreeImport)
#include "tst_treeimport.moc"
