// The alarm pop-up's grid of small live panes, without devices: its sizes and
// growth as channels alarm, the maximised pane and the page it returns to, the
// selection border, the panes freed when their pop-up time is over, the hover
// bar's rights, and the map's fixed-size window.
#include "alarms/alarmvideoscreen.h"
#include "alarms/ktpreviewvideoforemap.h"
#include "alarms/ktvideocontrolbar.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "preview/previewvideo/previewvideo.h"
#include "services/alarms/alarm_modelitem.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/layouts/ktvideoscreenlayout.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"

#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"

#include <memory>
#include <vector>

// The core objects, the user and the channel records are shared by the whole run, while each test
// makes its own screen or panes. What a test changes in the shared part has to be put back in init
// or cleanup.
class tst_AlarmVideoScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void screenSizeFollowsLayout_data();
    void screenSizeFollowsLayout();
    void gridGrowsWithAlarmingChannels_data();
    void gridGrowsWithAlarmingChannels();
    void repeatedAlarmOnlyUpdatesTooltip_data();
    void repeatedAlarmOnlyUpdatesTooltip();
    void maximiseAndRestorePage();
    void maximisedScreenTakesOnlyAFreeFirstPane();
    void selectionBorder_data();
    void selectionBorder();
    void popupTimeOverFreesPanes();
    void closingTheDialogStopsEveryPane();
    void barRefusesWithoutRight_data();
    void barRefusesWithoutRight();
    void hoverBarOnlyOnBoundPane();
    void deletedChannelLeavesAUsablePane();
    void mapWindowVariant();

private:
    // The indices used here are 0 for 1 x 1, 1 for 2 x 2, 2 for 1 + 5, 4 for 3 x 3 and 10 for 4 x
    // 4. Tests compare the returned pointers, so a layout is identified by its address, not by its
    // window count.
    static KTVideoScreenLayout *preset(int index)
    {
        return KTVideoScreenLayoutManager::instance()->layoutAt(index);
    }
    // The index is the position in m_channels, 0 to 17, not the channel's id; at() throws for
    // anything else.
    ktChannelData *channel(int index);
    std::unique_ptr<alarm_modelitem> row(int type, const QDateTime &time);
    // The screen as the alarm list model first shows it: a 2 x 2 grid.
    std::unique_ptr<AlarmVideoScreen> newScreen();
    // Counts panes that are not explicitly hidden. isVisible would give 0 for a screen that was
    // never shown, as in screenSizeFollowsLayout.
    static int visiblePanes(const AlarmVideoScreen &screen);
    static int boundPanes(const AlarmVideoScreen &screen);
    static void press(QWidget *pane);
    static void doubleClick(QWidget *pane);
    static QString lastNotice();
    static void clearNotice();
    void switchUser(int type, bool capture, bool record);

    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // Owns the records. Panes and screens get bare pointers to them, so the records have to
    // outlive any screen that shows them.
    std::vector<std::unique_ptr<ktChannelData>> m_channels;
};

void tst_AlarmVideoScreen::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The texts come from the source tree named by the environment variable. Later tests check
    // that the texts they compare with are not empty, so a language file that failed to load
    // cannot pass unnoticed there.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    deviceLoginMode = 0;
    // Makes ids 500 to 517, names CH1 to CH18 and channel numbers 0 to 17. The largest grid test
    // needs 17 of them, one more than a 4 x 4 grid can show.
    for (int index = 0; index < 18; ++index) {
        auto record = std::make_unique<ktChannelData>();
        record->setId(qulonglong(500 + index));
        record->setName(QStringLiteral("CH%1").arg(index + 1));
        record->m_channelNo = qulonglong(index);
        m_channels.push_back(std::move(record));
    }
}

void tst_AlarmVideoScreen::cleanupTestCase()
{
    m_channels.clear();
    // The user is dropped while the core objects still exist, so this comes before the locator is
    // reset.
    Model_ServiceLocator::setCurrentUser(nullptr);
    m_locator.reset();
}

// Runs before each test row. It brings back the administrator after a test that switched to an
// ordinary account, and replaces the notice left by an earlier row.
void tst_AlarmVideoScreen::init()
{
    switchUser(0, true, true);
    clearNotice();
}

void tst_AlarmVideoScreen::cleanup()
{
    // LocalConfig is one shared instance, so the brand set by selectionBorder would otherwise leak
    // into later tests. Cleanup also runs after a failed row.
    LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_006"), QString(), false, true);
}

ktChannelData *tst_AlarmVideoScreen::channel(int index)
{
    return m_channels.at(size_t(index)).get();
}

std::unique_ptr<alarm_modelitem> tst_AlarmVideoScreen::row(int type, const QDateTime &time)
{
    auto item = std::make_unique<alarm_modelitem>();
    item->type = type;
    item->time = time;
    return item;
}

std::unique_ptr<AlarmVideoScreen> tst_AlarmVideoScreen::newScreen()
{
    auto screen = std::make_unique<AlarmVideoScreen>();
    screen->setScreenLayout(preset(1));
    screen->show();
    return screen;
}

int tst_AlarmVideoScreen::visiblePanes(const AlarmVideoScreen &screen)
{
    int shown = 0;
    for (KTPreviewVideoForEmap *pane : screen.panes())
        shown += pane->isHidden() ? 0 : 1;
    return shown;
}

int tst_AlarmVideoScreen::boundPanes(const AlarmVideoScreen &screen)
{
    int bound = 0;
    for (KTPreviewVideoForEmap *pane : screen.panes())
        bound += pane->channel() != nullptr ? 1 : 0;
    return bound;
}

// The events go straight to the pane, whatever child widget lies at its centre.
void tst_AlarmVideoScreen::press(QWidget *pane)
{
    QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, pane->rect().center());
    QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, pane->rect().center());
}

// The ordinary press comes first, as from a real mouse, so the pane is already selected when the
// double click reaches it.
void tst_AlarmVideoScreen::doubleClick(QWidget *pane)
{
    press(pane);
    QTest::mouseDClick(pane, Qt::LeftButton, Qt::NoModifier, pane->rect().center());
}

// Reads the text of the last notice whether or not the pop-up is still on screen. Before any
// notice there may be no pop-up, which gives an empty string.
QString tst_AlarmVideoScreen::lastNotice()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

// Puts a marker text in place of the last notice instead of closing it. A test can then tell
// "nothing was reported" (still "-") from a refusal.
void tst_AlarmVideoScreen::clearNotice()
{
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
}

// type 0 is the administrator; an ordinary account gets one channel right row
// for every test channel.
void tst_AlarmVideoScreen::switchUser(int type, bool capture, bool record)
{
    auto *user = new KTUser;
    user->ID = 7;
    user->Name = QStringLiteral("operator");
    user->Type = quint8(type);
    // The rights object belongs to the user just set, so the switch has to come before the right
    // rows are cached.
    KTCurUserRight *rights = Model_ServiceLocator::setCurrentUser(user);
    // The administrator gets no right rows, so capture and record have no effect for type 0.
    if (type == 0)
        return;
    for (const auto &shown : m_channels) {
        auto *right = new KTChannelRight;
        right->Capture = capture;
        right->Record = record;
        // Rows are keyed by the channel's id, 500 and up, not by its index in the list.
        rights->cacheChannelRight(qint64(shown->m_id), right);
    }
}

void tst_AlarmVideoScreen::screenSizeFollowsLayout_data()
{
    QTest::addColumn<int>("presetIndex");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("panes");

    QTest::newRow("1 x 1") << 0 << QSize(352, 288) << 1;
    QTest::newRow("2 x 2") << 1 << QSize(704, 576) << 4;
    // From here the heights keep the 352 to 288 ratio, rounded: 750 * 288 / 352 = 613.6 gives 614,
    // and 800 * 288 / 352 = 654.5 gives 655.
    QTest::newRow("3 x 3") << 4 << QSize(750, 614) << 9;
    QTest::newRow("4 x 4") << 10 << QSize(800, 655) << 16;
    // Six windows are fewer than nine, yet this layout gets the largest size: the size is not a
    // scale that rises with the count.
    QTest::newRow("1 + 5, any other count") << 2 << QSize(800, 655) << 6;
}

void tst_AlarmVideoScreen::screenSizeFollowsLayout()
{
    QFETCH(int, presetIndex);
    QFETCH(QSize, size);
    QFETCH(int, panes);

    AlarmVideoScreen screen;
    // Before a layout is set the screen has the size of the 1 x 1 grid and no panes at all.
    QCOMPARE(screen.size(), QSize(352, 288));
    QCOMPARE(screen.palette().color(QPalette::Window), QColor(Qt::black));
    QVERIFY(screen.panes().isEmpty());

    QCOMPARE(preset(presetIndex)->windowCount(), panes);
    screen.setScreenLayout(preset(presetIndex));
    QCOMPARE(screen.size(), size);
    // Equal minimum and maximum sizes mean the user cannot resize the window; a new layout has to
    // move both limits along with the size.
    QCOMPARE(screen.minimumSize(), size);
    QCOMPARE(screen.maximumSize(), size);
    QCOMPARE(screen.panes().size(), panes);
    QCOMPARE(visiblePanes(screen), panes);
    QCOMPARE(screen.layout()->contentsMargins(), QMargins(1, 1, 1, 1));
}

void tst_AlarmVideoScreen::gridGrowsWithAlarmingChannels_data()
{
    // windows is the number of panes in the grid and shown the number that hold a channel, so one
    // alarming channel gives 4 and 1.
    QTest::addColumn<int>("channels");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("windows");
    QTest::addColumn<int>("shown");

    QTest::newRow("one channel") << 1 << QSize(704, 576) << 4 << 1;
    QTest::newRow("four fill the 2 x 2") << 4 << QSize(704, 576) << 4 << 4;
    QTest::newRow("the fifth grows it to 3 x 3") << 5 << QSize(750, 614) << 9 << 5;
    QTest::newRow("the tenth grows it to 4 x 4") << 10 << QSize(800, 655) << 16 << 10;
    QTest::newRow("sixteen fill the 4 x 4") << 16 << QSize(800, 655) << 16 << 16;
    // With no larger grid to grow to, the seventeenth channel is dropped and the first sixteen
    // keep their panes.
    QTest::newRow("the seventeenth is not shown") << 17 << QSize(800, 655) << 16 << 16;
}

void tst_AlarmVideoScreen::gridGrowsWithAlarmingChannels()
{
    QFETCH(int, channels);
    QFETCH(QSize, size);
    QFETCH(int, windows);
    QFETCH(int, shown);

    std::unique_ptr<AlarmVideoScreen> screen = newScreen();
    const QDateTime time(QDate(2026, 3, 4), QTime(5, 6, 7));
    for (int index = 0; index < channels; ++index) {
        // The row is destroyed at the end of each pass, before the checks below, so the screen has
        // to take what it needs from it during addAlarm.
        std::unique_ptr<alarm_modelitem> alarm = row(0, time);
        screen->addAlarm(channel(index), alarm.get());
    }

    QCOMPARE(screen->size(), size);
    QCOMPARE(screen->normalLayout()->windowCount(), windows);
    QCOMPARE(screen->panes().size(), windows);
    QCOMPARE(visiblePanes(*screen), windows);
    QCOMPARE(boundPanes(*screen), shown);
    // Each channel takes the next pane in order, and keeps it as the grid grows.
    for (int index = 0; index < shown; ++index) {
        KTPreviewVideoForEmap *pane = screen->panes().at(index);
        QCOMPARE(pane->channel(), channel(index));
        // The pane and the video cell inside it each report a channel, and the two must agree.
        QCOMPARE(pane->video()->channel(), channel(index));
        QCOMPARE(pane->titleStrip()->text(), channel(index)->name());
        QVERIFY(!pane->toolTip().isEmpty());
    }
}

void tst_AlarmVideoScreen::repeatedAlarmOnlyUpdatesTooltip_data()
{
    // textId is the text that names the alarm type in the tooltip. Types 6 and 11 share text 111,
    // and -1 stands for a type whose name is left empty.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("textId");

    QTest::newRow("motion") << 0 << 148;
    QTest::newRow("alarm input") << 1 << 733;
    QTest::newRow("line crossing, smart") << 6 << 111;
    QTest::newRow("face detection, smart") << 11 << 111;
    QTest::newRow("PIR") << 8 << 190;
    QTest::newRow("video tampering") << 9 << 309;
    QTest::newRow("video loss, no name") << 2 << -1;
}

void tst_AlarmVideoScreen::repeatedAlarmOnlyUpdatesTooltip()
{
    QFETCH(int, type);
    QFETCH(int, textId);

    std::unique_ptr<AlarmVideoScreen> screen = newScreen();
    std::unique_ptr<alarm_modelitem> first = row(0, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    screen->addAlarm(channel(0), first.get());
    // A second channel is bound so that pane 2 is the first free one. If the repeated alarm of
    // channel 0 were taken for a new channel, it would show up there.
    screen->addAlarm(channel(1), first.get());
    std::unique_ptr<alarm_modelitem> again = row(type, QDateTime(QDate(2026, 1, 2), QTime(13, 14, 15)));
    screen->addAlarm(channel(0), again.get());

    QCOMPARE(boundPanes(*screen), 2);
    QVERIFY(screen->panes().at(2)->channel() == nullptr);
    const QString typeText = textId < 0 ? QString() : LanguageTable::text(textId);
    // An empty text would make the comparison below pass without the type's name in the tooltip.
    QVERIFY(textId < 0 || !typeText.isEmpty());
    // The afternoon time proves two things at once: the tooltip shows the later alarm, not
    // 03:04:05, and hours run to 24. For type 2 the second line ends right after its colon.
    QCOMPARE(screen->panes().at(0)->toolTip(),
             LanguageTable::text(108) + QStringLiteral(":\n") + LanguageTable::text(12) + QLatin1Char(':')
                 + typeText + QLatin1Char('\n') + LanguageTable::text(11)
                 + QStringLiteral(":2026-01-02 13:14:15"));
}

void tst_AlarmVideoScreen::maximiseAndRestorePage()
{
    std::unique_ptr<AlarmVideoScreen> screen = newScreen();
    std::unique_ptr<alarm_modelitem> alarm = row(0, QDateTime::currentDateTime());
    // Fourteen channels push the grid to 4 x 4 and leave panes 14 and 15 empty, so the same screen
    // offers both an empty pane and a bound one to double click.
    for (int index = 0; index < 14; ++index)
        screen->addAlarm(channel(index), alarm.get());
    QCOMPARE(screen->normalLayout(), preset(10));

    // An empty pane cannot be maximised.
    KTPreviewVideoForEmap *empty = screen->panes().at(15);
    doubleClick(empty);
    // The click still selects the empty pane; it is only the maximising that needs a channel.
    QCOMPARE(screen->selectedPane(), empty);
    QVERIFY(!screen->isPaneMaximized());
    QCOMPARE(visiblePanes(*screen), 16);

    KTPreviewVideoForEmap *pane = screen->panes().at(13);
    doubleClick(pane);
    QVERIFY(screen->isPaneMaximized());
    // Maximising swaps the current layout for 1 x 1 and starts the page at pane 13, so its single
    // window shows that pane.
    QCOMPARE(screen->currentLayout(), preset(0));
    QCOMPARE(screen->firstPaneIndex(), 13);
    QCOMPARE(visiblePanes(*screen), 1);
    QVERIFY(!pane->isHidden());
    // The window keeps its size: only the grid changed.
    QCOMPARE(screen->size(), QSize(800, 655));

    // The same gesture toggles back: the 4 x 4 layout returns with its page starting at pane 0,
    // and the selection stays on the pane that was maximised.
    doubleClick(pane);
    QVERIFY(!screen->isPaneMaximized());
    QCOMPARE(screen->currentLayout(), preset(10));
    QCOMPARE(screen->firstPaneIndex(), 0);
    QCOMPARE(visiblePanes(*screen), 16);
    QCOMPARE(screen->selectedPane(), pane);
}

void tst_AlarmVideoScreen::maximisedScreenTakesOnlyAFreeFirstPane()
{
    std::unique_ptr<AlarmVideoScreen> screen = newScreen();
    std::unique_ptr<alarm_modelitem> alarm = row(0, QDateTime::currentDateTime());
    screen->addAlarm(channel(0), alarm.get());
    screen->addAlarm(channel(1), alarm.get());
    // Pane 1 is maximised rather than pane 0, so pane 0 is hidden and its being busy or free can
    // be tested apart from what is on view.
    doubleClick(screen->panes().at(1));
    QVERIFY(screen->isPaneMaximized());

    // Pane 0 is busy: the new channel finds no window and the grid stays.
    screen->addAlarm(channel(2), alarm.get());
    // Panes 2 and 3 are free in the 2 x 2 grid, but they are not used while a pane is maximised,
    // so the count stays at channels 0 and 1.
    QCOMPARE(boundPanes(*screen), 2);
    QVERIFY(screen->isPaneMaximized());
    QCOMPARE(screen->normalLayout(), preset(1));

    // Pane 0 freed (its time over, which also restores the grid), then
    // maximised again: the next channel goes to pane 0, still without growing.
    screen->stopChannelPanes(channel(0));
    QVERIFY(!screen->isPaneMaximized());
    doubleClick(screen->panes().at(1));
    QVERIFY(screen->isPaneMaximized());
    screen->addAlarm(channel(2), alarm.get());
    QCOMPARE(screen->panes().at(0)->channel(), channel(2));
    QVERIFY(screen->isPaneMaximized());
    QCOMPARE(screen->normalLayout(), preset(1));
    QCOMPARE(screen->size(), QSize(704, 576));
    // The channel went into pane 0 without bringing the grid back: one pane is visible, not four.
    QCOMPARE(visiblePanes(*screen), 1);
}

void tst_AlarmVideoScreen::selectionBorder_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("border");

    QTest::newRow("yellow") << QStringLiteral("BRAND_006") << QStringLiteral("rgb(255,255,0)");
    QTest::newRow("orange in BRAND_061") << QStringLiteral("BRAND_061") << QStringLiteral("rgb(255,153,0)");
}

void tst_AlarmVideoScreen::selectionBorder()
{
    QFETCH(QString, brand);
    QFETCH(QString, border);

    // The brand is applied before the screen is made, so the border colour is right whether it is
    // read at creation or at the first selection.
    LocalConfig::instance()->applyBrandDefaults(brand, QString(), false, true);
    std::unique_ptr<AlarmVideoScreen> screen = newScreen();
    KTPreviewVideoForEmap *first = screen->panes().at(0);
    // Pane 3 is the last of the 2 x 2 grid, so the 1 x 1 layout set at the end is sure to hide it.
    KTPreviewVideoForEmap *second = screen->panes().at(3);
    QVERIFY(screen->selectedPane() == nullptr);

    press(first);
    QCOMPARE(screen->selectedPane(), first);
    // The leading dot limits the rule to widgets of exactly this class, so the border is not drawn
    // around the strip, bar or cell inside the pane.
    QCOMPARE(first->styleSheet(), QStringLiteral(".KTPreviewVideoForEmap { border:1px solid %1; }").arg(border));
    QCOMPARE(screen->focusWidget(), first);

    press(second);
    QCOMPARE(screen->selectedPane(), second);
    // A pane that loses the selection gets a black border of the same one pixel width, so its
    // content does not shift.
    QCOMPARE(first->styleSheet(), QStringLiteral(".KTPreviewVideoForEmap { border: 1px solid rgb(0, 0, 0); }"));
    QVERIFY(second->styleSheet().contains(border));

    // A selection the next page hides moves to pane 0.
    screen->setScreenLayout(preset(0));
    QCOMPARE(screen->selectedPane(), first);
    QVERIFY(first->styleSheet().contains(border));
}

void tst_AlarmVideoScreen::popupTimeOverFreesPanes()
{
    std::unique_ptr<AlarmVideoScreen> screen = newScreen();
    // The spy is connected before the first alarm so that no emission can be missed.
    QSignalSpy allStopped(screen.get(), &AlarmVideoScreen::allPreviewStop);
    std::unique_ptr<alarm_modelitem> alarm = row(8, QDateTime::currentDateTime());
    for (int index = 0; index < 5; ++index)
        screen->addAlarm(channel(index), alarm.get());
    QCOMPARE(screen->size(), QSize(750, 614));
    doubleClick(screen->panes().at(4));
    QVERIFY(screen->isPaneMaximized());

    screen->stopChannelPanes(channel(4));
    // Channels 0 to 3 still hold panes, so freeing the fifth must not report that the whole screen
    // has stopped.
    QCOMPARE(allStopped.count(), 0);
    KTPreviewVideoForEmap *freed = screen->panes().at(4);
    QVERIFY(freed->channel() == nullptr);
    QVERIFY(freed->video()->channel() == nullptr);
    QVERIFY(freed->toolTip().isEmpty());
    QVERIFY(freed->titleStrip()->text().isEmpty());
    // The maximised pane's time is over: the grid is back.
    QVERIFY(!screen->isPaneMaximized());
    QCOMPARE(visiblePanes(*screen), 9);

    for (int index = 0; index < 4; ++index)
        screen->stopChannelPanes(channel(index));
    QCOMPARE(boundPanes(*screen), 0);
    // The signal comes once, when the last bound pane is freed, not once per stopped channel.
    QCOMPARE(allStopped.count(), 1);

    // Shown again, the screen starts from a 2 x 2 grid with the channel in pane 0.
    screen->setScreenLayout(preset(1));
    screen->addAlarm(channel(7), alarm.get());
    QCOMPARE(screen->size(), QSize(704, 576));
    QCOMPARE(visiblePanes(*screen), 4);
    QCOMPARE(screen->panes().at(0)->channel(), channel(7));
}

void tst_AlarmVideoScreen::closingTheDialogStopsEveryPane()
{
    std::unique_ptr<AlarmVideoScreen> screen = newScreen();
    QSignalSpy allStopped(screen.get(), &AlarmVideoScreen::allPreviewStop);
    std::unique_ptr<alarm_modelitem> alarm = row(0, QDateTime::currentDateTime());
    // Six channels grow the grid to 3 x 3 and leave three panes empty, so stopping has to cope
    // with panes that hold nothing.
    for (int index = 0; index < 6; ++index)
        screen->addAlarm(channel(index), alarm.get());
    screen->stopAllPanes();
    QCOMPARE(boundPanes(*screen), 0);
    for (KTPreviewVideoForEmap *pane : screen->panes())
        QVERIFY(pane->video()->channel() == nullptr);
    // Unlike stopChannelPanes on the last channel, stopAllPanes does not emit the signal.
    QCOMPARE(allStopped.count(), 0);
}

void tst_AlarmVideoScreen::barRefusesWithoutRight_data()
{
    QTest::addColumn<bool>("capture");
    QTest::addColumn<bool>("record");

    QTest::newRow("neither right") << false << false;
    QTest::newRow("record, no capture") << false << true;
    QTest::newRow("capture, no record") << true << false;
}

void tst_AlarmVideoScreen::barRefusesWithoutRight()
{
    QFETCH(bool, capture);
    QFETCH(bool, record);

    // The account is switched before the screen exists, so its rights are in place when the
    // channel is bound and the bar's buttons are enabled or disabled.
    switchUser(1, capture, record);
    std::unique_ptr<AlarmVideoScreen> screen = newScreen();
    std::unique_ptr<alarm_modelitem> alarm = row(0, QDateTime::currentDateTime());
    screen->addAlarm(channel(0), alarm.get());
    KTVideoControlBar *bar = screen->panes().at(0)->controlBar();
    QCOMPARE(bar->objectName(), QStringLiteral("EMappreviewBar"));
    QCOMPARE(bar->captureButton()->isEnabled(), capture);
    QCOMPARE(bar->recordButton()->isEnabled(), record);

    const QString refused = LanguageTable::text(183);
    QVERIFY(!refused.isEmpty());
    // Called directly because a disabled button does not react to clicks: the action has to check
    // the right itself as well.
    bar->doStartCapture();
    // Compares two booleans: the refusal must appear exactly when the right is absent. With the
    // right, some other notice or none is accepted.
    QCOMPARE(lastNotice() == refused, !capture);
    // Without this, the row with record but no capture could still read the capture refusal and
    // take it for a refused recording.
    clearNotice();
    bar->doStartOrStopRecord();
    QCOMPARE(lastNotice() == refused, !record);
    // This holds even in the row that has the record right: there is no device behind the pane, so
    // no recording starts and the button keeps its idle image.
    QVERIFY(!screen->panes().at(0)->video()->isRecording());
    QVERIFY(bar->recordButton()->stateImage().endsWith(QStringLiteral("playback/Controlbar_record.svg")));
}

void tst_AlarmVideoScreen::hoverBarOnlyOnBoundPane()
{
    std::unique_ptr<AlarmVideoScreen> screen = newScreen();
    std::unique_ptr<alarm_modelitem> alarm = row(0, QDateTime::currentDateTime());
    screen->addAlarm(channel(0), alarm.get());
    // The geometry checks below compare with the pane's real width and height, so the window has
    // to be on screen and laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));

    KTPreviewVideoForEmap *bound = screen->panes().at(0);
    KTPreviewVideoForEmap *free = screen->panes().at(1);
    // The hover events are sent by hand so that the result does not depend on where the mouse
    // pointer is.
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(free, &enter);
    QVERIFY(free->controlBar()->isHidden());
    QApplication::sendEvent(bound, &enter);
    QVERIFY(!bound->controlBar()->isHidden());
    // The bar starts 32 pixels above the pane's bottom edge and is 3 narrower than the pane: a
    // pane of 350 x 286 would put it at x 1, y 254 with width 347.
    QCOMPARE(bound->controlBar()->geometry(),
             QRect(1, bound->height() - 32, bound->width() - 3, bound->controlBar()->height()));
    QCOMPARE(bound->titleStrip()->size(), QSize(bound->width() - 3, 25));
    QApplication::sendEvent(bound, &leave);
    QVERIFY(bound->controlBar()->isHidden());
}

void tst_AlarmVideoScreen::deletedChannelLeavesAUsablePane()
{
    std::unique_ptr<AlarmVideoScreen> screen = newScreen();
    std::unique_ptr<alarm_modelitem> alarm = row(0, QDateTime::currentDateTime());
    screen->addAlarm(channel(0), alarm.get());
    screen->addAlarm(channel(1), alarm.get());
    KTPreviewVideoForEmap *pane = screen->panes().at(0);
    // A QPointer turns null when its object is deleted, so the deletion can be checked below
    // without touching a dangling pointer. The bar is held by a plain pointer because it has to
    // survive.
    QPointer<PreviewVideo> oldCell = pane->video();
    KTVideoControlBar *bar = pane->controlBar();

    // A changed channel keeps the cell; a deleted one takes it along.
    emit screen->longOutClosedChannel(channel(1), true);
    QVERIFY(screen->panes().at(1)->video() != nullptr);
    // The title strip is hidden along with the closed channel, so the next alarm on this pane has
    // to show it again.
    QVERIFY(screen->panes().at(1)->titleStrip()->isHidden());
    emit screen->longOutClosedChannel(channel(0));
    QVERIFY(oldCell.isNull());
    QVERIFY(pane->channel() == nullptr);
    QVERIFY(pane->video() == nullptr);
    // The bar outlives its cell and does nothing.
    QVERIFY(bar->target() == nullptr);
    bar->doStartCapture();
    bar->doStartOrStopRecord();
    bar->doSwitchMagnifierMode();
    bar->doOpenOrCloseSound();
    // The marker set in init is still there, so none of the four actions reported anything with no
    // cell to act on.
    QCOMPARE(lastNotice(), QStringLiteral("-"));

    // The free pane is taken first and shows the next channel in a new cell.
    screen->addAlarm(channel(2), alarm.get());
    QCOMPARE(pane->channel(), channel(2));
    QVERIFY(pane->video() != nullptr);
    QCOMPARE(pane->video()->channel(), channel(2));
    QCOMPARE(pane->video()->parentWidget(), pane);
    QVERIFY(!pane->titleStrip()->isHidden());
    QCOMPARE(pane->titleStrip()->text(), channel(2)->name());
    // The bar kept from before the deletion must now point at the new cell, or its buttons would
    // stay dead.
    QCOMPARE(bar->target(), pane->video());
    // The channel only changed takes the next free pane again too.
    screen->addAlarm(channel(3), alarm.get());
    // Channel 2 filled pane 0, so pane 1 is the lowest free one.
    QCOMPARE(screen->panes().at(1)->channel(), channel(3));
    QVERIFY(!screen->panes().at(1)->titleStrip()->isHidden());
}

void tst_AlarmVideoScreen::mapWindowVariant()
{
    // The map window and the alarm grid's cell are the same class told apart by the two flags:
    // true, false here and false, true below. The map form is fixed at the 1 x 1 size, has no
    // title strip and is bound to its channel from the constructor.
    KTPreviewVideoForEmap map(channel(5), nullptr, true, false);
    QCOMPARE(map.size(), QSize(352, 288));
    QCOMPARE(map.minimumSize(), map.maximumSize());
    QVERIFY(map.titleStrip()->isHidden());
    QCOMPARE(map.layout()->contentsMargins(), QMargins(3, 3, 3, 3));
    QCOMPARE(map.controlBar()->height(), 30);
    QCOMPARE(map.channel(), channel(5));
    QCOMPARE(map.video()->channel(), channel(5));

    // A null channel is valid here: it makes an empty pane, as in a grid that waits for alarms.
    KTPreviewVideoForEmap cell(nullptr, nullptr, false, true);
    QVERIFY(!cell.titleStrip()->isHidden());
    QCOMPARE(cell.titleStrip()->objectName(), QStringLiteral("alarmVideoLab"));
    QCOMPARE(cell.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    QVERIFY(cell.channel() == nullptr);
}

QTEST_MAIN(tst_AlarmVideoScreen)
#include "tst_alarmvideoscreen.moc"
