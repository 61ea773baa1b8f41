/*
 * Drives live preview cells through opening, pausing, switching, alarms and device loss, then
 * reads what a fake device connection recorded and what the cell, its surface and the notice popup
 * show. init builds a fresh logged-in session around the fake device and publishes it through one
 * static pointer, which the channels' device lookup reads. Tests add channels and cells through
 * helpers that hand them to lists, and cleanup tears them down in the order cells, channels,
 * session, device. The main-stream count, timer intervals, memory probe and notice text are shared
 * by the whole process, so init sets them again or cleanup checks them. Events are delivered
 * synchronously, so most checks can follow directly; waiting is left to the cases that depend on a
 * timer.
 */
#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "preview/grid/previewcellregistry.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/previewvideo/previewcellstate.h"
#include "preview/previewvideo/previewvideo.h"
#include "preview/previewvideo/videoscreen.h"
#include "services/alarms/devmsgdistributor.h"
#include "settings/widget_config_general.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include "previewvideotestdevice.h"
#include "support/basequeries.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

namespace tstpreviewvideo {

// Returns a reference to the static pointer, so init and cleanup can assign the current session
// through the call. It is null before the first init and after a cleanup that has run to its end.
DeviceIteminfo *&testSession()
{
    static DeviceIteminfo *session = nullptr;
    return session;
}

// The lookup that channels use to get from their device id to a session. It knows one session at a
// time: with the test session's id 7 it returns that session, and for another id, or between
// tests, it returns null.
DeviceIteminfo *findSession(qulonglong deviceId)
{
    DeviceIteminfo *session = testSession();
    return session != nullptr && session->ID == deviceId ? session : nullptr;
}

} // namespace tstpreviewvideo

// The live video cell against a device object that opens streams without a
// network: the main-stream budget, the status texts of the device layer, the
// relay limit, pop-up cells, the registry entry of a destroyed cell, and the
// pictures the player draws over the video.
class tst_PreviewVideo : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these four by name: initTestCase and cleanupTestCase run once around the whole
    // run, init and cleanup around each test function, and for a table-driven one around each of
    // its rows.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // A slot ending in _data fills the table for the slot of the same name without the suffix,
    // which then runs once per row. The two names must stay paired, and column names must match
    // the QFETCH names exactly.
    void mainStreamBudget_data();
    void mainStreamBudget();
    void closingReturnsMainStream();
    void switchLowersCountAtOnce();
    void switchSendsOnlyChanges_data();
    void switchSendsOnlyChanges();
    void noHandleCountsNothing();
    void statusTexts_data();
    void statusTexts();
    void relayLimit_data();
    void relayLimit();
    void relayLimitStoppedAtClose();
    void popupCellsUncounted();
    void destroyedCellLeavesRegistry_data();
    void destroyedCellLeavesRegistry();
    void alarmPictureTable_data();
    void alarmPictureTable();
    void alarmEndRemovesEveryStart();
    void alarmDisplayTime();
    void overlayBoxes_data();
    void overlayBoxes();
    void hiddenIconsKeepZoomRect();
    void hddLevelOnlyOnChannelZero();
    void sound();
    void distributorReachesCells();
    void statusAfterClose_data();
    void statusAfterClose();
    void surfacePainting();
    void cellStateRules_data();
    void cellStateRules();
    void pausedCellShowsItsState_data();
    void pausedCellShowsItsState();
    void captionFollowsTheChannel_data();
    void captionFollowsTheChannel();
    void captionFitsTheCell_data();
    void captionFitsTheCell();
    void lostDeviceLeavesItsChannelAndSaysSince_data();
    void lostDeviceLeavesItsChannelAndSaysSince();
    void gridCellStoppedThroughFrame_data();
    void gridCellStoppedThroughFrame();

private:
    ktChannelData *addChannel(int number);
    PreviewVideo *newCell();
    void post(PreviewVideo *cell, const QByteArray &text);
    QString lastNotice() const;
    void clearNotice();
    void drawFrame(PreviewVideo *cell);
    // Pixels of the picture within a small distance of the colour.
    static int pixelsNear(const QImage &picture, const QColor &colour);

    // Holds the copied database file. It is declared before the locator, so it is destroyed after
    // it.
    QTemporaryDir m_dir;
    // Made once in initTestCase and shared by the tests; unlike the session it is not rebuilt
    // between them.
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // Created in init and deleted in cleanup, so a test may change its fields freely without
    // affecting the next one.
    DeviceIteminfo *m_session = nullptr;
    // The session's connection during a test, and the record of what cells asked of it: open
    // options, switches, sound calls, drawn pictures. It is deleted separately from the session.
    PreviewVideoTestDevice *m_device = nullptr;
    // Owns the channels from addChannel, in the order they were added. They must outlive the cells
    // bound to them.
    QList<ktChannelData *> m_channels;
    // Owns the cells from newCell, which cleanup deletes. A test that deletes a cell itself has to
    // create it without newCell, or it would be deleted twice.
    QList<PreviewVideo *> m_cells;
};

// Prepares what lives for the whole run: texts, database, core objects, device lookup and
// pictures. The popup helper must exist before the first init, because init already writes a
// notice through it.
void tst_PreviewVideo::initTestCase()
{
    // The path comes from the environment, so the run needs ZELVO_BIN_DIR set to a directory with
    // the language file. Later tests compare some texts literally, such as "Device offline", and
    // so depend on this language.
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    // These ids are the notices the tests expect. lastNotice returns an empty string when there is
    // no popup, so an empty table text could match although nothing was shown.
    for (int id : {135, 184, 220, 284, 996})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    QVERIFY(Model_MsgHelper::instance() != nullptr);
    // Set once for the run; the session behind it changes with each test through testSession.
    ktChannelData::setDeviceLookup(&tstpreviewvideo::findSession);
    // The overlay pictures the cells upload.
    createMapIconsAndImages();
    // The tree's channel pictures, which a cell without picture shows.
    createChannelIcons();
    // The tests on uploaded pictures count on these sizes: a cell with a stream holds 12 status
    // picture ids and 9 motion picture ids.
    QCOMPARE(getChannelStatusImages().size(), 12);
    QCOMPARE(getMotionIoImages().size(), 9);
}

// Builds a session that counts as logged in and has a working connection, and resets the static
// settings an earlier test may have changed.
void tst_PreviewVideo::init()
{
    // The first interval is the relay limit, the second the alarm display time, both in
    // milliseconds. Five minutes and one minute are far beyond a test's length, so neither runs
    // out unless a test shortens it.
    PreviewVideo::setTimerIntervals(300000, 60000);
    // Reports no large video memory, which holds the main-stream budget at eight unless a test
    // installs another probe.
    Widget_Config_General::setVideoMemoryProbe([] { return false; });
    m_session = new DeviceIteminfo(false);
    // destroyedCellLeavesRegistry builds its registry key from this literal 7, so the two have to
    // change together.
    m_session->ID = 7;
    m_session->Name = QStringLiteral("NVR");
    m_session->FactoryType = 0;
    m_session->m_DevKind = 3;
    // Logged in, as a session is after its login's answer.
    m_session->m_LoginStatus = 1;
    m_session->m_ConnState = 0;
    // Allows more than eight previews on the device side, so under the default probe it is the
    // adapter that sets the limit.
    m_session->m_PreviewNum = 16;
    m_device = new PreviewVideoTestDevice;
    m_session->m_conn = m_device;
    m_session->m_ParamWrap = new KTDevParamWrap(m_session);
    // Leaves auto connect on for an open failure; the statusTexts row without it turns this flag
    // off and sets m_LowTypeSeries instead.
    m_session->m_ParamWrap->m_IsApiDevice = true;
    // Published once the session has its connection and parameter wrap, so a lookup does not
    // return a half-built one.
    tstpreviewvideo::testSession() = m_session;
    // The popup survives from test to test, so the marker text has to replace the previous test's
    // notice.
    clearNotice();
}

// Tears down in dependency order: what refers to another object goes before that object.
void tst_PreviewVideo::cleanup()
{
    // Deleting a cell closes its stream on the device and sets its channel's preview status, so
    // channels, session and device must still be alive here.
    qDeleteAll(m_cells);
    m_cells.clear();
    // The count is static. A main stream that was not given back would shrink the budget of the
    // tests that follow, so it is caught in the test that lost it.
    QCOMPARE(PreviewVideo::mainStreamCount(), 0);
    qDeleteAll(m_channels);
    m_channels.clear();
    // Cleared before the session is deleted, so a later lookup gets null instead of a dangling
    // pointer.
    tstpreviewvideo::testSession() = nullptr;
    // Detaches the fake device first, since it is deleted on its own after the session.
    m_session->m_conn = nullptr;
    delete m_session;
    delete m_device;
}

// Releases the core objects while the temporary directory with the database still exists.
void tst_PreviewVideo::cleanupTestCase()
{
    m_locator.reset();
}

// Adds a channel with a zero-based number and makes sure the device has a record for it. On an
// empty list, addChannel(2) appends records 0, 1 and 2, then returns channel CH3 with id 1002 and
// channel number 2. Existing records stay as they are.
ktChannelData *tst_PreviewVideo::addChannel(int number)
{
    KTDevParamWrap *wrap = m_session->m_ParamWrap;
    while (wrap->m_ChannelList.size() <= number) {
        auto *record = new KTDevParamWrap::ChannelRecord;
        // Clears the whole record, so abilities and video loss start at 0. The connect status must
        // be set after this.
        std::memset(record, 0, sizeof *record);
        // 2 is the online state, as the statusAfterClose table uses it.
        record->connectStatus = 2;
        wrap->m_ChannelList << record;
    }
    auto *channel = new ktChannelData;
    channel->setId(qulonglong(1000 + number));
    channel->setName(QStringLiteral("CH%1").arg(number + 1));
    channel->m_deviceId = m_session->ID;
    channel->m_channelNo = qulonglong(number);
    // Type 0 asks for the main stream, so a cell started on this channel counts against the budget
    // unless the test changes the type first.
    channel->m_streamType = 0;
    // 1 is the status of an online channel that is not playing; starting a stream turns it into 2.
    channel->m_previewStatus = 1;
    m_channels << channel;
    return channel;
}

// Makes a shown cell without parent or frame. The 400 by 300 size matters: the expected alarm box
// in alarmPictureTable is computed from the surface's width.
PreviewVideo *tst_PreviewVideo::newCell()
{
    auto *cell = new PreviewVideo(nullptr, nullptr);
    cell->resize(400, 300);
    cell->show();
    m_cells << cell;
    return cell;
}

// Hands the cell a status text as the device layer would. sendEvent runs the handler before it
// returns, so the caller can check the result at once and the event may live on the stack.
void tst_PreviewVideo::post(PreviewVideo *cell, const QByteArray &text)
{
    QDevDataEvent event(PreviewVideo::PreviewStatusEvent, text.constData(), cell);
    QCoreApplication::sendEvent(cell, &event);
}

// Gives the text currently in the popup, or an empty string when there is no popup. After
// clearNotice an unchanged "-" means that no notice was raised.
QString tst_PreviewVideo::lastNotice() const
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

// Sends the marker through the normal message route, so a later notice overwrites it like any
// earlier message.
void tst_PreviewVideo::clearNotice()
{
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
}

// Calls the static draw callback directly, standing in for the player drawing one frame. The
// overlay pictures it draws are recorded in m_device->pictures, which a test clears itself if it
// wants to count anew.
void tst_PreviewVideo::drawFrame(PreviewVideo *cell)
{
    DevCallbackContext context{nullptr, cell, m_device, 0, nullptr};
    PreviewVideo::previewDrawCallback(&context);
}

// The ninth main stream needs both conditions: a large adapter and a device that allows more than
// eight previews. One row fails on the adapter, one on the device's number.
void tst_PreviewVideo::mainStreamBudget_data()
{
    QTest::addColumn<bool>("largeAdapter");
    QTest::addColumn<int>("previewNumber");
    QTest::addColumn<bool>("ninthOnMain");

    QTest::newRow("no large adapter: eight main streams at most") << false << 16 << false;
    QTest::newRow("large adapter, device allows 16: ninth on main") << true << 16 << true;
    QTest::newRow("large adapter, device allows 8: ninth on sub") << true << 8 << false;
}

// Opens eight main streams, which every row permits, then looks at the type the ninth is opened
// with and at the notice that goes with it.
void tst_PreviewVideo::mainStreamBudget()
{
    QFETCH(bool, largeAdapter);
    QFETCH(int, previewNumber);
    QFETCH(bool, ninthOnMain);

    // The probe stays installed after this function returns, so it captures the value by copy; the
    // next init replaces it.
    Widget_Config_General::setVideoMemoryProbe([largeAdapter] { return largeAdapter; });
    m_session->m_PreviewNum = previewNumber;
    for (int i = 0; i < 8; ++i) {
        PreviewVideo *cell = newCell();
        cell->attachChannel(addChannel(i));
        cell->startStream();
        QVERIFY(cell->isPlaying());
        QCOMPARE(cell->streamType(), 0);
    }
    QCOMPARE(PreviewVideo::mainStreamCount(), 8);
    // The first eight must open without a word; the notice belongs to the ninth.
    QCOMPARE(lastNotice(), QStringLiteral("-"));

    PreviewVideo *ninth = newCell();
    ktChannelData *channel = addChannel(8);
    ninth->attachChannel(channel);
    ninth->startStream();
    // The options are the JSON text the cell passed to the device, so this checks what was really
    // requested and not just the cell's own idea of its type.
    const QJsonObject option = QJsonDocument::fromJson(m_device->openOptions.last()).object();
    QCOMPARE(option.value("channel").toInt(), 8);
    if (ninthOnMain) {
        QCOMPARE(option.value("stream type").toString(), QStringLiteral("main stream"));
        QCOMPARE(PreviewVideo::mainStreamCount(), 9);
        QCOMPARE(lastNotice(), QStringLiteral("-"));
    } else {
        QCOMPARE(option.value("stream type").toString(), QStringLiteral("sub stream"));
        QCOMPARE(PreviewVideo::mainStreamCount(), 8);
        // The fallback changes the cell and its channel record alike, so the tree and the cell
        // agree on the type in use.
        QCOMPARE(ninth->streamType(), 1);
        QCOMPARE(int(channel->m_streamType), 1);
        QCOMPARE(lastNotice(), LanguageTable::text(284));
    }
}

// Counts down from eight to seven to six, then shows that a returned place can be used: the next
// cell gets a main stream under the limit of eight, without a notice.
void tst_PreviewVideo::closingReturnsMainStream()
{
    QList<PreviewVideo *> cells;
    for (int i = 0; i < 8; ++i) {
        PreviewVideo *cell = newCell();
        cell->attachChannel(addChannel(i));
        cell->startStream();
        cells << cell;
    }
    // endPreview(false) stops the cell and unbinds its channel, while endPreview(true) pauses it
    // and keeps the channel.
    cells.first()->endPreview(false);
    QCOMPARE(PreviewVideo::mainStreamCount(), 7);
    // A paused main-stream cell gives its stream back too.
    cells.at(1)->endPreview(true);
    QCOMPARE(PreviewVideo::mainStreamCount(), 6);

    PreviewVideo *next = newCell();
    next->attachChannel(addChannel(8));
    next->startStream();
    QCOMPARE(QJsonDocument::fromJson(m_device->openOptions.last()).object().value("stream type").toString(),
             QStringLiteral("main stream"));
    QCOMPARE(PreviewVideo::mainStreamCount(), 7);
    QCOMPARE(lastNotice(), QStringLiteral("-"));
}

// Follows the count through 1, 0, 0 and 1: the switch to sub returns the stream immediately, the
// close after it must not subtract a second time, and a switch back to main takes a place again.
void tst_PreviewVideo::switchLowersCountAtOnce()
{
    PreviewVideo *cell = newCell();
    ktChannelData *channel = addChannel(0);
    cell->attachChannel(channel);
    cell->startStream();
    QCOMPARE(PreviewVideo::mainStreamCount(), 1);

    cell->switchStreamType(1);
    QCOMPARE(PreviewVideo::mainStreamCount(), 0);
    QCOMPARE(m_device->switches, QList<QByteArray>{R"({"stream type":"sub stream"})"});
    QCOMPARE(cell->streamType(), 1);
    QCOMPARE(int(channel->m_streamType), 1);

    // Closing the sub stream returns nothing more.
    cell->endPreview(true);
    QCOMPARE(PreviewVideo::mainStreamCount(), 0);
    // The channel still carries type 1 from the switch, so this opens a sub stream and the next
    // line has a real change to send.
    cell->startStream();
    cell->switchStreamType(0);
    QCOMPARE(PreviewVideo::mainStreamCount(), 1);
    QCOMPARE(m_device->switches.last(), QByteArray(R"({"stream type":"main stream"})"));
}

// Stream types are 0 for main, 1 for sub and 2 for mobile. An empty "sent" value stands for no
// command to the device.
void tst_PreviewVideo::switchSendsOnlyChanges_data()
{
    QTest::addColumn<int>("openType");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("mobile");
    QTest::addColumn<int>("switchTo");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("typeAfter");

    QTest::newRow("same type sends nothing") << 1 << true << false << 1 << QByteArray() << 1;
    QTest::newRow("cell not playing sends nothing") << 1 << false << false << 0 << QByteArray() << 1;
    QTest::newRow("mobile stream offered") << 1 << true << true << 2 << QByteArray(R"({"stream type":"mobile stream"})")
                                           << 2;
    QTest::newRow("mobile without one stays on sub") << 1 << true << false << 2 << QByteArray() << 1;
    // A request for mobile falls back to sub when the channel does not offer it. From main that is
    // still a change and is sent; from sub, as in the row above, there is nothing to send.
    QTest::newRow("mobile without one from main: sub")
        << 0 << true << false << 2 << QByteArray(R"({"stream type":"sub stream"})") << 1;
}

// Opens a cell at the given type, asks for one switch, and compares the full list of commands the
// device received, so an extra command fails as well as a missing one.
void tst_PreviewVideo::switchSendsOnlyChanges()
{
    QFETCH(int, openType);
    QFETCH(bool, playing);
    QFETCH(bool, mobile);
    QFETCH(int, switchTo);
    QFETCH(QByteArray, sent);
    QFETCH(int, typeAfter);

    ktChannelData *channel = addChannel(0);
    // addChannel has just created record 0 with its abilities cleared; the ability must be in
    // place before the switch asks for it.
    m_session->m_ParamWrap->m_ChannelList.first()->abilities[KTDevParamWrap::AbilityMobilestream] = mobile ? 1 : 0;
    channel->m_streamType = qulonglong(openType);
    PreviewVideo *cell = newCell();
    cell->attachChannel(channel);
    if (playing)
        cell->startStream();
    cell->switchStreamType(switchTo);
    QCOMPARE(m_device->switches, sent.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{sent});
    QCOMPARE(cell->streamType(), typeAfter);
    // A main stream counts while it plays, not when it is merely chosen. No present row ends on
    // main, so 0 is expected throughout.
    QCOMPARE(PreviewVideo::mainStreamCount(), typeAfter == 0 && playing ? 1 : 0);
}

// When the device returns no handle, the cell must look as if it had not been started: no count,
// no handle, no native painting, channel status still 1. It keeps its channel, which is what lets
// the second startStream succeed without binding again.
void tst_PreviewVideo::noHandleCountsNothing()
{
    m_device->refuseOpen = true;
    ktChannelData *channel = addChannel(0);
    PreviewVideo *cell = newCell();
    cell->attachChannel(channel);
    cell->startStream();

    QCOMPARE(PreviewVideo::mainStreamCount(), 0);
    QVERIFY(!cell->isPlaying());
    QVERIFY(cell->previewHandle() == nullptr);
    QCOMPARE(cell->channel(), channel);
    QCOMPARE(channel->m_previewStatus, 1);
    QVERIFY(!cell->surface()->isNativePaint());

    // The device takes the next attempt.
    m_device->refuseOpen = false;
    cell->startStream();
    QVERIFY(cell->isPlaying());
    QCOMPARE(PreviewVideo::mainStreamCount(), 1);
    QCOMPARE(channel->m_previewStatus, 2);
}

// Notice 0 means that no notice is expected. The rows separate texts that act on the cell from
// those that must leave it playing unchanged.
void tst_PreviewVideo::statusTexts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("autoConnect");
    QTest::addColumn<int>("notice");
    QTest::addColumn<bool>("playingAfter");
    QTest::addColumn<bool>("stopAll");
    QTest::addColumn<bool>("firstFrame");

    // Wraps a text in the JSON object form that the cell reads, under the key "status".
    auto status = [](const char *text) {
        return QJsonDocument(QJsonObject{{QStringLiteral("status"), QLatin1String(text)}}).toJson();
    };
    // Spellings such as "preivew" and "arrieved" are the exact texts the cell matches, so they
    // must stay as they are; rows further down show that correct spelling or different letter case
    // has no effect.
    QTest::newRow("device preview limit") << status("max preivew number") << true << 135 << true << false << false;
    QTest::newRow("first frame") << status("network frame arrieved") << true << 0 << true << false << true;
    QTest::newRow("bandwidth") << status("not enough bandwidth") << true << 220 << true << false << false;
    QTest::newRow("no right on the device") << status("no authority") << true << 184 << true << false << false;
    QTest::newRow("open failed with auto connect") << status("open stream failed") << true << 0 << true << false
                                                   << false;
    QTest::newRow("open failed without auto connect pauses")
        << status("open stream failed") << false << 0 << false << false << false;
    QTest::newRow("decoder failure stops all") << status("create decoder failed") << true << 0 << true << true
                                               << false;
    QTest::newRow("4k frame without frame") << status("4k frame") << true << 0 << true << false << false;
    QTest::newRow("case differs: ignored") << status("No authority") << true << 0 << true << false << false;
    QTest::newRow("spelled right: ignored") << status("max preview number") << true << 0 << true << false << false;
    QTest::newRow("log only: start open stream") << status("start open stream") << true << 0 << true << false
                                                 << false;
    QTest::newRow("log only: preivew closed") << status("preivew closed") << true << 0 << true << false << false;
    QTest::newRow("log only: unknown error") << status("unknown error") << true << 0 << true << false << false;
    QTest::newRow("not an object") << QByteArray("[\"no authority\"]") << true << 0 << true << false << false;
    QTest::newRow("not JSON") << QByteArray("no authority") << true << 0 << true << false << false;
}

// Sends one status text to a playing cell and checks each possible effect: notice, pause, the
// stop-all signal and the first-frame mark. The ones a row does not name must stay absent.
void tst_PreviewVideo::statusTexts()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, autoConnect);
    QFETCH(int, notice);
    QFETCH(bool, playingAfter);
    QFETCH(bool, stopAll);
    QFETCH(bool, firstFrame);

    KTDevParamWrap *wrap = m_session->m_ParamWrap;
    ktChannelData *channel = addChannel(0);
    // Turns auto connect off for the session. This has to precede the start of the stream so that
    // the failure is judged under these settings.
    if (!autoConnect) {
        wrap->m_IsApiDevice = false;
        wrap->m_LowTypeSeries = true;
    }
    PreviewVideo *cell = newCell();
    cell->attachChannel(channel);
    cell->startStream();
    QVERIFY(cell->isPlaying());
    // Watched only from here on, so the count covers the posted text and not the opening of the
    // stream.
    QSignalSpy stopped(cell, &PreviewVideo::stopAllPreview);

    post(cell, text);
    QCOMPARE(lastNotice(), notice != 0 ? LanguageTable::text(notice) : QStringLiteral("-"));
    QCOMPARE(cell->isPlaying(), playingAfter);
    QCOMPARE(stopped.count(), stopAll ? 1 : 0);
    QCOMPARE(cell->isFirstFrameArrived(), firstFrame);
    // A cell without frame is never stopped by a refusal; a paused one keeps its channel.
    QCOMPARE(cell->channel(), channel);
    // A pause closes the device stream exactly once and puts the channel back to online but not
    // playing.
    if (!playingAfter) {
        QCOMPARE(m_device->closed.size(), 1);
        QCOMPARE(channel->m_previewStatus, 1);
    }
}

// The limit needs relay mode and an id of exactly 20 characters that starts with ktv in either
// case: the prefix and 17 digits are limited, the prefix and 18 digits are not.
void tst_PreviewVideo::relayLimit_data()
{
    QTest::addColumn<QString>("p2pId");
    QTest::addColumn<bool>("relay");
    QTest::addColumn<bool>("limited");

    QTest::newRow("lower-case prefix, 20 characters") << QStringLiteral("ktv12345678901234567") << true << true;
    QTest::newRow("lower-case prefix, 21 characters") << QStringLiteral("ktv123456789012345678") << true << false;
    QTest::newRow("upper-case prefix, 20 characters") << QStringLiteral("KTV12345678901234567") << true << true;
    QTest::newRow("other prefix") << QStringLiteral("ABC12345678901234567") << true << false;
    QTest::newRow("not in relay mode") << QStringLiteral("ktv12345678901234567") << false << false;
}

// Shortens the relay limit to 30 ms and looks for its notice. A limited row polls until the notice
// comes; an unlimited one waits 150 ms, five times the limit, and expects the marker to be still
// there.
void tst_PreviewVideo::relayLimit()
{
    QFETCH(QString, p2pId);
    QFETCH(bool, relay);
    QFETCH(bool, limited);

    PreviewVideo::setTimerIntervals(30, 60000);
    m_session->P2PID = p2pId;
    m_session->m_bRelayMode = relay ? 1 : 0;
    PreviewVideo *cell = newCell();
    cell->attachChannel(addChannel(0));
    cell->startStream();
    QVERIFY(cell->isPlaying());
    if (limited) {
        QTRY_COMPARE(lastNotice(), LanguageTable::text(996));
    } else {
        QTest::qWait(150);
        QCOMPARE(lastNotice(), QStringLiteral("-"));
    }
}

// The 60 ms limit belongs to one stream and must end with it. If it went on after the pause, it
// would fire during the second stream within the 250 ms wait and raise the notice or stop the
// cell.
void tst_PreviewVideo::relayLimitStoppedAtClose()
{
    PreviewVideo::setTimerIntervals(60, 60000);
    m_session->P2PID = QStringLiteral("ktv12345678901234567");
    m_session->m_bRelayMode = 1;
    PreviewVideo *cell = newCell();
    ktChannelData *channel = addChannel(0);
    cell->attachChannel(channel);
    cell->startStream();
    cell->endPreview(true);
    // The connection leaves relay mode; the cell's next stream has no limit.
    m_session->m_bRelayMode = 0;
    cell->startStream();
    QVERIFY(cell->isPlaying());
    QTest::qWait(250);
    QCOMPARE(lastNotice(), QStringLiteral("-"));
    QVERIFY(cell->isPlaying());
}

// Cells opened through bindChannel and openPopStream stand apart from grid cells: they take the
// sub stream although the channel asks for main, upload no overlay pictures, are not in the
// registry and are not subject to the relay limit, which would otherwise fire here after 30 ms.
void tst_PreviewVideo::popupCellsUncounted()
{
    PreviewVideo::setTimerIntervals(30, 60000);
    m_session->P2PID = QStringLiteral("ktv12345678901234567");
    m_session->m_bRelayMode = 1;
    ktChannelData *channel = addChannel(0);
    PreviewVideo *cell = newCell();
    cell->bindChannel(channel);
    cell->openPopStream();

    QVERIFY(cell->isPlaying());
    const QJsonObject option = QJsonDocument::fromJson(m_device->openOptions.last()).object();
    QCOMPARE(option.value("stream type").toString(), QStringLiteral("sub stream"));
    QCOMPARE(PreviewVideo::mainStreamCount(), 0);
    QCOMPARE(m_device->uploads, 0);
    QVERIFY(PreviewCellRegistry::previewCellsOfChannel(channel).isEmpty());
    QTest::qWait(150);
    QCOMPARE(lastNotice(), QStringLiteral("-"));

    // A logout of another channel leaves it; of its own channel closes it.
    emit m_session->DevLogout(m_session->ID, 3);
    // The second signal argument is the channel: 3 is not this cell's channel 0, while -1 in the
    // next signal means all channels of the device.
    QVERIFY(cell->isPlaying());
    emit m_session->DevLogout(m_session->ID, -1);
    QVERIFY(!cell->isPlaying());
    QVERIFY(cell->channel() == nullptr);
    QCOMPARE(m_device->openCount(), 0);
}

// The states build on each other: 0 is only bound, 1 is also started, and 2 is started and then
// paused.
void tst_PreviewVideo::destroyedCellLeavesRegistry_data()
{
    QTest::addColumn<int>("state");

    QTest::newRow("bound") << 0;
    QTest::newRow("playing") << 1;
    QTest::newRow("paused") << 2;
}

// Deletes a cell in each state and checks that nothing refers to it any more: neither registry
// index, nor an open device stream, nor the main-stream count.
void tst_PreviewVideo::destroyedCellLeavesRegistry()
{
    QFETCH(int, state);

    ktChannelData *channel = addChannel(0);
    // Created directly and not through newCell, because the test deletes it and cleanup must not
    // do so again.
    auto *cell = new PreviewVideo(nullptr, nullptr);
    cell->attachChannel(channel);
    if (state >= 1)
        cell->startStream();
    if (state == 2)
        cell->endPreview(true);
    // The registry can be asked by channel object and by device id with channel number; both must
    // list the cell now and drop it later.
    QCOMPARE(PreviewCellRegistry::previewCellsOfChannel(channel), QList<PreviewVideo *>{cell});
    QCOMPARE(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 0)), QList<PreviewVideo *>{cell});

    delete cell;
    QVERIFY(PreviewCellRegistry::previewCellsOfChannel(channel).isEmpty());
    QVERIFY(PreviewCellRegistry::previewCellsOfDeviceChannel(DeviceChannelKey(7, 0)).isEmpty());
    QCOMPARE(m_device->openCount(), 0);
    QCOMPARE(PreviewVideo::mainStreamCount(), 0);
    QCOMPARE(channel->m_previewStatus, 1);
}

// The second column is the position in the cell's list of status pictures, with -1 for an alarm
// type that is ignored. Position 4 is absent because it is the recording mark, as overlayBoxes
// shows.
void tst_PreviewVideo::alarmPictureTable_data()
{
    QTest::addColumn<int>("alarmType");
    QTest::addColumn<int>("pictureIndex");

    QTest::newRow("207 covered") << 207 << 0;
    QTest::newRow("251 intelligent") << 251 << 1;
    QTest::newRow("191 motion") << 191 << 2;
    QTest::newRow("187 PIR") << 187 << 3;
    QTest::newRow("192 alarm input") << 192 << 5;
    QTest::newRow("218 PID") << 218 << 6;
    QTest::newRow("215 LCD") << 215 << 7;
    QTest::newRow("216 SOD") << 216 << 8;
    QTest::newRow("248 PD") << 248 << 9;
    QTest::newRow("249 FD") << 249 << 10;
    QTest::newRow("250 CC") << 250 << 11;
    QTest::newRow("189 video loss ignored") << 189 << -1;
    QTest::newRow("unknown type ignored") << 4 << -1;
}

// Checks one alarm type from the lookup to the drawn picture: the static table, the refusal before
// a stream exists, then the picture and its place after a frame is drawn.
void tst_PreviewVideo::alarmPictureTable()
{
    QFETCH(int, alarmType);
    QFETCH(int, pictureIndex);

    QCOMPARE(PreviewVideo::alarmPictureIndex(alarmType), pictureIndex);
    PreviewVideo *cell = newCell();
    cell->attachChannel(addChannel(0));
    // Before a stream exists nothing is accepted.
    cell->setAlarmState(alarmType, true);
    QVERIFY(cell->activeAlarms().isEmpty());

    cell->startStream();
    QCOMPARE(cell->statusPictureIds().size(), 12);
    QCOMPARE(cell->motionPictureIds().size(), 9);
    cell->setAlarmState(alarmType, true);
    drawFrame(cell);
    // An ignored type must leave no trace: no active alarm, no current picture, nothing drawn and
    // an empty icon rectangle.
    if (pictureIndex < 0) {
        QVERIFY(cell->activeAlarms().isEmpty());
        QCOMPARE(cell->currentAlarmPicture(), qint64(0));
        QVERIFY(m_device->pictures.isEmpty());
        QVERIFY(cell->alarmIconRect().isEmpty());
        return;
    }
    // The fake device numbers uploaded pictures from 100 in upload order, so position 5, the alarm
    // input, has id 105.
    QCOMPARE(cell->currentAlarmPicture(), qint64(100 + pictureIndex));
    QCOMPARE(m_device->pictures.size(), 1);
    QCOMPARE(m_device->pictures.first().id, qint64(100 + pictureIndex));
    const QRect box = cell->alarmIconRect();
    // The box is 32 pixels wide with a gap of 5 to the right edge: on a 400 pixel surface it
    // starts at 400 - 37 = 363 and ends at 395.
    QCOMPARE(box, QRect(cell->surface()->width() - 37, 5, 32, 32));
}

// Alarm starts add up, but one end removes all starts of that type. Type 191 is begun twice and
// ended once, which leaves the single entry for 192.
void tst_PreviewVideo::alarmEndRemovesEveryStart()
{
    PreviewVideo *cell = newCell();
    cell->attachChannel(addChannel(2));
    cell->startStream();
    cell->setAlarmState(191, true);
    cell->setAlarmState(191, true);
    cell->setAlarmState(192, true);
    QCOMPARE(cell->activeAlarms().count(191), 2);
    // The 2 here is the channel number stored with the alarm type, not a count; the line above it
    // counts entries.
    QCOMPARE(cell->activeAlarms().value(192), 2);
    // The latest alarm decides the picture: 192 came after 191, so position 5 is shown.
    QCOMPARE(cell->currentAlarmPicture(), qint64(105));

    cell->setAlarmState(191, false);
    QCOMPARE(cell->activeAlarms().count(191), 0);
    QCOMPARE(cell->activeAlarms().size(), 1);
    // The picture stays until the display time runs out.
    QCOMPARE(cell->currentAlarmPicture(), qint64(105));
}

// An alarm that ends at once is still shown for the full display time, here 120 ms, and then
// disappears. The later steps check when a record state change may bring the picture back.
void tst_PreviewVideo::alarmDisplayTime()
{
    PreviewVideo::setTimerIntervals(300000, 120);
    ktChannelData *channel = addChannel(0);
    PreviewVideo *cell = newCell();
    cell->attachChannel(channel);
    cell->startStream();
    cell->setAlarmState(191, true);
    cell->setAlarmState(191, false);
    drawFrame(cell);
    QCOMPARE(m_device->pictures.size(), 1);

    QTRY_VERIFY(cell->isAlarmExpired());
    QVERIFY(cell->activeAlarms().isEmpty());
    // The device keeps recording across frames, so the list is emptied before checking that the
    // next frame draws nothing.
    m_device->pictures.clear();
    drawFrame(cell);
    QVERIFY(m_device->pictures.isEmpty());
    QVERIFY(cell->alarmIconRect().isEmpty());

    // Without the HTTP interface the record state change does not show it again.
    m_session->m_IsHttps = 2;
    emit channel->switchAlarmStatus();
    QVERIFY(cell->isAlarmExpired());
    // With it, another full display time.
    m_session->m_IsHttps = 0;
    emit channel->switchAlarmStatus();
    QVERIFY(!cell->isAlarmExpired());
    drawFrame(cell);
    QCOMPARE(m_device->pictures.size(), 1);
    // The renewed display is limited as well and runs out after another 120 ms.
    QTRY_VERIFY(cell->isAlarmExpired());
}

// The boxes are in surface pixels. In the large cell the alarm box starts at 363 and the recording
// box at 363 - 2 - 32 = 329; in the narrow one 160 - 5 - 25 = 130 and 130 - 2 - 25 = 103, so both
// gaps stay the same while the pictures shrink.
void tst_PreviewVideo::overlayBoxes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("alarmBox");
    QTest::addColumn<QRect>("recordBox");

    QTest::newRow("large cell") << QSize(400, 300) << QRect(363, 5, 32, 32) << QRect(329, 5, 32, 32);
    QTest::newRow("narrow cell shrinks both sides") << QSize(160, 120) << QRect(130, 5, 25, 26)
                                                    << QRect(103, 5, 25, 26);
    QTest::newRow("low cell shrinks both sides") << QSize(400, 146) << QRect(363, 5, 32, 32) << QRect(329, 5, 32, 32);
}

// Draws an alarm picture and the recording mark in cells of different sizes and compares the boxes
// given to the device with the expected pixel rectangles.
void tst_PreviewVideo::overlayBoxes()
{
    QFETCH(QSize, size);
    QFETCH(QRect, alarmBox);
    QFETCH(QRect, recordBox);

    ktChannelData *channel = addChannel(0);
    // Flag value 1 brings up the recording mark; this is why one alarm leads to two drawn pictures
    // here.
    channel->m_statusFlag = 1;
    PreviewVideo *cell = newCell();
    cell->attachChannel(channel);
    cell->resize(size);
    // The expected fractions are computed from the cell's size, which is valid because the surface
    // fills the cell completely.
    QCOMPARE(cell->surface()->size(), size);
    cell->startStream();
    cell->setAlarmState(207, true);
    drawFrame(cell);

    QCOMPARE(m_device->pictures.size(), 2);
    // The device receives edges as fractions of the surface. The alarm box at 363 with width 32 on
    // 400 pixels gives 0.9075 and 395 / 400 = 0.9875. Left plus width is used because
    // QRect::right() lies one pixel lower.
    auto fractions = [size](const QRect &r) {
        return PreviewOverlay::Box{float(r.left()) / size.width(), float(r.top()) / size.height(),
                                   float(r.left() + r.width()) / size.width(),
                                   float(r.top() + r.height()) / size.height()};
    };
    // Compares with a relative tolerance because the fractions are computed floats. Such a
    // comparison does not suit values at zero, but the edges here are at least 5 pixels from the
    // origin.
    auto same = [](const PreviewOverlay::Box &a, const PreviewOverlay::Box &b) {
        return qFuzzyCompare(a.left, b.left) && qFuzzyCompare(a.top, b.top) && qFuzzyCompare(a.right, b.right)
               && qFuzzyCompare(a.bottom, b.bottom);
    };
    // The order of drawing is part of the check: the alarm picture first, the recording mark
    // second.
    QCOMPARE(m_device->pictures.at(0).id, qint64(100));
    QVERIFY(same(m_device->pictures.at(0).box, fractions(alarmBox)));
    QCOMPARE(cell->alarmIconRect(), alarmBox);
    // The recording mark: status picture 4, two pixels left of the alarm picture.
    QCOMPARE(m_device->pictures.at(1).id, qint64(104));
    QVERIFY(same(m_device->pictures.at(1).box, fractions(recordBox)));
}

// Hiding removes the status pictures from the device and not just from view, so even an active
// alarm and the recording flag draw nothing. Showing them again uploads a new set, and the alarm
// that was kept meanwhile can be drawn.
void tst_PreviewVideo::hiddenIconsKeepZoomRect()
{
    PreviewVideo *cell = newCell();
    ktChannelData *channel = addChannel(0);
    channel->m_statusFlag = 1;
    cell->attachChannel(channel);
    cell->startStream();
    cell->setAlarmState(191, true);
    cell->hideAlarmIcons();
    QVERIFY(cell->areIconsHidden());
    QVERIFY(cell->statusPictureIds().isEmpty());
    // Twelve deletions match the twelve status pictures uploaded when the stream opened.
    QCOMPARE(m_device->deleted.size(), 12);
    drawFrame(cell);
    QVERIFY(m_device->pictures.isEmpty());

    cell->showAlarmIcons(false);
    QVERIFY(!cell->areIconsHidden());
    QCOMPARE(cell->statusPictureIds().size(), 12);
    drawFrame(cell);
    QVERIFY(!m_device->pictures.isEmpty());
}

// The disk alarm belongs to the device and not to a channel, so one signal from the parameter wrap
// is taken by the cell on channel 0 and ignored by the one on channel 1. Neither cell needs a
// stream for this.
void tst_PreviewVideo::hddLevelOnlyOnChannelZero()
{
    PreviewVideo *first = newCell();
    first->attachChannel(addChannel(0));
    PreviewVideo *second = newCell();
    second->attachChannel(addChannel(1));
    emit m_session->m_ParamWrap->hddAlaramSig(3);
    QCOMPARE(first->hddAlarmLevel(), 3);
    QCOMPARE(second->hddAlarmLevel(), 0);
}

// Follows sound on and off through the list of device calls, where 1 is on and 0 is off. Without a
// stream, openSound must change neither the flag nor the device.
void tst_PreviewVideo::sound()
{
    PreviewVideo *cell = newCell();
    cell->attachChannel(addChannel(0));
    cell->openSound();
    QVERIFY(!cell->isSoundOn());
    QVERIFY(m_device->soundCalls.isEmpty());

    cell->startStream();
    QSignalSpy changed(cell, &PreviewVideo::videoStatusChanged);
    cell->setSound(true);
    QVERIFY(cell->isSoundOn());
    QCOMPARE(m_device->soundCalls, QList<int>{1});
    cell->setSoundVolume(40);
    QCOMPARE(m_device->volumes, QList<int>{40});
    cell->setSound(false);
    QVERIFY(!cell->isSoundOn());
    // The extra parentheses are needed: the preprocessor would take the comma between the braces
    // as a separator of macro arguments.
    QCOMPARE(m_device->soundCalls, (QList<int>{1, 0}));
    // Switching on and off together raises the signal once; the spy was set up after the stream
    // had started.
    QCOMPARE(changed.count(), 1);

    cell->toggleSound();
    QVERIFY(cell->isSoundOn());
    // Drops the cell's flag without telling the device, so the call list still ends with the 1
    // from the toggle.
    cell->clearSoundFlag();
    QVERIFY(!cell->isSoundOn());
    QCOMPARE(m_device->soundCalls, (QList<int>{1, 0, 1}));
    // Closing the stream drops the sound without a device call.
    cell->toggleSound();
    cell->endPreview(true);
    QVERIFY(!cell->isSoundOn());
    QCOMPARE(m_device->soundCalls, (QList<int>{1, 0, 1, 1}));
}

// Sends device messages through the real distributor and checks which of two playing cells react.
// It covers video loss by channel, by device and as an alarm, then the alarm pictures.
void tst_PreviewVideo::distributorReachesCells()
{
    DevMsgDistributor distributor;
    m_session->ChannelNum = 2;
    QList<PreviewVideo *> cells;
    for (int i = 0; i < 2; ++i) {
        PreviewVideo *cell = newCell();
        ktChannelData *channel = addChannel(i);
        // The distributor works with the session's own channel list, so the channels have to be
        // listed there as well as bound to the cells.
        m_session->m_ChnList << channel;
        cell->attachChannel(channel);
        cell->startStream();
        cells << cell;
    }

    // Video loss by device and channel: only that channel's cell pauses.
    distributor.updateVideoLoss(m_session, 0, true);
    QVERIFY(!cells.at(0)->isPlaying());
    QCOMPARE(cells.at(0)->channel(), m_channels.at(0));
    QVERIFY(cells.at(1)->isPlaying());
    // The end of a video loss starts the paused cell again, which is possible because the pause
    // kept its channel.
    distributor.updateVideoLoss(m_session, 0, false);
    QVERIFY(cells.at(0)->isPlaying());
    // Channel -1 addresses all channels of the device.
    distributor.updateVideoLoss(m_session, -1, true);
    QVERIFY(!cells.at(0)->isPlaying() && !cells.at(1)->isPlaying());
    distributor.updateVideoLoss(m_session, -1, false);
    QVERIFY(cells.at(0)->isPlaying() && cells.at(1)->isPlaying());
    // A video-loss alarm (code 189) reaches the channel's cells at once, before any drain.
    distributor.postAlarm(m_session, 189, 1, 1, DevTime());
    QVERIFY(cells.at(0)->isPlaying() && !cells.at(1)->isPlaying());
    // The fourth argument tells start from end: 1 paused the cell above, 0 resumes it here.
    distributor.postAlarm(m_session, 189, 1, 0, DevTime());
    QVERIFY(cells.at(1)->isPlaying());
    distributor.removeDevice(m_session);

    // Alarm pictures by channel (the login device's own channel records).
    deviceLoginMode = 1;
    distributor.updateChannelAlarmStates(m_session, 191, 1, true);
    QVERIFY(cells.at(0)->activeAlarms().isEmpty());
    QCOMPARE(cells.at(1)->activeAlarms().count(191), 1);
    // Type 191 uses position 2 of the status pictures. The id is read from the cell because the
    // ids of a second cell do not start at 100.
    QCOMPARE(cells.at(1)->currentAlarmPicture(), cells.at(1)->statusPictureIds().at(2));
    distributor.updateChannelAlarmStates(m_session, 191, 1, false);
    // This setting is global and init does not reset it, so it has to be put back for the tests
    // that follow.
    deviceLoginMode = 0;
    QVERIFY(cells.at(1)->activeAlarms().isEmpty());
    // The list holds the same pointers that m_channels owns. It is emptied because cleanup deletes
    // the channels before the session.
    m_session->m_ChnList.clear();
}

// Pausing or stopping makes a difference only where the channel cannot be reached: paused gives 3,
// stopped gives 0. A failed login counts as unreachable even though the channel record still says
// online.
void tst_PreviewVideo::statusAfterClose_data()
{
    QTest::addColumn<int>("connectStatus");
    QTest::addColumn<bool>("loginFailed");
    QTest::addColumn<bool>("pause");
    QTest::addColumn<int>("status");

    QTest::newRow("online, paused") << 2 << false << true << 1;
    QTest::newRow("online, stopped") << 2 << false << false << 1;
    QTest::newRow("connecting") << 3 << false << true << 1;
    QTest::newRow("asleep") << 6 << false << false << 6;
    QTest::newRow("offline, paused: offline while playing") << 255 << false << true << 3;
    QTest::newRow("offline, stopped") << 255 << false << false << 0;
    QTest::newRow("login failed, paused") << 2 << true << true << 3;
    QTest::newRow("login failed, stopped") << 2 << true << false << 0;
}

// Changes the record or the login after the stream has started, so the status must be worked out
// at the moment of closing and not remembered from the opening.
void tst_PreviewVideo::statusAfterClose()
{
    QFETCH(int, connectStatus);
    QFETCH(bool, loginFailed);
    QFETCH(bool, pause);
    QFETCH(int, status);

    ktChannelData *channel = addChannel(0);
    PreviewVideo *cell = newCell();
    cell->attachChannel(channel);
    cell->startStream();
    QCOMPARE(channel->m_previewStatus, 2);
    m_session->m_ParamWrap->m_ChannelList.first()->connectStatus = quint8(connectStatus);
    if (loginFailed)
        m_session->m_LoginStatus = 2;
    cell->endPreview(pause);
    QCOMPARE(channel->m_previewStatus, status);
    // A pause keeps the channel and the registry entry; a stop gives up both.
    QCOMPARE(cell->channel(), pause ? channel : nullptr);
    QCOMPARE(PreviewCellRegistry::previewCellsOfChannel(channel).size(), pause ? 1 : 0);
    QVERIFY(!cell->surface()->isNativePaint());
}

// Looks at one pixel in the middle of a bare surface through its states: plain background, logo,
// handed over to the player, and back. An 8 by 8 logo is enough, as it covers the middle point
// (20, 15) of the 40 by 30 area.
void tst_PreviewVideo::surfacePainting()
{
    VideoScreen surface;
    surface.resize(40, 30);
    QCOMPARE(surface.grab().toImage().pixelColor(20, 15), QColor(18, 27, 35));
    QPixmap logo(8, 8);
    logo.fill(Qt::white);
    surface.setLogo(logo);
    QVERIFY(surface.hasLogo());
    QCOMPARE(surface.grab().toImage().pixelColor(20, 15), QColor(Qt::white));

    // Opening hides the logo and leaves the picture to the player.
    surface.prepareForStream();
    QVERIFY(surface.isLogoHidden());
    QVERIFY(surface.isNativePaint());
    surface.setNativePaint();
    QVERIFY(surface.testAttribute(Qt::WA_NoSystemBackground));
    // Taking the surface back shows the earlier logo again without another setLogo call.
    surface.clearSurface();
    QVERIFY(!surface.isNativePaint());
    QVERIFY(!surface.isLogoHidden());
    QCOMPARE(surface.grab().toImage().pixelColor(20, 15), QColor(Qt::white));
}

// Counts pixels whose red, green and blue differences add up to at most 24. Eight off in each
// channel still counts, and one step more does not, so blended edges of letters mostly drop out
// and callers ask for a minimum number, not an exact one.
int tst_PreviewVideo::pixelsNear(const QImage &picture, const QColor &colour)
{
    int n = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            n += qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) + qAbs(c.blue() - colour.blue()) <= 24
                     ? 1
                     : 0;
        }
    }
    return n;
}

// The rows fix which fact wins when several hold: a lost device outweighs everything known about
// the channel, and an offline channel outweighs a video loss. A connect status of -1 means the
// device has said nothing, and then the tree's preview status decides. Text id 0 means the state
// has no words.
void tst_PreviewVideo::cellStateRules_data()
{
    using Kind = PreviewCellState::Kind;
    QTest::addColumn<bool>("hasChannel");
    QTest::addColumn<bool>("deviceOnline");
    QTest::addColumn<int>("connectStatus");
    QTest::addColumn<bool>("videoLoss");
    QTest::addColumn<int>("previewStatus");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("textId");

    QTest::newRow("empty cell says nothing") << false << false << -1 << false << 0 << int(Kind::None) << 0;
    QTest::newRow("device gone: the device, whatever the channel")
        << true << false << 2 << true << 3 << int(Kind::DeviceOffline) << 2034;
    QTest::newRow("camera behind the recorder gone") << true << true << 255 << false << 3 << int(Kind::ChannelOffline)
                                                     << 67;
    QTest::newRow("offline outweighs video loss") << true << true << 255 << true << 3 << int(Kind::ChannelOffline)
                                                  << 67;
    QTest::newRow("online without video") << true << true << 2 << true << 1 << int(Kind::VideoLoss) << 803;
    QTest::newRow("asleep by the device") << true << true << 6 << false << 1 << int(Kind::Asleep) << 0;
    QTest::newRow("asleep by the tree") << true << true << -1 << false << 6 << int(Kind::Asleep) << 0;
    QTest::newRow("no word from the device: the tree's offline")
        << true << true << -1 << false << 3 << int(Kind::ChannelOffline) << 67;
    QTest::newRow("online, stopped") << true << true << 2 << false << 1 << int(Kind::Idle) << 0;
    QTest::newRow("connecting, stopped") << true << true << 3 << false << 1 << int(Kind::Idle) << 0;
}

// The rules depend on the given facts alone, so no cell or session is involved. Each text id that
// is used must also exist in the loaded language table.
void tst_PreviewVideo::cellStateRules()
{
    QFETCH(bool, hasChannel);
    QFETCH(bool, deviceOnline);
    QFETCH(int, connectStatus);
    QFETCH(bool, videoLoss);
    QFETCH(int, previewStatus);
    QFETCH(int, kind);
    QFETCH(int, textId);

    PreviewCellState::Facts facts;
    facts.hasChannel = hasChannel;
    facts.deviceOnline = deviceOnline;
    facts.connectStatus = connectStatus;
    facts.videoLoss = videoLoss;
    facts.previewStatus = previewStatus;
    const PreviewCellState::Kind result = PreviewCellState::kindOf(facts);
    QCOMPARE(int(result), kind);
    QCOMPARE(PreviewCellState::textId(result), textId);
    if (textId != 0)
        QVERIFY2(!LanguageTable::text(textId).isEmpty(), qPrintable(QString::number(textId)));
}

// An invalid colour marks the row in which no state word is expected. A lost device and a lost
// camera share one colour, while a video loss has its own.
void tst_PreviewVideo::pausedCellShowsItsState_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<int>("connectStatus");
    QTest::addColumn<bool>("videoLoss");
    QTest::addColumn<int>("textId");
    QTest::addColumn<QColor>("wordColour");

    const QColor fault(0xf0, 0x70, 0x6a);
    QTest::newRow("device gone") << false << 2 << false << 2034 << fault;
    QTest::newRow("camera behind the recorder gone") << true << 255 << false << 67 << fault;
    QTest::newRow("video loss") << true << 2 << true << 803 << QColor(0xf2, 0xb8, 0x4b);
    QTest::newRow("paused, channel online: its name only") << true << 2 << false << 0 << QColor();
}

void tst_PreviewVideo::pausedCellShowsItsState()
{
    // A playing cell loses its picture: instead of a blank box it shows the
    // channel's name, the tree's picture of the channel's state and the state
    // in words; the next stream takes the whole cell again.
    QFETCH(bool, loggedIn);
    QFETCH(int, connectStatus);
    QFETCH(bool, videoLoss);
    QFETCH(int, textId);
    QFETCH(QColor, wordColour);

    ktChannelData *channel = addChannel(0);
    PreviewVideo *cell = newCell();
    QVERIFY(QTest::qWaitForWindowExposed(cell));
    cell->attachChannel(channel);
    cell->startStream();
    QVERIFY(cell->isPlaying());
    QVERIFY(cell->surface()->caption().title.isEmpty());

    KTDevParamWrap::ChannelRecord *record = m_session->m_ParamWrap->m_ChannelList.at(0);
    record->connectStatus = quint8(connectStatus);
    record->videoLoss = videoLoss ? 1 : 0;
    // For a lost device the session is told of the failed login, and the cell must stop on that
    // alone, before the video loss call below.
    if (!loggedIn) {
        // The session tells the loss; the cell lets its stream go by itself.
        QDevDataEvent status(DevOpCode::LoginStatus, R"({"status":"connect fail"})", m_session);
        QCoreApplication::sendEvent(m_session, &status);
        QVERIFY(!m_session->isOnline());
        QVERIFY(!cell->isPlaying());
    }
    // Runs in every row. In the row with the lost device the cell has already stopped, so the call
    // must leave the stopped cell and its caption intact.
    cell->videoLostForVideoScreen(true);
    QVERIFY(!cell->isPlaying());
    QVERIFY(!cell->surface()->isNativePaint());

    const VideoScreen::Caption caption = cell->surface()->caption();
    QCOMPARE(caption.title, QStringLiteral("CH1"));
    QCOMPARE(caption.state, textId != 0 ? LanguageTable::text(textId) : QString());
    // Only a device that is gone says since when nothing came.
    QCOMPARE(caption.detail.startsWith(LanguageTable::text(2036).arg(QString())), !loggedIn);
    QVERIFY(!caption.picture.isNull());
    // Equal cache keys mean that the two pixmaps share the same content, so this is the tree's own
    // picture and not one that merely resembles it.
    QCOMPARE(caption.picture.cacheKey(), getChannelStateIcon(channel->m_previewStatus, false).cacheKey());

    const QImage shot = cell->surface()->grab().toImage();
    // Text is drawn with blended edges and its shape varies with the font, so a minimum of
    // matching pixels is asked for.
    QVERIFY2(pixelsNear(shot, QColor(0xe6, 0xec, 0xef)) > 20, "the channel's name is drawn");
    if (wordColour.isValid())
        QVERIFY2(pixelsNear(shot, wordColour) > 20, "the state word is drawn");
    QVERIFY(pixelsNear(shot, QColor(18, 27, 35)) < shot.width() * shot.height());

    // Back: the stream takes the surface; nothing of the caption is drawn.
    record->connectStatus = 2;
    record->videoLoss = 0;
    cell->videoLostForVideoScreen(false);
    QVERIFY(cell->isPlaying());
    QVERIFY(cell->surface()->caption().title.isEmpty());
}

// Three announcements are crossed with two kinds of cell, which gives six rows; the prefix keeps
// their names distinct.
void tst_PreviewVideo::captionFollowsTheChannel_data()
{
    QTest::addColumn<bool>("popup");
    QTest::addColumn<QString>("announcement");
    QTest::addColumn<int>("textId");

    for (const bool popup : {false, true}) {
        const char *const use = popup ? "alarm pane cell: " : "paused grid cell: ";
        QTest::newRow(qPrintable(use + QStringLiteral("the recorder reports the camera offline")))
            << popup << "camera offline" << 67;
        QTest::newRow(qPrintable(use + QStringLiteral("the device reports a video loss")))
            << popup << "video loss" << 803;
        QTest::newRow(qPrintable(use + QStringLiteral("the device's connection fails")))
            << popup << "connection fails" << 2034;
    }
}

void tst_PreviewVideo::captionFollowsTheChannel()
{
    // A cell without picture keeps its caption up with the channel as the
    // device announces each change: at once, and with no timer running.
    QFETCH(bool, popup);
    QFETCH(QString, announcement);
    QFETCH(int, textId);

    ktChannelData *channel = addChannel(0);
    PreviewVideo *cell = newCell();
    if (popup) {
        cell->bindChannel(channel);
    } else {
        cell->attachChannel(channel);
        cell->startStream();
        // Pauses the cell by the call alone. The channel record still says online and without
        // loss, so the caption starts with a name and no state word, and the later word must come
        // from the announcement.
        cell->videoLostForVideoScreen(true);
        QVERIFY(!cell->isPlaying());
    }
    QCOMPARE(cell->surface()->caption().title, QStringLiteral("CH1"));
    QCOMPARE(cell->surface()->caption().state, QString());
    // With the timers stopped, a caption that changes below can only have followed the
    // announcement itself. The loop near the end checks that none was started again to do it.
    for (QTimer *timer : cell->findChildren<QTimer *>())
        timer->stop();

    KTDevParamWrap *wrap = m_session->m_ParamWrap;
    if (announcement == QLatin1String("camera offline")) {
        // The device's channel report, then the tree's step that follows it.
        wrap->updateChannelOnline(R"([{"online":0}])");
        // The report's "online" value 0 is stored as connect status 255, the value the other tests
        // use for an offline channel.
        QCOMPARE(int(wrap->m_ChannelList.at(0)->connectStatus), 255);
        channel->syncStatusWithDevice(2);
        channel->setSwitchAlarmStatus(2, -1);
    } else if (announcement == QLatin1String("video loss")) {
        wrap->devAlaramProcess(QStringLiteral("MsgVLossAlarm"),
                               R"([{"Channel":0,"Status":1,"AlarmTime":"03-05-2024 10:00:00"}])");
    } else {
        QDevDataEvent status(DevOpCode::LoginStatus, R"({"status":"connect fail"})", m_session);
        QCoreApplication::sendEvent(m_session, &status);
        QVERIFY(!m_session->isOnline());
    }
    QCOMPARE(cell->surface()->caption().title, QStringLiteral("CH1"));
    // Read directly after the announcement with no waiting between, so a delayed update would fail
    // here.
    QCOMPARE(cell->surface()->caption().state, LanguageTable::text(textId));
    QCOMPARE(cell->surface()->caption().picture.cacheKey(),
             getChannelStateIcon(channel->m_previewStatus, false).cacheKey());
    for (QTimer *timer : cell->findChildren<QTimer *>())
        QVERIFY2(!timer->isActive(), qPrintable(QString::number(timer->interval())));

    // Unbound, the cell is an empty cell again.
    if (popup)
        cell->closeStream();
    else
        cell->stopPreview();
    QVERIFY(cell->surface()->caption().title.isEmpty());
}

// Sizes run from a strip with no room for the third line up to a full screen; the second column
// tells whether that line is expected to be drawn.
void tst_PreviewVideo::captionFitsTheCell_data()
{
    QTest::addColumn<QSize>("size");
    // The line under the state word is the first to go where there is no room.
    QTest::addColumn<bool>("detail");
    QTest::newRow("a strip of a cell") << QSize(160, 40) << false;
    QTest::newRow("cell of a 128-window grid") << QSize(112, 62) << true;
    QTest::newRow("cell of a 64-window grid") << QSize(187, 108) << true;
    QTest::newRow("cell of a 16-window grid") << QSize(376, 218) << true;
    QTest::newRow("one cell, full screen") << QSize(1920, 1080) << true;
}

void tst_PreviewVideo::captionFitsTheCell()
{
    // The name and the state word are drawn at every cell size.
    QFETCH(QSize, size);
    // A bare surface is enough, since the caption is handed over complete and no cell or channel
    // has to supply it.
    VideoScreen surface;
    surface.resize(size);
    VideoScreen::Caption caption;
    // Long enough to be too wide for the small cells, so the name has to be fitted in without
    // pushing out the state word.
    caption.title = QStringLiteral("Loading Dock 1 beside the north gate of the warehouse");
    caption.state = LanguageTable::text(2034);
    caption.detail = LanguageTable::text(2036).arg(QStringLiteral("10:42:13"));
    // Tone 2 goes with the fault colour that the state word is searched for below.
    caption.tone = 2;
    caption.picture = getChannelStateIcon(3, false);
    surface.setCaption(caption);
    // The surface keeps the caption as it was given; fitting it to the size affects the painting
    // only.
    QCOMPARE(surface.caption(), caption);
    const QImage shot = surface.grab().toImage();
    QVERIFY2(pixelsNear(shot, QColor(0xe6, 0xec, 0xef)) > 10, "name");
    QVERIFY2(pixelsNear(shot, QColor(0xf0, 0x70, 0x6a)) > 10, "state word");
    QFETCH(bool, detail);
    // Whether the third line was drawn is found by removing it and painting again: the pictures
    // differ if it was visible, and are identical if it had already been left out, as in the 160
    // by 40 strip.
    VideoScreen::Caption shorter = caption;
    shorter.detail.clear();
    surface.setCaption(shorter);
    QCOMPARE(surface.grab().toImage() != shot, detail);

    // Without a caption the surface is the plain dark cell.
    surface.setCaption(VideoScreen::Caption());
    const QImage plain = surface.grab().toImage();
    // Every pixel must be background, so nothing of the previous caption may remain.
    QCOMPARE(pixelsNear(plain, QColor(18, 27, 35)), plain.width() * plain.height());
}

void tst_PreviewVideo::lostDeviceLeavesItsChannelAndSaysSince_data()
{
    QTest::addColumn<bool>("popup");
    QTest::newRow("grid cell") << false;
    QTest::newRow("alarm pane cell") << true;
}

// A playing cell whose device goes lets its stream go at once (a stream of
// a device that is gone would leave a dark cell), keeps its channel and says
// in words which channel it is, that the device is offline and since when;
// the same words as its tool tip and for the widget probe. When the device
// is back, an alarm pane's cell opens its stream again by itself (the tree
// reopens a grid cell once it knows its channel).
void tst_PreviewVideo::lostDeviceLeavesItsChannelAndSaysSince()
{
    QFETCH(bool, popup);
    // A fixed clock makes the "since" time predictable, which allows the full text with 10:42:13
    // to be compared below.
    DeviceWatch::setClock([] { return QDateTime(QDate(2024, 5, 6), QTime(10, 42, 13)); });
    // Its destructor puts the real clock back at every exit, including the early return of a
    // failed check, because the clock setting outlasts this test.
    struct RealClockAgain
    {
        ~RealClockAgain() { DeviceWatch::setClock(nullptr); }
    } realClockAgain;
    ktChannelData *channel = addChannel(0);
    PreviewVideo *cell = newCell();
    QVERIFY(QTest::qWaitForWindowExposed(cell));
    if (popup) {
        cell->bindChannel(channel);
        cell->openPopStream();
    } else {
        cell->attachChannel(channel);
        cell->startStream();
    }
    QVERIFY(cell->isPlaying());
    QCOMPARE(m_device->openCount(), 1);
    QCOMPARE(cell->property("deviceOffline").toBool(), false);

    QDevDataEvent status(DevOpCode::LoginStatus, R"({"status":"connect fail"})", m_session);
    QCoreApplication::sendEvent(m_session, &status);
    QVERIFY(!cell->isPlaying());
    QCOMPARE(m_device->openCount(), 0);
    QCOMPARE(cell->channel(), channel);
    QVERIFY(!cell->surface()->isNativePaint());
    const VideoScreen::Caption caption = cell->surface()->caption();
    QCOMPARE(caption.title, QStringLiteral("CH1"));
    QCOMPARE(caption.state, QStringLiteral("Device offline"));
    QCOMPARE(caption.detail, QStringLiteral("Not updated since 10:42:13"));
    const QString words = QStringLiteral("CH1\nDevice offline\nNot updated since 10:42:13");
    // The property joins name, state and detail with line breaks in the same order as they are
    // painted, and the tool tip must be identical.
    QCOMPARE(cell->property("caption").toString(), words);
    QCOMPARE(cell->surface()->toolTip(), words);
    QCOMPARE(cell->property("deviceOffline").toBool(), true);
    const QImage shot = cell->surface()->grab().toImage();
    QVERIFY2(pixelsNear(shot, QColor(0xf0, 0x70, 0x6a)) > 20, "the state word is drawn");

    // Back: the session logs in again and says so.
    m_session->m_LoginStatus = 1;
    m_session->m_ConnState = 0;
    if (!popup)
        channel->syncStatusWithDevice(0);
    // Emitted directly and handled before the next line, so reopening the stream needs no event
    // loop. An open count of 1 shows that it was reopened exactly once.
    emit m_session->sendConnectStatus(1, true, 0);
    QVERIFY(cell->isPlaying());
    QCOMPARE(m_device->openCount(), 1);
    QCOMPARE(cell->property("deviceOffline").toBool(), false);
    QCOMPARE(cell->property("caption").toString(), QString());
    QCOMPARE(cell->surface()->toolTip(), QString());
    if (popup)
        cell->closeStream();
}

// The same refusals leave a cell without a frame playing in statusTexts; here they have to stop
// it. Both logout rows are silent, hence notice 0.
void tst_PreviewVideo::gridCellStoppedThroughFrame_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("notice");

    QTest::newRow("device preview limit") << QStringLiteral("max preivew number") << 135;
    QTest::newRow("bandwidth") << QStringLiteral("not enough bandwidth") << 220;
    QTest::newRow("no right on the device") << QStringLiteral("no authority") << 184;
    QTest::newRow("logout of all channels") << QStringLiteral("logout -1") << 0;
    QTest::newRow("logout of the channel") << QStringLiteral("logout 0") << 0;
    QTest::newRow("relay limit") << QStringLiteral("relay") << 996;
}

// Plays a cell inside its frame, applies one cause, and expects the end state to be the same for
// each: not playing, channel released, frame informed, registry and counts empty.
void tst_PreviewVideo::gridCellStoppedThroughFrame()
{
    QFETCH(QString, cause);
    QFETCH(int, notice);

    // The short limit is set for every row but takes effect just in the relay row, where the id
    // and relay mode below meet its conditions.
    PreviewVideo::setTimerIntervals(30, 60000);
    if (cause == QLatin1String("relay")) {
        m_session->P2PID = QStringLiteral("KTV12345678901234567");
        m_session->m_bRelayMode = 1;
    }
    ktChannelData *channel = addChannel(0);
    // The cell belongs to this local frame and is not in m_cells. Both are gone when the function
    // returns, before cleanup deletes the channel and session they use.
    PreviewVideoFrame frame(nullptr);
    frame.resize(400, 300);
    frame.show();
    frame.setChannel(channel, true);
    PreviewVideo *cell = frame.video();
    QVERIFY(cell->isPlaying());
    QCOMPARE(cell->frame(), &frame);
    QSignalSpy stopped(&frame, &PreviewVideoFrame::previewStoped);

    // A logout of another device or channel leaves the cell playing.
    emit m_session->DevLogout(m_session->ID + 1, -1);
    emit m_session->DevLogout(m_session->ID, 3);
    QVERIFY(cell->isPlaying());

    if (cause.startsWith(QLatin1String("logout")))
        emit m_session->DevLogout(m_session->ID, cause.mid(7).toInt());
    else if (cause != QLatin1String("relay"))
        post(cell, QJsonDocument(QJsonObject{{QStringLiteral("status"), cause}}).toJson());
    // Polls because the relay row sends nothing and has to wait for the 30 ms limit to run out. In
    // the logout rows the number follows the 7 characters of "logout ", so "logout -1" yields -1.
    QTRY_VERIFY(!cell->isPlaying());
    QVERIFY(cell->channel() == nullptr);
    // At least one signal is asked for, so a frame that reports the stop more than once is
    // accepted.
    QVERIFY(stopped.count() >= 1);
    QVERIFY(PreviewCellRegistry::previewCellsOfChannel(channel).isEmpty());
    QCOMPARE(m_device->openCount(), 0);
    QCOMPARE(PreviewVideo::mainStreamCount(), 0);
    QCOMPARE(lastNotice(), notice != 0 ? LanguageTable::text(notice) : QStringLiteral("-"));
}

// Provides main with an application object, which the widgets need. The moc file is included after
// it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_PreviewVideo)
#include "tst_previewvideo.moc"
