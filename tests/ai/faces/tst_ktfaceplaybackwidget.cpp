// The face event player on a recording device object that records every
// request: the search and play windows of both variants, the option texts as
// the device receives them, speed steps, the relay limit, status events,
// logout and deletion of the channel's device, sound and full screen.
#include "ai/faces/ktfacepicwidget.h"
#include "ai/faces/ktfaceplaybackwidget.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "settings/settingstestenv.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/video/ktvolumewidget.h"
#include "widgets/video/widget_video.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include "../../model/treefixture.h"
#include "../../playback/playbacktestdevice.h"

#include <memory>

namespace faceplaybacktest {

// Node 101: the recorder most tests play; node 102: the one a test deletes.
constexpr qulonglong kRecorder = 101;
constexpr qulonglong kDeleted = 102;
// Day of every time made by at(). The expected begin and end texts in searchAndPlayWindows and
// optionTexts spell the same day out as literals, so a change here has to be made there too.
const QDate kDay(2026, 3, 14);
// Marker that init() puts into the notice popup. A test that still finds it there knows that no
// notice was raised since.
const char kNoNotice[] = "(no notice)";

// Text of the last notice. Without a helper or a popup window it is empty, which differs from
// kNoNotice, so a missing popup cannot pass as "no notice was shown".
QString noticeText()
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    return notices != nullptr && notices->popupWindow() != nullptr ? notices->popupWindow()->textLabel()->text()
                                                                   : QString();
}

// Time of day on kDay, in local time. The text must have two digits for hours, minutes and
// seconds; anything else gives an invalid time.
QDateTime at(const char *time)
{
    return QDateTime(kDay, QTime::fromString(QLatin1String(time), QStringLiteral("hh:mm:ss")));
}

// Finds a button by its object name at any depth below the widget. The result is null when the
// name or the type does not match, and the callers use it unchecked, so the names passed in must
// match the widget's object names exactly.
SSToolButton *button(KTFacePlaybackWidget *widget, const char *name)
{
    return widget->findChild<SSToolButton *>(QLatin1String(name));
}

} // namespace faceplaybacktest

// Tree, rights and device sessions are built once for the whole run, while the recording device
// object is new for every test and data row. A test therefore starts with empty request lists but
// shares the sessions, and a session field it changes has to be put back by init().
class tst_KTFacePlaybackWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void searchAndPlayWindows_data();
    void searchAndPlayWindows();
    void optionTexts_data();
    void optionTexts();
    void searchWithoutFilesShowsNotice();
    void playbackRightIsRequired();
    void earlierSearchIsStoppedAndItsAnswersDropped();
    void speedSteps_data();
    void speedSteps();
    void pauseThenStop_data();
    void pauseThenStop();
    void relayLimit_data();
    void relayLimit();
    void statusEvents_data();
    void statusEvents();
    void deviceLogout_data();
    void deviceLogout();
    void soundFollowsTheVolumeStrip();
    void fullScreenRequests();
    void nullChannelDisablesPlay();
    void destructionClosesTheStream();
    // Removes node 102 from the tree: runs last.
    void deletedDeviceIsForgottenAndStops();

private:
    // The number counts from 0, so 0 is the channel named CH1. Null when the tree has no such
    // channel.
    ktChannelData *channel(qulonglong node, int number) const;
    // The widget's search answered: one record file (or none) and the end.
    void answerSearch(KTFacePlaybackWidget *widget, bool withFile);
    // Plays the channel's event window in a new widget of the variant.
    std::unique_ptr<KTFacePlaybackWidget> playing(bool attendance, ktChannelData *ch = nullptr);

    QTemporaryDir m_dir;
    Model_ServiceLocator *m_locator = nullptr;
    // Passed to the tree model by address, so it is a member that stays alive until
    // cleanupTestCase() takes the pointer back.
    TreeFixture::Services m_services;
    // Owns the sessions. TreeFixture::devices() holds the same pointers for lookup, and
    // cleanupTestCase() empties that map before deleting them.
    QList<DeviceIteminfo *> m_sessions;
    // Stands in for the connection of both sessions. Created in init() and deleted in cleanup(),
    // so a handle or recorded request must not be carried from one test to the next.
    PlaybackTestDevice *m_device = nullptr;
};

// Builds two devices with three channels each, then grants the playback rights. The rights come
// last because they are stored by channel id, and the channels can be looked up only after the
// tree is loaded.
void tst_KTFacePlaybackWidget::initTestCase()
{
    SettingsTestEnv::setNames();
    m_locator = new Model_ServiceLocator(this);
    QVERIFY(SettingsTestEnv::startWithAccount(m_dir, m_locator));
    Model_ServiceLocator::createObjects(m_locator);
    // The notice tests compare with LanguageTable::text(id) instead of fixed wording, so the table
    // has to be loaded first. The environment variable must name the source directory; unset, the
    // path would start at the file system root.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    QVERIFY(tree != nullptr);
    ktTreeModelServices::setServices(&m_services);
    QList<TreeFixture::GroupRow> groups{{1, QStringLiteral("Devices"), 0, 1}};
    QList<TreeFixture::ChannelRow> channels;
    // Ids run on across both devices: 7000 to 7002 for node 101 and 7003 to 7005 for node 102.
    // They must not repeat, because the rights below are cached by channel id alone.
    qulonglong channelId = 7000;
    for (qulonglong node : {faceplaybacktest::kRecorder, faceplaybacktest::kDeleted}) {
        // The session gets no connection here; init() sets m_conn before every test.
        auto *session = new DeviceIteminfo(false);
        session->ID = node;
        session->GroupID = qint64(node);
        session->Name = QStringLiteral("NVR%1").arg(node);
        session->m_LoginStatus = 1;
        session->m_IsHttps = 0;
        session->m_ParamWrap = new KTDevParamWrap(session);
        session->m_ParamWrap->m_IsApiDevice = true;
        TreeFixture::devices().insert(node, session);
        m_sessions << session;
        groups.append({node, session->Name, 1, 1});
        for (int n = 0; n < 3; ++n)
            channels.append({channelId++, QStringLiteral("CH%1").arg(n + 1), node, node, qulonglong(n)});
    }
    // Loaded in one go, after the rows of both devices have been collected.
    TreeFixture::load(*tree, groups, channels);
    // Lets a channel find its session through the fixture's map. optionTexts relies on it when it
    // calls ch->device().
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);
    // Every channel may be played back but channel 3 of the recorder.
    for (qulonglong node : {faceplaybacktest::kRecorder, faceplaybacktest::kDeleted}) {
        for (int n = 0; n < 3; ++n) {
            ktChannelData *ch = channel(node, n);
            QVERIFY(ch != nullptr);
            auto *right = new KTChannelRight;
            // False for n == 2 on the recorder, the channel playbackRightIsRequired plays. The
            // same number on the other node stays allowed, which optionTexts uses for its channel
            // 3 row.
            right->Playback = !(node == faceplaybacktest::kRecorder && n == 2);
            Model_ServiceLocator::getCurrentUserRight()->cacheChannelRight(qint64(ch->id()), right);
        }
    }
}

// Takes the lookup, the services and the map away before the sessions are deleted, so that nothing
// can find a freed session through them.
void tst_KTFacePlaybackWidget::cleanupTestCase()
{
    ktChannelData::setDeviceLookup(nullptr);
    ktTreeModelServices::setServices(nullptr);
    TreeFixture::devices().clear();
    for (DeviceIteminfo *session : qAsConst(m_sessions)) {
        // No device object exists any more at this point, so the session is destroyed without a
        // connection to act on.
        session->m_conn = nullptr;
        delete session;
    }
}

// Runs before every data row as well as every plain test. It gives both sessions a fresh recording
// device and resets the fields that relayLimit and optionTexts change.
void tst_KTFacePlaybackWidget::init()
{
    m_device = new PlaybackTestDevice;
    for (DeviceIteminfo *session : qAsConst(m_sessions)) {
        session->m_conn = m_device;
        session->m_bRelayMode = 0;
        session->P2PID.clear();
        // optionTexts writes a support flag in here; left in place, it would change the search
        // text of later tests.
        session->m_ParamWrap->m_LoginRsp = QJsonObject();
    }
    // Overwrites the notice of the previous test, which would otherwise still be in the popup and
    // could satisfy a check by accident.
    Model_MsgHelper::instance()->showMessage(QLatin1String(faceplaybacktest::kNoNotice),
                                             NoticeKind::Information);
}

// The sessions let go of the device before it is deleted. The tests hold their widgets in locals,
// so those are destroyed earlier and their closing requests still reach a living device.
void tst_KTFacePlaybackWidget::cleanup()
{
    for (DeviceIteminfo *session : qAsConst(m_sessions))
        session->m_conn = nullptr;
    delete m_device;
    m_device = nullptr;
}

// Returns the first match, or null for an empty result, since QList::value() gives a default value
// instead of failing.
ktChannelData *tst_KTFacePlaybackWidget::channel(qulonglong node, int number) const
{
    QList<ktChannelData *> list;
    Model_ServiceLocator::getTreeModel()->findChannelsOfDevice(node, list, number);
    return list.value(0);
}

// Plays the device's part: an optional event with one record file, then the empty object that ends
// the search. sendEvent() delivers at once, so the widget has already reacted when this returns. A
// failed check in here leaves this helper but does not stop the calling test.
void tst_KTFacePlaybackWidget::answerSearch(KTFacePlaybackWidget *widget, bool withFile)
{
    QVERIFY(!m_device->searches.isEmpty());
    // A copy of the latest request. Its user value goes back with the events, and that is how the
    // widget tells the current search from an earlier one.
    const PlaybackTestDevice::Search search = m_device->searches.last();
    QCOMPARE(search.receiver, widget);
    // Without a file event the end arrives alone, which the widget has to treat as "nothing
    // recorded".
    if (withFile) {
        QDevDataEvent file(1004, "{\"index\":1,\"time\":\"x\",\"type\":1}", search.user);
        QCoreApplication::sendEvent(widget, &file);
    }
    QDevDataEvent end(1004, "{}", search.user);
    QCoreApplication::sendEvent(widget, &end);
}

// Follows the whole path from parameters to stream: set the window, click play, answer the search.
// Without a channel it uses channel 1 of the recorder. Success is not checked here, because
// playbackRightIsRequired calls it expecting that no stream opens.
std::unique_ptr<KTFacePlaybackWidget> tst_KTFacePlaybackWidget::playing(bool attendance, ktChannelData *ch)
{
    if (ch == nullptr)
        ch = channel(faceplaybacktest::kRecorder, 0);
    auto widget = std::make_unique<KTFacePlaybackWidget>();
    if (attendance) {
        widget->setAttendancePlaybackParam(ch, faceplaybacktest::at("10:00:00"), faceplaybacktest::at("10:00:20"),
                                           true);
        // The attendance variant also gets its span through these two fields. They are set before
        // the click, with the same times as the call above.
        widget->m_attendanceStart = faceplaybacktest::at("10:00:00");
        widget->m_attendanceEnd = faceplaybacktest::at("10:00:20");
    } else {
        widget->setPlaybackParam(ch, faceplaybacktest::at("10:00:00"), faceplaybacktest::at("10:00:20"),
                                 QByteArray("picture"));
    }
    widget->OnPlayBtnClick();
    answerSearch(widget.get(), true);
    return widget;
}

// The searched window lasts at least 30 s from its start in both variants. The face variant then
// plays exactly what it searched. The attendance variant plays its own span, stretched to at least
// 10 s: 10:00:00 to 10:00:09 is searched up to 10:00:30 but played up to 10:00:10.
void tst_KTFacePlaybackWidget::searchAndPlayWindows_data()
{
    QTest::addColumn<bool>("attendance");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // attendance rows: the span written to m_attendanceStart/End.
    QTest::addColumn<QString>("searchedBegin");
    QTest::addColumn<QString>("searchedEnd");
    QTest::addColumn<QString>("playedBegin");
    QTest::addColumn<QString>("playedEnd");

    QTest::newRow("face: 10 s grows to 30 s") << false << "10:00:00" << "10:00:10" << "10:00:00" << "10:00:30"
                                              << "10:00:00" << "10:00:30";
    QTest::newRow("face: 29 s grows to 30 s") << false << "10:00:00" << "10:00:29" << "10:00:00" << "10:00:30"
                                              << "10:00:00" << "10:00:30";
    // The limit itself: a span of exactly 30 s is long enough and is passed on as it is.
    QTest::newRow("face: exactly 30 s unchanged") << false << "10:00:00" << "10:00:30" << "10:00:00" << "10:00:30"
                                                  << "10:00:00" << "10:00:30";
    QTest::newRow("face: 2 min unchanged") << false << "09:59:00" << "10:01:00" << "09:59:00" << "10:01:00"
                                           << "09:59:00" << "10:01:00";
    // A negative span counts as too short. The end is rebuilt from the start, so 09:59:00 becomes
    // 10:00:30.
    QTest::newRow("face: end before start") << false << "10:00:00" << "09:59:00" << "10:00:00" << "10:00:30"
                                            << "10:00:00" << "10:00:30";
    QTest::newRow("attendance: empty span plays 10 s") << true << "10:00:00" << "10:00:00" << "10:00:00"
                                                       << "10:00:30" << "10:00:00" << "10:00:10";
    QTest::newRow("attendance: 9 s plays 10 s") << true << "10:00:00" << "10:00:09" << "10:00:00" << "10:00:30"
                                                << "10:00:00" << "10:00:10";
    // Between the two limits: 15 s is long enough to play unchanged, yet the search is still
    // widened to 30 s.
    QTest::newRow("attendance: 15 s unchanged") << true << "10:00:00" << "10:00:15" << "10:00:00" << "10:00:30"
                                                << "10:00:00" << "10:00:15";
    // Above both limits, so the search and the play request carry the same unchanged window.
    QTest::newRow("attendance: 40 s unchanged") << true << "10:00:00" << "10:00:40" << "10:00:00" << "10:00:40"
                                                << "10:00:00" << "10:00:40";
}

// Reads both windows back from the JSON the device received, first after the click and then after
// the search was answered, so the two requests are checked separately.
void tst_KTFacePlaybackWidget::searchAndPlayWindows()
{
    QFETCH(bool, attendance);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, searchedBegin);
    QFETCH(QString, searchedEnd);
    QFETCH(QString, playedBegin);
    QFETCH(QString, playedEnd);
    using faceplaybacktest::at;
    // Number 1 rather than 0, because toInt() returns 0 for a missing key and a request without a
    // channel would then go unnoticed.
    ktChannelData *ch = channel(faceplaybacktest::kRecorder, 1);
    KTFacePlaybackWidget widget;
    if (attendance) {
        widget.setAttendancePlaybackParam(ch, at(qPrintable(start)), at(qPrintable(end)), true);
        widget.m_attendanceStart = at(qPrintable(start));
        widget.m_attendanceEnd = at(qPrintable(end));
    } else {
        widget.setPlaybackParam(ch, at(qPrintable(start)), at(qPrintable(end)), QByteArray("jpeg"));
    }
    widget.OnPlayBtnClick();
    QCOMPARE(m_device->searches.size(), 1);
    const QJsonObject search = QJsonDocument::fromJson(m_device->searches.at(0).json).object();
    QCOMPARE(search.value("begin time").toString(), QStringLiteral("2026-03-14 ") + searchedBegin);
    QCOMPARE(search.value("end time").toString(), QStringLiteral("2026-03-14 ") + searchedEnd);
    QCOMPARE(search.value("channel").toInt(), 1);

    answerSearch(&widget, true);
    QCOMPARE(m_device->openOptions.size(), 1);
    // The stream is opened with the widget itself as user value, unlike a search, which has a tag
    // of its own. statusEvents sends its events with that same value.
    QCOMPARE(m_device->openUsers.value(0), static_cast<void *>(&widget));
    const QJsonObject open = QJsonDocument::fromJson(m_device->openOptions.at(0)).object();
    QCOMPARE(open.value("begin time").toString(), QStringLiteral("2026-03-14 ") + playedBegin);
    QCOMPARE(open.value("end time").toString(), QStringLiteral("2026-03-14 ") + playedEnd);
    QVERIFY(widget.isPlaying());
    // Index 5 is normal speed, the middle of the steps from 1 to 9.
    QCOMPARE(widget.speedIndex(), 5);
    // The widget is not shown in this test, so isVisible() would be false for every child.
    // isVisibleTo() tells whether the child would appear if its parent did.
    QVERIFY(widget.findChild<Widget_Video *>()->isVisibleTo(&widget));
    QVERIFY(!widget.findChild<KTFacePicWidget *>()->isVisibleTo(&widget));
    // Rendering is handed to the device only in the face variant.
    QCOMPARE(widget.findChild<Widget_Video *>()->isRendering(), !attendance);
}

// The texts are compared byte for byte, so key order, spacing, number form and the closing line
// feed all count. The keys are in alphabetical order except "sync play", which follows at the end
// of the open text.
void tst_KTFacePlaybackWidget::optionTexts_data()
{
    QTest::addColumn<bool>("detailInfo");
    QTest::addColumn<int>("channelNumber");
    QTest::addColumn<QByteArray>("search");
    QTest::addColumn<QByteArray>("open");

    QTest::newRow("plain recorder, channel 1")
        << false << 0
        << QByteArray("{\"begin time\":\"2026-03-14 10:00:00\",\"channel\":0,\"end time\":\"2026-03-14 10:00:30\","
                      "\"record type\":4294967295,\"stream type\":\"main stream\"}\n")
        << QByteArray("{\"begin time\":\"2026-03-14 10:00:00\",\"channel\":0,\"end time\":\"2026-03-14 10:00:30\","
                      "\"record type\":4294967295,\"stream type\":\"main stream\",\"sync play\":0}\n");
    // With the support flag set, the search gains "detail info" at its alphabetical place. The
    // open text does not carry it. Channel 3 is sent as number 2.
    QTest::newRow("recorder with record detail, channel 3")
        << true << 2
        << QByteArray("{\"begin time\":\"2026-03-14 10:00:00\",\"channel\":2,\"detail info\":true,"
                      "\"end time\":\"2026-03-14 10:00:30\",\"record type\":4294967295,"
                      "\"stream type\":\"main stream\"}\n")
        << QByteArray("{\"begin time\":\"2026-03-14 10:00:00\",\"channel\":2,\"end time\":\"2026-03-14 10:00:30\","
                      "\"record type\":4294967295,\"stream type\":\"main stream\",\"sync play\":0}\n");
}

void tst_KTFacePlaybackWidget::optionTexts()
{
    QFETCH(bool, detailInfo);
    QFETCH(int, channelNumber);
    QFETCH(QByteArray, search);
    QFETCH(QByteArray, open);
    // Channel 3 of the recorder has no playback right: the other node's is used.
    ktChannelData *ch = channel(channelNumber == 2 ? faceplaybacktest::kDeleted : faceplaybacktest::kRecorder,
                                channelNumber);
    // Has to be in the login response before the click, which builds the search text. The first
    // row stores false here and expects the key to be left out altogether.
    ch->device()->m_ParamWrap->m_LoginRsp.insert(QStringLiteral("support_playback_new_rec_detail"), detailInfo);
    KTFacePlaybackWidget widget;
    // A span of 5 s, which grows to the 30 s minimum; hence the end time 10:00:30 in both expected
    // texts.
    widget.setPlaybackParam(ch, faceplaybacktest::at("10:00:00"), faceplaybacktest::at("10:00:05"), QByteArray());
    widget.OnPlayBtnClick();
    QCOMPARE(m_device->searches.value(0).json, search);
    answerSearch(&widget, true);
    QCOMPARE(m_device->openOptions.value(0), open);

    // Operations name the brand flag of this build (not BRAND_102).
    widget.OnPauseBtnClick();
    widget.OnSingleBtnClick();
    // The list holds just these two entries, so opening the stream sent no operation of its own.
    QCOMPARE(m_device->controls,
             (QList<QByteArray>{"{\"isBrand102\":false,\"operation type\":\"pause\"}\n",
                                "{\"isBrand102\":false,\"operation type\":\"single frame\"}\n"}));
    // Called directly because the widget passes false in this build; the text for true cannot be
    // reached through the buttons here.
    QCOMPARE(KTFacePlaybackWidget::operationOptions(QStringLiteral("2 times faster"), true),
             QByteArray("{\"isBrand102\":true,\"operation type\":\"2 times faster\"}\n"));
}

// An end without any file gives notice 154 and opens nothing. The picture stays in view and play
// stays enabled, so the user can try again.
void tst_KTFacePlaybackWidget::searchWithoutFilesShowsNotice()
{
    KTFacePlaybackWidget widget;
    widget.setPlaybackParam(channel(faceplaybacktest::kRecorder, 0), faceplaybacktest::at("10:00:00"),
                            faceplaybacktest::at("10:00:10"), QByteArray("jpeg"));
    widget.OnPlayBtnClick();
    answerSearch(&widget, false);
    QCOMPARE(faceplaybacktest::noticeText(), LanguageTable::text(154));
    QCOMPARE(m_device->opened, 0);
    QVERIFY(widget.findChild<KTFacePicWidget *>()->isVisibleTo(&widget));
    QVERIFY(faceplaybacktest::button(&widget, "m_pBtnPlay")->isEnabled());
    // A late answer of that search, after its end, starts nothing.
    QDevDataEvent late(1004, "{\"index\":1}", m_device->searches.last().user);
    QCoreApplication::sendEvent(&widget, &late);
    QDevDataEvent lateEnd(1004, "{}", m_device->searches.last().user);
    QCoreApplication::sendEvent(&widget, &lateEnd);
    QCOMPARE(m_device->opened, 0);
}

// The search is sent even without the right, since playing() finds one to answer. The refusal
// shows as notice 255 and in the stream not being opened.
void tst_KTFacePlaybackWidget::playbackRightIsRequired()
{
    for (bool attendance : {false, true}) {
        // Reset for the second variant too; otherwise it would find the notice of the first pass
        // and succeed without raising its own.
        Model_MsgHelper::instance()->showMessage(QLatin1String(faceplaybacktest::kNoNotice),
                                                 NoticeKind::Information);
        const auto widget = playing(attendance, channel(faceplaybacktest::kRecorder, 2));
        QCOMPARE(faceplaybacktest::noticeText(), LanguageTable::text(255));
        QCOMPARE(m_device->opened, 0);
        QVERIFY(!widget->isPlaying());
    }
}

// Two clicks without an answer in between leave two searches at the device. The second click must
// stop the first one, and its answers must be told apart by the tag.
void tst_KTFacePlaybackWidget::earlierSearchIsStoppedAndItsAnswersDropped()
{
    KTFacePlaybackWidget widget;
    widget.setPlaybackParam(channel(faceplaybacktest::kRecorder, 0), faceplaybacktest::at("10:00:00"),
                            faceplaybacktest::at("10:00:10"), QByteArray("jpeg"));
    widget.OnPlayBtnClick();
    widget.OnPlayBtnClick();
    QCOMPARE(m_device->searches.size(), 2);
    const PlaybackTestDevice::Search first = m_device->searches.at(0);
    QCOMPARE(m_device->stoppedSearches, QList<void *>{first.handle});
    // The tags must differ, because both searches have the same receiver and nothing else in the
    // events separates them.
    QVERIFY(first.user != m_device->searches.at(1).user);

    // The first search's files and end, arriving late, start nothing.
    QDevDataEvent file(1004, "{\"index\":1}", first.user);
    QCoreApplication::sendEvent(&widget, &file);
    QDevDataEvent end(1004, "{}", first.user);
    QCoreApplication::sendEvent(&widget, &end);
    QCOMPARE(m_device->opened, 0);
    // The marker is still there, so the end of the stopped search did not raise the "nothing
    // recorded" notice either.
    QCOMPARE(faceplaybacktest::noticeText(), QString::fromLatin1(faceplaybacktest::kNoNotice));

    // The current search's answer plays; its ended search is released.
    answerSearch(&widget, true);
    QCOMPARE(m_device->opened, 1);
    // In order: the first search was stopped by the second click, the second one once its answer
    // was complete.
    QCOMPARE(m_device->stoppedSearches, (QList<void *>{first.handle, m_device->searches.at(1).handle}));
    // Retired tags are freed once the events queued before them have passed.
    QCoreApplication::processEvents();
    QVERIFY(widget.isPlaying());
}

// Index 5 is normal with an empty label, 9 is "16" and 1 is "1/16". A press at either end sends
// nothing, so five presses of F give four requests. FFSS goes 5, 6, 7, 6, 5, and the last step is
// sent as "normal".
void tst_KTFacePlaybackWidget::speedSteps_data()
{
    QTest::addColumn<QString>("presses");   // F fast, S slow, 1 single frame
    QTest::addColumn<int>("controlResult");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("playEnabled");

    QTest::newRow("fast from normal") << "F" << 0 << QStringList{"2 times faster"} << 6 << "2" << true;
    QTest::newRow("slow from normal") << "S" << 0 << QStringList{"2 times slower"} << 4 << "1/2" << true;
    QTest::newRow("fast to the top, then nothing")
        << "FFFFF" << 0 << QStringList{"2 times faster", "4 times faster", "8 times faster", "16 times faster"} << 9
        << "16" << true;
    QTest::newRow("slow to the bottom, then nothing")
        << "SSSSS" << 0 << QStringList{"2 times slower", "4 times slower", "8 times slower", "16 times slower"} << 1
        << "1/16" << true;
    // Back at normal speed play is disabled again, since it has nothing to resume; at any other
    // speed it stays enabled.
    QTest::newRow("faster back to normal") << "SF" << 0 << QStringList{"2 times slower", "normal"} << 5 << ""
                                           << false;
    QTest::newRow("slower back to normal")
        << "FFSS" << 0 << QStringList{"2 times faster", "4 times faster", "2 times faster", "normal"} << 5 << ""
        << false;
    // After a single frame the next step counts double: from 5 straight to 7, so "4 times faster"
    // is sent and "2 times faster" is skipped. Slow does the same downwards, from 5 to 3.
    QTest::newRow("single frame, then fast") << "1F" << 0 << QStringList{"single frame", "4 times faster"} << 7 << "4"
                                             << true;
    QTest::newRow("single frame, then slow") << "1S" << 0 << QStringList{"single frame", "4 times slower"} << 3
                                             << "1/4" << true;
    // The double step applies once: 5 to 7 for the first F, then 7 to 8 for the second.
    QTest::newRow("single frame consumed once") << "1FF" << 0
                                                << QStringList{"single frame", "4 times faster", "8 times faster"} << 8
                                                << "8" << true;
    QTest::newRow("refused step keeps the index") << "F" << -1 << QStringList{"2 times faster"} << 5 << "" << true;
    // The device refused the frame, so F makes an ordinary step and asks for "2 times faster".
    // That is refused too, and the index stays at 5.
    QTest::newRow("refused single frame is not remembered")
        << "1F" << -1 << QStringList{"single frame", "2 times faster"} << 5 << "" << true;
}

void tst_KTFacePlaybackWidget::speedSteps()
{
    QFETCH(QString, presses);
    QFETCH(int, controlResult);
    QFETCH(QStringList, sent);
    QFETCH(int, index);
    QFETCH(QString, label);
    QFETCH(bool, playEnabled);
    const auto widget = playing(false);
    QVERIFY(widget->isPlaying());
    // Set after playing(), so that a refusal affects the presses below and not the start of the
    // stream.
    m_device->controlResult = controlResult;
    for (QChar press : presses) {
        if (press == QLatin1Char('F'))
            widget->OnFastBtnClick();
        else if (press == QLatin1Char('S'))
            widget->OnSlowBtnClick();
        else
            widget->OnSingleBtnClick();
    }
    QStringList operations;
    // Refused requests are in this list as well, because the device object records a call whatever
    // result it returns.
    for (const QByteArray &text : qAsConst(m_device->controls))
        operations << QJsonDocument::fromJson(text).object().value("operation type").toString();
    QCOMPARE(operations, sent);
    QCOMPARE(widget->speedIndex(), index);
    QCOMPARE(widget->findChild<QLabel *>(QStringLiteral("faceCtrSpeed"))->text(), label);
    QCOMPARE(faceplaybacktest::button(widget.get(), "m_pBtnPlay")->isEnabled(), playEnabled);
}

void tst_KTFacePlaybackWidget::pauseThenStop_data()
{
    QTest::addColumn<bool>("attendance");
    QTest::newRow("face variant") << false;
    QTest::newRow("attendance variant") << true;
}

// Covers pause, resume and stop on one stream, then a second stop. The variants differ in one
// point: after a stop, play can be used again in the face variant but not in the attendance
// variant.
void tst_KTFacePlaybackWidget::pauseThenStop()
{
    QFETCH(bool, attendance);
    const auto widget = playing(attendance);
    // Kept because the widget forgets its handle on stop, while the test still has to compare it
    // with the one the device was told to close.
    void *handle = widget->playbackHandle();
    QVERIFY(handle != nullptr);
    widget->OnPauseBtnClick();
    QVERIFY(widget->isPaused());
    QVERIFY(faceplaybacktest::button(widget.get(), "m_pBtnPlay")->isEnabled());
    QVERIFY(!faceplaybacktest::button(widget.get(), "m_pBtnPause")->isEnabled());

    // Play resumes after a new search, with "normal", on the same stream.
    widget->OnPlayBtnClick();
    answerSearch(widget.get(), true);
    // Still one open call, so resuming continued the paused stream instead of opening another.
    QCOMPARE(m_device->opened, 1);
    QVERIFY(!widget->isPaused());
    QCOMPARE(QJsonDocument::fromJson(m_device->controls.last()).object().value("operation type").toString(),
             QStringLiteral("normal"));

    // Paused once more, so that the stop starts from the paused state and has to clear that flag
    // as well.
    widget->OnPauseBtnClick();
    widget->OnStopBtnClick();
    QCOMPARE(m_device->closed, QList<void *>{handle});
    QVERIFY(widget->playbackHandle() == nullptr);
    QVERIFY(!widget->isPlaying());
    QVERIFY(!widget->isPaused());
    QVERIFY(widget->findChild<KTFacePicWidget *>()->isVisibleTo(widget.get()));
    QVERIFY(!widget->findChild<Widget_Video *>()->isVisibleTo(widget.get()));
    QCOMPARE(faceplaybacktest::button(widget.get(), "m_pBtnPlay")->isEnabled(), !attendance);
    QVERIFY(faceplaybacktest::button(widget.get(), "m_pBtnFullScreen")->isEnabled());
    for (const char *name : {"m_pBtnPause", "m_pBtnStop", "m_pBtnSingle", "m_pBtnSound", "m_pBtnSlow", "m_pBtnFast"})
        QVERIFY2(!faceplaybacktest::button(widget.get(), name)->isEnabled(), name);
    // A second stop closes nothing more.
    widget->OnStopBtnClick();
    // The first stop cleared the handle, so the device is not asked to close the same stream
    // twice.
    QCOMPARE(m_device->closed.size(), 1);
}

// The limit needs all of these: the face variant, relay mode, and an id that starts with KTV in
// any case and is 19 characters long. The prefix plus sixteen characters gives 3 + 16 = 19; adding
// "G" makes 20 and lifts the limit. The other rows break one condition at a time.
void tst_KTFacePlaybackWidget::relayLimit_data()
{
    QTest::addColumn<bool>("attendance");
    QTest::addColumn<bool>("relay");
    QTest::addColumn<QString>("p2pId");
    QTest::addColumn<bool>("limited");

    const QString sixteen = QStringLiteral("0123456789ABCDEF");
    QTest::newRow("relay, KTV id of 19") << false << true << "KTV" + sixteen << true;
    QTest::newRow("relay, ktv id of 19, any case") << false << true << "kTv" + sixteen << true;
    QTest::newRow("relay, KTV id of 20") << false << true << "KTV" + sixteen + "G" << false;
    QTest::newRow("relay, KTV id of 25") << false << true << "KTV" + sixteen + "GHIJKL" << false;
    QTest::newRow("relay, other id of 19") << false << true << "ABC" + sixteen << false;
    QTest::newRow("direct, KTV id of 19") << false << false << "KTV" + sixteen << false;
    QTest::newRow("attendance, relay, KTV id of 19") << true << true << "KTV" + sixteen << false;
}

void tst_KTFacePlaybackWidget::relayLimit()
{
    QFETCH(bool, attendance);
    QFETCH(bool, relay);
    QFETCH(QString, p2pId);
    QFETCH(bool, limited);
    // The first session is node 101, the one playing() uses by default. Relay mode and id must be
    // set before it is called, because the timer starts with the stream.
    DeviceIteminfo *session = m_sessions.first();
    session->m_bRelayMode = relay ? 1 : 0;
    session->P2PID = p2pId;
    const auto widget = playing(attendance);
    QVERIFY(widget->isPlaying());
    QCOMPARE(widget->relayLimitTimer()->isActive(), limited);
    if (!limited)
        return;
    // 300000 ms are five minutes of playback.
    QCOMPARE(widget->relayLimitTimer()->interval(), 300000);
    QVERIFY(widget->relayLimitTimer()->isSingleShot());
    void *handle = widget->playbackHandle();
    // Fires the timeout at once instead of waiting for it. QTimer's timeout signal is private and
    // cannot be emitted from here, so the call goes through the meta-object by name. The cast is
    // needed because the accessor hands out a const pointer.
    QVERIFY(QMetaObject::invokeMethod(const_cast<QTimer *>(widget->relayLimitTimer()), "timeout"));
    QCOMPARE(faceplaybacktest::noticeText(), LanguageTable::text(996));
    QVERIFY(!widget->isPlaying());
    QCOMPARE(m_device->closed, QList<void *>{handle});
}

// Of these statuses, just the exact text "file play end" ends playback, and it does so without a
// notice. The comparison respects case, so "File Play End" changes nothing. An empty object gives
// notice 154, yet the stream goes on.
void tst_KTFacePlaybackWidget::statusEvents_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<int>("notice");   // 0: none
    QTest::addColumn<bool>("stillPlaying");

    QTest::newRow("empty") << QByteArray("{}") << 154 << true;
    QTest::newRow("file play end") << QByteArray("{\"status\":\"file play end\"}") << 0 << false;
    QTest::newRow("other case of the end") << QByteArray("{\"status\":\"File Play End\"}") << 0 << true;
    QTest::newRow("device playback") << QByteArray("{\"status\":\"device playback\"}") << 1146 << true;
    QTest::newRow("other status") << QByteArray("{\"status\":\"open stream success\"}") << 0 << true;
}

void tst_KTFacePlaybackWidget::statusEvents()
{
    QFETCH(QByteArray, status);
    QFETCH(int, notice);
    QFETCH(bool, stillPlaying);
    const auto widget = playing(false);
    // Carries the widget as user value, the same one it gave the device when it opened the stream.
    QDevDataEvent event(1006, status.constData(), widget.get());
    QCoreApplication::sendEvent(widget.get(), &event);
    // Zero in the data stands for "no notice", which means the marker from init() must still be in
    // the popup.
    QCOMPARE(faceplaybacktest::noticeText(),
             notice == 0 ? QString::fromLatin1(faceplaybacktest::kNoNotice) : LanguageTable::text(notice));
    QCOMPARE(widget->isPlaying(), stillPlaying);
    QCOMPARE(m_device->closed.size(), stillPlaying ? 0 : 1);
}

// A channel number of -1 means the whole device. Otherwise playback stops when the number is that
// of the playing channel, here 0.
void tst_KTFacePlaybackWidget::deviceLogout_data()
{
    QTest::addColumn<qulonglong>("device");
    QTest::addColumn<int>("chno");
    QTest::addColumn<bool>("stops");

    QTest::newRow("whole device") << faceplaybacktest::kRecorder << -1 << true;
    QTest::newRow("its channel") << faceplaybacktest::kRecorder << 0 << true;
    QTest::newRow("another channel") << faceplaybacktest::kRecorder << 1 << false;
    QTest::newRow("another device") << faceplaybacktest::kDeleted << -1 << false;
}

void tst_KTFacePlaybackWidget::deviceLogout()
{
    QFETCH(qulonglong, device);
    QFETCH(int, chno);
    QFETCH(bool, stops);
    const auto widget = playing(false);
    QVERIFY(widget->isPlaying());
    // The signal comes from the session of the device named in the row, so the last row logs out a
    // session the widget is not playing from.
    DeviceIteminfo *session = TreeFixture::devices().value(device);
    emit session->DevLogout(device, chno);
    QCOMPARE(widget->isPlaying(), !stops);
    QCOMPARE(m_device->closed.size(), stops ? 1 : 0);
}

// The strip is opened by the sound button and sends its wishes to the widget, which passes them to
// the device: 1 turns the sound on, 0 turns it off. Both the recorded calls and the strip's own
// state are checked.
void tst_KTFacePlaybackWidget::soundFollowsTheVolumeStrip()
{
    const auto widget = playing(false);
    auto *strip = widget->findChild<KtVolumeWidget *>();
    QVERIFY(strip != nullptr);
    QVERIFY(!strip->isVisibleTo(widget.get()));
    widget->OnSoundBtnClick();
    QVERIFY(strip->isVisibleTo(widget.get()));
    QVERIFY(strip->shown);

    strip->openOrCloseSound();
    QCOMPARE(m_device->soundCalls, QList<int>{1});
    // Turning the sound on also sends the strip's current volume, so the device does not go on
    // with an older level.
    QCOMPARE(m_device->volumes, QList<int>{strip->volume});
    QVERIFY(faceplaybacktest::button(widget.get(), "m_pBtnSound")->stateImage().contains("Controlbar_volume"));
    emit strip->setVolumeReq(60);
    QCOMPARE(m_device->volumes.last(), 60);

    // A refused close leaves the device's state as it was: the next close is
    // still a close.
    m_device->soundResult = -1;
    strip->openOrCloseSound();
    QCOMPARE(m_device->soundCalls, (QList<int>{1, 0}));
    m_device->soundResult = 0;
    // After the refused 0 the strip keeps alternating: this press sends 1 and the next one 0.
    strip->openOrCloseSound();
    strip->openOrCloseSound();
    QCOMPARE(m_device->soundCalls, (QList<int>{1, 0, 1, 0}));

    // Stop turns the strip's sound off while the stream is still open.
    strip->openOrCloseSound();
    QVERIFY(strip->soundOn);
    // Remembered so that the stop can be shown to close exactly one stream more.
    const int closedBefore = m_device->closed.size();
    widget->OnStopBtnClick();
    QCOMPARE(m_device->soundCalls.last(), 0);
    QCOMPARE(m_device->closed.size(), closedBefore + 1);
    // The strip has to be reset along with the device; otherwise its next press would ask for
    // "off" on a new stream whose sound is not on.
    QVERIFY(!strip->soundOn);
    QVERIFY(!strip->isVisibleTo(widget.get()));
    QVERIFY(faceplaybacktest::button(widget.get(), "m_pBtnSound")->stateImage().contains("Controlbar_mute"));

    // Without a stream the sound button does not show the strip.
    widget->OnSoundBtnClick();
    QVERIFY(!strip->isVisibleTo(widget.get()));
}

// A click on the picture asks for full screen if there is picture data, and the full screen button
// asks for it as well. The spy's count grows by one for each accepted request.
void tst_KTFacePlaybackWidget::fullScreenRequests()
{
    KTFacePlaybackWidget widget;
    QSignalSpy requests(&widget, &KTFacePlaybackWidget::OnFullScreenReq);
    widget.resize(400, 232);
    widget.show();
    // Mouse events need a real window, so this test shows the widget and waits until it is on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    auto *picture = widget.findChild<KTFacePicWidget *>();
    widget.setPlaybackParam(channel(faceplaybacktest::kRecorder, 0), faceplaybacktest::at("10:00:00"),
                            faceplaybacktest::at("10:00:30"), QByteArray());
    QTest::mouseClick(picture, Qt::LeftButton);
    QCOMPARE(requests.count(), 0);
    // Four bytes that are no real image are enough: what matters for the click is that the data is
    // not empty.
    widget.setPlaybackParam(channel(faceplaybacktest::kRecorder, 0), faceplaybacktest::at("10:00:00"),
                            faceplaybacktest::at("10:00:30"), QByteArray("jpeg"));
    QTest::mouseClick(picture, Qt::LeftButton);
    QCOMPARE(requests.count(), 1);
    faceplaybacktest::button(&widget, "m_pBtnFullScreen")->click();
    QCOMPARE(requests.count(), 2);
}

// Play is enabled by a valid channel first, so the second call is what disables it. That call must
// also drop the old picture, the channel and the device.
void tst_KTFacePlaybackWidget::nullChannelDisablesPlay()
{
    KTFacePlaybackWidget widget;
    widget.setPlaybackParam(channel(faceplaybacktest::kRecorder, 0), faceplaybacktest::at("10:00:00"),
                            faceplaybacktest::at("10:00:30"), QByteArray("jpeg"));
    QVERIFY(faceplaybacktest::button(&widget, "m_pBtnPlay")->isEnabled());
    widget.setPlaybackParam(nullptr, faceplaybacktest::at("10:00:00"), faceplaybacktest::at("10:00:30"),
                            QByteArray());
    QVERIFY(!faceplaybacktest::button(&widget, "m_pBtnPlay")->isEnabled());
    QVERIFY(!faceplaybacktest::button(&widget, "m_pBtnFullScreen")->isEnabled());
    QVERIFY(widget.findChild<KTFacePicWidget *>()->imageData().isEmpty());
    QVERIFY(widget.channel() == nullptr && widget.deviceObject() == nullptr);
    // A direct call gets past the disabled button, so the slot itself has to cope with a missing
    // channel and send no search.
    widget.OnPlayBtnClick();
    QVERIFY(m_device->searches.isEmpty());
}

// Destroys the widget while it is playing. The handle is saved beforehand, and the device outlives
// the widget until cleanup(), so the close request can still be recorded.
void tst_KTFacePlaybackWidget::destructionClosesTheStream()
{
    auto widget = playing(false);
    void *handle = widget->playbackHandle();
    QVERIFY(handle != nullptr);
    widget.reset();
    QCOMPARE(m_device->closed, QList<void *>{handle});
}

// Removes the channel while it is being played. The widget has to close the stream and forget
// channel and device during the removal itself, because both are checked straight afterwards
// without running an event loop.
void tst_KTFacePlaybackWidget::deletedDeviceIsForgottenAndStops()
{
    ktChannelData *ch = channel(faceplaybacktest::kDeleted, 1);
    // Turns null when the channel object is destroyed, which shows that the removal really freed
    // it.
    const QPointer<ktChannelData> held(ch);
    const auto widget = playing(false, ch);
    void *handle = widget->playbackHandle();
    QVERIFY(handle != nullptr);

    QList<qulonglong> removed;
    Model_ServiceLocator::getTreeModel()->removeDeviceChannels(faceplaybacktest::kDeleted, removed, nullptr);
    QCOMPARE(removed.size(), 3);
    QVERIFY(held == nullptr);

    QCOMPARE(m_device->closed, QList<void *>{handle});
    QVERIFY(!widget->isPlaying());
    QVERIFY(widget->channel() == nullptr);
    QVERIFY(widget->deviceObject() == nullptr);
    QVERIFY(!faceplaybacktest::button(widget.get(), "m_pBtnPlay")->isEnabled());
    // Nothing reaches the freed channel afterwards.
    const int searches = m_device->searches.size();
    widget->OnPlayBtnClick();
    widget->searchRecFile();
    // The session itself still exists, since the removal took away its channels and
    // cleanupTestCase() deletes the sessions later. Its logout signal can therefore still arrive.
    emit TreeFixture::devices().value(faceplaybacktest::kDeleted)->DevLogout(faceplaybacktest::kDeleted, -1);
    QCOMPARE(m_device->searches.size(), searches);
    QCOMPARE(m_device->opened, 1);
    // The tree keeps copies of removed channels for the whole run; this
    // process ends here, so they go with the test.
    qDeleteAll(Model_ServiceLocator::deletedChannels());
    // Emptied after the objects are deleted, so the shared list holds no pointers to freed
    // channels.
    Model_ServiceLocator::deletedChannels().clear();
}

// Creates the application object that widgets need and runs the private slots in the order they
// are declared, which puts the deletion test last. The include below brings in the meta-object
// code for the class, as it is declared in a source file and not in a header.
QTEST_MAIN(tst_KTFacePlaybackWidget)
#include "tst_ktfaceplaybackwidget.moc"
