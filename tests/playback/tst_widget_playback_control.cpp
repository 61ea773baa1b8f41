// The remote playback page's play controls: the play button's states, which
// bar buttons an operator may press, the synchronous group's speed steps and
// the request texts, first as plain rules, then on a page whose windows play
// through a device object without network.
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "playback/perioddatetimeedit.h"
#include "playback/perioddatetimepopup.h"
#include "playback/widget_playback.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_ui.h"
#include "playback/widget_playback_video.h"
#include "services/ktcuruserright.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/inputs/ktcalendar.h"
#include "widgets/playback/playbackcontrolrules.h"
#include "widgets/playback/widget_playback_playcontrol.h"
#include "widgets/tables/kttreeview.h"
#include "widgets/video/ktvolumewidget.h"

#include "playbacktestdevice.h"

#include <QDateTime>
#include <QFrame>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSlider>
#include <QWindow>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QtTest>

#include <memory>

// QTest stores the cells of a data table by meta type, so both structs need this declaration
// before barState_data() can use them as column types and QFETCH can read them back. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(PlaybackControl::BarInput)
Q_DECLARE_METATYPE(PlaybackControl::BarState)

namespace tstplaybackcontrol {

// Text that is not valid JSON, or whose root is not an object, comes back as an empty object. A
// malformed request therefore shows up as missing keys in the comparison that follows.
QJsonObject parsed(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Takes the values in the order of the column heading in barState_data(). Six bools in a row
// compile in any order, so a swapped pair would silently test another case.
PlaybackControl::BarInput input(bool hasRecords, bool syncMode, bool smartSearch, bool currentPlays, bool anyPlays,
                                bool canDownload)
{
    PlaybackControl::BarInput in;
    in.hasRecords = hasRecords;
    in.syncMode = syncMode;
    in.smartSearch = smartSearch;
    in.currentPlays = currentPlays;
    in.anyPlays = anyPlays;
    in.canDownload = canDownload;
    return in;
}

// Enabled buttons named by letters: P play, S stop, V sound, D download,
// C clip, F fisheye, 1 single frame, X speed strip, R reverse, + faster,
// - slower; a trailing "h" hides the volume control.
PlaybackControl::BarState state(const char *enabled)
{
    // The order of the letters does not matter and an unknown letter is ignored. For example
    // "PSDCh" sets play, stop, download, clip and hideVolume and leaves the other seven fields
    // false.
    const QByteArray e(enabled);
    PlaybackControl::BarState s;
    s.play = e.contains('P');
    s.stop = e.contains('S');
    s.sound = e.contains('V');
    s.download = e.contains('D');
    s.clip = e.contains('C');
    s.fisheye = e.contains('F');
    s.single = e.contains('1');
    s.speed = e.contains('X');
    s.reverse = e.contains('R');
    s.faster = e.contains('+');
    s.slower = e.contains('-');
    s.hideVolume = e.contains('h');
    return s;
}

// The reverse of state(), always in the fixed order of the table below, so that two equal states
// give equal text however their letters were written.
QByteArray letters(const PlaybackControl::BarState &s)
{
    QByteArray e;
    // A field added to BarState needs a pair here as well as a line in state(). Without the pair,
    // barState() compares two texts that both leave the field out and passes whatever its value
    // is.
    const std::pair<bool, char> all[] = {{s.play, 'P'},    {s.stop, 'S'},   {s.sound, 'V'},   {s.download, 'D'},
                                         {s.clip, 'C'},    {s.fisheye, 'F'}, {s.single, '1'},  {s.speed, 'X'},
                                         {s.reverse, 'R'}, {s.faster, '+'}, {s.slower, '-'}, {s.hideVolume, 'h'}};
    for (const auto &one : all)
        if (one.first)
            e += one.second;
    return e;
}

// The recorder is bound under this id, the channels carry it as their device id, and the logout
// test sends it with DevLogout. The three uses have to agree.
constexpr qulonglong recorderId = 52;

// The test device, also noting which stream each sound request is for.
class SoundProbeDevice : public PlaybackTestDevice
{
public:
    // Handles in the order of the calls. init() empties both lists, and a test empties them again
    // right before the step whose calls it wants to see alone.
    QList<void *> soundHandles;
    QList<void *> volumeHandles;
    int enableSound(void *playback, int on) override
    {
        // Noted before the base class answers, so a request that the device then refuses is in the
        // list too. The answer itself goes back to the caller unchanged.
        soundHandles << playback;
        return PlaybackTestDevice::enableSound(playback, on);
    }
    int setVolume(void *playback, int volume) override
    {
        volumeHandles << playback;
        return PlaybackTestDevice::setVolume(playback, volume);
    }
};

// A record on 2 January 2026, the day that bind() also gives its windows. Hours are narrowed to
// quint8, so pass 0 to 23. span(10, 11) runs from hour 10 to hour 11, and the times the tests seek
// to mostly lie in between.
RecordSpan span(int fromHour, int toHour)
{
    RecordSpan s;
    s.record.begin.year = s.record.end.year = 2026;
    s.record.begin.month = s.record.end.month = 1;
    s.record.begin.day = s.record.end.day = 2;
    s.record.begin.hour = quint8(fromHour);
    s.record.end.hour = quint8(toHour);
    s.record.recordType = 1;
    return s;
}

// Switches the brand rules for the whole process, not for one page. init() goes back to the empty
// brand before each test, because a test may end with another brand set.
void useBrand(const QString &brand)
{
    // A brand without playback rules of its own stands for "no brand".
    LocalConfig::instance()->applyBrandDefaults(brand.isEmpty() ? QStringLiteral("BRAND_034") : brand, QString(),
                                                false, false);
    // The function returns a reference, so this assigns the limit itself. It comes after the brand
    // defaults, so that the limit is 16 whatever they did to it.
    getMaxPlaybackChannels() = 16;
}

// Reduces the path of the button's current picture to the part the tests compare: a path ending in
// "/png/playback/Pause.png" gives "playback/Pause".
QString image(SSToolButton *button)
{
    const QString path = button->stateImage();
    // The 5 is the length of "/png/", which moves the cut from the start of that folder to just
    // behind it. The last match is taken, so an earlier folder of the same name does no harm.
    const int cut = path.lastIndexOf(QLatin1String("/png/")) + 5;
    return path.mid(cut, path.lastIndexOf(QLatin1Char('.')) - cut);
}

} // namespace tstplaybackcontrol

// The device, the recorder and the four channels are made once and shared by all tests, while each
// test that needs a page gets a new one from init(). cleanup() closes that page and then balances
// the streams opened against the streams closed, so a test also fails when it leaks a stream
// without checking for it. Slots ending in _data only supply rows to the test of the same name.
class tst_Widget_Playback_Control : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls these four by name: the first and the last once for the whole run, init() and
    // cleanup() around each test function and, for a test with a table, around each of its rows.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void reportedLook_data();
    void reportedLook();
    void groupSteps();
    void barState_data();
    void barState();
    void requestTexts_data();
    void requestTexts();

    void playPauseAndNormal();
    void speedStepsRestartAfterNormal();
    void stripSetsTheWindowsSpeed();
    void reportFromElsewhereDisablesTheBar();
    void buttonsFollowRecordsAndMode();
    void stopAllKeepsSpeedStopResetsIt();
    void timelineMovesTheWindow();
    void soundFollowsTheCurrentWindow();
    void reverseOnlyOnOwnDevices();
    void closeAllWindowsKeepsOrClearsRows();
    void playAllLocksTheDay();
    void stripOpensBelowItsButton();
    void groupPlaysWindowsWithRecords();
    void groupSpeedSteps();
    void groupPauseNormalAndPosition_data();
    void groupPauseNormalAndPosition();
    void groupStopClosesTheGroup();
    void groupRefusedClosesItsWindows();
    void groupEndsWhenItsDeviceGoes_data();
    void groupEndsWhenItsDeviceGoes();
    void stopAllEndsTheGroup();
    void stopAllWithoutGroupStopsPlayingWindows();
    void treeAndWindowsSelectEachOther();

private:
    std::unique_ptr<Widget_Playback> makePage();
    // The channel is an index into m_channels, from 0 to 3. Without records the window has a
    // channel but no span in its timeline row, which is how the tests make a window that group
    // play and play all must skip.
    Widget_Playback_Video *bind(int window, int channel, bool withRecords = true);
    QStringList sentOperations() const;
    QList<QJsonObject> sentControls() const;
    KtCalendar *dayCalendar() const;
    QString lastNotice() const;

    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<DeviceIteminfo> m_recorder;
    // A plain pointer, since the recorder works with the same object. cleanupTestCase() deletes it
    // by hand after the recorder is gone.
    tstplaybackcontrol::SoundProbeDevice *m_device = nullptr;
    QList<ktChannelData *> m_channels;
    // Stays null in the tests of the plain rules, so those must not call bind(), dayCalendar() or
    // anything else that reaches through the page.
    std::unique_ptr<Widget_Playback> m_page;
};

// A failed check in here makes QTest skip all the test functions, so the conditions they share are
// verified once at this point.
void tst_Widget_Playback_Control::initTestCase()
{
    using namespace tstplaybackcontrol;
    // The environment variable has to name the source tree. If it is unset, the path starts at
    // "/resources" and the check of the text ids below stops the run.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // These are the ids the tests compare tooltips and notices with. If a text were missing, both
    // sides of such a comparison could be empty and the test would pass without proving anything.
    for (int id : {178, 193, 256, 1147})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // Long show times keep a notice from running out between the action that raises it and the
    // check that reads its text or its kind.
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    qRegisterMetaType<ktChannelData *>();

    m_recorder = std::make_unique<DeviceIteminfo>(false);
    m_device = new SoundProbeDevice;
    playbacktest::bindRecorder(m_recorder.get(), recorderId, m_device);
    // Set once for all tests, so that the reverse test varies nothing but the recorder's
    // FactoryType.
    m_recorder->m_ParamWrap->m_LoginRsp.insert(QStringLiteral("support_backward_play"), 1);
    // Gives ids 700 to 703 and channel numbers 1 to 4. The tests use the list index: bind(2, 1)
    // shows id 701, number 2, "Camera 2", in window 2.
    for (int number = 0; number < 4; ++number) {
        auto *channel = new ktChannelData(this);
        channel->m_id = qulonglong(700 + number);
        channel->m_deviceId = recorderId;
        channel->m_channelNo = qulonglong(number + 1);
        channel->setName(QStringLiteral("Camera %1").arg(number + 1));
        m_channels << channel;
    }
    // The administrator may play back and download every channel.
    auto *user = new KTUser;
    user->ID = 1;
    user->Type = 0;
    QVERIFY(Model_ServiceLocator::setCurrentUser(user) != nullptr);
}

void tst_Widget_Playback_Control::init()
{
    // Needed because groupPauseNormalAndPosition() may leave its brand set. It comes before
    // makePage(), so the page is also built under the neutral brand.
    tstplaybackcontrol::useBrand(QString());
    m_recorder->FactoryType = 0;
    // QCOMPARE and QVERIFY leave a test function at the first failure, so a test that sets a
    // refusal may never reach the line that takes it back. Resetting the switches here keeps one
    // failure from spreading to the tests after it.
    m_device->refuseOpen = false;
    m_device->refuseSync = false;
    m_device->controlResult = 0;
    m_device->seekResult = 0;
    m_device->soundResult = 0;
    // The counts in cleanup() cover a single test, so the number of opened streams and the lists
    // of closed streams and groups have to start empty together.
    m_device->opened = 0;
    m_device->openOptions.clear();
    m_device->openUsers.clear();
    m_device->closed.clear();
    m_device->controls.clear();
    m_device->seeks.clear();
    m_device->soundCalls.clear();
    m_device->volumes.clear();
    // Several tests expect the handle of their first group to be 0x9001, so the device has to
    // start over for each of them.
    m_device->syncGroups.clear();
    m_device->soundHandles.clear();
    m_device->volumeHandles.clear();
    // Replaces whatever notice the previous test left. Without it, a check of the notice text or
    // of the failure look could pass on an old message.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
    // The plain rules need no page.
    const QByteArray name(QTest::currentTestFunction());
    if (name != "reportedLook" && name != "groupSteps" && name != "barState" && name != "requestTexts")
        m_page = makePage();
}

void tst_Widget_Playback_Control::cleanup()
{
    // The windows close while the page still exists, because the counts below need their close
    // calls already recorded. After a plain rule test there is no page and all counts are zero.
    if (m_page) {
        m_page->closeAllWindows(true);
        m_page.reset();
    }
    // Every stream is closed again, by its window or by its group.
    int groupMembers = 0;
    // A group closes the streams of its members, so those never appear one by one in the closed
    // list. They are counted here and taken off the balance below.
    for (const QList<void *> &group : qAsConst(m_device->syncGroups))
        groupMembers += group.size();
    // Groups and single streams share one closed list and are told apart by value: handles from
    // 0x9000 upwards are groups, so a window's stream must stay below that.
    const int groupsClosed = int(std::count_if(m_device->closed.cbegin(), m_device->closed.cend(),
                                               [](void *h) { return quintptr(h) >= 0x9000; }));
    QCOMPARE(groupsClosed, m_device->syncGroups.size());
    // Two windows in one group: 2 opened, closed holds the group alone, so 2 - (1 - 1) - 2 = 0. A
    // refused group: 2 opened, both closed by their windows, so 2 - 2 - 0 = 0. A forgotten stream
    // leaves a positive rest, a stream closed twice a negative one.
    QCOMPARE(m_device->opened - (m_device->closed.size() - groupsClosed) - groupMembers, 0);
}

void tst_Widget_Playback_Control::cleanupTestCase()
{
    tstplaybackcontrol::useBrand(QString());
    // The order matters from here on. The recorder is unbound, drops its pointer to the connection
    // and is destroyed, then the device goes, so no step leaves a pointer to something already
    // deleted. The locator goes last, after the current user has been cleared through it.
    playbacktest::unbindRecorder();
    m_recorder->m_conn = nullptr;
    m_recorder.reset();
    delete m_device;
    Model_ServiceLocator::setCurrentUser(nullptr);
    m_locator.reset();
}

// The page gets a size but is not shown. Its children are then not visible whatever their own
// state is, which is why the tests ask isHidden() about the volume control: that tells whether the
// control itself was hidden.
std::unique_ptr<Widget_Playback> tst_Widget_Playback_Control::makePage()
{
    auto page = std::make_unique<Widget_Playback>();
    page->resize(1246, 572);
    return page;
}

Widget_Playback_Video *tst_Widget_Playback_Control::bind(int window, int channel, bool withRecords)
{
    Widget_Playback_Video *video = m_page->playbackWindows().at(window);
    video->bindChannel(m_channels.at(channel));
    // The span covers the whole day of the test records. Its date is the one a single window puts
    // into its position request, as timelineMovesTheWindow() checks.
    video->setPlaybackSpan(QStringLiteral("2026-01-02 00:00:00"), QStringLiteral("2026-01-02 23:59:59"),
                           QStringLiteral("main stream"), 4294967295LL);
    // The record goes into the row with the window's number, not the channel's. After bind(2, 1)
    // it is row 2 that has a span.
    if (withRecords)
        m_page->timeline()->addRecordSpan(window, tstplaybackcontrol::span(10, 11), 1);
    return video;
}

// Holds the requests sent since m_device->controls was last cleared. One that cannot be parsed
// still takes its place as an empty object, so it upsets the count instead of vanishing.
QList<QJsonObject> tst_Widget_Playback_Control::sentControls() const
{
    QList<QJsonObject> objects;
    for (const QByteArray &json : m_device->controls)
        objects << QJsonDocument::fromJson(json).object();
    return objects;
}

// One entry for each request in the order sent, empty where the key is missing. Comparing the
// whole list therefore catches extra, missing and reordered requests alike.
QStringList tst_Widget_Playback_Control::sentOperations() const
{
    QStringList operations;
    for (const QJsonObject &object : sentControls())
        operations << object.value(QStringLiteral("operation type")).toString();
    return operations;
}

// The calendar inside the period field's pop-up. The tests read the day lock from whether it is
// enabled: disabled while a window plays, enabled again after the last one stops.
KtCalendar *tst_Widget_Playback_Control::dayCalendar() const
{
    return m_page->form()->periodLineEdit->popup()->calendar();
}

QString tst_Widget_Playback_Control::lastNotice() const
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

void tst_Widget_Playback_Control::reportedLook_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("playState");
    QTest::addColumn<bool>("showPause");
    QTest::addColumn<int>("state");
    // The numbers are the play button's states used throughout: 0 for nothing playing, 1 for
    // paused or any speed but normal, 2 for normal speed. The pause picture needs both a playing
    // stream and state 2, while the state is handed on unchanged in all four rows.
    QTest::newRow("playing at normal speed") << true << 2 << true << 2;
    QTest::newRow("playing at another speed") << true << 1 << false << 1;
    QTest::newRow("stream closed, state left at 2") << false << 2 << false << 2;
    QTest::newRow("stopped") << false << 0 << false << 0;
}

void tst_Widget_Playback_Control::reportedLook()
{
    QFETCH(bool, playing);
    QFETCH(int, playState);
    QFETCH(bool, showPause);
    QFETCH(int, state);
    const PlaybackControl::PlayButtonLook look = PlaybackControl::reportedLook(playing, playState);
    QCOMPARE(look.showPause, showPause);
    QCOMPARE(look.state, state);
}

void tst_Widget_Playback_Control::groupSteps()
{
    using namespace PlaybackControl;
    QList<int> faster;
    // Each code is noted before the step, so the list starts with the first one. Codes 6 to 9
    // stand for 2x, 4x, 8x and 16x, and after 9 comes 6 again.
    for (int code = 6, i = 0; i < 6; ++i, code = nextGroupFaster(code))
        faster << code;
    QCOMPARE(faster, (QList<int>{6, 7, 8, 9, 6, 7}));
    QList<int> slower;
    // The slower codes run downwards: 4 is 1/2, 3 is 1/4, 2 is 1/8 and 1 is 1/16, then 4 again.
    for (int code = 4, i = 0; i < 6; ++i, code = nextGroupSlower(code))
        slower << code;
    QCOMPARE(slower, (QList<int>{4, 3, 2, 1, 4, 3}));
    // The range reaches past both ends and across the middle. Codes 0, 5, 10 and 11 must belong to
    // neither direction, 5 being normal speed.
    for (int code = 0; code <= 11; ++code) {
        QCOMPARE(isGroupFasterCode(code), code >= 6 && code <= 9);
        QCOMPARE(isGroupSlowerCode(code), code >= 1 && code <= 4);
    }
}

void tst_Widget_Playback_Control::barState_data()
{
    using tstplaybackcontrol::input;
    using tstplaybackcontrol::state;
    QTest::addColumn<PlaybackControl::BarInput>("in");
    QTest::addColumn<PlaybackControl::BarState>("expected");
    //                                                         records sync  smart  cur    any    download
    QTest::newRow("no records, nothing plays") << input(false, false, false, false, false, true) << state("h");
    // Outside synchronous mode and smart search the bar follows the current window, so a stream in
    // another window enables nothing.
    QTest::newRow("no records, another window plays")
        << input(false, false, false, false, true, true) << state("h");
    QTest::newRow("records, current stopped, may download")
        << input(true, false, false, false, false, true) << state("PSDCh");
    // Download and clip hang on the same right: compared with the row before, both letters go and
    // play and stop remain.
    QTest::newRow("records, current stopped, no download right")
        << input(true, false, false, false, false, false) << state("PSh");
    QTest::newRow("records, current plays")
        << input(true, false, false, true, true, true) << state("PSVDCF1XR+-");
    // A group's member sound stays reachable, but the volume pop-up closes.
    QTest::newRow("sync, records, current plays: no reverse, single, fisheye")
        << input(true, true, false, true, true, true) << state("PSVDCX+-h");
    QTest::newRow("sync, records, stopped") << input(true, true, false, false, false, false) << state("PSh");
    // Play and stop stay enabled although there are no records, so that a running group can still
    // be paused and ended.
    QTest::newRow("sync, no records, group plays") << input(false, true, false, false, true, true) << state("PSh");
    QTest::newRow("sync, no records, nothing plays")
        << input(false, true, false, false, false, true) << state("h");
    // In smart search a stream in any window is enough for sound, single frame, reverse and the
    // speed steps. The speed strip, download, clip and fisheye stay off, and the volume control is
    // hidden.
    QTest::newRow("smart search, no records, a window plays")
        << input(false, false, true, false, true, true) << state("PSV1R+-h");
    QTest::newRow("smart search, no records, nothing plays")
        << input(false, false, true, false, false, true) << state("h");
}

void tst_Widget_Playback_Control::barState()
{
    QFETCH(PlaybackControl::BarInput, in);
    QFETCH(PlaybackControl::BarState, expected);
    const PlaybackControl::BarState actual = PlaybackControl::barState(in);
    // Compared as letters, so a failure prints two short texts such as "PSDCh" and "PSh" that show
    // at once which buttons differ.
    QCOMPARE(tstplaybackcontrol::letters(actual), tstplaybackcontrol::letters(expected));
}

void tst_Widget_Playback_Control::requestTexts_data()
{
    // "keys" must be in alphabetical order, since that is how QJsonObject::keys() returns them.
    // "first" is the expected time or operation text. An invalid "brand" means that the request
    // must not carry the brand key.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QVariant>("brand");
    using PlaybackControl::operationRequest;
    using PlaybackControl::positionRequest;
    // Month, day and second have one digit each, so the expected "2026-03-04 10:30:05" also proves
    // the padding with zeros.
    const QDateTime at(QDate(2026, 3, 4), QTime(10, 30, 5));
    // The second argument tells a window's request from a group's. A window's request always names
    // the brand, true or false, while a group's leaves the key out even in the brand build, as the
    // "group speed" row shows.
    QTest::newRow("window pause") << operationRequest("pause", true, false)
                                  << QStringList{"isBrand102", "operation type"} << "pause" << QVariant(false);
    QTest::newRow("window speed, brand build") << operationRequest("2 times faster", true, true)
                                               << QStringList{"isBrand102", "operation type"} << "2 times faster"
                                               << QVariant(true);
    QTest::newRow("group speed, brand build") << operationRequest("8 times slower", false, true)
                                              << QStringList{"operation type"} << "8 times slower" << QVariant();
    QTest::newRow("position") << positionRequest(at, false) << QStringList{"curDateTime", "isBrand102"}
                              << "2026-03-04 10:30:05" << QVariant(false);
    QTest::newRow("position, brand build") << positionRequest(at, true) << QStringList{"curDateTime", "isBrand102"}
                                           << "2026-03-04 10:30:05" << QVariant(true);
}

void tst_Widget_Playback_Control::requestTexts()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, keys);
    QFETCH(QString, first);
    QFETCH(QVariant, brand);
    // One line, as the device layer reads it, ending in its line feed.
    QVERIFY(text.endsWith('\n'));
    QCOMPARE(text.count('\n'), 1);
    const QJsonObject object = tstplaybackcontrol::parsed(text);
    // The full key list is compared, so an extra key fails as well. This is also what proves the
    // brand key absent in the row whose brand is invalid and skips the last check.
    QCOMPARE(object.keys(), keys);
    QCOMPARE(object.value(keys.contains("curDateTime") ? "curDateTime" : "operation type").toString(), first);
    if (brand.isValid())
        QCOMPARE(object.value("isBrand102").toBool(), brand.toBool());
}

void tst_Widget_Playback_Control::playPauseAndNormal()
{
    using tstplaybackcontrol::image;
    Ui::Widget_Playback *ui = m_page->form();
    Widget_Playback_Video *video = bind(0, 0);
    video->setSelected(true);
    QCOMPARE(m_page->currentVideo, video);
    QCOMPARE(m_page->playButton(), 0);

    // The same button is clicked three times and does something else each time: from state 0 it
    // opens the stream, from 2 it pauses, from 1 it returns to normal speed.
    ui->m_pBtnPlay->click();
    QVERIFY(video->isPlaying());
    QCOMPARE(m_page->playButton(), 2);
    QCOMPARE(image(ui->m_pBtnPlay), QStringLiteral("playback/Pause"));
    QCOMPARE(ui->m_pBtnPlay->toolTip(), LanguageTable::text(178));
    QVERIFY(!dayCalendar()->isEnabled());

    // Drops what starting the stream may have sent, so that the pause is the one request left to
    // compare.
    m_device->controls.clear();
    ui->m_pBtnPlay->click();
    QCOMPARE(sentOperations(), QStringList{"pause"});
    QVERIFY(sentControls().first().contains("isBrand102"));
    QVERIFY(video->isPaused());
    QCOMPARE(m_page->playButton(), 1);
    QCOMPARE(image(ui->m_pBtnPlay), QStringLiteral("playback/Play"));
    QCOMPARE(ui->m_pBtnPlay->toolTip(), LanguageTable::text(193));

    // Once for normal speed, once more from setting speed code 5.
    m_device->controls.clear();
    ui->m_pBtnPlay->click();
    QCOMPARE(sentOperations(), (QStringList{"normal", "normal"}));
    QCOMPARE(m_page->playButton(), 2);
    QCOMPARE(image(ui->m_pBtnPlay), QStringLiteral("playback/Pause"));
    QCOMPARE(image(ui->m_pBtnPlayControl), QStringLiteral("playback/faster_nor"));
    // Code 5 is normal speed, the middle between the slower codes 1 to 4 and the faster codes 6 to
    // 9.
    QCOMPARE(m_page->speedStrip()->checkedSpeed(), uchar(5));
}

void tst_Widget_Playback_Control::speedStepsRestartAfterNormal()
{
    using tstplaybackcontrol::image;
    Ui::Widget_Playback *ui = m_page->form();
    Widget_Playback_Video *video = bind(0, 0);
    video->setSelected(true);
    ui->m_pBtnPlay->click();
    QCOMPARE(m_page->playButton(), 2);
    m_device->controls.clear();

    // Any speed but normal puts the button in state 1, so the next click on play means normal
    // speed and not pause.
    ui->m_pBtnFaster->click();
    QCOMPARE(m_page->playButton(), 1);
    ui->m_pBtnFaster->click();
    ui->m_pBtnFaster->click();
    QCOMPARE(sentOperations(), (QStringList{"2 times faster", "4 times faster", "8 times faster"}));
    // Steps leave the speed picture and the strip to the strip and to stops.
    QCOMPARE(image(ui->m_pBtnPlayControl), QStringLiteral("playback/faster_nor"));
    QCOMPARE(m_page->speedStrip()->checkedSpeed(), uchar(5));

    ui->m_pBtnPlay->click();
    QCOMPARE(m_page->playButton(), 2);
    // Cleared after the play click, so its own two "normal" requests are not in the list. The play
    // click between the steps below adds the two that are.
    m_device->controls.clear();
    // After normal speed the steps start again at 2x, and the slower steps at 1/2.
    ui->m_pBtnFaster->click();
    ui->m_pBtnPlay->click();
    ui->m_pBtnSlower->click();
    ui->m_pBtnSlower->click();
    QCOMPARE(sentOperations(),
             (QStringList{"2 times faster", "normal", "normal", "2 times slower", "4 times slower"}));
    QCOMPARE(m_page->playButton(), 1);

    // A refused step still shows the play picture.
    ui->m_pBtnPlay->click();
    m_device->controlResult = -1;
    ui->m_pBtnSlower->click();
    QCOMPARE(m_page->playButton(), 1);
    // Taken back at once, because the single frame part needs a device that accepts requests
    // again.
    m_device->controlResult = 0;

    // Single frame: one step, button in its "not normal" state.
    ui->m_pBtnPlay->click();
    m_device->controls.clear();
    ui->m_pBtnPlaySingle->click();
    // Both requests come from the one click: the window goes to normal speed first and then takes
    // its step.
    QCOMPARE(sentOperations(), (QStringList{"normal", "single frame"}));
    QCOMPARE(m_page->playButton(), 1);
    QCOMPARE(m_page->speedStrip()->checkedSpeed(), uchar(5));
}

void tst_Widget_Playback_Control::stripSetsTheWindowsSpeed()
{
    using tstplaybackcontrol::image;
    Ui::Widget_Playback *ui = m_page->form();
    Widget_Playback_Video *video = bind(0, 0);
    video->setSelected(true);
    ui->m_pBtnPlay->click();
    m_device->controls.clear();

    // speedButton() takes the speed code, not the factor. For code 8 the two happen to be the
    // same, while code 9 means 16x. The picture names use the factor, as in "faster_16".
    m_page->speedStrip()->speedButton(8)->click();
    QCOMPARE(sentOperations(), QStringList{"8 times faster"});
    QCOMPARE(video->currentSpeed(), 8);
    QCOMPARE(m_page->playButton(), 1);
    QCOMPARE(image(ui->m_pBtnPlayControl), QStringLiteral("playback/faster_8"));
    QCOMPARE(m_page->speedStrip()->checkedSpeed(), uchar(8));

    // A refused speed keeps the picture of the speed the window kept.
    m_device->controlResult = -1;
    // Code 2 would be 8 times slower. The refusal must leave the window's speed and the picture at
    // code 8.
    m_page->speedStrip()->speedButton(2)->click();
    QCOMPARE(video->currentSpeed(), 8);
    QCOMPARE(image(ui->m_pBtnPlayControl), QStringLiteral("playback/faster_8"));
    m_device->controlResult = 0;

    m_page->speedStrip()->speedButton(5)->click();
    QCOMPARE(image(ui->m_pBtnPlayControl), QStringLiteral("playback/faster_nor"));
    QCOMPARE(m_page->speedStrip()->checkedSpeed(), uchar(5));
}

void tst_Widget_Playback_Control::reportFromElsewhereDisablesTheBar()
{
    Ui::Widget_Playback *ui = m_page->form();
    Widget_Playback_Video *video = bind(0, 0);
    video->setSelected(true);
    ui->m_pBtnPlay->click();
    QVERIFY(ui->m_pBtnFaster->isEnabled());
    // A window's report sets the play button by the window's own state.
    video->setPlaySpeed(7);
    QCOMPARE(m_page->playButton(), 1);
    QCOMPARE(m_page->speedStrip()->checkedSpeed(), uchar(7));
    // Selecting the window again shows the speed the window kept and must not put the strip back
    // to normal.
    video->setSelected(true);
    QCOMPARE(m_page->speedStrip()->checkedSpeed(), uchar(7));

    // A report that comes from no window leaves the bar as for no records.
    m_page->updateSpeed(6);
    QVERIFY(!ui->m_pBtnPlay->isEnabled());
    QVERIFY(!ui->m_pBtnFaster->isEnabled());
    // The strip keeps the 7 of the window's own report and does not take over the 6 passed in
    // here.
    QCOMPARE(m_page->speedStrip()->checkedSpeed(), uchar(7));
}

void tst_Widget_Playback_Control::buttonsFollowRecordsAndMode()
{
    Ui::Widget_Playback *ui = m_page->form();
    // Uses the same letters in the same order as letters(), but read from the real buttons. There
    // is no "h": the volume control is checked on its own.
    const auto enabled = [ui] {
        QString e;
        const std::pair<QWidget *, char> all[] = {
            {ui->m_pBtnPlay, 'P'},     {ui->m_pBtnStop, 'S'},      {ui->m_pBtnSound, 'V'},
            {ui->m_pBtnDownload, 'D'}, {ui->m_pBtnClipVideo, 'C'}, {ui->m_pBtnFisheye, 'F'},
            {ui->m_pBtnPlaySingle, '1'}, {ui->m_pBtnPlayControl, 'X'}, {ui->m_pBtnReverse, 'R'},
            {ui->m_pBtnFaster, '+'},   {ui->m_pBtnSlower, '-'}};
        for (const auto &one : all)
            if (one.first->isEnabled())
                e += QLatin1Char(one.second);
        return e;
    };
    // Built for a window without records.
    QCOMPARE(enabled(), QString());

    Widget_Playback_Video *video = bind(0, 0);
    video->setSelected(true);
    m_page->updateButtonStates(true);
    QCOMPARE(enabled(), QStringLiteral("PSDC"));
    ui->m_pBtnPlay->click();
    // Shown by hand, so the test can tell that the bar leaves it open while the current window
    // plays and that the stop hides it.
    ui->m_volWid->show();
    m_page->updateButtonStates(true);
    QCOMPARE(enabled(), QStringLiteral("PSVDCF1XR+-"));
    QVERIFY(!ui->m_volWid->isHidden());
    ui->m_pBtnStop->click();
    QVERIFY(ui->m_volWid->isHidden());

    // Synchronous mode: the group has no reverse, single frame or fisheye.
    m_page->toggleSyncMode(true);
    QVERIFY(m_page->isSyncMode());
    m_page->updateButtonStates(true);
    QCOMPARE(enabled(), QStringLiteral("PSDC"));
    m_page->playVideo();
    QVERIFY(video->isPlaying());
    m_page->updateButtonStates(true);
    QCOMPARE(enabled(), QStringLiteral("PSVDCX+-"));
    // The window plays on while the page is told there are no records. Play and stop must stay for
    // the group, and they go once the group has stopped.
    m_page->updateButtonStates(false);
    QCOMPARE(enabled(), QStringLiteral("PS"));
    m_page->stopVideo();
    m_page->updateButtonStates(false);
    QCOMPARE(enabled(), QString());
}

void tst_Widget_Playback_Control::stopAllKeepsSpeedStopResetsIt()
{
    using tstplaybackcontrol::image;
    Ui::Widget_Playback *ui = m_page->form();
    Widget_Playback_Video *first = bind(0, 0);
    Widget_Playback_Video *second = bind(1, 1);
    first->setSelected(true);
    ui->m_pBtnPlayAll->click();
    QVERIFY(first->isPlaying() && second->isPlaying());
    // The strip sets the current window alone, here to 8x. A picture and a strip away from normal
    // are what make the next checks telling.
    m_page->speedStrip()->speedButton(8)->click();
    ui->m_volWid->show();
    // No current window to report its speed once it stops: what the bar
    // shows afterwards is the page's own doing.
    first->setSelected(false);
    QVERIFY(m_page->currentVideo == nullptr);

    ui->m_pBtnStopAll->click();
    QVERIFY(!first->isPlaying() && !second->isPlaying());
    QCOMPARE(m_page->playButton(), 0);
    // Stopping everything leaves the picture and the strip at 8x. The stop of the current window
    // further down puts both back to normal, code 5.
    QCOMPARE(image(ui->m_pBtnPlayControl), QStringLiteral("playback/faster_8"));
    QCOMPARE(m_page->speedStrip()->checkedSpeed(), uchar(8));
    QVERIFY(dayCalendar()->isEnabled());
    QVERIFY(ui->m_volWid->isHidden());

    ui->m_pBtnPlayAll->click();
    first->setSelected(true);
    m_page->speedStrip()->speedButton(8)->click();
    first->setSelected(false);
    first->setSelected(true);
    ui->m_pBtnStop->click();
    QVERIFY(!first->isPlaying());
    QCOMPARE(m_page->playButton(), 0);
    QCOMPARE(image(ui->m_pBtnPlayControl), QStringLiteral("playback/faster_nor"));
    QCOMPARE(m_page->speedStrip()->checkedSpeed(), uchar(5));
    // Another window still plays: the day stays locked.
    QVERIFY(second->isPlaying());
    // The lock belongs to all windows together, so it opens with the last stream that stops and
    // not with the first.
    QVERIFY(!dayCalendar()->isEnabled());
    second->setSelected(true);
    ui->m_pBtnStop->click();
    QVERIFY(dayCalendar()->isEnabled());
}

void tst_Widget_Playback_Control::timelineMovesTheWindow()
{
    Widget_Playback_Video *first = bind(0, 0);
    Widget_Playback_Video *second = bind(1, 1);
    first->setSelected(true);
    // A release on row 1 moves window 1, opening its stream first.
    emit m_page->timeline()->SendChangePos(QTime(10, 20, 30), 1);
    QVERIFY(second->isPlaying());
    // The row decides, not the selection: window 0 is the current one and still must not start.
    QVERIFY(!first->isPlaying());
    QCOMPARE(m_device->seeks.size(), 1);
    const QJsonObject seek = QJsonDocument::fromJson(m_device->seeks.first()).object();
    QCOMPARE(seek.value("curDateTime").toString(), QStringLiteral("2026-01-02 10:20:30"));
    QVERIFY(seek.contains("isBrand102"));
    // Row -1 names no window, so the number of position requests stays at one.
    m_page->changePlayPos(QTime(10, 40, 0), -1);
    QCOMPARE(m_device->seeks.size(), 1);
}

void tst_Widget_Playback_Control::soundFollowsTheCurrentWindow()
{
    using tstplaybackcontrol::image;
    Ui::Widget_Playback *ui = m_page->form();
    Widget_Playback_Video *first = bind(0, 0);
    Widget_Playback_Video *second = bind(1, 1);
    first->setSelected(true);
    // Nothing plays: the sound button opens no volume control.
    m_page->onBtnSoundClicked();
    QVERIFY(ui->m_volWid->isHidden());

    ui->m_pBtnPlayAll->click();
    ui->m_pBtnSound->setEnabled(true);
    ui->m_pBtnSound->click();
    QVERIFY(!ui->m_volWid->isHidden());
    QVERIFY(ui->m_volWid->shown);
    ui->m_volWid->slider()->setValue(60);
    // Cleared after the slider has moved, since moving it may already send a volume. What remains
    // is what switching the sound on sends.
    m_device->soundHandles.clear();
    m_device->volumes.clear();
    m_device->volumeHandles.clear();
    emit ui->m_volWid->SoundControlReq(true);
    // One call each, both for the current window, although two windows play.
    QCOMPARE(m_device->soundHandles, QList<void *>{first->playbackHandle()});
    QCOMPARE(m_device->volumeHandles, QList<void *>{first->playbackHandle()});
    QCOMPARE(m_device->volumes, QList<int>{60});
    QVERIFY(first->isSoundOn());
    QCOMPARE(image(ui->m_pBtnSound), QStringLiteral("playback/Volume"));
    QCOMPARE(ui->m_pBtnSound->toolTip(), LanguageTable::text(256));

    // The sound moves with the selection: the window that loses it goes silent, and the volume
    // requests that follow reach the new one.
    second->setSelected(true);
    QVERIFY(!first->isSoundOn());
    m_device->volumeHandles.clear();
    emit ui->m_volWid->setVolumeReq(40);
    QCOMPARE(m_device->volumeHandles, QList<void *>{second->playbackHandle()});
    m_device->soundHandles.clear();
    emit ui->m_volWid->SoundControlReq(false);
    QCOMPARE(m_device->soundHandles, QList<void *>{second->playbackHandle()});
    QCOMPARE(image(ui->m_pBtnSound), QStringLiteral("playback/Mute"));

    ui->m_pBtnSound->click();
    QVERIFY(ui->m_volWid->isHidden());
    QVERIFY(!ui->m_volWid->shown);

    // Sound on and a value other than 25, so that the reset below has something to change.
    ui->m_volWid->setSoundState(true, 80, 0, 100);
    ui->m_volWid->show();
    m_page->setSoundButtonOff();
    QVERIFY(ui->m_volWid->isHidden());
    QVERIFY(!ui->m_volWid->soundOn);
    QCOMPARE(ui->m_volWid->slider()->value(), 25);
    QCOMPARE(ui->m_volWid->valueLabel()->text(), QStringLiteral("25"));
    QCOMPARE(image(ui->m_pBtnSound), QStringLiteral("playback/Mute"));
    // The next switch-on gives the window the volume the control shows.
    m_device->volumes.clear();
    ui->m_pBtnSound->click();
    emit ui->m_volWid->SoundControlReq(true);
    QCOMPARE(m_device->volumes, QList<int>{25});
}

void tst_Widget_Playback_Control::reverseOnlyOnOwnDevices()
{
    Ui::Widget_Playback *ui = m_page->form();
    Widget_Playback_Video *video = bind(0, 0);
    video->setSelected(true);
    ui->m_pBtnPlay->click();
    m_device->controls.clear();

    m_recorder->FactoryType = 1;
    // Called directly so that the check inside reverseVideo() is what refuses. Nothing may reach
    // the device, and the button has to stay in state 2 because the stream plays on at normal
    // speed.
    m_page->reverseVideo();
    QCOMPARE(lastNotice(), LanguageTable::text(1147));
    // Refused: the failure look, not the green tick.
    QCOMPARE(Model_MsgHelper::instance()->popupWindow()->shownKind(), NoticeKind::Failure);
    QVERIFY(m_device->controls.isEmpty());
    QCOMPARE(m_page->playButton(), 2);

    m_recorder->FactoryType = 0;
    ui->m_pBtnReverse->click();
    ui->m_pBtnReverse->click();
    QCOMPARE(sentOperations(), (QStringList{"2 times reverse", "4 times reverse"}));
    QCOMPARE(m_page->playButton(), 1);
}

void tst_Widget_Playback_Control::closeAllWindowsKeepsOrClearsRows()
{
    Widget_Playback_Video *first = bind(0, 0);
    // Channel 1 in window 2, so the row checks would fail if the rows were kept by channel.
    bind(2, 1);
    first->setSelected(true);
    m_page->playAll();
    m_page->closeAllWindows(false);
    QVERIFY(!first->isPlaying());
    QCOMPARE(m_page->timeline()->recordSpanCount(0), 1);
    QCOMPARE(m_page->timeline()->recordSpanCount(2), 1);
    m_page->closeAllWindows(true);
    QCOMPARE(m_page->timeline()->recordSpanCount(0), 0);
    QCOMPARE(m_page->timeline()->recordSpanCount(2), 0);
}

void tst_Widget_Playback_Control::playAllLocksTheDay()
{
    bind(0, 0);
    bind(3, 1);
    bind(5, 2, false);
    m_page->playAll();
    QVERIFY(m_page->playbackWindows().at(0)->isPlaying());
    QVERIFY(m_page->playbackWindows().at(3)->isPlaying());
    QVERIFY(!m_page->playbackWindows().at(5)->isPlaying());
    QVERIFY(!dayCalendar()->isEnabled());
}

void tst_Widget_Playback_Control::stripOpensBelowItsButton()
{
    Ui::Widget_Playback *ui = m_page->form();
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    // Opening the strip needs a page that is really on screen, since the expected place is worked
    // out in screen coordinates. This is the one test that shows the page.
    m_page->onBtnPlayControlClicked();
    Widget_Playback_PlayControl *strip = m_page->speedStrip();
    QTRY_VERIFY(strip->isVisible());
    // pos() is relative to the control bar, so it is the bar that maps it to the screen. The strip
    // opens below this corner by the button's height plus a gap of 5.
    const QPoint corner = ui->m_pControlBar->mapToGlobal(ui->m_pBtnPlayControl->pos());
    // The window's outer corner: a platform may add a frame around a pop-up.
    QVERIFY(strip->windowHandle() != nullptr);
    QCOMPARE(strip->windowHandle()->framePosition(), corner + QPoint(0, ui->m_pBtnPlayControl->height() + 5));
    // Closed by hand, so that no pop-up stays open over the tests that follow.
    strip->hide();
}

void tst_Widget_Playback_Control::groupPlaysWindowsWithRecords()
{
    Ui::Widget_Playback *ui = m_page->form();
    Widget_Playback_Video *first = bind(0, 0);
    Widget_Playback_Video *empty = bind(1, 1, false);
    Widget_Playback_Video *third = bind(2, 2);
    m_page->toggleSyncMode(true);
    ui->m_pBtnPlay->click();
    QVERIFY(first->isPlaying() && third->isPlaying());
    QVERIFY(!empty->isPlaying());
    QCOMPARE(m_device->syncGroups.size(), 1);
    // The members are in window order, and window 1, which has no records, is not among them.
    QCOMPARE(m_device->syncGroups.first(), (QList<void *>{first->playbackHandle(), third->playbackHandle()}));
    QCOMPARE(m_page->playButton(), 2);
    QVERIFY(ui->m_pBtnPlayControl->isEnabled());
    QVERIFY(!dayCalendar()->isEnabled());
    // A group that runs is not started twice; single frame and reverse stay out.
    ui->m_pBtnPlay->click();
    m_page->playVideo();
    QCOMPARE(m_device->syncGroups.size(), 1);
    // Empties the list after the click above, so that it shows only what the next three calls
    // send, which must be nothing.
    m_device->controls.clear();
    m_page->onBtnPlaySingleClicked();
    m_page->reverseVideo();
    m_page->playAll();
    QVERIFY(m_device->controls.isEmpty());
    QVERIFY(!empty->isPlaying());
}

void tst_Widget_Playback_Control::groupSpeedSteps()
{
    bind(0, 0);
    bind(1, 1);
    m_page->toggleSyncMode(true);
    m_page->playVideo();
    // Made after the group has started, so labels from the start are not counted.
    QSignalSpy labels(m_page.get(), &Widget_Playback::updateSyncSpeed);
    m_page->normalPlayVideo();
    m_device->controls.clear();
    // Five steps go once round the four speeds: 2x, 4x, 8x, 16x and 2x again. The slower steps
    // then begin at 1/2 instead of carrying on from there.
    for (int i = 0; i < 5; ++i)
        m_page->fasterVideo();
    m_page->slowerVideo();
    m_page->slowerVideo();
    QCOMPARE(sentOperations(), (QStringList{"2 times faster", "4 times faster", "8 times faster", "16 times faster",
                                            "2 times faster", "2 times slower", "4 times slower"}));
    for (const QJsonObject &control : sentControls())
        QVERIFY(!control.contains("isBrand102"));
    // One label for normal speed, five for the faster steps and two for the slower ones make
    // eight. Entry 0 is the empty text of normal speed, so entry 2 is the second faster step, 4x.
    QCOMPARE(labels.size(), 8);
    QCOMPARE(labels.at(0).at(0).toString(), QString());
    QCOMPARE(labels.at(2).at(0).toString(), QStringLiteral(">>4x"));
    QCOMPARE(labels.last().at(0).toString(), QStringLiteral(">>1/4"));
    QCOMPARE(m_page->playButton(), 1);

    // A refused step is sent again the next time; the speed picture follows
    // only the strip.
    m_device->controls.clear();
    // The slower steps above have put the faster ones back to their start, so this sends 2x. As
    // the device refuses it, the step does not move on and the next call sends 2x again.
    m_device->controlResult = -1;
    m_page->fasterVideo();
    m_device->controlResult = 0;
    m_page->fasterVideo();
    m_page->applySpeedCode(3);
    m_page->applySpeedCode(9);
    QCOMPARE(sentOperations(),
             (QStringList{"2 times faster", "2 times faster", "4 times slower", "16 times faster"}));
    QCOMPARE(tstplaybackcontrol::image(m_page->form()->m_pBtnPlayControl), QStringLiteral("playback/faster_16"));
}

void tst_Widget_Playback_Control::groupPauseNormalAndPosition_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<bool>("brand102");
    QTest::newRow("other brands") << QString() << false;
    QTest::newRow("brand 102") << QStringLiteral("BRAND_102") << true;
}

void tst_Widget_Playback_Control::groupPauseNormalAndPosition()
{
    QFETCH(QString, brand);
    QFETCH(bool, brand102);
    Widget_Playback_Video *first = bind(0, 0);
    Widget_Playback_Video *second = bind(1, 1);
    m_page->toggleSyncMode(true);
    {
        // The day alone: no search of it.
        const QSignalBlocker quiet(dayCalendar());
        // A group takes the date of its position request from this calendar, where a single window
        // uses its own span. Without this line the seek below would carry another day.
        dayCalendar()->setSelectedDate(QDate(2026, 1, 2));
    }
    m_page->playVideo();
    // Switched after the group has started and before its first request, so the brand flag in the
    // seek shows the brand in force when it is sent.
    tstplaybackcontrol::useBrand(brand);
    m_device->controls.clear();

    m_page->playOrPause();
    QVERIFY(first->isPaused() && second->isPaused());
    QCOMPARE(m_page->playButton(), 1);
    m_page->playOrPause();
    QVERIFY(!first->isPaused() && !second->isPaused());
    QCOMPARE(m_page->playButton(), 2);
    // A group sends "normal" once, where a single window sends it twice.
    QCOMPARE(sentOperations(), (QStringList{"pause", "normal"}));
    for (const QJsonObject &control : sentControls())
        QCOMPARE(control.keys(), QStringList{"operation type"});

    // A release on any row moves the whole group, on the calendar's day.
    emit m_page->timeline()->SendChangePos(QTime(10, 15, 0), 1);
    // One request moves both windows, because it goes to the group and not to each member.
    QCOMPARE(m_device->seeks.size(), 1);
    const QJsonObject seek = QJsonDocument::fromJson(m_device->seeks.first()).object();
    QCOMPARE(seek.value("curDateTime").toString(), QStringLiteral("2026-01-02 10:15:00"));
    QCOMPARE(seek.value("isBrand102").toBool(), brand102);
    QVERIFY(seek.contains("isBrand102"));
}

void tst_Widget_Playback_Control::groupStopClosesTheGroup()
{
    using tstplaybackcontrol::image;
    Ui::Widget_Playback *ui = m_page->form();
    Widget_Playback_Video *first = bind(0, 0);
    Widget_Playback_Video *second = bind(1, 1);
    first->setSelected(true);
    m_page->toggleSyncMode(true);
    // A release while no group runs starts the group first.
    emit m_page->timeline()->SendChangePos(QTime(10, 5, 0), 0);
    QCOMPARE(m_device->syncGroups.size(), 1);
    QCOMPARE(m_device->seeks.size(), 1);
    // Two steps and a chosen speed, so that the stop has step counters, a picture and a strip to
    // put back.
    m_page->fasterVideo();
    m_page->fasterVideo();
    m_page->applySpeedCode(8);

    ui->m_pBtnStop->click();
    QVERIFY(!first->isPlaying() && !second->isPlaying());
    QCOMPARE(m_device->closed.last(), reinterpret_cast<void *>(quintptr(0x9001)));
    QCOMPARE(m_page->playButton(), 0);
    QCOMPARE(image(ui->m_pBtnPlayControl), QStringLiteral("playback/faster_nor"));
    QCOMPARE(m_page->speedStrip()->checkedSpeed(), uchar(5));
    QVERIFY(dayCalendar()->isEnabled());
    // The next group steps from 2x again; stop without a group does nothing.
    ui->m_pBtnStop->click();
    m_page->playVideo();
    // The second stop click found no group and closed nothing. A new group can start as usual and
    // gets the next handle, 0x9002.
    QCOMPARE(m_device->syncGroups.size(), 2);
    m_device->controls.clear();
    m_page->fasterVideo();
    m_page->slowerVideo();
    QCOMPARE(sentOperations(), (QStringList{"2 times faster", "2 times slower"}));
    ui->m_pBtnStopAll->setEnabled(true);
    m_page->stopAll();
    QVERIFY(!first->isPlaying());
    QCOMPARE(m_device->closed.last(), reinterpret_cast<void *>(quintptr(0x9002)));
}

void tst_Widget_Playback_Control::groupRefusedClosesItsWindows()
{
    Widget_Playback_Video *first = bind(0, 0);
    Widget_Playback_Video *second = bind(1, 1);
    m_page->toggleSyncMode(true);
    m_device->refuseSync = true;
    m_page->playVideo();
    QVERIFY(m_device->syncGroups.isEmpty());
    // The windows open their streams before the device is asked for the group, so a refusal comes
    // when there are already two streams to close.
    QCOMPARE(m_device->opened, 2);
    // Both streams are closed again by their windows; the mode can change.
    QCOMPARE(m_device->closed.size(), 2);
    QVERIFY(!first->isPlaying() && !second->isPlaying());
    // The refusal ends the streams, not the mode: the windows stay set for synchronous play until
    // the page leaves it below.
    QVERIFY(first->isSyncPlay());
    QCOMPARE(m_page->playButton(), 0);
    QVERIFY(dayCalendar()->isEnabled());
    m_page->toggleSyncMode(false);
    QVERIFY(!m_page->isSyncMode());
}

void tst_Widget_Playback_Control::groupEndsWhenItsDeviceGoes_data()
{
    QTest::addColumn<bool>("logout");
    QTest::newRow("record links closed") << false;
    QTest::newRow("device logged out") << true;
}

// The group's members stop when their device goes, as windows of their own
// do; once the last one stopped the group ends as at the operator's stop:
// closed once, its clock and speed reset, the bar back to play, with a
// failure notice.
void tst_Widget_Playback_Control::groupEndsWhenItsDeviceGoes()
{
    QFETCH(bool, logout);
    Ui::Widget_Playback *ui = m_page->form();
    Widget_Playback_Video *first = bind(0, 0);
    Widget_Playback_Video *second = bind(1, 1);
    m_page->toggleSyncMode(true);
    m_page->playVideo();
    QVERIFY(m_page->hasSyncGroup());
    // Moves the button to state 1 and the steps off their start, so that the reset at the end can
    // be seen.
    m_page->fasterVideo();
    QCOMPARE(m_page->playButton(), 1);
    // The status text that makes a window treat its link as closed. It has to match letter for
    // letter.
    const QByteArray closed =
        QJsonDocument(QJsonObject{{QStringLiteral("status"), QStringLiteral("preivew closed")}}).toJson();
    // Posts the event and delivers it at once, so the window has reacted when the lambda returns.
    // The event is made with new because the event queue takes ownership of it.
    const auto closeLink = [&](Widget_Playback_Video *window) {
        QCoreApplication::postEvent(window, new QDevDataEvent(DevOpCode::RemotePlayback, closed.constData(), window));
        QCoreApplication::sendPostedEvents(window, DevOpCode::RemotePlayback);
    };

    if (logout) {
        // Reaches both members through the recorder, so here they stop together, while the other
        // branch stops them one after the other.
        emit m_recorder->DevLogout(tstplaybackcontrol::recorderId, -1);
    } else {
        // One member's link: the other still plays in the group.
        closeLink(first);
        QVERIFY(!first->isPlaying() && second->isPlaying());
        QVERIFY(m_page->hasSyncGroup());
        // The stopped member does not close its stream itself. It still belongs to the group,
        // which closes it together with the others.
        QVERIFY(m_device->closed.isEmpty());
        QVERIFY(ui->m_pBtnStopAll->isEnabled());
        closeLink(second);
    }
    QVERIFY(!first->isPlaying() && !second->isPlaying());
    QVERIFY(!m_page->hasSyncGroup());
    // The group only: it closes its members' streams.
    QCOMPARE(m_device->closed, QList<void *>{reinterpret_cast<void *>(quintptr(0x9001))});
    QCOMPARE(m_page->playButton(), 0);
    // The next faster code is 6 and the next slower code is 4, so the steps begin at 2x and 1/2
    // again.
    QCOMPARE(m_page->syncSpeedSteps(), qMakePair(6, 4));
    QVERIFY(!ui->m_pBtnStopAll->isEnabled());
    QVERIFY(dayCalendar()->isEnabled());
    QCOMPARE(Model_MsgHelper::instance()->popupWindow()->shownKind(), NoticeKind::Failure);
    m_page->toggleSyncMode(false);
    QVERIFY(!m_page->isSyncMode());
}

// In synchronous mode Stop All is there while the group plays and ends it.
void tst_Widget_Playback_Control::stopAllEndsTheGroup()
{
    Ui::Widget_Playback *ui = m_page->form();
    Widget_Playback_Video *first = bind(0, 0);
    Widget_Playback_Video *second = bind(1, 1);
    m_page->toggleSyncMode(true);
    // In synchronous mode the button depends on a running group, and there is none yet.
    QVERIFY(!ui->m_pBtnStopAll->isEnabled());
    m_page->playVideo();
    QVERIFY(m_page->hasSyncGroup());
    QVERIFY(ui->m_pBtnStopAll->isEnabled());
    ui->m_pBtnStopAll->click();
    QVERIFY(!first->isPlaying() && !second->isPlaying());
    QVERIFY(!m_page->hasSyncGroup());
    // The group's handle is the only one closed. If the windows closed their streams as well, the
    // list would be longer and the balance in cleanup() would turn negative.
    QCOMPARE(m_device->closed, QList<void *>{reinterpret_cast<void *>(quintptr(0x9001))});
    QCOMPARE(m_page->playButton(), 0);
    QVERIFY(!ui->m_pBtnStopAll->isEnabled());
    // Out of the mode it is there again.
    m_page->toggleSyncMode(false);
    QVERIFY(ui->m_pBtnStopAll->isEnabled());
}

void tst_Widget_Playback_Control::stopAllWithoutGroupStopsPlayingWindows()
{
    Widget_Playback_Video *first = bind(0, 0);
    Widget_Playback_Video *second = bind(1, 1);
    m_page->toggleSyncMode(true);
    // Windows opened in synchronous mode without a group to drive them.
    QVERIFY(first->play());
    QVERIFY(second->play());
    QVERIFY(first->isSyncPlay());
    // stopVideo() speaks to the group in this mode. Without one it does nothing, and the streams
    // play on.
    m_page->stopVideo();
    QVERIFY(first->isPlaying());
    m_page->stopAll();
    QVERIFY(!first->isPlaying() && !second->isPlaying());
    // Two closes for two windows: with no group, stopAll() has each playing window close its own
    // stream.
    QCOMPARE(m_device->closed.size(), 2);
    QCOMPARE(m_page->playButton(), 0);
    QVERIFY(dayCalendar()->isEnabled());
    m_page->toggleSyncMode(false);
    QVERIFY(!m_page->isSyncMode());
}

void tst_Widget_Playback_Control::treeAndWindowsSelectEachOther()
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    QVERIFY(tree != nullptr);
    // The shared tree may already have the group with id 1, so it is created only where it is
    // missing.
    ktGroupData *all = tree->findGroup(1);
    if (all == nullptr) {
        all = new ktGroupData;
        all->m_id = 1;
        all->setName(QStringLiteral("devices"));
        QVERIFY(tree->addGroup(all, false));
        tree->insertSorted(tree->root(), all);
    }
    auto *device = new ktGroupData;
    device->m_id = 9001;
    device->m_parentId = 1;
    device->setName(QStringLiteral("Recorder"));
    QVERIFY(tree->addGroup(device, false));
    for (int i = 0; i < 2; ++i) {
        // Set before the channel is added, so that it goes in with the device group as its parent.
        m_channels.at(i)->m_groupId = 9001;
        QVERIFY(tree->addChannel(m_channels.at(i), false));
    }

    // Window 0 stays without a channel, and the second channel is in windows 2 and 3, so that "the
    // first window showing it" has two to choose from. Selecting needs no records.
    Widget_Playback_Video *showsFirst = bind(1, 0, false);
    Widget_Playback_Video *showsSecond = bind(2, 1, false);
    Widget_Playback_Video *showsSecondToo = bind(3, 1, false);
    Q_UNUSED(showsSecondToo)
    KtTreeView *view = m_page->videoTree();
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(view->model());
    QVERIFY(proxy != nullptr);
    // The view works on a sorting and filtering proxy, so rows of the tree model must be mapped
    // before they are used with the view. A row that is filtered out maps to an invalid index,
    // which the check below would catch.
    const QModelIndex deviceRow = proxy->mapFromSource(tree->indexOf(device));
    const QModelIndex secondRow = proxy->mapFromSource(tree->indexOf(m_channels.at(1)));
    const QModelIndex firstRow = proxy->mapFromSource(tree->indexOf(m_channels.at(0)));
    QVERIFY(deviceRow.isValid() && secondRow.isValid() && firstRow.isValid());

    m_page->playbackWindows().at(0)->setSelected(true);
    // A device row selects no window; a channel row the first window showing it.
    emit view->clicked(deviceRow);
    QCOMPARE(m_page->currentVideo, m_page->playbackWindows().at(0));
    emit view->clicked(secondRow);
    QCOMPARE(m_page->currentVideo, showsSecond);
    emit view->clicked(firstRow);
    QCOMPARE(m_page->currentVideo, showsFirst);

    // Select adds the device row to the selection without clearing the rest, so
    // syncPlayBackGroupTree() has to remove it and not just add the channel's row.
    view->selectionModel()->select(deviceRow, QItemSelectionModel::Select);
    m_page->syncPlayBackGroupTree(showsSecond);
    QCOMPARE(view->currentIndex(), secondRow);
    QVERIFY(!view->selectionModel()->isSelected(deviceRow));
    // A window without a channel leaves the tree as it is.
    m_page->syncPlayBackGroupTree(m_page->playbackWindows().at(0));
    m_page->syncPlayBackGroupTree(nullptr);
    QCOMPARE(view->currentIndex(), secondRow);
}

// Provides main() with the application object that the widgets need. The moc file is included
// below because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(tst_Widget_Playback_Control)
#include "tst_widget_playback_control.moc"
