/*
 * Drives the playback page through Qt Test: clicks, emitted signals and direct calls go in, and
 * widget state, notice text and the number of open streams on a test device come out. One
 * database, one object tree and one recorder are built at the start and shared by the whole run,
 * while the tests that need a page build a fresh one through makePage. Login mode and brand are
 * global and must be set before a page is constructed, because its widgets depend on them. Before
 * and after each test or data row they are reset, so rows don't influence one another. Playback
 * tests use playIn and compare stream counts with a value taken beforehand.
 */
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "playback/checkcombobox.h"
#include "playback/ktrecordtypewidget.h"
#include "playback/widget_playback.h"
#include "playback/widget_playback_controlbar.h"
#include "playback/widget_playback_searchconfig.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_ui.h"
#include "playback/widget_playback_video.h"
#include "playback/widget_playback_videos.h"
#include "storage/databasewrap.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/inputs/ktcalendar.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/playback/widget_playback_playcontrol.h"
#include "widgets/tables/kttreeview.h"
#include "widgets/video/ktvolumewidget.h"
#include "widgets/video/ktwidgetaction.h"
#include "widgets/video/widget_video_controlbar.h"

#include <QCheckBox>
#include <QCursor>
#include <QEnterEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/treeloader.h"

#include "playbacktestdevice.h"

#include <memory>

// Qt Test runs the private slots in the order declared here. A slot ending in _data fills the rows
// for the slot of the same name without that ending, and init() and cleanup() wrap each row, not
// just each function.
class tst_WidgetPlayback : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void construction_data();
    void construction();
    void formHasItsObjectNames();
    void barButtonsAreFixedSprites();
    void pageBoxEnter_data();
    void pageBoxEnter();
    void failedChannelsText_data();
    void failedChannelsText();
    void failedChannelsNotice();
    void tagColumnWidths();
    void closeDetachedWindowOnlyClosesADetachedGrid();
    void radioButtonsSwitchTheView_data();
    void radioButtonsSwitchTheView();
    void treeDoubleClickTogglesOnlyGroupRows();
    void showOrHideTogglesTheSidePanel();
    void tagKeywordBoxKeepsClearOfItsCaption();
    void recordTypePopupPlacement_data();
    void recordTypePopupPlacement();
    void recordTypePopupAndComboKeepInStep();
    void recordTypePopupClosedByItsButtonStaysClosed();
    void deviceLoginCheckBoxesTwoPerRow();
    void compactOptionPanelSitsBelowTheCalendar();
    void dateCalendarFollowsPlayback();
    void signalTableIsConnected_data();
    void signalTableIsConnected();
    void activeWindowStopsOnlyInSmartSearch_data();
    void activeWindowStopsOnlyInSmartSearch();
    void closingThePageClosesItsStreams();
    void anotherClientsPlaybackLeavesPlayingWindows();
    void tabChangeStopsEveryWindow_data();
    void tabChangeStopsEveryWindow();
    void previewPausesOrResumesTheCurrentWindow();
    void lastStoppedWindowFreesTheCalendarSoundAndBar();
    void recordingShowsOnTheBarInFullScreen_data();
    void recordingShowsOnTheBarInFullScreen();
    void searchSettingsPanelOpensBesideTheButton();

private:
    std::unique_ptr<Widget_Playback> makePage(int loginMode, const QString &brand = QString());
    static QString noticeText();

    // Binds the recorder's channel to window i of the page and plays it.
    Widget_Playback_Video *playIn(Widget_Playback *page, int i);

    // Declared first and therefore destroyed last among the members. It holds the database file,
    // which cleanupTestCase closes before the folder is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<DeviceIteminfo> m_recorder;
    // A raw pointer because the recorder refers to the device: cleanupTestCase deletes it by hand,
    // after the recorder is gone.
    PlaybackTestDevice *m_device = nullptr;
    ktChannelData *m_recorderChannel = nullptr;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // Borrowed from the service locator and not deleted here; it must not be used once m_locator
    // has been reset.
    ktTreeModel *m_tree = nullptr;
    QObject m_loginOwner;
};

namespace {

// Text placed in the notice window before each test. Reading it back later means that no other
// notice was raised in between, which an empty text could not tell apart from a missing window.
const char noticeMarker[] = "(no notice)";

// Reads how many slots a signal of any object reaches.
class SignalProbe : public QObject
{
public:
    // QObject::receivers is protected, so it can be named only from a derived class; that is the
    // reason for this subclass. The signal must be a string made by SIGNAL(), and the result
    // counts connections, so a slot connected twice counts as two.
    static int receiversOf(const QObject *sender, const char *signal)
    {
        // A pointer to QObject's own member, so the call stays on the real
        // object instead of pretending it is a probe.
        int (QObject::*count)(const char *) const = &SignalProbe::receivers;
        return (sender->*count)(signal);
    }
};

// Ties the recorder's channel to the recorder: bindRecorder registers the device under this id,
// and the channel carries the same value in m_deviceId.
constexpr qulonglong recorderId = 41;

// Puts the global settings into a known state for one brand. The window limit and the fisheye flag
// are reset first and the brand's defaults applied afterwards; in the opposite order the reset
// would overwrite what the brand chose. Without the reset, the 4 windows of BRAND_102 could carry
// over into the next row, which expects 16.
void useBrand(const QString &brand)
{
    // The settings store keeps a flag once set: a brand without special
    // playback or fisheye rules stands for "no brand".
    getMaxPlaybackChannels() = 16;
    LocalConfig::instance()->fisheyeEnabled = false;
    LocalConfig::instance()->applyBrandDefaults(brand.isEmpty() ? QStringLiteral("BRAND_034") : brand, QString(),
                                                false, false);
}

// Sends Return straight to the page, whichever widget has the focus, and reports whether the page
// kept the key. sendEvent is synchronous, so the result is ready on return and the event can live
// on the stack.
void pressEnter(QWidget *page, bool *accepted)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The event starts out accepted. QWidget's default key handler ignores it, so a false result
    // shows that the page passed the key on.
    press.setAccepted(true);
    QCoreApplication::sendEvent(page, &press);
    *accepted = press.isAccepted();
}

} // namespace

// The order matters here: language, database driver, database rows, service objects, tree, login
// device, recorder and user, since later steps read what earlier ones set up. QVERIFY returns from
// the function at the first failure, and Qt Test then runs none of the test functions.
void tst_WidgetPlayback::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The tests compare labels and notices with LanguageTable::text by number, so the table has to
    // be loaded before the first page is built. The folder comes from the environment; with the
    // variable unset the path would begin at "/Language".
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    // The driver must be registered before the database is opened in the next step.
    registerSqlCipherDriver();
    // The working database lies in the temporary folder, so the rows inserted below do not outlast
    // the run.
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    // OR IGNORE keeps a row 1 that the template may already hold. Group 10, inserted next, names
    // this row as its parent.
    QVERIFY(BaseQueries::run(
        QStringLiteral("INSERT OR IGNORE INTO TGroup(ID,Name,parentID,GroupType) VALUES(1,'devices',0,1)")));
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TGroup(ID,Name,parentID,GroupType) VALUES(10,'NVR',1,1)")));
    // Two channels in group 10, numbered 0 and 1. They must be in the database before
    // loadFromDatabase reads it, and they are the two rows checked at the end of the tree setup.
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TGroupChannel(ID,Name,GroupID,DeviceID,NO) VALUES "
                                            "(100,'CH1',10,1,0),(101,'CH2',10,1,1)")));

    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    m_tree = Model_ServiceLocator::getTreeModel();
    QVERIFY(m_tree != nullptr);
    // The loader is a local object handed to the tree by address, so this function must not leave
    // its scope while loading is still under way.
    TreeLoader loader(m_tree);
    m_tree->loadFromDatabase(&loader);
    // QTRY_VERIFY keeps the event loop running while it waits, so results delivered through events
    // can arrive. Attaching groups or channels before both flags are set would work on an
    // incomplete tree.
    QTRY_VERIFY(loader.groupsDone && loader.channelsDone);
    m_tree->attachFixedGroups();
    m_tree->attachGroupChannels(m_tree->findGroup(10), false);
    // Confirms that the channels hang below group 10; treeDoubleClickTogglesOnlyGroupRows relies
    // on there being a first child row.
    QCOMPARE(m_tree->rowCount(m_tree->indexOf(m_tree->findGroup(10))), 2);

    Model_ServiceLocator::createLoginDevices(&m_loginOwner);
    DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice();
    QVERIFY(login != nullptr);
    // cleanup() writes through m_ParamWrap after each test without checking it, so it has to exist
    // from here on.
    if (login->m_ParamWrap == nullptr)
        login->m_ParamWrap = new KTDevParamWrap(login);

    // A recorder reached through the test device, and an account that may play every channel.
    m_recorder = std::make_unique<DeviceIteminfo>(false);
    // The same device serves the whole run, so its open count and its list of controls carry over
    // from test to test. Tests take a starting count or clear the list before they compare.
    m_device = new PlaybackTestDevice;
    playbacktest::bindRecorder(m_recorder.get(), recorderId, m_device);
    // This channel is separate from the two in the tree and is bound to windows directly by
    // playIn. That lets playback tests run without selecting anything in the tree.
    m_recorderChannel = new ktChannelData(this);
    m_recorderChannel->m_id = 900;
    m_recorderChannel->m_deviceId = recorderId;
    m_recorderChannel->m_channelNo = 4;
    m_recorderChannel->setName(QStringLiteral("Gate"));
    auto *user = new KTUser;
    user->ID = 1;
    user->Type = 0;
    // The test keeps no pointer to the user after this call and does not delete it;
    // cleanupTestCase replaces it with null.
    QVERIFY(Model_ServiceLocator::setCurrentUser(user) != nullptr);
}

// Runs before each data row. The notice window is shared by all tests, so the marker also wipes
// out the text that an earlier test left behind.
void tst_WidgetPlayback::init()
{
    deviceLoginMode = 0;
    useBrand(QString());
    Model_MsgHelper::instance()->showMessage(QString::fromLatin1(noticeMarker), NoticeKind::Information);
}

// Runs after the test function has returned, including after a failed check, so tests need not
// undo their global changes themselves. The page was a local of the test and is already destroyed
// at this point.
void tst_WidgetPlayback::cleanup()
{
    deviceLoginMode = 0;
    useBrand(QString());
    DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice();
    // The channels were allocated by the test that filled the list. They are deleted first and the
    // list is cleared afterwards, so that the shared login device holds no dangling pointers when
    // the next page reads it.
    qDeleteAll(login->m_ChnList);
    login->m_ChnList.clear();
    // compactOptionPanelSitsBelowTheCalendar sets this field to 3; left in place, it would change
    // how later device-login pages are laid out.
    login->m_ParamWrap->m_UiType = 0;
    login->m_ParamWrap->m_LowTypeSeries = false;
}

// Takes things down from the users to what they use: binding, recorder, device, current user,
// service objects and finally the database.
void tst_WidgetPlayback::cleanupTestCase()
{
    playbacktest::unbindRecorder();
    // The connection is detached before the recorder is destroyed; the device itself is deleted
    // separately two lines further down.
    m_recorder->m_conn = nullptr;
    m_recorder.reset();
    delete m_device;
    Model_ServiceLocator::setCurrentUser(nullptr);
    m_locator.reset();
    // Uses the same name under which the database was opened. Closing it here comes before the
    // temporary folder is removed together with the test object.
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

// Sets mode and brand before the constructor runs, because the page decides on its windows,
// buttons and helper panels while it is being built. Both settings stay in force until cleanup().
// The caller owns the page, which normally ends with the test function.
std::unique_ptr<Widget_Playback> tst_WidgetPlayback::makePage(int loginMode, const QString &brand)
{
    deviceLoginMode = loginMode;
    useBrand(brand);
    return std::make_unique<Widget_Playback>();
}

// Gives window i a time range, a channel and a recorded segment, then starts it. The result is
// null when play() refuses, so callers check it before using the window. Index i must be below
// windowCount().
Widget_Playback_Video *tst_WidgetPlayback::playIn(Widget_Playback *page, int i)
{
    Widget_Playback_Video *window = page->playbackWindows().at(i);
    // The requested range covers the whole day, from midnight to the last second, so the segment
    // added below lies inside it.
    window->setPlaybackSpan(QStringLiteral("2026-01-02 00:00:00"), QStringLiteral("2026-01-02 23:59:59"),
                            QStringLiteral("main stream"), 4294967295LL);
    window->bindChannel(m_recorderChannel);
    RecordSpan span;
    span.record.begin.year = 2026;
    span.record.begin.month = 1;
    span.record.begin.day = 2;
    span.record.begin.hour = 10;
    // The end starts as a copy of the begin, so both share the day and hour 10; only the minute is
    // then raised to 30, which makes a half-hour segment.
    span.record.end = span.record.begin;
    span.record.end.minute = 30;
    span.record.recordType = 1;
    // The row in the timeline is the window's index. The segment is entered before play() is
    // called, so the window has something recorded to play.
    page->timeline()->addRecordSpan(i, span, 1);
    return window->play() ? window : nullptr;
}

// Returns the last notice shown, or an empty string if there is no notice window. Empty differs
// from the marker, so a test that expects no notice also fails when the window is missing.
QString tst_WidgetPlayback::noticeText()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

// Each row pairs a brand and login mode with what the finished page must show. The later rows
// change one condition at a time against the first, and the last row combines two of them.
void tst_WidgetPlayback::construction_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<int>("loginMode");
    QTest::addColumn<int>("windows");
    QTest::addColumn<QVector<int>>("layoutCounts");
    QTest::addColumn<bool>("layoutButton");
    QTest::addColumn<bool>("smartSearch");
    QTest::addColumn<bool>("clientControls");
    QTest::addColumn<bool>("tagSide");

    // Window count of each layout, by position. Equal neighbours such as 10 and 10 are separate
    // layouts with the same number of windows. Position 1 holds 4, which agrees with
    // construction() expecting layout 1 and four placed windows.
    const QVector<int> sixteen{1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16};
    QTest::newRow("client account") << QString() << 0 << 16 << sixteen << true << true << true << true;
    // With a limit of 4 windows the layouts of 6 and more drop out, leaving 1 and 4. The menu
    // button goes as well, and with it the menu object.
    QTest::newRow("four-window brand") << "BRAND_102" << 0 << 4 << QVector<int>{1, 4} << false << true << true
                                       << true;
    QTest::newRow("BRAND_001 hides smart search") << "BRAND_001" << 0 << 16 << sixteen << true << false << true
                                                  << true;
    // Device login removes the client controls and the tag side but leaves smart search. Together
    // with BRAND_001, in the next row, smart search disappears too.
    QTest::newRow("device login") << QString() << 1 << 16 << sixteen << true << true << false << false;
    QTest::newRow("device login, BRAND_001") << "BRAND_001" << 1 << 16 << sixteen << true << false << false
                                             << false;
}

// Checks a page that is never shown. For that reason the checks read isHidden(), which reports a
// widget's own hidden state; isVisible() would be false for all children of an unshown page.
void tst_WidgetPlayback::construction()
{
    QFETCH(QString, brand);
    QFETCH(int, loginMode);
    QFETCH(int, windows);
    QFETCH(QVector<int>, layoutCounts);
    QFETCH(bool, layoutButton);
    QFETCH(bool, smartSearch);
    QFETCH(bool, clientControls);
    QFETCH(bool, tagSide);

    auto page = makePage(loginMode, brand);
    Ui::Widget_Playback *ui = page->form();

    QCOMPARE(page->windowCount(), windows);
    QCOMPARE(page->playbackWindows().size(), windows);
    // A window's index equals its place in the list. playIn depends on this when it uses one
    // number for both the window and the timeline row.
    for (int i = 0; i < windows; ++i)
        QCOMPARE(page->playbackWindows().at(i)->index(), i);
    QCOMPARE(page->layoutCounts(), layoutCounts);
    QCOMPARE(!ui->m_pBtnLayoutMenu->isHidden(), layoutButton);
    // The menu is created only together with its button, so code that opens it must expect a null
    // pointer for brands without the button.
    QCOMPARE(page->layoutMenu != nullptr, layoutButton);
    QCOMPARE(!ui->m_pBtnSmartSearch->isHidden(), smartSearch);

    // The casts give the list one element type, since the widgets are of different classes. The
    // name in the message tells which of them failed.
    for (QWidget *w : {static_cast<QWidget *>(ui->m_pRadioVideo), static_cast<QWidget *>(ui->m_pRadioImage),
                       static_cast<QWidget *>(ui->m_pRadioTag), static_cast<QWidget *>(ui->m_pBtnClipVideo),
                       static_cast<QWidget *>(ui->m_fiterChannel), static_cast<QWidget *>(page->videoTree())})
        QVERIFY2(!w->isHidden() == clientControls, qPrintable(w->objectName()));

    // The tag side is set up outside device-login mode only.
    QCOMPARE(page->tagTreeProxy != nullptr, tagSide);
    // One comparison covers both ends of the day. In device-login rows the combined condition has
    // to be false, so it is enough that one of the two times differs from 00:00:00 or 23:59:59.
    QCOMPARE(ui->m_pDateStart->time() == QTime(0, 0, 0) && ui->m_pDateEnd->time() == QTime(23, 59, 59), tagSide);

    // Helpers every mode has.
    QVERIFY(page->timeline() != nullptr);
    QCOMPARE(page->timeline()->parentWidget() != nullptr, true);
    QVERIFY(page->speedStrip() != nullptr && page->speedStrip()->isHidden());
    QVERIFY(page->searchOptionPanel() != nullptr && page->searchOptionPanel()->isHidden());
    QVERIFY(ui->m_volWid->isHidden());
    QCOMPARE(ui->m_pVideosStackedWidget->currentWidget(), page->windowGrid());
    QVERIFY(page->m_DetailRecordTypePage->isHidden());
    QCOMPARE(page->m_DetailRecordTypePage->size(), QSize(576, 453));
    // Timer intervals are in milliseconds: 30 seconds for the search timer and 1 second for the
    // sync timer.
    QCOMPARE(page->searchTimer->interval(), 30000);
    QCOMPARE(page->syncTimer->interval(), 1000);
    QVERIFY(ui->m_pRadioVideo->isChecked());
    QCOMPARE(ui->m_ptreestackedwidget->currentWidget(), ui->m_pVideoBack);
    QCOMPARE(ui->m_pshowstackedwidget->currentWidget(), ui->m_pVideoWidget);

    // The grid starts with four windows, window 0 current.
    QCOMPARE(page->currentLayout(), 1);
    QCOMPARE(page->currentVideo, page->playbackWindows().first());
    QCOMPARE(page->windowGrid()->activeVideo(), page->playbackWindows().first());
    // A layout returns -1 from indexOf for a widget it does not hold. With 16 windows, 4 are
    // therefore in the grid and 12 exist without a place; with a limit of 4, all of them are
    // placed.
    int placed = 0;
    for (Widget_Playback_Video *video : page->playbackWindows())
        placed += page->windowGrid()->gridLayout()->indexOf(video) >= 0 ? 1 : 0;
    QCOMPARE(placed, 4);
}

// Pins the object names, because widgets are looked up by name, here and in
// signalTableIsConnected, and a style sheet can select by them. Renaming one in the form would
// otherwise show up only as a missing child or a lost style.
void tst_WidgetPlayback::formHasItsObjectNames()
{
    auto page = makePage(0);
    QCOMPARE(page->objectName(), QStringLiteral("Widget_Playback"));
    const char *const names[] = {
        "m_pLayoutLeft", "m_pRadioVideo", "m_pRadioImage", "m_pRadioTag", "m_ptreestackedwidget", "m_pVideoBack",
        "m_fiterChannel", "m_pLeftFrame", "label_4", "combo_StreamType", "label_5", "combo_RecordType", "label_6",
        "periodLineEdit", "m_pPicBack", "m_PicFilter", "m_pPicframe", "m_pTagBack", "m_TagFilter",
        "m_pTagTreeView", "label", "m_pDateStart", "label_2", "m_pDateEnd", "label_3", "m_pLinekeyword",
        "m_pSearchConfigLab", "m_pshowstackedwidget", "m_pVideoWidget", "m_pVideosStackedWidget",
        "m_pControlBar", "m_pBtnDownload", "m_pBtnPlaySmart", "m_pBtnClipVideo", "m_pBtnPlay", "m_pBtnStop",
        "m_pBtnPlayControl", "m_pBtnReverse", "m_pBtnSlower", "m_pBtnFaster", "m_pBtnPlaySingle", "m_pBtnSound",
        "m_volWid", "m_pBtnSmartSearch", "m_pBtnPlayAll", "m_pBtnStopAll", "m_pBtnFisheye", "m_pBtnLayoutMenu",
        "m_pBtnFullScreen", "smarttoolbtn", "ClearToolbtn", "m_pPicWidget", "scrollArea_2",
        "scrollAreaWidgetContents_3", "m_pSearchPlayBackPic", "m_SelCheckAll", "m_pBtnBackup", "m_pBtnFirst",
        "m_pBtnPrev", "m_pEditPage", "m_pLabPage", "m_pBtnNext", "m_pBtnLast", "m_pTagWidget", "tagTableView",
        // renamed while the page is built
        "showorhide"};
    // findChild searches the whole tree below the page, so a widget may move to another container
    // without failing this check, as long as its name stays.
    for (const char *name : names)
        QVERIFY2(page->findChild<QWidget *>(QLatin1String(name)) != nullptr, name);
    for (const char *layout : {"horizontalLayout", "verticalLayout_2", "horizontalLayout_4", "gridLayout",
                               "verticalLayout_6", "verticalLayout_4", "horizontalLayout_3", "gridLayout_3",
                               "verticalLayout_5", "gridLayout_5", "horizontalLayout_5", "verticalLayout",
                               "horizontalLayout_31", "gridLayout_2", "m_pLayoutRight", "horizontalLayout_2",
                               "gridLayout_4", "verticalLayout_7", "horizontalLayout_7", "verticalLayout_3",
                               "horizontalLayout_6", "gridLayout_6"})
        QVERIFY2(page->findChild<QLayout *>(QLatin1String(layout)) != nullptr, layout);

    Ui::Widget_Playback *ui = page->form();
    // The three small table buttons share the style sheet's name.
    QCOMPARE(page->findChildren<QPushButton *>(QStringLiteral("tablebtn")).size(), 3);
    // With one name for three buttons, a search by name cannot tell them apart.
    // signalTableIsConnected therefore takes these buttons from the form's pointers.
    QCOMPARE(ui->m_pBtnSearch->objectName(), QStringLiteral("tablebtn"));
    QCOMPARE(ui->othersButton->objectName(), QStringLiteral("tablebtn"));
    QCOMPARE(ui->m_pBtnSearch->text(), LanguageTable::text(764));
    QCOMPARE(ui->m_pSearchConfigLab->text(), LanguageTable::text(820));
    QCOMPARE(ui->label->text(), LanguageTable::text(1029));
    // Before a search: one empty page, never a placeholder count.
    QCOMPARE(ui->m_pLabPage->text(), QStringLiteral("/1"));
    // Minimum and maximum are equal, which fixes the bar's height at 60 pixels whatever the size
    // of the page.
    QCOMPARE(ui->m_pControlBar->minimumHeight(), 60);
    QCOMPARE(ui->m_pControlBar->maximumHeight(), 60);
    QVERIFY(ui->m_pBtnPlay->isCheckable() && ui->m_pBtnStop->isCheckable() && ui->m_pBtnStopAll->isCheckable());
    QVERIFY(ui->m_pBtnPlaySmart->isCheckable());
    // The side panel and the right side share the page one to four.
    QCOMPARE(ui->horizontalLayout->stretch(0), 1);
    QCOMPARE(ui->horizontalLayout->stretch(1), 4);
    // Both stacks have one page each for videos, pictures and tags; radioButtonsSwitchTheView
    // checks that they change together.
    QCOMPARE(ui->m_pshowstackedwidget->count(), 3);
    QCOMPARE(ui->m_ptreestackedwidget->count(), 3);
    for (QLineEdit *filter : {ui->m_fiterChannel, ui->m_PicFilter, ui->m_TagFilter}) {
        QCOMPARE(filter->placeholderText(), LanguageTable::text(764));
        // Exactly one action per filter box; a second one would mean that the setup ran twice on
        // the same box.
        QCOMPARE(filter->actions().size(), 1);
    }
}

void tst_WidgetPlayback::barButtonsAreFixedSprites()
{
    auto page = makePage(0);
    Ui::Widget_Playback *ui = page->form();
    const QList<SSToolButton *> bar = {ui->m_pBtnDownload,    ui->m_pBtnPlaySmart, ui->m_pBtnClipVideo,
                                       ui->m_pBtnPlay,        ui->m_pBtnStop,      ui->m_pBtnPlayControl,
                                       ui->m_pBtnReverse,     ui->m_pBtnSlower,    ui->m_pBtnFaster,
                                       ui->m_pBtnPlaySingle,  ui->m_pBtnSound,     ui->m_pBtnSmartSearch,
                                       ui->m_pBtnPlayAll,     ui->m_pBtnStopAll,   ui->m_pBtnFisheye,
                                       ui->m_pBtnLayoutMenu,  ui->m_pBtnFullScreen};
    // The size is checked without showing the page, so it has to come from the buttons themselves
    // and not from a layout pass. The picture is checked as an existing file, and the message
    // names the button and the path.
    for (SSToolButton *button : bar) {
        QCOMPARE(button->size(), QSize(48, 48));
        // Every picture the bar names is in the skin.
        QVERIFY2(!button->stateImage().isEmpty() && QFile::exists(button->stateImage()),
                 qPrintable(button->objectName() + QLatin1Char(' ') + button->stateImage()));
    }
    QVERIFY(ui->m_pBtnSmartSearch->stateImage().endsWith(QLatin1String(".png")));
    QCOMPARE(ui->m_pBtnPlay->toolTip(), LanguageTable::text(193));
    QCOMPARE(ui->m_pBtnFullScreen->toolTip(), LanguageTable::text(99));
    QVERIFY(ui->m_pBtnClipVideo->toolTip().isEmpty());
    QVERIFY(ui->smarttoolbtn->isHidden() && ui->ClearToolbtn->isHidden());
    // No fisheye in a build without fisheye functions.
    QVERIFY(ui->m_pBtnFisheye->isHidden());
}

// The typed number counts from 1 and the stored index from 0, so "2" gives index 1. The rows also
// cover whether the key stays with the page or is passed on.
void tst_WidgetPlayback::pageBoxEnter_data()
{
    QTest::addColumn<bool>("pictureView");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("notice");      // 0: none
    QTest::addColumn<bool>("accepted");   // the key stays with the page
    QTest::addColumn<int>("pageIndex");   // -1: unchanged

    // An empty result has its own notice, 1224, even though "1" would be a proper page number
    // elsewhere.
    QTest::newRow("no pages") << true << 0 << "1" << 1224 << true << -1;
    QTest::newRow("page 0") << true << 2 << "0" << 195 << true << -1;
    // Text that is not a number is answered exactly like page 0, with notice 195.
    QTest::newRow("not a number") << true << 2 << "x" << 195 << true << -1;
    // A number above the count is taken without a notice and without a page change, unlike 0,
    // which does bring a notice.
    QTest::newRow("above the count") << true << 2 << "3" << 0 << true << -1;
    // The valid case changes the page and still passes the key on, so a false "accepted" does not
    // mean that nothing happened.
    QTest::newRow("second page") << true << 2 << "2" << 0 << false << 1;
    QTest::newRow("video view passes the key on") << false << 2 << "2" << 0 << false << -1;
}

// Sets the page's counters directly, without running a picture search, and then presses Return on
// the page itself.
void tst_WidgetPlayback::pageBoxEnter()
{
    QFETCH(bool, pictureView);
    QFETCH(int, pages);
    QFETCH(QString, typed);
    QFETCH(int, notice);
    QFETCH(bool, accepted);
    QFETCH(int, pageIndex);

    auto page = makePage(0);
    Ui::Widget_Playback *ui = page->form();
    page->resize(1200, 700);
    // The page must be shown for the visibility check below: isVisible() is true only when all the
    // parents are visible too.
    page->show();
    if (pictureView)
        ui->m_pRadioImage->click();
    QCOMPARE(ui->m_pEditPage->isVisible(), pictureView);
    page->picPageCount = pages;
    // Neither 0 nor 1 nor any index that two pages allow, so a page index that is still 7 proves
    // that the handler left it alone.
    page->picPageIndex = 7;
    // Choosing the picture view has already set this to 1. Putting it back to 0 makes the last
    // check prove that the Return key sets it again.
    page->treeKind = 0;
    ui->m_pEditPage->setText(typed);

    bool keyAccepted = false;
    pressEnter(page.get(), &keyAccepted);
    QCOMPARE(keyAccepted, accepted);
    // Notice number 0 stands for no notice; the marker from init() must then still be in the
    // window.
    QCOMPARE(noticeText(), notice != 0 ? LanguageTable::text(notice) : QString::fromLatin1(noticeMarker));
    QCOMPARE(page->picPageIndex, pageIndex >= 0 ? pageIndex : 7);
    if (pageIndex >= 0)
        QCOMPARE(page->treeKind, 1);
}

// Bit n stands for channel n + 1, and each set bit adds its name and a comma: bits 0 and 4 give
// "CH1,CH5,". Bit 33 must give CH34, which a scan limited to 32 bits would miss, and 255 is the
// last bit of the set. With no bit set only the sentence remains.
void tst_WidgetPlayback::failedChannelsText_data()
{
    QTest::addColumn<QList<int>>("bits");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("channels 1 and 5") << QList<int>{0, 4} << "CH1,CH5,";
    QTest::newRow("first and beyond 32") << QList<int>{0, 33} << "CH1,CH34,";
    QTest::newRow("last bit") << QList<int>{255} << "CH256,";
    QTest::newRow("none") << QList<int>{} << "";
}

void tst_WidgetPlayback::failedChannelsText()
{
    QFETCH(QList<int>, bits);
    QFETCH(QString, prefix);
    std::bitset<256> channels;
    for (int bit : bits)
        channels.set(size_t(bit));
    QCOMPARE(Widget_Playback::failedChannelsText(channels), prefix + LanguageTable::text(183));
}

void tst_WidgetPlayback::failedChannelsNotice()
{
    auto page = makePage(0);
    // Bit 2 must come out as CH3. This follows the member set through to the notice window, while
    // the test above covers the text alone.
    page->failedChannels.set(2);
    page->showFailedChannels();
    QCOMPARE(noticeText(), QStringLiteral("CH3,") + LanguageTable::text(183));
}

void tst_WidgetPlayback::tagColumnWidths()
{
    // The leading widths are the same in all three calls. Fewer columns cut the list short and do
    // not stretch the rest: five columns take 30 + 200 + 100 + 150 + 150 = 630 of 1030 pixels.
    QCOMPARE(Widget_Playback::tagColumnWidths(1030, 8), (QVector<int>{30, 200, 100, 150, 150, 100, 100, 100}));
    QCOMPARE(Widget_Playback::tagColumnWidths(1030, 5), (QVector<int>{30, 200, 100, 150, 150}));
    QCOMPARE(Widget_Playback::tagColumnWidths(630, 4), (QVector<int>{30, 200, 100, 150}));
}

void tst_WidgetPlayback::closeDetachedWindowOnlyClosesADetachedGrid()
{
    auto page = makePage(0);
    page->show();
    Widget_Playback_Videos *grid = page->windowGrid();
    QTRY_VERIFY(grid->isVisible());
    // With the grid still inside its stack this call must do nothing; otherwise leaving full
    // screen would hide the grid within the page.
    page->closeDetachedWindow();
    QVERIFY(grid->isVisible());
    QCOMPARE(grid->parentWidget(), page->form()->m_pVideosStackedWidget);

    // A grid that left its stack (full screen) is closed, and the page still frees it.
    grid->setParent(nullptr);
    // setParent() hides a widget, so the grid has to be shown again as a window of its own before
    // closing it can be observed.
    grid->show();
    QVERIFY(grid->isVisible());
    page->closeDetachedWindow();
    QVERIFY(!grid->isVisible());
}

// The kind is 0 for videos, 1 for pictures and 2 for tags. The search settings appear for pictures
// only.
void tst_WidgetPlayback::radioButtonsSwitchTheView_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("configShown");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("main");
    QTest::newRow("pictures") << "m_pRadioImage" << 1 << true << "m_pPicBack" << "m_pPicWidget";
    QTest::newRow("tags") << "m_pRadioTag" << 2 << false << "m_pTagBack" << "m_pTagWidget";
    QTest::newRow("back to video") << "m_pRadioVideo" << 0 << false << "m_pVideoBack" << "m_pVideoWidget";
}

void tst_WidgetPlayback::radioButtonsSwitchTheView()
{
    QFETCH(QString, radio);
    QFETCH(int, kind);
    QFETCH(bool, configShown);
    QFETCH(QString, side);
    QFETCH(QString, main);

    auto page = makePage(0);
    Ui::Widget_Playback *ui = page->form();
    page->show();
    // Start from another view than the one chosen.
    (kind == 1 ? ui->m_pRadioTag : ui->m_pRadioImage)->click();
    // Rows 0 and 2 come from the picture view, where the search settings are visible, so they also
    // prove that the settings are hidden again on leaving.
    page->findChild<QRadioButton *>(radio)->click();
    QCOMPARE(page->treeKind, kind);
    QCOMPARE(ui->m_pSearchConfigLab->isVisible(), configShown);
    QCOMPARE(ui->m_pBtnSearchConfig->isVisible(), configShown);
    QCOMPARE(ui->m_ptreestackedwidget->currentWidget()->objectName(), side);
    QCOMPARE(ui->m_pshowstackedwidget->currentWidget()->objectName(), main);
}

void tst_WidgetPlayback::treeDoubleClickTogglesOnlyGroupRows()
{
    auto page = makePage(0);
    page->show();
    KtTreeView *tree = page->videoTree();
    // The view shows a proxy over the shared tree. Indexes from m_tree must be mapped before they
    // are given to the view, which accepts only indexes of its own model.
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(tree->model());
    QVERIFY(proxy != nullptr);
    const QModelIndex deviceSource = m_tree->indexOf(m_tree->findGroup(10));
    const QModelIndex device = proxy->mapFromSource(deviceSource);
    const QModelIndex channel = proxy->mapFromSource(m_tree->index(0, 0, deviceSource));
    QCOMPARE(m_tree->itemTypeOf(m_tree->index(0, 0, deviceSource)), 4);
    QVERIFY(device.isValid() && channel.isValid());

    // Starts from a known state. The signal is then emitted directly, so the view's built-in
    // expansion on a mouse double click is not involved and only the connected slot can toggle the
    // row.
    tree->collapse(device);
    emit tree->doubleClicked(device);
    QVERIFY(tree->isExpanded(device));
    emit tree->doubleClicked(device);
    QVERIFY(!tree->isExpanded(device));

    // A channel row neither expands nor opens anything.
    tree->expand(device);
    emit tree->doubleClicked(channel);
    QVERIFY(!tree->isExpanded(channel));
    QVERIFY(tree->isExpanded(device));
    // No window may have received a channel either; a double click on a channel row does not
    // assign it.
    for (Widget_Playback_Video *video : page->playbackWindows())
        QVERIFY(video->channel() == nullptr);
    // Nothing happens for no row.
    emit tree->doubleClicked(QModelIndex());
    QVERIFY(tree->isExpanded(device));
}

void tst_WidgetPlayback::showOrHideTogglesTheSidePanel()
{
    auto page = makePage(0);
    Ui::Widget_Playback *ui = page->form();
    page->show();
    QToolButton *button = page->findChild<QToolButton *>(QStringLiteral("showorhide"));
    // The name "showorhide" is given while the page is built; this makes sure that it leads to the
    // same button as the form's pointer.
    QCOMPARE(button, ui->m_pBtnShow);
    QVERIFY(ui->m_pLayoutLeft->isVisible());
    button->click();
    QVERIFY(!ui->m_pLayoutLeft->isVisible());
    button->click();
    QVERIFY(ui->m_pLayoutLeft->isVisible());
}

void tst_WidgetPlayback::tagKeywordBoxKeepsClearOfItsCaption()
{
    auto page = makePage(0);
    Ui::Widget_Playback *ui = page->form();
    page->resize(1600, 900);
    page->show();
    ui->m_ptreestackedwidget->setCurrentWidget(ui->m_pTagBack);
    // Positions are final only after the window is exposed and the layouts have run; the short
    // wait afterwards lets pending events through.
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QTest::qWait(0);
    // All three rectangles are mapped to the tag panel, because positions relative to different
    // parents could not be compared.
    const QRect caption(ui->label_3->mapTo(ui->m_pTagBack, QPoint(0, 0)), ui->label_3->size());
    const QRect box(ui->m_pLinekeyword->mapTo(ui->m_pTagBack, QPoint(0, 0)), ui->m_pLinekeyword->size());
    const QRect endTime(ui->m_pDateEnd->mapTo(ui->m_pTagBack, QPoint(0, 0)), ui->m_pDateEnd->size());
    QVERIFY(ui->label_3->fontMetrics().horizontalAdvance(ui->label_3->text()) <= caption.width());
    // QRect::right() is the last pixel inside the rectangle. A caption ending at 99 needs the box
    // at 103 or later, which leaves pixels 100 to 102 free.
    QVERIFY2(box.left() >= caption.right() + 4, qPrintable(QStringLiteral("caption ends %1, box starts %2")
                                                               .arg(caption.right())
                                                               .arg(box.left())));
    QVERIFY(box.top() > endTime.bottom());
}

// The pop-up goes 5 pixels right of the button if it then ends by 1920: 1000 + 5 = 1005. At 1339
// it starts at 1344 and ends exactly at 1344 + 576 = 1920, which still fits. From 1500 with width
// 600 it would end at 2105, so it moves back to 1920 - 600 = 1320.
void tst_WidgetPlayback::recordTypePopupPlacement_data()
{
    QTest::addColumn<int>("buttonRight");
    QTest::addColumn<int>("popupWidth");
    QTest::addColumn<int>("x");
    QTest::newRow("would pass 1920") << 1500 << 600 << 1320;
    QTest::newRow("fits") << 1000 << 576 << 1005;
    QTest::newRow("ends at 1920") << 1339 << 576 << 1344;
}

void tst_WidgetPlayback::recordTypePopupPlacement()
{
    QFETCH(int, buttonRight);
    QFETCH(int, popupWidth);
    QFETCH(int, x);
    QCOMPARE(Widget_Playback::recordTypePopupX(buttonRight, popupWidth), x);
}

void tst_WidgetPlayback::recordTypePopupAndComboKeepInStep()
{
    auto page = makePage(0);
    Ui::Widget_Playback *ui = page->form();
    ktRecordTYpeWidget *popup = page->m_DetailRecordTypePage;

    // recordTypeChanged tells which side was used last: a change in the pop-up sets it, a change
    // in the combo box clears it. Each side must take over the other's mask.
    emit popup->chkChange(0x4u, false);
    QVERIFY(page->recordTypeChanged);
    QCOMPARE(ui->combo_RecordType->storedMask(), 0x4u);

    // Motion alone, in the recorders' numbering.
    emit ui->combo_RecordType->chkChange(0x4u);
    QVERIFY(!page->recordTypeChanged);
    QCOMPARE(popup->recordTypeMask(false), 0x4);
}

// Pressing the button first closes the open pop-up, and the click that follows would open it again
// at once. The open flag prevents this: it stays set when the pop-up closes with the pointer over
// the button, so the next click merely clears it. The click after that opens the pop-up again.
void tst_WidgetPlayback::recordTypePopupClosedByItsButtonStaysClosed()
{
    auto page = makePage(0);
    Ui::Widget_Playback *ui = page->form();
    ktRecordTYpeWidget *popup = page->m_DetailRecordTypePage;
    page->show();

    ui->othersButton->click();
    QVERIFY(popup->isVisible());
    QVERIFY(popup->open);
    // The pop-up closes because the operator presses its button: the flag stays.
    QCursor::setPos(ui->othersButton->mapToGlobal(ui->othersButton->rect().center()));
    popup->hide();
    emit popup->pageClose();
    // Some test platforms ignore setPos(). The situation cannot be produced there, so the test is
    // skipped and does not fail.
    if (!ui->othersButton->rect().contains(ui->othersButton->mapFromGlobal(QCursor::pos())))
        QSKIP("the platform does not move the cursor");
    QVERIFY(popup->open);
    ui->othersButton->click();
    QVERIFY(!popup->open);
    QVERIFY(!popup->isVisible());
    ui->othersButton->click();
    QVERIFY(popup->open);
    QVERIFY(popup->isVisible());
    popup->hide();
}

// The channels are added before the page is built, because the check boxes are created from the
// login device's list during construction. cleanup() deletes the channels.
void tst_WidgetPlayback::deviceLoginCheckBoxesTwoPerRow()
{
    DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice();
    for (int i = 0; i < 5; ++i) {
        auto *channel = new ktChannelData;
        channel->setName(QStringLiteral("Cam %1").arg(i + 1));
        login->m_ChnList.append(channel);
    }
    auto page = makePage(1);
    Ui::Widget_Playback *ui = page->form();
    QCOMPARE(page->channelCheckBoxes.size(), 5);
    auto *grid = qobject_cast<QGridLayout *>(page->channelCheckFrame->layout()->itemAt(0)->layout());
    QVERIFY(grid != nullptr);
    // Two boxes per row make five boxes fill three rows: index 3 sits in row 1, column 1, and
    // index 4 in row 2, column 0. The cell at row 2, column 1 stays empty.
    QCOMPARE(grid->rowCount(), 3);
    for (int j = 0; j < 5; ++j) {
        QCheckBox *box = page->channelCheckBoxes.at(j);
        QCOMPARE(box->text(), QStringLiteral("Cam %1").arg(j + 1));
        QVERIFY(!box->isChecked());
        // getItemPosition leaves its outputs untouched for an unknown index, so a box missing from
        // the grid keeps -1 and fails the comparison.
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(box), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(row, j / 2);
        QCOMPARE(column, j % 2);
    }
    QVERIFY(grid->itemAtPosition(2, 1) == nullptr);
    // The speed strip replaces the speed buttons.
    QVERIFY(ui->m_pBtnSlower->isHidden() && ui->m_pBtnFaster->isHidden() && ui->m_pBtnReverse->isHidden());
    QVERIFY(!ui->m_pBtnPlayControl->isHidden());
    QVERIFY(page->deviceLoginLayout);
}

void tst_WidgetPlayback::compactOptionPanelSitsBelowTheCalendar()
{
    DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice();
    // Has to be set before makePage, because the page reads it while choosing its layout. This
    // test combines it with device login and BRAND_001.
    login->m_ParamWrap->m_UiType = 3;
    auto page = makePage(1, QStringLiteral("BRAND_001"));
    Ui::Widget_Playback *ui = page->form();
    page->show();
    QVERIFY(page->embeddedOption);
    // Compared by class name, so the test needs no declaration of the panel's concrete class.
    QVERIFY(page->searchOptionPanel()->inherits("Widget_Playback_Optionl"));
    QVERIFY(page->searchOptionPanel()->isVisible());
    // An embedded child, not a separate window; searchSettingsPanelOpensBesideTheButton covers the
    // form that opens from the button.
    QVERIFY(page->searchOptionPanel()->isWindow() == false);
    const int calendarAt = ui->verticalLayout_6->indexOf(page->calendar);
    QVERIFY(calendarAt >= 0);
    QCOMPARE(ui->verticalLayout_6->indexOf(page->searchOptionPanel()), calendarAt + 1);
    QVERIFY(!ui->m_pSearchConfigLab->isVisible() && !ui->m_pBtnSearchConfig->isVisible());
    // The date calendar of this layout is the page's own.
    QCOMPARE(page->dateCalendar(), page->calendar);
}

void tst_WidgetPlayback::dateCalendarFollowsPlayback()
{
    auto page = makePage(0);
    KtCalendar *dates = page->dateCalendar();
    QVERIFY(dates != nullptr);
    QVERIFY(dates != page->calendar);
    // Called directly, with no window playing. The false call frees the calendar here because
    // nothing plays; while another window is still playing it stays locked, as
    // lastStoppedWindowFreesTheCalendarSoundAndBar shows.
    page->videoPlayStateChanged(true);
    QVERIFY(!dates->isEnabled());
    // No window plays any more: the date can be changed again.
    page->videoPlayStateChanged(false);
    QVERIFY(dates->isEnabled());
}

// One row per connection, so a lost connection is reported by name. Most senders are given by
// object name; the others use short labels that the test resolves itself.
void tst_WidgetPlayback::signalTableIsConnected_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QByteArray>("signal");
    const QByteArray clicked = SIGNAL(clicked(bool));
    for (const char *button : {"m_pBtnPlay", "m_pBtnStop", "m_pBtnPlayAll", "m_pBtnStopAll", "m_pBtnFullScreen",
                               "m_pBtnSound", "m_pBtnPlaySingle", "m_pBtnPlayControl", "m_pBtnReverse",
                               "m_pBtnFaster", "m_pBtnSlower", "m_pBtnPlaySmart", "m_pBtnLayoutMenu", "m_pBtnDownload",
                               "showorhide", "m_pRadioVideo", "m_pRadioImage", "m_pRadioTag"})
        QTest::newRow(button) << QString::fromLatin1(button) << clicked;
    QTest::newRow("search button") << "m_pBtnSearch" << clicked;
    QTest::newRow("search settings button") << "m_pBtnSearchConfig" << clicked;
    QTest::newRow("record types button") << "othersButton" << clicked;
    QTest::newRow("record types combo") << "combo_RecordType" << QByteArray(SIGNAL(chkChange(uint)));
    QTest::newRow("volume") << "m_volWid" << QByteArray(SIGNAL(setVolumeReq(int)));
    QTest::newRow("sound switch") << "m_volWid" << QByteArray(SIGNAL(SoundControlReq(bool)));
    QTest::newRow("timeline seek") << "timeline" << QByteArray(SIGNAL(SendChangePos(QTime,int)));
    QTest::newRow("speed strip") << "speed strip" << QByteArray(SIGNAL(updatePlaySpeed(uchar)));
    QTest::newRow("search options") << "search options" << QByteArray(SIGNAL(SwitchstreamType()));
    QTest::newRow("tree click") << "video tree" << QByteArray(SIGNAL(clicked(QModelIndex)));
    QTest::newRow("tree double click") << "video tree" << QByteArray(SIGNAL(doubleClicked(QModelIndex)));
    QTest::newRow("tag tree double click") << "m_pTagTreeView" << QByteArray(SIGNAL(doubleClicked(QModelIndex)));
    QTest::newRow("date calendar") << "date calendar" << QByteArray(SIGNAL(dateChanged()));
    QTest::newRow("grid full screen") << "grid" << QByteArray(SIGNAL(openFullscreenRequest(bool)));
    QTest::newRow("grid leaves full screen") << "grid" << QByteArray(SIGNAL(exitFullscreen()));
    QTest::newRow("grid play state") << "grid" << QByteArray(SIGNAL(onVideoPlayStateChange(bool)));
    // The last window stands for the whole list: if the loop that connects the windows stops
    // early, these rows fail. SIGNAL() puts a code character in front of the signature, which
    // signal + 1 leaves out of the row name.
    for (const char *signal : {SIGNAL(openDragDev(ktGroupData *)), SIGNAL(mouseDoubleClickSignal()),
                               SIGNAL(changeFramPosition(Widget_Playback_Video *, Widget_Playback_Video *)),
                               SIGNAL(searhRequest(ktChannelData *, QWidget *, bool)), SIGNAL(curIndexChanged(int)),
                               SIGNAL(updateVideoSpeed(uint)), SIGNAL(AddTagSig()), SIGNAL(updatePbPlayState()),
                               SIGNAL(otherClientPbNow()), SIGNAL(pauseOrStartPreview(bool))})
        QTest::newRow(qPrintable(QStringLiteral("last window %1").arg(QLatin1String(signal + 1))))
            << "last window" << QByteArray(signal);
}

void tst_WidgetPlayback::signalTableIsConnected()
{
    QFETCH(QString, sender);
    QFETCH(QByteArray, signal);
    auto page = makePage(0);
    const QObject *object = nullptr;
    // Labels such as "timeline" or "grid" are not looked up by object name, and m_pBtnSearch and
    // othersButton both carry the name "tablebtn". These must be resolved before the general
    // findChild at the end.
    if (sender == QLatin1String("timeline"))
        object = page->timeline();
    else if (sender == QLatin1String("speed strip"))
        object = page->speedStrip();
    else if (sender == QLatin1String("search options"))
        object = page->searchOptionPanel();
    else if (sender == QLatin1String("video tree"))
        object = page->videoTree();
    else if (sender == QLatin1String("date calendar"))
        object = page->dateCalendar();
    else if (sender == QLatin1String("last window"))
        object = page->playbackWindows().constLast();
    else if (sender == QLatin1String("grid"))
        object = page->windowGrid();
    else if (sender == QLatin1String("m_pBtnSearch"))
        object = page->form()->m_pBtnSearch;
    else if (sender == QLatin1String("m_pBtnSearchConfig"))
        object = page->form()->m_pBtnSearchConfig;
    else if (sender == QLatin1String("othersButton"))
        object = page->form()->othersButton;
    else
        object = page->findChild<QObject *>(sender);
    QVERIFY(object != nullptr);
    // At least one connection is required, not exactly one, so further listeners may be added
    // without touching this test.
    QVERIFY2(SignalProbe::receiversOf(object, signal.constData()) >= 1, signal.constData());
    // The probe sees nothing where nothing is connected.
    QCOMPARE(SignalProbe::receiversOf(page->form()->m_pBtnDownload, SIGNAL(toggled(bool))), 0);
}

void tst_WidgetPlayback::activeWindowStopsOnlyInSmartSearch_data()
{
    QTest::addColumn<bool>("smartSearch");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("smart search") << true << true;
    QTest::newRow("normal playback") << false << false;
}

void tst_WidgetPlayback::activeWindowStopsOnlyInSmartSearch()
{
    QFETCH(bool, smartSearch);
    QFETCH(bool, stopped);
    auto page = makePage(0);
    // The device is shared by all tests, so only the difference from this value counts, not the
    // absolute number.
    const int before = m_device->openCount();
    Widget_Playback_Video *window = playIn(page.get(), 0);
    QVERIFY(window != nullptr);
    QCOMPARE(page->currentVideo, window);
    QVERIFY(window->playbackHandle() != nullptr);
    page->smartSearch = smartSearch;
    page->stopActiveWindow();
    QCOMPARE(window->playbackHandle() == nullptr, stopped);
    // Smart search opens one stream and closes it again, which returns to the starting count; in
    // normal playback the stream stays open and the count is one higher.
    QCOMPARE(m_device->openCount(), before + (stopped ? 0 : 1));
}

void tst_WidgetPlayback::closingThePageClosesItsStreams()
{
    auto page = makePage(0);
    const int before = m_device->openCount();
    QVERIFY(playIn(page.get(), 0) != nullptr);
    QVERIFY(playIn(page.get(), 2) != nullptr);
    QCOMPARE(m_device->openCount(), before + 2);
    // Destroying the page is the action under test: the two streams opened above must both be
    // closed by it. The device outlives the page, so it can still be asked afterwards.
    page.reset();
    QCOMPARE(m_device->openCount(), before);
}

void tst_WidgetPlayback::anotherClientsPlaybackLeavesPlayingWindows()
{
    auto page = makePage(0);
    Widget_Playback_Video *window = playIn(page.get(), 1);
    QVERIFY(window != nullptr);
    // Sent by idle window 3 while window 1 plays, to show that the signal from one window does not
    // stop another.
    emit page->playbackWindows().at(3)->otherClientPbNow();
    QVERIFY(window->isPlaying());
    QVERIFY(window->playbackHandle() != nullptr);
}

void tst_WidgetPlayback::tabChangeStopsEveryWindow_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("leaving the tab") << true;
    QTest::newRow("only the sound") << false;
}

// Windows 0 and 2 play with idle window 1 between them, so a loop that ended at the first idle
// window would leave the third one running. With stop false, both streams stay open and the count
// is two higher.
void tst_WidgetPlayback::tabChangeStopsEveryWindow()
{
    QFETCH(bool, stop);
    auto page = makePage(0);
    const int before = m_device->openCount();
    Widget_Playback_Video *first = playIn(page.get(), 0);
    Widget_Playback_Video *third = playIn(page.get(), 2);
    QVERIFY(first != nullptr && third != nullptr);
    page->stopForWindowChange(stop);
    QCOMPARE(first->isPlaying(), !stop);
    QCOMPARE(third->isPlaying(), !stop);
    QCOMPARE(m_device->openCount(), before + (stop ? 0 : 2));
    // The sound is off either way.
    QVERIFY(!page->form()->m_volWid->soundOn);
}

void tst_WidgetPlayback::previewPausesOrResumesTheCurrentWindow()
{
    auto page = makePage(0);
    Widget_Playback_Video *window = playIn(page.get(), 0);
    QVERIFY(window != nullptr);
    QCOMPARE(page->currentVideo, window);
    // Starting playback may have sent commands of its own; clearing the list makes sure that the
    // last entry comes from the signals below.
    m_device->controls.clear();

    // The live view takes the device: the window pauses at normal speed.
    emit window->pauseOrStartPreview(false);
    QVERIFY(window->isPaused());
    QCOMPARE(window->currentSpeed(), 5);
    // The play button reports 1 while the window is paused and 2 while it plays.
    QCOMPARE(page->playButton(), 1);
    // last() must not be called on an empty list, so this check comes first. The search text below
    // includes the quotes, so the word has to stand as a complete value in the command.
    QVERIFY(!m_device->controls.isEmpty());
    QVERIFY2(m_device->controls.last().contains("\"pause\""), m_device->controls.last().constData());

    // And gives it back: normal play again.
    emit window->pauseOrStartPreview(true);
    QVERIFY(!window->isPaused());
    QCOMPARE(page->playButton(), 2);
    QVERIFY2(m_device->controls.last().contains("\"normal\""), m_device->controls.last().constData());
}

// Two windows play under the hover bar; the day cannot change while one of
// them plays. Stopping them one by one from the context menu frees the
// calendar, switches the sound off and takes the bar away only with the last.
void tst_WidgetPlayback::lastStoppedWindowFreesTheCalendarSoundAndBar()
{
    auto page = makePage(0);
    page->resize(1280, 800);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    Widget_Playback_Video *first = playIn(page.get(), 0);
    Widget_Playback_Video *second = playIn(page.get(), 1);
    QVERIFY(first != nullptr && second != nullptr);
    first->setKeepChannel(true);
    second->setKeepChannel(true);
    // Waits until the layout has given the second window a real size, because the pointer position
    // below is computed from its width and height.
    QTRY_VERIFY(second->isVisible() && second->width() > 100);
    Widget_Playback_Videos *grid = page->windowGrid();
    // playIn starts the windows directly; the page learns of the play state through this signal
    // from the grid and then locks the calendar.
    emit grid->onVideoPlayStateChange(true);
    KtCalendar *dates = page->dateCalendar();
    QVERIFY(dates != nullptr);
    QVERIFY(!dates->isEnabled());
    KtVolumeWidget *sound = page->form()->m_volWid;
    // Switched on by hand, so that the switch-off after the last stop can be seen.
    sound->setSoundState(true, 25, 0, 100);

    // The pointer rests on the second window: the page's bar shows over it.
    const QPoint inside(second->width() / 2, second->height() / 2);
    QCursor::setPos(second->mapToGlobal(inside));
    QEnterEvent enter(inside, inside, second->mapToGlobal(inside));
    // The enter event is sent by hand, as moving the cursor does not produce one on every
    // platform.
    QCoreApplication::sendEvent(second, &enter);
    Widget_Video_Controlbar *bar = page->hoverControlBar()->controlBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(page->hoverControlBar()->hoveredVideo(), second);

    // The stop entry is found by its position in the menu, so a change in the order of the entries
    // has to be followed here.
    KTWidgetAction *stop = grid->menuActions().at(1);
    // The menu action works on the active window, so that has to be chosen before the trigger.
    grid->setActiveVideo(first);
    stop->trigger();
    // With the second window still playing, calendar, sound and bar must all stay as they were.
    QVERIFY(!first->isPlaying());
    QVERIFY(!dates->isEnabled());
    QVERIFY(sound->soundOn);
    QVERIFY(bar->isVisible());

    grid->setActiveVideo(second);
    stop->trigger();
    QVERIFY(!second->isPlaying());
    QVERIFY(dates->isEnabled());
    QVERIFY(!sound->soundOn);
    QVERIFY(!bar->isVisible());
}

void tst_WidgetPlayback::recordingShowsOnTheBarInFullScreen_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<bool>("recording");
    QTest::addColumn<QString>("image");
    QTest::newRow("full screen, recording starts") << true << true << "Controlbar_recording.svg";
    QTest::newRow("full screen, recording ends") << true << false << "Controlbar_record.svg";
    QTest::newRow("grid in the page: the bar is left alone") << false << true << "Controlbar_record.svg";
}

// Each row starts the icon at a state that would reveal a wrong reaction. In full screen it begins
// opposite to the expected result: recording true starts from the plain record picture and must
// change. With the grid in the page it begins at the plain picture too, and must keep it although
// recording is reported.
void tst_WidgetPlayback::recordingShowsOnTheBarInFullScreen()
{
    QFETCH(bool, fullScreen);
    QFETCH(bool, recording);
    QFETCH(QString, image);
    auto page = makePage(0);
    Widget_Playback_Controlbar *bar = page->hoverControlBar();
    QVERIFY(bar != nullptr);
    // The bar starts from the other state, so that a change shows.
    bar->setRecordIcon(!recording && fullScreen);
    emit page->windowGrid()->openFullscreenRequest(fullScreen);
    QCOMPARE(page->isFullScreen(), fullScreen);
    // Sent by the last window, so the connection is proved to reach the end of the window list.
    emit page->playbackWindows().constLast()->updateVideoRecord(recording);
    const QString shown = bar->button(Widget_Playback_Controlbar::Record)->stateImage();
    QVERIFY2(shown.endsWith(image), qPrintable(shown));
}

void tst_WidgetPlayback::searchSettingsPanelOpensBesideTheButton()
{
    auto page = makePage(0);
    Ui::Widget_Playback *ui = page->form();
    page->resize(1200, 700);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    ui->m_pRadioImage->click();
    // The side panel takes its new widths before the operator clicks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Layout requests are delivered first and the remaining events afterwards, so the button has
    // its final position when it is clicked.
    QCoreApplication::processEvents();
    QVERIFY(ui->m_pBtnSearchConfig->isVisible());
    Widget_Playback_SearchConfig *panel = page->searchOptionPanel();

    ui->m_pBtnSearchConfig->click();
    QVERIFY(panel->isVisible());
    QVERIFY(page->searchOptionShown);
    // Its left edge at the right side's, its bottom level with the button's
    // (within the frame a test platform may draw around a pop-up).
    const QRect placed = panel->geometry();
    // The button's lower edge in screen coordinates, top plus height. QRect::bottom() is one less
    // than that, top + height - 1, hence the + 1 in the comparison: a panel at 100 with height 300
    // has bottom() 399 and its edge at 400.
    const int buttonBottom = ui->m_pBtnSearchConfig->mapToGlobal(QPoint(0, 0)).y() + ui->m_pBtnSearchConfig->height();
    QVERIFY2(qAbs(placed.left() - ui->m_pshowstackedwidget->mapToGlobal(QPoint(0, 0)).x()) <= 2,
             qPrintable(QString::number(placed.left())));
    QVERIFY2(qAbs(placed.bottom() + 1 - buttonBottom) <= 2, qPrintable(QString::number(placed.bottom())));

    // The same button closes the panel again, and the flag must follow the panel's visibility in
    // both directions.
    ui->m_pBtnSearchConfig->click();
    QVERIFY(!panel->isVisible());
    QVERIFY(!page->searchOptionShown);
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_WidgetPlayback)
#include "tst_widget_playback.moc"
