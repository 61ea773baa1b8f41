#include "playback/widget_playback.h"

#include "accounts/ktaccounttablemodel.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "playback/checkcombobox.h"
#include "playback/ktpicoperateobj.h"
#include "playback/ktrecordtypewidget.h"
#include "playback/perioddatetimeedit.h"
#include "playback/perioddatetimepopup.h"
#include "playback/widget_playback_controlbar.h"
#include "playback/widget_playback_option.h"
#include "playback/widget_playback_optionl.h"
#include "playback/widget_playback_searchconfig.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_ui.h"
#include "playback/widget_playback_video.h"
#include "playback/widget_playback_videos.h"
#include "playback/widget_searchbox.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/inputs/ktcalendar.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/layouts/ktvideoscreenlayoutmenu.h"
#include "widgets/pagebackground.h"
#include "widgets/playback/widget_playback_playcontrol.h"
#include "widgets/tables/kttreeview.h"
#include "widgets/video/ktvolumewidget.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

void setPlaybackSprite(SSToolButton *button, const char *name, int tipId, int slice = 48,
                       const QString &format = QStringLiteral("svg"))
{
    button->setStateImage(skinImagePath(QString::fromLatin1(name), true, format), 3, slice, 7, 0);
    if (tipId >= 0)
        button->setToolTip(LanguageTable::text(tipId));
}

void showNotice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

} // namespace

Widget_Playback::Widget_Playback(QWidget *parent)
    : QFrame(parent)
{
    // 1. Members not given in the class.
    maxVideoCount = getMaxPlaybackChannels();

    // 2. The form.
    ui = new Ui::Widget_Playback;
    ui->setupUi(this);

    // 3. Frame, grid, windows and helpers.
    buildFrame();

    // 4. Picture tree and its calendar.
    picTreeView = new KtTreeView;
    picTreeView->setFocusPolicy(Qt::NoFocus);
    picTreeView->setIconSize(QSize(24, 24));
    picTreeView->setChannelDragEnabled(true);
    picCalendar = new KtCalendar(QDate::currentDate(), true, true);

    // 5. Side panel, timeline below the button bar, four windows.
    buildSidePanel();
    auto *timelineBox = new QVBoxLayout;
    timelineBox->addSpacing(10);
    timelineBox->addWidget(timeCtrl);
    ui->m_pLayoutRight->addLayout(timelineBox);
    setVideoLayout(1);

    // 6. The picture view outside device-login mode.
    if (deviceLoginMode == 0) {
        auto *pictureBox = new QVBoxLayout;
        pictureBox->setContentsMargins(0, 0, 0, 0);
        pictureBox->addSpacing(3);
        pictureBox->addWidget(picTreeView);
        pictureBox->addSpacing(3);
        pictureBox->addWidget(picCalendar);
        ui->verticalLayout_5->insertLayout(0, pictureBox);
        ui->m_pBtnReverse->setVisible(true);
    } else {
        picTreeView->hide();
    }

    // 7. Texts, images, the video tree and the grid.
    applyTexts();

    // 8. The picture side.
    picTreeProxy = attachChannelTree(picTreeView, 0);
    picOperateObj = Model_ServiceLocator::getPicOperateObj();
    // Before a search there is one empty page, not a placeholder count.
    ui->m_pLabPage->setText(QStringLiteral("/1"));
    ui->m_pEditPage->setValidator(new QIntValidator(1, 666666666, ui->m_pEditPage));
    const std::pair<QToolButton *, const char *> pager[] = {{ui->m_pBtnFirst, "faceID/first"},
                                                           {ui->m_pBtnPrev, "faceID/prev"},
                                                           {ui->m_pBtnNext, "faceID/next"},
                                                           {ui->m_pBtnLast, "faceID/last"}};
    for (const auto &entry : pager) {
        const QString sprite = skinImagePath(QString::fromLatin1(entry.second), true, QStringLiteral("svg"));
        const QString insets = spriteStateInsets(QImage(sprite).size(), 3, 16);
        entry.first->setStyleSheet(spriteStateStyle(QStringLiteral("QToolButton"), sprite, insets, 7, 0, false));
    }
    ui->m_SelCheckAll->setChecked(false);
    setPlaybackSprite(ui->m_pBtnBackup, "preview/SaveView", 224);
    ui->m_pBtnBackup->hide();
    ui->m_SelCheckAll->hide();
    ui->m_pEditPage->clear();

    // 9. The tag side, outside device-login mode.
    if (deviceLoginMode == 0) {
        tagTreeProxy = attachChannelTree(ui->m_pTagTreeView, 2);
        const QDate today = QDate::currentDate();
        ui->m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
        ui->m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
        QTableView *table = ui->tagTableView;
        table->verticalHeader()->hide();
        table->setMouseTracking(true);
        table->horizontalHeader()->setMouseTracking(true);
        table->setFocusPolicy(Qt::NoFocus);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setAlternatingRowColors(true);
        table->setShowGrid(false);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        table->horizontalHeader()->setStretchLastSection(true);
        buildTagTable();
    }

    // 10. The signal table.
    connectPage();
}

Widget_Playback::~Widget_Playback()
{
    // Signals that outlive this object's own members, or fire while its
    // children are taken down, must not reach the page any more.
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        disconnect(tree, nullptr, this, nullptr);
    if (ktAccountTableModel *accounts = Model_ServiceLocator::getAccountTableModel())
        disconnect(accounts, nullptr, this, nullptr);
    disconnect(ui->combo_RecordType, &CheckComboBox::chkChange, ui->combo_RecordType, nullptr);

    // A search waiting in the busy dialog's loop must not resume on this page.
    if (searchTimer != nullptr)
        searchTimer->stop();
    if (waitingDialog != nullptr)
        waitingDialog->done(0);

    // The windows close their streams while the timeline and the page's
    // current-window slot they report to still exist.
    const QVector<Widget_Playback_Video *> windows = videos;
    videos.clear();
    currentVideo = nullptr;
    qDeleteAll(windows);
    currentVideo = nullptr;

    delete ui;
    ui = nullptr;
    delete timeCtrl;
    delete layoutMenu;
    if (videoGrid != nullptr && videoGrid->parentWidget() == nullptr)
        delete videoGrid;
    delete searchBox;
    delete treeView;
    delete calendar;
    delete picTreeView;
    delete picCalendar;
    delete m_DetailRecordTypePage;
    delete treeProxy;
    delete picTreeProxy;
    delete tagTreeProxy;
}

void Widget_Playback::buildFrame()
{
    // 3.1 Colours.
    fillPageBackground(this);
    ui->m_ptreestackedwidget->setCurrentWidget(ui->m_pVideoBack);
    ui->m_pshowstackedwidget->setCurrentWidget(ui->m_pVideoWidget);

    // 3.2 Grid, timeline, speed strip, record-type pop-up.
    videoGrid = new Widget_Playback_Videos;
    timeCtrl = new Widget_Playback_TimeCtrl;
    playControl = new Widget_Playback_PlayControl(this);
    playControl->hide();
    ui->m_volWid->hide();
    m_DetailRecordTypePage = new ktRecordTYpeWidget;
    m_DetailRecordTypePage->setFixedSize(576, 453);
    m_DetailRecordTypePage->hide();

    // 3.3 Window counts of the offered layouts, sound control.
    if (maxVideoCount > 4)
        layoutWindowCounts = {1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16};
    else
        layoutWindowCounts = {1, 4};
    connect(ui->m_volWid, &KtVolumeWidget::setVolumeReq, this, &Widget_Playback::setVolumeResp);
    connect(ui->m_volWid, &KtVolumeWidget::SoundControlReq, this, &Widget_Playback::setSoundResp);

    // 3.4 The windows.
    for (int i = 0; i < maxVideoCount; ++i) {
        auto *video = new Widget_Playback_Video(this, this);
        video->setWindowIndex(i);
        video->setTimeCtrl(timeCtrl);
        connectWindow(video);
        videos.append(video);
    }

    // 3.5 Video tree, search box, calendar, layouts, timers.
    treeView = new KtTreeView;
    treeView->setObjectName(QStringLiteral("m_pVideoTreeView"));
    treeView->setFocusPolicy(Qt::NoFocus);
    treeView->setIconSize(QSize(24, 24));
    treeView->setChannelDragEnabled(true);
    treeView->setGroupDragEnabled(true);
    searchBox = new Widget_SearchBox;
    searchBox->hide();
    calendar = new KtCalendar(QDate::currentDate(), true, true);
    layoutManager = new KTVideoScreenLayoutManager(this);
    if (maxVideoCount > 4) {
        layoutMenu = new KTVideoScreenLayoutMenu(nullptr);
        layoutMenu->setMaxScreenCount(maxVideoCount);
        layoutMenu->hide();
    } else {
        ui->m_pBtnLayoutMenu->hide();
    }
    searchTimer = new QTimer(this);
    searchTimer->setInterval(30000);
    syncTimer = new QTimer(this);
    syncTimer->setInterval(1000);

    // 3.6 Device-login mode.
    if (deviceLoginMode == 1) {
        ui->m_fiterChannel->hide();
        const DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice();
        embeddedOption = login != nullptr && login->m_ParamWrap != nullptr && login->m_ParamWrap->uiType() == 3;
    }

    // 3.7 Search option panel.
    if (embeddedOption)
        searchOption = new Widget_Playback_Optionl(this);
    else
        searchOption = new Widget_Playback_Option(this);
    searchOption->hide();

    // 3.8 The side panel's show/hide button.
    ui->m_pBtnShow->setIcon(QIcon(skinImagePath(QStringLiteral("preview/hide"), true, QStringLiteral("svg"))));
    ui->m_pBtnShow->setObjectName(QStringLiteral("showorhide"));
    QString showStyle = QStringLiteral("background-color: rgb(166, 191, 205); border:0px;");
    if (Brands::greenColours())
        showStyle = QStringLiteral("background-color: rgb(161, 196, 174); border:0px;");
    else if (Brands::darkStyle())
        showStyle = QStringLiteral("background-color: rgb(65, 67, 69); border:0px;");
    else if (Brands::orangeStyle())
        showStyle = QStringLiteral("background-color: rgb(135,135,135); border:0px;");
    ui->m_pBtnShow->setStyleSheet(showStyle);
}

void Widget_Playback::applyTexts()
{
    if (deviceLoginMode == 0) {
        if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel()) {
            tree->clearPlaybackChecks();
            tree->clearPicturePlaybackChecks();
            tree->clearTagPlaybackChecks();
        }
    }

    struct BarImage
    {
        SSToolButton *button;
        const char *image;
        int tipId;
    };
    const BarImage barImages[] = {
        {ui->m_pBtnDownload, "playback/Download", 73},
        {ui->m_pBtnPlaySmart, "playback/video-synchronization", 842},
        {ui->m_pBtnClipVideo, "playback/Cut", -1},
        {ui->m_pBtnPlay, "playback/Play", 193},
        {ui->m_pBtnStop, "playback/Stop", 269},
        {ui->m_pBtnPlayControl, "playback/faster_nor", 1056},
        {ui->m_pBtnReverse, "playback/Backward", 1132},
        {ui->m_pBtnSlower, "playback/slower", 1131},
        {ui->m_pBtnFaster, "playback/Forward", 1130},
        {ui->m_pBtnPlaySingle, "playback/Single", 1057},
        {ui->m_pBtnSound, "playback/Mute", 256},
        {ui->m_pBtnPlayAll, "preview/PlayAll", 1049},
        {ui->m_pBtnStopAll, "preview/StopAll", 1050},
        {ui->m_pBtnFisheye, "fisheye/Fisheye", 88},
        {ui->m_pBtnLayoutMenu, "playback/layoutMenu", 119},
        {ui->m_pBtnFullScreen, "playback/Full", 99},
    };
    for (const BarImage &entry : barImages) {
        setPlaybackSprite(entry.button, entry.image, entry.tipId);
        entry.button->setFixedSize(48, 48);
    }
    ui->m_pBtnPlaySmart->setCheckable(true);
    setPlaybackSprite(ui->m_pBtnSmartSearch, "playback/playsmart", 1382, 48, QStringLiteral("png"));
    ui->m_pBtnSmartSearch->setFixedSize(48, 48);

    ui->smarttoolbtn->setIcon(QIcon(skinImagePath(QStringLiteral("playback/SearchInput"), true, QStringLiteral("svg"))));
    ui->smarttoolbtn->setStyleSheet(QStringLiteral("background: transparent;"));
    ui->smarttoolbtn->setToolTip(LanguageTable::text(1382));
    ui->smarttoolbtn->hide();
    {
        const QString sprite = skinImagePath(QStringLiteral("Equipmentmanagement/delete"), true, QStringLiteral("svg"));
        const QString insets = spriteStateInsets(QImage(sprite).size(), 3, 20);
        ui->ClearToolbtn->setStyleSheet(spriteStateStyle(QStringLiteral("QToolButton"), sprite, insets, 7, 0, false));
    }
    ui->ClearToolbtn->setToolTip(LanguageTable::text(1383));
    ui->ClearToolbtn->hide();

    ui->label->setText(LanguageTable::text(1029));
    ui->label_2->setText(LanguageTable::text(799));
    ui->label_3->setText(LanguageTable::text(1870));
    ui->m_pSearchConfigLab->setText(LanguageTable::text(820));
    ui->m_pBtnSearch->setText(LanguageTable::text(764));
    ui->m_pBtnSearch->setIcon(QIcon(skinImagePath(QStringLiteral("playback/SearchBtn"), true, QStringLiteral("svg"))));
    ui->m_pBtnSearchConfig->setIcon(
        QIcon(skinImagePath(QStringLiteral("playback/FilterBtn"), true, QStringLiteral("svg"))));
    for (QPushButton *button : {ui->m_pBtnSearch, ui->m_pBtnSearchConfig, ui->othersButton})
        button->setObjectName(QStringLiteral("tablebtn"));
    ui->m_pRadioVideo->setChecked(true);

    if (Brands::customer001())
        ui->m_pBtnSmartSearch->hide();
    bool fisheyeShown = LocalConfig::instance()->fisheyeEnabled;
    if (deviceLoginMode != 0) {
        const DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice();
        if (login != nullptr && login->m_ParamWrap != nullptr && login->m_ParamWrap->isLowTypeSeries())
            fisheyeShown = false;
    }
    if (!fisheyeShown)
        ui->m_pBtnFisheye->hide();
    else
        buildFisheyeView();
    if (deviceLoginMode != 0) {
        ui->m_pRadioVideo->hide();
        ui->m_pRadioImage->hide();
        ui->m_pRadioTag->hide();
        treeView->hide();
        ui->m_pBtnClipVideo->hide();
    }

    setUpFilterBoxes();
    treeProxy = attachChannelTree(treeView, 1);
    ui->m_pVideosStackedWidget->addWidget(videoGrid);
    ui->m_pVideosStackedWidget->setCurrentWidget(videoGrid);
    updateButtonStates(false);
}

void Widget_Playback::connectWindow(Widget_Playback_Video *video)
{
    connect(video, &Widget_Playback_Video::openDragDev, this, &Widget_Playback::openDragDevResp);
    connect(video, &Widget_Playback_Video::mouseDoubleClickSignal, this, &Widget_Playback::mouseDoubleRes);
    connect(video, &Widget_Playback_Video::changeFramPosition, this, &Widget_Playback::changeFramPositionRsp);
    connect(video, &Widget_Playback_Video::searhRequest, this,
            qOverload<ktChannelData *, QWidget *, bool>(&Widget_Playback::searchResponseByDrag));
    connect(video, &Widget_Playback_Video::curIndexChanged, this, &Widget_Playback::curIndexChangedRes);
    connect(video, &Widget_Playback_Video::updateVideoSpeed, this, &Widget_Playback::updateSpeed);
    connect(video, &Widget_Playback_Video::AddTagSig, this, [this] { activateWindow(); });
    connect(video, &Widget_Playback_Video::updatePbPlayState, this, &Widget_Playback::onWindowPlayStateChanged);
    connect(video, &Widget_Playback_Video::otherClientPbNow, this, [this] {
        if (!anyWindowPlaying())
            stopAll();
    });
    connect(video, &Widget_Playback_Video::pauseOrStartPreview, this, &Widget_Playback::windowPauseOrStart);
    connect(this, &Widget_Playback::updateSyncSpeed, video, &Widget_Playback_Video::setSyncPlaySpeed);
}

void Widget_Playback::connectPage()
{
    connect(ui->m_pBtnPlay, &QAbstractButton::clicked, this, &Widget_Playback::playOrPause);
    connect(ui->m_pBtnStop, &QAbstractButton::clicked, this, &Widget_Playback::stopVideo);
    connect(ui->m_pBtnPlayAll, &QAbstractButton::clicked, this, &Widget_Playback::playAll);
    connect(ui->m_pBtnStopAll, &QAbstractButton::clicked, this, &Widget_Playback::stopAll);
    connect(ui->m_pBtnSearch, &QAbstractButton::clicked, this, &Widget_Playback::searchRecFilesByDay);
    connect(ui->m_pBtnFullScreen, &QAbstractButton::clicked, this, &Widget_Playback::FullScreen);
    connect(ui->m_pBtnSearchConfig, &QAbstractButton::clicked, this, &Widget_Playback::openSearchConfig);
    connect(ui->m_pBtnSound, &QAbstractButton::clicked, this, &Widget_Playback::onBtnSoundClicked);
    connect(ui->m_pBtnDownload, &QAbstractButton::clicked, this, &Widget_Playback::onBtnDownloadClicked);

    if (KtCalendar *dates = dateCalendar()) {
        connect(dates, &KtCalendar::dateChanged, this, &Widget_Playback::searchCalendarRecFilesByMonth);
        connect(dates, &KtCalendar::dateChanged, this, &Widget_Playback::searchRecFilesByDay);
    }

    connect(treeView, &QAbstractItemView::doubleClicked, this, &Widget_Playback::onTreeViewDoubleClicked);
    connect(picTreeView, &QAbstractItemView::doubleClicked, this, &Widget_Playback::onImageDoubleClicked);
    connect(ui->m_pTagTreeView, &QAbstractItemView::doubleClicked, this, &Widget_Playback::onTagDoubleClicked);
    connect(treeView, &QAbstractItemView::clicked, this, &Widget_Playback::syncCurrentPlaybackVideo);
    connect(timeCtrl, &Widget_Playback_TimeCtrl::SendChangePos, this, &Widget_Playback::changePlayPos);
    connect(ui->m_pBtnClipVideo, &QAbstractButton::clicked, this, &Widget_Playback::onBtnClipVideoClicked);
    connect(timeCtrl, &Widget_Playback_TimeCtrl::ResetVideoClipRequest, this, &Widget_Playback::resetVideoClipRespone);
    connect(searchTimer, &QTimer::timeout, this, &Widget_Playback::searchTimeOut);
    connect(ui->m_pBtnPlaySingle, &QAbstractButton::clicked, this, &Widget_Playback::onBtnPlaySingleClicked);
    connect(ui->m_pBtnPlayControl, &QAbstractButton::clicked, this, &Widget_Playback::onBtnPlayControlClicked);
    connect(ui->m_pBtnReverse, &QAbstractButton::clicked, this, &Widget_Playback::reverseVideo);
    connect(ui->m_pBtnFaster, &QAbstractButton::clicked, this, &Widget_Playback::fasterVideo);
    connect(ui->m_pBtnSlower, &QAbstractButton::clicked, this, &Widget_Playback::slowerVideo);

    if (deviceLoginMode == 0) {
        if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel()) {
            connect(tree, &ktTreeModel::SendCkBoxChangeToPB, this, &Widget_Playback::searchRecFilesByMonth);
            connect(tree, &ktTreeModel::UpdataImagePlayView, this, [this] {
                picTreeView->viewport()->update();
                searchImagePlayBackbyMonth();
            });
            connect(tree, &ktTreeModel::UpdataTagPlayView, this,
                    [this] { ui->m_pTagTreeView->viewport()->update(); });
        }
    }

    connect(videoGrid, &Widget_Playback_Videos::openFullscreenRequest, this, [this](bool on) { fullScreen = on; });
    connect(videoGrid, &Widget_Playback_Videos::exitFullscreen, this, [this] {
        fullScreen = false;
        ui->m_pVideosStackedWidget->setCurrentWidget(videoGrid);
    });
    connect(videoGrid, &Widget_Playback_Videos::onVideoPlayStateChange, this, &Widget_Playback::videoPlayStateChanged);

    connect(ui->m_pBtnPlaySmart, &QAbstractButton::clicked, this, &Widget_Playback::toggleSyncMode);
    connect(syncTimer, &QTimer::timeout, this, &Widget_Playback::onSyncTick);
    connect(playControl, &Widget_Playback_PlayControl::updatePlaySpeed, this,
            [this](uchar code) { applySpeedCode(code); });
    if (ktAccountTableModel *accounts = Model_ServiceLocator::getAccountTableModel())
        connect(accounts, &ktAccountTableModel::curUserChangeSingal, this, &Widget_Playback::stopAll);

    connect(ui->m_pRadioVideo, &QAbstractButton::clicked, this, [this] { showView(0); });
    connect(ui->m_pRadioImage, &QAbstractButton::clicked, this, [this] { showView(1); });
    connect(ui->m_pRadioTag, &QAbstractButton::clicked, this, [this] { showView(2); });

    connectRecordTypePopup();
    connectSmartSearch();

    connect(channelFilterAction, &QAction::triggered, this, &Widget_Playback::FilterOrg);
    connect(searchOption, &Widget_Playback_SearchConfig::SwitchstreamType, this,
            &Widget_Playback::searchCalendarRecFilesByMonth);
    connect(ui->m_pBtnShow, &QAbstractButton::clicked, this, &Widget_Playback::OnBtnShowOrHide);

    connectPictures();

    if (layoutMenu != nullptr) {
        connect(ui->m_pBtnLayoutMenu, &QAbstractButton::clicked, this, &Widget_Playback::showLayoutMenu);
        connect(layoutMenu, &KTVideoScreenLayoutMenu::currentIndexChanged, this,
                &Widget_Playback::layoutMenuResponse);
    }

    connectReactions();
}

KtCalendar *Widget_Playback::dateCalendar() const
{
    if (deviceLoginLayout && calendar != nullptr && Brands::customer001())
        return calendar;
    periodDateTimePopup *popup = ui->periodLineEdit->popup();
    return popup != nullptr ? popup->calendar() : nullptr;
}

bool Widget_Playback::anyWindowPlaying() const
{
    for (const Widget_Playback_Video *video : videos) {
        if (video->isPlaying())
            return true;
    }
    return false;
}

void Widget_Playback::videoPlayStateChanged(bool playing)
{
    KtCalendar *dates = dateCalendar();
    if (playing) {
        if (dates != nullptr)
            dates->setEnabled(false);
        return;
    }
    if (anyWindowPlaying())
        return;
    if (dates != nullptr)
        dates->setEnabled(true);
    setSoundButtonOff();
    if (videoControlBar != nullptr)
        videoControlBar->hideBar();
}

void Widget_Playback::windowPauseOrStart(bool start)
{
    if (start) {
        normalPlayVideo();
        return;
    }
    if (syncMode) {
        normalPlayVideo();
        setSpeedIcon(5);
    } else if (Widget_Playback_Video *video = currentVideo) {
        if (video->isPlaying()) {
            video->setPlaySpeed(5);
            setPlayButtonState(false, 1);
            setSpeedIcon(uchar(video->currentSpeed()));
        }
    }
    pauseVideo(QStringLiteral("pause"));
}

void Widget_Playback::stopForWindowChange(bool stop)
{
    if (stop) {
        if (syncMode)
            stopVideo();
        else
            stopAll();
    }
    if (currentVideo != nullptr && currentVideo->channel() != nullptr)
        setSoundButtonOff();
}

void Widget_Playback::stopActiveWindow()
{
    // The windows follow the page's smart-search mode.
    Widget_Playback_Video *video = currentVideo;
    if (video != nullptr && video->playbackHandle() != nullptr && smartSearch)
        video->stopPlay();
}

void Widget_Playback::closeDetachedWindow()
{
    if (videoGrid != nullptr && videoGrid->parentWidget() == nullptr)
        videoGrid->close();
}

void Widget_Playback::windowBaseMoveRes()
{
    if (!smartSearch)
        return;
    for (Widget_Playback_Video *video : qAsConst(videos))
        video->placeSmartOverlay();
}

void Widget_Playback::showFailedChannels()
{
    showNoticeText(failedChannelsText(failedChannels), NoticeKind::Failure);
}

QString Widget_Playback::failedChannelsText(const std::bitset<256> &channels)
{
    QString text;
    for (size_t i = 0; i < channels.size(); ++i) {
        if (channels.test(i))
            text += QStringLiteral("CH%1,").arg(i + 1);
    }
    return text + LanguageTable::text(183);
}

void Widget_Playback::showNoticeText(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(text, kind);
}

void Widget_Playback::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && ui->m_pEditPage->isVisible() && ui->m_pRadioImage->isChecked()) {
        if (picPageCount == 0) {
            showNotice(1224, NoticeKind::Failure);
            return;
        }
        bool ok = false;
        const int number = ui->m_pEditPage->text().toInt(&ok);
        if (!ok || number == 0) {
            showNotice(195, NoticeKind::Failure);
            return;
        }
        if (number > picPageCount)
            return;
        picPageIndex = number - 1;
        const bool requested = requestPicturePage(picPageIndex);
        treeKind = 1;
        if (requested)
            startSearchWait();
    }
    event->ignore();
}

QVector<int> Widget_Playback::tagColumnWidths(int tableWidth, int columnCount)
{
    QVector<int> widths;
    const int fixed[] = {30, 200, 100, 150, 150};
    for (int column = 0; column < columnCount; ++column) {
        if (column < 5)
            widths.append(fixed[column]);
        else
            widths.append((tableWidth - 630) / (columnCount - 4));
    }
    return widths;
}

void Widget_Playback::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const QAbstractItemModel *tags = ui->tagTableView->model();
    if (tags == nullptr)
        return;
    const QVector<int> widths = tagColumnWidths(ui->tagTableView->width(), tags->columnCount());
    for (int column = 0; column < widths.size(); ++column)
        ui->tagTableView->setColumnWidth(column, widths.at(column));
}
