// One playback window against a device object that opens record plays
// without a network, over a real timeline: opening and closing the stream,
// the speed steps, selection, the stream's status texts, the position tick,
// the relay limit, drops, device logout and the window's end; and the tools
// on the played recording: zoom, region cut, fisheye mouse, the outline the
// player draws, snapshot, local recording and tags.
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/recording/ktlocalmanualrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "playback/ktindexobject.h"
#include "playback/ktplaybackscreenshotpic.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_video.h"
#include "services/ktcuruserright.h"
#include "storage/databasewrap.h"
#include "storage/devtime.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/playback/kttagwidget.h"
#include "widgets/tables/dragpayload.h"
#include "widgets/tables/kttreeview.h"
#include "widgets/video/widget_video.h"

#include "playbacktestdevice.h"
#include "support/basequeries.h"

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMutex>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTreeView>
#include <QWheelEvent>
#include <QScopeGuard>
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

// The notices of a stream that ended without the operator.
QString offlineNotice()
{
    return LanguageTable::text(2033).arg(LanguageTable::text(2060), LanguageTable::text(2030));
}

QString endedNotice()
{
    return LanguageTable::text(2033).arg(LanguageTable::text(2060), LanguageTable::text(2061));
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

// The device object of these tests with the tools' requests recorded too.
// Snapshots are written on the thread pool: their list is locked.
class ToolsTestDevice : public PlaybackTestDevice
{
public:
    int captureResult = 0;
    int startRecordResult = 0;
    int stopRecordResult = 0;
    // Written into the record file when a recording starts; none when null.
    QByteArray recordData;

    // Left, top, right, bottom as fractions (the player's margins undone).
    QList<QVector<double>> viewAreas;
    QList<QByteArray> mice;
    QList<int> fishModes;
    QList<QJsonObject> recordStarts;
    int recordStops = 0;
    QList<QVector<float>> outlines;

    QList<QByteArray> captures()
    {
        QMutexLocker lock(&m_mutex);
        return m_captures;
    }
    void reset()
    {
        captureResult = startRecordResult = stopRecordResult = 0;
        recordData = QByteArray();
        viewAreas.clear();
        mice.clear();
        fishModes.clear();
        recordStarts.clear();
        recordStops = 0;
        outlines.clear();
        QMutexLocker lock(&m_mutex);
        m_captures.clear();
    }

    int setViewArea(void *, ViewArea *area) override
    {
        viewAreas << QVector<double>{area->left, area->top, 1.0 - double(area->rightMargin),
                                     1.0 - double(area->bottomMargin)};
        return 0;
    }
    int fishMouseControl(void *, const char *json) override
    {
        mice << QByteArray(json);
        return 0;
    }
    int setFishMode(void *, int mode) override
    {
        fishModes << mode;
        return 0;
    }
    int capturePicture(void *, const char *json) override
    {
        const QByteArray text(json);
        // The player writes the file whatever it answers afterwards.
        QFile file(QJsonDocument::fromJson(text).object().value(QStringLiteral("picture name")).toString());
        if (file.open(QIODevice::WriteOnly))
            file.write("picture");
        QMutexLocker lock(&m_mutex);
        m_captures << text;
        return captureResult;
    }
    int startLocalRecord(void *, const char *json) override
    {
        const QJsonObject request = QJsonDocument::fromJson(QByteArray(json)).object();
        recordStarts << request;
        if (!recordData.isNull()) {
            QFile file(request.value(QStringLiteral("file name")).toString());
            if (file.open(QIODevice::WriteOnly))
                file.write(recordData);
        }
        return startRecordResult;
    }
    int stopLocalRecord(void *) override
    {
        ++recordStops;
        return stopRecordResult;
    }
    int drawRect(void *, WrapperDrawColor colour, const void *shape, int value) override
    {
        const auto *box = static_cast<const float *>(shape);
        float rgb[3];
        std::memcpy(rgb, colour.bytes, sizeof rgb);
        outlines << QVector<float>{box[0], box[1], box[2], box[3], rgb[0], rgb[1], rgb[2], float(value)};
        return 0;
    }

private:
    QMutex m_mutex;
    QList<QByteArray> m_captures;
};

void sendMouse(QWidget *target, QEvent::Type type, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    Qt::MouseButtons buttons = button;
    if (type == QEvent::MouseButtonRelease)
        buttons = Qt::NoButton;
    if (type == QEvent::MouseMove)
        button = Qt::NoButton;
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A press at from, a move to to (none for a click) and the release there.
void dragOn(QWidget *target, const QPoint &from, const QPoint &to)
{
    sendMouse(target, QEvent::MouseButtonPress, from);
    if (to != from)
        sendMouse(target, QEvent::MouseMove, to);
    sendMouse(target, QEvent::MouseButtonRelease, to);
}

struct ManualRow
{
    qulonglong channel = 0;
    QString path;
    QString start;
    QString end;
};

QList<ManualRow> manualRows()
{
    QList<ManualRow> rows;
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (!query.exec(QStringLiteral("SELECT ChannelId, filePath, StartTime, EndTime FROM TLocalManualRecordFileInfo")))
            return;
        while (query.next())
            rows.append(ManualRow{query.value(0).toULongLong(), query.value(1).toString(), query.value(2).toString(),
                                  query.value(3).toString()});
    });
    return rows;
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
    void lostStreamEndsInEveryMode_data();
    void lostStreamEndsInEveryMode();
    void oneLogoutConnection();
    void seekSendsPosition();
    void refusedSeekStops_data();
    void refusedSeekStops();

    void toolsNeedAStream();
    void zoomSelections_data();
    void zoomSelections();
    void toolSwitches_data();
    void toolSwitches();
    void drawCallbackOutlinesTheSelection();
    void regionCut_data();
    void regionCut();
    void fisheyeMouse_data();
    void fisheyeMouse();
    void fisheyeCombination();
    void snapshot_data();
    void snapshot();
    void snapshotNeedsTheCaptureRight();
    void localRecording_data();
    void localRecording();
    void recordingEndsWithTheStream();
    void tagDialog_data();
    void tagDialog();

private:
    // A playing window shown with its surface at width x height.
    Widget_Playback_Video *playingSurface(int width, int height, Widget_Video **surface);
    QString noticePath() const;
    Widget_Playback_Video *newWindow(int index, KtIndexObject *slot = nullptr);
    Widget_Playback_Video *playingWindow(int index = 0, KtIndexObject *slot = nullptr);
    void addSpan(int window, const DevTime &begin, const DevTime &end);
    void post(Widget_Playback_Video *window, const QByteArray &text);
    QString lastNotice() const;
    void clearNotice();
    QStringList sentOperations() const;

    QTemporaryDir m_dir;
    tstplaybackvideo::ToolsTestDevice *m_tools = nullptr;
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
    for (int id : {264, 265, 850, 851, 852, 1455, 1461, 1831})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    // Manual recordings become rows of the "Local" database.
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(Model_MsgHelper::instance() != nullptr);
    getMaxPlaybackChannels() = 16;
    qRegisterMetaType<ktGroupData *>();
    qRegisterMetaType<ktChannelData *>();

    m_recorder = std::make_unique<ProbeSession>();
    m_tools = new ToolsTestDevice;
    m_device = m_tools;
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
    m_device->playedTime = "2026-01-02 03:04:05";
    m_device->opened = 0;
    m_device->openOptions.clear();
    m_device->openUsers.clear();
    m_device->closed.clear();
    m_device->controls.clear();
    m_device->seeks.clear();
    m_device->soundCalls.clear();
    m_device->stoppedSearches.clear();
    m_tools->reset();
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
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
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
    QCOMPARE(window->dateTimeText(), QString());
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
    QCOMPARE(window->dateTimeText(), QString());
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
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<bool>("otherClient");

    QTest::newRow("file play end") << "file play end" << false << QStringLiteral("-") << true << true;
    QTest::newRow("file play end in sync play") << "file play end" << true << QStringLiteral("-") << false << false;
    QTest::newRow("bandwidth") << "not enough bandwidth" << false << LanguageTable::text(1439) << true << true;
    QTest::newRow("another client plays") << "device playback" << false << LanguageTable::text(1146) << true << true;
    QTest::newRow("another client plays, sync") << "device playback" << true << LanguageTable::text(1146) << false << false;
    QTest::newRow("decoder") << "create decoder failed" << false << LanguageTable::text(1227) << true << true;
    QTest::newRow("no authority") << "no authority" << false << LanguageTable::text(183) << true << true;
    // The fixture's recorder is not logged in: a closed link is told as its
    // device offline (lostStreamEndsInEveryMode has the other cases).
    QTest::newRow("stream dropped") << "preivew closed" << false << tstplaybackvideo::offlineNotice() << true << true;
    QTest::newRow("stream dropped in sync play") << "preivew closed" << true << tstplaybackvideo::offlineNotice()
                                                 << true << true;
    QTest::newRow("no data") << "record no data" << false << QStringLiteral("-") << true << true;
    QTest::newRow("open failed") << "open stream failed" << false << QStringLiteral("-") << true << true;
    QTest::newRow("device limit") << "max playback number" << false << QStringLiteral("-") << true << true;
    QTest::newRow("disk formatted") << "hdd format" << false << QStringLiteral("-") << true << true;
    QTest::newRow("disk changed") << "modify hdd" << false << QStringLiteral("-") << true << true;
    QTest::newRow("disk changed, sync") << "modify hdd" << true << QStringLiteral("-") << false << false;
    QTest::newRow("spelled right: not the device's text") << "preview closed" << false << QStringLiteral("-") << false << false;
    QTest::newRow("first frame") << "network frame arrieved" << false << QStringLiteral("-") << false << false;
    QTest::newRow("frame type in a grid window") << "fisheye frame" << false << QStringLiteral("-") << false << false;
}

void tst_WidgetPlaybackVideo::statuses()
{
    QFETCH(QString, status);
    QFETCH(bool, sync);
    QFETCH(QString, notice);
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
    QCOMPARE(lastNotice(), notice);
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
                                            << "" << QTime(0, 0) << QTime() << true;
    QTest::newRow("past the end time: stops") << QByteArray("2026-01-02 10:41:00") << false
                                              << "" << QTime(0, 0) << QTime() << true;
    QTest::newRow("next day, earlier hour: stops") << QByteArray("2026-01-03 00:00:01") << false
                                                   << "" << QTime(0, 0) << QTime() << true;
    QTest::newRow("at the end time in sync play: stops, group keeps the stream")
        << QByteArray("2026-01-02 10:40:00") << true << "" << QTime(0, 0) << QTime() << true;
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
    QCOMPARE(window->dateTimeText(), QString());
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

void tst_WidgetPlaybackVideo::lostStreamEndsInEveryMode_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<QString>("notice");
    for (const bool sync : {false, true}) {
        const char *mode = sync ? ", sync" : "";
        QTest::newRow(qPrintable(QStringLiteral("link closed%1").arg(QLatin1String(mode))))
            << "link" << sync << tstplaybackvideo::endedNotice();
        QTest::newRow(qPrintable(QStringLiteral("device offline%1").arg(QLatin1String(mode))))
            << "offline" << sync << tstplaybackvideo::offlineNotice();
        QTest::newRow(qPrintable(QStringLiteral("link closed, then device offline%1").arg(QLatin1String(mode))))
            << "link then offline" << sync << tstplaybackvideo::offlineNotice();
        QTest::newRow(qPrintable(QStringLiteral("logout%1").arg(QLatin1String(mode))))
            << "logout" << sync << tstplaybackvideo::offlineNotice();
    }
}

// A stream whose device went or closed its link ends in a window of its own
// and in a synchronous group alike: the window stops, tells the page, and a
// failure notice gives the reason. Only a group member leaves its stream to
// the group to close.
void tst_WidgetPlaybackVideo::lostStreamEndsInEveryMode()
{
    QFETCH(QString, cause);
    QFETCH(bool, sync);
    QFETCH(QString, notice);

    // The recorder logged in while the window binds its channel.
    const int loginStatus = m_recorder->m_LoginStatus;
    m_recorder->m_LoginStatus = 1;
    m_recorder->m_ConnState = 0;
    const auto offline = [this, loginStatus] {
        m_recorder->m_LoginStatus = loginStatus;
        m_recorder->m_ConnState = 2;
    };
    // The other cases find the recorder as they left it, whatever fails here.
    const auto restore = qScopeGuard(offline);
    Widget_Playback_Video *window = newWindow(0);
    window->bindChannel(m_channels.at(0));
    window->setSyncPlay(sync);
    addSpan(0, tstplaybackvideo::at(10, 0, 0), tstplaybackvideo::at(10, 30, 0));
    QVERIFY(window->play());
    clearNotice();
    QSignalSpy other(window, &Widget_Playback_Video::otherClientPbNow);
    QSignalSpy state(window, &Widget_Playback_Video::updatePbPlayState);

    if (cause.startsWith(QLatin1String("link")))
        post(window, tstplaybackvideo::statusText(QStringLiteral("preivew closed")));
    if (cause == QLatin1String("link"))
        QCOMPARE(lastNotice(), tstplaybackvideo::endedNotice());
    if (cause.endsWith(QLatin1String("offline"))) {
        offline();
        emit m_recorder->sendConnectStatus(2, false, 0);
    }
    if (cause == QLatin1String("logout")) {
        m_recorder->m_ConnState = 1;
        emit m_recorder->DevLogout(tstplaybackvideo::recorderId, -1);
    }

    QVERIFY(!window->isPlaying());
    QCOMPARE(window->playStateValue(), 0);
    QVERIFY(window->dateTimeText().isEmpty());
    QCOMPARE(lastNotice(), notice);
    QCOMPARE(Model_MsgHelper::instance()->popupWindow()->shownKind(), NoticeKind::Failure);
    // The page hears of it once: the stream's end, or the logout's.
    QCOMPARE(other.size() + state.size(), 1);
    QCOMPARE(m_device->closed.size(), sync ? 0 : 1);
    if (sync)
        ++m_groupStreams;

    // The device going after the link closed gives the real reason; any
    // other later report of a loss tells nothing more.
    clearNotice();
    offline();
    emit m_recorder->sendConnectStatus(2, false, 0);
    QCOMPARE(lastNotice(), cause == QLatin1String("link") ? tstplaybackvideo::offlineNotice() : QStringLiteral("-"));
}

void tst_WidgetPlaybackVideo::oneLogoutConnection()
{
    Widget_Playback_Video *window = newWindow(0);
    const int before = m_recorder->logoutListeners();
    window->bindChannel(m_channels.at(0));
    window->bindChannel(m_channels.at(1));
    window->bindChannel(m_channels.at(0));
    // The stop on logout and the window's device watch, once each.
    QCOMPARE(m_recorder->logoutListeners(), before + 2);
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

void tst_WidgetPlaybackVideo::refusedSeekStops_data()
{
    QTest::addColumn<int>("result");
    QTest::newRow("refused") << -1;
    QTest::newRow("request not read") << -3;
}

// A recorder that moves by opening the stream anew may have ended it when it
// refuses: the window stops, says why, and a new play opens a new stream.
void tst_WidgetPlaybackVideo::refusedSeekStops()
{
    QFETCH(int, result);
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    void *refused = window->playbackHandle();
    QSignalSpy other(window, &Widget_Playback_Video::otherClientPbNow);
    m_device->seekResult = result;
    window->seekToTime(QTime(10, 5, 7));
    m_device->seekResult = 0;
    QCOMPARE(m_device->seeks.size(), 1);
    QVERIFY(!window->isPlaying());
    QCOMPARE(window->playStateValue(), 0);
    QCOMPARE(m_device->closed, QList<void *>{refused});
    QCOMPARE(other.size(), 1);
    QCOMPARE(lastNotice(), LanguageTable::text(2190).arg(QStringLiteral("10:05:07")));
    QVERIFY(Model_MsgHelper::instance()->popupWindow()->showsFailure());

    // The next seek opens a stream of its own and moves it.
    window->seekToTime(QTime(10, 6));
    QVERIFY(window->isPlaying());
    QVERIFY(window->playbackHandle() != refused);
    QCOMPARE(m_device->seeks.size(), 2);
    window->stopPlay();
}

// --- tools -------------------------------------------------------------------

Widget_Playback_Video *tst_WidgetPlaybackVideo::playingSurface(int width, int height, Widget_Video **surface)
{
    Widget_Playback_Video *window = playingWindow(0);
    if (window == nullptr)
        return nullptr;
    auto *video = window->findChild<Widget_Video *>(QStringLiteral("video"));
    window->resize(width, height + 20);
    window->show();
    window->layout()->activate();
    window->resize(window->width() + width - video->width(), window->height() + height - video->height());
    window->layout()->activate();
    *surface = video;
    return video->size() == QSize(width, height) ? window : nullptr;
}

QString tst_WidgetPlaybackVideo::noticePath() const
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->path() : QString();
}

void tst_WidgetPlaybackVideo::toolsNeedAStream()
{
    Widget_Playback_Video *window = newWindow(0);
    window->bindChannel(m_channels.at(0));
    QSignalSpy pauses(window, &Widget_Playback_Video::pauseOrStartPreview);
    window->toggleDigitalZoom();
    QCOMPARE(lastNotice(), LanguageTable::text(852));
    clearNotice();
    window->toggleRegionSnapshot();
    QCOMPARE(lastNotice(), LanguageTable::text(852));
    QVERIFY(!window->isZoomMode());
    QVERIFY(!window->isRegionMode());
    QCOMPARE(pauses.size(), 0);
    // Nothing is asked of the device without a stream.
    window->capturePicture();
    window->toggleLocalRecord();
    window->setFisheyeCombination(2);
    QVERIFY(m_tools->captures().isEmpty());
    QVERIFY(m_tools->recordStarts.isEmpty());
    QVERIFY(m_tools->fishModes.isEmpty());
    QVERIFY(m_tools->viewAreas.isEmpty());
}

void tst_WidgetPlaybackVideo::zoomSelections_data()
{
    QTest::addColumn<QVector<QLine>>("drags");
    QTest::addColumn<QVector<QVector<double>>>("sent");
    QTest::addColumn<QRect>("area");
    const QLine first(100, 75, 300, 225);
    const QVector<double> firstArea{0.25, 0.25, 0.7475, 0.746667};
    const QVector<double> whole{0.0, 0.0, 1.0, 1.0};
    QTest::newRow("first drag: right and bottom are the last pixels")
        << QVector<QLine>{first} << QVector<QVector<double>>{firstArea} << QRect(100, 75, 200, 150);
    QTest::newRow("dragged up and left") << QVector<QLine>{QLine(300, 225, 100, 75)}
                                         << QVector<QVector<double>>{firstArea} << QRect(100, 75, 200, 150);
    QTest::newRow("a click restores the whole picture")
        << QVector<QLine>{first, QLine(50, 50, 50, 50)} << QVector<QVector<double>>{firstArea, whole} << QRect();
    QTest::newRow("zoom inside a zoom maps onto the shown part")
        << QVector<QLine>{first, QLine(0, 0, 200, 150)}
        << QVector<QVector<double>>{firstArea, {0.25, 0.25, 0.4975, 0.496667}} << QRect(100, 75, 100, 75);
    QTest::newRow("under 10 pixels inside a zoom keeps the zoom")
        << QVector<QLine>{first, QLine(0, 0, 15, 15)} << QVector<QVector<double>>{firstArea}
        << QRect(100, 75, 200, 150);
    QTest::newRow("a flat drag changes nothing, the next maps as before")
        << QVector<QLine>{first, QLine(10, 10, 200, 10), QLine(0, 0, 200, 150)}
        << QVector<QVector<double>>{firstArea, {0.25, 0.25, 0.4975, 0.496667}} << QRect(100, 75, 100, 75);
}

void tst_WidgetPlaybackVideo::zoomSelections()
{
    QFETCH(QVector<QLine>, drags);
    QFETCH(QVector<QVector<double>>, sent);
    QFETCH(QRect, area);
    Widget_Video *surface = nullptr;
    Widget_Playback_Video *window = playingSurface(400, 300, &surface);
    QVERIFY(window != nullptr);
    window->toggleDigitalZoom();
    QVERIFY(window->isZoomMode());
    QVERIFY(surface->testAttribute(Qt::WA_SetCursor));
    for (const QLine &drag : drags)
        tstplaybackvideo::dragOn(surface, drag.p1(), drag.p2());
    QCOMPARE(m_tools->viewAreas.size(), sent.size());
    for (int i = 0; i < sent.size(); ++i) {
        for (int k = 0; k < 4; ++k)
            QVERIFY2(qAbs(m_tools->viewAreas.at(i).at(k) - sent.at(i).at(k)) < 1e-4,
                     qPrintable(QStringLiteral("request %1 value %2: %3").arg(i).arg(k).arg(m_tools->viewAreas.at(i).at(k))));
    }
    QCOMPARE(window->zoomedArea(), area);
    QVERIFY(window->zoomSelectionRect().isEmpty());
    // The zoom tool ends with the whole picture and no cursor of its own.
    window->toggleDigitalZoom();
    QVERIFY(!window->isZoomMode());
    QCOMPARE(m_tools->viewAreas.last(), (QVector<double>{0.0, 0.0, 1.0, 1.0}));
    QVERIFY(window->zoomedArea().isEmpty());
    QVERIFY(!surface->testAttribute(Qt::WA_SetCursor));
}

void tst_WidgetPlaybackVideo::toolSwitches_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<bool>>("pauses");
    QTest::addColumn<int>("wholeViews");
    QTest::addColumn<bool>("zoom");
    QTest::addColumn<bool>("region");
    QTest::newRow("region tool on") << QStringList{"region"} << QList<bool>{false} << 0 << false << true;
    QTest::newRow("region tool off") << QStringList{"region", "region"} << QList<bool>{false, true} << 0 << false
                                     << false;
    QTest::newRow("zoom while cutting") << QStringList{"region", "zoom"} << QList<bool>{false, true} << 0 << true
                                        << false;
    QTest::newRow("cutting while zooming") << QStringList{"zoom", "region"} << QList<bool>{false} << 1 << false
                                           << true;
    QTest::newRow("zoom off") << QStringList{"zoom", "zoom"} << QList<bool>{} << 1 << false << false;
    QTest::newRow("fisheye mouse gives way to zoom") << QStringList{"fisheye", "zoom"} << QList<bool>{} << 0 << true
                                                     << false;
}

void tst_WidgetPlaybackVideo::toolSwitches()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, pauses);
    QFETCH(int, wholeViews);
    QFETCH(bool, zoom);
    QFETCH(bool, region);
    Widget_Video *surface = nullptr;
    Widget_Playback_Video *window = playingSurface(400, 300, &surface);
    QVERIFY(window != nullptr);
    QSignalSpy spy(window, &Widget_Playback_Video::pauseOrStartPreview);
    for (const QString &step : steps) {
        if (step == QLatin1String("zoom"))
            window->toggleDigitalZoom();
        else if (step == QLatin1String("region"))
            window->toggleRegionSnapshot();
        else
            window->enableFisheyeMouse();
    }
    QList<bool> emitted;
    for (const QList<QVariant> &arguments : qAsConst(spy))
        emitted << arguments.first().toBool();
    QCOMPARE(emitted, pauses);
    QCOMPARE(m_tools->viewAreas.size(), wholeViews);
    for (const QVector<double> &area : qAsConst(m_tools->viewAreas))
        QCOMPARE(area, (QVector<double>{0.0, 0.0, 1.0, 1.0}));
    QCOMPARE(window->isZoomMode(), zoom);
    QCOMPARE(window->isRegionMode(), region);
    QVERIFY(!window->isFisheyeMouse() || !(zoom || region));
    QCOMPARE(surface->testAttribute(Qt::WA_SetCursor), zoom || region);
    // Fisheye requests go nowhere while a selection tool is on.
    tstplaybackvideo::dragOn(surface, QPoint(10, 10), QPoint(50, 50));
    QVERIFY(m_tools->mice.isEmpty());
}

void tst_WidgetPlaybackVideo::drawCallbackOutlinesTheSelection()
{
    Widget_Video *surface = nullptr;
    Widget_Playback_Video *window = playingSurface(400, 300, &surface);
    QVERIFY(window != nullptr);
    DevCallbackContext context;
    context.user = window;
    const auto draw = [&] {
        m_tools->outlines.clear();
        Widget_Playback_Video::drawCallback(&context);
        return m_tools->outlines;
    };
    using Outlines = QList<QVector<float>>;
    const auto near = [](const QVector<float> &a, const QVector<float> &b) {
        for (int i = 0; i < a.size(); ++i) {
            if (qAbs(a.at(i) - b.at(i)) > 1e-4f)
                return false;
        }
        return a.size() == b.size();
    };

    // No tool: nothing drawn.
    QCOMPARE(draw(), Outlines{});
    // Zoom: the selection being dragged, red, while it is dragged.
    window->toggleDigitalZoom();
    QCOMPARE(draw(), Outlines{});
    tstplaybackvideo::sendMouse(surface, QEvent::MouseButtonPress, QPoint(100, 75));
    tstplaybackvideo::sendMouse(surface, QEvent::MouseMove, QPoint(300, 225));
    Outlines drawn = draw();
    QCOMPARE(drawn.size(), 1);
    QVERIFY(near(drawn.first(), {0.25f, 0.25f, 0.7475f, 0.746667f, 1.0f, 0.0f, 0.0f, 1.0f}));
    tstplaybackvideo::sendMouse(surface, QEvent::MouseButtonRelease, QPoint(300, 225));
    QCOMPARE(draw(), Outlines{});
    // Region cut: its rectangle while dragged.
    window->toggleRegionSnapshot();
    tstplaybackvideo::sendMouse(surface, QEvent::MouseButtonPress, QPoint(200, 150));
    tstplaybackvideo::sendMouse(surface, QEvent::MouseMove, QPoint(0, 0));
    drawn = draw();
    QCOMPARE(drawn.size(), 1);
    QVERIFY(near(drawn.first(), {0.0f, 0.0f, 199.0f / 400, 149.0f / 300, 1.0f, 0.0f, 0.0f, 1.0f}));
    // A closed stream is drawn no more.
    window->stopPlay();
    QCOMPARE(draw(), Outlines{});
    // A context without a window draws nothing.
    context.user = nullptr;
    QCOMPARE(draw(), Outlines{});
}

void tst_WidgetPlaybackVideo::regionCut_data()
{
    QTest::addColumn<QLine>("drag");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("saved");
    QTest::newRow("9 x 50 is a slip: no dialog") << QLine(10, 10, 19, 60) << 0 << false << false;
    QTest::newRow("50 x 9 is a slip: no dialog") << QLine(10, 10, 60, 19) << 0 << false << false;
    QTest::newRow("saved") << QLine(20, 20, 220, 170) << 0 << true << true;
    QTest::newRow("exit keeps nothing") << QLine(220, 170, 20, 20) << -1 << true << false;
}

void tst_WidgetPlaybackVideo::regionCut()
{
    QFETCH(QLine, drag);
    QFETCH(int, answer);
    QFETCH(bool, shown);
    QFETCH(bool, saved);
    Widget_Video *surface = nullptr;
    Widget_Playback_Video *window = playingSurface(400, 300, &surface);
    QVERIFY(window != nullptr);
    int asked = 0;
    QString title;
    QSize labelPicture;
    window->setDialogRunner([&](QWidget *content, const QString &text) {
        ++asked;
        title = text;
        auto *view = qobject_cast<KtPlayBackScreenShotPic *>(content);
        auto *label = view != nullptr ? view->findChild<QLabel *>(QStringLiteral("m_pshotimage")) : nullptr;
        if (label != nullptr)
            labelPicture = label->pixmap(Qt::ReturnByValue).size();
        return answer;
    });
    window->toggleRegionSnapshot();
    clearNotice();
    tstplaybackvideo::dragOn(surface, drag.p1(), drag.p2());
    QVERIFY(window->regionSelection().isEmpty());
    // The cut is grabbed later, from a timer: the GUI thread never waits.
    QCOMPARE(window->regionGrabTimerForTest()->isActive(), shown);
    QCOMPARE(asked, 0);
    if (!shown)
        return;
    QTRY_COMPARE_WITH_TIMEOUT(asked, 1, 10000);
    QCOMPARE(title, LanguageTable::text(1455));
    // The view stretches the cut over its label.
    QVERIFY(labelPicture.width() >= 300 && labelPicture.height() >= 300);
    if (!saved) {
        QCOMPARE(lastNotice(), QStringLiteral("-"));
        return;
    }
    const QString path = noticePath();
    QVERIFY2(path.contains(QStringLiteral("/Manual Capture/")), qPrintable(path));
    QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("900_2_Camera 1_")));
    // The file holds the grabbed part, two pixels inside the outline.
    QCOMPARE(QImage(path).size(), QSize(196, 146));
    QFile::remove(path);
}

void tst_WidgetPlaybackVideo::fisheyeMouse_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QPointF>("at");
    const QPoint far(300, 225);
    const QPointF first(0.1, 0.1);
    QTest::newRow("press") << int(QEvent::MouseButtonPress) << int(Qt::LeftButton) << QPoint(100, 75)
                           << "mouse lbutton down" << QPointF(0.25, 0.25);
    QTest::newRow("move") << int(QEvent::MouseMove) << int(Qt::LeftButton) << QPoint(200, 150) << "mouse move"
                          << QPointF(0.5, 0.5);
    QTest::newRow("release at the last position") << int(QEvent::MouseButtonRelease) << int(Qt::LeftButton) << far
                                                  << "mouse lbutton upe" << first;
    QTest::newRow("left double click") << int(QEvent::MouseButtonDblClick) << int(Qt::LeftButton) << far
                                       << "mouse lbutton dbclick" << first;
    QTest::newRow("right double click") << int(QEvent::MouseButtonDblClick) << int(Qt::RightButton) << far
                                        << "mouse rbutton dbclick" << first;
    QTest::newRow("middle double click: empty flag") << int(QEvent::MouseButtonDblClick) << int(Qt::MiddleButton)
                                                     << far << "" << first;
    QTest::newRow("wheel") << int(QEvent::Wheel) << 0 << far << "mouse wheel" << first;
}

void tst_WidgetPlaybackVideo::fisheyeMouse()
{
    QFETCH(int, type);
    QFETCH(int, button);
    QFETCH(QPoint, position);
    QFETCH(QString, flag);
    QFETCH(QPointF, at);
    Widget_Video *surface = nullptr;
    Widget_Playback_Video *window = playingSurface(400, 300, &surface);
    QVERIFY(window != nullptr);
    window->enableFisheyeMouse();
    QVERIFY(window->isFisheyeMouse());
    // The first press gives the last position.
    tstplaybackvideo::sendMouse(surface, QEvent::MouseButtonPress, QPoint(40, 30));
    QCOMPARE(m_tools->mice.size(), 1);
    if (type == QEvent::Wheel) {
        QWheelEvent wheel(QPointF(position), surface->mapToGlobal(position), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(surface, &wheel);
    } else {
        tstplaybackvideo::sendMouse(surface, QEvent::Type(type), position, Qt::MouseButton(button));
    }
    QCOMPARE(m_tools->mice.size(), 2);
    const QByteArray text = m_tools->mice.last();
    // Indented JSON.
    QVERIFY(text.contains('\n'));
    const QJsonObject request = QJsonDocument::fromJson(text).object();
    QCOMPARE(request.value(QStringLiteral("mouse flag")).toString(), flag);
    QVERIFY(request.value(QStringLiteral("mouse flag")).isString());
    QCOMPARE(request.value(QStringLiteral("mouse x")).toDouble(), at.x());
    QCOMPARE(request.value(QStringLiteral("mouse y")).toDouble(), at.y());
    QCOMPARE(request.contains(QStringLiteral("mouse delta")), type == QEvent::Wheel);
    if (type == QEvent::Wheel)
        QCOMPARE(request.value(QStringLiteral("mouse delta")).toInt(), 120);
}

void tst_WidgetPlaybackVideo::fisheyeCombination()
{
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    window->setFisheyeCombination(3);
    window->setFisheyeCombination(7);
    QCOMPARE(m_tools->fishModes, (QList<int>{3, 7}));
    // Turning fisheye control on asks nothing of the device.
    window->enableFisheyeMouse();
    QVERIFY(m_tools->mice.isEmpty());
    window->stopPlay();
    window->setFisheyeCombination(1);
    QCOMPARE(m_tools->fishModes.size(), 2);
}

void tst_WidgetPlaybackVideo::snapshot_data()
{
    QTest::addColumn<int>("result");
    QTest::newRow("written") << 0;
    QTest::newRow("refused: the half-written file goes") << -1;
}

void tst_WidgetPlaybackVideo::snapshot()
{
    QFETCH(int, result);
    m_tools->captureResult = result;
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    // The played time names the file: the tick moves it onto the span's begin.
    window->positionTick();
    QCOMPARE(window->dateTimeText(), QStringLiteral("2026-01-02 10:00:00"));
    clearNotice();
    window->capturePicture();
    QTRY_COMPARE_WITH_TIMEOUT(m_tools->captures().size(), 1, 10000);
    const QByteArray text = m_tools->captures().first();
    QVERIFY(text.contains('\n'));
    const QJsonObject request = QJsonDocument::fromJson(text).object();
    QCOMPARE(request.keys(), QStringList{QStringLiteral("picture name")});
    const QString path = request.value(QStringLiteral("picture name")).toString();
    const QFileInfo file(path);
    QCOMPARE(file.fileName(), QStringLiteral("900_2_Camera 1_20260102100000.png"));
    QCOMPARE(file.dir().dirName(), QStringLiteral("20260102"));
    QVERIFY(path.startsWith(LocalConfig::instance()->picturePath() + QStringLiteral("/Manual Capture/")));
    if (result == 0) {
        QTRY_COMPARE_WITH_TIMEOUT(noticePath(), path, 10000);
        QVERIFY(file.exists());
        QFile::remove(path);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(lastNotice(), LanguageTable::text(851), 10000);
        QVERIFY(!QFileInfo::exists(path));
    }
}

void tst_WidgetPlaybackVideo::snapshotNeedsTheCaptureRight()
{
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    // An operator with no rights on the channel.
    auto *user = new KTUser;
    user->ID = 12;
    user->Type = 1;
    Model_ServiceLocator::setCurrentUser(user);
    QVERIFY(!Model_ServiceLocator::getCurrentUserRight()->canCapture(m_channels.at(0)));
    window->capturePicture();
    window->toggleLocalRecord();
    auto *admin = new KTUser;
    admin->ID = 1;
    admin->Type = 0;
    Model_ServiceLocator::setCurrentUser(admin);
    QVERIFY(m_tools->captures().isEmpty());
    QVERIFY(m_tools->recordStarts.isEmpty());
    QVERIFY(!window->isRecording());
}

void tst_WidgetPlaybackVideo::localRecording_data()
{
    QTest::addColumn<int>("startResult");
    QTest::addColumn<int>("stopResult");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("loginMode");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("fileKept");
    QTest::addColumn<int>("stopNotice");
    QTest::newRow("refused start: no entry, no row") << -1 << 0 << QByteArray("video") << 0 << 0 << false << 0;
    QTest::newRow("started and stopped: one row") << 0 << 0 << QByteArray("video") << 0 << 1 << true << 0;
    QTest::newRow("device-login mode ends it too") << 0 << 0 << QByteArray("video") << 1 << 1 << true << 0;
    QTest::newRow("refused stop keeps a file with data") << 0 << -1 << QByteArray("video") << 0 << 1 << true << 850;
    QTest::newRow("refused stop drops an empty file") << 0 << -1 << QByteArray("") << 0 << 0 << false << 850;
}

void tst_WidgetPlaybackVideo::localRecording()
{
    QFETCH(int, startResult);
    QFETCH(int, stopResult);
    QFETCH(QByteArray, data);
    QFETCH(int, loginMode);
    QFETCH(int, rows);
    QFETCH(bool, fileKept);
    QFETCH(int, stopNotice);
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql(
        [](ktDataBase *db) { db->exec(QStringLiteral("DELETE FROM TLocalManualRecordFileInfo")); });
    m_tools->startRecordResult = startResult;
    m_tools->stopRecordResult = stopResult;
    m_tools->recordData = data;
    KTLocalManualRecordFileInfoTable *table = Model_ServiceLocator::getLocalManualRecordTable();
    ktChannelData *channel = m_channels.at(0);
    channel->m_recordingMark = 0;

    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    window->positionTick();
    const int savedMode = deviceLoginMode;
    deviceLoginMode = loginMode;
    const std::shared_ptr<void> restoreMode(nullptr, [savedMode](void *) { deviceLoginMode = savedMode; });
    QSignalSpy recordSignals(window, &Widget_Playback_Video::updateVideoRecord);
    window->toggleLocalRecord();
    QCOMPARE(m_tools->recordStarts.size(), 1);
    const QJsonObject request = m_tools->recordStarts.first();
    const QString path = request.value(QStringLiteral("file name")).toString();
    QVERIFY(path.startsWith(LocalConfig::instance()->videoPath() + QStringLiteral("/Manual Record/20260102/900_3_")));
    QCOMPARE(request.value(QStringLiteral("picture name")).toString(),
             path.left(path.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".png"));
    QCOMPARE(request.value(QStringLiteral("max single file size")).toInt(), getRecordFileMaxSizeMB());
    QCOMPARE(recordSignals.size(), 1);
    if (startResult != 0) {
        QVERIFY(!window->isRecording());
        QCOMPARE(recordSignals.first().first().toBool(), false);
        QCOMPARE(lastNotice(), LanguageTable::text(264));
        QVERIFY(table->openRecord(channel->id()) == nullptr);
        QVERIFY(tstplaybackvideo::manualRows().isEmpty());
        QFile::remove(path);
        return;
    }
    QVERIFY(window->isRecording());
    QCOMPARE(recordSignals.first().first().toBool(), true);
    QCOMPARE(lastNotice(), LanguageTable::text(265));
    KTLocalRecordFileInfo *entry = table->openRecord(channel->id());
    QVERIFY(entry != nullptr);
    QCOMPARE(entry->filePath, path);
    QCOMPARE(entry->GroupDevId, tstplaybackvideo::recorderId);
    // The begin is the device's played time.
    QCOMPARE(entry->StartTime, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));

    m_device->playedTime = "2026-01-02 03:09:05";
    window->toggleLocalRecord();
    QVERIFY(!window->isRecording());
    QCOMPARE(m_tools->recordStops, 1);
    QCOMPARE(recordSignals.size(), 2);
    QCOMPARE(recordSignals.last().first().toBool(), false);
    QVERIFY(table->openRecord(channel->id()) == nullptr);
    if (rows > 0) {
        QTRY_COMPARE_WITH_TIMEOUT(tstplaybackvideo::manualRows().size(), rows, 10000);
        const tstplaybackvideo::ManualRow row = tstplaybackvideo::manualRows().first();
        QCOMPARE(row.channel, channel->id());
        QCOMPARE(row.path, path);
        QCOMPARE(channel->m_recordingMark, 1000);
    } else {
        QVERIFY(tstplaybackvideo::manualRows().isEmpty());
    }
    QCOMPARE(QFileInfo::exists(path), fileKept);
    if (stopNotice != 0 && !fileKept)
        QCOMPARE(lastNotice(), LanguageTable::text(stopNotice));
    if (fileKept)
        QCOMPARE(noticePath(), path);
    QFile::remove(path);
}

void tst_WidgetPlaybackVideo::recordingEndsWithTheStream()
{
    m_tools->recordData = "video";
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    window->toggleLocalRecord();
    QVERIFY(window->isRecording());
    const QString path = window->recordingFilePath();
    QSignalSpy recordSignals(window, &Widget_Playback_Video::updateVideoRecord);
    window->stopPlay();
    QCOMPARE(m_tools->recordStops, 1);
    QVERIFY(!window->isRecording());
    QVERIFY(!recordSignals.isEmpty());
    QCOMPARE(recordSignals.last().first().toBool(), false);
    QVERIFY(Model_ServiceLocator::getLocalManualRecordTable()->openRecord(m_channels.at(0)->id()) == nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!tstplaybackvideo::manualRows().isEmpty(), 10000);
    QFile::remove(path);
}

void tst_WidgetPlaybackVideo::tagDialog_data()
{
    QTest::addColumn<bool>("quick");
    QTest::addColumn<int>("answer");
    QTest::newRow("quick: named Tag, no dialog") << true << 0;
    QTest::newRow("named in the dialog") << false << 0;
    QTest::newRow("dialog cancelled") << false << -1;
}

void tst_WidgetPlaybackVideo::tagDialog()
{
    QFETCH(bool, quick);
    QFETCH(int, answer);
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    m_timeline->setPointerTime(0, 10, 5, 0, false);
    QSignalSpy tagSignals(window, &Widget_Playback_Video::AddTagSig);
    int asked = 0;
    int signalsBefore = -1;
    QString channelText;
    QString timeText;
    QString nameText;
    window->setDialogRunner([&](QWidget *content, const QString &title) {
        ++asked;
        signalsBefore = tagSignals.size();
        auto *tag = qobject_cast<KTTagWidget *>(content);
        if (tag == nullptr || title != LanguageTable::text(1831))
            return -1;
        channelText = tag->findChild<QLabel *>(QStringLiteral("lab_ChaName"))->text();
        timeText = tag->findChild<QLabel *>(QStringLiteral("lab_Time"))->text();
        nameText = tag->tagName();
        return answer;
    });
    window->addTag(quick);
    QCOMPARE(asked, quick ? 0 : 1);
    QCOMPARE(tagSignals.size(), quick ? 0 : 1);
    if (quick)
        return;
    // The page hears of the dialog before it runs.
    QCOMPARE(signalsBefore, 1);
    // The dialog names the channel as the tree does, not by the device's "IP_CH5".
    QCOMPARE(channelText, QStringLiteral("Camera 1"));
    QCOMPARE(timeText, QStringLiteral("2026/01/02 10:05:00"));
    QCOMPARE(nameText, QStringLiteral("Tag"));
}

QTEST_MAIN(tst_WidgetPlaybackVideo)

#include "tst_widget_playback_video.moc"
