/*
 * Builds the local playback page, with device trees, calendar and search on the left and video
 * panes, control bar and timeline on the right, and joins their signals to the page's slots. The
 * constructor creates the form, then the children, then places and connects them, and each step
 * relies on objects made by the one before. The panes list is the shared centre: its order decides
 * which window a pane fills, and layouts, swaps and lookups work on it. currentPane is the pane
 * that the timeline, the tree and the single-pane controls follow, while sync switches speed and
 * stop actions to all panes together. One waiting dialog covers month queries and searches until
 * both are done.
 */
#include "localrecord/playback/widget_localplayback.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "localrecord/playback/ktdeltreeview.h"
#include "localrecord/playback/ktlocalplaybackmodeldelege.h"
#include "localrecord/playback/widget_localplayback_controlbar.h"
#include "localrecord/playback/widget_localplayback_fisheye.h"
#include "localrecord/playback/widget_localplayback_option.h"
#include "localrecord/playback/widget_localplayback_timectrl.h"
#include "localrecord/playback/widget_localplayback_videos.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/inputs/ktcalendar.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/layouts/ktvideoscreenlayoutmenu.h"
#include "widgets/pagebackground.h"
#include "widgets/playback/panegridplacement.h"
#include "widgets/playback/widget_playback_playcontrol.h"
#include "widgets/tables/devicetreefilter.h"
#include "widgets/tables/kttreeview.h"
#include "widgets/video/ktvolumewidget.h"
#include "widgets/video/widget_video_controlbar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace localplaybackpage {

void setBarSprite(SSToolButton *button, const char *image, int tipId)
{
    button->setStateImage(skinImagePath(QString::fromLatin1(image), true, QStringLiteral("svg")), 3, 48, 7, 0);
    // A negative id leaves the button without a tooltip from here, as for m_pBtnDownload and
    // m_pBtnSound.
    if (tipId >= 0)
        button->setToolTip(LanguageTable::text(tipId));
}

} // namespace localplaybackpage

Widget_LocalPlayback::Widget_LocalPlayback(QWidget *parent)
    : QFrame(parent)
{
    // 1. Pane count and form.
    paneCount = qBound(1, getMaxPlaybackChannels(), 16);
    // Comes before buildChildren, which uses the frames made here as parents and hides one of the
    // bar's buttons.
    buildForm();
    // 2. Children.
    buildChildren();

    // 3. Placement.
    auto *treeBox = new QVBoxLayout;
    treeBox->setContentsMargins(0, 0, 0, 0);
    treeBox->addWidget(treeTabWidget);
    verticalLayout_5->addLayout(treeBox);
    verticalLayout_2->addWidget(calendar);
    auto *searchBox = new QVBoxLayout;
    searchBox->setObjectName(QStringLiteral("verticalLayout"));
    searchBox->setSpacing(10);
    auto *labelRow = new QHBoxLayout;
    labelRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    labelRow->addWidget(m_pSearchConfigLab);
    labelRow->addStretch(1);
    labelRow->addWidget(m_pBtnSearchConfig);
    searchBox->addLayout(labelRow);
    searchBox->addWidget(m_pBtnSearch);
    verticalLayout_2->addLayout(searchBox);
    verticalLayout_2->addStretch(1);
    // The video stack and the control bar are already in this layout, so the timeline lands below
    // them.
    m_pLayoutRight->addSpacing(10);
    m_pLayoutRight->addWidget(timeCtrl);
    m_pVideosStackedWidget->addWidget(videoGrid);
    m_pVideosStackedWidget->addWidget(fisheye);
    m_pVideosStackedWidget->setCurrentWidget(videoGrid);
    // Needs panes, timeCtrl and layoutManager, so it cannot run before buildChildren. Index 1 is
    // the layout with 4 windows.
    applyLayout(1);
    optionPopup->setFixedWidth(240);

    // 4. Texts and images.
    if (deviceLoginMode == 0) {
        // The tree model comes from the service locator and not from this page, so it can still
        // hold ticks set before the page was built.
        if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
            tree->clearLocalPlaybackTicks();
    }
    struct BarImage
    {
        const char *name;
        const char *image;
        int tipId;
    };
    // The names are the keys barButton searches by and have to match the object names given in
    // buildForm.
    const BarImage images[] = {
        {"m_pBtnDownload", "playback/Download", -1},
        {"mode", "playback/video-synchronization", 842},
        {"m_pBtnPlay", "playback/Play", 193},
        {"m_pBtnStop", "playback/Stop", 269},
        {"m_pBtnPlayControl", "playback/faster_nor", 1056},
        {"m_pBtnSlower", "playback/slower", 1131},
        {"m_pBtnFaster", "playback/Forward", 1130},
        {"m_pBtnPlaySingle", "playback/Single", 1057},
        {"m_pBtnSound", "playback/Mute", -1},
        {"m_pBtnPlayAll", "preview/PlayAll", 1049},
        {"m_pBtnStopAll", "preview/StopAll", 1050},
        {"m_pBtnFisheye", "fisheye/Fisheye", 88},
        {"m_pBtnLayoutMenu", "playback/layoutMenu", 119},
        {"m_pBtnFullScreen", "playback/Full", 99},
    };
    for (const BarImage &entry : images) {
        if (SSToolButton *button = barButton(QString::fromLatin1(entry.name)))
            localplaybackpage::setBarSprite(button, entry.image, entry.tipId);
    }
    SSToolButton *mode = barButton(QStringLiteral("mode"));
    mode->setIconSize(QSize(30, 30));
    mode->setCheckable(true);
    mode->setAutoExclusive(true);
    // treeProxy maps view indexes to the tree model for syncCurrentPlaybackVideo and carries the
    // text filter for SearchFilter.
    treeProxy = attachDeviceTree(treeView, this);
    treeView->setItemDelegate(new KTLocalPlayBackModelDelege(treeView));
    // connectPage connects this action, so it has to exist before the last step.
    filterAction = setUpTreeFilterField(m_FilterEdit);
    // Replaces the object name set in buildForm; a style sheet rule or findChild call has to use
    // the new name, which both buttons share.
    m_pBtnSearchConfig->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnSearch->setObjectName(QStringLiteral("tablebtn"));
    barButton(QStringLiteral("m_pBtnPlayControl"))->hide();
    barButton(QStringLiteral("m_pBtnFisheye"))->setVisible(LocalConfig::instance()->fisheyeEnabled);
    updateButtons(false);

    // 5. Connections.
    connectPage();
}

// The order matters: signals are cut first, playback and database work end next, and only then go
// the lists and widgets they use.
Widget_LocalPlayback::~Widget_LocalPlayback()
{
    // Qt would drop this connection only in the QObject destructor, when the members tickFromTree
    // works with are already gone.
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        disconnect(tree, nullptr, this, nullptr);
    endWait();
    // Play stops while the panes, the timeline and the calendar still exist.
    if (sync)
        stopVideo();
    else
        stopAllVideo();
    // Queries still queued on the database thread write into lists of this
    // page: they end before those lists go.
    if (!searchRuns.isEmpty() || monthExpected > monthReceived)
        DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([](ktDataBase *) {});
    // The runs are deleted only after the blank job above has passed through the database queue
    // behind the queries that fill them.
    qDeleteAll(searchRuns);
    searchRuns.clear();
    qDeleteAll(monthInfos);
    monthInfos.clear();

    // The list is emptied before the panes are deleted, so a slot that runs meanwhile finds no
    // pane and no currentPane instead of one half destroyed.
    const QVector<Widget_LocalPlayback_Video *> owned = panes;
    panes.clear();
    currentPane = nullptr;
    delete fisheye;
    fisheye = nullptr;
    // Deleted here and not left to Qt's parent and child clean-up, which would run after this
    // page's own members are destroyed.
    qDeleteAll(owned);
    if (delTreeView != nullptr)
        delTreeView->clearModel();
    // Created without a parent, so nothing else deletes it. With fewer than 5 panes there is no
    // menu and the delete does nothing.
    delete layoutMenu;
    // A grid that is a window of its own has no parent to delete it; inside the stack it goes with
    // the page.
    if (videoGrid != nullptr && videoGrid->parentWidget() == nullptr)
        delete videoGrid;
}

// --- construction ------------------------------------------------------------

void Widget_LocalPlayback::buildForm()
{
    setObjectName(QStringLiteral("Local_PlayBack"));
    setWindowTitle(QStringLiteral("Frame"));
    resize(1600, 900);
    // Passing the page as parent installs this as its main layout: left column first, right column
    // after it.
    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(3);
    horizontalLayout->setContentsMargins(3, 3, 3, 3);

    m_pLayoutLeft = new QFrame(this);
    m_pLayoutLeft->setObjectName(QStringLiteral("m_pLayoutLeft"));
    m_pLayoutLeft->setMinimumWidth(210);
    m_pLayoutLeft->setMaximumWidth(300);
    verticalLayout_2 = new QVBoxLayout(m_pLayoutLeft);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(3);
    verticalLayout_2->setContentsMargins(3, 3, 3, 3);
    auto *filterRow = new QHBoxLayout;
    filterRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    filterRow->setSpacing(3);
    filterRow->setContentsMargins(3, 3, 3, 3);
    m_FilterEdit = new QLineEdit(m_pLayoutLeft);
    m_FilterEdit->setObjectName(QStringLiteral("m_FilterEdit"));
    filterRow->addWidget(m_FilterEdit);
    verticalLayout_2->addLayout(filterRow);
    m_pLeftFrame = new QFrame(m_pLayoutLeft);
    m_pLeftFrame->setObjectName(QStringLiteral("m_pLeftFrame"));
    verticalLayout_5 = new QVBoxLayout(m_pLeftFrame);
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    verticalLayout_5->setSpacing(2);
    verticalLayout_5->setContentsMargins(1, 1, 1, 1);
    // The constructor appends the calendar and the search box later, so the filter row and this
    // frame stay at the top of the column.
    verticalLayout_2->addWidget(m_pLeftFrame, 1);
    // This label and the two buttons are only created here; the constructor puts them into a
    // layout, below the calendar.
    m_pSearchConfigLab = new QLabel(LanguageTable::text(820), m_pLayoutLeft);
    m_pSearchConfigLab->setObjectName(QStringLiteral("m_pSearchConfigLab"));
    m_pBtnSearchConfig = new QPushButton(m_pLayoutLeft);
    m_pBtnSearchConfig->setObjectName(QStringLiteral("m_pBtnSearchConfig"));
    m_pBtnSearchConfig->setMinimumHeight(25);
    m_pBtnSearchConfig->setIconSize(QSize(20, 20));
    m_pBtnSearchConfig->setIcon(QIcon(skinImagePath(QStringLiteral("playback/FilterBtn"), true, QStringLiteral("svg"))));
    m_pBtnSearch = new QPushButton(LanguageTable::text(764), m_pLayoutLeft);
    m_pBtnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    m_pBtnSearch->setMinimumHeight(30);
    horizontalLayout->addWidget(m_pLayoutLeft);

    m_pLayoutRight = new QVBoxLayout;
    m_pLayoutRight->setObjectName(QStringLiteral("m_pLayoutRight"));
    m_pLayoutRight->setSpacing(0);
    m_pLayoutRight->setContentsMargins(1, 1, 1, 1);
    m_pVideosStackedWidget = new QStackedWidget(this);
    m_pVideosStackedWidget->setObjectName(QStringLiteral("m_pVideosStackedWidget"));
    // The stretch of 1 gives the videos the height that the control bar, fixed at 60, and the
    // timeline leave over.
    m_pLayoutRight->addWidget(m_pVideosStackedWidget, 1);
    m_pControlBar = new QFrame(this);
    m_pControlBar->setObjectName(QStringLiteral("m_pControlBar"));
    m_pControlBar->setFixedHeight(60);
    horizontalLayout_2 = new QHBoxLayout(m_pControlBar);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(12);
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    // A stretch here and one after the last button keep the row centred when the page is wider
    // than the buttons.
    horizontalLayout_2->addStretch(1);
    // The list order is the order on the bar. A renamed entry has to be renamed in the image
    // table, the action table and each barButton call too.
    for (const char *name : {"m_pBtnDownload", "mode", "m_pBtnPlay", "m_pBtnStop", "m_pBtnPlayControl",
                             "m_pBtnSlower", "m_pBtnFaster", "m_pBtnPlaySingle", "m_pBtnSound"})
        addBarButton(name);
    // Added between the two loops so that it sits right after m_pBtnSound.
    m_volWid = new KtVolumeWidget(m_pControlBar);
    m_volWid->setObjectName(QStringLiteral("m_volWid"));
    horizontalLayout_2->addWidget(m_volWid);
    for (const char *name : {"m_pBtnPlayAll", "m_pBtnStopAll", "m_pBtnFisheye", "m_pBtnLayoutMenu",
                             "m_pBtnFullScreen"})
        addBarButton(name);
    horizontalLayout_2->addStretch(1);
    m_pLayoutRight->addWidget(m_pControlBar);
    horizontalLayout->addLayout(m_pLayoutRight, 1);
}

SSToolButton *Widget_LocalPlayback::addBarButton(const char *name)
{
    auto *button = new SSToolButton(m_pControlBar);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(48, 48);
    horizontalLayout_2->addWidget(button);
    barButtons << button;
    return button;
}

// Searches by object name and returns null for an unknown one. Several callers use the result
// without a test, so they may pass only names that buildForm added.
SSToolButton *Widget_LocalPlayback::barButton(const QString &name) const
{
    for (SSToolButton *button : barButtons) {
        if (button->objectName() == name)
            return button;
    }
    return nullptr;
}

void Widget_LocalPlayback::buildChildren()
{
    fillPageBackground(this);

    treeTabWidget = new QTabWidget(m_pLeftFrame);
    treeTabWidget->setObjectName(QStringLiteral("m_pTreeTab"));
    // Both trees start without a parent; addTab hands them to the tab widget, which then owns
    // them.
    treeView = new KtTreeView;
    treeView->setIconSize(QSize(24, 24));
    treeView->setFocusPolicy(Qt::NoFocus);
    treeView->setChannelDragEnabled(true);
    treeView->setHeaderHidden(true);
    delTreeView = new KTDelTreeView;
    delTreeView->setIconSize(QSize(24, 24));
    delTreeView->setHeaderHidden(true);
    delTreeView->setModelType(2);
    treeTabWidget->addTab(treeView, LanguageTable::text(1854));
    treeTabWidget->addTab(delTreeView, LanguageTable::text(610));
    // At least 120 wide: a longer tab text is not cut.
    treeTabWidget->setStyleSheet(QStringLiteral("QTabBar::tab{min-width:120;height:32}"));
    treeTabWidget->setUsesScrollButtons(false);
    treeTabWidget->setCurrentIndex(0);

    calendar = new KtCalendar(QDate::currentDate(), true, true, m_pLayoutLeft);
    timeCtrl = new Widget_LocalPlayback_TimeCtrl(this);
    videoGrid = new Widget_LocalPlayback_Videos(m_pVideosStackedWidget);
    layoutManager = new KTVideoScreenLayoutManager(this);
    paneBar = new Widget_LocalPlayback_Controlbar(videoGrid);
    paneBar->setGrid(videoGrid);
    playControl = new Widget_Playback_PlayControl(this);
    playControl->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    playControl->hide();
    // The position is the layout index and the value is the number of windows it shows: index 2
    // shows 6. Repeated values such as 10, 10 are separate layouts. With 4 panes only indexes 0
    // and 1 exist, and applyLayout ignores higher ones.
    if (paneCount == 4)
        layoutWindowCounts = {1, 4};
    else
        layoutWindowCounts = {1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16};
    m_volWid->hide();
    fisheye = new Widget_LocalPlayback_Fisheye(m_pVideosStackedWidget);
    // Only prepared here with a period of one second; this method does not start it.
    positionTimer = new QTimer(this);
    positionTimer->setInterval(1000);

    // timeCtrl, videoGrid and paneBar have to exist by now, since each pane is tied to all three.
    // Panes start hidden until a layout places them.
    for (int i = 0; i < paneCount; ++i) {
        auto *pane = new Widget_LocalPlayback_Video(videoGrid, this);
        pane->setWindowIndex(i);
        pane->setTimeCtrl(timeCtrl);
        pane->installEventFilter(paneBar);
        pane->hide();
        panes.append(pane);
        connectPane(pane);
    }
    // The menu offers layouts beyond 4 windows, so a smaller page has none and hides its button;
    // code that uses layoutMenu tests it for null.
    if (paneCount >= 5) {
        layoutMenu = new KTVideoScreenLayoutMenu(nullptr);
        layoutMenu->setMaxScreenCount(paneCount);
        layoutMenu->hide();
    } else {
        barButton(QStringLiteral("m_pBtnLayoutMenu"))->hide();
    }
    // A Qt::Popup window closes by itself on a press outside it, so the page needs no code for
    // that.
    optionPopup = new Widget_LocalPlayback_Option(this);
    optionPopup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    optionPopup->hide();
}

// Called once for each pane while it is built; a second call would double the connections and run
// each slot twice.
void Widget_LocalPlayback::connectPane(Widget_LocalPlayback_Video *pane)
{
    connect(pane, &Widget_LocalPlayback_Video::openDragDev, this, &Widget_LocalPlayback::openDragDevResp);
    connect(pane, &Widget_LocalPlayback_Video::mouseDoubleClickSignal, this, &Widget_LocalPlayback::mouseDoubleRes);
    connect(pane, &Widget_LocalPlayback_Video::curIndexChanged, this, &Widget_LocalPlayback::curIndexChangedRes);
    connect(pane, &Widget_LocalPlayback_Video::updateVideoSpeed, this, &Widget_LocalPlayback::updateSpeed);
    connect(pane, &Widget_LocalPlayback_Video::changeFramPosition, this,
            &Widget_LocalPlayback::changeFramPositionRsp);
    connect(pane, &Widget_LocalPlayback_Video::dragSearhRequest, this, &Widget_LocalPlayback::dragSearchRequest);
    connect(pane, &Widget_LocalPlayback_Video::doDragSearchPlay, this, &Widget_LocalPlayback::playDragVideo);
    connect(pane, &Widget_LocalPlayback_Video::updateVideoRecord, this, &Widget_LocalPlayback::updateVideoRecord);
    connect(pane, &Widget_LocalPlayback_Video::curWndPlayFileEnd, this, &Widget_LocalPlayback::curWndPlayFileEnd);
    connect(pane, &Widget_LocalPlayback_Video::repairFileFinish, this, &Widget_LocalPlayback::repairFileFinished);
    // The one connection that runs from the page to the pane: a single emit sets the speed of
    // every pane.
    connect(this, &Widget_LocalPlayback::updateSyncSpeed, pane, &Widget_LocalPlayback_Video::setSyncPlaySpeed);
}

// Runs last in the constructor, because the trees, timeline, bar buttons, filter action and
// fisheye view must all exist to be connected.
void Widget_LocalPlayback::connectPage()
{
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        connect(tree, &ktTreeModel::localPbMonthSearchReq, this, &Widget_LocalPlayback::tickFromTree);
    connect(delTreeView, &KTDelTreeView::localPbMonthSearchReqsig, this,
            &Widget_LocalPlayback::localPbMonthSearchReqslot);
    connect(treeView, &QAbstractItemView::clicked, this, &Widget_LocalPlayback::syncCurrentPlaybackVideo);
    connect(calendar, &KtCalendar::dateChanged, this, &Widget_LocalPlayback::searchCalendarRecFilesByMonth);
    connect(timeCtrl, &Widget_LocalPlayback_TimeCtrl::SendChangePos, this, &Widget_LocalPlayback::changePlayPos);
    connect(m_pBtnSearch, &QPushButton::clicked, this, &Widget_LocalPlayback::onBtnSearchClicked);
    connect(m_pBtnSearchConfig, &QPushButton::clicked, this, &Widget_LocalPlayback::openSearchConfig);
    // The filter is applied on the action or the Return key, not while the user is still typing.
    connect(filterAction, &QAction::triggered, this, &Widget_LocalPlayback::SearchFilter);
    connect(m_FilterEdit, &QLineEdit::returnPressed, this, &Widget_LocalPlayback::SearchFilter);
    if (layoutMenu != nullptr)
        connect(layoutMenu, &KTVideoScreenLayoutMenu::currentIndexChanged, this,
                &Widget_LocalPlayback::layoutMenuResponse);

    struct BarAction
    {
        const char *name;
        // A slot in this table takes no arguments; connect drops the checked flag that clicked
        // carries.
        void (Widget_LocalPlayback::*slot)();
    };
    const BarAction actions[] = {
        {"m_pBtnDownload", &Widget_LocalPlayback::onBtnDownloadClicked},
        {"mode", &Widget_LocalPlayback::toggleSyncMode},
        {"m_pBtnPlay", &Widget_LocalPlayback::playOrPause},
        {"m_pBtnStop", &Widget_LocalPlayback::stopVideo},
        {"m_pBtnPlayControl", &Widget_LocalPlayback::onBtnPlayControlClicked},
        {"m_pBtnSlower", &Widget_LocalPlayback::slowerVideo},
        {"m_pBtnFaster", &Widget_LocalPlayback::fasterVideo},
        {"m_pBtnPlaySingle", &Widget_LocalPlayback::onBtnPlaySingleClicked},
        {"m_pBtnSound", &Widget_LocalPlayback::onBtnSoundClicked},
        {"m_pBtnPlayAll", &Widget_LocalPlayback::playAllVideo},
        {"m_pBtnStopAll", &Widget_LocalPlayback::stopAllVideo},
        {"m_pBtnFisheye", &Widget_LocalPlayback::onBtnFisheyeClicked},
        {"m_pBtnLayoutMenu", &Widget_LocalPlayback::showLayoutMenu},
        {"m_pBtnFullScreen", &Widget_LocalPlayback::FullScreen},
    };
    for (const BarAction &action : actions)
        connect(barButton(QString::fromLatin1(action.name)), &QToolButton::clicked, this, action.slot);

    connect(m_volWid, &KtVolumeWidget::setVolumeReq, this, &Widget_LocalPlayback::setVolumeResp);
    connect(m_volWid, &KtVolumeWidget::SoundControlReq, this, &Widget_LocalPlayback::setSoundResp);
    connect(playControl, &Widget_Playback_PlayControl::updatePlaySpeed, this, [this](uchar code) {
        // Without sync the code goes to the current pane alone, and the speed image shows the
        // index the pane reports afterwards, not the code that was asked for.
        if (!sync) {
            if (currentPane == nullptr)
                return;
            currentPane->setSpeed(code);
            setPlayOrPauseState(false, 1);
            setSpeedImage(currentPane->speedIndex());
            return;
        }
        // In sync mode 5 is normal speed, 1 to 4 are slower and 6 to 9 faster. Code 3 sets
        // slowerIndex to 3 and sends a slower step; code 7 sets fasterIndex to 7 and sends a
        // faster one.
        if (code == 5) {
            normalPlayVideo();
        } else if (code >= 1 && code <= 4) {
            slowerIndex = code;
            sendSyncStep(false);
        } else {
            if (code >= 6 && code <= 9)
                fasterIndex = code;
            sendSyncStep(true);
        }
        setSpeedImage(code);
    });
    connect(positionTimer, &QTimer::timeout, this, &Widget_LocalPlayback::syncPositionTick);
    // Queued, so mySlot runs later from the event loop of the page's thread, even if mySignal is
    // emitted from another thread or deep inside a call.
    connect(this, &Widget_LocalPlayback::mySignal, this, &Widget_LocalPlayback::mySlot, Qt::QueuedConnection);
    connect(videoGrid, &Widget_LocalPlayback_Videos::onVideoPlayStateChange, this,
            &Widget_LocalPlayback::onVideoPlayStateChange);
    connect(videoGrid, &Widget_LocalPlayback_Videos::openFullscreenRequest, this, [this](bool on) {
        fullScreen = on;
    });
    connect(videoGrid, &Widget_LocalPlayback_Videos::exitFullscreen, this, &Widget_LocalPlayback::exitFullscreen);
    connect(videoGrid, &Widget_LocalPlayback_Videos::openFisheyeRequest, this,
            &Widget_LocalPlayback::onBtnFisheyeClicked);
    connect(fisheye, &Widget_LocalPlayback_Fisheye::restoreRequest, this, &Widget_LocalPlayback::quitFisheyeMode);
    // A time that arrives while no pane is assigned to the fisheye view is dropped.
    connect(fisheye, &Widget_LocalPlayback_Fisheye::setCurTime, this, [this](const QString &time) {
        if (fisheyePane != nullptr)
            fisheyePane->setSavedTime(time);
    });
}

// --- layouts -----------------------------------------------------------------

void Widget_LocalPlayback::applyLayout(int index)
{
    // The layout already shown is not built again, except index 0: the single window may have to
    // change to another pane.
    if (index == layoutIndex && index != 0)
        return;
    KTVideoScreenLayout *layout = layoutManager->layoutAt(index);
    if (layout == nullptr || index < 0 || index >= layoutWindowCounts.size() || panes.isEmpty())
        return;
    // The timeline gets row mode 4 only for the layout with 4 windows; all others use 1.
    timeCtrl->setRowMode(index == 1 ? 4 : 1);
    const int position = currentPane != nullptr ? panes.indexOf(currentPane) : -1;
    // The single window shows the current pane: with it at position 5, placing starts at 5. Every
    // other layout starts at pane 0.
    const int first = index == 0 && position >= 0 ? position : 0;
    placePanes(layout, first, 1);
    int chosen = first;
    // The current pane stays selected if it is still visible. With 4 windows, position 2 is kept,
    // while position 6 falls back to pane 0.
    if (index != 0)
        chosen = position >= 0 && position < layoutWindowCounts.at(index) ? position : 0;
    panes.at(chosen)->setSelected(true);
    // Written last, so slots that run during placing or selecting still read the previous layout.
    layoutIndex = index;
}

void Widget_LocalPlayback::placePanes(KTVideoScreenLayout *layout, int first, int margins)
{
    // A list of pane pointers does not convert to a list of QWidget pointers, so it is copied item
    // by item in the current order of panes.
    QList<QWidget *> widgets;
    for (Widget_LocalPlayback_Video *pane : qAsConst(panes))
        widgets << pane;
    placePanesInGrid(videoGrid, this, widgets, layout, first, margins);
}

void Widget_LocalPlayback::relayoutAfterSwap(int position)
{
    // The single window is not placed again after a swap.
    if (layoutIndex == 0)
        return;
    KTVideoScreenLayout *layout = layoutManager->layoutAt(layoutIndex);
    if (layout == nullptr)
        return;
    placePanes(layout, 0, 0);
    // A target outside the windows on show cannot be selected sensibly, so pane 0 is taken. An
    // index missing from layoutWindowCounts is limited by paneCount alone.
    if (position < 0 || position >= panes.size() || position >= layoutWindowCounts.value(layoutIndex, paneCount))
        position = 0;
    panes.at(position)->setSelected(true);
}

void Widget_LocalPlayback::layoutMenuResponse(int index)
{
    applyLayout(index);
    if (layoutMenu != nullptr && layoutMenu->isVisible())
        layoutMenu->hide();
}

void Widget_LocalPlayback::showLayoutMenu()
{
    if (layoutMenu == nullptr)
        return;
    SSToolButton *button = barButton(QStringLiteral("m_pBtnLayoutMenu"));
    // The button's geometry is relative to the control bar, so the bar does the mapping. The menu
    // is a window of its own and needs screen coordinates: a button at x 1400 and a menu 300 wide
    // give x 1100.
    const QPoint topLeft = m_pControlBar->mapToGlobal(button->geometry().topLeft());
    layoutMenu->move(topLeft.x() - layoutMenu->width(), topLeft.y() - 150);
    layoutMenu->show();
}

void Widget_LocalPlayback::mouseDoubleRes()
{
    applyLayout(layoutAfterDoubleClick(layoutIndex, rememberedLayout));
}

void Widget_LocalPlayback::changeFramPositionRsp(Widget_LocalPlayback_Video *dragged,
                                                 Widget_LocalPlayback_Video *target)
{
    const int from = panes.indexOf(dragged);
    const int to = panes.indexOf(target);
    // A pane that is not one of this page's swaps nothing.
    if (from < 0 || to < 0 || from == to)
        return;
    // Only the order of the list changes here; relayoutAfterSwap then puts the panes into the grid
    // by that order and selects the one that was dragged.
    panes[to] = dragged;
    panes[from] = target;
    relayoutAfterSwap(to);
}

void Widget_LocalPlayback::curIndexChangedRes(int index)
{
    // The index moves only the timeline row; everything else follows currentPane, which therefore
    // has to be set before the pane emits this signal.
    Widget_LocalPlayback_Video *pane = currentPane;
    if (pane == nullptr)
        return;
    timeCtrl->setCurrentRow(index);
    videoGrid->setCurrentPane(pane);
    showChannelInTree(treeView, treeProxy, pane->channel());
    applyVolumeState(pane);
    timeCtrl->update();
}

void Widget_LocalPlayback::syncCurrentPlaybackVideo(QModelIndex index)
{
    if (!index.isValid() || treeProxy == nullptr)
        return;
    ktTreeModel *model = Model_ServiceLocator::getTreeModel();
    // The clicked index belongs to the filtered proxy, and the tree model understands only its
    // own, so it is mapped back first.
    ktItemData *item = model != nullptr ? model->itemFromIndex(treeProxy->mapToSource(index)) : nullptr;
    // Only items of type 4 are looked up, with their m_id compared to the panes' channel ids. If
    // no pane shows that channel, the selection stays.
    if (item == nullptr || item->itemType() != 4)
        return;
    if (Widget_LocalPlayback_Video *pane = paneOfChannel(item->m_id))
        pane->setSelected(true);
}

void Widget_LocalPlayback::openSearchConfig()
{
    // Makes the button a toggle: a click while the popup is open closes it.
    if (optionPopup->isVisible()) {
        optionPopup->hide();
        return;
    }
    const QPoint left = m_pVideosStackedWidget->mapToGlobal(QPoint(0, 0));
    const QPoint bottom = m_pBtnSearchConfig->mapToGlobal(QPoint(0, m_pBtnSearchConfig->height()));
    // This can change which controls are shown, so it comes before adjustSize, and the move after
    // both because it needs the final height.
    optionPopup->updateStreamTypeVisibility();
    optionPopup->adjustSize();
    // Lines up with the left edge of the videos and the lower edge of the button: a bottom at y
    // 800 and a height of 300 put the top at 500.
    optionPopup->move(left.x(), bottom.y() - optionPopup->height());
    optionPopup->show();
}

void Widget_LocalPlayback::SearchFilter()
{
    applyTreeFilter(treeProxy, treeView, m_FilterEdit->text());
}

// --- panes -------------------------------------------------------------------

Widget_LocalPlayback_Video *Widget_LocalPlayback::paneOfIndex(int windowIndex) const
{
    // Compares the pane's own window index and not its place in the list, since a swap reorders
    // panes.
    for (Widget_LocalPlayback_Video *pane : panes) {
        if (pane->windowIndex() == windowIndex)
            return pane;
    }
    return nullptr;
}

Widget_LocalPlayback_Video *Widget_LocalPlayback::paneOfChannel(qulonglong channelId) const
{
    for (Widget_LocalPlayback_Video *pane : panes) {
        // Panes without a channel are passed over; if two show the same channel, the first in list
        // order is returned.
        if (pane->channel() != nullptr && pane->channel()->m_id == channelId)
            return pane;
    }
    return nullptr;
}

bool Widget_LocalPlayback::anyPanePlaying() const
{
    for (Widget_LocalPlayback_Video *pane : panes) {
        if (pane->isPlaying())
            return true;
    }
    return false;
}

// --- the waiting dialog ------------------------------------------------------

void Widget_LocalPlayback::startWait()
{
    // Further calls share the dialog already open. There is no count of callers, so a single
    // endWait closes it for all of them.
    if (waitingDialog != nullptr)
        return;
    // Modal without a loop of its own: the replies it waits for reach the
    // page through the main loop, and nothing the page holds can go from
    // under a caller that would sit in a nested loop.
    auto *dialog = new WaitingDialog(this, 1);
    waitingDialog = dialog;
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->start();
    // The dialog is centred on the video area, not on the page: half its size is taken off the
    // centre point in screen coordinates before it is shown.
    const QPoint topLeft = m_pVideosStackedWidget->mapToGlobal(QPoint(0, 0));
    const QPoint centre(topLeft.x() + m_pVideosStackedWidget->width() / 2,
                        topLeft.y() + m_pVideosStackedWidget->height() / 2);
    dialog->move(centre - QPoint(dialog->width() / 2, dialog->height() / 2));
    dialog->show();
}

void Widget_LocalPlayback::endWaitWhenIdle()
{
    // Both kinds of work have to be finished: with 3 months expected and 2 received the dialog
    // stays, even if no search is running.
    if (monthReceived >= monthExpected && searchRuns.isEmpty())
        endWait();
}

void Widget_LocalPlayback::endWait()
{
    WaitingDialog *dialog = waitingDialog.data();
    // Cleared before the dialog is stopped, so a nested call finds nothing left to close and
    // startWait can open a new one.
    waitingDialog = nullptr;
    if (dialog == nullptr)
        return;
    dialog->stop();
    dialog->hide();
    // Deletion waits for the event loop, so a call that comes from one of the dialog's own signals
    // does not return into a deleted object.
    dialog->deleteLater();
}

// --- main window hooks -------------------------------------------------------

void Widget_LocalPlayback::stopForWindowChange(bool stop)
{
    // Only the request to stop has an effect; playback is not resumed here when the flag is false.
    if (!stop)
        return;
    if (sync)
        stopVideo();
    else
        stopAllVideo();
}

void Widget_LocalPlayback::closeAllWindows(bool clear)
{
    // Playback shared by the panes is ended first, then each pane is stopped on its own.
    if (sync && syncPlayback != nullptr)
        stopVideo();
    for (Widget_LocalPlayback_Video *pane : qAsConst(panes)) {
        pane->stopPlayback();
        // Cleared only after the pane has stopped. Without the flag the pane keeps its file list.
        if (clear)
            pane->clearFiles();
    }
}

void Widget_LocalPlayback::closeDetachedWindow()
{
    // Only a grid that is a window of its own is closed; close on a grid inside the page would
    // hide the videos there.
    if (videoGrid != nullptr && videoGrid->parentWidget() == nullptr)
        videoGrid->close();
}
