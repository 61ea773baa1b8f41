// One playback window against a device object that opens record plays
// without a network, over a real timeline: opening and closing the stream,
// the speed steps, selection, the stream's status texts, the position tick,
// the relay limit, drops, device logout and the window's end.
#include "accounts/ktcuruserright.h"
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "playback/ktindexobject.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_video.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "widgets/dragpayload.h"
#include "widgets/kttreeview.h"
#include "widgets/model_msghelper.h"
#include "widgets/widget_popup.h"
#include "widgets/widget_video.h"

#include "playbacktestdevice.h"

#include <QDataStream>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

#include <cstring>
#include <memory>

namespace tstplaybackvideo {

constexpr qulonglong recorderId = 41;

// A device session that tells how many slots listen to its logout.
class ProbeSession : public DeviceIteminfo
{
public:
    ProbeSession() : DeviceIteminfo(false) {}
    int logoutListeners() const { return receivers(SIGNAL(DevLogout(qulonglong, int))); }
};

DevTime at(int h, int m, int s)
{
    DevTime t;
    t.year = 2026;
    t.month = 1;
    t.day = 2;
    t.hour = quint8(h);
    t.minute = quint8(m);
    t.second = quint8(s);
    return t;
}

RecordSpan span(const DevTime &begin, const DevTime &end)
{
    RecordSpan s;
    s.record.begin = begin;
    s.record.end = end;
    s.record.recordType = 1;
    return s;
}

QByteArray statusText(const QString &status)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("status"), status}}).toJson(QJsonDocument::Compact);
}

QByteArray addressBytes(const void *object)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    const quint64 address = quint64(quintptr(object));
    stream.writeRawData(reinterpret_cast<const char *>(&address), int(sizeof address));
    return bytes;
}

} // namespace tstplaybackvideo

class tst_WidgetPlaybackVideo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void titleBar();
    void playNeedsSpansRightAndDevice();
    void openRequest();
    void refusedOpenStaysStopped();
    void stopClosesAndResets();
    void speedSteps_data();
    void speedSteps();
    void refusedStepKeepsState();
    void selectionReportsSpeed_data();
    void selectionReportsSpeed();
    void selectingAnotherWindow();
    void statuses_data();
    void statuses();
    void statusWithoutStreamIgnored();
    void tick_data();
    void tick();
    void tickWithoutPlayedTime();
    void relayLimit_data();
    void relayLimit();
    void relayLimitEndsWithStream();
    void windowDrops_data();
    void windowDrops();
    void treeDrops();
    void dragEnterFormats_data();
    void dragEnterFormats();
    void mouseRouting();
    void destructorClosesStream();
    void logoutStopsAndClearsRow();
    void oneLogoutConnection();
    void seekSendsPosition();

private:
    Widget_Playback_Video *newWindow(int index, KtIndexObject *slot = nullptr);
    Widget_Playback_Video *playingWindow(int index = 0, KtIndexObject *slot = nullptr);
    void addSpan(int window, const DevTime &begin, const DevTime &end);
    void post(Widget_Playback_Video *window, const QByteArray &text);
    QString lastNotice() const;
    void clearNotice();
    QStringList sentOperations() const;

    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<tstplaybackvideo::ProbeSession> m_recorder;
    PlaybackTestDevice *m_device = nullptr;
    QList<ktChannelData *> m_channels;
    std::unique_ptr<Widget_Playback_TimeCtrl> m_timeline;
    KtIndexObject m_slot;
    QList<Widget_Playback_Video *> m_windows;
    int m_groupStreams = 0;
};

void tst_WidgetPlaybackVideo::initTestCase()
{
    using namespace tstplaybackvideo;
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    for (int id : {183, 255, 313, 996, 1146, 1147, 1227, 1389, 1390, 1439})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(Model_MsgHelper::instance() != nullptr);
    getMaxPlaybackChannels() = 16;
    qRegisterMetaType<ktGroupData *>();
    qRegisterMetaType<ktChannelData *>();

    m_recorder = std::make_unique<ProbeSession>();
    m_device = new PlaybackTestDevice;
    playbacktest::bindRecorder(m_recorder.get(), recorderId, m_device);
    m_recorder->m_ParamWrap->m_LoginRsp.insert(QStringLiteral("support_backward_play"), 1);
    for (int number = 0; number < 3; ++number) {
        auto *channel = new ktChannelData(this);
        channel->m_id = qulonglong(900 + number);
        channel->m_deviceId = recorderId;
        channel->m_channelNo = qulonglong(number + 4);
        channel->setName(QStringLiteral("Camera %1").arg(number + 1));
        m_channels << channel;
    }
    // The administrator may play back every channel.
    auto *user = new KTUser;
    user->ID = 1;
    user->Type = 0;
    QVERIFY(Model_ServiceLocator::setCurrentUser(user) != nullptr);
}

void tst_WidgetPlaybackVideo::init()
{
    m_timeline = std::make_unique<Widget_Playback_TimeCtrl>();
    m_timeline->resize(1000, 135);
    m_device->refuseOpen = false;
    m_device->controlResult = 0;
    m_device->soundResult = 0;
    m_device->playedTimeResult = 0;
    m_device->opened = 0;
    m_device->openOptions.clear();
    m_device->openUsers.clear();
    m_device->closed.clear();
    m_device->controls.clear();
    m_device->seeks.clear();
    m_device->soundCalls.clear();
    m_device->stoppedSearches.clear();
    m_recorder->P2PID.clear();
    m_recorder->m_bRelayMode = 0;
    m_slot.currentVideo = nullptr;
    m_groupStreams = 0;
    clearNotice();
}

void tst_WidgetPlaybackVideo::cleanup()
{
    qDeleteAll(m_windows);
    m_windows.clear();
    m_timeline.reset();
    // Every stream a window opened is closed, but those a synchronous group owns.
    QCOMPARE(m_device->openCount(), m_groupStreams);
}

void tst_WidgetPlaybackVideo::cleanupTestCase()
{
    playbacktest::unbindRecorder();
    m_recorder->m_conn = nullptr;
    m_recorder.reset();
    delete m_device;
    Model_ServiceLocator::setCurrentUser(nullptr);
    m_locator.reset();
}

Widget_Playback_Video *tst_WidgetPlaybackVideo::newWindow(int index, KtIndexObject *slot)
{
    auto *window = new Widget_Playback_Video(nullptr, slot != nullptr ? slot : &m_slot);
    window->setWindowIndex(index);
    window->setTimeCtrl(m_timeline.get());
    window->setPlaybackSpan(QStringLiteral("2026-01-02 00:00:00"), QStringLiteral("2026-01-02 23:59:59"),
                            QStringLiteral("main stream"), 4294967295LL);
    m_windows << window;
    return window;
}

Widget_Playback_Video *tst_WidgetPlaybackVideo::playingWindow(int index, KtIndexObject *slot)
{
    Widget_Playback_Video *window = newWindow(index, slot);
    window->bindChannel(m_channels.at(index % m_channels.size()));
    if (m_timeline->recordSpanCount(index) == 0)
        addSpan(index, tstplaybackvideo::at(10, 0, 0), tstplaybackvideo::at(10, 30, 0));
    if (!window->play())
        return nullptr;
    return window;
}

void tst_WidgetPlaybackVideo::addSpan(int window, const DevTime &begin, const DevTime &end)
{
    m_timeline->addRecordSpan(window, tstplaybackvideo::span(begin, end), 1);
}

void tst_WidgetPlaybackVideo::post(Widget_Playback_Video *window, const QByteArray &text)
{
    QCoreApplication::postEvent(window, new QDevDataEvent(DevOpCode::RemotePlayback, text.constData(), window));
    QCoreApplication::sendPostedEvents(window, DevOpCode::RemotePlayback);
}

QString tst_WidgetPlaybackVideo::lastNotice() const
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

void tst_WidgetPlaybackVideo::clearNotice()
{
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"));
}

QStringList tst_WidgetPlaybackVideo::sentOperations() const
{
    QStringList operations;
    for (const QByteArray &json : m_device->controls)
        operations << QJsonDocument::fromJson(json).object().value(QStringLiteral("operation type")).toString();
    return operations;
}

void tst_WidgetPlaybackVideo::titleBar()
{
    Widget_Playback_Video *window = newWindow(2);
    QCOMPARE(window->objectName(), QStringLiteral("Widget_Playback_Video"));
    auto *label = window->findChild<QLabel *>(QStringLiteral("window"));
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), LanguageTable::text(313) + QStringLiteral(" 3"));
    // Both title texts take the date label's style.
    QCOMPARE(window->findChildren<QLabel *>(QStringLiteral("datetime")).size(), 2);
    QCOMPARE(window->dateTimeText(), QStringLiteral("0000-00-00 00:00:00"));
    QVERIFY(window->findChild<QWidget *>(QStringLiteral("video")) != nullptr);
    QCOMPARE(window->findChild<QWidget *>(QStringLiteral("titlebar"))->maximumHeight(), 20);
    QVERIFY(window->acceptDrops());
}

void tst_WidgetPlaybackVideo::playNeedsSpansRightAndDevice()
{
    Widget_Playback_Video *window = newWindow(0);
    // Nothing bound, then an empty row: nothing is asked of the device.
    QVERIFY(!window->play());
    window->bindChannel(m_channels.at(0));
    QVERIFY(!window->play());
    QCOMPARE(m_device->opened, 0);

    addSpan(0, tstplaybackvideo::at(10, 0, 0), tstplaybackvideo::at(10, 30, 0));
    QSignalSpy speeds(window, &Widget_Playback_Video::updateVideoSpeed);
    window->setSelected(true);
    speeds.clear();
    QVERIFY(window->play());
    QVERIFY(window->play());
    QCOMPARE(m_device->opened, 1);
    QCOMPARE(m_device->openUsers, QList<void *>{window});
    QVERIFY(window->isPlaying());
    QCOMPARE(window->playStateValue(), 2);
    QCOMPARE(m_timeline->windowRow(0)->playing, 1);
    // The current window tells the page its speed.
    QCOMPARE(speeds.size(), 1);
    QCOMPARE(speeds.first().first().toUInt(), 5u);
    QVERIFY(window->checkPlayable());
    // The player draws on the surface while the stream is open.
    auto *surface = window->findChild<Widget_Video *>(QStringLiteral("video"));
    QVERIFY(surface != nullptr);
    QVERIFY(surface->isRendering());
    window->stopPlay();
    QVERIFY(!surface->isRendering());

    // A window whose channel has no device object opens nothing and says so.
    Widget_Playback_Video *orphan = newWindow(1);
    auto stray = std::make_unique<ktChannelData>();
    stray->m_deviceId = 999;
    orphan->bindChannel(stray.get());
    addSpan(1, tstplaybackvideo::at(10, 0, 0), tstplaybackvideo::at(10, 30, 0));
    QVERIFY(!orphan->play());
    QVERIFY(!orphan->isPlaying());
    QCOMPARE(m_device->opened, 1);

    // An operator without the playback right on the channel.
    auto *user = new KTUser;
    user->ID = 12;
    user->Type = 1;
    Model_ServiceLocator::setCurrentUser(user);
    Widget_Playback_Video *refused = newWindow(2);
    refused->bindChannel(m_channels.at(2));
    addSpan(2, tstplaybackvideo::at(10, 0, 0), tstplaybackvideo::at(10, 30, 0));
    QVERIFY(!refused->play());
    QCOMPARE(lastNotice(), LanguageTable::text(255));
    QCOMPARE(m_device->opened, 1);
    auto *admin = new KTUser;
    admin->ID = 1;
    admin->Type = 0;
    Model_ServiceLocator::setCurrentUser(admin);
}

void tst_WidgetPlaybackVideo::openRequest()
{
    Widget_Playback_Video *window = newWindow(1);
    window->bindChannel(m_channels.at(1));
    window->setPlaybackSpan(QStringLiteral("2026-01-02 10:00:00"), QStringLiteral("2026-01-02 10:30:00"),
                            QStringLiteral("sub stream"), 4294967295LL);
    window->setSyncPlay(true);
    addSpan(1, tstplaybackvideo::at(10, 0, 0), tstplaybackvideo::at(10, 30, 0));
    QVERIFY(window->play());
    QCOMPARE(m_device->openOptions.size(), 1);
    const QJsonObject options = QJsonDocument::fromJson(m_device->openOptions.first()).object();
    QCOMPARE(options.keys(), (QStringList{QStringLiteral("begin time"), QStringLiteral("channel"),
                                         QStringLiteral("end time"), QStringLiteral("record type"),
                                         QStringLiteral("stream type"), QStringLiteral("sync play")}));
    QCOMPARE(options.value(QStringLiteral("channel")).toInt(), 5);
    QCOMPARE(options.value(QStringLiteral("record type")).toDouble(), 4294967295.0);
    QCOMPARE(options.value(QStringLiteral("stream type")).toString(), QStringLiteral("sub stream"));
    QCOMPARE(options.value(QStringLiteral("begin time")).toString(), QStringLiteral("2026-01-02 10:00:00"));
    QCOMPARE(options.value(QStringLiteral("end time")).toString(), QStringLiteral("2026-01-02 10:30:00"));
    QCOMPARE(options.value(QStringLiteral("sync play")).toBool(), true);
    // The group owns the stream of a synchronous window: the page stops it.
    window->stopPlay();
    QVERIFY(m_device->closed.isEmpty());
    ++m_groupStreams;

    QString code;
    QVERIFY(Widget_Playback_Video::streamTypeCode(QStringLiteral("main stream"), &code));
    QCOMPARE(code, QStringLiteral("0"));
    QVERIFY(Widget_Playback_Video::streamTypeCode(QStringLiteral("sub stream"), &code));
    QCOMPARE(code, QStringLiteral("1"));
    QVERIFY(!Widget_Playback_Video::streamTypeCode(QStringLiteral("mobile stream"), &code));
    QCOMPARE(code, QStringLiteral("1"));
}

void tst_WidgetPlaybackVideo::refusedOpenStaysStopped()
{
    m_device->refuseOpen = true;
    Widget_Playback_Video *window = newWindow(0);
    window->bindChannel(m_channels.at(0));
    addSpan(0, tstplaybackvideo::at(10, 0, 0), tstplaybackvideo::at(10, 30, 0));
    QVERIFY(!window->play());
    QVERIFY(!window->isPlaying());
    QCOMPARE(window->playStateValue(), 0);
    QVERIFY(!window->checkPlayable());
    QCOMPARE(lastNotice(), LanguageTable::text(1390));
    clearNotice();
    Widget_Playback_Video *empty = newWindow(3);
    QVERIFY(!empty->checkPlayable());
    QCOMPARE(lastNotice(), LanguageTable::text(1389));
}

void tst_WidgetPlaybackVideo::stopClosesAndResets()
{
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    window->setSelected(true);
    window->openSound();
    QVERIFY(window->isSoundOn());
    QCOMPARE(window->playFaster(), 0);
    m_timeline->setPointerTime(0, 10, 5, 0, false);

    QSignalSpy speeds(window, &Widget_Playback_Video::updateVideoSpeed);
    QSignalSpy sound(window, &Widget_Playback_Video::updateVideoSound);
    window->stopPlay();
    QVERIFY(!window->isPlaying());
    QVERIFY(window->playbackHandle() == nullptr);
    QCOMPARE(m_device->closed.size(), 1);
    QCOMPARE(m_device->soundCalls, (QList<int>{1, 0}));
    QCOMPARE(sound.size(), 1);
    QCOMPARE(window->playStateValue(), 0);
    QCOMPARE(window->currentSpeed(), 5);
    QCOMPARE(window->speedText(), QString());
    QCOMPARE(window->dateTimeText(), QStringLiteral("0000-00-00 00:00:00"));
    QCOMPARE(m_timeline->windowRow(0)->playing, 0);
    QCOMPARE(m_timeline->pointerTime(0), QTime(0, 0, 0));
    QCOMPARE(speeds.size(), 1);
    QCOMPARE(speeds.first().first().toUInt(), 5u);

    // A second stop changes nothing; resume reopens and goes back to where it stopped.
    window->stopPlay();
    QCOMPARE(m_device->closed.size(), 1);
    window->resumePlay();
    QVERIFY(!window->isPlaying());
    QVERIFY(window->play());
    m_timeline->setPointerTime(0, 10, 6, 0, false);
    window->stopPlay();
    m_device->seeks.clear();
    m_device->soundCalls.clear();
    window->setResumeWithSound(true);
    window->resumePlay();
    QVERIFY(window->isPlaying());
    QVERIFY(window->isSoundOn());
    QCOMPARE(m_device->soundCalls, QList<int>{1});
    QCOMPARE(m_device->seeks.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(m_device->seeks.first()).object().value(QStringLiteral("curDateTime")).toString(),
             QStringLiteral("2026-01-02 10:06:00"));
    window->stopPlay();
}

void tst_WidgetPlaybackVideo::speedSteps_data()
{
    // F faster, S slower, N normal, R reverse, 1 single frame.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("playState");

    QTest::newRow("faster steps wrap to 2x")
        << "FFFFF"
        << QStringList{"2 times faster", "4 times faster", "8 times faster", "16 times faster", "2 times faster"}
        << ">>2x" << 1;
    QTest::newRow("slower steps wrap to 1/2")
        << "SSSSS"
        << QStringList{"2 times slower", "4 times slower", "8 times slower", "16 times slower", "2 times slower"}
        << ">>1/2" << 1;
    QTest::newRow("faster after normal starts at 2x")
        << "FFFNF" << QStringList{"2 times faster", "4 times faster", "8 times faster", "normal", "2 times faster"}
        << ">>2x" << 1;
    QTest::newRow("slower after normal starts at 1/2")
        << "SSNS" << QStringList{"2 times slower", "4 times slower", "normal", "2 times slower"} << ">>1/2" << 1;
    QTest::newRow("slower after faster and normal: 1/2")
        << "FNFS" << QStringList{"2 times faster", "normal", "2 times faster", "2 times slower"} << ">>1/2" << 1;
    QTest::newRow("normal alone") << "FN" << QStringList{"2 times faster", "normal"} << "" << 2;
    QTest::newRow("reverse steps wrap to 2x")
        << "RRRRR"
        << QStringList{"2 times reverse", "4 times reverse", "8 times reverse", "16 times reverse", "2 times reverse"}
        << "<<2x" << 1;
    QTest::newRow("single frame") << "1" << QStringList{"normal", "single frame"} << ">>>" << 1;
    QTest::newRow("faster after single frame starts from normal")
        << "FF1F"
        << QStringList{"2 times faster", "4 times faster", "normal", "single frame", "2 times faster"} << ">>2x"
        << 1;
}

void tst_WidgetPlaybackVideo::speedSteps()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, sent);
    QFETCH(QString, label);
    QFETCH(int, playState);

    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    for (QChar step : steps) {
        int result = -1;
        switch (step.toLatin1()) {
        case 'F': result = window->playFaster(); break;
        case 'S': result = window->playSlower(); break;
        case 'N': result = window->normalPlay(); break;
        case 'R': result = window->playReverse(); break;
        case '1': result = window->playSingleFrame(); break;
        }
        QCOMPARE(result, 0);
    }
    QCOMPARE(sentOperations(), sent);
    QCOMPARE(window->speedText(), label);
    QCOMPARE(window->playStateValue(), playState);
    for (const QByteArray &json : m_device->controls)
        QVERIFY(QJsonDocument::fromJson(json).object().contains(QStringLiteral("isBrand102")));
    window->stopPlay();
}

void tst_WidgetPlaybackVideo::refusedStepKeepsState()
{
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    QCOMPARE(window->playFaster(), 0);
    m_device->controlResult = -1;
    QCOMPARE(window->playFaster(), -1);
    QCOMPARE(window->speedText(), QStringLiteral(">>2x"));
    m_device->controlResult = 0;
    // The refused 4x is asked for again.
    QCOMPARE(window->playFaster(), 0);
    QCOMPARE(sentOperations().last(), QStringLiteral("4 times faster"));

    m_device->controlResult = -1;
    window->setPlaySpeed(8);
    QCOMPARE(window->currentSpeed(), 5);
    m_device->controlResult = 0;
    window->setPlaySpeed(11);
    QCOMPARE(window->currentSpeed(), 5);
    window->setPlaySpeed(2);
    QCOMPARE(window->currentSpeed(), 2);
    QCOMPARE(window->speedText(), QStringLiteral(">>1/8"));
    QCOMPARE(sentOperations().last(), QStringLiteral("8 times slower"));

    // A device without reverse play says so and is asked nothing.
    m_recorder->m_ParamWrap->m_LoginRsp.insert(QStringLiteral("support_backward_play"), 0);
    const int sentBefore = m_device->controls.size();
    QCOMPARE(window->playReverse(), -1);
    QCOMPARE(lastNotice(), LanguageTable::text(1147));
    QCOMPARE(m_device->controls.size(), sentBefore);
    m_recorder->m_ParamWrap->m_LoginRsp.insert(QStringLiteral("support_backward_play"), 1);

    window->stopPlay();
    // Without a stream nothing is sent.
    QCOMPARE(window->playFaster(), -1);
    QCOMPARE(window->normalPlay(), -1);
    QCOMPARE(window->playSingleFrame(), -1);
    QCOMPARE(m_device->controls.size(), sentBefore);
}

void tst_WidgetPlaybackVideo::selectionReportsSpeed_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<uint>("reported");

    QTest::newRow("normal") << "" << 5u;
    QTest::newRow("single frame") << "1" << 10u;
    QTest::newRow("three faster steps") << "FFF" << 8u;
    QTest::newRow("two slower steps") << "SS" << 3u;
    QTest::newRow("set speed") << "P" << 7u;
}

void tst_WidgetPlaybackVideo::selectionReportsSpeed()
{
    QFETCH(QString, steps);
    QFETCH(uint, reported);

    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    for (QChar step : steps) {
        if (step == QLatin1Char('F'))
            window->playFaster();
        else if (step == QLatin1Char('S'))
            window->playSlower();
        else if (step == QLatin1Char('1'))
            window->playSingleFrame();
        else if (step == QLatin1Char('P'))
            window->setPlaySpeed(7);
    }
    QSignalSpy speeds(window, &Widget_Playback_Video::updateVideoSpeed);
    QSignalSpy current(window, &Widget_Playback_Video::curIndexChanged);
    window->setSelected(true);
    QCOMPARE(current.size(), 1);
    QCOMPARE(current.first().first().toInt(), 0);
    QCOMPARE(speeds.size(), 1);
    QCOMPARE(speeds.first().first().toUInt(), reported);
    window->stopPlay();
}

void tst_WidgetPlaybackVideo::selectingAnotherWindow()
{
    Widget_Playback_Video *first = playingWindow(0);
    Widget_Playback_Video *second = playingWindow(1);
    QVERIFY(first != nullptr && second != nullptr);
    first->setSelected(true);
    QVERIFY(first->styleSheet().contains(QLatin1String("rgb(255,153,0)")));
    QCOMPARE(m_slot.currentVideo, first);
    first->openSound();
    QVERIFY(first->isSoundOn());
    // Selecting the current window again keeps its sound.
    first->setSelected(true);
    QVERIFY(first->isSoundOn());

    second->setSelected(true);
    QCOMPARE(first->styleSheet(), QStringLiteral("QFrame#Widget_Playback_Video{border:1px solid rgb(0,0,0);}"));
    QCOMPARE(second->styleSheet(), QStringLiteral("QFrame#Widget_Playback_Video{border:1px solid rgb(255,153,0);}"));
    QVERIFY(!first->isSoundOn());
    QCOMPARE(m_device->soundCalls, (QList<int>{1, 0}));
    QCOMPARE(m_slot.currentVideo, second);

    second->setSelected(false);
    QVERIFY(m_slot.currentVideo == nullptr);
    QVERIFY(second->styleSheet().contains(QLatin1String("rgb(0,0,0)")));

    // The pane of the single playback window takes no selection.
    Widget_Playback_Video *pane = newWindow(2);
    pane->setSinglePane(true);
    QSignalSpy current(pane, &Widget_Playback_Video::curIndexChanged);
    pane->setSelected(true);
    QVERIFY(current.isEmpty());
    QVERIFY(m_slot.currentVideo == nullptr);
    first->stopPlay();
    second->stopPlay();
}

void tst_WidgetPlaybackVideo::statuses_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<int>("notice");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<bool>("otherClient");

    QTest::newRow("file play end") << "file play end" << false << 0 << true << true;
    QTest::newRow("file play end in sync play") << "file play end" << true << 0 << false << false;
    QTest::newRow("bandwidth") << "not enough bandwidth" << false << 1439 << true << true;
    QTest::newRow("another client plays") << "device playback" << false << 1146 << true << true;
    QTest::newRow("another client plays, sync") << "device playback" << true << 1146 << false << false;
    QTest::newRow("decoder") << "create decoder failed" << false << 1227 << true << true;
    QTest::newRow("no authority") << "no authority" << false << 183 << true << true;
    QTest::newRow("stream dropped") << "preivew closed" << false << 0 << true << true;
    QTest::newRow("no data") << "record no data" << false << 0 << true << true;
    QTest::newRow("open failed") << "open stream failed" << false << 0 << true << true;
    QTest::newRow("device limit") << "max playback number" << false << 0 << true << true;
    QTest::newRow("disk formatted") << "hdd format" << false << 0 << true << true;
    QTest::newRow("disk changed") << "modify hdd" << false << 0 << true << true;
    QTest::newRow("disk changed, sync") << "modify hdd" << true << 0 << false << false;
    QTest::newRow("spelled right: not the device's text") << "preview closed" << false << 0 << false << false;
    QTest::newRow("first frame") << "network frame arrieved" << false << 0 << false << false;
    QTest::newRow("frame type in a grid window") << "fisheye frame" << false << 0 << false << false;
}

void tst_WidgetPlaybackVideo::statuses()
{
    QFETCH(QString, status);
    QFETCH(bool, sync);
    QFETCH(int, notice);
    QFETCH(bool, stopped);
    QFETCH(bool, otherClient);

    Widget_Playback_Video *window = newWindow(0);
    window->bindChannel(m_channels.at(0));
    window->setSyncPlay(sync);
    addSpan(0, tstplaybackvideo::at(10, 0, 0), tstplaybackvideo::at(10, 30, 0));
    QVERIFY(window->play());
    QSignalSpy other(window, &Widget_Playback_Video::otherClientPbNow);
    QSignalSpy frame(window, &Widget_Playback_Video::fisheyeModeFrameChanged);
    post(window, tstplaybackvideo::statusText(status));

    QCOMPARE(window->isPlaying(), !stopped);
    QCOMPARE(lastNotice(), notice != 0 ? LanguageTable::text(notice) : QStringLiteral("-"));
    QCOMPARE(other.size(), otherClient ? 1 : 0);
    QVERIFY(frame.isEmpty());
    // A synchronous group closes its members' streams itself.
    QCOMPARE(m_device->closed.size(), stopped && !sync ? 1 : 0);
    if (window->isPlaying())
        window->stopPlay();
    if (sync)
        ++m_groupStreams;
}

void tst_WidgetPlaybackVideo::statusWithoutStreamIgnored()
{
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    window->stopPlay();
    QSignalSpy other(window, &Widget_Playback_Video::otherClientPbNow);
    post(window, tstplaybackvideo::statusText(QStringLiteral("device playback")));
    post(window, QByteArray("not json"));
    QVERIFY(other.isEmpty());
    QCOMPARE(lastNotice(), QStringLiteral("-"));

    // The single pane follows the frame type.
    Widget_Playback_Video *pane = playingWindow(1);
    QVERIFY(pane != nullptr);
    pane->setSinglePane(true);
    QSignalSpy frame(pane, &Widget_Playback_Video::fisheyeModeFrameChanged);
    post(pane, tstplaybackvideo::statusText(QStringLiteral("normal frame")));
    post(pane, tstplaybackvideo::statusText(QStringLiteral("fisheye frame")));
    post(pane, tstplaybackvideo::statusText(QStringLiteral("fisheye frame")));
    QCOMPARE(frame.size(), 1);
    pane->stopPlay();
}

void tst_WidgetPlaybackVideo::tick_data()
{
    // The row holds 10:00-10:10 and 10:20-10:30; the span to play ends at 10:40:00.
    QTest::addColumn<QByteArray>("played");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QTime>("pointer");
    QTest::addColumn<QTime>("jump");
    QTest::addColumn<bool>("stopped");

    QTest::newRow("inside the first span") << QByteArray("2026-01-02 10:05:00") << false
                                           << "2026-01-02 10:05:00" << QTime(10, 5) << QTime() << false;
    QTest::newRow("on a span's last second") << QByteArray("2026-01-02 10:10:00") << false
                                             << "2026-01-02 10:10:00" << QTime(10, 10) << QTime() << false;
    QTest::newRow("in the gap: jump to the next begin")
        << QByteArray("2026-01-02 10:12:00") << false << "2026-01-02 10:20:00" << QTime(10, 20) << QTime(10, 20)
        << false;
    QTest::newRow("before the first span: jump to it")
        << QByteArray("2026-01-02 09:59:59") << false << "2026-01-02 10:00:00" << QTime(10, 0) << QTime(10, 0)
        << false;
    QTest::newRow("sync play: no pointer, no jump")
        << QByteArray("2026-01-02 10:12:00") << true << "2026-01-02 10:20:00" << QTime(0, 0) << QTime() << false;
    QTest::newRow("after the last span: the pointer follows")
        << QByteArray("2026-01-02 10:35:00") << false << "2026-01-02 10:35:00" << QTime(10, 35) << QTime() << false;
    QTest::newRow("a second before the end") << QByteArray("2026-01-02 10:39:59") << false
                                             << "2026-01-02 10:39:59" << QTime(10, 39, 59) << QTime() << false;
    QTest::newRow("at the end time: stops") << QByteArray("2026-01-02 10:40:00") << false
                                            << "0000-00-00 00:00:00" << QTime(0, 0) << QTime() << true;
    QTest::newRow("past the end time: stops") << QByteArray("2026-01-02 10:41:00") << false
                                              << "0000-00-00 00:00:00" << QTime(0, 0) << QTime() << true;
    QTest::newRow("next day, earlier hour: stops") << QByteArray("2026-01-03 00:00:01") << false
                                                   << "0000-00-00 00:00:00" << QTime(0, 0) << QTime() << true;
    QTest::newRow("at the end time in sync play: stops, group keeps the stream")
        << QByteArray("2026-01-02 10:40:00") << true << "0000-00-00 00:00:00" << QTime(0, 0) << QTime() << true;
}

void tst_WidgetPlaybackVideo::tick()
{
    QFETCH(QByteArray, played);
    QFETCH(bool, sync);
    QFETCH(QString, shown);
    QFETCH(QTime, pointer);
    QFETCH(QTime, jump);
    QFETCH(bool, stopped);

    using tstplaybackvideo::at;
    addSpan(0, at(10, 0, 0), at(10, 10, 0));
    addSpan(0, at(10, 20, 0), at(10, 30, 0));
    Widget_Playback_Video *window = newWindow(0);
    window->bindChannel(m_channels.at(0));
    window->setPlaybackSpan(QStringLiteral("2026-01-02 10:00:00"), QStringLiteral("2026-01-02 10:40:00"),
                            QStringLiteral("main stream"), 1);
    window->setSyncPlay(sync);
    QVERIFY(window->play());
    QSignalSpy smartPos(window, &Widget_Playback_Video::SendChangeSmartRecordPos);
    QSignalSpy timelinePos(m_timeline.get(), &Widget_Playback_TimeCtrl::SendChangePos);
    QSignalSpy ended(window, &Widget_Playback_Video::otherClientPbNow);
    m_device->playedTime = played;
    window->positionTick();

    QCOMPARE(window->isPlaying(), !stopped);
    // The page hears of a window that stopped at its end.
    QCOMPARE(ended.size(), stopped ? 1 : 0);
    QCOMPARE(window->dateTimeText(), shown);
    QCOMPARE(m_timeline->windowRow(0)->pointer, pointer);
    QCOMPARE(smartPos.size(), jump.isValid() ? 1 : 0);
    // The page hears the jump as the timeline's own position change.
    QCOMPARE(timelinePos.size(), jump.isValid() ? 1 : 0);
    if (jump.isValid()) {
        QCOMPARE(smartPos.first().at(0).toTime(), jump);
        QCOMPARE(smartPos.first().at(1).toInt(), 0);
    }
    if (window->isPlaying())
        window->stopPlay();
    if (sync)
        ++m_groupStreams;
}

void tst_WidgetPlaybackVideo::tickWithoutPlayedTime()
{
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    m_device->playedTimeResult = -1;
    window->positionTick();
    QVERIFY(window->isPlaying());
    QCOMPARE(window->dateTimeText(), QStringLiteral("0000-00-00 00:00:00"));
    window->stopPlay();
}

void tst_WidgetPlaybackVideo::relayLimit_data()
{
    QTest::addColumn<QString>("p2pId");
    QTest::addColumn<int>("relay");
    QTest::addColumn<bool>("limited");

    QTest::newRow("19 characters over relay") << "KTV" + QString(16, QLatin1Char('A')) << 1 << true;
    QTest::newRow("lower case prefix") << "ktv" + QString(16, QLatin1Char('A')) << 1 << true;
    QTest::newRow("20 characters over relay") << "KTV" + QString(17, QLatin1Char('A')) << 1 << false;
    QTest::newRow("19 characters, direct link") << "KTV" + QString(16, QLatin1Char('A')) << 0 << false;
    QTest::newRow("other prefix") << "KTX" + QString(16, QLatin1Char('A')) << 1 << false;
}

void tst_WidgetPlaybackVideo::relayLimit()
{
    QFETCH(QString, p2pId);
    QFETCH(int, relay);
    QFETCH(bool, limited);

    m_recorder->P2PID = p2pId;
    m_recorder->m_bRelayMode = relay;
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    QTimer *timer = window->relayLimitTimerForTest();
    QCOMPARE(timer->isActive(), limited);
    if (!limited) {
        window->stopPlay();
        return;
    }
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), 300000);
    // The page hears of the stop, so its play button and calendar follow.
    QSignalSpy stopped(window, &Widget_Playback_Video::otherClientPbNow);
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QVERIFY(!window->isPlaying());
    QCOMPARE(lastNotice(), LanguageTable::text(996));
    QCOMPARE(stopped.count(), 1);
}

void tst_WidgetPlaybackVideo::relayLimitEndsWithStream()
{
    m_recorder->P2PID = "KTV" + QString(16, QLatin1Char('B'));
    m_recorder->m_bRelayMode = 1;
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    QVERIFY(window->relayLimitTimerForTest()->isActive());
    window->stopPlay();
    QVERIFY(!window->relayLimitTimerForTest()->isActive());

    // The next stream of the window, on a direct link, runs unlimited.
    m_recorder->m_bRelayMode = 0;
    QVERIFY(window->play());
    QVERIFY(!window->relayLimitTimerForTest()->isActive());
    window->stopPlay();
}

void tst_WidgetPlaybackVideo::windowDrops_data()
{
    QTest::addColumn<QString>("source");   // self, sibling, stranger (another page), plain
    QTest::addColumn<QString>("payload");  // own, other (a sibling's address), short, long
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("swapped");

    QTest::newRow("onto itself") << "self" << "own" << true << false;
    QTest::newRow("from a window of the page") << "sibling" << "own" << true << true;
    QTest::newRow("from a window of another page") << "stranger" << "own" << false << false;
    QTest::newRow("address of another window than the source") << "stranger" << "other" << false << false;
    QTest::newRow("from an object that is no window") << "plain" << "other" << false << false;
    QTest::newRow("seven bytes") << "sibling" << "short" << false << false;
    QTest::newRow("nine bytes") << "sibling" << "long" << false << false;
}

void tst_WidgetPlaybackVideo::windowDrops()
{
    QFETCH(QString, source);
    QFETCH(QString, payload);
    QFETCH(bool, taken);
    QFETCH(bool, swapped);

    Widget_Playback_Video *target = newWindow(0);
    Widget_Playback_Video *sibling = newWindow(1);
    KtIndexObject otherPage;
    Widget_Playback_Video *stranger = newWindow(2, &otherPage);
    QObject plain;
    QObject *from = &plain;
    if (source == QLatin1String("self"))
        from = target;
    else if (source == QLatin1String("sibling"))
        from = sibling;
    else if (source == QLatin1String("stranger"))
        from = stranger;

    QByteArray bytes = tstplaybackvideo::addressBytes(from);
    if (payload == QLatin1String("other"))
        bytes = tstplaybackvideo::addressBytes(sibling);
    else if (payload == QLatin1String("short"))
        bytes.chop(1);
    else if (payload == QLatin1String("long"))
        bytes.append('\0');
    QMimeData mime;
    mime.setData(QLatin1String(Widget_Playback_Video::windowDragFormat), bytes);

    QSignalSpy swaps(target, &Widget_Playback_Video::changeFramPosition);
    QCOMPARE(target->dropFrom(from, &mime), taken);
    QCOMPARE(swaps.size(), swapped ? 1 : 0);
    if (swapped) {
        QCOMPARE(swaps.first().at(0).value<Widget_Playback_Video *>(), sibling);
        QCOMPARE(swaps.first().at(1).value<Widget_Playback_Video *>(), target);
    }
}

void tst_WidgetPlaybackVideo::treeDrops()
{
    Widget_Playback_Video *target = newWindow(0);
    KtTreeView tree;
    QTreeView plainView;
    ktGroupData group;
    ktChannelData *channel = m_channels.at(1);
    QSignalSpy groups(target, &Widget_Playback_Video::openDragDev);
    QSignalSpy searches(target, &Widget_Playback_Video::searhRequest);
    QSignalSpy current(target, &Widget_Playback_Video::curIndexChanged);

    QMimeData groupMime;
    groupMime.setData(QLatin1String(DragPayload::treeFormat),
                      DragPayload::encodeTreeNode(2, quint64(quintptr(static_cast<ktItemData *>(&group)))));
    QVERIFY(target->dropFrom(&tree, &groupMime));
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first().first().value<ktGroupData *>(), &group);
    // A group does not select the window.
    QVERIFY(current.isEmpty());
    QVERIFY(m_slot.currentVideo == nullptr);

    QMimeData channelMime;
    channelMime.setData(QLatin1String(DragPayload::treeFormat),
                        DragPayload::encodeTreeNode(3, quint64(quintptr(static_cast<ktItemData *>(channel)))));
    // The same payload from a view that is no device tree is not read.
    QVERIFY(!target->dropFrom(&plainView, &channelMime));
    QVERIFY(!target->dropFrom(nullptr, &channelMime));
    QVERIFY(searches.isEmpty());
    QVERIFY(current.isEmpty());

    QVERIFY(target->dropFrom(&tree, &channelMime));
    QCOMPARE(searches.size(), 1);
    QCOMPARE(searches.first().at(0).value<ktChannelData *>(), channel);
    QCOMPARE(searches.first().at(1).value<QWidget *>(), target);
    QCOMPARE(searches.first().at(2).toBool(), true);
    QCOMPARE(m_slot.currentVideo, target);
    QCOMPARE(groups.size(), 1);
}

void tst_WidgetPlaybackVideo::dragEnterFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("a window") << QString::fromLatin1(Widget_Playback_Video::windowDragFormat) << true;
    QTest::newRow("the device tree") << QString::fromLatin1(DragPayload::treeFormat) << true;
    QTest::newRow("the channel table") << QString::fromLatin1(DragPayload::tableFormat) << false;
    QTest::newRow("text") << QStringLiteral("text/plain") << false;
}

void tst_WidgetPlaybackVideo::dragEnterFormats()
{
    QFETCH(QString, format);
    QFETCH(bool, accepted);

    Widget_Playback_Video *window = newWindow(0);
    QMimeData mime;
    mime.setData(format, QByteArray(8, '\0'));
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    if (accepted)
        QCOMPARE(enter.dropAction(), Qt::MoveAction);
    // A synthetic drop names no source: nothing is read.
    QSignalSpy swaps(window, &Widget_Playback_Video::changeFramPosition);
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    QVERIFY(swaps.isEmpty());
}

void tst_WidgetPlaybackVideo::mouseRouting()
{
    Widget_Playback_Video *window = newWindow(4);
    window->resize(400, 269);
    window->show();
    QSignalSpy current(window, &Widget_Playback_Video::curIndexChanged);
    QSignalSpy doubles(window, &Widget_Playback_Video::mouseDoubleClickSignal);

    // A press on the title bar selects the window.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 5));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 5));
    QCOMPARE(current.size(), 1);
    QCOMPARE(current.first().first().toInt(), 4);
    QCOMPARE(m_slot.currentVideo, window);

    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 5));
    QCOMPARE(doubles.size(), 1);
    window->setSmartMode(true);
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 5));
    QCOMPARE(doubles.size(), 1);
}

void tst_WidgetPlaybackVideo::destructorClosesStream()
{
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    window->setSelected(true);
    void *handle = window->playbackHandle();
    m_windows.removeOne(window);
    delete window;
    QCOMPARE(m_device->closed, QList<void *>{handle});
    // The page's slot no longer names the window.
    QVERIFY(m_slot.currentVideo == nullptr);
}

void tst_WidgetPlaybackVideo::logoutStopsAndClearsRow()
{
    Widget_Playback_Video *window = playingWindow(0);
    Widget_Playback_Video *other = playingWindow(1);
    QVERIFY(window != nullptr && other != nullptr);
    ktChannelData *channel = m_channels.at(0);
    channel->setDaySearchHandle(reinterpret_cast<void *>(quintptr(0x77)));
    QSignalSpy state(window, &Widget_Playback_Video::updatePbPlayState);

    // Another device, or another channel of this one: nothing.
    window->stopPlayBackStream(tstplaybackvideo::recorderId + 1, -1);
    window->stopPlayBackStream(tstplaybackvideo::recorderId, int(channel->channelNo()) + 1);
    QVERIFY(window->isPlaying());
    QVERIFY(state.isEmpty());

    // The session's logout reaches every window bound to it.
    emit m_recorder->DevLogout(tstplaybackvideo::recorderId, -1);
    QVERIFY(!window->isPlaying());
    QVERIFY(!other->isPlaying());
    QVERIFY(window->channel() == nullptr);
    QCOMPARE(m_timeline->recordSpanCount(0), 0);
    QCOMPARE(m_timeline->recordSpanCount(1), 0);
    QCOMPARE(state.size(), 1);
    QCOMPARE(m_device->stoppedSearches, QList<void *>{reinterpret_cast<void *>(quintptr(0x77))});
    QVERIFY(channel->m_daySearchHandle == nullptr);
    QCOMPARE(m_device->closed.size(), 2);
}

void tst_WidgetPlaybackVideo::oneLogoutConnection()
{
    Widget_Playback_Video *window = newWindow(0);
    const int before = m_recorder->logoutListeners();
    window->bindChannel(m_channels.at(0));
    window->bindChannel(m_channels.at(1));
    window->bindChannel(m_channels.at(0));
    QCOMPARE(m_recorder->logoutListeners(), before + 1);
    // A channel without a session leaves none.
    ktChannelData stray;
    stray.m_deviceId = 999;
    window->bindChannel(&stray);
    QCOMPARE(m_recorder->logoutListeners(), before);
}

void tst_WidgetPlaybackVideo::seekSendsPosition()
{
    Widget_Playback_Video *window = newWindow(0);
    window->bindChannel(m_channels.at(0));
    window->setPlaybackSpan(QStringLiteral("2026-01-02 10:00:00"), QStringLiteral("2026-01-02 10:30:00"),
                            QStringLiteral("main stream"), 1);
    // Nothing to seek in an empty row.
    window->seekToTime(QTime(10, 5));
    QCOMPARE(m_device->opened, 0);
    QVERIFY(m_device->seeks.isEmpty());

    addSpan(0, tstplaybackvideo::at(10, 0, 0), tstplaybackvideo::at(10, 30, 0));
    // A seek opens the stream first.
    window->seekToTime(QTime(10, 5, 7));
    QCOMPARE(m_device->opened, 1);
    QCOMPARE(m_device->seeks.size(), 1);
    const QJsonObject request = QJsonDocument::fromJson(m_device->seeks.first()).object();
    QCOMPARE(request.value(QStringLiteral("curDateTime")).toString(), QStringLiteral("2026-01-02 10:05:07"));
    QVERIFY(request.contains(QStringLiteral("isBrand102")));
    window->stopPlay();
}

QTEST_MAIN(tst_WidgetPlaybackVideo)

#include "tst_widget_playback_video.moc"
