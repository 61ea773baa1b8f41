// The single playback window against a device object that answers nothing by
// itself: the tests post the device layer's search results and read the
// request, the timeline row, the opened stream, the notices and the window's
// success report. Also the rules it keeps apart from its widgets.
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "playback/widget_playback_fisheye.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_video.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/video/ktfisheyemodewidget.h"
#include "widgets/video/ktvolumewidget.h"

#include "playbacktestdevice.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace tstfisheye {

// The id the test device is bound to. The next number, 53, is used for the stray channel and has
// to stay unbound, or the "channel without a device session" row loses its meaning.
constexpr qulonglong recorderId = 52;
// The code under which every answer of a search is posted, records and end marker alike; only the
// text tells them apart.
constexpr int kDayResult = 1004;
const char format[] = "yyyy-MM-dd hh:mm:ss";

// Text that does not match the format gives an invalid QDateTime and no error, so a typing slip in
// a data row only shows up later, as a failed comparison.
QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, QLatin1String(format));
}

DevTime devTime(const QString &text)
{
    const QDateTime t = at(text);
    DevTime d;
    d.year = quint16(t.date().year());
    d.month = quint8(t.date().month());
    d.day = quint8(t.date().day());
    d.hour = quint8(t.time().hour());
    d.minute = quint8(t.time().minute());
    d.second = quint8(t.time().second());
    return d;
}

// The reverse of devTime. The zero padding matters because the results are compared as strings
// with the data rows: month 3 has to come out as "03".
QString text(const DevTime &t)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// Builds one record answer as the device layer would send it. Begin and end share a single "time"
// string, for example "2026-03-04 10:00:00 - 2026-03-04 10:30:00". The type is a qint64 because
// the all-types value 4294967295 does not fit an int.
QByteArray recordText(int index, const QString &begin, const QString &end, qint64 type = 1)
{
    QJsonObject record;
    record.insert(QStringLiteral("index"), index);
    record.insert(QStringLiteral("time"), begin + QStringLiteral(" - ") + end);
    record.insert(QStringLiteral("size"), 2048);
    record.insert(QStringLiteral("type"), type);
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

// An object without any keys closes a search. Posting records without it leaves the search running
// until its timeout, which is what silentSearchTimesOut relies on.
const QByteArray endOfSearch = "{}";

} // namespace tstfisheye

// The device, the recorder and the channels live for the whole run, while the window is made anew
// by each test and destroyed in cleanup. QtTest calls init and cleanup around every data row, so
// state left in the shared objects has to be reset there or by the test that uses it.
class tst_WidgetPlaybackFisheye : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void searchedSpan_data();
    void searchedSpan();
    void clampToSearchDay_data();
    void clampToSearchDay();
    void recordTypeColours_data();
    void recordTypeColours();
    void speedPictures_data();
    void speedPictures();

    void foundRecordsPlay();
    void noRecordReportsFalse_data();
    void noRecordReportsFalse();
    void searchThatCannotStart_data();
    void searchThatCannotStart();
    void silentSearchTimesOut();
    void lateEventsOfEarlierSearchDropped();
    void eventAfterMidnightKeepsItsDay();
    void newSearchReplacesThePlayingSpan();
    void seekToTime();
    void rightsOfARestrictedUser_data();
    void rightsOfARestrictedUser();
    void buttonsByMode_data();
    void buttonsByMode();
    void fisheyeButtonByMode();
    void barReactions_data();
    void barReactions();
    void paneAndTimelineReactions_data();
    void paneAndTimelineReactions();
    void soundFollowsTheVolumeControl();
    void oneOverrideCursor();

private:
    // The returned pointer is owned by m_window and dies with the next call or with cleanup.
    Widget_Playback_Fisheye *newWindow(bool embedded);
    // An embedded window whose search found one record and plays it.
    Widget_Playback_Fisheye *playingWindow();
    QString picture(const char *button) const;
    void post(const PlaybackTestDevice::Search &search, const QByteArray &text);
    QString lastNotice() const;
    void clearNotice();

    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<DeviceIteminfo> m_recorder;
    // Owned by this class and deleted by hand in cleanupTestCase, after the recorder that refers
    // to it.
    PlaybackTestDevice *m_device = nullptr;
    ktChannelData *m_channel = nullptr;
    ktChannelData *m_strayChannel = nullptr;
    std::unique_ptr<Widget_Playback_Fisheye> m_window;
};

void tst_WidgetPlaybackFisheye::initTestCase()
{
    using namespace tstfisheye;
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // These are the notices the tests compare with. lastNotice returns an empty string when there
    // is no popup, so an empty language text would let such a comparison pass without any notice.
    for (int id : {129, 154, 984})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // The function returns a reference, so this assignment sets the limit itself. It is done
    // before the first window exists.
    getMaxPlaybackChannels() = 16;

    m_recorder = std::make_unique<DeviceIteminfo>(false);
    m_device = new PlaybackTestDevice;
    playbacktest::bindRecorder(m_recorder.get(), recorderId, m_device);
    m_channel = new ktChannelData(this);
    m_channel->m_id = 950;
    m_channel->m_deviceId = recorderId;
    // The number searchedSpan expects in the "channel" field of the request. It differs from the
    // id 950 so that a mix-up of the two is noticed.
    m_channel->m_channelNo = 3;
    // A channel of a device the client does not know.
    m_strayChannel = new ktChannelData(this);
    m_strayChannel->m_id = 951;
    m_strayChannel->m_deviceId = recorderId + 1;
    m_strayChannel->m_channelNo = 0;
    // The user every test starts with. rightsOfARestrictedUser replaces it with a user of Type 1
    // and puts an equal one back before its checks.
    auto *user = new KTUser;
    user->ID = 1;
    user->Type = 0;
    QVERIFY(Model_ServiceLocator::setCurrentUser(user) != nullptr);
}

// Resets what the device recorded and how it answers. The lists controls, soundCalls and volumes
// and the value controlResult are not touched here: the tests that use them clear or restore them
// on their own.
void tst_WidgetPlaybackFisheye::init()
{
    m_device->refuseSearch = false;
    m_device->refuseOpen = false;
    m_device->searches.clear();
    m_device->stoppedSearches.clear();
    m_device->openOptions.clear();
    m_device->seeks.clear();
    m_device->opened = 0;
    m_device->closed.clear();
    // The channel outlives the windows, so a search handle left in it by one test would still be
    // there for the next.
    m_channel->setDaySearchHandle(nullptr);
    // Without this a notice of the previous row could satisfy the comparison of the next one.
    clearNotice();
}

// Runs after each row. The window has to go first, since the two checks are about what its
// destruction leaves behind: no open playback on the device and no override cursor on the
// application.
void tst_WidgetPlaybackFisheye::cleanup()
{
    m_window.reset();
    QCOMPARE(m_device->openCount(), 0);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// The order counts: the recorder is unbound and its m_conn cleared before it is destroyed, the
// device goes after it, and the current user is taken out while the service locator still exists.
void tst_WidgetPlaybackFisheye::cleanupTestCase()
{
    playbacktest::unbindRecorder();
    m_recorder->m_conn = nullptr;
    m_recorder.reset();
    delete m_device;
    Model_ServiceLocator::setCurrentUser(nullptr);
    m_locator.reset();
}

// The new window is built before the assignment destroys the old one, so for a moment both exist.
// A test that needs the first one gone resets m_window itself, as fisheyeButtonByMode does. The
// window is not shown here, which is why the tests ask isHidden and not isVisible.
Widget_Playback_Fisheye *tst_WidgetPlaybackFisheye::newWindow(bool embedded)
{
    m_window = std::make_unique<Widget_Playback_Fisheye>(nullptr, embedded);
    m_window->resize(1027, 768);
    return m_window.get();
}

// Returns null when no success report arrives in time, because the QVERIFY macros cannot be used
// in a function that returns a value. Callers have to check the result before they use it. The
// record of 10:00 to 10:30 covers the whole searched span of 30 seconds.
Widget_Playback_Fisheye *tst_WidgetPlaybackFisheye::playingWindow()
{
    using namespace tstfisheye;
    Widget_Playback_Fisheye *window = newWindow(true);
    QSignalSpy found(window, &Widget_Playback_Fisheye::getRecSuccess);
    window->searchRecFile(m_channel, 0, at("2026-03-04 10:04:50"), at("2026-03-04 10:05:20"));
    post(m_device->searches.last(), recordText(1, "2026-03-04 10:00:00", "2026-03-04 10:30:00"));
    post(m_device->searches.last(), endOfSearch);
    // qWaitFor runs the event loop, which delivers the posted answers. The size test comes first
    // so that first() is not called on an empty spy.
    if (!QTest::qWaitFor([&] { return found.size() == 1; }) || !found.first().first().toBool())
        return nullptr;
    return window;
}

// Reduces the button's image path to its last folder and bare file name, so the checks do not
// depend on the skin in use. The button is not tested for null, so the name has to exist in the
// window.
QString tst_WidgetPlaybackFisheye::picture(const char *button) const
{
    // "<skin folder>/playback/Play.svg" -> "playback/Play"
    const QString path = m_window->findChild<SSToolButton *>(QLatin1String(button))->stateImage();
    const QStringList parts = path.split(QLatin1Char('/'));
    // A path without a folder is returned as it is.
    if (parts.size() < 2)
        return path;
    QString name = parts.mid(parts.size() - 2).join(QLatin1Char('/'));
    return name.left(name.lastIndexOf(QLatin1Char('.')));
}

// Only queues the answer: it reaches the window when the event loop runs or sendPostedEvents is
// called. Qt takes over the event and deletes it after delivery. The receiver and user value are
// those the window passed with that very search, so answers can be posted for an older search too.
void tst_WidgetPlaybackFisheye::post(const PlaybackTestDevice::Search &search, const QByteArray &text)
{
    QCoreApplication::postEvent(search.receiver, new QDevDataEvent(tstfisheye::kDayResult, text.constData(), search.user));
}

// An empty string means that no popup has been created yet.
QString tst_WidgetPlaybackFisheye::lastNotice() const
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

// There is no real clearing: the popup text is overwritten with a dash, which equals none of the
// notices the tests look for.
void tst_WidgetPlaybackFisheye::clearNotice()
{
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
}

// --- The rules.

void tst_WidgetPlaybackFisheye::searchedSpan_data()
{
    // The rows describe one rule: the searched end is the later of the given end and the begin
    // plus 30 seconds. With a begin of 10:04:50 the earliest searched end is 10:05:20, whether the
    // given end is 10:05:00 or lies before the begin.
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("searchedEnd");
    QTest::newRow("10 s searched as 30 s") << "2026-03-04 10:04:50" << "2026-03-04 10:05:00" << "2026-03-04 10:05:20";
    QTest::newRow("exactly 30 s unchanged") << "2026-03-04 10:04:50" << "2026-03-04 10:05:20" << "2026-03-04 10:05:20";
    QTest::newRow("an end before the begin") << "2026-03-04 10:04:50" << "2026-03-04 10:00:00" << "2026-03-04 10:05:20";
    QTest::newRow("a long span unchanged") << "2026-03-04 10:00:00" << "2026-03-04 11:00:00" << "2026-03-04 11:00:00";
    // Begin plus 30 seconds crosses midnight, so the date has to move on together with the time.
    QTest::newRow("30 s over midnight") << "2026-03-04 23:59:50" << "2026-03-04 23:59:55" << "2026-03-05 00:00:20";
}

void tst_WidgetPlaybackFisheye::searchedSpan()
{
    using namespace tstfisheye;
    QFETCH(QString, begin);
    QFETCH(QString, end);
    QFETCH(QString, searchedEnd);
    newWindow(true)->searchRecFile(m_channel, 0, at(begin), at(end));
    // The request goes out inside searchRecFile, so it can be read at once without running the
    // event loop.
    QCOMPARE(m_device->searches.size(), 1);
    const QJsonObject request = QJsonDocument::fromJson(m_device->searches.first().json).object();
    QCOMPARE(request.value(QLatin1String("begin time")).toString(), begin);
    QCOMPARE(request.value(QLatin1String("end time")).toString(), searchedEnd);
    QCOMPARE(request.value(QLatin1String("channel")).toInt(), 3);
    // Read as a double because the value is beyond the range of int, where toInt would return its
    // default of 0.
    QCOMPARE(request.value(QLatin1String("record type")).toDouble(), 4294967295.0);
    QCOMPARE(request.value(QLatin1String("stream type")).toString(), QStringLiteral("main stream"));
    QVERIFY(!request.contains(QLatin1String("detail info")));
}

void tst_WidgetPlaybackFisheye::clampToSearchDay_data()
{
    QTest::addColumn<QString>("spanBegin");
    QTest::addColumn<QString>("spanEnd");
    QTest::addColumn<QString>("recBegin");
    QTest::addColumn<QString>("recEnd");
    // When this is false the two shown columns stay empty, as the test returns before it compares
    // them.
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("shownBegin");
    QTest::addColumn<QString>("shownEnd");
    QTest::newRow("inside the span")
        << "2026-03-04 10:00:00" << "2026-03-04 11:00:00" << "2026-03-04 10:10:00" << "2026-03-04 10:20:00" << true
        << "2026-03-04 10:10:00" << "2026-03-04 10:20:00";
    // The record of 10:00 to 10:30 is longer than the span on both sides, so the result is the
    // span itself.
    QTest::newRow("over both ends, cut to the span")
        << "2026-03-04 10:04:50" << "2026-03-04 10:05:20" << "2026-03-04 10:00:00" << "2026-03-04 10:30:00" << true
        << "2026-03-04 10:04:50" << "2026-03-04 10:05:20";
    QTest::newRow("from the day before, drawn from the day's start")
        << "2026-03-04 00:00:00" << "2026-03-04 01:00:00" << "2026-03-03 23:50:00" << "2026-03-04 00:10:00" << true
        << "2026-03-04 00:00:00" << "2026-03-04 00:10:00";
    // The begin is the latest of three times: the record's begin, the start of the day and the
    // search begin. Here the search begin of 00:05:00 wins over midnight.
    QTest::newRow("from the day before, drawn from a later search begin")
        << "2026-03-04 00:05:00" << "2026-03-04 01:00:00" << "2026-03-03 23:50:00" << "2026-03-04 00:10:00" << true
        << "2026-03-04 00:05:00" << "2026-03-04 00:10:00";
    // The search end of 23:30:00 comes before the end of the day, so it is the limit that applies.
    QTest::newRow("ending on the next day, drawn up to the search end")
        << "2026-03-04 23:00:00" << "2026-03-04 23:30:00" << "2026-03-04 23:10:00" << "2026-03-05 01:00:00" << true
        << "2026-03-04 23:10:00" << "2026-03-04 23:30:00";
    QTest::newRow("before the span")
        << "2026-03-04 10:00:00" << "2026-03-04 11:00:00" << "2026-03-04 09:00:00" << "2026-03-04 09:59:59" << false
        << "" << "";
    // The record begins one second after the search end, the closest case that has to be dropped.
    QTest::newRow("after the span")
        << "2026-03-04 10:00:00" << "2026-03-04 11:00:00" << "2026-03-04 11:00:01" << "2026-03-04 11:10:00" << false
        << "" << "";
    // A tag at 00:00:10 is searched from 23:59:40 the day before: the tag's
    // own day is shown, with every record that overlaps its part.
    QTest::newRow("event after midnight keeps its day")
        << "2026-03-03 23:59:40" << "2026-03-04 00:00:40" << "2026-03-03 23:30:00" << "2026-03-04 00:20:00" << true
        << "2026-03-04 00:00:00" << "2026-03-04 00:00:40";
    // The record does overlap the searched span, from 23:59:40 to 23:59:50, but the shown day is
    // the 4th, which starts only at midnight. Overlap with the span alone is therefore not enough
    // to keep a record.
    QTest::newRow("event after midnight, record of the day before only")
        << "2026-03-03 23:59:40" << "2026-03-04 00:00:40" << "2026-03-03 23:30:00" << "2026-03-03 23:59:50" << false
        << "" << "";
    // The mirrored case: the middle of this span is 23:59:50, still on the 3rd. The record is cut
    // at the last second of that day and not at the search end of 00:00:20.
    QTest::newRow("event before midnight keeps its day")
        << "2026-03-03 23:59:20" << "2026-03-04 00:00:20" << "2026-03-03 23:30:00" << "2026-03-04 00:20:00" << true
        << "2026-03-03 23:59:20" << "2026-03-03 23:59:59";
    // Both times lie inside the span, so only their wrong order can be the reason to drop the
    // record.
    QTest::newRow("an end before its begin")
        << "2026-03-04 10:00:00" << "2026-03-04 11:00:00" << "2026-03-04 10:20:00" << "2026-03-04 10:10:00" << false
        << "" << "";
}

void tst_WidgetPlaybackFisheye::clampToSearchDay()
{
    using namespace tstfisheye;
    QFETCH(QString, spanBegin);
    QFETCH(QString, spanEnd);
    QFETCH(QString, recBegin);
    QFETCH(QString, recEnd);
    QFETCH(bool, kept);
    QFETCH(QString, shownBegin);
    QFETCH(QString, shownEnd);
    RecordFileInfo rec;
    rec.begin = devTime(recBegin);
    rec.end = devTime(recEnd);
    // The record is changed in place and the return value says whether it is to be kept. The times
    // of a dropped record are left unchecked.
    QCOMPARE(Widget_Playback_Fisheye::clampToSearchDay(rec, at(spanBegin), at(spanEnd)), kept);
    if (!kept)
        return;
    QCOMPARE(text(rec.begin), shownBegin);
    QCOMPARE(text(rec.end), shownEnd);
}

void tst_WidgetPlaybackFisheye::recordTypeColours_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<QColor>("colour");
    // foundRecordsPlay sends the same value through a real answer as 4294967295 and expects this
    // colour on the timeline.
    QTest::newRow("all types") << 0xFFFFFFFFu << QColor(0xFF10AA10);
    QTest::newRow("1") << 1u << QColor(0xFF00FF00);
    QTest::newRow("2") << 2u << QColor(0xFFFF0000);
    QTest::newRow("4") << 4u << QColor(0xFFFFFF00);
    QTest::newRow("8") << 8u << QColor(0xFF0081C7);
    QTest::newRow("16") << 16u << QColor(0xFF0066B2);
    QTest::newRow("64") << 64u << QColor(0xFF0066B2);
    // This whole value is one entry of the list and shares its colour with 16 and 64.
    QTest::newRow("0x7927270") << 0x7927270u << QColor(0xFF0066B2);
    QTest::newRow("128") << 128u << QColor(0xFF32A0E1);
    QTest::newRow("256") << 256u << QColor(0xFFB10000);
    QTest::newRow("0x10000") << 0x10000u << QColor(0xFF9E33FF);
    QTest::newRow("0x40000") << 0x40000u << QColor(0xFF00FF00);
    QTest::newRow("0x80000") << 0x80000u << QColor(0xFF0606FB);
    QTest::newRow("0x200000") << 0x200000u << QColor(0xFF4799DA);
    QTest::newRow("0x7FFFFFFF") << 0x7FFFFFFFu << QColor(0xFFFF7800);
    // 3 combines the listed values 1 and 2. The values are matched as a whole and not bit by bit,
    // so it gets the colour for unlisted types. That colour is the same green as for 1 and
    // 0x40000.
    QTest::newRow("a mix is no listed value") << 3u << QColor(0xFF00FF00);
    QTest::newRow("512 is not listed") << 512u << QColor(0xFF00FF00);
}

void tst_WidgetPlaybackFisheye::recordTypeColours()
{
    QFETCH(uint, type);
    QFETCH(QColor, colour);
    QCOMPARE(Widget_Playback_Fisheye::recordTypeColour(type), colour);
}

void tst_WidgetPlaybackFisheye::speedPictures_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("picture");
    // Index 5 is normal speed and each step away from it doubles or halves the rate: 4 is half
    // speed and 1 a sixteenth, 6 is double and 9 sixteen times. 10 is the single frame view.
    QTest::newRow("1") << 1 << "playback/slower_16";
    QTest::newRow("4") << 4 << "playback/slower_2";
    QTest::newRow("5") << 5 << "playback/faster_nor";
    QTest::newRow("6") << 6 << "playback/faster_2";
    QTest::newRow("9") << 9 << "playback/faster_16";
    QTest::newRow("10") << 10 << "playback/SingleShow";
    // Values just outside 1 to 10, on either side, fall back to the picture of normal speed.
    QTest::newRow("0") << 0 << "playback/faster_nor";
    QTest::newRow("11") << 11 << "playback/faster_nor";
}

void tst_WidgetPlaybackFisheye::speedPictures()
{
    QFETCH(int, index);
    QFETCH(QString, picture);
    QCOMPARE(Widget_Playback_Fisheye::speedPicture(index), picture);
}

// --- The window.

void tst_WidgetPlaybackFisheye::foundRecordsPlay()
{
    using namespace tstfisheye;
    Widget_Playback_Fisheye *window = newWindow(true);
    QSignalSpy found(window, &Widget_Playback_Fisheye::getRecSuccess);
    window->searchRecFile(m_channel, 0, at("2026-03-04 10:04:50"), at("2026-03-04 10:05:20"));
    QCOMPARE(m_device->searches.size(), 1);
    const PlaybackTestDevice::Search search = m_device->searches.first();
    // The window itself receives the answers, so post and sendPostedEvents can address it
    // directly.
    QCOMPARE(search.receiver, window);
    // Two adjoining records that together reach beyond the span on both sides: the first loses its
    // begin up to 10:04:50, the second its end after 10:05:20. Their types differ so that each
    // span's colour can be told from the other's.
    post(search, recordText(7, "2026-03-04 10:00:00", "2026-03-04 10:05:00", 2));
    post(search, recordText(8, "2026-03-04 10:05:00", "2026-03-04 10:30:00", 4294967295LL));
    post(search, endOfSearch);
    QTRY_COMPARE(found.size(), 1);
    QCOMPARE(found.first().first().toBool(), true);

    const QList<RecordSpan *> spans = window->timeline()->recordSpans(0);
    QCOMPARE(spans.size(), 2);
    // The index is the one the device sent and not the position in the row.
    QCOMPARE(spans.at(0)->fileIndex, 7);
    QCOMPARE(spans.at(0)->color, QColor(0xFFFF0000));
    QCOMPARE(spans.at(1)->color, QColor(0xFF10AA10));
    QCOMPARE(text(spans.at(0)->record.begin), QStringLiteral("2026-03-04 10:04:50"));
    QCOMPARE(text(spans.at(1)->record.end), QStringLiteral("2026-03-04 10:05:20"));
    // The stream plays the searched span.
    QCOMPARE(m_device->openOptions.size(), 1);
    const QJsonObject options = QJsonDocument::fromJson(m_device->openOptions.first()).object();
    QCOMPARE(options.value(QLatin1String("begin time")).toString(), QStringLiteral("2026-03-04 10:04:50"));
    QCOMPARE(options.value(QLatin1String("end time")).toString(), QStringLiteral("2026-03-04 10:05:20"));
    QVERIFY(window->pane()->isPlaying());
    // The search is over: a repeated end marker reports nothing more.
    post(search, endOfSearch);
    // Delivers the repeated marker right away. A QTRY_COMPARE would succeed on its first look,
    // before the event had been handled at all.
    QCoreApplication::sendPostedEvents(window);
    QCOMPARE(found.size(), 1);
}

void tst_WidgetPlaybackFisheye::noRecordReportsFalse_data()
{
    QTest::addColumn<QByteArrayList>("answers");
    QTest::newRow("only the end marker") << QByteArrayList{tstfisheye::endOfSearch};
    // constData of a null QByteArray points to an empty string, so the window receives an event
    // with empty text and takes it as the end.
    QTest::newRow("an empty answer ends it") << QByteArrayList{QByteArray()};
    // The record is well formed but lies a day before the span, so it is dropped and the search
    // counts as having found nothing.
    QTest::newRow("records of other days only")
        << QByteArrayList{tstfisheye::recordText(1, "2026-03-03 10:00:00", "2026-03-03 10:30:00"),
                          tstfisheye::endOfSearch};
    // Two answers, yet one report: the refusal is no record, and the result is the same notice as
    // for an empty search.
    QTest::newRow("a refusal, then the end")
        << QByteArrayList{"{\"status\":\"no authority\"}", tstfisheye::endOfSearch};
}

void tst_WidgetPlaybackFisheye::noRecordReportsFalse()
{
    using namespace tstfisheye;
    QFETCH(QByteArrayList, answers);
    Widget_Playback_Fisheye *window = newWindow(true);
    QSignalSpy found(window, &Widget_Playback_Fisheye::getRecSuccess);
    window->searchRecFile(m_channel, 0, at("2026-03-04 10:04:50"), at("2026-03-04 10:05:20"));
    QCOMPARE(m_device->searches.size(), 1);
    for (const QByteArray &answer : answers)
        post(m_device->searches.first(), answer);
    QTRY_COMPARE(found.size(), 1);
    QCOMPARE(found.first().first().toBool(), false);
    QCOMPARE(lastNotice(), LanguageTable::text(154));
    QCOMPARE(m_device->opened, 0);
    QCOMPARE(window->timeline()->recordSpanCount(0), 0);
}

void tst_WidgetPlaybackFisheye::searchThatCannotStart_data()
{
    QTest::addColumn<bool>("knownDevice");
    QTest::addColumn<bool>("refused");
    // The search does not get as far as the test device here, so refuseSearch has no part in this
    // row.
    QTest::newRow("channel without a device session") << false << false;
    QTest::newRow("device refuses the search") << true << true;
}

void tst_WidgetPlaybackFisheye::searchThatCannotStart()
{
    using namespace tstfisheye;
    QFETCH(bool, knownDevice);
    QFETCH(bool, refused);
    m_device->refuseSearch = refused;
    Widget_Playback_Fisheye *window = newWindow(true);
    window->searchRecFile(knownDevice ? m_channel : m_strayChannel, 0, at("2026-03-04 10:04:50"),
                          at("2026-03-04 10:05:20"));
    // The embedding pages connect after the call: the report still reaches them.
    QSignalSpy found(window, &Widget_Playback_Fisheye::getRecSuccess);
    // The report has to come through the event loop. If it were emitted inside searchRecFile, the
    // spy would have been connected too late and this wait would run out.
    QTRY_COMPARE(found.size(), 1);
    QCOMPARE(found.first().first().toBool(), false);
    // A different text from the one for a search that ran and found nothing, which is 154.
    QCOMPARE(lastNotice(), LanguageTable::text(984));
    QCOMPARE(m_device->opened, 0);
}

void tst_WidgetPlaybackFisheye::silentSearchTimesOut()
{
    using namespace tstfisheye;
    Widget_Playback_Fisheye *window = newWindow(true);
    QCOMPARE(window->searchTimeout(), 90000);
    // Set before the search begins, so that the wait is 20 ms instead of 90 seconds.
    window->setSearchTimeout(20);
    QSignalSpy found(window, &Widget_Playback_Fisheye::getRecSuccess);
    window->searchRecFile(m_channel, 0, at("2026-03-04 10:04:50"), at("2026-03-04 10:05:20"));
    QCOMPARE(m_device->searches.size(), 1);
    const PlaybackTestDevice::Search search = m_device->searches.first();
    // A record without an end marker. It shows that a partial result is not played: when the time
    // is up the report is false, although something had been found.
    post(search, recordText(1, "2026-03-04 10:00:00", "2026-03-04 10:30:00"));
    QTRY_COMPARE(found.size(), 1);
    QCOMPARE(found.first().first().toBool(), false);
    QCOMPARE(lastNotice(), LanguageTable::text(129));
    // The search is stopped on the device, and its late end changes nothing.
    QCOMPARE(m_device->stoppedSearches, QList<void *>{search.handle});
    post(search, endOfSearch);
    QCoreApplication::sendPostedEvents(window);
    QCOMPARE(found.size(), 1);
    QCOMPARE(m_device->opened, 0);
}

void tst_WidgetPlaybackFisheye::lateEventsOfEarlierSearchDropped()
{
    using namespace tstfisheye;
    Widget_Playback_Fisheye *window = newWindow(true);
    QSignalSpy found(window, &Widget_Playback_Fisheye::getRecSuccess);
    window->searchRecFile(m_channel, 0, at("2026-03-04 08:00:00"), at("2026-03-04 08:10:00"));
    window->searchRecFile(m_channel, 0, at("2026-03-04 10:04:50"), at("2026-03-04 10:05:20"));
    QCOMPARE(m_device->searches.size(), 2);
    const PlaybackTestDevice::Search first = m_device->searches.at(0);
    const PlaybackTestDevice::Search second = m_device->searches.at(1);
    // The first search was stopped when the second began.
    QVERIFY(m_device->stoppedSearches.contains(first.handle));
    // Its answers were already queued.
    post(first, recordText(1, "2026-03-04 08:00:00", "2026-03-04 08:30:00"));
    post(first, endOfSearch);
    QCoreApplication::sendPostedEvents(window);
    QCOMPARE(found.size(), 0);
    QCOMPARE(window->timeline()->recordSpanCount(0), 0);

    post(second, recordText(2, "2026-03-04 10:00:00", "2026-03-04 10:30:00"));
    post(second, endOfSearch);
    QTRY_COMPARE(found.size(), 1);
    QCOMPARE(found.first().first().toBool(), true);
    QCOMPARE(window->timeline()->recordSpanCount(0), 1);
    // Index 2 belongs to the second search, so the single span is the right one and not just one
    // of the right number.
    QCOMPARE(window->timeline()->recordSpans(0).first()->fileIndex, 2);
}

void tst_WidgetPlaybackFisheye::eventAfterMidnightKeepsItsDay()
{
    using namespace tstfisheye;
    Widget_Playback_Fisheye *window = newWindow(false);
    QSignalSpy found(window, &Widget_Playback_Fisheye::getRecSuccess);
    // A tag at 00:00:10, played from 30 s before to 30 s after.
    window->searchRecFile(m_channel, 0, at("2026-03-03 23:59:40"), at("2026-03-04 00:00:40"));
    const PlaybackTestDevice::Search search = m_device->searches.first();
    post(search, recordText(4, "2026-03-03 23:00:00", "2026-03-04 01:00:00"));
    post(search, endOfSearch);
    QTRY_COMPARE(found.size(), 1);
    QCOMPARE(found.first().first().toBool(), true);
    const QJsonObject options = QJsonDocument::fromJson(m_device->openOptions.first()).object();
    // Playback starts at midnight and not at the searched 23:59:40, because the stream uses the
    // same cut as the timeline.
    QCOMPARE(options.value(QLatin1String("begin time")).toString(), QStringLiteral("2026-03-04 00:00:00"));
    QCOMPARE(options.value(QLatin1String("end time")).toString(), QStringLiteral("2026-03-04 00:00:40"));
    // The tag's moment is found on its own day.
    window->seekToTime(QTime(0, 0, 10));
    QCOMPARE(m_device->seeks.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(m_device->seeks.first()).object().value(QLatin1String("curDateTime")).toString(),
             QStringLiteral("2026-03-04 00:00:10"));
}

void tst_WidgetPlaybackFisheye::newSearchReplacesThePlayingSpan()
{
    using namespace tstfisheye;
    Widget_Playback_Fisheye *window = playingWindow();
    QVERIFY(window != nullptr);
    QSignalSpy found(window, &Widget_Playback_Fisheye::getRecSuccess);
    // The tag dialog plays another tag without stopping first.
    window->searchRecFile(m_channel, 0, at("2026-03-04 11:00:00"), at("2026-03-04 11:00:30"));
    // Checked before any answer is posted: the old stream is closed by the start of the new search
    // and not by its result.
    QCOMPARE(m_device->openCount(), 0);
    post(m_device->searches.last(), recordText(3, "2026-03-04 10:30:00", "2026-03-04 11:30:00"));
    post(m_device->searches.last(), endOfSearch);
    QTRY_COMPARE(found.size(), 1);
    QCOMPARE(found.first().first().toBool(), true);
    QCOMPARE(m_device->openCount(), 1);
    // openOptions holds the options of both streams, so the new one is the last entry.
    const QJsonObject options = QJsonDocument::fromJson(m_device->openOptions.last()).object();
    QCOMPARE(options.value(QLatin1String("begin time")).toString(), QStringLiteral("2026-03-04 11:00:00"));
    // One span and not two: the span of the earlier search has been removed from the row.
    QCOMPARE(window->timeline()->recordSpanCount(0), 1);
}

void tst_WidgetPlaybackFisheye::seekToTime()
{
    using namespace tstfisheye;
    Widget_Playback_Fisheye *window = newWindow(true);
    QSignalSpy found(window, &Widget_Playback_Fisheye::getRecSuccess);
    window->searchRecFile(m_channel, 0, at("2026-03-04 10:04:50"), at("2026-03-04 10:05:20"));
    post(m_device->searches.first(), recordText(1, "2026-03-04 10:00:00", "2026-03-04 10:30:00"));
    post(m_device->searches.first(), endOfSearch);
    QTRY_COMPARE(found.size(), 1);
    // A default QTime is invalid and has to be ignored without a request to the device.
    window->seekToTime(QTime());
    QCOMPARE(m_device->seeks.size(), 0);
    window->seekToTime(QTime(10, 5, 0));
    QCOMPARE(m_device->seeks.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(m_device->seeks.first()).object().value(QLatin1String("curDateTime")).toString(),
             QStringLiteral("2026-03-04 10:05:00"));
}

void tst_WidgetPlaybackFisheye::rightsOfARestrictedUser_data()
{
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<bool>("capture");
    QTest::addColumn<bool>("record");
    QTest::newRow("embedded, snapshots only") << true << true << false;
    QTest::newRow("embedded, recording only") << true << false << true;
    QTest::newRow("embedded, both") << true << true << true;
    // Both rights are denied and both buttons still stay enabled, since only an embedded window
    // applies the rights to them.
    QTest::newRow("the page's and tag dialog's window leave them") << false << false << false;
}

void tst_WidgetPlaybackFisheye::rightsOfARestrictedUser()
{
    using namespace tstfisheye;
    QFETCH(bool, embedded);
    QFETCH(bool, capture);
    QFETCH(bool, record);
    auto *user = new KTUser;
    user->ID = 2;
    user->Type = 1;
    // Returns the rights object of the new user, into which the channel's rights are put below.
    KTCurUserRight *rights = Model_ServiceLocator::setCurrentUser(user);
    QVERIFY(rights != nullptr);
    auto *row = new KTChannelRight;
    row->init(2, qint64(m_channel->m_id));
    row->Capture = capture;
    row->Record = record;
    // Has to be cached before searchRecFile, because the button states are read directly after
    // that call.
    rights->cacheChannelRight(qint64(m_channel->m_id), row);
    Widget_Playback_Fisheye *window = newWindow(embedded);
    window->searchRecFile(m_channel, 0, at("2026-03-04 10:04:50"), at("2026-03-04 10:05:20"));
    // The states are kept in variables so that the first user can be put back before anything is
    // compared. A failing QCOMPARE leaves the function at once, and the tests after it would then
    // run with the restricted user.
    const bool captureEnabled = window->findChild<SSToolButton *>(QStringLiteral("captureBtn"))->isEnabled();
    const bool recordEnabled = window->findChild<SSToolButton *>(QStringLiteral("recordBtn"))->isEnabled();
    auto *admin = new KTUser;
    admin->ID = 1;
    admin->Type = 0;
    QVERIFY(Model_ServiceLocator::setCurrentUser(admin) != nullptr);
    QCOMPARE(captureEnabled, capture || !embedded);
    QCOMPARE(recordEnabled, record || !embedded);
}

void tst_WidgetPlaybackFisheye::buttonsByMode_data()
{
    QTest::addColumn<bool>("embedded");
    QTest::newRow("embedded") << true;
    QTest::newRow("page and tag dialog") << false;
}

void tst_WidgetPlaybackFisheye::buttonsByMode()
{
    QFETCH(bool, embedded);
    Widget_Playback_Fisheye *window = newWindow(embedded);
    auto shown = [window](const char *name) {
        auto *button = window->findChild<SSToolButton *>(QLatin1String(name));
        // isVisible would be false for every button as long as the window itself is not shown;
        // isHidden tells whether the button was hidden on its own. A name that is not found counts
        // as not shown.
        return button != nullptr && !button->isHidden();
    };
    QCOMPARE(shown("zoomBtn"), embedded);
    QCOMPARE(shown("m_pBtnPlayControl"), embedded);
    QVERIFY(!shown("downloadBtn"));
    QVERIFY(!shown("clipVideoBtn"));
    QVERIFY(!shown("pauseBtn"));
    QVERIFY(shown("playBtn"));
    QVERIFY(window->volumeControl()->isHidden());
    QCOMPARE(window->findChild<SSToolButton *>(QStringLiteral("fisheyeBtn"))->toolTip(),
             LanguageTable::text(embedded ? 88 : 222));
}

void tst_WidgetPlaybackFisheye::fisheyeButtonByMode()
{
    using namespace tstfisheye;
    for (bool embedded : {true, false}) {
        Widget_Playback_Fisheye *window = newWindow(embedded);
        QSignalSpy found(window, &Widget_Playback_Fisheye::getRecSuccess);
        QSignalSpy restore(window, &Widget_Playback_Fisheye::restoreRequest);
        window->searchRecFile(m_channel, 0, at("2026-03-04 10:04:50"), at("2026-03-04 10:05:20"));
        // The device is not reset between the two passes, so the search of this window is the last
        // one and not the first.
        post(m_device->searches.last(), recordText(1, "2026-03-04 10:00:00", "2026-03-04 10:30:00"));
        post(m_device->searches.last(), endOfSearch);
        QTRY_COMPARE(found.size(), 1);
        // Gives the pointer a time that differs from the span's begin, so that lastPosition can be
        // recognised below.
        window->timeline()->setPointerTime(0, 10, 5, 7, false);
        emit window->modeChooser()->setFisheyeModeReq(FISHEYE_COMB_TYPE_E(5));
        QCOMPARE(window->fisheyeCombination(), 5);
        // The same button does two things. In an embedded window playback and the chosen
        // combination stay as they are. Otherwise the window asks to be restored, stops, empties
        // its timeline row and goes back to combination 0, but remembers the pointer's time.
        window->findChild<SSToolButton *>(QStringLiteral("fisheyeBtn"))->click();
        QCOMPARE(restore.size(), embedded ? 0 : 1);
        QCOMPARE(window->pane()->isPlaying(), embedded);
        if (!embedded) {
            QCOMPARE(window->lastPosition(), QTime(10, 5, 7));
            QCOMPARE(window->timeline()->recordSpanCount(0), 0);
            QCOMPARE(window->fisheyeCombination(), 0);
        } else {
            QCOMPARE(window->fisheyeCombination(), 5);
        }
        // Destroys this window before the next pass builds its own, so that the two never share
        // the device.
        m_window.reset();
    }
}

void tst_WidgetPlaybackFisheye::barReactions_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("controlResult");
    // The operations the device receives after the window has begun to play, in order. Opening and
    // closing a stream are not among them.
    QTest::addColumn<QByteArrayList>("operations");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("play");
    QTest::addColumn<bool>("open");
    QTest::newRow("plays after the search") << QStringList{} << 0 << QByteArrayList{} << "playback/faster_nor"
                                            << "playback/Pause" << true;
    // At any speed but normal the play button offers Play, although the stream is running, because
    // a click on it leads back to normal speed.
    QTest::newRow("faster twice") << QStringList{"fastBtn", "fastBtn"} << 0
                                  << QByteArrayList{"2 times faster", "4 times faster"} << "playback/faster_4"
                                  << "playback/Play" << true;
    QTest::newRow("slower once") << QStringList{"slowBtn"} << 0 << QByteArrayList{"2 times slower"}
                                 << "playback/slower_2" << "playback/Play" << true;
    // The same click that pauses at normal speed sends "normal" here and no "pause".
    QTest::newRow("faster then play is normal speed")
        << QStringList{"fastBtn", "playBtn"} << 0 << QByteArrayList{"2 times faster", "normal"} << "playback/faster_nor"
        << "playback/Pause" << true;
    // The device answers the last request with -1. The request has been sent, but the pictures
    // stay at half speed because they change only when the device accepts.
    QTest::newRow("a refused normal speed keeps the look")
        << QStringList{"slowBtn", "playBtn"} << -1 << QByteArrayList{"2 times slower", "normal"} << "playback/slower_2"
        << "playback/Play" << true;
    // One click gives two requests: the speed is set back to normal first, then the single frame
    // is asked for.
    QTest::newRow("single frame") << QStringList{"single_stepBtn"} << 0 << QByteArrayList{"normal", "single frame"}
                                  << "playback/SingleShow" << "playback/Play" << true;
    QTest::newRow("play while playing pauses") << QStringList{"playBtn"} << 0 << QByteArrayList{"pause"}
                                               << "playback/faster_nor" << "playback/Play" << true;
    QTest::newRow("stop closes the stream") << QStringList{"stopBtn"} << 0 << QByteArrayList{} << "playback/faster_nor"
                                            << "playback/Play" << false;
    // After a stop the play button opens a new stream instead of sending an operation, which is
    // why the list is empty.
    QTest::newRow("play after stop opens it again") << QStringList{"stopBtn", "playBtn"} << 0 << QByteArrayList{}
                                                    << "playback/faster_nor" << "playback/Pause" << true;
}

void tst_WidgetPlaybackFisheye::barReactions()
{
    QFETCH(QStringList, clicks);
    QFETCH(int, controlResult);
    QFETCH(QByteArrayList, operations);
    QFETCH(QString, speed);
    QFETCH(QString, play);
    QFETCH(bool, open);
    Widget_Playback_Fisheye *window = playingWindow();
    QVERIFY(window != nullptr);
    // init does not empty this list, and only requests caused by the clicks are to be compared.
    m_device->controls.clear();
    for (int i = 0; i < clicks.size(); ++i) {
        // The last request of the row gets the row's answer.
        m_device->controlResult = i + 1 == clicks.size() ? controlResult : 0;
        window->findChild<SSToolButton *>(clicks.at(i))->click();
    }
    // Put back before the comparisons, since init does not do it and a failing QCOMPARE would
    // carry the refusal into later tests.
    m_device->controlResult = 0;
    QByteArrayList sent;
    for (const QByteArray &control : qAsConst(m_device->controls))
        sent << QJsonDocument::fromJson(control).object().value(QLatin1String("operation type")).toString().toUtf8();
    QCOMPARE(sent, operations);
    QCOMPARE(picture("m_pBtnPlayControl"), speed);
    QCOMPARE(picture("playBtn"), play);
    // The handle and not isPlaying is checked, as a paused stream is still an open one.
    QCOMPARE(window->pane()->playbackHandle() != nullptr, open);
}

void tst_WidgetPlaybackFisheye::paneAndTimelineReactions_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("play");
    QTest::newRow("play passes the last span of its row") << "out of bounds 0" << false << "playback/Play";
    QTest::newRow("another row's end is not the pane's") << "out of bounds 1" << true << "playback/Pause";
    // The stream is not closed, but the play button goes back to offering Play.
    QTest::newRow("another client plays the channel") << "other client" << true << "playback/Play";
}

void tst_WidgetPlaybackFisheye::paneAndTimelineReactions()
{
    QFETCH(QString, event);
    QFETCH(bool, open);
    QFETCH(QString, play);
    Widget_Playback_Fisheye *window = playingWindow();
    QVERIFY(window != nullptr);
    // The signals are emitted by hand in place of the timeline and the pane. The window reacts
    // within the emit, so the results can be read without waiting.
    if (event == QLatin1String("out of bounds 0"))
        emit window->timeline()->RecfileOutOfBounds(0);
    else if (event == QLatin1String("out of bounds 1"))
        emit window->timeline()->RecfileOutOfBounds(1);
    else
        emit window->pane()->otherClientPbNow();
    QCOMPARE(window->pane()->playbackHandle() != nullptr, open);
    QCOMPARE(picture("playBtn"), play);
}

void tst_WidgetPlaybackFisheye::soundFollowsTheVolumeControl()
{
    Widget_Playback_Fisheye *window = playingWindow();
    QVERIFY(window != nullptr);
    m_device->soundCalls.clear();
    m_device->volumes.clear();
    KtVolumeWidget *volume = window->volumeControl();
    window->findChild<SSToolButton *>(QStringLiteral("soundBtn"))->click();
    QVERIFY(!volume->isHidden());
    // Switches the sound on as the control's own button would. The device has to be told both the
    // state and the current volume.
    volume->openOrCloseSound();
    QCOMPARE(m_device->soundCalls, QList<int>{1});
    QCOMPARE(m_device->volumes, QList<int>{volume->volume});
    QCOMPARE(picture("soundBtn"), QStringLiteral("playback/Volume"));
    QCOMPARE(window->pane()->isSoundOn(), true);

    // Stop switches the control off as well as the stream's sound.
    window->findChild<SSToolButton *>(QStringLiteral("stopBtn"))->click();
    QVERIFY(volume->isHidden());
    QVERIFY(!volume->soundOn);
    QCOMPARE(picture("soundBtn"), QStringLiteral("playback/Mute"));
    // Only the first and last calls are compared, so it does not matter how often the sound is
    // switched off during a stop.
    QCOMPARE(m_device->soundCalls.first(), 1);
    QCOMPARE(m_device->soundCalls.last(), 0);
    // Without a playing stream the button shows no control.
    window->findChild<SSToolButton *>(QStringLiteral("soundBtn"))->click();
    QVERIFY(volume->isHidden());
}

void tst_WidgetPlaybackFisheye::oneOverrideCursor()
{
    Widget_Playback_Fisheye *window = newWindow(true);
    QWidget *pane = window->pane();
    // Enter without a leave, as a hidden or refreshed pane gives.
    for (int i = 0; i < 3; ++i) {
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(pane, &enter);
    }
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(pane, &leave);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // A window that goes while the cursor is over its pane gives it back.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(pane, &enter);
    // No leave event is sent, so the window has to restore the cursor while it is being destroyed.
    m_window.reset();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(tst_WidgetPlaybackFisheye)
#include "tst_widget_playback_fisheye.moc"
