// Device sessions following simulated devices on 127.0.0.1, loaded and
// logged in by the service locator's start chain: channel states from the
// device's channel list and status summary, channel alarms and disk alarms
// from pushed records, channel names kept in step over the OSD pages, new
// channels of a grown recorder with their rights and alarm settings, the
// clock of an HTTPS camera, the customer code of a device without /API/, P2P
// ids, the AI menu, firmware offers through the upgrade dialog and the
// lock-out of a refused client.
#include "core/model_servicelocator.h"
#include "support/testtimescale.h"

#include "alarms/dialog_alarm.h"
#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "comm/ktdevwrap.h"
#include "core/languagetable.h"
#include "devices/ktdeviceupdatewidget.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "services/alarms/devmsgdistributor.h"
#include "services/ktequipmentmodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/passwordcipher.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "comm/byteblock.h"
#include "support/basequeries.h"
#include "support/devsimprocess.h"

namespace SessionFollowsTest {

// Goes into the simulated device's user list and, encrypted, into the stored device row. The two
// must agree, or the logins that every test builds on fail.
const char kPassword[] = "Camera#2024";
// ControlBit bit 25: the device offers its firmware through message 615.
const int kHttpUpgradeBit = 1 << 25;

// Stands in for the main window of the start chain; the spies go onto the
// sessions before any login answer can arrive.
class ChainWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool liveViewRestored MEMBER liveViewRestored)
public:
    // Invokable by name with this exact signature. It makes one spy for each device in the
    // equipment model at that moment, and initTestCase waits for the seventh entry as the sign
    // that the chain has got this far.
    Q_INVOKABLE void openSubWindow(int, bool)
    {
        for (DeviceIteminfo *device : Model_ServiceLocator::getEquipmentModel()->devices())
            diskSummaries[device->Name] = new QSignalSpy(device->m_ParamWrap, &KTDevParamWrap::hddAlaramSig);
    }
    // The spies have no parent, so the map owns them.
    ~ChainWindow() override { qDeleteAll(diskSummaries); }

    bool liveViewRestored = false;
    // Keyed by device name. A spy keeps what it saw during the login, long before diskAlarms reads
    // it.
    QMap<QString, QSignalSpy *> diskSummaries;
};

// Gives the settings common to all simulated devices. initTestCase then adds or replaces single
// keys with insert(). The model is derived from the id: "rec" becomes "REC-X".
QJsonObject deviceConfig(const QString &id, const QString &deviceClass, int channels)
{
    return QJsonObject{{"id", id},
                       {"class", deviceClass},
                       {"channels", channels},
                       {"model", id.toUpper() + "-X"},
                       {"firmware", "V5.2.1"},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// A device row, its node, and channel rows numbered 0 to storedChannels - 1.
// httpCheck: the row's mark that the device has an HTTP API, as a first
// login leaves it (a login that changes it runs no device-information query).
qulonglong storeDevice(const QString &name, int port, int webPort, qulonglong groupId, int storedChannels,
                       bool httpCheck, const QString &p2pId = QString())
{
    // Stays 0 when the group or the device cannot be inserted, because the lambda returns early;
    // initTestCase checks for that. The lambda writes it by reference, so the value is right only
    // because sendSql has run it by the time it returns.
    qulonglong id = 0;
    BaseQueries::base()->sendSql([&](ktDataBase *db) {
        QSqlQuery group(db->db);
        group.prepare(QStringLiteral("INSERT INTO TGroup(ID, Name, parentID, GroupType) VALUES(:ID, :Name, 1, 2)"));
        // The caller picks the group id (200 to 206), so the device and channel rows can refer to
        // it without reading it back.
        group.bindValue(QStringLiteral(":ID"), groupId);
        group.bindValue(QStringLiteral(":Name"), name);
        if (!db->exec(group))
            return;
        QSqlQuery device(db->db);
        // All devices share one address, so the port alone decides which simulated device a row
        // leads to.
        device.prepare(QStringLiteral(
            "INSERT INTO TDevice(Name, Address, Port, User, Password, ChannelNum, FactoryType, LoginType, "
            "GroupID, AnalogNum, WebPort, MediaPort, EnableHttpCheck, P2PID) VALUES(:Name, '127.0.0.1', :Port, "
            ":User, :Password, :ChannelNum, 0, 0, :GroupID, 0, :WebPort, 9000, :HttpCheck, :P2PID)"));
        device.bindValue(QStringLiteral(":Name"), name);
        device.bindValue(QStringLiteral(":Port"), port);
        // The user name is stored encrypted like the password, not as plain text.
        device.bindValue(QStringLiteral(":User"), encryptPasswordText(QStringLiteral("admin")));
        device.bindValue(QStringLiteral(":Password"), encryptPasswordText(QString::fromLatin1(kPassword)));
        // The count as stored, which may be lower than what the device has: "grow" is stored with
        // 4 channels while its simulated device has 8.
        device.bindValue(QStringLiteral(":ChannelNum"), storedChannels);
        device.bindValue(QStringLiteral(":GroupID"), groupId);
        device.bindValue(QStringLiteral(":WebPort"), webPort);
        device.bindValue(QStringLiteral(":P2PID"), p2pId);
        device.bindValue(QStringLiteral(":HttpCheck"), httpCheck);
        if (!db->exec(device))
            return;
        // Read before the channel inserts, which need it as their DeviceID.
        id = device.lastInsertId().toULongLong();
        for (int n = 0; n < storedChannels; ++n) {
            QSqlQuery channel(db->db);
            channel.prepare(QStringLiteral("INSERT INTO TGroupChannel(Name, GroupID, DeviceID, NO, StreamType, "
                                           "Reserve2) VALUES(:Name, :GroupID, :DeviceID, :NO, 1, 0)"));
            // With storedChannels = 4 the names run from "stored 0" to "stored 3". The channel
            // names given to the simulated "grow" repeat them, so a change on either side must be
            // made on both.
            channel.bindValue(QStringLiteral(":Name"), QStringLiteral("stored %1").arg(n));
            channel.bindValue(QStringLiteral(":GroupID"), groupId);
            channel.bindValue(QStringLiteral(":DeviceID"), id);
            channel.bindValue(QStringLiteral(":NO"), n);
            db->exec(channel);
        }
    });
    return id;
}

QVariantList column(const QString &sql)
{
    return BaseQueries::column(sql);
}

// Sums one count per channel id from the Alarm database, which is separate from the base database
// holding the channels. An empty list or a failing query adds 0; four channels with six rows each
// give 24.
int alarmConfigRows(const QList<qulonglong> &channelIds)
{
    int rows = 0;
    DataBaseWrap::instance(QStringLiteral("Alarm"))->sendSql([&](ktDataBase *db) {
        for (qulonglong id : channelIds) {
            QSqlQuery query(db->db);
            query.prepare(QStringLiteral("SELECT COUNT(*) FROM TChannelAlarmConfig WHERE ChannelID = :ID"));
            query.bindValue(QStringLiteral(":ID"), id);
            if (query.exec() && query.next())
                rows += query.value(0).toInt();
        }
    });
    return rows;
}

// Reads the log afresh at each call, so a polling caller sees rows written in the meantime. A
// failing query gives an empty list, which looks the same as no entries yet.
QStringList alarmLogComments(qint64 groupId)
{
    QStringList comments;
    DataBaseWrap::instance(QStringLiteral("Alarm"))->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral("SELECT Comment FROM TAlarmLog WHERE LogType = 15 AND GroupID = :GroupID"));
        query.bindValue(QStringLiteral(":GroupID"), groupId);
        if (query.exec()) {
            while (query.next())
                comments << query.value(0).toString();
        }
    });
    return comments;
}

// Counts within the simulator's log, so the result covers only what arrived since the log was last
// cleared with simpleCommands(device, true). An entry without "first_word" reads as 0 and is not
// counted.
int simpleCommandCount(DevsimProcess &devsim, const QString &device, int command)
{
    int n = 0;
    for (const QJsonValue &value : devsim.simpleCommands(device)) {
        const QJsonObject entry = value.toObject();
        if (entry.value("first_word").toInt() == 890 && entry.value("command").toInt() == command)
            ++n;
    }
    return n;
}

// Compares the whole path, so a request whose path merely begins with the given one does not
// count. Like the command count, it starts again at 0 once the log is cleared.
int httpRequestCount(DevsimProcess &devsim, const QString &device, const QString &path)
{
    int n = 0;
    for (const QJsonValue &value : devsim.httpRequests(device))
        n += value.toObject().value("path").toString() == path ? 1 : 0;
    return n;
}

// A message query the client never sends and the device answers with nothing.
const int kMarkerQuery = 4093;

// Waits until the device has taken every request the client queued for it
// before this call: the requests run one after another, each until the
// device's reply, so once a marker queued now has reached the device, the
// earlier ones have too.
bool earlierRequestsReachedDevice(DevsimProcess &devsim, const QString &name, DeviceIteminfo *device)
{
    // Without a request queue or a connection the marker could never arrive, so the answer is
    // false at once and not after the full timeout.
    ktDevWrap *requests = ktDevWrap::instance();
    if (requests == nullptr || device->m_conn == nullptr)
        return false;
    // Taken before the marker is queued. A marker left in the log by an earlier call would
    // otherwise end the wait too soon.
    const int before = simpleCommandCount(devsim, name, kMarkerQuery);
    requests->sendSimpleMsg(device->FactoryType, device->m_conn->connection(), 0, kMarkerQuery, nullptr);
    // Becomes true as soon as one more marker than before is logged, and false when the timeout
    // passes first.
    return QTest::qWaitFor([&] { return simpleCommandCount(devsim, name, kMarkerQuery) > before; },
                           TestTimeScale::ms(60000));
}

// All five values must match one and the same cache entry. The tests pass the plain channel number
// as bits, so channel 2 is looked up as 2 and not as 1 << 2. The time is compared as text, to the
// second.
bool hasCachedAlarm(DeviceIteminfo *device, int type, qulonglong bits, int state, const QString &time)
{
    // Finds entries only as long as they stay in the cache, which is why initTestCase stops the
    // distributor's timer.
    for (const DevMsgDistributor::CachedAlarm &alarm :
         Model_ServiceLocator::getDevMsgDistributor()->cachedAlarms(device)) {
        if (alarm.kind == 0 && alarm.alarmType == type && alarm.channelBits == bits && alarm.state == state
            && devTimeToDateTime(alarm.time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) == time)
            return true;
    }
    return false;
}

// The upgrade dialog content shown now, or null.
KTDeviceUpdateWidget *openUpgradeWidget()
{
    // Skips hidden windows, so a dialog that has closed but is not yet deleted does not count as
    // open.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            if (auto *content = widget->findChild<KTDeviceUpdateWidget *>())
                return content;
        }
    }
    return nullptr;
}

// A missing label gives an empty string, so the caller's comparison fails with a readable message
// and there is no null access.
QString labelText(QWidget *widget, const char *name)
{
    auto *label = widget->findChild<QLabel *>(QLatin1String(name));
    return label != nullptr ? label->text() : QString();
}

// Every text the progress tip of an open upgrade dialog shows: read after
// each progress report of the device, once the dialog has taken it (the
// dialog took its connections first), however closely the reports follow
// one another.
void recordTips(QWidget *content, DeviceIteminfo *device, QStringList &tips)
{
    // The dialog content is the context object of the connection below, so the lambda and its
    // label pointer go out of use together with the dialog. The list is held by reference and must
    // outlive the dialog. Equal texts in a row are kept once.
    QLabel *tip = content->findChild<QLabel *>(QStringLiteral("m_LabTip"));
    QObject::connect(device->m_ParamWrap, &KTDevParamWrap::updateUpgradeStatus, content, [&tips, tip] {
        if (tips.isEmpty() || tips.last() != tip->text())
            tips << tip->text();
    });
}

// Finds the button by its translated text, since the object name "tablebtn" is shared. It returns
// right after the click, because a click can change or close the dialog and the list of buttons
// must not be used after that. Without a match nothing happens.
void clickButton(QWidget *widget, int textId)
{
    for (QPushButton *button : widget->findChildren<QPushButton *>(QStringLiteral("tablebtn"))) {
        if (button->text() == LanguageTable::text(textId) && button->isVisible()) {
            button->click();
            return;
        }
    }
}

} // namespace SessionFollowsTest

using SessionFollowsTest::kPassword;

// All tests share one simulator and one set of sessions, and Qt Test runs the slots in the order
// declared here. That order matters: channelStatesFollowTheDevice counts the status queries sent
// since the login, and statusQueriesOfABurstAreOne then clears that log.
class tst_SessionFollowsDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void channelStatesFollowTheDevice();
    void statusQueriesOfABurstAreOne();
    void channelAlarmsReachTheDistributor();
    void maskedChannelAlarms();
    void diskAlarms();
    void channelNamesFromAndToTheDevice();
    void grownRecorderGainsItsChannels();
    void switchClockOfAnHttpsCamera();
    void customerCodeOfADeviceWithoutApi();
    void p2pIdOfAnotherDeviceAndAiMenu();
    void firmwareOfferOverHttp();
    void firmwareOfferOverTheSdk();
    void equalVersionsStoreNothing();
    void lockOutCountsDown();

private:
    DeviceIteminfo *device(const QString &name) const;

    // Holds the base, Local and Alarm databases of this run.
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    // This pointer and the two below stay null until initTestCase reaches them, so cleanupTestCase
    // can delete them even after an early failure.
    Model_ServiceLocator *m_locator = nullptr;
    SessionFollowsTest::ChainWindow *m_window = nullptr;
    Dialog_Alarm *m_alarmDialog = nullptr;
    // Row ids in TDevice by device name, as storeDevice returned them.
    QMap<QString, qulonglong> m_ids;
};

// Looks the session up at each call and keeps no pointer. A name that is not in the map is
// searched for as id 0.
DeviceIteminfo *tst_SessionFollowsDevsim::device(const QString &name) const
{
    return Model_ServiceLocator::getEquipmentModel()->findDeviceById(m_ids.value(name));
}

// The order of the stages matters: databases first, then the simulator, then the rows that need
// its ports, then the locator, and only last the start chain that logs in from those rows.
void tst_SessionFollowsDevsim::initTestCase()
{
    using namespace SessionFollowsTest;
    QVERIFY(m_dir.isValid());
    // Expected texts mostly come from this same table by id. firmwareOfferOverHttp also compares
    // one English sentence literally, so it passes only with the English table.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    deviceLoginMode = 0;
    // Status queries 600 ms after the first request, a lock-out tick of 150 ms.
    DeviceIteminfo::setTimerIntervals(3000, 600, 150);
    // Must be on before the chain logs in, because the channel names are fetched from the device
    // after the login. cleanupTestCase removes the key again.
    getUserSettings()->setValue(LocalConfig::instance()->synchronize.key, true);

    QJsonObject rec = deviceConfig("rec", "nvr", 4);
    // Without an HTTP port this recorder ends up with m_IsHttps 2, and its firmware upgrade has to
    // go through the SDK.
    rec.insert("http_port", -1);
    rec.insert("disks", QJsonArray{0, 1, 3, 2});
    rec.insert("capabilities", QJsonObject{{"ControlBit", kHttpUpgradeBit}});
    // With "restart" false the recorder keeps its session after the upgrade, so no new login
    // closes the dialog and the test has to confirm it.
    rec.insert("upgrade", QJsonObject{{"old_version", "V5.2.1"}, {"new_version", "V5.4.0"}, {"model", "REC-9"},
                                      {"steps", QJsonArray{QJsonArray{0, 3}, QJsonArray{60, 2}, QJsonArray{100, 0}}},
                                      {"step_ms", 100}, {"restart", false}});
    QJsonObject nvr = deviceConfig("nvr", "nvr", 4);
    nvr.insert("channel_names", QJsonArray{"Gate", "Lobby", "Yard", "Dock"});
    // The same id is stored in the row of "rec" further down. This clash is what
    // p2pIdOfAnotherDeviceAndAiMenu looks at.
    nvr.insert("p2p_id", "P2P-SHARED-0001");
    nvr.insert("capabilities", QJsonObject{{"ControlBit", kHttpUpgradeBit}});
    // Only the entries below "AI" are expected in the AI menu. "Live" is there to show that other
    // pages are left out.
    nvr.insert("device_pages", QJsonArray{QJsonObject{{"title", "Live"}},
                                          QJsonObject{{"title", "AI"},
                                                      {"sub", QJsonArray{QJsonObject{{"title", "Face"}},
                                                                         QJsonObject{{"title", "Counting"}}}}}});
    // Eight channels on the device against four stored rows: the difference of four is what
    // grownRecorderGainsItsChannels expects to be added.
    QJsonObject grow = deviceConfig("grow", "nvr", 8);
    grow.insert("http_port", -1);
    // Makes the device send message 191 in the 616-byte form with channel masks, which
    // maskedChannelAlarms pushes.
    grow.insert("capabilities", QJsonObject{{"GetAlarmChns", 1}});
    // Names are read from the device at login ("gen/synchronize"); it holds
    // the ones stored here, so growing is what renames nothing.
    grow.insert("channel_names", QJsonArray{"stored 0", "stored 1", "stored 2", "stored 3"});
    QJsonObject cam = deviceConfig("cam", "ipc", 1);
    cam.insert("https", true);
    QJsonObject old = deviceConfig("old", "ipc", 1);
    // Leaves the device without /API/, so its customer code "7" has to reach the session in
    // another way than through that API.
    old.insert("http_api", false);
    old.insert("custom", "7");
    QJsonObject fw = deviceConfig("fw", "nvr", 2);
    fw.insert("capabilities", QJsonObject{{"ControlBit", kHttpUpgradeBit}});
    // With "restart" true the device logs in again after the upgrade, and that login closes the
    // dialog. The angle brackets in the model check that the dialog shows the name as plain text.
    fw.insert("upgrade", QJsonObject{{"old_version", "V5.2.1"}, {"new_version", "V5.3.0"}, {"model", "FW-<2>"},
                                     {"steps", QJsonArray{QJsonArray{0, 3}, QJsonArray{100, 0}}},
                                     {"step_ms", 100}, {"restart", true}});
    QJsonObject lock = deviceConfig("lock", "nvr", 2);
    lock.insert("http_port", -1);
    // Has to come before the rows are stored, since they take their ports from the running
    // simulator.
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{rec, nvr, grow, cam, old, fw, lock}}}),
             qPrintable(m_devsim.errorText()));
    // Channel 2 of the recorder is offline before anyone logs in.
    QVERIFY(!m_devsim.setChannel("rec", 2, QJsonObject{{"online", false}}).isEmpty());
    // An offset of -300 is far outside the 5 that the clock test accepts, so that test can pass
    // only when the client has really set the clock.
    QVERIFY(m_devsim.setClock("cam", -300));

    upgradeBaseSchema();
    // With two accounts of different type, the channels added later must get rights for more than
    // one user.
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TUser(Name, Type) VALUES('admin', 0)")));
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TUser(Name, Type) VALUES('operator', 1)")));
    // The mark matches what the login will find: true for nvr, cam and fw, false for the devices
    // without an HTTP port or without /API/. With a wrong mark the login would change it and run
    // no device-information query, and the tests would wait in vain for what that query brings.
    m_ids["rec"] = storeDevice("rec", m_devsim.devicePort("rec"), 80, 200, 4, false,
                               QStringLiteral("P2P-SHARED-0001"));
    m_ids["nvr"] = storeDevice("nvr", m_devsim.devicePort("nvr"), 80, 201, 4, true);
    m_ids["grow"] = storeDevice("grow", m_devsim.devicePort("grow"), 80, 202, 4, false);
    m_ids["cam"] = storeDevice("cam", m_devsim.devicePort("cam"), 80, 203, 1, true);
    m_ids["old"] = storeDevice("old", m_devsim.devicePort("old"), m_devsim.httpPort("old"), 204, 1, false);
    m_ids["fw"] = storeDevice("fw", m_devsim.devicePort("fw"), 80, 205, 2, true);
    m_ids["lock"] = storeDevice("lock", m_devsim.devicePort("lock"), 80, 206, 2, false);
    // An id of 0 means that the group or the device could not be inserted.
    for (qulonglong id : qAsConst(m_ids))
        QVERIFY(id != 0);

    // Made before the sessions start, since a notice can be raised as soon as a device is logged
    // in and later tests search the dialog's pending alarms.
    m_alarmDialog = new Dialog_Alarm(LanguageTable::text(60));
    m_locator = new Model_ServiceLocator;
    Model_ServiceLocator::createCoreObjects(m_locator);
    Model_ServiceLocator::createObjects(m_locator);
    // The channel alarms stay in the distributor's cache, where the tests look.
    Model_ServiceLocator::getDevMsgDistributor()->stopTimer();
    // Has to be set before startServices, because the chain calls openSubWindow on it and the
    // spies are made there.
    m_window = new ChainWindow;
    Model_ServiceLocator::setMainWindow(m_window);
    Model_ServiceLocator::startServices(m_locator);
    // One spy for each of the seven stored devices.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->diskSummaries.size() == 7, TestTimeScale::ms(60000));
    // Every test takes logged-in sessions for granted, so a device that does not get there stops
    // the run here with its name in the message.
    for (const QString &name : m_ids.keys())
        QTRY_VERIFY2_WITH_TIMEOUT(device(name) != nullptr && device(name)->m_LoginStatus == 1, qPrintable(name),
                                  TestTimeScale::ms(60000));
}

// Also runs when initTestCase failed half-way, hence the check of the equipment model. The
// sessions are logged out while the locator and its objects still exist. The timer intervals and
// the setting live outside this object, so they are put back by hand.
void tst_SessionFollowsDevsim::cleanupTestCase()
{
    if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
        devices->logoutAll();
    delete m_locator;
    delete m_window;
    delete m_alarmDialog;
    getUserSettings()->remove(LocalConfig::instance()->synchronize.key);
    DeviceIteminfo::setTimerIntervals(3000, 3000, 1000);
}

// Looks at both holders of the state, the session's connect status and the online flag in the
// channel tree, first as queried at the login and then as pushed by the device.
void tst_SessionFollowsDevsim::channelStatesFollowTheDevice()
{
    DeviceIteminfo *rec = device("rec");
    // The device-information query asked for the channel list and the status summary.
    QTRY_VERIFY_WITH_TIMEOUT(SessionFollowsTest::simpleCommandCount(m_devsim, "rec", 611) >= 1, TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(SessionFollowsTest::simpleCommandCount(m_devsim, "rec", 610) >= 1, TestTimeScale::ms(60000));
    // Channel 2 was switched off before the login, so -1 can only come from the device's answer. A
    // connected channel reads 2.
    QTRY_COMPARE_WITH_TIMEOUT(rec->channelConnectStatus(2), -1, TestTimeScale::ms(60000));
    for (int n : {0, 1, 3})
        QCOMPARE(rec->channelConnectStatus(n), 2);
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    QList<ktChannelData *> channels;
    // The number -1 asks for all channels of the device, while a channel number picks a single
    // one, as further down.
    tree->findChannelsOfDevice(rec->ID, channels, -1);
    QCOMPARE(channels.size(), 4);
    for (ktChannelData *channel : qAsConst(channels))
        QTRY_COMPARE(channel->m_online, channel->m_channelNo != 2);

    // The channel comes online: the device pushes its state.
    QVERIFY(!m_devsim.setChannel("rec", 2, QJsonObject{{"online", true}}).isEmpty());
    // The status goes from -1 to 2 although the test starts no query of its own.
    QTRY_COMPARE_WITH_TIMEOUT(rec->channelConnectStatus(2), 2, TestTimeScale::ms(60000));
    channels.clear();
    tree->findChannelsOfDevice(rec->ID, channels, 2);
    // Waits once more, as the tree may follow a little later than the session.
    QTRY_VERIFY(channels.first()->m_online);
}

// Shows that status requests arriving during a running wait are merged: three signals in a row
// lead to a single message 610.
void tst_SessionFollowsDevsim::statusQueriesOfABurstAreOne()
{
    DeviceIteminfo *rec = device("rec");
    // Earlier status queries are done and counted by the device before its count is cleared.
    QTRY_VERIFY_WITH_TIMEOUT(rec->m_StatusTimer == nullptr || !rec->m_StatusTimer->isActive(), TestTimeScale::ms(60000));
    QVERIFY(SessionFollowsTest::earlierRequestsReachedDevice(m_devsim, "rec", rec));
    // The second argument empties the log, so the counts below start at 0.
    m_devsim.simpleCommands("rec", true);
    // A burst of requests: the first starts the wait, the others come while
    // it runs (no event could end it in between, however busy the machine).
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 3; ++i)
        emit rec->m_ParamWrap->queryDevStatus();
    // The signals have been handled by the time the loop ends, so the timer exists and runs here
    // without any waiting.
    QVERIFY(rec->m_StatusTimer->isActive());
    QSignalSpy queries(rec->m_StatusTimer, &QTimer::timeout);
    // No query may go out at the first request; it has to wait for the timer.
    QCOMPARE(SessionFollowsTest::simpleCommandCount(m_devsim, "rec", 610), 0);
    QTRY_COMPARE_WITH_TIMEOUT(SessionFollowsTest::simpleCommandCount(m_devsim, "rec", 610), 1, TestTimeScale::ms(60000));
    // The interval is 600 ms, but Qt's default coarse timers may fire up to 5 % early, at about
    // 570 ms. The limit of 550 leaves room for that and still rules out an immediate query.
    QVERIFY(clock.elapsed() >= 550);
    // One query, none waits behind it, and no other is on its way.
    QCOMPARE(queries.count(), 1);
    QVERIFY(!rec->m_StatusTimer->isActive());
    // A second query would have been queued before this marker and so be in the log by now, which
    // makes the final count of 1 conclusive without a fixed wait.
    QVERIFY(SessionFollowsTest::earlierRequestsReachedDevice(m_devsim, "rec", rec));
    QCOMPARE(SessionFollowsTest::simpleCommandCount(m_devsim, "rec", 610), 1);
}

// Follows one alarm from the raw record through the parameter wrapper's signal into the
// distributor's cache, first its start and then its end.
void tst_SessionFollowsDevsim::channelAlarmsReachTheDistributor()
{
    DeviceIteminfo *rec = device("rec");
    QSignalSpy raw(rec, &DeviceIteminfo::AlarmRptSgl);
    QSignalSpy alarms(rec->m_ParamWrap, &KTDevParamWrap::updateChAlaram);
    // Message 191, single-channel form (36 bytes): channel, status, time.
    const QByteArray start = ByteBlock(36).u32(0, 1).i32(4, 1).time(8, 2024, 6, 1, 10, 20, 30);
    QCOMPARE(m_devsim.pushMessage("rec", 191, start), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!alarms.isEmpty(), TestTimeScale::ms(60000));
    // The signal carries the channel, the message number and the status, in that order.
    QCOMPARE(alarms.first().at(0).toULongLong(), qulonglong(1));
    QCOMPARE(alarms.first().at(1).toInt(), 191);
    QCOMPARE(alarms.first().at(2).toInt(), 1);
    QVERIFY(SessionFollowsTest::hasCachedAlarm(rec, 191, 1, 1, "2024-06-01 10:20:30"));
    // The raw signal passes on the message number and the length of the block, here the 36 bytes
    // that were pushed.
    QCOMPARE(raw.last().at(0).value<quint16>(), quint16(191));
    QCOMPARE(raw.last().at(2).toUInt(), 36u);

    // Same channel with status 0 and a later time. The time tells the cached end from the cached
    // start.
    const QByteArray end = ByteBlock(36).u32(0, 1).i32(4, 0).time(8, 2024, 6, 1, 10, 21, 0);
    QCOMPARE(m_devsim.pushMessage("rec", 191, end), 1);
    // Polls the cache and not the spy, which is no longer empty after the start of the alarm.
    QTRY_VERIFY_WITH_TIMEOUT(SessionFollowsTest::hasCachedAlarm(rec, 191, 1, 0, "2024-06-01 10:21:00"), TestTimeScale::ms(60000));
}

void tst_SessionFollowsDevsim::maskedChannelAlarms()
{
    DeviceIteminfo *grow = device("grow");
    QSignalSpy alarms(grow->m_ParamWrap, &KTDevParamWrap::updateChAlaram);
    // The 616-byte form of a "GetAlarmChns" device: channels 0 and 2 masked,
    // 0 active and 2 ended; channel 1's state bit is set but not masked.
    const QByteArray record = ByteBlock(616).u32(0, 0x5).u32(4, 0x3).time(8, 2024, 6, 2, 8, 0, 0);
    QCOMPARE(m_devsim.pushMessage("grow", 191, record), 1);
    // The mask 0x5 (binary 101) selects channels 0 and 2, and the states 0x3 (binary 011) set bits
    // 0 and 1. So channel 0 is reported with 1 and channel 2 with 0. Two signals are expected, in
    // rising channel order.
    QTRY_COMPARE_WITH_TIMEOUT(alarms.count(), 2, TestTimeScale::ms(60000));
    QCOMPARE(alarms.at(0).at(0).toULongLong(), qulonglong(0));
    QCOMPARE(alarms.at(0).at(2).toInt(), 1);
    QCOMPARE(alarms.at(1).at(0).toULongLong(), qulonglong(2));
    QCOMPARE(alarms.at(1).at(2).toInt(), 0);
    QVERIFY(SessionFollowsTest::hasCachedAlarm(grow, 191, 0, 1, "2024-06-02 08:00:00"));
    QVERIFY(SessionFollowsTest::hasCachedAlarm(grow, 191, 2, 0, "2024-06-02 08:00:00"));
    // Means something only after the wait above, when the whole record has been worked through.
    QVERIFY(!SessionFollowsTest::hasCachedAlarm(grow, 191, 1, 1, "2024-06-02 08:00:00"));
}

void tst_SessionFollowsDevsim::diskAlarms()
{
    DeviceIteminfo *rec = device("rec");
    // The status summary's disk bytes 0, 1, 3, 2 report the first bad disk.
    QSignalSpy *summary = m_window->diskSummaries.value("rec");
    // The summary came with the login, and the spy from openSubWindow has kept it. The first entry
    // is compared, because later status queries may have added more.
    QTRY_VERIFY_WITH_TIMEOUT(!summary->isEmpty(), TestTimeScale::ms(60000));
    QCOMPARE(summary->first().first().toInt(), 3);

    // Message 213, status 4 (44 bytes): status, serial, time.
    const QByteArray disk = ByteBlock(44).u8(0, 4).text(4, "SN-<DISK>-1").time(36, 2024, 6, 3, 9, 8, 7);
    QCOMPARE(m_devsim.pushMessage("rec", 213, disk), 1);
    // The serial number contains angle brackets and must turn up unchanged in both the log and the
    // dialog.
    const QString content = QStringLiteral("HddSN: SN-<DISK>-1 ") + LanguageTable::text(98);
    QTRY_VERIFY_WITH_TIMEOUT(SessionFollowsTest::alarmLogComments(rec->GroupID).contains(content), TestTimeScale::ms(60000));
    QVERIFY(m_alarmDialog->isVisible());
    // Other notices may be pending as well, such as the one about the shared P2P id, so the record
    // is searched for by its text.
    bool found = false;
    for (const UrgentAlarmRecord &record : m_alarmDialog->pendingAlarms()) {
        if (record.details == content) {
            found = true;
            // The dialog puts the month first: 3 June 2024 appears as 06-03-2024.
            QCOMPARE(record.time, QStringLiteral("06-03-2024 09:08:07"));
            QCOMPARE(record.deviceName, QStringLiteral("rec"));
            QCOMPARE(record.kind, LanguageTable::text(71));
        }
    }
    QVERIFY(found);
}

// Goes through three cases in turn: names taken over from the device, one name sent to it, and
// equal names that must cause no write.
void tst_SessionFollowsDevsim::channelNamesFromAndToTheDevice()
{
    DeviceIteminfo *nvr = device("nvr");
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    const QStringList names{"Gate", "Lobby", "Yard", "Dock"};
    // Sorted by channel number, so the comparison does not depend on the order in which the tree
    // returns the channels.
    const auto treeNames = [&] {
        QStringList found;
        QList<ktChannelData *> channels;
        tree->findChannelsOfDevice(nvr->ID, channels, -1);
        std::sort(channels.begin(), channels.end(),
                  [](ktChannelData *a, ktChannelData *b) { return a->m_channelNo < b->m_channelNo; });
        for (ktChannelData *channel : channels)
            found << channel->name();
        return found;
    };
    // The database is read apart from the tree, since a name could reach one and not the other.
    const auto storedNames = [&] {
        QStringList found;
        for (const QVariant &value : SessionFollowsTest::column(
                 QStringLiteral("SELECT Name FROM TGroupChannel WHERE DeviceID = %1 ORDER BY NO").arg(nvr->ID)))
            found << value.toString();
        return found;
    };
    // "gen/synchronize" is on: the device's names came in after the login.
    QTRY_COMPARE_WITH_TIMEOUT(treeNames(), names, TestTimeScale::ms(60000));
    QTRY_COMPARE_WITH_TIMEOUT(storedNames(), names, TestTimeScale::ms(60000));

    // A name changed here goes to the device.
    QList<ktChannelData *> second;
    // Channel 1 is the one the device calls "Lobby".
    tree->findChannelsOfDevice(nvr->ID, second, 1);
    second.first()->setName(QStringLiteral("Reception"));
    // The list tells the session which names go to the device, so it has to be filled before the
    // query starts.
    nvr->m_RenameChnList = second;
    nvr->queryChannelNames(0);
    // An empty change alters nothing; the call then serves to read the channel's current state
    // from the simulator.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_devsim.setChannel("nvr", 1, QJsonObject()).value("state").toObject().value("name").toString(),
        QStringLiteral("Reception"), TestTimeScale::ms(60000));
    // The neighbour's name must survive the write of channel 1.
    QCOMPARE(m_devsim.setChannel("nvr", 0, QJsonObject()).value("state").toObject().value("name").toString(),
             QStringLiteral("Gate"));

    // Names equal to the device's post nothing.
    m_devsim.httpRequests("nvr", true);
    nvr->queryChannelNames(0);
    // One read is expected for all four channels.
    QTRY_COMPARE_WITH_TIMEOUT(SessionFollowsTest::httpRequestCount(m_devsim, "nvr", "/API/ChannelConfig/OSD/Get"), 1,
                              TestTimeScale::ms(60000));
    // That a request stays away cannot be polled for, so a write that should not happen gets a
    // fixed time to show up.
    QTest::qWait(300);
    QCOMPARE(SessionFollowsTest::httpRequestCount(m_devsim, "nvr", "/API/ChannelConfig/OSD/Set"), 0);
}

void tst_SessionFollowsDevsim::grownRecorderGainsItsChannels()
{
    DeviceIteminfo *grow = device("grow");
    // The session holds the device's count of 8, not the 4 from the stored row.
    QCOMPARE(grow->ChannelNum, 8);
    QTRY_COMPARE_WITH_TIMEOUT(
        SessionFollowsTest::column(QStringLiteral("SELECT NO FROM TGroupChannel WHERE DeviceID = %1 ORDER BY NO")
                                       .arg(grow->ID))
            .size(),
        8, TestTimeScale::ms(60000));
    QTRY_COMPARE_WITH_TIMEOUT(Model_ServiceLocator::getTreeModel()->channelsOfDevice(grow->ID).size(), 8, TestTimeScale::ms(60000));
    QList<qulonglong> added;
    // The stored rows have the numbers 0 to 3, so everything from 4 on was added after the login.
    for (const QVariant &value : SessionFollowsTest::column(
             QStringLiteral("SELECT ID FROM TGroupChannel WHERE DeviceID = %1 AND NO >= 4 ORDER BY NO").arg(grow->ID)))
        added << value.toULongLong();
    QCOMPARE(added.size(), 4);
    // Counted and not assumed, as the expected number of rights depends on all accounts in the
    // table.
    const int accounts = SessionFollowsTest::column(QStringLiteral("SELECT COUNT(*) FROM TUser")).first().toInt();
    QVERIFY(accounts >= 2);
    QStringList ids;
    for (qulonglong id : qAsConst(added))
        ids << QString::number(id);
    // Each added channel gets one row per account: with two accounts, 4 * 2 = 8 rows.
    QTRY_COMPARE_WITH_TIMEOUT(SessionFollowsTest::column(QStringLiteral("SELECT COUNT(*) FROM TChannelRight WHERE "
                                                                        "GroupChannelID IN (%1)")
                                                             .arg(ids.join(',')))
                                  .first()
                                  .toInt(),
                              4 * accounts, TestTimeScale::ms(60000));
    // Six alarm rows for each of the four added channels make 24.
    QTRY_COMPARE_WITH_TIMEOUT(SessionFollowsTest::alarmConfigRows(added), 4 * 6, TestTimeScale::ms(60000));
    // The stored channels keep their rows and names.
    QCOMPARE(SessionFollowsTest::column(
                 QStringLiteral("SELECT Name FROM TGroupChannel WHERE DeviceID = %1 AND NO = 0").arg(grow->ID))
                 .first()
                 .toString(),
             QStringLiteral("stored 0"));
}

void tst_SessionFollowsDevsim::switchClockOfAnHttpsCamera()
{
    DeviceIteminfo *cam = device("cam");
    // The value 1 is what a camera reached over HTTPS shows; the devices without the HTTP API read
    // 2 in the tests below.
    QCOMPARE(cam->m_IsHttps, 1);
    // The clock must be set exactly once; a second request would make this comparison fail.
    QTRY_VERIFY_WITH_TIMEOUT(SessionFollowsTest::httpRequestCount(m_devsim, "cam",
                                                                  "/API/switch/SystemConfig/DateTime/Set") == 1,
                             TestTimeScale::ms(60000));
    // Starts from -300. The margin of 5 allows for the time that passes between setting and
    // reading the clock.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(m_devsim.clockOffset("cam")) <= 5, TestTimeScale::ms(60000));
}

void tst_SessionFollowsDevsim::customerCodeOfADeviceWithoutApi()
{
    DeviceIteminfo *old = device("old");
    QCOMPARE(old->m_IsHttps, 2);
    // The device reports the code as the text "7", and the session holds it as a number.
    QTRY_COMPARE_WITH_TIMEOUT(old->m_CustomId, 7, TestTimeScale::ms(60000));
}

void tst_SessionFollowsDevsim::p2pIdOfAnotherDeviceAndAiMenu()
{
    DeviceIteminfo *nvr = device("nvr");
    // The recorder "rec" is stored with the id the NVR reports.
    QTRY_VERIFY_WITH_TIMEOUT(nvr->m_bHttpApiReady, TestTimeScale::ms(60000));
    // The reported id already belongs to "rec", so the session does not take it over and "rec"
    // keeps its own.
    QVERIFY(nvr->P2PID.isEmpty());
    QCOMPARE(device("rec")->P2PID, QStringLiteral("P2P-SHARED-0001"));
    bool named = false;
    for (const UrgentAlarmRecord &record : m_alarmDialog->pendingAlarms()) {
        // Both the device and the kind have to match. The text then has to name "rec", the device
        // that holds the id.
        if (record.deviceName == QLatin1String("nvr") && record.kind == LanguageTable::text(567))
            named = record.details == LanguageTable::text(176).arg(QStringLiteral("rec"));
    }
    QVERIFY(named);
    // The extra parentheses keep the commas of the braced list from being taken as separators of
    // macro arguments.
    QTRY_COMPARE_WITH_TIMEOUT(nvr->m_AiMenu, (QJsonArray{QJsonObject{{"title", "Face"}},
                                                         QJsonObject{{"title", "Counting"}}}),
                              TestTimeScale::ms(60000));
}

// Takes one offer from the automatic check through the dialog and the HTTP upgrade to the restart,
// and then a second offer that the device pushes.
void tst_SessionFollowsDevsim::firmwareOfferOverHttp()
{
    DeviceIteminfo *fw = device("fw");
    // The automatic check asked for message 615 and kept the offer; nothing opened.
    QTRY_COMPARE_WITH_TIMEOUT(fw->m_UpgradeOfferState, 1, TestTimeScale::ms(60000));
    QVERIFY(SessionFollowsTest::simpleCommandCount(m_devsim, "fw", 615) >= 1);
    QCOMPARE(fw->m_Upgrade.m_StoredOffer.value("NewVersion").toString(), QStringLiteral("V5.3.0"));
    QVERIFY(SessionFollowsTest::openUpgradeWidget() == nullptr);

    QStringList lines;
    QStringList tips;
    // Queued before checkFtpUpgrade, since that call returns only after the dialog has closed. The
    // dialog's own event loop runs this block, and only there can the content be reached.
    QTimer::singleShot(0, this, [&] {
        KTDeviceUpdateWidget *content = SessionFollowsTest::openUpgradeWidget();
        QVERIFY(content != nullptr);
        // The texts are copied while the dialog is open and compared after it has gone.
        lines << SessionFollowsTest::labelText(content, "m_LabDevType")
              << SessionFollowsTest::labelText(content, "m_LabOldVer")
              << SessionFollowsTest::labelText(content, "m_LabNewVer");
        // Connected before the click that starts the upgrade, so the first progress report is not
        // missed.
        SessionFollowsTest::recordTips(content, fw, tips);
        // Should the device never come back, the dialog ends anyway.
        QTimer::singleShot(TestTimeScale::ms(60000), content, [content] { content->OnBtnOKClicked(); });
        SessionFollowsTest::clickButton(content, 762);
    });
    // The stored offer opens; the device restarts after its upgrade, logs in
    // again and so ends the dialog.
    QVERIFY(fw->checkFtpUpgrade());
    QCOMPARE(lines, (QStringList{"The current device type is FW-<2>", LanguageTable::text(571).arg("V5.2.1"),
                                 LanguageTable::text(572).arg("V5.3.0")}));
    // One click must lead to a single upgrade request, sent over HTTP because this device has the
    // API.
    const QJsonArray requests = m_devsim.upgradeCommands("fw");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().toObject().value("via").toString(), QStringLiteral("http"));
    QCOMPARE(requests.first().toObject().value("path").toString(), QStringLiteral("/API/Maintenance/AutoUpgrade/Set"));
    QVERIFY(tips.contains(LanguageTable::text(518)));
    QCOMPARE(tips.last(), LanguageTable::text(520));
    QVERIFY(SessionFollowsTest::openUpgradeWidget() == nullptr);
    // The upgrade restarted the device, so the session has to be logged in again before the push
    // below can reach it.
    QTRY_COMPARE_WITH_TIMEOUT(fw->m_LoginStatus, 1, TestTimeScale::ms(60000));

    // A pushed check reply offers the same, kept while the automatic mark is set.
    fw->m_Upgrade.m_bAutoQuery = true;
    // Emptied, so that the version found below can only come from the pushed reply.
    fw->m_Upgrade.m_StoredOffer = QJsonObject();
    const QJsonObject check{
        {"result", "success"},
        {"data", QJsonObject{{"http_check_update", QJsonObject{{"firm_version", "V5.3.0"},
                                                               {"new_version", "V5.4.1"},
                                                               {"device_type", "FW-<2>"}}}}}};
    QVERIFY(m_devsim.pushTextMessage("fw", 65502, QString::fromUtf8(QJsonDocument(check).toJson())) >= 1);
    // The reply's "new_version" and "device_type" are stored as "NewVersion" and "model".
    QTRY_COMPARE_WITH_TIMEOUT(fw->m_Upgrade.m_StoredOffer.value("NewVersion").toString(), QStringLiteral("V5.4.1"),
                              TestTimeScale::ms(60000));
    QCOMPARE(fw->m_Upgrade.m_StoredOffer.value("model").toString(), QStringLiteral("FW-<2>"));
}

void tst_SessionFollowsDevsim::firmwareOfferOverTheSdk()
{
    DeviceIteminfo *rec = device("rec");
    // This value stands for no HTTP API, which is why the upgrade is expected as an SDK command
    // and not as a request to a path.
    QCOMPARE(rec->m_IsHttps, 2);
    QTRY_COMPARE_WITH_TIMEOUT(rec->m_UpgradeOfferState, 1, TestTimeScale::ms(60000));
    QStringList tips;
    QTimer::singleShot(0, this, [&] {
        KTDeviceUpdateWidget *content = SessionFollowsTest::openUpgradeWidget();
        QVERIFY(content != nullptr);
        // Has to be connected before the handler below. Slots run in the order of their
        // connection, and that handler reads the last tip, which an empty list does not have.
        SessionFollowsTest::recordTips(content, rec, tips);
        // Done: the operator confirms.
        connect(rec->m_ParamWrap, &KTDevParamWrap::updateUpgradeStatus, content, [&tips, content] {
            if (tips.last() == LanguageTable::text(520))
                QTimer::singleShot(0, content, [content] { SessionFollowsTest::clickButton(content, 754); });
        });
        // Ends the dialog if no report of success comes; checkFtpUpgrade would otherwise not
        // return.
        QTimer::singleShot(TestTimeScale::ms(60000), content, [content] { content->OnBtnOKClicked(); });
        SessionFollowsTest::clickButton(content, 762);
    });
    QVERIFY(rec->checkFtpUpgrade());
    const QJsonArray requests = m_devsim.upgradeCommands("rec");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().toObject().value("via").toString(), QStringLiteral("sdk"));
    QCOMPARE(requests.first().toObject().value("command").toInt(), 361);
    // The SDK way shows text 519 during the upgrade where the HTTP way shows 518; both end with
    // 520.
    QVERIFY(tips.contains(LanguageTable::text(519)));
    QCOMPARE(tips.last(), LanguageTable::text(520));
}

void tst_SessionFollowsDevsim::equalVersionsStoreNothing()
{
    DeviceIteminfo *nvr = device("nvr");
    QTRY_VERIFY_WITH_TIMEOUT(SessionFollowsTest::simpleCommandCount(m_devsim, "nvr", 615) >= 1, TestTimeScale::ms(60000));
    // State 2 marks a finished check without an offer, as against 1 for "rec" and "fw". Waiting
    // for it makes sure that the empty offer below is a result and not just a pending answer.
    QTRY_COMPARE_WITH_TIMEOUT(nvr->m_UpgradeOfferState, 2, TestTimeScale::ms(60000));
    QVERIFY(nvr->m_Upgrade.m_StoredOffer.isEmpty());
    // Returns false without opening a dialog. This test queues nothing that would close one.
    QVERIFY(!nvr->checkFtpUpgrade());
}

// Pushes a refusal into a running session and follows the countdown to its end. It costs the
// "lock" device its login, which no other test needs.
void tst_SessionFollowsDevsim::lockOutCountsDown()
{
    DeviceIteminfo *lock = device("lock");
    QSignalSpy connectStatus(lock, &DeviceIteminfo::sendConnectStatus);
    // Begins with the value from before the push, the "30" at the head of the expected list.
    QStringList remaining{lock->m_LockRemain};
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (remaining.last() != lock->m_LockRemain)
            remaining << lock->m_LockRemain;
    });
    // A tick lasts 150 ms here, so looking every 5 ms catches each value of the countdown.
    watch.start(5);
    // Message 113 (528 bytes): 3 seconds left of a lock after 5 attempts.
    const QByteArray record = ByteBlock(528).i32(4, 3).time(8, 2024, 6, 4, 1, 2, 3).i32(80, 5).i32(84, 30);
    QCOMPARE(m_devsim.pushMessage("lock", 113, record), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!connectStatus.isEmpty(), TestTimeScale::ms(60000));
    // The status 12 comes both with the signal and in the session's own field.
    QCOMPARE(connectStatus.last().first().toInt(), 12);
    QCOMPARE(lock->m_LoginStatus, 12);
    QVERIFY(lock->m_conn == nullptr);
    // The text takes the number of attempts from the record and the time from the running
    // countdown, so it is compared with the current value.
    QCOMPARE(lock->loginStatusText(), LanguageTable::text(1302).arg(QStringLiteral("5"), lock->m_LockRemain));
    // The timer stops by itself at 0. Three ticks of 150 ms take about half a second, not three.
    QTRY_VERIFY(!lock->m_LockTimer->isActive());
    QCOMPARE(remaining, (QStringList{"30", "3", "2", "1", "0"}));
    QCOMPARE(lock->loginStatusText(), LanguageTable::text(1302).arg(QStringLiteral("5"), QStringLiteral("0")));
    // The device, too, must have lost the login and not just the client its connection.
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.control({{"cmd", "sessions"}, {"device", "lock"}}).value("logins").toInt(), 0,
                              TestTimeScale::ms(60000));
}

// Starts a full QApplication, which the alarm and upgrade dialogs need.
QTEST_MAIN(tst_SessionFollowsDevsim)
#include "tst_sessionfollowsdevsim.moc"
