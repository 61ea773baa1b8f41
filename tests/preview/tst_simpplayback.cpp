// The instant playback of a live cell against a device object without
// network: clipping of the found records to the window, the slider's place
// for a played time, the seek of a release, the played-time buffer, the
// search and playback sequence driven by posted device results, and the cell
// frames that open it and return to live view.
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/grid/simpplayback.h"
#include "preview/ktslider.h"
#include "preview/previewvideo/previewvideo.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "storage/ktuser.h"
#include "widgets/buttons/sspushbutton.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/video/widget_video.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include "preview/previewvideotestdevice.h"

#include <cstring>
#include <memory>

namespace tstsimpplayback {

// Used as the recorder's ID, as the channels' device id and by the lookup; the three have to agree
// for a channel to find its device.
constexpr qulonglong recorderId = 41;

// Returns a reference to a function-local static, so initTestCase can set the pointer and
// cleanupTestCase can clear it. A plain function such as findTestRecorder has no other way to
// reach the fixture.
DeviceIteminfo *&testRecorder()
{
    static DeviceIteminfo *recorder = nullptr;
    return recorder;
}

// Gives null for another id, and also once the pointer has been cleared at the end of the run.
DeviceIteminfo *findTestRecorder(qulonglong id)
{
    return testRecorder() != nullptr && testRecorder()->ID == id ? testRecorder() : nullptr;
}

// A text that does not fit the pattern gives an invalid QDateTime, not an error.
QDateTime at(const char *text)
{
    return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Sets just the two times; the flag and the seconds are what clipRecordsToWindow works out.
PlaybackRecordSpan span(const char *start, const char *end)
{
    PlaybackRecordSpan record;
    record.start = at(start);
    record.end = at(end);
    return record;
}

// Requests are compared as objects, so the order of members and the white space do not matter.
// Text that is not JSON gives an empty object, which fails such a comparison.
QJsonObject parsed(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Searches and playbacks that never reach a network: handles are handed out
// (or refused), requests recorded, and the played time is what the test sets.
class PlaybackTestDevice : public PreviewVideoTestDevice
{
public:
    // Switches for the two refusals. init() sets them back, so a test that turns one on need not
    // clean up after itself.
    bool refuseSearch = false;
    bool refusePlay = false;
    QList<QByteArray> searches;
    QList<void *> stoppedSearches;
    QList<QByteArray> plays;
    QList<void *> closedPlays;
    QList<QByteArray> controls;
    QList<QByteArray> seeks;
    QByteArray playedTime;  // copied as it stands, up to the buffer's size
    int playedResult = 0;

    // The text is copied, because the request belongs to the caller. The handle is made from the
    // number of searches so far: the first is 0x5001, the second 0x5002. It is a mark to compare
    // and must never be dereferenced.
    void *searchRecordByDay(DevTaskRequest *request) override
    {
        // A refused search is not recorded either, so searches counts those that were handed a
        // handle.
        if (refuseSearch)
            return nullptr;
        searches << QByteArray(request->requestJson);
        return reinterpret_cast<void *>(quintptr(0x5000 + searches.size()));
    }
    void stopRecordSearch(void *search) override { stoppedSearches << search; }
    // Works like searchRecordByDay but numbers from 0x6001, so a playback handle can't be mistaken
    // for a search handle when the closed ones are compared.
    void *openRemotePlayback(StreamOpenRequest *request) override
    {
        if (refusePlay)
            return nullptr;
        plays << QByteArray(request->options);
        return reinterpret_cast<void *>(quintptr(0x6000 + plays.size()));
    }
    void closeRemotePlayback(void *playback) override { closedPlays << playback; }
    int playbackControl(void *, const char *json) override
    {
        controls << QByteArray(json);
        return 0;
    }
    int seekTime(void *, const char *json) override
    {
        seeks << QByteArray(json);
        return 0;
    }
    // Copies no more than the buffer holds and adds no terminator; a test that wants one puts it
    // into playedTime. The result is independent of the copy, so a failed query can still leave a
    // readable time in the buffer.
    int getPlayedTimeText(void *, char *buffer, int size) override
    {
        std::memcpy(buffer, playedTime.constData(), size_t(qMin(size, playedTime.size())));
        return playedResult;
    }
};

} // namespace tstsimpplayback

// QList<PlaybackRecordSpan> is a column type in the clipping table, and the test data can hold a
// type of our own only when it is a known metatype. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(PlaybackRecordSpan)

class tst_SimpPlayback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before each test function and again before each row of a data table, so rows do not see
    // each other's requests.
    void init();
    void cleanupTestCase();

    void clipping_data();
    void clipping();
    void sliderValue_data();
    void sliderValue();
    void seekTime_data();
    void seekTime();
    void playedTimeBuffer_data();
    void playedTimeBuffer();

    void searchThenPlay_data();
    void searchThenPlay();
    void searchRefusedAndNotStarted();
    void noRecordReturnsToLive();
    void playerControls();
    void playbackStatuses_data();
    void playbackStatuses();
    void deletingStopsDeviceWork();

    void frameNeedsThePlaybackRight();
    void frameOpensAndReturns();
    void secondCellReturnsFirstToLive();

private:
    simpPlayback *startedWidget(QWidget *parent = nullptr);
    void deliver(QObject *receiver, int type, const QByteArray &text);
    QString noticeText() const;
    void clearNotice();
    void grantPlayback(bool granted);

    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<DeviceIteminfo> m_recorder;
    // The same object as the recorder's m_conn, kept under its own type so that the tests can set
    // its switches and read what it recorded.
    tstsimpplayback::PlaybackTestDevice *m_device = nullptr;
    // Index 0 has id 801 and channel number 2, index 1 has id 802 and channel number 3.
    ktChannelData *m_channels[2] = {nullptr, nullptr};
    std::unique_ptr<KTVideoScreen> m_grid;
};

void tst_SimpPlayback::initTestCase()
{
    using namespace tstsimpplayback;
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // noticeText() gives an empty text when there is no pop-up. If a table text were empty too,
    // comparing the two would pass without any notice having been shown.
    for (int id : {155, 178, 183, 193, 222, 255, 1306})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());

    m_recorder = std::make_unique<DeviceIteminfo>(false);
    m_recorder->CreateConnection();
    m_recorder->ID = recorderId;
    m_recorder->m_PreviewNum = 16;
    m_device = new PlaybackTestDevice;
    // Assigned after CreateConnection, so the recording device is the one left in place for the
    // tests.
    m_recorder->m_conn = m_device;
    testRecorder() = m_recorder.get();
    // A channel knows its device by id alone; this turns id 41 into the recorder. The lookup is
    // static and outlives a test, so cleanupTestCase takes it back.
    ktChannelData::setDeviceLookup(&findTestRecorder);

    KTDevParamWrap *wrap = m_recorder->m_ParamWrap;
    // Channels 2 and 3 of the recorder, online and recording (the cell then
    // keeps the played time of its stream).
    for (int number = 0; number < 4; ++number) {
        auto *record = new KTDevParamWrap::ChannelRecord;
        // Zeroes the whole record first, so that the two states set below are the only ones that
        // differ from 0.
        std::memset(record, 0, sizeof *record);
        record->connectStatus = 2;
        record->recordState = 1;
        wrap->m_ChannelList << record;
    }
    for (int number = 0; number < 2; ++number) {
        auto *channel = new ktChannelData(this);
        channel->m_id = qulonglong(801 + number);
        channel->m_deviceId = recorderId;
        // Deliberately different from the index: a request that carried the index would say 0,
        // while the tests expect "channel" to be 2.
        channel->m_channelNo = qulonglong(number + 2);
        channel->setName(QStringLiteral("Camera %1").arg(number + 1));
        m_channels[number] = channel;
    }
    m_grid = std::make_unique<KTVideoScreen>();
    m_grid->resize(800, 300);
    m_grid->show();
}

void tst_SimpPlayback::init()
{
    // The timing is static and so shared by all widgets. Without this a test that shortens it
    // would change the ones after it.
    simpPlayback::setTiming(simpPlayback::Timing());
    for (ktChannelData *channel : m_channels)
        channel->m_previewStatus = 1;
    m_device->refuseSearch = false;
    m_device->refusePlay = false;
    m_device->searches.clear();
    m_device->stoppedSearches.clear();
    m_device->plays.clear();
    m_device->closedPlays.clear();
    m_device->controls.clear();
    m_device->seeks.clear();
    m_device->playedTime.clear();
    m_device->playedResult = 0;
    m_device->opened = 0;
    m_device->closed.clear();
    // A notice left by an earlier test could otherwise satisfy a check in the next one.
    clearNotice();
}

void tst_SimpPlayback::cleanupTestCase()
{
    m_grid.reset();
    // The lookup and the pointer behind it are cleared before the recorder is destroyed, so no
    // channel can be given a dangling device. The grid, which may hold cells, goes before them.
    ktChannelData::setDeviceLookup(nullptr);
    tstsimpplayback::testRecorder() = nullptr;
    m_recorder.reset();
    Model_ServiceLocator::setCurrentUser(nullptr);
    m_locator.reset();
}

// Reads the label of the pop-up and not whether it is visible, so a notice that has already closed
// still counts. It is empty when there is no helper or no pop-up yet.
QString tst_SimpPlayback::noticeText() const
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    if (notices == nullptr || notices->popupWindow() == nullptr)
        return QString();
    return notices->popupWindow()->textLabel()->text();
}

// Takes the helper for granted, unlike noticeText(), so the services have to exist before the
// first call.
void tst_SimpPlayback::clearNotice()
{
    if (Model_MsgHelper::instance()->popupWindow() != nullptr)
        Model_MsgHelper::instance()->popupWindow()->textLabel()->clear();
}

void tst_SimpPlayback::grantPlayback(bool granted)
{
    // An operator account (type 1) holds only the rights cached for it; the
    // recorder has an HTTP interface, so the device side allows everything.
    m_recorder->m_IsHttps = 0;
    auto *user = new KTUser;
    user->ID = 12;
    user->Type = 1;
    // The cache that takes the rights below comes from this call, so the user has to be set first.
    // A test that calls grantPlayback sets the current user back to null at its end.
    KTCurUserRight *rights = Model_ServiceLocator::setCurrentUser(user);
    for (ktChannelData *channel : m_channels) {
        auto *right = new KTChannelRight;
        // The user id has to be that of the account above, 12, and the channel id is the database
        // one, 801 or 802, not the channel number.
        right->init(12, qint64(channel->m_id));
        right->Playback = granted;
        // Live view is granted in both cases, so a cell can play live and a refusal can come from
        // the playback right alone.
        right->LiveView = true;
        rights->cacheChannelRight(qint64(channel->m_id), right);
    }
}

// Sends a device result the way a posted event arrives, but handles it before returning, so a test
// can check the outcome on the next line.
void tst_SimpPlayback::deliver(QObject *receiver, int type, const QByteArray &text)
{
    QCoreApplication::postEvent(receiver, new QDevDataEvent(type, text.constData(), receiver));
    // Limited to this receiver and this type; other events waiting in the queue stay there.
    QCoreApplication::sendPostedEvents(receiver, type);
}

// Starts a search for channel number 2 over the window 10:20:00 - 10:30:00, which the record times
// in the tests refer to. Without a parent the caller owns the widget, and each caller here puts it
// into a unique_ptr.
simpPlayback *tst_SimpPlayback::startedWidget(QWidget *parent)
{
    auto *widget = new simpPlayback(parent);
    widget->startSearch(nullptr, m_channels[0], tstsimpplayback::at("2024-03-12 10:20:00"),
                        tstsimpplayback::at("2024-03-12 10:30:00"));
    return widget;
}

void tst_SimpPlayback::clipping_data()
{
    using tstsimpplayback::span;
    // The columns hold the records as found, the same records after clipping, whether each lies in
    // the window, its clipped length, and the sum of those lengths.
    QTest::addColumn<QList<PlaybackRecordSpan>>("records");
    QTest::addColumn<QList<PlaybackRecordSpan>>("expected");
    QTest::addColumn<QList<int>>("inWindow");
    QTest::addColumn<QList<qint64>>("seconds");
    QTest::addColumn<qint64>("total");

    // The window is 10:20:00 - 10:30:00.
    QTest::newRow("begun before the window: played from the window start")
        << QList<PlaybackRecordSpan>{span("2024-03-12 10:00:00", "2024-03-12 10:22:00")}
        << QList<PlaybackRecordSpan>{span("2024-03-12 10:20:00", "2024-03-12 10:22:00")} << QList<int>{1}
        << QList<qint64>{120} << qint64(120);
    QTest::newRow("ends after the window: played up to the window end")
        << QList<PlaybackRecordSpan>{span("2024-03-12 10:26:00", "2024-03-12 11:00:00")}
        << QList<PlaybackRecordSpan>{span("2024-03-12 10:26:00", "2024-03-12 10:30:00")} << QList<int>{1}
        << QList<qint64>{240} << qint64(240);
    QTest::newRow("covers the window")
        << QList<PlaybackRecordSpan>{span("2024-03-12 10:00:00", "2024-03-12 11:00:00")}
        << QList<PlaybackRecordSpan>{span("2024-03-12 10:20:00", "2024-03-12 10:30:00")} << QList<int>{1}
        << QList<qint64>{600} << qint64(600);
    QTest::newRow("gaps: the total is the sum of the clipped spans, not ten minutes")
        << QList<PlaybackRecordSpan>{span("2024-03-12 10:10:00", "2024-03-12 10:22:00"),
                                     span("2024-03-12 10:25:00", "2024-03-12 10:29:00")}
        << QList<PlaybackRecordSpan>{span("2024-03-12 10:20:00", "2024-03-12 10:22:00"),
                                     span("2024-03-12 10:25:00", "2024-03-12 10:29:00")}
        << QList<int>{1, 1} << QList<qint64>{120, 240} << qint64(360);
    // A record that ends at 10:20:00 or starts at 10:30:00 shares no time with the window. The
    // third one has the window's hours on the day before, so a comparison by time of day alone
    // would fail. All three keep their times.
    QTest::newRow("touching the window's edges or outside it: left out")
        << QList<PlaybackRecordSpan>{span("2024-03-12 10:00:00", "2024-03-12 10:20:00"),
                                     span("2024-03-12 10:30:00", "2024-03-12 10:40:00"),
                                     span("2024-03-11 10:20:00", "2024-03-11 10:30:00")}
        << QList<PlaybackRecordSpan>{span("2024-03-12 10:00:00", "2024-03-12 10:20:00"),
                                     span("2024-03-12 10:30:00", "2024-03-12 10:40:00"),
                                     span("2024-03-11 10:20:00", "2024-03-11 10:30:00")}
        << QList<int>{0, 0, 0} << QList<qint64>{0, 0, 0} << qint64(0);
}

void tst_SimpPlayback::clipping()
{
    QFETCH(QList<PlaybackRecordSpan>, records);
    QFETCH(QList<PlaybackRecordSpan>, expected);
    QFETCH(QList<int>, inWindow);
    QFETCH(QList<qint64>, seconds);
    QFETCH(qint64, total);

    // Clips the list in place and returns the total, so this call has to come before the records
    // are compared.
    QCOMPARE(simpPlayback::clipRecordsToWindow(records, tstsimpplayback::at("2024-03-12 10:20:00"),
                                               tstsimpplayback::at("2024-03-12 10:30:00")),
             total);
    // Records outside the window are flagged with 0 but stay in the list, so the size does not
    // change.
    QCOMPARE(records.size(), expected.size());
    for (int i = 0; i < records.size(); ++i) {
        QCOMPARE(records.at(i).start, expected.at(i).start);
        QCOMPARE(records.at(i).end, expected.at(i).end);
        QCOMPARE(records.at(i).inWindow, inWindow.at(i));
        // The length of a record outside the window is not compared.
        if (inWindow.at(i) == 1)
            QCOMPARE(records.at(i).seconds, seconds.at(i));
    }
}

namespace tstsimpplayback {

// Two clipped spans of 120 s and 240 s with a gap of three minutes between.
QList<PlaybackRecordSpan> twoSpans(qint64 *total)
{
    // The first span starts ten minutes before the window on purpose: clipping moves it to
    // 10:20:00 and cuts its 720 s to 120 s.
    QList<PlaybackRecordSpan> records{span("2024-03-12 10:10:00", "2024-03-12 10:22:00"),
                                      span("2024-03-12 10:25:00", "2024-03-12 10:29:00")};
    *total = simpPlayback::clipRecordsToWindow(records, at("2024-03-12 10:20:00"), at("2024-03-12 10:30:00"));
    return records;
}

} // namespace tstsimpplayback

// The value is the recorded time played so far as a percentage of 360 s, cut to a whole number. At
// 10:27:00 that is 120 s of the first span and 120 s of the second: 240 * 100 / 360 = 66. The gap
// between the spans does not count.
void tst_SimpPlayback::sliderValue_data()
{
    QTest::addColumn<QString>("played");
    QTest::addColumn<bool>("noRecords");
    QTest::addColumn<int>("value");

    QTest::newRow("window start gives 1, not 0") << "2024-03-12 10:20:00" << false << 1;
    QTest::newRow("inside the first span") << "2024-03-12 10:21:00" << false << 16;     // 60 / 360
    QTest::newRow("end of the first span") << "2024-03-12 10:22:00" << false << 33;     // 120 / 360
    QTest::newRow("in the gap: the spans before count whole") << "2024-03-12 10:23:30" << false << 100;
    QTest::newRow("inside the second span") << "2024-03-12 10:27:00" << false << 66;    // 240 / 360
    QTest::newRow("end of the second span") << "2024-03-12 10:29:00" << false << 100;
    // A time that lies in no span is expected at 100, be it before the spans, between them or
    // unreadable.
    QTest::newRow("before every span") << "2024-03-12 10:00:00" << false << 100;
    QTest::newRow("a text that does not read") << "10:21" << false << 100;
    QTest::newRow("no record in the window: 1") << "2024-03-12 10:21:00" << true << 1;
}

void tst_SimpPlayback::sliderValue()
{
    QFETCH(QString, played);
    QFETCH(bool, noRecords);
    QFETCH(int, value);
    qint64 total = 0;
    QList<PlaybackRecordSpan> records = tstsimpplayback::twoSpans(&total);
    // The total is cleared along with the list, since an empty list has no recorded time; the
    // function under test then can't divide by it.
    if (noRecords) {
        records.clear();
        total = 0;
    }
    QCOMPARE(simpPlayback::sliderValueAt(records, total,
                                         QDateTime::fromString(played, QStringLiteral("yyyy-MM-dd hh:mm:ss"))),
             value);
}

// The reverse of the slider's rule: the position is a share of 360 s of recorded time, and the
// spans are walked until that many seconds are used up. For 50 that is 180 s: 120 s fill the first
// span and 60 s remain, which gives 10:25:00 + 60 s.
void tst_SimpPlayback::seekTime_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("noRecords");
    QTest::addColumn<QString>("target");

    QTest::newRow("0 %: the first span's start") << 0 << false << "2024-03-12 10:20:00";
    QTest::newRow("25 %: 90 s into the first span") << 25 << false << "2024-03-12 10:21:30";
    QTest::newRow("50 %: 60 s into the second span") << 50 << false << "2024-03-12 10:26:00";
    // 33 % of 360 s is 118.8 s, cut to 118, and 34 % is 122.4 s, cut to 122. The two rows lie on
    // either side of the 120 s where the first span ends.
    QTest::newRow("33 %: 118 s, still the first span") << 33 << false << "2024-03-12 10:21:58";
    QTest::newRow("34 %: 122 s, 2 s into the second span") << 34 << false << "2024-03-12 10:25:02";
    // 100 % is 360 s, which uses up both spans. The end of the last span is not a place to seek
    // to, so the result is an invalid time.
    QTest::newRow("100 %: beyond the spans, no seek") << 100 << false << QString();
    QTest::newRow("no record: no seek") << 50 << true << QString();
}

void tst_SimpPlayback::seekTime()
{
    QFETCH(int, position);
    QFETCH(bool, noRecords);
    QFETCH(QString, target);
    qint64 total = 0;
    QList<PlaybackRecordSpan> records = tstsimpplayback::twoSpans(&total);
    QCOMPARE(total, qint64(360));
    if (noRecords) {
        records.clear();
        total = 0;
    }
    const QDateTime seek = simpPlayback::seekTimeAt(records, total, position);
    // An invalid time is how seekTimeAt says that there is nothing to seek; the empty target in
    // the table stands for it.
    QCOMPARE(seek.isValid(), !target.isEmpty());
    if (seek.isValid())
        QCOMPARE(seek.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), target);
}

void tst_SimpPlayback::playedTimeBuffer_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<QString>("text");

    // The length is given because the text has a zero in the middle, where the usual constructor
    // would stop: 19 characters, the zero, 7 characters and the literal's own terminator make 28.
    QTest::newRow("terminated") << QByteArray("2024-03-12 10:21:00\0garbage", 28) << "2024-03-12 10:21:00";
    QTest::newRow("64 bytes without a terminator: bounded")
        << QByteArray(64, '1') << QString(64, QLatin1Char('1'));
    // 20 bytes are the 19 characters and the stray one, with no terminator. The whole text is
    // dropped; the readable part before the stray byte is not kept.
    QTest::newRow("bytes outside the time pattern: nothing")
        << QByteArray("2024-03-12 10:21:00\xe9", 20) << QString();
    QTest::newRow("empty") << QByteArray(64, '\0') << QString();
}

void tst_SimpPlayback::playedTimeBuffer()
{
    QFETCH(QByteArray, buffer);
    QFETCH(QString, text);
    // A buffer with room for exactly what was given: nothing past it is read.
    std::unique_ptr<char[]> bytes(new char[size_t(buffer.size())]);
    std::memcpy(bytes.get(), buffer.constData(), size_t(buffer.size()));
    QCOMPARE(simpPlayback::playedTimeFromBuffer(bytes.get(), buffer.size()), text);
}

// Each run goes through the whole sequence; the rows differ in when the playback may start.
void tst_SimpPlayback::searchThenPlay_data()
{
    QTest::addColumn<bool>("quickEnd");
    QTest::newRow("an end within 2 s waits for the next tick") << true;
    QTest::newRow("a later end plays at once") << false;
}

void tst_SimpPlayback::searchThenPlay()
{
    QFETCH(bool, quickEnd);
    simpPlayback::Timing timing;
    // The end is delivered at once, so the limit decides which case is met. Within 600000 ms it
    // counts as quick; no elapsed time can be below -1, so there it counts as late.
    timing.quickEndMs = quickEnd ? 600000 : -1;
    simpPlayback::setTiming(timing);
    std::unique_ptr<simpPlayback> widget(startedWidget());
    widget->show();

    // The search: the Part's members, the loading page, the 3000 ms timer.
    QCOMPARE(m_device->searches.size(), 1);
    QCOMPARE(tstsimpplayback::parsed(m_device->searches.at(0)),
             (QJsonObject{{"channel", 2},
                          {"record type", -1},
                          {"stream type", "main stream"},
                          {"begin time", "2024-03-12 10:20:00"},
                          {"end time", "2024-03-12 10:30:00"}}));
    const Ui_simpPlayback &form = widget->form();
    // Page 0 is the loading page and page 1 the video page. The controls stay hidden until a
    // playback has started.
    QCOMPARE(form.stackedWidget->currentIndex(), 0);
    QVERIFY(!form.btn_play->isVisible());
    QVERIFY(!form.videoSlider->isVisible());
    QVERIFY(!form.btn_play_voice->isVisible());
    QVERIFY(widget->timer()->isActive());
    QCOMPARE(widget->timer()->interval(), 3000);
    // The null is the first argument that startedWidget() passes to startSearch.
    QVERIFY(widget->isShownOn(nullptr));

    // Two results (one unreadable time dropped), then the end.
    deliver(widget.get(), simpPlayback::SearchEvent,
            R"({"index": 0, "type": 1, "size": 5000, "time": "2024-03-12 10:10:00 - 2024-03-12 10:22:00"})");
    deliver(widget.get(), simpPlayback::SearchEvent, R"({"index": 1, "type": 1, "size": 10, "time": "10:23"})");
    deliver(widget.get(), simpPlayback::SearchEvent,
            R"({"index": 2, "type": 2, "size": 7000, "time": "2024-03-12 10:25:00 - 2024-03-12 10:29:00"})");
    // The second result has no start and end to read, so index 1 of the list holds the record sent
    // as "index" 2.
    QCOMPARE(widget->records().size(), 2);
    QCOMPARE(widget->records().at(1).recordType, 2);
    QCOMPARE(widget->records().at(1).size, 7000);
    deliver(widget.get(), simpPlayback::SearchEvent, QByteArray());
    QCOMPARE(m_device->stoppedSearches.size(), 1);
    // The handle is cleared along with the stop, so the same search is not stopped a second time.
    QVERIFY(widget->searchHandle() == nullptr);

    if (quickEnd) {
        QVERIFY(m_device->plays.isEmpty());
        QCOMPARE(form.stackedWidget->currentIndex(), 0);
        // Called by hand in place of waiting 3000 ms for the timer.
        widget->OnTimer();
    }
    QCOMPARE(m_device->plays.size(), 1);
    // The playback asks for the whole window in one request, not for the clipped spans; the gaps
    // matter just for the slider and the seeks.
    QCOMPARE(tstsimpplayback::parsed(m_device->plays.at(0)),
             (QJsonObject{{"channel", 2},
                          {"record type", -1},
                          {"stream type", "main stream"},
                          {"begin time", "2024-03-12 10:20:00"},
                          {"end time", "2024-03-12 10:30:00"},
                          {"sync play", false}}));
    // 120 s from the first record, which is clipped at 10:20:00, and 240 s from the second.
    QCOMPARE(widget->totalSeconds(), qint64(360));
    QCOMPARE(form.stackedWidget->currentIndex(), 1);
    QVERIFY(form.btn_play->isVisible());
    QVERIFY(form.videoSlider->isVisible());
    QVERIFY(form.btn_play_voice->isVisible());
    QCOMPARE(form.btn_play->toolTip(), LanguageTable::text(178));
    QCOMPARE(widget->playState(), int(simpPlayback::StatePlaying));
    QVERIFY(widget->timer()->isActive());
    // The same timer now drives the slider, so its interval drops from 3000 to 1000 ms.
    QCOMPARE(widget->timer()->interval(), 1000);

    // The slider follows the played time; a failed query leaves it.
    m_device->playedTime = QByteArray("2024-03-12 10:27:00", 20);
    widget->OnTimer();
    QCOMPARE(form.videoSlider->value(), 66);
    m_device->playedTime = QByteArray("2024-03-12 10:21:00", 20);
    // The buffer would be filled with 10:21:00, which stands for 16. The slider staying at 66
    // shows that the result is looked at before the text.
    m_device->playedResult = -1;
    widget->OnTimer();
    QCOMPARE(form.videoSlider->value(), 66);
}

void tst_SimpPlayback::searchRefusedAndNotStarted()
{
    // No search handle: the form stays as it was, no timer.
    m_device->refuseSearch = true;
    std::unique_ptr<simpPlayback> widget(startedWidget());
    // With no search there is no end to wait for, and a running timer would have nothing to do.
    QVERIFY(!widget->timer()->isActive());
    QCOMPARE(widget->form().stackedWidget->currentIndex(), 1);

    // A refusal during the search: 183 and nothing else.
    m_device->refuseSearch = false;
    // The new widget is started before reset() destroys the old one, so for a moment both exist.
    widget.reset(startedWidget());
    deliver(widget.get(), simpPlayback::SearchEvent, R"({"status": "no authority"})");
    QCOMPARE(noticeText(), LanguageTable::text(183));
    // The refusal shows a notice but does not end the search; its handle stays until an end
    // arrives or the widget goes.
    QVERIFY(widget->searchHandle() != nullptr);
    QVERIFY(widget->records().isEmpty());

    // A search that ends late without records shows the empty video page with
    // its controls hidden; no playback is asked for.
    simpPlayback::Timing timing;
    // Makes the end count as late, so the widget decides at once and does not leave it to the next
    // tick. The setting also holds for the refused playback below.
    timing.quickEndMs = -1;
    simpPlayback::setTiming(timing);
    widget.reset(startedWidget());
    widget->show();
    deliver(widget.get(), simpPlayback::SearchEvent, "{}");
    QCOMPARE(widget->form().stackedWidget->currentIndex(), 1);
    QVERIFY(!widget->form().btn_play->isVisible());
    QVERIFY(m_device->plays.isEmpty());

    // A playback the device refuses keeps the controls hidden.
    m_device->refusePlay = true;
    widget.reset(startedWidget());
    widget->show();
    // One record covering the window, so there is something to play and the refusal is the sole
    // reason why no playback starts.
    deliver(widget.get(), simpPlayback::SearchEvent,
            R"({"type": 1, "size": 1, "time": "2024-03-12 10:00:00 - 2024-03-12 11:00:00"})");
    deliver(widget.get(), simpPlayback::SearchEvent, "{}");
    QVERIFY(widget->playHandle() == nullptr);
    QVERIFY(!widget->form().btn_play->isVisible());
}

void tst_SimpPlayback::noRecordReturnsToLive()
{
    simpPlayback::Timing timing;
    // Short times keep the test quick: at 20 ms a tick, the 200 ms limit is reached after about
    // ten ticks. The quick-end time keeps its default, so the end delivered below leaves the
    // decision to the timer.
    timing.searchTickMs = 20;
    timing.noRecordLimitMs = 200;
    simpPlayback::setTiming(timing);
    std::unique_ptr<simpPlayback> widget(startedWidget());
    QSignalSpy restore(widget.get(), &simpPlayback::restorePreviewSig);
    deliver(widget.get(), simpPlayback::SearchEvent, "{}");
    // Ticks before the limit wait; the one after it gives up.
    QVERIFY(restore.isEmpty());
    // Keeps the event loop running until the signal arrives, which is what lets the timer fire.
    QTRY_COMPARE(restore.size(), 1);
    QCOMPARE(noticeText(), LanguageTable::text(155));
    // A timer left running would reach the limit again on its next tick and ask for the live
    // picture once more.
    QVERIFY(!widget->timer()->isActive());
    QCOMPARE(widget->form().stackedWidget->currentIndex(), 1);
    QVERIFY(m_device->plays.isEmpty());
}

void tst_SimpPlayback::playerControls()
{
    simpPlayback::Timing timing;
    timing.quickEndMs = -1;
    simpPlayback::setTiming(timing);
    std::unique_ptr<simpPlayback> widget(startedWidget());
    widget->show();
    deliver(widget.get(), simpPlayback::SearchEvent,
            R"({"type": 1, "size": 1, "time": "2024-03-12 10:10:00 - 2024-03-12 10:22:00"})");
    deliver(widget.get(), simpPlayback::SearchEvent,
            R"({"type": 1, "size": 1, "time": "2024-03-12 10:25:00 - 2024-03-12 10:29:00"})");
    deliver(widget.get(), simpPlayback::SearchEvent, "{}");
    QVERIFY(widget->playHandle() != nullptr);
    const Ui_simpPlayback &form = widget->form();

    // A release at 50 % of the slider's width: 60 s into the second span.
    form.videoSlider->resize(200, 20);
    // One release must give one signal and one seek; a second seek would restart the picture at
    // the same place.
    QSignalSpy clicks(form.videoSlider, &ktSlider::sliderClickSig);
    // x = 100 of a width of 200 is 50 %, so 180 s of the 360 s: 120 s for the first span and 60 s
    // into the second.
    QTest::mouseRelease(form.videoSlider, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(m_device->seeks.size(), 1);
    QCOMPARE(tstsimpplayback::parsed(m_device->seeks.at(0)),
             (QJsonObject{{"curDateTime", "2024-03-12 10:26:00"}, {"isBrand102", false}}));
    QVERIFY(widget->timer()->isActive());

    // Moving the handle stops the timer; the release starts it again.
    emit form.videoSlider->sliderMoved(25);
    QCOMPARE(widget->sliderPosition(), 25);
    // While the handle is dragged a tick would pull it back to the played time.
    QVERIFY(!widget->timer()->isActive());
    // Called directly, as the handle was moved by a signal and not by the mouse. It seeks to the
    // position kept from the move: 25 % of 360 s is 90 s after 10:20:00.
    widget->videoSliderReleased();
    QCOMPARE(tstsimpplayback::parsed(m_device->seeks.last()).value("curDateTime").toString(),
             QStringLiteral("2024-03-12 10:21:30"));
    QVERIFY(widget->timer()->isActive());

    // Pause, resume.
    QTest::mouseClick(form.btn_play, Qt::LeftButton);
    QCOMPARE(widget->playState(), int(simpPlayback::StatePaused));
    QCOMPARE(form.btn_play->toolTip(), LanguageTable::text(193));
    // The button shows what a click would do next, so while paused it carries the play picture.
    QVERIFY(form.btn_play->stateImage().contains(QLatin1String("Controlbar_play")));
    QTest::mouseClick(form.btn_play, Qt::LeftButton);
    QCOMPARE(widget->playState(), int(simpPlayback::StatePlaying));
    QCOMPARE(form.btn_play->toolTip(), LanguageTable::text(178));
    // One command for each click: "pause" first, then "normal" to resume.
    QCOMPARE(m_device->controls.size(), 2);
    QCOMPARE(tstsimpplayback::parsed(m_device->controls.at(0)),
             (QJsonObject{{"operation type", "pause"}, {"isBrand102", false}}));
    QCOMPARE(tstsimpplayback::parsed(m_device->controls.at(1)),
             (QJsonObject{{"operation type", "normal"}, {"isBrand102", false}}));

    // Sound on and off through the play handle.
    m_device->soundCalls.clear();
    QTest::mouseClick(form.btn_play_voice, Qt::LeftButton);
    QVERIFY(widget->isSoundOn());
    QTest::mouseClick(form.btn_play_voice, Qt::LeftButton);
    QVERIFY(!widget->isSoundOn());
    // The list was cleared just before the clicks. init() does not empty this one, so the check
    // would otherwise depend on earlier tests.
    QCOMPARE(m_device->soundCalls, (QList<int>{1, 0}));

    // Stopped: the play button starts the window again.
    void *first = widget->playHandle();
    // The handle is read before the stop, because the widget gives it up there and the closed one
    // has to be compared with it.
    widget->stopPlayback();
    QCOMPARE(m_device->closedPlays, QList<void *>{first});
    QCOMPARE(widget->playState(), int(simpPlayback::StateStopped));
    QVERIFY(!widget->isShownOn(nullptr));
    QTest::mouseClick(form.btn_play, Qt::LeftButton);
    // No new search result is delivered in between, so the second playback uses the records
    // already found.
    QCOMPARE(m_device->plays.size(), 2);
    QCOMPARE(widget->playState(), int(simpPlayback::StatePlaying));
}

void tst_SimpPlayback::playbackStatuses_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<bool>("returns");
    QTest::addColumn<bool>("rendering");
    // The status is matched letter for letter, so the spelling "arrieved" has to stay as it is.
    // The last row shows that upper and lower case count too.
    QTest::newRow("first picture: the player draws") << QByteArray("network frame arrieved") << false << true;
    QTest::newRow("file play end returns to live") << QByteArray("file play end") << true << false;
    QTest::newRow("record no data returns to live") << QByteArray("record no data") << true << false;
    QTest::newRow("another status: nothing") << QByteArray("open stream success") << false << false;
    QTest::newRow("other case: nothing") << QByteArray("File Play End") << false << false;
}

void tst_SimpPlayback::playbackStatuses()
{
    QFETCH(QByteArray, status);
    QFETCH(bool, returns);
    QFETCH(bool, rendering);
    simpPlayback::Timing timing;
    timing.quickEndMs = -1;
    simpPlayback::setTiming(timing);
    std::unique_ptr<simpPlayback> widget(startedWidget());
    deliver(widget.get(), simpPlayback::SearchEvent,
            R"({"type": 1, "size": 1, "time": "2024-03-12 10:00:00 - 2024-03-12 11:00:00"})");
    deliver(widget.get(), simpPlayback::SearchEvent, "{}");
    QVERIFY(widget->playHandle() != nullptr);
    QSignalSpy restore(widget.get(), &simpPlayback::restorePreviewSig);

    // Text that does not parse must be passed over; if it ended the playback, the counts below
    // would be off.
    deliver(widget.get(), simpPlayback::PlaybackEvent, "not json");
    deliver(widget.get(), simpPlayback::PlaybackEvent, QJsonDocument(QJsonObject{{"status", QString::fromLatin1(status)}}).toJson());
    QCOMPARE(restore.size(), returns ? 1 : 0);
    // The handle is gone in exactly the cases that return to live view; with the other statuses
    // the playback stays open.
    QCOMPARE(widget->playHandle() == nullptr, returns);
    QCOMPARE(widget->form().widget->isRendering(), rendering);
    if (returns) {
        QCOMPARE(widget->playState(), int(simpPlayback::StateStopped));
        QCOMPARE(m_device->closedPlays.size(), 1);
        // A status still queued from the closed playback changes nothing.
        deliver(widget.get(), simpPlayback::PlaybackEvent, R"({"status": "network frame arrieved"})");
        QVERIFY(!widget->form().widget->isRendering());
    }
}

void tst_SimpPlayback::deletingStopsDeviceWork()
{
    std::unique_ptr<simpPlayback> widget(startedWidget());
    // Read before the widget is deleted, as there is no one left to ask afterwards.
    void *search = widget->searchHandle();
    widget.reset();
    // The widget is deleted in mid-search, so its destructor has to stop the search; a device
    // result would otherwise be meant for an object that no longer exists.
    QCOMPARE(m_device->stoppedSearches, QList<void *>{search});

    simpPlayback::Timing timing;
    timing.quickEndMs = -1;
    simpPlayback::setTiming(timing);
    widget.reset(startedWidget());
    deliver(widget.get(), simpPlayback::SearchEvent,
            R"({"type": 1, "size": 1, "time": "2024-03-12 10:00:00 - 2024-03-12 11:00:00"})");
    deliver(widget.get(), simpPlayback::SearchEvent, "{}");
    void *play = widget->playHandle();
    QVERIFY(play != nullptr);
    widget.reset();
    // One entry: the first widget never got as far as a playback, so just the second one has a
    // handle to close.
    QCOMPARE(m_device->closedPlays, QList<void *>{play});
}

void tst_SimpPlayback::frameNeedsThePlaybackRight()
{
    grantPlayback(false);
    std::unique_ptr<PreviewVideoFrame> frame(new PreviewVideoFrame(m_grid.get()));
    frame->resize(320, 240);
    frame->setChannel(m_channels[0], true);
    QVERIFY(frame->video()->isPlaying());
    // The right is asked for before anything is touched. The checks below show that the live
    // picture keeps playing and that no search has reached the device.
    frame->openInstantPlayback();
    QCOMPARE(noticeText(), LanguageTable::text(255));
    QVERIFY(frame->video()->isPlaying());
    QVERIFY(!frame->showsInstantPlayback(false));
    QVERIFY(m_device->searches.isEmpty());
    frame.reset();
    Model_ServiceLocator::setCurrentUser(nullptr);
}

void tst_SimpPlayback::frameOpensAndReturns()
{
    grantPlayback(true);
    std::unique_ptr<PreviewVideoFrame> frame(new PreviewVideoFrame(m_grid.get()));
    // The test later expects the frame to become the grid's current cell, so its video is told
    // which grid it belongs to.
    frame->video()->setGrid(m_grid.get());
    frame->resize(320, 240);
    frame->show();
    frame->setChannel(m_channels[0], true);
    QVERIFY(frame->video()->isPlaying());
    // Set before the playback is opened, since the end of the window is taken from it. The 20
    // bytes include the terminator, which the device does not add.
    m_device->playedTime = QByteArray("2026-01-02 03:04:05", 20);
    QSignalSpy stopped(frame.get(), &PreviewVideoFrame::previewStoped);

    frame->openInstantPlayback();
    QCOMPARE(stopped.size(), 1);
    QVERIFY(!frame->video()->isPlaying());
    QVERIFY(!frame->video()->isVisible());
    // The cell keeps its channel while the live stream is stopped; the return needs it to open the
    // same stream again.
    QCOMPARE(frame->channel(), m_channels[0]);
    // Static, as there is one instant playback for all cells and not one for each.
    simpPlayback *widget = PreviewVideoFrame::instantPlayback();
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->parentWidget(), frame.get());
    // One pixel is left free on each side: 320 - 2 by 240 - 2.
    QCOMPARE(widget->geometry(), QRect(1, 1, 318, 238));
    QVERIFY(widget->isVisible());
    QVERIFY(frame->showsInstantPlayback(true));
    QVERIFY(frame->showsInstantPlayback(false));

    // The window ends at the live stream's last played time, ten minutes long.
    QCOMPARE(frame->video()->lastPlayedTimeText(), QStringLiteral("2026-01-02 03:04:05"));
    QCOMPARE(tstsimpplayback::parsed(m_device->searches.last()),
             (QJsonObject{{"channel", 2},
                          {"record type", -1},
                          {"stream type", "main stream"},
                          {"begin time", "2026-01-02 02:54:05"},
                          {"end time", "2026-01-02 03:04:05"}}));

    // The playback follows the cell's size.
    frame->resize(400, 300);
    QCOMPARE(widget->geometry(), QRect(1, 1, 398, 298));

    // The return button: the live picture comes back and plays.
    const int opened = m_device->opened;
    // Clicked while the search is still running, as no end has been delivered yet. The device
    // counter is read before it, so that exactly one newly opened stream can be shown.
    QTest::mouseClick(widget->form().btn_play_return, Qt::LeftButton);
    QVERIFY(!widget->isVisible());
    QVERIFY(!frame->showsInstantPlayback(true));
    QVERIFY(frame->video()->isVisible());
    QVERIFY(frame->video()->isPlaying());
    QCOMPARE(frame->video()->channel(), m_channels[0]);
    QCOMPARE(m_device->opened, opened + 1);
    QCOMPARE(m_grid->selectedVideo(), frame.get());
    // The search still running stops with the return: its late end starts
    // no playback behind the live picture.
    QCOMPARE(m_device->stoppedSearches.size(), 1);
    // This record covers the whole window, so it would be played if the widget still took results.
    deliver(widget, simpPlayback::SearchEvent,
            R"({"type": 1, "size": 1, "time": "2026-01-02 02:50:00 - 2026-01-02 03:10:00"})");
    deliver(widget, simpPlayback::SearchEvent, "{}");
    // A tick by hand as well, since a quick end leaves the start of the playback to the timer.
    widget->OnTimer();
    QVERIFY(m_device->plays.isEmpty());

    // The grid keeps its current cell by address: it lets go first.
    m_grid->setSelectedVideo(nullptr);
    frame.reset();
    // The widget is a child of the frame and goes with it; the shared pointer must not keep its
    // old address.
    QVERIFY(PreviewVideoFrame::instantPlayback() == nullptr);
    Model_ServiceLocator::setCurrentUser(nullptr);
}

void tst_SimpPlayback::secondCellReturnsFirstToLive()
{
    grantPlayback(true);
    std::unique_ptr<PreviewVideoFrame> first(new PreviewVideoFrame(m_grid.get()));
    std::unique_ptr<PreviewVideoFrame> second(new PreviewVideoFrame(m_grid.get()));
    for (PreviewVideoFrame *frame : {first.get(), second.get()}) {
        frame->resize(320, 240);
        frame->show();
    }
    first->setChannel(m_channels[0], true);
    second->setChannel(m_channels[1], true);

    first->openInstantPlayback();
    // A QPointer turns null when the widget is deleted, which a plain pointer could not show.
    QPointer<simpPlayback> firstWidget = PreviewVideoFrame::instantPlayback();
    QVERIFY(!first->video()->isPlaying());

    // Opening in a second cell has to close the first playback before its own starts, as the cells
    // share the one instant playback.
    second->openInstantPlayback();
    // The first cell plays live again; its playback is gone.
    QVERIFY(firstWidget.isNull());
    QVERIFY(first->video()->isPlaying());
    QVERIFY(first->video()->isVisible());
    QCOMPARE(first->video()->channel(), m_channels[0]);
    QVERIFY(!first->showsInstantPlayback(true));
    QVERIFY(second->showsInstantPlayback(true));
    QCOMPARE(PreviewVideoFrame::instantPlayback()->parentWidget(), second.get());
    QVERIFY(!second->video()->isPlaying());
    // The stop belongs to the first cell's search; the second cell's search is still running here.
    QCOMPARE(m_device->stoppedSearches.size(), 1);

    // The cells go before the user is reset, so neither is left to act without an account. The
    // second goes first and takes the open playback with it.
    second.reset();
    first.reset();
    Model_ServiceLocator::setCurrentUser(nullptr);
}

QTEST_MAIN(tst_SimpPlayback)
#include "tst_simpplayback.moc"
