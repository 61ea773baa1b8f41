// The alarm configuration page against simulated devices on 127.0.0.1, logged
// in through the start chain: a 16-channel recorder, a 4-channel DVR with two
// alarm inputs and a recorder that never answers. Saves write the linkage
// records and send the devices' push subscriptions; a refused subscription
// is sent again, a failed save keeps the records flagged.
#include "alarms/ktcopyalarmconfig.h"
#include "alarms/widget_alarmconfig.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "services/alarms/ktchannelalarm.h"
#include "services/alarms/ktchannelalarmconfig.h"
#include "services/alarms/ktchannelalarmconfigtable.h"
#include "services/ktequipmentmodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/ktswitchcontrol.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QAbstractProxyModel>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/storedrecorder.h"
#include "support/testtimescale.h"

namespace alarmconfigtest {

// Goes into both the simulator's admin account and the stored device rows. The logins of the start
// chain depend on the two being equal.
const char kPassword[] = "Linkage#2024";

// Builds one entry of the simulator's "devices" array. The id given here is the name that later
// control commands pass as "device", and alarm_inputs decides how many of the first channels offer
// the IO alarm page.
QJsonObject deviceConfig(const QString &id, const QString &deviceClass, int channels, int alarmInputs)
{
    return QJsonObject{{"id", id},
                       {"class", deviceClass},
                       {"channels", channels},
                       {"alarm_inputs", alarmInputs},
                       {"http_port", -1},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// A device row with its group node and channel rows, as the device table
// stores one; the device's id.
qulonglong storeDevice(const QString &name, int port, int channels, qulonglong groupId)
{
    StoredRecorder::Options options;
    options.name = name;
    options.port = port;
    options.channels = channels;
    options.password = QString::fromLatin1(kPassword);
    // The callers pass a different group id for each device (300, 301 and 302), so the group nodes
    // don't collide.
    options.groupId = groupId;
    return StoredRecorder::store(options);
}

// Ids of the device's channel rows, by channel number.
QList<qulonglong> channelIds(qulonglong deviceId)
{
    // The order by NO matters: initTestCase() takes the first 15 entries with mid(0, 15) and
    // relies on the entry left out being the recorder's last channel.
    QList<qulonglong> ids;
    for (const QVariant &value : BaseQueries::column(
             QStringLiteral("SELECT ID FROM TGroupChannel WHERE DeviceID = %1 ORDER BY NO").arg(deviceId)))
        ids.append(value.toULongLong());
    return ids;
}

// The recorder's PIR array covers only its first eight channels.
QJsonObject shortPirSubscription()
{
    // A word holds eight channels, so two words cover the recorder's sixteen. The single word in
    // PIRAlarm ends at channel 7, which leaves channel 10 without a place there.
    const QJsonObject twoWords{{"ChnFlags", QJsonArray{0, 0}}};
    return QJsonObject{{"MotionAlarm", twoWords},         {"IOAlarm", twoWords},
                       {"VideoLoss", twoWords},           {"SmartAlarm", twoWords},
                       {"HumanVehicle", twoWords},        {"PIRAlarm", QJsonObject{{"ChnFlags", QJsonArray{0}}}},
                       {"HddAlarm", QJsonObject{{"Enable", 1}}}, {"LowPower", QJsonObject{{"Enable", 0}}},
                       {"FaceAlarm", QJsonObject{{"Group", QJsonArray()}}}};
}

// Lets the system pick a port and gives it up again when the local server is destroyed on return.
// With nothing listening there, the device stored with this port stays offline. Returns 0 if
// listening fails.
int freePort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost) ? server.serverPort() : 0;
}

// Stands in for the main window of the start chain.
class ChainWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool liveViewRestored MEMBER liveViewRestored)
public:
    // Being invokable, this can be called by name through the meta-object system, just as the
    // property can be read by name. The caller then needs no knowledge of the window's type.
    Q_INVOKABLE void openSubWindow(int, bool) {}
    bool liveViewRestored = true;
};

// Reads one word of a kind's ChnFlags. A missing kind, array or word also gives 0, because Qt's
// JSON accessors fall back to defaults, so a 0 from here doesn't prove that the word exists.
int flagsWord(const QJsonObject &subscription, const char *kind, int word)
{
    return subscription.value(QLatin1String(kind)).toObject().value("ChnFlags").toArray().at(word).toInt();
}

} // namespace alarmconfigtest

// Runs all cases against one set of simulated devices and one started service chain, while the
// page is created anew for each case. Device subscriptions and the simulator's counters therefore
// carry over from case to case, which is why counts are compared relative to a starting value and
// why the order of the slots matters. Qt Test runs them in the order declared here.
class tst_WidgetAlarmConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void formAndStartState();
    void allBoxFollowsTheSubTypes();
    // Has to run before the cases that save motion triggers on the recorder's channels 0 to 7. It
    // expects word 0 of MotionAlarm to be 0, and a bit once set isn't taken back.
    void channelTenSetsBitTwoOfWordOne();
    // Has to run before the device node case. That one sets the motion bits of all four DVR
    // channels (0x0f), and since bits stay set, the exact value 0x07 expected here could no longer
    // be reached.
    void copyToTwoChannelsOfTheDvr();
    void deviceNodeSaveAppliesToEveryChannel();
    void copyToAChannelWithoutRecordsShows721();
    void offlineDeviceCannotBeSet();
    void channelWithoutAlarmInputKeepsItsValues();
    void failedSaveShows721AndKeepsFlags();
    void refusedSubscriptionIsSentAgain();
    void silentDeviceEndsTheSaveWithOneNotice();
    void lostDeviceEndsTheSaveAtOnce();
    void deviceThatGoesRaisesNoNotice();

private:
    ktTreeModel *tree() const { return Model_ServiceLocator::getTreeModel(); }
    DeviceIteminfo *device(qulonglong id) const
    {
        return Model_ServiceLocator::getEquipmentModel()->findDeviceById(id);
    }
    ktChannelData *channel(qulonglong deviceId, int number) const;
    // Null if the channel or its record doesn't exist, so a case may dereference the result
    // directly only for channels that were given rows. The types used here are 0 for motion, 1 for
    // IO, 2 for video loss, 4 for the intelligent alarms and 17 for device offline.
    KTChannelAlarmConfig *record(qulonglong deviceId, int number, int type) const
    {
        ktChannelData *owner = channel(deviceId, number);
        return owner != nullptr ? ktChannelAlarm::findConfig(owner->id(), type) : nullptr;
    }
    void select(ktItemData *item);
    // Finds a switch by object name, which joins trigger and alarm, as in "CaptureSwitch_Motion".
    // An unknown name gives null.
    KTSwitchControl *control(const char *name) const
    {
        return m_page->findChild<KTSwitchControl *>(QLatin1String(name));
    }
    QTabWidget *tabs() const { return m_page->findChild<QTabWidget *>(QStringLiteral("tabAlarmWidget")); }
    QString lastNotice() const;
    // Puts a known text into the popup. If lastNotice() still returns "-" later, nothing else has
    // been shown since, and an old 720 or 721 can't be mistaken for a new one.
    void markNotice() { Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information); }
    // Every record of the recorders back to the defaults, written.
    void resetRecords();
    // Asks the simulator what it has received. "requests" also counts refused subscriptions,
    // "sets" counts accepted ones, "last_set" is the last one sent and "subscription" is the one
    // in force.
    QJsonObject pushState(const QString &id) { return m_devsim.control({{"cmd", "push_subscription"}, {"device", id}}); }
    bool waitForSubscriptions();
    void save();

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    Model_ServiceLocator *m_locator = nullptr;
    alarmconfigtest::ChainWindow *m_window = nullptr;
    qulonglong m_nvr = 0;
    qulonglong m_dvr = 0;
    qulonglong m_offline = 0;
    Widget_AlarmConfig *m_page = nullptr;
};

void tst_WidgetAlarmConfig::initTestCase()
{
    using namespace alarmconfigtest;
    QVERIFY(m_dir.isValid());
    // Set before the services start, so that it is already in the environment when the first
    // connection is made.
    qputenv("ZELVO_KTNET_RETRY_MAX_MS", "200");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // An empty text would make the notice checks worthless: lastNotice() returns an empty string
    // when there is no popup, and that would equal a missing language entry.
    for (int id : {505, 506, 507, 508, 509, 721, 758, 759, 760})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    deviceLoginMode = 0;
    upgradeBaseSchema();
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TUser(ID, Name, Type) VALUES(1, 'admin', 0)")));

    // The simulator has to run before the devices are stored, because the port numbers written
    // into their rows are known only once it has started.
    QJsonObject nvr = deviceConfig("nvr16", "nvr", 16, 0);
    nvr.insert("push_subscribe", shortPirSubscription());
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{nvr,
                                                               deviceConfig("dvr4", "dvr", 4, 2)}}}),
             qPrintable(m_devsim.errorText()));
    m_nvr = storeDevice(QStringLiteral("Hall NVR"), m_devsim.devicePort(QStringLiteral("nvr16")), 16, 300);
    m_dvr = storeDevice(QStringLiteral("Yard DVR"), m_devsim.devicePort(QStringLiteral("dvr4")), 4, 301);
    m_offline = storeDevice(QStringLiteral("Gone NVR"), freePort(), 2, 302);
    QVERIFY(m_nvr != 0 && m_dvr != 0 && m_offline != 0);
    // Every channel has its linkage rows but the recorder's last one.
    QList<qulonglong> withRows = channelIds(m_nvr).mid(0, 15) + channelIds(m_dvr) + channelIds(m_offline);
    int inserted = 0;
    DataBaseWrap::instance(QStringLiteral("Alarm"))->sendSql([&](ktDataBase *db) {
        inserted = KTChannelAlarmConfigTable::insertDefaults(db, withRows);
    });
    // Six records per channel: 15 + 4 + 2 = 21 channels, which makes 126 rows.
    QCOMPARE(inserted, 6 * withRows.size());

    m_locator = new Model_ServiceLocator;
    Model_ServiceLocator::createCoreObjects(m_locator);
    Model_ServiceLocator::createObjects(m_locator);
    auto *admin = new KTUser;
    admin->ID = 1;
    admin->Name = QStringLiteral("admin");
    admin->Type = 0;
    // The user and the main window are handed over before startServices(), so both are in place
    // when the start chain runs.
    Model_ServiceLocator::setCurrentUser(admin);
    // lastNotice() reads the live popup, so notices get long show times and don't vanish during
    // the waits of a case.
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    m_window = new ChainWindow;
    Model_ServiceLocator::setMainWindow(m_window);
    Model_ServiceLocator::startServices(m_locator);
    // Only the two simulated devices are waited for. The third one has no listener and never comes
    // online.
    QTRY_VERIFY_WITH_TIMEOUT(device(m_nvr) != nullptr && device(m_nvr)->isOnline() && device(m_dvr) != nullptr
                                 && device(m_dvr)->isOnline(),
                             TestTimeScale::ms(60000));
    // Channels and records are loaded separately from the logins, so the wait goes on until the
    // last channels are in the tree and the last channels with rows have their records of type 17.
    QTRY_VERIFY_WITH_TIMEOUT(channel(m_dvr, 3) != nullptr && channel(m_nvr, 15) != nullptr
                                 && record(m_dvr, 3, 17) != nullptr && record(m_nvr, 14, 17) != nullptr,
                             TestTimeScale::ms(60000));
    // The precondition of copyToAChannelWithoutRecordsShows721(): the recorder's channel 15 exists
    // in the tree but has no record.
    QVERIFY(record(m_nvr, 15, 0) == nullptr);
}

ktChannelData *tst_WidgetAlarmConfig::channel(qulonglong deviceId, int number) const
{
    // initTestCase() polls this while the chain is still starting, so a missing tree counts as
    // "not found yet" instead of ending the test.
    if (tree() == nullptr)
        return nullptr;
    for (ktChannelData *candidate : tree()->channelsOfDevice(deviceId)) {
        // Channel numbers start at 0, so the recorder's sixteen channels are 0 to 15.
        if (int(candidate->channelNo()) == number)
            return candidate;
    }
    return nullptr;
}

bool tst_WidgetAlarmConfig::waitForSubscriptions()
{
    // Waits until both devices have delivered their stored subscription. The cases compare against
    // it and expect a save to change single bits of it. Both devices must already be known, which
    // initTestCase() has made sure of.
    return QTest::qWaitFor(
        [&] { return !device(m_nvr)->m_PushSubscribe.isEmpty() && !device(m_dvr)->m_PushSubscribe.isEmpty(); },
        TestTimeScale::ms(30000));
}

void tst_WidgetAlarmConfig::init()
{
    // The records are reset before the page is created, so the page never sees what the previous
    // case left behind. The refusal is switched off below because a case that fails half way
    // returns before its own clean-up.
    resetRecords();
    m_devsim.control({{"cmd", "push_refuse"}, {"device", "nvr16"}, {"on", false}});
    m_page = new Widget_AlarmConfig;
    m_page->resize(1003, 726);
    QVERIFY(waitForSubscriptions());
    // The proxy shows the tree once it has filtered.
    m_page->SearchFilter();
    markNotice();
}

void tst_WidgetAlarmConfig::cleanup()
{
    // The page goes first, then the copy checks, which live in the shared tree and not in the
    // page. The cancelled copy, for example, leaves channel 3 of the DVR checked.
    delete m_page;
    m_page = nullptr;
    tree()->clearAlarmConfigChecks();
}

void tst_WidgetAlarmConfig::cleanupTestCase()
{
    m_devsim.stop();
    // The locator was given a pointer to the window, so the window is deleted after it.
    delete m_locator;
    delete m_window;
}

void tst_WidgetAlarmConfig::resetRecords()
{
    // qAsConst keeps the loop from detaching the shared map. The entries behind the pointers are
    // still changed in place.
    for (KTChannelAlarmConfig *entry : qAsConst(ktChannelAlarm::configMap)) {
        entry->TriggerCapture = entry->TriggerRecord = entry->TriggerPopup = false;
        // The default is sound on for the device-offline record (type 17) and off for the others.
        entry->TriggerSound = entry->AlarmType == 17;
        entry->IntelligentBit = 0;
        // Clears the flag of records that a failed save or copy left waiting, so the next case
        // doesn't write them. Only memory is changed here; the rows keep what earlier cases saved.
        entry->modified = 0;
    }
}

void tst_WidgetAlarmConfig::select(ktItemData *item)
{
    // The view shows the tree through a proxy, so the item's index has to be mapped first. An item
    // that the proxy filters out has no valid index and can't be selected.
    auto *view = m_page->findChild<QTreeView *>(QStringLiteral("m_pTreeView"));
    QVERIFY(view != nullptr);
    auto *proxy = qobject_cast<QAbstractProxyModel *>(view->model());
    QVERIFY(proxy != nullptr);
    const QModelIndex index = proxy->mapFromSource(tree()->indexOf(item));
    QVERIFY(index.isValid());
    view->setCurrentIndex(index);
    // Called directly with the proxy's index, because moving the current index alone is not a
    // click.
    m_page->clickTreeItemRes(index);
}

QString tst_WidgetAlarmConfig::lastNotice() const
{
    // Without a popup the result is empty, which differs from the "-" of markNotice().
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

void tst_WidgetAlarmConfig::save()
{
    // The save returns once its waiting dialog has closed.
    m_page->SaveAlarmConfig();
    // Holds even when the device refused, fell silent or was lost, so the cases can check results
    // straight after save() without closing a dialog.
    QVERIFY(!m_page->isWaiting());
}

void tst_WidgetAlarmConfig::formAndStartState()
{
    QCOMPARE(m_page->objectName(), QStringLiteral("Widget_AlarmConfig"));
    QCOMPARE(tabs()->count(), 6);
    // The first five tab titles come from the language table. The sixth is a fixed text and is
    // checked apart from them.
    const int texts[5] = {758, 759, 803, 760, 110};
    for (int n = 0; n < 5; ++n)
        QCOMPARE(tabs()->tabText(n), LanguageTable::text(texts[n]));
    QCOMPARE(tabs()->tabText(5), QStringLiteral("OffLine"));
    QVERIFY(!tabs()->isEnabled());
    // The three buttons share one object name, so they can only be told apart by their text. The
    // one with text 1342 is left out of the check, since it isn't tied to a selection.
    const QList<QPushButton *> buttons = m_page->findChildren<QPushButton *>(QStringLiteral("tablebtn"));
    QCOMPARE(buttons.size(), 3);
    for (QPushButton *button : buttons) {
        if (button->text() != LanguageTable::text(1342))
            QVERIFY(!button->isEnabled());
    }
    for (const char *name : {"CaptureSwitch_Motion", "SoundSwitch_INTMANAGE", "PopupSwitch_PIR", "RecordSwitch_IO",
                             "SoundSwitch_VideoLoss", "SoundSwitch_DeviceOffline"})
        QVERIFY2(control(name) != nullptr, name);
    // Seven boxes share this name: the three-state "all" box and the six sub-types.
    QCOMPARE(m_page->findChildren<QCheckBox *>(QStringLiteral("HeadercheckBox")).size(), 7);

    // No selection clears the switches: only the device-offline sound stays on.
    control("CaptureSwitch_Motion")->setChecked(true, false);
    // Both switches are first set to the opposite of what is expected, so that the click on an
    // invalid index has something to undo.
    control("SoundSwitch_DeviceOffline")->setChecked(false, false);
    m_page->clickTreeItemRes(QModelIndex());
    QVERIFY(!control("CaptureSwitch_Motion")->isChecked());
    QVERIFY(control("SoundSwitch_DeviceOffline")->isChecked());
    QVERIFY(m_page->currentChannel() == nullptr);
}

void tst_WidgetAlarmConfig::allBoxFollowsTheSubTypes()
{
    // The DVR's channels with an alarm input offer the intelligent alarms.
    select(channel(m_dvr, 0));
    // The boxes have the same name, so the loop picks the "all" box by its third state and keeps
    // the other six in the order found. That order matches the bits of IntelligentBit.
    const QList<QCheckBox *> boxes = m_page->findChildren<QCheckBox *>(QStringLiteral("HeadercheckBox"));
    QCheckBox *all = nullptr;
    QList<QCheckBox *> singles;
    for (QCheckBox *candidate : boxes)
        candidate->isTristate() ? void(all = candidate) : singles.append(candidate);
    QVERIFY(all != nullptr);
    QCOMPARE(singles.size(), 6);
    QVERIFY(all->isEnabled());

    // A click from unchecked runs through the partial state: it ends checked with all six.
    QCOMPARE(all->checkState(), Qt::Unchecked);
    all->click();
    QCOMPARE(all->checkState(), Qt::Checked);
    for (QCheckBox *single : singles)
        QVERIFY(single->isChecked());
    // One of six unchecked: partial.
    singles.at(2)->click();
    QCOMPARE(all->checkState(), Qt::PartiallyChecked);
    // Only that one changed: saved as every bit but SOD's.
    save();
    // 63 has the six sub-type bits set. Without bit 2, which belongs to singles.at(2), 63 - 4 = 59
    // remains.
    QCOMPARE(record(m_dvr, 0, 4)->IntelligentBit, 63 & ~(1 << 2));
    QCOMPARE(lastNotice(), LanguageTable::text(720));
    // All six unchecked: unchecked.
    all->click();
    // From the partial state one click leads to checked, and the next one to unchecked.
    QCOMPARE(all->checkState(), Qt::Checked);
    all->click();
    QCOMPARE(all->checkState(), Qt::Unchecked);
    for (QCheckBox *single : singles)
        QVERIFY(!single->isChecked());
}

void tst_WidgetAlarmConfig::channelTenSetsBitTwoOfWordOne()
{
    using alarmconfigtest::flagsWord;
    // The count is taken before the save because the simulator keeps counting across the cases.
    const int setsBefore = pushState("nvr16").value("requests").toInt();
    select(channel(m_nvr, 10));
    QVERIFY(tabs()->isEnabled());
    control("CaptureSwitch_Motion")->setChecked(true, true);
    // Beyond the device's PIR array: no word is added, no bit set.
    control("SoundSwitch_PIR")->setChecked(true, true);
    save();
    QCOMPARE(lastNotice(), LanguageTable::text(720));
    QVERIFY(record(m_nvr, 10, 0)->TriggerCapture);
    QCOMPARE(record(m_nvr, 10, 0)->modified, 0u);
    // The request reaches the simulator on its own time, hence the retrying comparison. Exactly
    // one more is expected, although two switches were changed.
    QTRY_COMPARE(pushState("nvr16").value("requests").toInt(), setsBefore + 1);
    QJsonObject sent = pushState("nvr16").value("last_set").toObject();
    // Channel 10 lies in word 10 / 8 = 1 at bit 10 % 8 = 2, which gives the value 4.
    QCOMPARE(flagsWord(sent, "MotionAlarm", 1), 1 << 2);
    QCOMPARE(flagsWord(sent, "MotionAlarm", 0), 0);
    QCOMPARE(flagsWord(sent, "IOAlarm", 1), 0);
    // The whole array is compared, since flagsWord() would return 0 both for an unset word and for
    // one that isn't there.
    QCOMPARE(sent.value("PIRAlarm").toObject().value("ChnFlags").toArray(), QJsonArray{0});
    // The save sends the complete subscription, including kinds the page didn't touch. QJsonObject
    // returns its keys sorted, which fixes the order of this list.
    QCOMPARE(sent.keys(), (QStringList{"FaceAlarm", "HddAlarm", "HumanVehicle", "IOAlarm", "LowPower", "MotionAlarm",
                                       "PIRAlarm", "SmartAlarm", "VideoLoss"}));
    // Taken by the device: it is the stored one now.
    QTRY_COMPARE(flagsWord(device(m_nvr)->m_PushSubscribe, "MotionAlarm", 1), 1 << 2);

    // Every motion trigger off: the bit stays, the subscription equals the
    // stored one and is not sent.
    control("CaptureSwitch_Motion")->setChecked(false, true);
    markNotice();
    save();
    QCOMPARE(lastNotice(), LanguageTable::text(720));
    QVERIFY(!record(m_nvr, 10, 0)->TriggerCapture);
    // The absence of a request can't be waited for, so an unwanted one gets a short time to arrive
    // before the count is compared.
    QTest::qWait(TestTimeScale::ms(200));
    QCOMPARE(pushState("nvr16").value("requests").toInt(), setsBefore + 1);
    QCOMPARE(flagsWord(pushState("nvr16").value("subscription").toObject(), "MotionAlarm", 1), 1 << 2);
}

void tst_WidgetAlarmConfig::deviceNodeSaveAppliesToEveryChannel()
{
    // The parent of a channel item is the device's node. With it selected, the page shows the
    // values of the first channel but saves them for all of them.
    select(channel(m_dvr, 1)->parentItem());
    QVERIFY(control("SoundSwitch_DeviceOffline")->isEnabled());
    QCOMPARE(m_page->currentChannel(), channel(m_dvr, 0));
    control("PopupSwitch_Motion")->setChecked(true, true);
    control("SoundSwitch_VideoLoss")->setChecked(true, true);
    control("SoundSwitch_DeviceOffline")->setChecked(false, true);
    save();
    QCOMPARE(lastNotice(), LanguageTable::text(720));
    for (int number = 0; number < 4; ++number) {
        QVERIFY(record(m_dvr, number, 0)->TriggerPopup);
        QVERIFY(record(m_dvr, number, 2)->TriggerSound);
        // The device-offline record exists once per channel, so a setting of the device has to
        // arrive in all four.
        QVERIFY(!record(m_dvr, number, 17)->TriggerSound);
        QCOMPARE(record(m_dvr, number, 0)->modified, 0u);
    }
    // No other device's channel changed, and no copy check is left.
    QVERIFY(!record(m_nvr, 0, 0)->TriggerPopup);
    QCOMPARE(channel(m_dvr, 2)->m_checkAlarmConfig, 0u);
    // Channels 0 to 3 set bits 0 to 3 of word 0: 1 + 2 + 4 + 8 = 0x0f.
    QTRY_COMPARE(alarmconfigtest::flagsWord(pushState("dvr4").value("subscription").toObject(), "MotionAlarm", 0),
                 0x0f);
    QCOMPARE(alarmconfigtest::flagsWord(pushState("dvr4").value("subscription").toObject(), "VideoLoss", 0), 0x0f);

    // Selecting a channel takes the device-offline switch away again.
    select(channel(m_dvr, 1));
    QVERIFY(!control("SoundSwitch_DeviceOffline")->isEnabled());
}

void tst_WidgetAlarmConfig::copyToTwoChannelsOfTheDvr()
{
    // The shown channel's saved records are what a copy hands on.
    select(channel(m_dvr, 0));
    control("CaptureSwitch_Motion")->setChecked(true, true);
    control("RecordSwitch_Motion")->setChecked(true, true);
    save();
    QString title;
    int asked = 0;
    // The runner takes the place of the modal dialog and makes the choices a user would make. A
    // return value of 1 accepts and -1 cancels, so unexpected content cancels the copy and the
    // checks below fail.
    m_page->setDialogRunner([&](QWidget *content, const QString &text) {
        ++asked;
        title = text;
        if (qobject_cast<KTCopyAlarmConfig *>(content) == nullptr)
            return -1;
        // The value 2 is Qt::Checked. The copy finds its targets through these checks in the tree,
        // not through a list handed over by the dialog.
        for (int number : {1, 2})
            tree()->setData(tree()->indexOf(channel(m_dvr, number)), 2, ktTreeModel::AlarmConfigCheckRole);
        return 1;
    });
    m_page->CopyChannelConfig();
    QCOMPARE(asked, 1);
    QCOMPARE(title, LanguageTable::text(509));
    QVERIFY(!m_page->isWaiting());
    for (int number : {1, 2}) {
        QVERIFY(record(m_dvr, number, 0)->TriggerCapture);
        QVERIFY(record(m_dvr, number, 0)->TriggerRecord);
    }
    // Channel 3 wasn't checked and must stay as it was. After an accepted copy the checks are
    // cleared, so they can't leak into the next one.
    QVERIFY(!record(m_dvr, 3, 0)->TriggerCapture);
    QCOMPARE(channel(m_dvr, 1)->m_checkAlarmConfig, 0u);
    // Bit 0 comes from the save of the source channel, bits 1 and 2 from the copy, together 7.
    QTRY_COMPARE(alarmconfigtest::flagsWord(pushState("dvr4").value("last_set").toObject(), "MotionAlarm", 0),
                 (1 << 0) | (1 << 1) | (1 << 2));

    // Cancelled: nothing applied, the checks stay for the next time.
    select(channel(m_dvr, 0));
    control("PopupSwitch_Motion")->setChecked(true, true);
    save();
    m_page->setDialogRunner([&](QWidget *, const QString &) {
        tree()->setData(tree()->indexOf(channel(m_dvr, 3)), 2, ktTreeModel::AlarmConfigCheckRole);
        return -1;
    });
    m_page->CopyChannelConfig();
    QVERIFY(!record(m_dvr, 3, 0)->TriggerPopup);
    QCOMPARE(channel(m_dvr, 3)->m_checkAlarmConfig, 2u);
}

void tst_WidgetAlarmConfig::copyToAChannelWithoutRecordsShows721()
{
    select(channel(m_nvr, 1));
    control("SoundSwitch_Motion")->setChecked(true, true);
    save();
    markNotice();
    m_page->setDialogRunner([&](QWidget *, const QString &) {
        // Channel 2 has records and channel 15 has none, so one copy can be made and the other
        // can't.
        for (int number : {2, 15})
            tree()->setData(tree()->indexOf(channel(m_nvr, number)), 2, ktTreeModel::AlarmConfigCheckRole);
        return 1;
    });
    const int requests = pushState("nvr16").value("requests").toInt();
    m_page->CopyChannelConfig();
    QCOMPARE(lastNotice(), LanguageTable::text(721));
    QVERIFY(!m_page->isWaiting());
    // The copy that could be made already drives the linkage and waits for the next save.
    QVERIFY(record(m_nvr, 2, 0)->TriggerSound);
    QCOMPARE(record(m_nvr, 2, 0)->modified, 1u);
    // The checks are cleared after a partly failed copy as well, unlike after a cancelled one.
    QCOMPARE(channel(m_nvr, 15)->m_checkAlarmConfig, 0u);
    QTest::qWait(TestTimeScale::ms(200));
    // With one target failing, no subscription is sent, not even for channel 2.
    QCOMPARE(pushState("nvr16").value("requests").toInt(), requests);
}

void tst_WidgetAlarmConfig::offlineDeviceCannotBeSet()
{
    // An online channel is selected first, so that there is a current channel to keep when the
    // offline one is turned down.
    select(channel(m_nvr, 0));
    QVERIFY(tabs()->isEnabled());
    select(channel(m_offline, 1));
    QCOMPARE(lastNotice(), QStringLiteral("Cannot set offline devices"));
    QVERIFY(!tabs()->isEnabled());
    for (QPushButton *button : m_page->findChildren<QPushButton *>(QStringLiteral("tablebtn"))) {
        if (button->text() != LanguageTable::text(1342))
            QVERIFY(!button->isEnabled());
    }
    QCOMPARE(m_page->currentChannel(), channel(m_nvr, 0));
}

void tst_WidgetAlarmConfig::channelWithoutAlarmInputKeepsItsValues()
{
    // Channels 0 and 1 of the DVR have an alarm input, 2 and 3 none.
    record(m_dvr, 3, 1)->TriggerCapture = true;
    // Written straight into the records, because the page's own IO switches are disabled for this
    // channel. It has to happen before select(), which loads the values into the page.
    record(m_dvr, 3, 1)->TriggerSound = true;
    select(channel(m_dvr, 3));
    // Tab 1 holds the IO alarm. Its switches are disabled but still show the stored values, so a
    // save of the motion tab has to leave the IO record alone.
    QVERIFY(!tabs()->isTabEnabled(1));
    QVERIFY(!control("CaptureSwitch_IO")->isEnabled());
    QVERIFY(control("CaptureSwitch_IO")->isChecked());
    control("RecordSwitch_Motion")->setChecked(true, true);
    save();
    QVERIFY(record(m_dvr, 3, 1)->TriggerCapture);
    QVERIFY(record(m_dvr, 3, 1)->TriggerSound);
    QVERIFY(record(m_dvr, 3, 0)->TriggerRecord);

    select(channel(m_dvr, 1));
    QVERIFY(tabs()->isTabEnabled(1));
    QVERIFY(control("CaptureSwitch_IO")->isEnabled());
}

void tst_WidgetAlarmConfig::failedSaveShows721AndKeepsFlags()
{
    auto readOnly = [](bool on) {
        DataBaseWrap::instance(QStringLiteral("Alarm"))->sendSql([on](ktDataBase *db) {
            db->exec(on ? QStringLiteral("PRAGMA query_only = ON") : QStringLiteral("PRAGMA query_only = OFF"));
        });
    };
    select(channel(m_nvr, 3));
    control("PopupSwitch_Motion")->setChecked(true, true);
    readOnly(true);
    save();
    // Switched back before the first check, since a failing check returns at once and would leave
    // the connection read-only for the cases after it.
    readOnly(false);
    QCOMPARE(lastNotice(), LanguageTable::text(721));
    // The change stays in memory with its flag at 1, and this flag is what makes the next save
    // write it.
    QVERIFY(record(m_nvr, 3, 0)->TriggerPopup);
    QCOMPARE(record(m_nvr, 3, 0)->modified, 1u);
    const QString table = QStringLiteral(
        "SELECT TriggerPopup FROM TChannelAlarmConfig WHERE ChannelID = %1 AND AlarmType = 0");
    auto stored = [&] {
        QVariant value;
        DataBaseWrap::instance(QStringLiteral("Alarm"))->sendSql([&](ktDataBase *db) {
            QSqlQuery query(db->db);
            if (query.exec(table.arg(channel(m_nvr, 3)->id())) && query.next())
                value = query.value(0);
        });
        return value.toInt();
    };
    // An unreadable row would give 0 too. The 1 found after the second save shows that the query
    // does reach the row.
    QCOMPARE(stored(), 0);
    // The next save writes it.
    markNotice();
    save();
    QCOMPARE(lastNotice(), LanguageTable::text(720));
    QCOMPARE(record(m_nvr, 3, 0)->modified, 0u);
    QCOMPARE(stored(), 1);
}

void tst_WidgetAlarmConfig::refusedSubscriptionIsSentAgain()
{
    using alarmconfigtest::flagsWord;
    const QJsonObject before = device(m_nvr)->m_PushSubscribe;
    const int requests = pushState("nvr16").value("requests").toInt();
    const int sets = pushState("nvr16").value("sets").toInt();
    m_devsim.control({{"cmd", "push_refuse"}, {"device", "nvr16"}, {"on", true}});
    // A channel whose motion bit no earlier case has set. Otherwise the new subscription would
    // equal the stored one and nothing would be sent.
    select(channel(m_nvr, 5));
    control("SoundSwitch_Motion")->setChecked(true, true);
    save();
    QTRY_COMPARE(lastNotice(), LanguageTable::text(721));
    QCOMPARE(pushState("nvr16").value("requests").toInt(), requests + 1);
    // A refused subscription doesn't replace the stored one. The next save therefore still finds a
    // difference and sends it again without another change on the page.
    QCOMPARE(device(m_nvr)->m_PushSubscribe, before);

    // Accepted again: the same save sends the same subscription once more.
    m_devsim.control({{"cmd", "push_refuse"}, {"device", "nvr16"}, {"on", false}});
    markNotice();
    save();
    QTRY_COMPARE(pushState("nvr16").value("sets").toInt(), sets + 1);
    QCOMPARE(pushState("nvr16").value("requests").toInt(), requests + 2);
    QTRY_COMPARE(flagsWord(device(m_nvr)->m_PushSubscribe, "MotionAlarm", 0), flagsWord(before, "MotionAlarm", 0) | (1 << 5));
}

void tst_WidgetAlarmConfig::silentDeviceEndsTheSaveWithOneNotice()
{
    using alarmconfigtest::flagsWord;
    // The push answer's 20 s become 1 s; the device answers 5 s late.
    DeviceReplyWait::setTimeoutPercent(5);
    // Taken before the save, so that the late answer can be recognised by exactly one added bit,
    // that of channel 6.
    const int motionWord = flagsWord(device(m_nvr)->m_PushSubscribe, "MotionAlarm", 0);
    select(channel(m_nvr, 6));
    control("RecordSwitch_Motion")->setChecked(true, true);
    m_devsim.control({{"cmd", "delay"}, {"device", "nvr16"}, {"ms", 5000}});
    QElapsedTimer clock;
    clock.start();
    save();
    // The limit lies below the simulator's delay of 5000 ms. A save that waited for the real
    // answer would exceed it; one that gives up after 1 s stays well within.
    QVERIFY2(clock.elapsed() < TestTimeScale::ms(4500), qPrintable(QString::number(clock.elapsed())));
    const QString failure = deviceFailureText(DeviceFailure::NoAnswer,
                                              LanguageTable::text(2041).arg(QStringLiteral("Hall NVR")));
    // After the save's own notice, so that it is the one left to read.
    QTRY_COMPARE(lastNotice(), failure);
    QCOMPARE(Model_MsgHelper::instance()->popupWindow()->property("noticeKind").toString(), QStringLiteral("failure"));
    QCOMPARE(m_page->pushWaitCount(), 0);
    QVERIFY(!m_page->isWaiting());
    // The records were written before the device was heard, so its silence doesn't flag them
    // again.
    QCOMPARE(record(m_nvr, 6, 0)->modified, 0u);

    // The late answer: the device took it, and the page says nothing more.
    markNotice();
    QTRY_VERIFY_WITH_TIMEOUT(flagsWord(device(m_nvr)->m_PushSubscribe, "MotionAlarm", 0) == (motionWord | (1 << 6)),
                             TestTimeScale::ms(20000));
    // Leaves time for an unwanted notice to appear before the popup is checked for the unchanged
    // "-".
    QTest::qWait(TestTimeScale::ms(200));
    QCOMPARE(lastNotice(), QStringLiteral("-"));
    // The delay and the shortened timeout belong to the simulator and the process, not to the
    // page, so they would carry over into the next case.
    m_devsim.control({{"cmd", "delay"}, {"device", "nvr16"}, {"ms", 0}});
    DeviceReplyWait::setTimeoutPercent(100);
}

void tst_WidgetAlarmConfig::lostDeviceEndsTheSaveAtOnce()
{
    // Without the device's loss the wait would last its full 20 s.
    DeviceReplyWait::setTimeoutPercent(100);
    select(channel(m_nvr, 7));
    control("RecordSwitch_Motion")->setChecked(true, true);
    // Ten minutes, so that no answer can end the wait before the device is lost.
    m_devsim.control({{"cmd", "delay"}, {"device", "nvr16"}, {"ms", 600000}});
    // The device goes while the page waits inside its modal dialog.
    QTimer::singleShot(TestTimeScale::ms(300), this, [this] {
        // Refusing comes before dropping. In the other order the client could reconnect between
        // the two commands.
        m_devsim.control({{"cmd", "refuse"}, {"device", "nvr16"}, {"on", true}});
        m_devsim.control({{"cmd", "drop"}, {"device", "nvr16"}});
    });
    QElapsedTimer clock;
    clock.start();
    save();
    // Under the full 20 s of the reply wait, so a save that ended by timeout would fail here.
    QVERIFY2(clock.elapsed() < TestTimeScale::ms(15000), qPrintable(QString::number(clock.elapsed())));
    QTRY_COMPARE(lastNotice(), deviceFailureText(DeviceFailure::Offline,
                                                 LanguageTable::text(2041).arg(QStringLiteral("Hall NVR"))));
    QCOMPARE(m_page->pushWaitCount(), 0);

    // The device back for the cases that follow.
    m_devsim.control({{"cmd", "delay"}, {"device", "nvr16"}, {"ms", 0}});
    m_devsim.control({{"cmd", "refuse"}, {"device", "nvr16"}, {"on", false}});
    // The next case selects a channel of this device and needs it online, so the reconnect is
    // waited for and not just allowed.
    QTRY_VERIFY_WITH_TIMEOUT(device(m_nvr)->isOnline() && device(m_nvr)->m_ConnState == 0, TestTimeScale::ms(60000));
}

// A device that goes while one of its channels is shown disables the page,
// and nobody is told "Cannot set offline devices": nobody asked.
void tst_WidgetAlarmConfig::deviceThatGoesRaisesNoNotice()
{
    select(channel(m_nvr, 3));
    QVERIFY(tabs()->isEnabled());
    markNotice();
    // No save is running this time: the device goes while the page is idle, and the notice must
    // stay at "-".
    m_devsim.control({{"cmd", "refuse"}, {"device", "nvr16"}, {"on", true}});
    m_devsim.control({{"cmd", "drop"}, {"device", "nvr16"}});
    QTRY_VERIFY_WITH_TIMEOUT(!device(m_nvr)->isOnline(), TestTimeScale::ms(60000));
    // The tree tells the page that device data changed, as the client's
    // device services do when a device goes.
    emit Model_ServiceLocator::getTreeModel()->UpdataConfig();
    QVERIFY(!tabs()->isEnabled());
    QCOMPARE(lastNotice(), QStringLiteral("-"));

    m_devsim.control({{"cmd", "refuse"}, {"device", "nvr16"}, {"on", false}});
    QTRY_VERIFY_WITH_TIMEOUT(device(m_nvr)->isOnline() && device(m_nvr)->m_ConnState == 0, TestTimeScale::ms(60000));
}

QTEST_MAIN(tst_WidgetAlarmConfig)
#include "tst_widget_alarmconfig.moc"
