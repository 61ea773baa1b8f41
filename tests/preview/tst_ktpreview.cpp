/*
 * Builds a new live page for each test through makePage, drives it with clicks, key events,
 * emitted signals and direct calls, and compares its layout, paging, controls and streams. Tests
 * that need streams call startRecorder first; playIn then binds channels to a test device that
 * counts what is opened, and cleanup takes the recorder down again. The login mode, the
 * configuration, the user settings and the application's style sheet outlive a page, so tests that
 * change them put them back. The brand is the exception, which makes the order of the test slots
 * matter.
 */
#include "ai/faces/ktfacealarmreport.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "model/ktchanneldata.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/ktpreview.h"
#include "preview/ktpreviewui.h"
#include "preview/panels/previewtree.h"
#include "preview/previewvideo/previewvideo.h"
#include "settings/settingstestenv.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/inputs/previewdevlist.h"
#include "widgets/layouts/ktvideoscreenlayout.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/layouts/ktvideoscreenlayoutmenu.h"
#include "widgets/video/ktvolumewidget.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QFile>
#include <QLabel>
#include <QtTest>

#include "previewvideotestdevice.h"

#include <cstring>
#include <memory>

namespace tstktpreview {

// Handed out by reference so that startRecorder and stopRecorder can set and clear it. It is kept
// outside the test class because the lookup below is a plain function without an object. The
// pointer does not own the session.
DeviceIteminfo *&testSession()
{
    static DeviceIteminfo *session = nullptr;
    return session;
}

// The lookup given to ktChannelData: it answers for the one running session and gives null for
// another id or when no recorder is started.
DeviceIteminfo *findSession(qulonglong deviceId)
{
    DeviceIteminfo *session = testSession();
    return session != nullptr && session->ID == deviceId ? session : nullptr;
}

} // namespace tstktpreview

// The live page: its window counts and layout requests, page turning, the
// controls of each login mode, the left panel, the window manager's calls and
// the automatic opening after a device login.
class tst_KTPreview : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slots in the order they are declared; initTestCase comes once at the start,
    // while init and cleanup enclose each test and each of its data rows.
    void initTestCase();
    void init();
    void cleanup();

    void windowCountsByModeAndBuild_data();
    void windowCountsByModeAndBuild();
    void layoutRequestFromTheGrid_data();
    void layoutRequestFromTheGrid();
    void layoutIndexOutsideTheListIsIgnored_data();
    void layoutIndexOutsideTheListIsIgnored();
    void pageBoxWithoutPageShowsNotice_data();
    void pageBoxWithoutPageShowsNotice();
    void pageBoxTurnsToTypedPageClampedToLast_data();
    void pageBoxTurnsToTypedPageClampedToLast();
    void pageInfoFillsBoxAndLabel();
    void pageCountShowsWholeInTheSkin_data();
    void pageCountShowsWholeInTheSkin();
    void controlsOfEachLoginMode_data();
    void controlsOfEachLoginMode();
    void leftPanelTabsAndToggle();
    void controlBarState();
    void faceStripButton();
    void faceStripButtonFollowsLiveFaceSwitch_data();
    void faceStripButtonFollowsLiveFaceSwitch();
    void saveAndRestoreRoundTrip();
    void fullScreenGridClosedAndFreedWithThePage();
    void automaticOpeningOnceWhileVisible();
    void layoutMenuOfTheLoginDevice_data();
    void layoutMenuOfTheLoginDevice();
    void suspensionReopensExactlyThePlayingCells();
    void soundFollowsSuspensionWhileSwitchedOn_data();
    void soundFollowsSuspensionWhileSwitchedOn();
    void savedStateCarriesLayoutAndCells();
    // The build's brand cannot be taken back: last.
    void windowCountsInBrand001Build();

private:
    // The caller owns the page. As a local of the test it is destroyed before cleanup runs, so its
    // cells are gone before the channels they point to are deleted.
    std::unique_ptr<KTPreview> makePage(int loginMode, const QString &brand = QString());
    // A recorder whose device object opens streams without a network.
    void startRecorder();
    void stopRecorder();
    ktChannelData *addChannel(int number);
    // Binds a new channel of the recorder to the cell and opens it.
    PreviewVideo *playIn(KTVideoScreen *grid, int cell);
    void pressReturn(KTPreview *page, const QString &text);

    QTemporaryDir m_dir;
    Model_ServiceLocator *m_locator = nullptr;
    // Session and device exist from startRecorder to stopRecorder and are null otherwise; the test
    // owns both.
    DeviceIteminfo *m_session = nullptr;
    PreviewVideoTestDevice *m_device = nullptr;
    // Owns the channels made by addChannel; stopRecorder deletes them.
    QList<ktChannelData *> m_channels;
};

void tst_KTPreview::initTestCase()
{
    SettingsTestEnv::setNames();
    m_locator = new Model_ServiceLocator(this);
    // A failure here makes Qt Test skip the tests, as none could run without the account.
    QVERIFY(SettingsTestEnv::startWithAccount(m_dir, m_locator));
}

void tst_KTPreview::startRecorder()
{
    m_session = new DeviceIteminfo(false);
    // This id ties the parts together: addChannel writes it into its channels and findSession
    // compares with it.
    m_session->ID = 7;
    m_session->Name = QStringLiteral("NVR");
    m_session->FactoryType = 0;
    m_session->m_DevKind = 3;
    m_session->m_LoginStatus = 1;
    m_session->m_PreviewNum = 16;
    m_device = new PreviewVideoTestDevice;
    // The session's connection is the test device, so the tests can read from m_device what the
    // page asked for and can make it refuse a stream.
    m_session->m_conn = m_device;
    m_session->m_ParamWrap = new KTDevParamWrap(m_session);
    m_session->m_ParamWrap->m_IsApiDevice = true;
    tstktpreview::testSession() = m_session;
    // Set last, when the session is complete, since from here on channels can find it by its id.
    ktChannelData::setDeviceLookup(&tstktpreview::findSession);
}

// Also runs after tests that never started a recorder; the list is then empty and the pointers are
// null, so nothing happens. The order counts: channels go while their session still exists, then
// the lookup is cut, and the session is deleted only when it can no longer be found.
void tst_KTPreview::stopRecorder()
{
    qDeleteAll(m_channels);
    m_channels.clear();
    tstktpreview::testSession() = nullptr;
    ktChannelData::setDeviceLookup(nullptr);
    if (m_session != nullptr) {
        // The device belongs to the test and is deleted separately below, so the session has to
        // let go of it before its own destructor runs.
        m_session->m_conn = nullptr;
        delete m_session;
        m_session = nullptr;
    }
    delete m_device;
    m_device = nullptr;
}

// Needs a started recorder. The number is the zero-based channel of the device: number 6 gives id
// 1006 and name CH7.
ktChannelData *tst_KTPreview::addChannel(int number)
{
    KTDevParamWrap *wrap = m_session->m_ParamWrap;
    // The records are found by channel number, so the gaps are filled too: number 3 on an empty
    // list appends four records, 0 to 3.
    while (wrap->m_ChannelList.size() <= number) {
        auto *record = new KTDevParamWrap::ChannelRecord;
        // new leaves the fields of a plain record unset, so they are zeroed before the one that
        // matters here gets its value.
        std::memset(record, 0, sizeof *record);
        record->connectStatus = 2;
        wrap->m_ChannelList << record;
    }
    auto *channel = new ktChannelData;
    channel->setId(qulonglong(1000 + number));
    channel->setName(QStringLiteral("CH%1").arg(number + 1));
    channel->m_deviceId = m_session->ID;
    channel->m_channelNo = qulonglong(number);
    channel->m_streamType = 1;
    channel->m_previewStatus = 1;
    m_channels << channel;
    return channel;
}

PreviewVideo *tst_KTPreview::playIn(KTVideoScreen *grid, int cell)
{
    // Cells are appended one at a time until the wanted index exists, so a cell on a later page
    // can be used without turning to it.
    while (grid->cells().size() <= cell)
        grid->createCell(false);
    grid->cells().at(cell)->setChannel(addChannel(cell), true);
    // The video is returned even when the device refused the stream; the caller checks isPlaying
    // itself.
    return grid->cells().at(cell)->video();
}

void tst_KTPreview::init()
{
    deviceLoginMode = 0;
}

// Qt Test calls this after a failed test as well, so a test that returned early leaves neither a
// login mode, a recorder nor the changed setting to the next one.
void tst_KTPreview::cleanup()
{
    deviceLoginMode = 0;
    stopRecorder();
    getUserSettings()->setValue(QStringLiteral("gen/liveviewstatus"), true);
}

std::unique_ptr<KTPreview> tst_KTPreview::makePage(int loginMode, const QString &brand)
{
    // Must come before the page is built: the constructor gets no argument, so the global is how
    // it learns the mode.
    deviceLoginMode = loginMode;
    // A brand stays in force for the rest of the run, which is why an empty one is not applied.
    if (!brand.isEmpty())
        LocalConfig::instance()->applyBrandDefaults(brand, QString(), false, false);
    return std::make_unique<KTPreview>();
}

void tst_KTPreview::pressReturn(KTPreview *page, const QString &text)
{
    page->ui()->m_pEditPage->setText(text);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key at once and straight to the page, so no focus or shown window is
    // needed and the caller can check the result on its next line.
    QCoreApplication::sendEvent(page, &press);
    // The key also goes on to the page's parents.
    QVERIFY(!press.isAccepted());
}

void tst_KTPreview::windowCountsByModeAndBuild_data()
{
    QTest::addColumn<int>("loginMode");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("last");
    // 19 is the 18 presets plus the layout of 128 windows, which the device login does not have.
    // Both rows leave the brand empty, as it would change the tests that follow.
    QTest::newRow("account mode: up to 128 windows") << 0 << QString() << 19 << 128;
    QTest::newRow("device login: up to 64 windows") << 1 << QString() << 18 << 64;
}

void tst_KTPreview::windowCountsByModeAndBuild()
{
    QFETCH(int, loginMode);
    QFETCH(QString, brand);
    QFETCH(int, count);
    QFETCH(int, last);
    auto page = makePage(loginMode, brand);
    QCOMPARE(page->windowCounts().size(), count);
    QCOMPARE(page->windowCounts().last(), last);
    // 10 and 13 occur twice with different arrangements, so a layout is named by its index in this
    // list and not by its number of windows.
    const QVector<int> presets{1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16, 17, 19, 22, 25, 32, 48, 64};
    QCOMPARE(page->windowCounts().mid(0, 18), presets);
    // A new page starts with index 1, four windows. The rows named "layout stays" and the paging
    // tests build on this.
    QCOMPARE(page->layoutIndex(), 1);
}

void tst_KTPreview::layoutRequestFromTheGrid_data()
{
    QTest::addColumn<int>("loginMode");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("layout");
    // The expected number is the index of the smallest preset that holds the channels: 5 channels
    // do not fit 4 windows, so 6 windows at index 2 are taken.
    QTest::newRow("1 channel: single window") << 0 << 1 << 0;
    QTest::newRow("5 channels: 6 windows") << 0 << 5 << 2;
    QTest::newRow("16 channels: 16 windows") << 0 << 16 << 10;
    QTest::newRow("20 channels: 22 windows") << 0 << 20 << 13;
    QTest::newRow("40 channels: 48 windows") << 0 << 40 << 16;
    QTest::newRow("60 channels: 64 windows") << 0 << 60 << 17;
    QTest::newRow("100 channels: 128 windows") << 0 << 100 << 18;
    QTest::newRow("over 128 channels: layout stays") << 0 << 129 << 1;
    // With a device login the list ends at 64 windows, so 100 channels fit no layout, while
    // account mode would take index 18.
    QTest::newRow("device login, 100 channels: layout stays") << 1 << 100 << 1;
}

void tst_KTPreview::layoutRequestFromTheGrid()
{
    QFETCH(int, loginMode);
    QFETCH(int, channels);
    QFETCH(int, layout);
    auto page = makePage(loginMode);
    emit page->videoScreen()->ChangeScreenLayoutRequest(channels);
    QCOMPARE(page->layoutIndex(), layout);
    // Page and layout manager must number the layouts alike, because the page's index is used to
    // fetch the grid's layout.
    QCOMPARE(page->videoScreen()->chosenLayout(), KTVideoScreenLayoutManager::instance()->layoutAt(layout));
}

void tst_KTPreview::layoutIndexOutsideTheListIsIgnored_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("layout");
    QTest::newRow("in range") << 4 << 4;
    // Index 21 lies beyond the 19 window counts and is still accepted, so the limit is the
    // manager's list with its custom slots and not windowCounts.
    QTest::newRow("a custom layout slot") << 21 << 21;
    QTest::newRow("past the last layout") << 26 << 1;
    QTest::newRow("negative") << -1 << 1;
}

void tst_KTPreview::layoutIndexOutsideTheListIsIgnored()
{
    QFETCH(int, index);
    QFETCH(int, layout);
    auto page = makePage(0);
    page->switchScreenLayout(index);
    QCOMPARE(page->layoutIndex(), layout);
}

void tst_KTPreview::pageBoxWithoutPageShowsNotice_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("0") << QStringLiteral("0");
    QTest::newRow("empty") << QString();
    QTest::newRow("not a number") << QStringLiteral("x");
}

void tst_KTPreview::pageBoxWithoutPageShowsNotice()
{
    QFETCH(QString, typed);
    auto page = makePage(0);
    // Puts a known text in place of the last notice, so that one left over from an earlier row
    // cannot pass for a new one.
    SettingsTestEnv::markNotice();
    pressReturn(page.get(), typed);
    QCOMPARE(SettingsTestEnv::noticeText(), LanguageTable::text(195));
    QVERIFY(!LanguageTable::text(195).isEmpty());
    QCOMPARE(page->videoScreen()->firstCell(), 0);
}

void tst_KTPreview::pageBoxTurnsToTypedPageClampedToLast_data()
{
    QTest::addColumn<int>("lastCell");
    QTest::addColumn<QString>("typed");
    // Counted from 0, while the typed page counts from 1: typing 3 shows page 2.
    QTest::addColumn<int>("shownPage");
    // Four windows a page: a channel in cell 9 makes three pages.
    QTest::newRow("first page") << 9 << QStringLiteral("1") << 0;
    QTest::newRow("last page") << 9 << QStringLiteral("3") << 2;
    QTest::newRow("beyond the last page: the last") << 9 << QStringLiteral("999") << 2;
    QTest::newRow("one page only, 999 typed: the first") << 0 << QStringLiteral("999") << 0;
}

void tst_KTPreview::pageBoxTurnsToTypedPageClampedToLast()
{
    QFETCH(int, lastCell);
    QFETCH(QString, typed);
    QFETCH(int, shownPage);
    auto page = makePage(0);
    KTVideoScreen *grid = page->videoScreen();
    const int windows = grid->displayedLayout()->windowCount();
    // The data rows are worked out for four windows a page, so another starting layout has to fail
    // here and not later with puzzling numbers.
    QCOMPARE(windows, 4);
    while (grid->cells().size() <= lastCell)
        grid->createCell(false);
    ktChannelData channel;
    grid->cells().at(lastCell)->setChannel(&channel, false);
    // Has the grid report its pages to the page again, now that a channel sits in a later cell.
    grid->updatePageInfo();
    // Cell 9 with four windows gives 9 / 4 + 1 = 3 pages; cell 0 gives one.
    const int pages = lastCell / windows + 1;
    QCOMPARE(page->pageCount(), pages);
    QCOMPARE(page->ui()->m_pLabPage->text(), QStringLiteral("/%1").arg(pages));

    SettingsTestEnv::markNotice();
    pressReturn(page.get(), typed);
    // The marker is still there, so a number that is too high is clamped without a notice.
    QCOMPARE(SettingsTestEnv::noticeText(), QStringLiteral("-- marker --"));
    // For 999 typed with three pages, page 2 is shown and its first cell is 2 * 4 = 8.
    QCOMPARE(grid->firstCell(), shownPage * windows);
    // No cell is made beyond the pages that exist.
    QVERIFY(grid->cells().size() <= pages * windows);
    // The channel is a local declared after the page and is therefore destroyed before it; the
    // cell must drop its pointer first.
    grid->cells().at(lastCell)->setChannel(nullptr, false);
}

void tst_KTPreview::pageInfoFillsBoxAndLabel()
{
    auto page = makePage(0);
    // The signal carries the page counted from 0 and the number of pages; the box shows the page
    // counted from 1.
    emit page->videoScreen()->updatePageInfoRequest(1, 4);
    QCOMPARE(page->ui()->m_pEditPage->text(), QStringLiteral("2"));
    QCOMPARE(page->ui()->m_pLabPage->text(), QStringLiteral("/4"));
    QCOMPARE(page->pageCount(), 4);
}

void tst_KTPreview::pageCountShowsWholeInTheSkin_data()
{
    QTest::addColumn<int>("pages");
    QTest::newRow("one digit") << 4;
    QTest::newRow("two digits") << 16;
    QTest::newRow("three digits") << 128;
}

void tst_KTPreview::pageCountShowsWholeInTheSkin()
{
    // With the skin's style sheet, the page count beside the page box is
    // never cut off.
    QFETCH(int, pages);
    QFile style(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
    QVERIFY(style.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
    // The style sheet applies to the whole application, so a destructor takes it off again even
    // when a failed check returns early. Being declared before the page, it runs after the page is
    // gone.
    struct PlainAgain
    {
        ~PlainAgain() { qApp->setStyleSheet(QString()); }
    } plainAgain;

    auto page = makePage(0);
    page->resize(1280, 760);
    page->show();
    // Widths are real only once the window is shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    emit page->videoScreen()->updatePageInfoRequest(0, pages);
    QLabel *label = page->ui()->m_pLabPage;
    QCOMPARE(label->text(), QStringLiteral("/%1").arg(pages));
    QTRY_VERIFY(label->isVisible());
    const int needed = label->fontMetrics().horizontalAdvance(label->text());
    // Compares the text's width with the room inside the label's margins; on failure the message
    // gives both numbers.
    QVERIFY2(needed <= label->contentsRect().width(),
             qPrintable(QStringLiteral("%1 needs %2, has %3").arg(label->text()).arg(needed).arg(label->contentsRect().width())));
}

void tst_KTPreview::controlsOfEachLoginMode_data()
{
    QTest::addColumn<int>("loginMode");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("shown");
    // Controls that stay hidden in both modes. The other two groups change places: what account
    // mode hides, the device login shows, and the reverse.
    const QStringList always{QStringLiteral("m_pBtnLight"), QStringLiteral("m_pBtnBuzzer"),
                             QStringLiteral("m_pBtnDevTalk"), QStringLiteral("m_pBtnRBLight"),
                             QStringLiteral("m_peasyMode")};
    QTest::newRow("account mode")
        << 0
        << (QStringList{QStringLiteral("frame"), QStringLiteral("m_pListCh"), QStringLiteral("m_pBtnOpenAll")}
            + always)
        << QStringList{QStringLiteral("m_pGroupTree"),     QStringLiteral("m_pBtnView"),
                       QStringLiteral("m_pBtnSaveView"),   QStringLiteral("m_pComSwitch"),
                       QStringLiteral("m_pBtnAutoSwitchScreen"), QStringLiteral("m_pComSwitchScale"),
                       QStringLiteral("m_FilterEdit")};
    QTest::newRow("device login")
        << 1
        << (QStringList{QStringLiteral("m_pGroupTree"), QStringLiteral("m_pBtnView"),
                        QStringLiteral("m_pBtnSaveView"), QStringLiteral("m_pComSwitch"),
                        QStringLiteral("m_pBtnAutoSwitchScreen"), QStringLiteral("m_pComSwitchScale"),
                        QStringLiteral("m_FilterEdit")}
            + always)
        << QStringList{QStringLiteral("frame"), QStringLiteral("m_pListCh"), QStringLiteral("m_pBtnOpenAll")};
}

void tst_KTPreview::controlsOfEachLoginMode()
{
    QFETCH(int, loginMode);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, shown);
    auto page = makePage(loginMode);
    for (const QString &name : hidden) {
        auto *widget = page->findChild<QWidget *>(name);
        QVERIFY2(widget != nullptr, qPrintable(name));
        // The page is never shown, so isVisible would be false for everything. isHidden tells
        // whether the widget itself was hidden.
        QVERIFY2(widget->isHidden(), qPrintable(name));
    }
    for (const QString &name : shown) {
        auto *widget = page->findChild<QWidget *>(name);
        QVERIFY2(widget != nullptr, qPrintable(name));
        QVERIFY2(!widget->isHidden(), qPrintable(name));
    }
    // The stream buttons answer to the style sheet's class name.
    QCOMPARE(page->ui()->m_pBtnMainStream->objectName(), QStringLiteral("streamBtn"));
    QVERIFY(!page->ui()->m_pBtnVolume->isEnabled());
    QVERIFY(page->ui()->m_volWid->isHidden());
}

void tst_KTPreview::leftPanelTabsAndToggle()
{
    auto page = makePage(0);
    KTPreviewUi *ui = page->ui();
    // The group tab is the one a new page starts with.
    QCOMPARE(ui->m_pStackLeft->currentWidget(), ui->m_pWidgetGroup);
    ui->m_pBtnPTZ->click();
    QCOMPARE(ui->m_pStackLeft->currentWidget(), ui->m_pWidgetPTZ);
    ui->m_pBtnView->click();
    QCOMPARE(ui->m_pStackLeft->currentWidget(), ui->m_pWidgetView);
    ui->m_pBtnGroup->click();
    QCOMPARE(ui->m_pStackLeft->currentWidget(), ui->m_pWidgetGroup);
    // A call from anything but a tab button changes nothing.
    page->OnLeftCurWidgetChange();
    QCOMPARE(ui->m_pStackLeft->currentWidget(), ui->m_pWidgetGroup);

    QVERIFY(!ui->m_pLeftWidget->isHidden());
    // One button both hides and shows the panel, so two clicks lead back to the start.
    ui->m_pBtnShow->click();
    QVERIFY(ui->m_pLeftWidget->isHidden());
    ui->m_pBtnShow->click();
    QVERIFY(!ui->m_pLeftWidget->isHidden());
}

void tst_KTPreview::faceStripButton()
{
    auto page = makePage(0);
    page->resize(1000, 600);
    page->show();
    // The strip's place on the screen is checked below, which needs a window that is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QWidget *strip = page->videoScreen()->faceAlarmPanel();
    QVERIFY(strip->isHidden());
    QCOMPARE(page->faceStripLeft(), 0);
    // The button starts hidden, but click() needs it only to be enabled.
    page->ui()->m_pShowFace->click();
    QVERIFY(!strip->isHidden());
    // While the strip is shown, the value is its left edge in screen coordinates; 0 means it is
    // hidden, so the edge must also be above 0 to tell the two apart.
    QCOMPARE(page->faceStripLeft(), strip->mapToGlobal(QPoint(0, 0)).x());
    QVERIFY(page->faceStripLeft() > 0);
    page->ui()->m_pShowFace->click();
    QVERIFY(strip->isHidden());
    QCOMPARE(page->faceStripLeft(), 0);
}

void tst_KTPreview::faceStripButtonFollowsLiveFaceSwitch_data()
{
    QTest::addColumn<bool>("switchOn");
    QTest::newRow("live faces on: button shown") << true;
    QTest::newRow("live faces off: button hidden") << false;
}

void tst_KTPreview::faceStripButtonFollowsLiveFaceSwitch()
{
    QFETCH(bool, switchOn);
    auto page = makePage(0);
    // Without a face report of the login device the button starts hidden.
    QVERIFY(page->ui()->m_pShowFace->isHidden());
    // Set before the signal, because the button takes its state from the switch when the signal
    // arrives.
    LocalConfig::instance()->faceReportSwitch = switchOn;
    emit Model_MsgHelper::instance()->showFaceAlarm();
    QCOMPARE(page->ui()->m_pShowFace->isHidden(), !switchOn);
    // The configuration is shared by the whole program, so the switch goes back on for the tests
    // that follow.
    LocalConfig::instance()->faceReportSwitch = true;
}

void tst_KTPreview::controlBarState()
{
    auto page = makePage(0);
    QCOMPARE(page->controlBarState(), 0);
    page->setControlBarState(1);
    QCOMPARE(page->controlBarState(), 1);
    page->setControlBarState(0);
    QCOMPARE(page->controlBarState(), 0);
}

void tst_KTPreview::saveAndRestoreRoundTrip()
{
    auto page = makePage(0);
    MainViewStatus state;
    state.screenIndex = 4;
    page->restoreViewState(state);
    QCOMPARE(page->layoutIndex(), 4);
    QCOMPARE(page->videoScreen()->chosenLayout(), KTVideoScreenLayoutManager::instance()->layoutAt(4));

    MainViewStatus saved;
    page->saveViewState(saved);
    QCOMPARE(saved.screenIndex, 4);
    // No cell has a channel, so the record holds the layout and no streams.
    QVERIFY(saved.stream_status.isEmpty());

    // A saved layout index the page does not have leaves its layout.
    MainViewStatus broken;
    broken.screenIndex = 99;
    page->restoreViewState(broken);
    QCOMPARE(page->layoutIndex(), 4);
    // The refused index 99 must not come back in a later save either; the page writes the layout
    // it really has.
    page->saveViewState(saved);
    QCOMPARE(saved.screenIndex, 4);
}

void tst_KTPreview::fullScreenGridClosedAndFreedWithThePage()
{
    auto page = makePage(0);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    // QPointer turns null when the grid is deleted, which the last check relies on.
    QPointer<KTVideoScreen> grid = page->videoScreen();
    // Inside the page the grid stays as it is.
    page->closeDetachedGrid();
    QVERIFY(grid->isVisible());
    page->ui()->m_pBtnFullScreen->click();
    QVERIFY(grid->isFullScreen());
    // In full screen the grid is a window without a parent, so Qt's parent ownership no longer
    // frees it along with the page; the page has to do that itself.
    QCOMPARE(grid->parentWidget(), nullptr);
    page->closeDetachedGrid();
    QVERIFY(!grid->isVisible());
    page.reset();
    QVERIFY(grid.isNull());
}

void tst_KTPreview::automaticOpeningOnceWhileVisible()
{
    auto page = makePage(1);
    // Hidden: nothing.
    page->openPreviewForDevLogin(-1);
    QVERIFY(!page->devLoginAllOpened());
    // The call on the hidden page must not use up the one automatic opening, or the call with -1
    // further down would come too late.
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    // One channel: nothing.
    page->openPreviewForDevLogin(2);
    QVERIFY(!page->devLoginAllOpened());
    // -1 means all channels. This is the first call that has both a visible page and all channels,
    // and so the first to set the flag.
    page->openPreviewForDevLogin(-1);
    QVERIFY(page->devLoginAllOpened());
}

void tst_KTPreview::layoutMenuOfTheLoginDevice_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("menuWidth");
    // Width: the number of preset buttons left (at most 6 a row) x 45 + 20.
    QTest::newRow("8 channels: layouts up to 9 windows (1, 4, 6, 8, 9)") << 8 << 5 * 45 + 20;
    QTest::newRow("4 channels: layouts up to 4 windows (1, 4)") << 4 << 2 * 45 + 20;
    // Eleven presets fill more than one row, so the width stops at six buttons: 6 * 45 + 20 = 290.
    QTest::newRow("16 channels: layouts up to 16 windows (11 presets)") << 16 << 6 * 45 + 20;
}

void tst_KTPreview::layoutMenuOfTheLoginDevice()
{
    QFETCH(int, channels);
    QFETCH(int, menuWidth);
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    QVERIFY(device != nullptr);
    const int before = device->ChannelNum;
    device->ChannelNum = channels;
    auto page = makePage(1);
    // The menu is made while the page is built, so the shared device gets its own channel number
    // back at once, before a failing check could return.
    device->ChannelNum = before;
    QCOMPARE(page->layoutMenu()->width(), menuWidth);
}

void tst_KTPreview::suspensionReopensExactlyThePlayingCells()
{
    startRecorder();
    auto page = makePage(0);
    KTVideoScreen *grid = page->videoScreen();
    QCOMPARE(grid->displayedLayout()->windowCount(), 4);
    // Cells on the first, second and third page play; cell 3 holds a channel
    // whose stream the device refused.
    QList<PreviewVideo *> playing;
    // With four windows a page, cells 5 and 9 are on pages not shown, so suspending must reach
    // beyond the visible cells.
    for (int cell : {0, 1, 5, 9}) {
        playing << playIn(grid, cell);
        QVERIFY(playing.last()->isPlaying());
    }
    m_device->refuseOpen = true;
    PreviewVideo *refused = playIn(grid, 3);
    // From here the device would accept the stream, so the refused cell stays closed later only
    // because the page does not try it.
    m_device->refuseOpen = false;
    QVERIFY(!refused->isPlaying());
    // opened counts the streams opened so far and never goes down here, while openCount gives
    // those open now. Taken after the setup, it leaves just the resumption to be measured.
    const int opened = m_device->opened;

    page->setPreviewSuspended(true);
    QCOMPARE(m_device->openCount(), 0);
    for (PreviewVideo *video : playing) {
        QVERIFY(!video->isPlaying());
        QVERIFY(video->isSuspended());
        // A suspended cell keeps its channel, as it needs it to open the stream again.
        QVERIFY(video->channel() != nullptr);
    }
    QVERIFY(!refused->isSuspended());

    page->setPreviewSuspended(false);
    // Four cells were playing, so exactly four streams are opened anew.
    QCOMPARE(m_device->opened, opened + playing.size());
    QCOMPARE(m_device->openCount(), playing.size());
    for (PreviewVideo *video : playing) {
        QVERIFY(video->isPlaying());
        QVERIFY(!video->isSuspended());
    }
    QVERIFY(!refused->isPlaying());

    // A second resumption opens nothing more.
    page->setPreviewSuspended(false);
    QCOMPARE(m_device->opened, opened + playing.size());
    grid->stopAllPreview();
    QCOMPARE(m_device->openCount(), 0);
}

void tst_KTPreview::soundFollowsSuspensionWhileSwitchedOn_data()
{
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<QList<int>>("soundCalls");
    // The device notes 0 for sound off and 1 for sound on.
    QTest::newRow("sound switch on: off, then on again") << true << QList<int>{0, 1};
    QTest::newRow("sound switch off: untouched") << false << QList<int>{};
}

void tst_KTPreview::soundFollowsSuspensionWhileSwitchedOn()
{
    QFETCH(bool, switchOn);
    QFETCH(QList<int>, soundCalls);
    startRecorder();
    auto page = makePage(0);
    KTVideoScreen *grid = page->videoScreen();
    PreviewVideo *video = playIn(grid, 0);
    QVERIFY(video->isPlaying());
    grid->setSelectedVideo(grid->cells().first());
    // The cell's sound is on in both rows; they differ only in the switch of the volume control
    // set below.
    grid->cells().first()->setSoundOn(true);
    QVERIFY(video->isSoundOn());
    page->ui()->m_volWid->soundOn = switchOn;
    // Forgets the call made by switching the sound on, so only the two suspension calls are
    // compared.
    m_device->soundCalls.clear();
    page->setSoundSuspended(true);
    page->setSoundSuspended(false);
    QCOMPARE(m_device->soundCalls, soundCalls);
    QVERIFY(video->isSoundOn());
    grid->stopAllPreview();
}

void tst_KTPreview::savedStateCarriesLayoutAndCells()
{
    startRecorder();
    auto page = makePage(0);
    // Index 4 has nine windows, so cells 0 and 6 are both on the first page.
    page->switchScreenLayout(4);
    KTVideoScreen *grid = page->videoScreen();
    playIn(grid, 0);
    playIn(grid, 6);
    grid->setSelectedVideo(grid->cells().at(6));
    MainViewStatus saved;
    page->saveViewState(saved);
    QCOMPARE(saved.screenIndex, 4);
    // Cells 1 to 5 exist but hold no channel, and they are left out of the record.
    QCOMPARE(saved.stream_status.size(), 2);
    // The ids come from addChannel, 1000 plus the cell number; the cast gives QCOMPARE the same
    // type on both sides.
    QCOMPARE(saved.stream_status.at(0).groupChannelID, qint64(1000));
    QCOMPARE(saved.stream_status.at(0).videoIndex, 0);
    QCOMPARE(saved.stream_status.at(1).groupChannelID, qint64(1006));
    QCOMPARE(saved.stream_status.at(1).videoIndex, 6);
    QCOMPARE(saved.stream_status.at(1).isCurSelected, 1);
    grid->stopAllPreview();

    // The record brings the layout back on another page, whose grid then
    // restores the cells from it while the setting allows.
    auto restored = makePage(0);
    restored->restoreViewState(saved);
    QCOMPARE(restored->layoutIndex(), 4);
    QCOMPARE(restored->videoScreen()->chosenLayout(), KTVideoScreenLayoutManager::instance()->layoutAt(4));
    // The call starts the restoring and returns before it is finished, so the grid still reports
    // it here.
    QVERIFY(restored->videoScreen()->isRestoring());

    // With the setting off the layout is restored all the same, but not the cells. cleanup turns
    // the setting on again.
    getUserSettings()->setValue(QStringLiteral("gen/liveviewstatus"), false);
    auto notRestored = makePage(0);
    notRestored->restoreViewState(saved);
    QCOMPARE(notRestored->layoutIndex(), 4);
    QVERIFY(!notRestored->videoScreen()->isRestoring());
}

void tst_KTPreview::windowCountsInBrand001Build()
{
    // The brand takes the 128 windows from account mode as well, so 100 channels find no layout
    // and index 1 stays.
    auto page = makePage(0, QStringLiteral("BRAND_001"));
    QCOMPARE(page->windowCounts().size(), 18);
    QCOMPARE(page->windowCounts().last(), 64);
    emit page->videoScreen()->ChangeScreenLayoutRequest(100);
    QCOMPARE(page->layoutIndex(), 1);
}

QTEST_MAIN(tst_KTPreview)
#include "tst_ktpreview.moc"
