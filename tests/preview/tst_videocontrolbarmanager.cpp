#include "alarms/alarm_widget.h"
#include "alarms/widget_statusbar.h"
#include "app/mainwindow.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/alarmbarhook.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/grid/videocontrolbarmanager.h"
#include "preview/ktpreview.h"
#include "preview/previewvideo/previewvideo.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/video/widget_video_controlbar.h"
#include "widgets/video/widget_video_controlbar_menu.h"

#include <QCursor>
#include <QEnterEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "preview/previewvideotestdevice.h"

#include <cstring>
#include <memory>

Q_DECLARE_METATYPE(LiveControlBarFacts)

namespace {

constexpr qulonglong recorderId = 41;

DeviceIteminfo *&testRecorder()
{
    static DeviceIteminfo *recorder = nullptr;
    return recorder;
}

DeviceIteminfo *findTestRecorder(qulonglong id)
{
    return testRecorder() != nullptr && testRecorder()->ID == id ? testRecorder() : nullptr;
}

// Stands in for the main window: answers whether the bar's band is free and
// keeps what it was asked.
class FakeMainWindow : public QObject
{
    Q_OBJECT
public:
    bool areaFree = true;
    QList<QList<int>> asked;

    bool barFits(int y, int rightX, int height)
    {
        asked << QList<int>{y, rightX, height};
        return areaFree;
    }
};

// The facts of an administrator on a playing channel of the maker's own
// recorder that offers every tool.
LiveControlBarFacts everythingOffered()
{
    LiveControlBarFacts facts;
    facts.canCapture = true;
    facts.canRecord = true;
    facts.canPlayback = true;
    facts.hasSession = true;
    facts.talkOffered = true;
    facts.fishEye = true;
    facts.ownSdk = true;
    facts.vendorType = 0;
    facts.httpMode = 1;
    facts.recordTag = true;
    return facts;
}

// Visible, enabled and checked of the seven buttons, as "VEC" letters in bar
// order (a dash where the state is off).
QString describe(const LiveControlBarStates &states)
{
    QStringList parts;
    for (const LiveControlBarButton &button : states.button)
        parts << QString::fromLatin1("%1%2%3")
                     .arg(button.visible ? 'V' : '-')
                     .arg(button.enabled ? 'E' : '-')
                     .arg(button.checked ? 'C' : '-');
    return parts.join(QLatin1Char(' '));
}

} // namespace

// The hover bar of the live grid's cells: which buttons a cell offers, where
// the bar shows and when it goes, and where its clicks land.
class tst_VideoControlBarManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void buttonSprites();
    void buttonTable_data();
    void buttonTable();
    void cellStateReachesTheButtons_data();
    void cellStateReachesTheButtons();
    void narrowCellMovesTwoButtonsToTheMenu();
    void wideCellShowsNoMenuButton();
    void buttonComingBackWhileShownJoinsTheMenu();
    void enterShowsBarInsideTheBorder();
    void enterOnStoppedCellHidesBar();
    void barFollowsTheMaximisedCell();
    void coveredBandKeepsBarHidden();
    void leaveKeepsBarOnlyWhilePointerInside();
    void hoverTimerHidesBarOffTheCell();
    void barStaysWhilePointerOnOpenedMenu();
    void stayOnTopHidesUntilNextEnter();
    void instantPlaybackDuringTourIsRefused();
    void clicksSelectTheCell();
    void mainWindowAnswersThroughHook();

private:
    ktChannelData *addChannel(qulonglong id, int number);
    // A grid of four cells, 2 x 2, with channel 0 playing in cell 0 and the
    // grid's top-level window wide enough for cells of cellWidth.
    void makeGrid(int cellWidth);
    PreviewVideoFrame *playingCell() const { return m_grid->cells().at(0); }
    VideoControlBarManager *manager() const { return m_grid->controlBarManager(); }
    Widget_Video_Controlbar *bar() const { return manager()->controlBar(); }
    // Puts the pointer at pos (cell coordinates) and tells the cell that it
    // entered, as the window system does.
    void enterCell(PreviewVideoFrame *cell, const QPoint &pos);
    // Moves the pointer and lets the window system's own enter, leave and
    // move events for it pass first, so that they cannot come later.
    static void movePointer(const QPoint &global);
    QString noticeText() const;

    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<DeviceIteminfo> m_recorder;
    PreviewVideoTestDevice *m_device = nullptr;
    std::unique_ptr<KTVideoScreen> m_grid;
    QList<ktChannelData *> m_channels;
    FakeMainWindow m_window;
};

ktChannelData *tst_VideoControlBarManager::addChannel(qulonglong id, int number)
{
    KTDevParamWrap *wrap = m_recorder->m_ParamWrap;
    while (wrap->m_ChannelList.size() <= number) {
        auto *record = new KTDevParamWrap::ChannelRecord;
        std::memset(record, 0, sizeof *record);
        record->connectStatus = 2;
        wrap->m_ChannelList << record;
    }
    auto *channel = new ktChannelData(this);
    channel->m_id = id;
    channel->m_deviceId = recorderId;
    channel->m_channelNo = qulonglong(number);
    channel->setName(QStringLiteral("Camera %1").arg(number + 1));
    channel->m_previewStatus = 1;
    m_channels << channel;
    return channel;
}

void tst_VideoControlBarManager::initTestCase()
{
    qRegisterMetaType<PreviewVideoFrame *>();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(1297).isEmpty());
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    Model_ServiceLocator::setMainWindow(&m_window);

    m_recorder = std::make_unique<DeviceIteminfo>(false);
    m_recorder->CreateConnection();
    m_recorder->ID = recorderId;
    m_recorder->m_PreviewNum = 16;
    m_device = new PreviewVideoTestDevice;
    m_recorder->m_conn = m_device;
    testRecorder() = m_recorder.get();
    ktChannelData::setDeviceLookup(&findTestRecorder);
    addChannel(801, 0);
}

void tst_VideoControlBarManager::init()
{
    deviceLoginMode = 0;
    channelTalkCount = 0;
    deviceTalkActive = false;
    m_window.areaFree = true;
    m_window.asked.clear();
    AlarmBarHook::set([this](int y, int right, int height) { return m_window.barFits(y, right, height); });
    m_recorder->FactoryType = 0;
    m_recorder->m_IsHttps = 1;
    m_recorder->support_record_tag = true;
    // Channel 0 talks, is a fisheye channel, and the recorder has sound.
    KTDevParamWrap *wrap = m_recorder->m_ParamWrap;
    wrap->m_ChannelList.at(0)->abilityFlags = 0x10000000u | 0x00080000u;
    wrap->m_LoginRsp.insert(QStringLiteral("UserSetRight"), 1 << 9);
    for (ktChannelData *channel : qAsConst(m_channels))
        channel->m_previewStatus = 1;

    KTUser admin;
    admin.Name = QStringLiteral("admin");
    admin.Type = 0;
    Model_ServiceLocator::setCurrentUser(new KTUser(admin));
    if (Model_MsgHelper::instance()->popupWindow() != nullptr)
        Model_MsgHelper::instance()->popupWindow()->textLabel()->clear();
}

void tst_VideoControlBarManager::cleanup()
{
    m_grid.reset();
    if (DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice()) {
        login->m_IsHttps = 2;
        login->support_record_tag = false;
    }
    Model_ServiceLocator::setCurrentUser(nullptr);
    deviceLoginMode = 0;
    channelTalkCount = 0;
    deviceTalkActive = false;
}

void tst_VideoControlBarManager::cleanupTestCase()
{
    ktChannelData::setDeviceLookup(nullptr);
    testRecorder() = nullptr;
    m_recorder.reset();
    qDeleteAll(m_channels);
    m_channels.clear();
    m_locator.reset();
}

void tst_VideoControlBarManager::makeGrid(int cellWidth)
{
    m_grid = std::make_unique<KTVideoScreen>();
    // Margin 1 around the cells, no spacing between them.
    m_grid->resize(2 * cellWidth + 2, 2 * 200 + 2);
    m_grid->setScreenLayout(KTVideoScreenLayoutManager::instance()->layoutAt(1));
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    QTRY_COMPARE(playingCell()->width(), cellWidth);
    playingCell()->setChannel(m_channels.at(0), true);
    QVERIFY(playingCell()->video()->isPlaying());
}

void tst_VideoControlBarManager::enterCell(PreviewVideoFrame *cell, const QPoint &pos)
{
    const QPoint global = cell->mapToGlobal(pos);
    movePointer(global);
    QEnterEvent enter(pos, pos, global);
    QCoreApplication::sendEvent(cell, &enter);
}

void tst_VideoControlBarManager::movePointer(const QPoint &global)
{
    QCursor::setPos(global);
    QCoreApplication::processEvents();
}

QString tst_VideoControlBarManager::noticeText() const
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    if (notices == nullptr || notices->popupWindow() == nullptr)
        return QString();
    return notices->popupWindow()->textLabel()->text();
}

// Every button's picture is a sprite of four 32-pixel states, and the
// recording picture replaces the record button's while the cell records.
void tst_VideoControlBarManager::buttonSprites()
{
    VideoControlBarManager bars(nullptr);
    for (int id = 0; id < LiveBarButtonCount; ++id) {
        SSToolButton *button = bars.button(LiveControlBarButtonId(id));
        QCOMPARE(button->objectName(), QStringLiteral("left"));
        QVERIFY(!button->toolTip().isEmpty());
        QCOMPARE(QImage(button->stateImage()).size(), QSize(128, 32));
    }
    QVERIFY(bars.button(LiveBarZoom)->isCheckable());
    QVERIFY(bars.button(LiveBarTalk)->isCheckable());
    QCOMPARE(QImage(QStringLiteral(":/png/res/darkgreen/png/playback/Controlbar_recording.svg")).size(),
             QSize(128, 32));
    QCOMPARE(bars.controlBar()->objectName(), QStringLiteral("previewControlBar"));
    QCOMPARE(bars.controlBar()->kind(), 1);
    delete bars.controlBar();
}

// Snapshot, record, zoom, talk, tag, fisheye, instant playback.
void tst_VideoControlBarManager::buttonTable_data()
{
    QTest::addColumn<LiveControlBarFacts>("facts");
    QTest::addColumn<QString>("buttons");

    LiveControlBarFacts facts = everythingOffered();
    QTest::newRow("everything offered") << facts << "VE- VE- VE- VE- VE- VE- VE-";

    facts = everythingOffered();
    facts.canCapture = false;
    QTest::newRow("no capture right: no snapshot") << facts << "--- VE- VE- VE- VE- VE- VE-";
    facts = everythingOffered();
    facts.canRecord = false;
    facts.recording = true;
    QTest::newRow("no record right: no recording button") << facts << "VE- --C VE- VE- VE- VE- VE-";

    facts = everythingOffered();
    facts.vendorType = 3;
    QTest::newRow("ONVIF device: no instant playback") << facts << "VE- VE- VE- VE- VE- VE- ---";
    facts = everythingOffered();
    facts.deviceLogin = true;
    QTest::newRow("device-login mode: no instant playback, no tag")
        << facts << "VE- VE- VE- VE- -E- VE- ---";
    facts = everythingOffered();
    facts.instantPlaybackShown = true;
    QTest::newRow("instant playback open in a cell") << facts << "VE- VE- VE- VE- VE- VE- ---";
    facts = everythingOffered();
    facts.canPlayback = false;
    QTest::newRow("no playback right") << facts << "VE- VE- VE- VE- VE- VE- ---";

    facts = everythingOffered();
    facts.channelTalks = 1;
    QTest::newRow("another cell talks: talk shown but off") << facts << "VE- VE- VE- V-- VE- VE- VE-";
    facts = everythingOffered();
    facts.deviceTalk = true;
    QTest::newRow("the page's device talk runs: talk off") << facts << "VE- VE- VE- V-- VE- VE- VE-";
    facts = everythingOffered();
    facts.channelTalks = 1;
    facts.talking = true;
    QTest::newRow("this cell talks: checked and usable") << facts << "VE- VE- VE- VEC VE- VE- VE-";
    facts = everythingOffered();
    facts.talkOffered = false;
    QTest::newRow("no talk on the channel") << facts << "VE- VE- VE- -E- VE- VE- VE-";

    facts = everythingOffered();
    facts.fishEye = false;
    facts.ownSdk = false;
    facts.zoomOn = true;
    QTest::newRow("other vendor, no fisheye: no zoom, no fisheye")
        << facts << "VE- VE- -EC VE- VE- --- VE-";
    facts = everythingOffered();
    facts.httpMode = 2;
    QTest::newRow("no HTTP interface: no tag") << facts << "VE- VE- VE- VE- -E- VE- VE-";
    facts = everythingOffered();
    facts.recordTag = false;
    QTest::newRow("device without record tags") << facts << "VE- VE- VE- VE- -E- VE- VE-";

    facts = everythingOffered();
    facts.hasSession = false;
    QTest::newRow("no device session: snapshot and record only")
        << facts << "VE- VE- --- --- --- --- ---";
}

void tst_VideoControlBarManager::buttonTable()
{
    QFETCH(LiveControlBarFacts, facts);
    QFETCH(QString, buttons);
    QCOMPARE(describe(liveControlBarStates(facts)), buttons);
}

// The cell's own state, the user's rights, the device and the page's talk
// reach the buttons through updateButtonStatus.
void tst_VideoControlBarManager::cellStateReachesTheButtons_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("buttons");

    const QString all = QStringLiteral("VE- VE- VE- VE- VE- VE- VE-");
    QTest::newRow("administrator, own recorder") << "" << all;
    QTest::newRow("operator without the capture right") << "no capture" << "--- VE- VE- VE- VE- VE- VE-";
    QTest::newRow("ONVIF device") << "onvif" << "VE- VE- VE- VE- VE- VE- ---";
    // The login device stands for every channel; it offers no talk or
    // fisheye here.
    QTest::newRow("device-login mode") << "device login" << "VE- VE- VE- -E- -E- --- ---";
    QTest::newRow("a cell talks") << "channel talk" << "VE- VE- VE- V-- VE- VE- VE-";
    QTest::newRow("device talk") << "device talk" << "VE- VE- VE- V-- VE- VE- VE-";
}

void tst_VideoControlBarManager::cellStateReachesTheButtons()
{
    QFETCH(QString, change);
    QFETCH(QString, buttons);

    if (change == QLatin1String("no capture")) {
        auto *user = new KTUser;
        user->ID = 9;
        user->Type = 1;
        KTCurUserRight *rights = Model_ServiceLocator::setCurrentUser(user);
        auto *right = new KTChannelRight;
        right->init(9, qint64(m_channels.at(0)->m_id));
        right->Capture = false;
        rights->cacheChannelRight(qint64(m_channels.at(0)->m_id), right);
    }
    makeGrid(320);
    if (change == QLatin1String("onvif"))
        m_recorder->FactoryType = 3;
    else if (change == QLatin1String("device login")) {
        // The login device reports record tags over its HTTP interface:
        // only the mode hides the tag.
        DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice();
        QVERIFY(login != nullptr);
        login->m_IsHttps = 1;
        login->support_record_tag = true;
        deviceLoginMode = 1;
    }
    else if (change == QLatin1String("channel talk"))
        channelTalkCount = 1;
    else if (change == QLatin1String("device talk"))
        deviceTalkActive = true;

    enterCell(playingCell(), QPoint(100, 100));
    QVERIFY(bar()->isVisible());
    QCOMPARE(manager()->currentFrame(), playingCell());
    LiveControlBarStates shown;
    for (int id = 0; id < LiveBarButtonCount; ++id) {
        SSToolButton *button = manager()->button(LiveControlBarButtonId(id));
        shown.button[id].visible = !button->isHidden();
        shown.button[id].enabled = button->isEnabled();
        shown.button[id].checked = button->isChecked();
    }
    QCOMPARE(describe(shown), buttons);
    // A cell that talks never shows the record picture of a recording one.
    QVERIFY(manager()->button(LiveBarRecord)->stateImage().endsWith(QLatin1String("Controlbar_record.svg")));
}

// (180 - 10) / 28 = 6 slots for seven buttons: one slot goes to the menu
// button, five buttons sit on the bar and two wait in the menu.
void tst_VideoControlBarManager::narrowCellMovesTwoButtonsToTheMenu()
{
    makeGrid(182);
    enterCell(playingCell(), QPoint(90, 100));
    QVERIFY(bar()->isVisible());
    QCOMPARE(bar()->width(), 180);

    QList<SSToolButton *> onBar;
    for (int id = 0; id < LiveBarButtonCount; ++id) {
        SSToolButton *button = manager()->button(LiveControlBarButtonId(id));
        if (button->parentWidget() == bar() && button->isVisible())
            onBar << button;
    }
    QCOMPARE(onBar.size(), 5);
    QCOMPARE(onBar.first(), manager()->button(LiveBarSnapshot));
    QCOMPARE(onBar.last(), manager()->button(LiveBarTag));
    QVERIFY(bar()->menuButton()->isVisible());
    // The fisheye and instant playback buttons moved into the menu.
    QCOMPARE(manager()->button(LiveBarFisheye)->parentWidget()->window(), bar()->menu());
    QCOMPARE(manager()->button(LiveBarPlayback)->parentWidget()->window(), bar()->menu());

    bar()->showMenu();
    QVERIFY(bar()->isMenuShown());
    QVERIFY(manager()->button(LiveBarPlayback)->isVisible());
    bar()->hideMenu();
}

void tst_VideoControlBarManager::wideCellShowsNoMenuButton()
{
    makeGrid(400);
    enterCell(playingCell(), QPoint(100, 100));
    QVERIFY(bar()->isVisible());
    QVERIFY(bar()->menuButton()->isHidden());
    for (int id = 0; id < LiveBarButtonCount; ++id) {
        SSToolButton *button = manager()->button(LiveControlBarButtonId(id));
        QCOMPARE(button->parentWidget(), bar());
        QVERIFY2(button->isVisible(), qPrintable(QString::number(id)));
    }
}

// On a narrow cell whose two last buttons are hidden the bar shows no menu
// button; when one of them comes back while the bar shows, it goes into the
// menu and the menu button appears.
void tst_VideoControlBarManager::buttonComingBackWhileShownJoinsTheMenu()
{
    m_recorder->m_ParamWrap->m_ChannelList.at(0)->abilityFlags = 0x10000000u; // talk, no fisheye
    makeGrid(182);
    m_recorder->FactoryType = 3; // no instant playback on an ONVIF device
    enterCell(playingCell(), QPoint(90, 100));
    QVERIFY(bar()->isVisible());
    QVERIFY(manager()->button(LiveBarPlayback)->isHidden());
    QVERIFY(bar()->menuButton()->isHidden());

    m_recorder->FactoryType = 0;
    manager()->updateButtonStatus();
    QVERIFY(bar()->isVisible());
    QVERIFY(!bar()->menuButton()->isHidden());
    QCOMPARE(manager()->button(LiveBarPlayback)->parentWidget()->window(), bar()->menu());
    QVERIFY(!manager()->button(LiveBarPlayback)->isHidden());

    // And back: the menu button goes with the last button it offered.
    m_recorder->FactoryType = 3;
    manager()->updateButtonStatus();
    QVERIFY(bar()->isVisible());
    QVERIFY(bar()->menuButton()->isHidden());
}

void tst_VideoControlBarManager::enterShowsBarInsideTheBorder()
{
    makeGrid(320);
    PreviewVideoFrame *cell = playingCell();
    enterCell(cell, QPoint(100, 100));
    QVERIFY(bar()->isVisible());
    const QPoint corner = cell->mapToGlobal(QPoint(0, 0));
    QCOMPARE(bar()->geometry(), QRect(corner.x() + 1, corner.y() + cell->height() - 31, cell->width() - 2, 30));
    // The main window was asked about the band along the cell's bottom.
    QCOMPARE(m_window.asked.last(),
             (QList<int>{corner.y() + cell->height() - 30, corner.x() + cell->width(), 30}));
}

void tst_VideoControlBarManager::enterOnStoppedCellHidesBar()
{
    makeGrid(320);
    enterCell(playingCell(), QPoint(100, 100));
    QVERIFY(bar()->isVisible());

    // An empty cell next to it: the bar goes as the pointer enters it.
    PreviewVideoFrame *empty = m_grid->cells().at(1);
    enterCell(empty, QPoint(100, 100));
    QVERIFY(bar()->isHidden());

    // A cell whose stream stopped shows no bar either.
    playingCell()->stopCellPreview(false);
    enterCell(playingCell(), QPoint(100, 100));
    QVERIFY(bar()->isHidden());
}

void tst_VideoControlBarManager::barFollowsTheMaximisedCell()
{
    makeGrid(320);
    PreviewVideoFrame *cell = playingCell();
    enterCell(cell, QPoint(100, 100));
    QVERIFY(bar()->isVisible());
    QCOMPARE(bar()->width(), 318);

    m_grid->setSelectedVideo(cell);
    m_grid->maxmizeOrRestoreVideo();
    QTRY_COMPARE(cell->width(), 640);
    QTRY_COMPARE(bar()->width(), 638);
    QVERIFY(bar()->isVisible());
    const QPoint corner = cell->mapToGlobal(QPoint(0, 0));
    QCOMPARE(bar()->pos(), QPoint(corner.x() + 1, corner.y() + cell->height() - 31));
}

void tst_VideoControlBarManager::coveredBandKeepsBarHidden()
{
    m_window.areaFree = false;
    makeGrid(320);
    enterCell(playingCell(), QPoint(100, 100));
    QVERIFY(!m_window.asked.isEmpty());
    QVERIFY(bar()->isHidden());
}

void tst_VideoControlBarManager::leaveKeepsBarOnlyWhilePointerInside()
{
    makeGrid(320);
    PreviewVideoFrame *cell = playingCell();
    enterCell(cell, QPoint(100, 100));
    QVERIFY(bar()->isVisible());

    // The pointer moved onto the bar, a window over the cell: the cell hears
    // a leave, but the pointer is still within it.
    QEvent leave(QEvent::Leave);
    movePointer(bar()->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(cell, &leave);
    QVERIFY(bar()->isVisible());
    QCOMPARE(manager()->currentFrame(), cell);

    // The rightmost two columns count as outside.
    movePointer(cell->mapToGlobal(QPoint(cell->width() - 2, 100)));
    QCoreApplication::sendEvent(cell, &leave);
    QVERIFY(bar()->isHidden());
}

void tst_VideoControlBarManager::hoverTimerHidesBarOffTheCell()
{
    makeGrid(320);
    QCOMPARE(manager()->hoverTimer()->interval(), 400);
    QVERIFY(manager()->hoverTimer()->isActive());
    enterCell(playingCell(), QPoint(100, 100));
    QVERIFY(bar()->isVisible());

    // Still on the cell: the check changes nothing.
    QVERIFY(QMetaObject::invokeMethod(manager(), "onHoverTimeout"));
    QVERIFY(bar()->isVisible());

    // The pointer left and the cell heard no leave (the window system's
    // events for the move are not delivered here).
    QCursor::setPos(m_grid->mapToGlobal(QPoint(m_grid->width() + 50, 10)));
    QVERIFY(QMetaObject::invokeMethod(manager(), "onHoverTimeout"));
    QVERIFY(bar()->isHidden());
    QCOMPARE(manager()->currentFrame(), nullptr);
}

void tst_VideoControlBarManager::barStaysWhilePointerOnOpenedMenu()
{
    makeGrid(182);
    enterCell(playingCell(), QPoint(90, 100));
    QVERIFY(bar()->menuButton()->isVisible());
    bar()->showMenu();
    QVERIFY(bar()->isMenuShown());

    // The menu opens under the bar's bottom edge, outside the cell.
    const QRect menu = bar()->menuGeometry();
    QVERIFY(!menu.isEmpty());
    // Only the hover check looks at the pointer here: the window system's
    // events for the move are not delivered.
    QCursor::setPos(menu.center());
    QVERIFY(!playingCell()->rect().contains(playingCell()->mapFromGlobal(menu.center())));
    QVERIFY(QMetaObject::invokeMethod(manager(), "onHoverTimeout"));
    QVERIFY(bar()->isVisible());
    QVERIFY(bar()->isMenuShown());

    // Off both: bar and menu go.
    QCursor::setPos(menu.bottomRight() + QPoint(40, 40));
    QVERIFY(QMetaObject::invokeMethod(manager(), "onHoverTimeout"));
    QVERIFY(bar()->isHidden());
    QVERIFY(!bar()->isMenuShown());
}

void tst_VideoControlBarManager::stayOnTopHidesUntilNextEnter()
{
    makeGrid(320);
    enterCell(playingCell(), QPoint(100, 100));
    QVERIFY(bar()->isVisible());

    manager()->setStayOnTop(true);
    QVERIFY(manager()->stayOnTop());
    QCOMPARE(manager()->hideTimer()->interval(), 300);
    QVERIFY(manager()->hideTimer()->isActive());
    QTRY_VERIFY(bar()->isHidden());

    // Entering a cell ends the hiding and brings the bar back, kept on top.
    enterCell(playingCell(), QPoint(100, 100));
    QVERIFY(!manager()->hideTimer()->isActive());
    QVERIFY(bar()->isVisible());
    QVERIFY(bar()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void tst_VideoControlBarManager::instantPlaybackDuringTourIsRefused()
{
    makeGrid(400);
    enterCell(playingCell(), QPoint(100, 100));
    SSToolButton *playback = manager()->button(LiveBarPlayback);
    QVERIFY(playback->isVisible());

    m_grid->setCruiseRunning(true);
    QVERIFY(manager()->cruiseRunning());
    playback->click();
    QCOMPARE(noticeText(), LanguageTable::text(1297));
    QVERIFY(bar()->isVisible());

    // Without a tour the click hands the cell to its instant playback and
    // the bar goes.
    m_grid->setCruiseRunning(false);
    playback->click();
    QVERIFY(bar()->isHidden());
}

void tst_VideoControlBarManager::clicksSelectTheCell()
{
    makeGrid(400);
    m_grid->setSelectedVideo(m_grid->cells().at(2));
    enterCell(playingCell(), QPoint(100, 100));
    QSignalSpy selections(manager(), &VideoControlBarManager::setVideoSelRequest);

    manager()->button(LiveBarSnapshot)->click();
    QCOMPARE(selections.count(), 1);
    QCOMPARE(m_grid->selectedVideo(), playingCell());

    m_grid->setSelectedVideo(m_grid->cells().at(2));
    manager()->button(LiveBarRecord)->click();
    QCOMPARE(selections.count(), 2);
    QCOMPARE(m_grid->selectedVideo(), playingCell());
    const bool recording = playingCell()->video()->isRecording();
    QVERIFY(manager()->button(LiveBarRecord)->stateImage().endsWith(
        recording ? QLatin1String("Controlbar_recording.svg") : QLatin1String("Controlbar_record.svg")));
}

// The manager asks the main window, a layer above it, through the hook the
// first main window registers: the window answers for the band the bar
// would take, with the expanded alarm panel's band taken.
void tst_VideoControlBarManager::mainWindowAnswersThroughHook()
{
    AlarmBarHook::clear();
    auto window = std::make_unique<MainWindow>();
    window->setGeometry(40, 100, 1024, 768);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    const auto areaFree = [&](int y) { return AlarmBarHook::fits(origin.y() + y, origin.x() + 900, 30); };
    // Collapsed: nothing covers the page.
    QVERIFY(areaFree(700));
    // Expanded: the panel takes the band below 768 - 30 - 230 = 508.
    window->statusBar()->hideButton()->click();
    QVERIFY(window->alarmPanel()->isVisible());
    QVERIFY(areaFree(450));
    QVERIFY(!areaFree(490));

    window->statusBar()->hideButton()->click();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Without a main window every place is free again.
    QVERIFY(areaFree(490));
}

QTEST_MAIN(tst_VideoControlBarManager)
#include "tst_videocontrolbarmanager.moc"
