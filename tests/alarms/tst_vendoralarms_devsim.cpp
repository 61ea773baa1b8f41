// The alarms of a simulated Dahua recorder and a simulated Hikvision recorder
// on 127.0.0.1, through our vendor libraries, the adapters, the device
// sessions and the alarm distributor into the alarm list, with their sound
// linkage: Dahua motion, alarm input and video loss raised through devsim's
// control port, and a video loss that the device still reports, which no
// silence ends, on either vendor; the device's own restore ends it. The
// alarm panel of the dock shows the Dahua rows readable in both looks.
#include "../model/treefixture.h"
#include "alarmlogdb.h"

#include "alarms/alarm_widget.h"
#include "alarms/ktdockwidget.h"
#include "alarms/widget_statusbar.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "services/alarms/alarm_modelitem.h"
#include "services/alarms/alarm_tablemodel.h"
#include "services/alarms/alarmlinkstate.h"
#include "services/alarms/alarmtypenames.h"
#include "services/alarms/devmsgdistributor.h"
#include "services/alarms/ktchannelalarm.h"
#include "services/alarms/ktchannelalarmconfig.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/contrastscan.h"
#include "support/devsimprocess.h"
#include "support/recordingsessionlistener.h"
#include "support/testtimescale.h"

#include <memory>

namespace VendorAlarmsDevsim {

const char kPassword[] = "Alarm#2024";
const qulonglong kDahuaId = 21;
const qulonglong kHikId = 22;
const int kChannels = 4;

// Channel record ids: the Dahua recorder's channel n is 2101 + n, the
// Hikvision recorder's 2201 + n.
qulonglong channelId(qulonglong deviceId, int number)
{
    return deviceId * 100 + 1 + qulonglong(number);
}

// The sessions' services as the test needs them: recorded, except the
// alarms, which go the client's own way to the distributor. Each alarm's
// arrival there is timed on the test's watch.
class AlarmListener : public RecordingSessionListener
{
public:
    void postAlarm(DeviceIteminfo *device, int alarmType, qulonglong channelBits, int state, DevTime time) override
    {
        RecordingSessionListener::postAlarm(device, alarmType, channelBits, state, time);
        if (watch.isValid() && serviceMs < 0 && alarmType == awaitedCode && state == awaitedState)
            serviceMs = watch.elapsed();
        m_services.postAlarm(device, alarmType, channelBits, state, time);
    }

    // What the test waits for: the alarm code and state, timed from the moment
    // the watch starts.
    void await(int code, int state)
    {
        awaitedCode = code;
        awaitedState = state;
        serviceMs = -1;
        watch.start();
    }

    QElapsedTimer watch;
    int awaitedCode = 0;
    int awaitedState = 0;
    qint64 serviceMs = -1;

private:
    DeviceSessionServices m_services;
};

// The rows of the list for a channel record, newest first, as their
// description texts.
QStringList rowTexts(qulonglong channel)
{
    QStringList texts;
    const QList<alarm_modelitem *> &rows = alarm_tablemodel::instance()->rowObjects();
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        if ((*row)->channel != nullptr && (*row)->channel->id() == channel)
            texts << (*row)->description;
    }
    return texts;
}

} // namespace VendorAlarmsDevsim

class tst_VendorAlarmsDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void dahuaAlarmsReachTheList_data();
    void dahuaAlarmsReachTheList();
    void hikvisionVideoLossEndsOnlyByTheDevice();
    void alarmNeedsNoRepeatingPass();
    // Last: the dark look's brand defaults stay.
    void dahuaRowsInTheAlarmPanel_data();
    void dahuaRowsInTheAlarmPanel();

private:
    DeviceIteminfo *loginSession(qulonglong id, const QString &device, int vendor, const QString &name);
    bool control(const QJsonObject &command);
    // Waits for the channel's newest row to say text; the milliseconds from
    // the watch's start to its row (-1 when it never came).
    qint64 waitForRow(qulonglong channel, int textId);
    // Moves the clocks of the list and of both sessions on and runs every
    // end that time may make: the sessions' sweeps, the list's automatic end
    // and the distributor's drain.
    void letTimePass(int seconds);
    // A linkage record with the sound on for the channel's alarm type.
    void linkSound(qulonglong channel, int alarmType);

    QTemporaryDir m_dir;
    QString m_alarmDbPath;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<VendorAlarmsDevsim::AlarmListener> m_listener;
    DeviceIteminfo *m_dahua = nullptr;
    DeviceIteminfo *m_hik = nullptr;
    QDateTime m_now;
};

void tst_VendorAlarmsDevsim::initTestCase()
{
    using namespace VendorAlarmsDevsim;
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    buildAlarmTypeNames();
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    AlarmLogDb::start(m_dir, 20, m_alarmDbPath);
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    AlarmLogDb::setCurrent(1, 0, QStringLiteral("admin"));
    m_listener = std::make_unique<AlarmListener>();

    const QJsonArray users{DevsimProcess::user("admin", kPassword)};
    const QJsonObject dahua{{"id", "dh"},          {"vendor", "dahua"}, {"class", "dvr"},
                            {"channels", kChannels}, {"alarm_inputs", kChannels}, {"http_port", -1},
                            {"users", users}};
    // Two analog channels, then two IP channels from device channel 33.
    const QJsonObject hik{{"id", "hik"},          {"vendor", "hikvision"}, {"class", "nvr"},
                          {"channels", kChannels}, {"analog_channels", 2},  {"http_port", -1},
                          {"users", users}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{dahua, hik}}}), qPrintable(m_devsim.errorText()));

    m_now = QDateTime::currentDateTime();
    alarm_tablemodel *list = alarm_tablemodel::instance();
    list->setClock([this] { return m_now; });
    // The automatic end runs when the test lets time pass; no linked sound
    // is polled away meanwhile.
    list->setEndTimerInterval(24 * 3600 * 1000);
    list->setLinkageIntervals(600000, 600000, 600000);

    m_dahua = loginSession(kDahuaId, QStringLiteral("dh"), 2, QStringLiteral("Side Gate DVR"));
    m_hik = loginSession(kHikId, QStringLiteral("hik"), 1, QStringLiteral("Loading Bay NVR"));
    QVERIFY(m_dahua != nullptr && m_hik != nullptr);
    QList<TreeFixture::ChannelRow> channels;
    for (int n = 0; n < kChannels; ++n) {
        channels.append({channelId(kDahuaId, n), QStringLiteral("Gate %1").arg(n + 1), 3, kDahuaId, qulonglong(n)});
        channels.append({channelId(kHikId, n), QStringLiteral("Bay %1").arg(n + 1), 4, kHikId, qulonglong(n)});
    }
    TreeFixture::devices().insert(kDahuaId, m_dahua);
    TreeFixture::devices().insert(kHikId, m_hik);
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);
    TreeFixture::load(*Model_ServiceLocator::getTreeModel(),
                      {{1, QStringLiteral("Devices"), 0, 1}, {2, QStringLiteral("Custom"), 0, 2},
                       {3, QStringLiteral("Side Gate DVR"), 1, 1}, {4, QStringLiteral("Loading Bay NVR"), 1, 1}},
                      channels);
}

DeviceIteminfo *tst_VendorAlarmsDevsim::loginSession(qulonglong id, const QString &device, int vendor,
                                                    const QString &name)
{
    auto *session = new DeviceIteminfo(true, nullptr);
    session->ID = id;
    session->GroupID = vendor == 2 ? 3 : 4;
    session->Name = name;
    session->Address = QStringLiteral("127.0.0.1");
    session->Port = quint16(m_devsim.devicePort(device));
    session->User = QStringLiteral("admin");
    session->Password = QString::fromLatin1(VendorAlarmsDevsim::kPassword);
    session->FactoryType = vendor;
    session->ChannelNum = VendorAlarmsDevsim::kChannels;
    session->login(0, 1, QString());
    if (!QTest::qWaitFor([session] { return session->m_LoginStatus == 1 && session->m_ParamWrap != nullptr
                                            && session->m_ParamWrap->channelCount() == VendorAlarmsDevsim::kChannels; },
                         TestTimeScale::ms(60000))) {
        delete session;
        return nullptr;
    }
    session->m_ParamWrap->setClock([this] { return m_now; });
    return session;
}

void tst_VendorAlarmsDevsim::cleanup()
{
    Model_ServiceLocator::getDevMsgDistributor()->setDrainInterval(DevMsgDistributor::drainIntervalMs);
    alarm_tablemodel::instance()->clearAlarms();
    for (KTChannelAlarmConfig *record : qAsConst(ktChannelAlarm::configMap))
        record->TriggerSound = false;
}

void tst_VendorAlarmsDevsim::cleanupTestCase()
{
    alarm_tablemodel *list = alarm_tablemodel::instance();
    for (DeviceIteminfo *session : {m_dahua, m_hik}) {
        if (session == nullptr)
            continue;
        list->detachDevice(session, 0);
        session->logout(false);
        delete session;
    }
    list->clearAlarms();
    list->stopDiskWorker(30000);
    ktChannelData::setDeviceLookup(nullptr);
    TreeFixture::devices().clear();
    m_listener.reset();
    AlarmLogDb::stop();
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

bool tst_VendorAlarmsDevsim::control(const QJsonObject &command)
{
    const QJsonObject reply = m_devsim.control(command);
    if (!reply.value("ok").toBool())
        qWarning() << "devsim refused" << command << reply;
    return reply.value("ok").toBool();
}

qint64 tst_VendorAlarmsDevsim::waitForRow(qulonglong channel, int textId)
{
    const QString text = LanguageTable::text(textId);
    qint64 arrived = -1;
    QMetaObject::Connection inserted =
        connect(alarm_tablemodel::instance()->itemModel(), &QStandardItemModel::rowsInserted, this, [&] {
            if (arrived < 0 && VendorAlarmsDevsim::rowTexts(channel).value(0) == text)
                arrived = m_listener->watch.elapsed();
        });
    QTest::qWaitFor([&] { return VendorAlarmsDevsim::rowTexts(channel).value(0) == text; },
                    TestTimeScale::ms(60000));
    disconnect(inserted);
    return VendorAlarmsDevsim::rowTexts(channel).value(0) == text ? qMax<qint64>(arrived, 0) : -1;
}

void tst_VendorAlarmsDevsim::letTimePass(int seconds)
{
    m_now = m_now.addSecs(seconds);
    for (DeviceIteminfo *session : {m_dahua, m_hik})
        session->m_ParamWrap->sweepAlarmTimeouts();
    alarm_tablemodel::instance()->checkAlarmTimeout();
    Model_ServiceLocator::getDevMsgDistributor()->processAlarmCache();
}

void tst_VendorAlarmsDevsim::linkSound(qulonglong channel, int alarmType)
{
    const int linkageType = ktChannelAlarm::linkageType(alarmType);
    KTChannelAlarmConfig *record = ktChannelAlarm::findConfig(channel, linkageType);
    if (record == nullptr) {
        record = new KTChannelAlarmConfig(channel, linkageType);
        ktChannelAlarm::enterRecords({record});
    }
    record->TriggerSound = true;
}

void tst_VendorAlarmsDevsim::dahuaAlarmsReachTheList_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("alarmCode");
    QTest::addColumn<int>("alarmType");
    QTest::addColumn<int>("startText");
    QTest::addColumn<int>("endText");
    QTest::newRow("motion") << "motion" << 0 << 191 << 0 << 147 << 149;
    QTest::newRow("alarm input") << "io" << 1 << 192 << 1 << 115 << 116;
    QTest::newRow("video loss") << "video_loss" << 2 << 189 << 2 << 308 << 310;
}

// Each alarm raised on the recorder's control port reaches the distributor
// and the list as a start, with its sound linkage, and as an end when it
// ends; the measured times are printed. A video loss outlasts any silence
// while the recorder keeps reporting it (another channel's alarm comes and
// goes meanwhile).
void tst_VendorAlarmsDevsim::dahuaAlarmsReachTheList()
{
    using namespace VendorAlarmsDevsim;
    QFETCH(QString, code);
    QFETCH(int, channel);
    QFETCH(int, alarmCode);
    QFETCH(int, alarmType);
    QFETCH(int, startText);
    QFETCH(int, endText);
    const qulonglong record = channelId(kDahuaId, channel);
    linkSound(record, alarmType);
    alarm_tablemodel *list = alarm_tablemodel::instance();

    m_listener->await(alarmCode, 1);
    QVERIFY(control({{"cmd", "alarm"}, {"device", "dh"}, {"channel", channel}, {"code", code}, {"state", "start"}}));
    const qint64 startMs = waitForRow(record, startText);
    QVERIFY2(startMs >= 0, qPrintable(rowTexts(record).join(", ")));
    qInfo("Dahua %s start: %lld ms to the alarm distributor, %lld ms to the alarm list", qPrintable(code),
          m_listener->serviceMs, startMs);
    QCOMPARE(rowTexts(record).size(), 1);
    QVERIFY(list->isAlarmActive(record, alarmType));
    // The linkage acts as on the maker's alarms: the channel's alarm sound.
    QVERIFY(list->currentSoundEntry() != nullptr);
    QCOMPARE(list->currentSoundEntry()->type, alarmType);
    QCOMPARE(list->currentSoundEntry()->channelId, record);

    if (alarmCode == 189) {
        // An hour of silence, and a motion elsewhere that the recorder reports
        // with its whole table, leave the lost video lost.
        letTimePass(36);
        letTimePass(3600);
        const qulonglong other = channelId(kDahuaId, 3);
        QVERIFY(control({{"cmd", "alarm"}, {"device", "dh"}, {"channel", 3}, {"code", "motion"}, {"state", true}}));
        QVERIFY(waitForRow(other, 147) >= 0);
        QVERIFY(control({{"cmd", "alarm"}, {"device", "dh"}, {"channel", 3}, {"code", "motion"}, {"state", false}}));
        QVERIFY(waitForRow(other, 149) >= 0);
        letTimePass(3600);
        QCOMPARE(rowTexts(record), QStringList{LanguageTable::text(startText)});
        QVERIFY(list->isAlarmActive(record, alarmType));
        QCOMPARE(list->currentSoundEntry()->channelId, record);
    }

    m_listener->await(alarmCode, 0);
    QVERIFY(control({{"cmd", "alarm"}, {"device", "dh"}, {"channel", channel}, {"code", code}, {"state", "end"}}));
    const qint64 endMs = waitForRow(record, endText);
    QVERIFY2(endMs >= 0, qPrintable(rowTexts(record).join(", ")));
    qInfo("Dahua %s end: %lld ms to the alarm distributor, %lld ms to the alarm list", qPrintable(code),
          m_listener->serviceMs, endMs);
    QCOMPARE(rowTexts(record), (QStringList{LanguageTable::text(endText), LanguageTable::text(startText)}));
    QVERIFY(!list->isAlarmActive(record, alarmType));
    QVERIFY(list->currentSoundEntry() == nullptr || list->currentSoundEntry()->channelId != record);
}

// The Hikvision recorder tells a video loss by an alarm message and its
// return only by its channel states. Neither silence nor a channel report
// that still shows the loss ends it; the report of the video back does.
void tst_VendorAlarmsDevsim::hikvisionVideoLossEndsOnlyByTheDevice()
{
    using namespace VendorAlarmsDevsim;
    // The first IP channel: device channel 33, the program's channel 2.
    const int lostChannel = 2;
    const qulonglong record = channelId(kHikId, lostChannel);
    linkSound(record, 2);
    alarm_tablemodel *list = alarm_tablemodel::instance();

    m_listener->await(189, 1);
    QCOMPARE(m_devsim.setVideo("hik", lostChannel, false), 0);
    const qint64 lostMs = waitForRow(record, 308);
    QVERIFY2(lostMs >= 0, qPrintable(rowTexts(record).join(", ")));
    qInfo("Hikvision video loss: %lld ms to the alarm distributor, %lld ms to the alarm list",
          m_listener->serviceMs, lostMs);

    letTimePass(36);
    letTimePass(3600);
    // The recorder reports its channels again (another channel changed; the
    // lost one is still lost), then a motion of channel 0 comes after it.
    QVERIFY(!m_devsim.setChannel("hik", 0, QJsonObject{{"record", 1}}).isEmpty());
    QByteArray motion(268, '\0');
    motion[0] = 3;
    motion[168] = 1;
    QCOMPARE(m_devsim.pushMessage("hik", 0x4000, motion), 1);
    QVERIFY(waitForRow(channelId(kHikId, 0), 147) >= 0);
    letTimePass(3600);
    QCOMPARE(rowTexts(record), QStringList{LanguageTable::text(308)});
    QVERIFY(list->isAlarmActive(record, 2));
    QVERIFY(list->currentSoundEntry() != nullptr);
    QCOMPARE(list->currentSoundEntry()->channelId, record);

    m_listener->await(189, 0);
    QCOMPARE(m_devsim.setVideo("hik", lostChannel, true), 0);
    const qint64 backMs = waitForRow(record, 310);
    QVERIFY2(backMs >= 0, qPrintable(rowTexts(record).join(", ")));
    qInfo("Hikvision video restored: %lld ms to the alarm distributor, %lld ms to the alarm list",
          m_listener->serviceMs, backMs);
    QCOMPARE(rowTexts(record), (QStringList{LanguageTable::text(310), LanguageTable::text(308)}));
    QVERIFY(!list->isAlarmActive(record, 2));
    QVERIFY(list->currentSoundEntry() == nullptr || list->currentSoundEntry()->channelId != record);
}

// The recorder's alarm and its end reach the list each by itself soon after
// they came, not on the distributor's repeating pass (lengthened here to a
// day).
void tst_VendorAlarmsDevsim::alarmNeedsNoRepeatingPass()
{
    using namespace VendorAlarmsDevsim;
    Model_ServiceLocator::getDevMsgDistributor()->setDrainInterval(24 * 3600 * 1000);
    const qulonglong record = channelId(kDahuaId, 1);
    m_listener->await(191, 1);
    QVERIFY(control({{"cmd", "alarm"}, {"device", "dh"}, {"channel", 1}, {"code", "motion"}, {"state", "start"}}));
    QVERIFY2(waitForRow(record, 147) >= 0, qPrintable(rowTexts(record).join(", ")));
    QVERIFY(control({{"cmd", "alarm"}, {"device", "dh"}, {"channel", 1}, {"code", "motion"}, {"state", "end"}}));
    QVERIFY2(waitForRow(record, 149) >= 0, qPrintable(rowTexts(record).join(", ")));
    QCOMPARE(rowTexts(record), (QStringList{LanguageTable::text(149), LanguageTable::text(147)}));
}

void tst_VendorAlarmsDevsim::dahuaRowsInTheAlarmPanel_data()
{
    QTest::addColumn<QString>("brand");
    QTest::newRow("default") << QString();
    QTest::newRow("BRAND_200") << QStringLiteral("BRAND_200");
}

// The dock's alarm panel in each look, as the operator sees Dahua alarms
// come and go: every row names the recorder and channel, its type and its
// text, and every text reads (3:1). ZELVO_E2E_SHOTS names a folder for a
// picture of it.
void tst_VendorAlarmsDevsim::dahuaRowsInTheAlarmPanel()
{
    using namespace VendorAlarmsDevsim;
    QFETCH(QString, brand);
    if (!brand.isEmpty())
        LocalConfig::instance()->applyBrandDefaults(brand, QString(), false, true);
    qApp->setStyleSheet(skinStyleSheet(brand));
    // The dock as the main window makes it: the status bar over the panel.
    KtDockWidget dock;
    dock.setObjectName(QStringLiteral("alarm"));
    dock.setTitleWidget(new Widget_StatusBar(false, false, nullptr));
    auto *panel = new alarm_widget(&dock);
    dock.setContentWidget(panel);
    panel->show();
    dock.resize(1200, 330);
    dock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dock));
    m_now = QDateTime::currentDateTime();

    const struct
    {
        int channel;
        const char *code;
        bool start;
        int text;
    } steps[] = {{0, "motion", true, 147}, {1, "io", true, 115}, {2, "video_loss", true, 308},
                 {0, "motion", false, 149}};
    for (const auto &step : steps) {
        m_listener->await(0, 0);
        QVERIFY(control({{"cmd", "alarm"}, {"device", "dh"}, {"channel", step.channel}, {"code", step.code},
                         {"state", step.start}}));
        QVERIFY(waitForRow(channelId(kDahuaId, step.channel), step.text) >= 0);
    }
    QStandardItemModel *rows = alarm_tablemodel::instance()->itemModel();
    QCOMPARE(rows->rowCount(), 4);
    const QStringList sources{"Side Gate DVR Gate 1", "Side Gate DVR Gate 3", "Side Gate DVR Gate 2",
                              "Side Gate DVR Gate 1"};
    const QList<int> types{148, 308, 105, 148};
    const QList<int> texts{149, 308, 115, 147};
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(rows->item(row, 1)->text(), sources.at(row));
        QCOMPARE(rows->item(row, 2)->text(), LanguageTable::text(types.at(row)));
        QCOMPARE(rows->item(row, 3)->text(), LanguageTable::text(texts.at(row)));
    }
    QTest::qWait(0);
    const QString shots = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (!shots.isEmpty())
        dock.grab().save(shots + QStringLiteral("/alarms-dahua-%1.png")
                                      .arg(brand.isEmpty() ? QStringLiteral("default") : brand));
    const QList<ContrastFinding> measured = ContrastScan::measureWindow(&dock, QStringLiteral("alarm dock"));
    QVERIFY(!measured.isEmpty());
    QStringList low;
    for (const ContrastFinding &finding : ContrastScan::failing(measured))
        low << finding.describe();
    QVERIFY2(low.isEmpty(), qPrintable(low.join(QLatin1Char('\n'))));

    for (const auto &step : {steps[1], steps[2]}) {
        QVERIFY(control({{"cmd", "alarm"}, {"device", "dh"}, {"channel", step.channel}, {"code", step.code},
                         {"state", false}}));
        QVERIFY(waitForRow(channelId(kDahuaId, step.channel), step.text == 115 ? 116 : 310) >= 0);
    }
    qApp->setStyleSheet(QString());
}

QTEST_MAIN(tst_VendorAlarmsDevsim)
#include "tst_vendoralarms_devsim.moc"
