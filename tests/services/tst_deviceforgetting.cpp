// What holds a device session lets it go when the device list asks: each step
// reaches its own holders in the order they came, a holder that has gone is
// asked no more, the switch events and the alarm distributors join by being
// made, and the device list asks at the moments of a change and a deletion.
#include "comm/deviceiteminfo.h"
#include "services/alarms/devmsgdistributor.h"
#include "services/deviceforgetting.h"
#include "services/ktequipmentmodel.h"
#include "storage/qdatabaseevent.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "switch/kteventhandlingmodel.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

#include "support/basequeries.h"

namespace DeviceForgettingTest {

// Writes "name:device:flag" to the log for every device it forgets.
class LoggingHolder : public DeviceForgetting
{
public:
    LoggingHolder(Step step, const QString &name, QStringList *log)
        : m_name(name)
        , m_log(log)
    {
        add(step, this);
    }
    ~LoggingHolder() override { remove(this); }

    // Called while forgetting: this holder goes before the next is asked.
    std::function<void()> whenAsked;

protected:
    void forgetDevice(DeviceIteminfo *device, int flag) override
    {
        m_log->append(QStringLiteral("%1:%2:%3").arg(m_name, device != nullptr ? device->Name : QStringLiteral("-"))
                          .arg(flag));
        if (whenAsked)
            whenAsked();
    }

private:
    QString m_name;
    QStringList *m_log;
};

// Counts the device table's deletions.
class DeletionSink : public QObject
{
public:
    int deleted = 0;

protected:
    void customEvent(QEvent *event) override
    {
        auto *done = dynamic_cast<QDataBaseEvent *>(event);
        if (done != nullptr && done->eventType() == QDataBaseEvent::DeviceTable && done->kind() == 2)
            ++deleted;
    }
};

// A session of a vendor no dispatch knows: its login reaches no network.
DeviceIteminfo *fakeDevice(qulonglong id, const QString &name)
{
    auto *device = new DeviceIteminfo(false);
    device->ID = id;
    device->Name = name;
    device->Address = QStringLiteral("127.0.0.1");
    device->Port = 9000;
    device->FactoryType = 99;
    device->GroupID = static_cast<qint64>(1000 + id);
    return device;
}

} // namespace DeviceForgettingTest

using DeviceForgettingTest::LoggingHolder;

class tst_DeviceForgetting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stepReachesItsHolders_data();
    void stepReachesItsHolders();
    void goneHolderIsNotAsked();
    void madeObjectsJoinTheirStep();
    void deviceListAsksAtItsMoments_data();
    void deviceListAsksAtItsMoments();

private:
    QTemporaryDir m_dir;
};

void tst_DeviceForgetting::initTestCase()
{
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    upgradeBaseSchema();
    deviceLoginMode = 0;
}

void tst_DeviceForgetting::stepReachesItsHolders_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("alarm linkage, with the change flag")
        << int(DeviceForgetting::AlarmLinkage) << 1 << QStringList{"linkage:cam:1"};
    QTest::newRow("switch events") << int(DeviceForgetting::SwitchEvents) << 0 << QStringList{"events:cam:0"};
    QTest::newRow("alarm reports, in the order the holders came")
        << int(DeviceForgetting::AlarmReports) << 0 << QStringList{"reports b:cam:0", "reports a:cam:0"};
}

void tst_DeviceForgetting::stepReachesItsHolders()
{
    QFETCH(int, step);
    QFETCH(int, flag);
    QFETCH(QStringList, asked);
    QStringList log;
    LoggingHolder reportsB(DeviceForgetting::AlarmReports, QStringLiteral("reports b"), &log);
    LoggingHolder events(DeviceForgetting::SwitchEvents, QStringLiteral("events"), &log);
    LoggingHolder linkage(DeviceForgetting::AlarmLinkage, QStringLiteral("linkage"), &log);
    LoggingHolder reportsA(DeviceForgetting::AlarmReports, QStringLiteral("reports a"), &log);
    // Added twice, asked once.
    DeviceForgetting::add(DeviceForgetting::AlarmReports, &reportsA);
    std::unique_ptr<DeviceIteminfo> device(DeviceForgettingTest::fakeDevice(1, QStringLiteral("cam")));
    DeviceForgetting::forget(static_cast<DeviceForgetting::Step>(step), device.get(), flag);
    QCOMPARE(log, asked);
}

void tst_DeviceForgetting::goneHolderIsNotAsked()
{
    QStringList log;
    std::unique_ptr<DeviceIteminfo> device(DeviceForgettingTest::fakeDevice(1, QStringLiteral("cam")));
    LoggingHolder first(DeviceForgetting::AlarmReports, QStringLiteral("first"), &log);
    {
        LoggingHolder gone(DeviceForgetting::AlarmReports, QStringLiteral("gone"), &log);
        QCOMPARE(DeviceForgetting::holders(DeviceForgetting::AlarmReports).size(), 2);
    }
    QCOMPARE(DeviceForgetting::holders(DeviceForgetting::AlarmReports),
             QList<DeviceForgetting *>{&first});
    DeviceForgetting::forget(DeviceForgetting::AlarmReports, device.get());
    QCOMPARE(log, QStringList{"first:cam:0"});

    // One that goes while an earlier one forgets is not asked either.
    log.clear();
    auto *later = new LoggingHolder(DeviceForgetting::AlarmReports, QStringLiteral("later"), &log);
    first.whenAsked = [&later] {
        delete later;
        later = nullptr;
    };
    DeviceForgetting::forget(DeviceForgetting::AlarmReports, device.get());
    QCOMPARE(log, QStringList{"first:cam:0"});
    QVERIFY(later == nullptr);
}

void tst_DeviceForgetting::madeObjectsJoinTheirStep()
{
    auto held = [](DeviceForgetting::Step step, DeviceForgetting *holder) {
        return DeviceForgetting::holders(step).contains(holder);
    };
    const int reportHolders = DeviceForgetting::holders(DeviceForgetting::AlarmReports).size();
    const int eventHolders = DeviceForgetting::holders(DeviceForgetting::SwitchEvents).size();
    std::unique_ptr<DeviceIteminfo> device(DeviceForgettingTest::fakeDevice(1, QStringLiteral("cam")));
    {
        DevMsgDistributor distributor;
        ktEventHandlingModel events;
        QVERIFY(held(DeviceForgetting::AlarmReports, &distributor));
        QVERIFY(held(DeviceForgetting::SwitchEvents, &events));
        QVERIFY(!held(DeviceForgetting::AlarmReports, &events));
        QVERIFY(!held(DeviceForgetting::AlarmLinkage, &distributor));

        // The reports cached for the device go with the device list's call.
        distributor.stopTimer();
        distributor.postEvent(device.get(), 191, 1, DevTime());
        QCOMPARE(distributor.cachedAlarms(device.get()).size(), 1);
        DeviceForgetting::forget(DeviceForgetting::AlarmReports, device.get());
        QVERIFY(distributor.cachedAlarms(device.get()).isEmpty());
    }
    QCOMPARE(DeviceForgetting::holders(DeviceForgetting::AlarmReports).size(), reportHolders);
    QCOMPARE(DeviceForgetting::holders(DeviceForgetting::SwitchEvents).size(), eventHolders);
}

void tst_DeviceForgetting::deviceListAsksAtItsMoments_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("asked");
    // The linkage ends before the device logs out, under its old values; its
    // events go, then its reports, while the list still holds it.
    QTest::newRow("one device deleted")
        << "delete" << QStringList{"removing 2", "linkage:b:0", "events:b:0 listed", "reports:b:0 listed"};
    QTest::newRow("the checked devices deleted")
        << "delete checked" << QStringList{"removing 2", "linkage:b:0", "events:b:0 listed", "reports:b:0 listed"};
    QTest::newRow("a device changed") << "modify" << QStringList{"linkage:b:1"};
}

void tst_DeviceForgetting::deviceListAsksAtItsMoments()
{
    QFETCH(QString, change);
    QFETCH(QStringList, asked);
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TDevice")));
    KTEquipmentModel model;
    model.addDevice(DeviceForgettingTest::fakeDevice(1, QStringLiteral("a")), false);
    model.addDevice(DeviceForgettingTest::fakeDevice(2, QStringLiteral("b")), false);
    model.setBusyCheck([](DeviceIteminfo *) { return false; });
    QStringList log;
    connect(&model, &KTEquipmentModel::delDevForZelvoOpReq, this,
            [&log](qulonglong id) { log.append(QStringLiteral("removing %1").arg(id)); });
    LoggingHolder reports(DeviceForgetting::AlarmReports, QStringLiteral("reports"), &log);
    LoggingHolder events(DeviceForgetting::SwitchEvents, QStringLiteral("events"), &log);
    LoggingHolder linkage(DeviceForgetting::AlarmLinkage, QStringLiteral("linkage"), &log);
    const auto stillListed = [&log, &model] {
        if (model.findDeviceById(2) != nullptr)
            log.last() += QStringLiteral(" listed");
    };
    events.whenAsked = stillListed;
    reports.whenAsked = stillListed;

    DeviceForgettingTest::DeletionSink sink;
    if (change == QLatin1String("delete")) {
        model.deleteDevice(2, &sink);
        QTRY_COMPARE(sink.deleted, 1);
    } else if (change == QLatin1String("delete checked")) {
        model.setTableCheckState(model.findDeviceById(2), 2);
        model.deletepartInfo(&sink);
        QTRY_COMPARE(sink.deleted, 1);
    } else {
        DeviceIteminfo edited(false);
        edited.Name = QStringLiteral("renamed");
        edited.Address = QStringLiteral("127.0.0.1");
        edited.Port = 9000;
        edited.FactoryType = 99;
        QVERIFY(model.modifyDevice(2, edited));
    }
    QCOMPARE(log, asked);
    model.logoutAll();
}

QTEST_MAIN(tst_DeviceForgetting)
#include "tst_deviceforgetting.moc"
