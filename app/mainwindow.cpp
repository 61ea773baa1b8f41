#include "app/mainwindow.h"

#include "accounts/widget_account_lock.h"
#include "accounts/widget_account_table.h"
#include "ai/attendance/ktaisceneattendance.h"
#include "ai/faces/diskthreadwrap.h"
#include "ai/faces/ktfaceid.h"
#include "ai/library/ktfaceconfig.h"
#include "ai/library/ktfacesearch.h"
#include "ai/occupancy/ktaiscene.h"
#include "ai/statistics/ktdataanalysis.h"
#include "ai/visitors/ktrepeatvisitors.h"
#include "alarms/alarm_widget.h"
#include "alarms/dialog_alarm.h"
#include "alarms/ktdockwidget.h"
#include "alarms/ktlogpage.h"
#include "alarms/widget_alarmconfig.h"
#include "alarms/widget_statusbar.h"
#include "app/alarmdockrules.h"
#include "app/applogging.h"
#include "app/devicelibraries.h"
#include "app/floatingwindowplacement.h"
#include "app/hotkeyrules.h"
#include "app/ktcloseflash.h"
#include "app/kthomepage.h"
#include "app/ktsplashscreen.h"
#include "app/openpages.h"
#include "app/pagerights.h"
#include "app/shutdowncleanup.h"
#include "app/titlebar.h"
#include "app/windowlayout.h"
#include "comm/devglobal.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/alarmbarhook.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "devices/ktequipmentmanagement.h"
#include "emap/ktemappage.h"
#include "localrecord/files/widget_filemanagement.h"
#include "localrecord/files/widget_menu_openvideo.h"
#include "localrecord/playback/widget_localplayback.h"
#include "localrecord/recording/ktlocalalarmrecordfileinfotable.h"
#include "localrecord/recording/ktlocaldiskmng.h"
#include "localrecord/recording/ktlocalmanualrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecdiskmodel.h"
#include "localrecord/recording/ktlocalrecordoperator.h"
#include "localrecord/recording/ktlocalrecordschedule.h"
#include "localrecord/recording/ktlocalsetrecpath.h"
#include "localrecord/recording/localrecoperatmodel.h"
#include "localrecord/recording/localrecshowmodel.h"
#include "localrecord/recording/repairrecfile.h"
#include "model/kttreemodel.h"
#include "playback/widget_playback.h"
#include "preview/ktpreview.h"
#include "preview/views/cruisesetting.h"
#include "remote/ktwebpage.h"
#include "services/alarms/alarm_tablemodel.h"
#include "services/alarms/devmsgdistributor.h"
#include "services/ktcuruserright.h"
#include "services/ktdiskworkthreadwrap.h"
#include "services/ktequipmentmodel.h"
#include "services/ktlog.h"
#include "settings/widget_config.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "switch/kteventhandlingmodel.h"
#include "switch/ktnettopology.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/layouts/ktcustomscreen.h"

#include <zelvoos/diskvolumes.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

namespace {

struct MainWindowPageEntry
{
    int id;
    const char *name;
    const char *icon;
    int titleId;
};

// The page table: id, page name (the page's object name), tab icon and title.
const MainWindowPageEntry kMainWindowPageTable[] = {
    {0, "Mainview", "home/Header/MainViewTab", 132},
    {1, "Remote_PlayBack", "home/Header/RemotePBTab", 216},
    {2, "Local_PlayBack", "home/Header/LocalPBTab", 1148},
    {3, "Local_Log", "home/Header/LogTab", 744},
    {4, "File_Management", "home/Header/FileTab", 650},
    {5, "Face_ID", "home/Header/HumanTab", 651},
    {6, "Device_Management", "home/Header/DeviceTab", 919},
    {7, "Alarm_Config", "home/Header/AlarmConfigTab", 652},
    {8, "Cruise_Setting", "home/Header/CruiseTab", 653},
    {9, "Account_Management", "home/Header/AccountTab", 654},
    {10, "Local_Record", "home/Header/RecordTab", 1152},
    {11, "System_Config", "home/Header/SystemTab", 279},
    {12, "Intelligent_Search", "home/Header/IntelligentTab", 656},
    {13, "Emap_Config", "home/Header/MapTab", 1236},
    {14, "Car_ID", "", 0},
    {15, "AI_Search", "home/Header/AI_Search", 1677},
    {16, "Face_Attendance", "home/Header/Attendance", 1269},
    {17, "Repeat_Visitors", "home/Header/Repeat_Visitors", 1270},
    {18, "Face_Config", "home/Header/FaceTab", 1523},
    {19, "Data_Analysis", "home/Header/Data_Analysis", 1678},
    {20, "AI_Scene", "home/Header/SceneTab", 1679},
    {21, "Topology_Management", "home/Header/TopologyTab", 1851},
};

const MainWindowPageEntry *mainWindowPageEntry(int page)
{
    for (const MainWindowPageEntry &entry : kMainWindowPageTable) {
        if (entry.id == page)
            return &entry;
    }
    return nullptr;
}

QPointer<MainWindow> &mainWindowPointer()
{
    static QPointer<MainWindow> window;
    return window;
}

const int kMainWindowServicesLoaded = 1039;
const int kMainWindowIgnoredEvent = 1026;
const int kMainWindowP2pMessage = 1051;

} // namespace

bool MainWindow::restartFlag = false;

MainWindow *MainWindow::instance()
{
    return mainWindowPointer().data();
}

QString MainWindow::pageName(int page)
{
    const MainWindowPageEntry *entry = mainWindowPageEntry(page);
    return entry ? QString::fromLatin1(entry->name) : QString();
}

MainWindow::MainWindow(QWidget *parent)
    : KTWindBase(parent, false)
{
    if (!mainWindowPointer()) {
        mainWindowPointer() = this;
        // The hover bars of the pages below ask the first main window.
        AlarmBarHook::set([](int y, int right, int barHeight) {
            MainWindow *window = mainWindowPointer().data();
            return window == nullptr || window->alarmBarFits(y, right, barHeight);
        });
    }
    initData();
    initWidgets();
    initLayout();
    restoreWindows();
    initConnections();
    for (const MainWindowPageEntry &entry : kMainWindowPageTable)
        m_pageNames.insert(entry.id, QString::fromLatin1(entry.name));
    loadStreamPicture(QStringLiteral("common/Loading"), &m_loadingPicture);
    loadStreamPicture(QStringLiteral("common/normal"), &m_normalPicture);
    devRegisterP2pProcessCallback(this);
}

MainWindow::~MainWindow()
{
    // A closing screen still up asks this window which workers run: it goes first.
    delete m_closeFlash;
    m_closeFlash = nullptr;
    // The device libraries go once per process, here or at the exit of main.
    DeviceLibraries::release();
    OnStopWait();
    // From here on the window is only partly a main window: the frame's own
    // destructor and the pages going with it must not be handed it as one.
    if (mainWindowPointer() == this) {
        mainWindowPointer().clear();
        AlarmBarHook::clear();
    }
    // No companion message may be posted to a window that is going away.
    devRegisterP2pProcessCallback(nullptr);
    // Floating windows outlive nothing of ours: close them with the main window.
    const QList<KTWindBase *> floating = floatingWindows();
    floatingWindows().clear();
    for (KTWindBase *window : floating)
        delete window;
    delete m_videoPlayer;
    m_videoPlayer = nullptr;
}

void MainWindow::loadStreamPicture(const QString &name, QBuffer *buffer)
{
    const QImage image(skinBmpPath(name, true));
    buffer->open(QIODevice::WriteOnly);
    if (!image.isNull())
        image.save(buffer, "BMP");
}

void MainWindow::showNotice(const QString &text, NoticeKind kind)
{
    if (m_noticeSink) {
        m_noticeSink(text);
        return;
    }
    if (Model_MsgHelper *toasts = Model_MsgHelper::instance())
        toasts->showResultMessage(text, kind);
}

void MainWindow::initData()
{
    m_statusBarAutoHide = false;
    m_statusBarCollapsed = true;
    m_ready = false;
    if (deviceLoginMode == 1)
        return;
    ktLocalRecDiskModel::instance();
    ktLocalDiskMng *disks = ktLocalDiskMng::instance();
    connect(disks, &ktLocalDiskMng::diskFullReq, this, &MainWindow::onDiskFull, Qt::UniqueConnection);
    disks->startDiskCheck();
    KTLocalRecordOperator *recorder = KTLocalRecordOperator::instance();
    recorder->startWorker(recorder);
    connect(recorder, &KTLocalRecordOperator::InsertChannelInfo, LocalRecShowModel::instance(),
            &LocalRecShowModel::InsertRecChnInfo, Qt::UniqueConnection);
    connect(recorder, &KTLocalRecordOperator::localRecordStatusChanegeReq, LocalRecOperatModel::instance(),
            &LocalRecOperatModel::localRecordStatusChanegeRes,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    // The start-up wait ends when the repair of unfinished record files has
    // run (event 1039 starts it); the splash screen shows its progress.
    m_startupRepair = new repairRecFile(this);
    connect(m_startupRepair, &repairRecFile::sendRepairFishToUI, this, [this] { m_ready = true; });
    if (KtSplashScreen *splash = Model_ServiceLocator::getSplashScreen()) {
        connect(m_startupRepair, &repairRecFile::repairNullFsCount, splash,
                &KtSplashScreen::updateRepairLocalRecFiles);
        connect(m_startupRepair, &repairRecFile::repairCurNullFsNumber, splash,
                &KtSplashScreen::updateCurRepairLocalRecFile);
    }
}

void MainWindow::initWidgets()
{
    if (deviceLoginMode == 1) {
        DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
        const bool playbackOffered =
            device && device->m_ParamWrap && device->m_ParamWrap->supportControlBit2();
        m_devicePreview = new KTPreview(this);
        addPageTab(m_devicePreview, QStringLiteral("Mainview"), QStringLiteral("home/Header/MainViewTab"),
                   QStringLiteral("home/Header/MainViewTab_on"), LanguageTable::text(132));
        m_deviceConfig = new Widget_Config(this);
        addPageTab(m_deviceConfig, QStringLiteral("System_Config"), QStringLiteral("home/Header/SystemTab"),
                   QStringLiteral("home/Header/SystemTab_on"), LanguageTable::text(279));
        m_deviceWebPage = new ktWebPage(this);
        connect(this, &MainWindow::WebPageSizeChange, m_deviceWebPage, &ktWebPage::SendChangeSize);
        addPageTab(m_deviceWebPage, QStringLiteral("Remote_Setting"), QStringLiteral("home/Header/DeviceTab"),
                   QStringLiteral("home/Header/DeviceTab_on"), LanguageTable::text(219));
        if (playbackOffered) {
            m_devicePlayback = new Widget_Playback(this);
            connect(this, &KTWindBase::windowBaseMove, m_devicePlayback,
                    &Widget_Playback::windowBaseMoveRes);
            addPageTab(m_devicePlayback, QStringLiteral("Remote_PlayBack"),
                       QStringLiteral("home/Header/RemotePBTab"),
                       QStringLiteral("home/Header/RemotePBTab_on"), LanguageTable::text(216));
        }
        m_titleBar->setCurrentIndex(0);
    } else {
        m_homePage = new KTHomepage(this);
        addPage(0, m_homePage,
                skinImagePath(QStringLiteral("home/Header/HomeTab"), true, QStringLiteral("svg")),
                skinImagePath(QStringLiteral("home/Header/HomeTab_on"), true, QStringLiteral("svg")),
                LanguageTable::text(1151), true);
        // Before the saved live views come back, so that one shown in a custom
        // layout finds that layout in its slot.
        loadCustomLayouts();
    }

    auto *player = new Widget_Menu_OpenVideo(nullptr);
    m_videoPlayer = new Dialog_Base(player, QStringLiteral("video player"), nullptr, false, 0);
    m_videoPlayer->setTitleIcon(QStringLiteral("common/CustomDialog/info_player"));
    connect(m_videoPlayer, &Dialog_Base::sendCloseReq, player, &Widget_Menu_OpenVideo::closeRsp);
    m_videoPlayer->hide();

    m_initialised = true;
}

void MainWindow::initLayout()
{
    m_statusBar = new Widget_StatusBar(m_statusBarAutoHide, m_statusBarCollapsed, nullptr);
    m_alarmPanel = new alarm_widget(this);
    m_alarmDock = new KtDockWidget(this);
    m_alarmDock->setObjectName(QStringLiteral("alarm"));
    m_alarmDock->setTitleWidget(m_statusBar);
    m_alarmDock->setContentWidget(m_alarmPanel);
    m_alarmPanel->hide();
    // The dock is in no layout: it floats over the bottom of the page area and
    // is placed by hand; a new one is Qt's 30-pixel default child height.
    m_alarmDock->setGeometry(0, height() - m_alarmDock->height(), width(), m_alarmDock->height());
    m_alarmDock->raise();
    m_alarmDock->activateWindow();

    if (deviceLoginMode == 0) {
        auto *dialog = new Dialog_Alarm(LanguageTable::text(60), this);
        dialog->move(AlarmDockRules::alarmDialogPos(size(), m_alarmDock->height(), dialog->size()));
        dialog->hide();
    }
}

void MainWindow::initStyle()
{
}

void MainWindow::initExtra()
{
}

void MainWindow::initConnections()
{
    if (m_homePage) {
        connect(m_homePage, &KTHomepage::openPageRequest, this,
                static_cast<void (MainWindow::*)(int)>(&MainWindow::openSubWindow));
        connect(this, &MainWindow::resizeBtnsReq, m_homePage, &KTHomepage::resizeBtnsRsp);
    }
    connect(m_statusBar, &Widget_StatusBar::AlarmClicked, this, &MainWindow::btnAlarmClicked);
    connect(m_statusBar, &Widget_StatusBar::HideClicked, this, &MainWindow::btnHideClicked);
    connect(m_statusBar, &Widget_StatusBar::MaxClicked, this, &MainWindow::btnMaxClicked);
    connect(m_statusBar, &Widget_StatusBar::ClearClicked, this, &MainWindow::btnClearClicked);
    connect(m_statusBar, &Widget_StatusBar::AlarmSoundClicked, this, &MainWindow::btnAlarmSoundClicked);
    connect(this, &KTWindBase::closeWindowRequest, this, &MainWindow::closeWindowRespone);
    connect(this, &KTWindBase::moveAlarmBar, this, &MainWindow::setAlarmPos);
    connect(m_titleBar, &TitleBar::lockApp, this, &MainWindow::LockResponse);
    connect(m_lockPanel, &Widget_Account_Lock::UnlockApp, this, &MainWindow::UnlockResponse);
    connect(this, &MainWindow::HideIoAlarm, m_alarmPanel, &alarm_widget::SetHideIoAlarm);
    connect(this, &MainWindow::HidePirAlarm, m_alarmPanel, &alarm_widget::SetHidePirAlarm);
    connect(m_alarmPanel, &alarm_widget::openRecordFile, this, &MainWindow::openInVideoPlayer);
    connect(m_statusBar, &Widget_StatusBar::RestoreClicked, m_titleBar, &TitleBar::RestoreAlarm);
    connect(m_statusBar, &Widget_StatusBar::AlarmPopupClicked, this, &MainWindow::btnAlarmPopupClicked);
    connect(m_alarmDock, &KtDockWidget::hide, m_statusBar, &Widget_StatusBar::setAutoHide);
    connect(m_statusBar, &Widget_StatusBar::AutoHideClicked, this, &MainWindow::fitPageAreaAboveDock);
    if (m_devicePlayback)
        connect(m_devicePlayback, &Widget_Playback::smartPlayBackSig, m_statusBar,
                &Widget_StatusBar::smartPalyBackResp);
    connect(LocalRecOperatModel::instance(), &LocalRecOperatModel::recThreadStop, this, &MainWindow::quitMain);
}

QWidget *MainWindow::findPage(const QString &objectName) const
{
    for (int i = 0; i < m_pageStack->count(); ++i) {
        if (m_pageStack->widget(i)->objectName() == objectName)
            return m_pageStack->widget(i);
    }
    for (QWidget *page : openPageList()) {
        if (page->objectName() == objectName)
            return page;
    }
    return nullptr;
}

void MainWindow::addPageTab(QWidget *page, const QString &name, const QString &iconName,
                            const QString &selectedIconName, const QString &title)
{
    if (!page)
        return;
    page->setObjectName(name);
    auto *window = qobject_cast<KTWindBase *>(page->parentWidget());
    if (!window)
        return;
    const bool added = window->addPage(
        0, page, skinImagePath(iconName, true, QStringLiteral("svg")),
        skinImagePath(selectedIconName, true, QStringLiteral("svg")), title, true);
    if (added) {
        appendOpenPage(page);
    } else {
        // Not added (an open page was raised, or the live-view limit): the new
        // page is not kept.
        page->hide();
        page->deleteLater();
    }
}

QWidget *MainWindow::createPage(int page)
{
    const MainWindowPageEntry *entry = mainWindowPageEntry(page);
    if (!entry || page == 14)
        return nullptr;
    if (deviceLoginMode == 0 && !canOpenPage(page, Model_ServiceLocator::getCurrentUserRight())) {
        qCDebug(lcApp) << "page refused without right:" << entry->name;
        return nullptr;
    }

    QWidget *created = nullptr;
    switch (page) {
    case 0:
        if (liveViewLimitReached()) {
            showNotice(LanguageTable::text(295), NoticeKind::Failure);
            return nullptr;
        }
        created = new KTPreview(this);
        break;
    case 1: {
        auto *playback = new Widget_Playback(this);
        connect(this, &KTWindBase::windowBaseMove, playback, &Widget_Playback::windowBaseMoveRes);
        created = playback;
        break;
    }
    case 2:
        created = new Widget_LocalPlayback(this);
        break;
    case 3:
        created = new KTLogPage(this);
        break;
    case 4: {
        auto *files = new Widget_FileManagement(this);
        connect(files, &Widget_FileManagement::openRecordFile, this, &MainWindow::openInVideoPlayer);
        created = files;
        break;
    }
    case 5:
        created = new KTFaceID(true, nullptr, this);
        break;
    case 6:
        created = new KTEquipmentmanagement(this);
        break;
    case 7:
        created = new Widget_AlarmConfig(this);
        break;
    case 8:
        created = new CruiseSetting(this);
        break;
    case 9:
        created = new Widget_Account_Table(this);
        break;
    case 10:
        // Recording needs a record disk: without one in use the operator picks one first.
        if (!ktLocalSetRecPath::recordPathReady(m_runDialog))
            return nullptr;
        created = new ktLocalRecordSchedule(this);
        break;
    case 11:
        created = new Widget_Config(this);
        break;
    case 12:
        created = new QWidget(this);
        break;
    case 13:
        created = new KTEmapPage(this);
        break;
    case 15:
        created = new ktFaceSearch(this);
        break;
    case 16: {
        auto *attendance = new ktAISceneAttendance(this);
        connect(this, &KTWindBase::windowBaseMove, attendance, &ktAISceneAttendance::windowBaseMoveRes);
        connect(attendance, &ktAISceneAttendance::toSearchWidget, this, &MainWindow::quickOpenAISearch);
        connect(attendance, &ktAISceneAttendance::toSetupWidget, this, &MainWindow::quickOpenAIConfig);
        created = attendance;
        break;
    }
    case 17:
        created = new KTRepeatVisitors(this);
        break;
    case 18:
        created = new KTFaceConfig(this);
        break;
    case 19:
        created = new ktDataAnalysis(this);
        break;
    case 20: {
        auto *scene = new ktAIScene(this);
        connect(this, &KTWindBase::windowBaseMove, scene, &ktAIScene::windowBaseMoveRes);
        created = scene;
        break;
    }
    case 21:
        created = new KTNetTopology(this);
        break;
    default:
        return nullptr;
    }
    const QString icon = QString::fromLatin1(entry->icon);
    addPageTab(created, QString::fromLatin1(entry->name), icon, icon + QStringLiteral("_on"),
               LanguageTable::text(entry->titleId));
    // The page may have been refused by the window (live-view limit).
    return openPageList().contains(created) ? created : nullptr;
}

void MainWindow::raisePage(QWidget *page)
{
    auto *window = qobject_cast<KTWindBase *>(page->window());
    if (!window)
        return;
    if (window == this && !isHidden()) {
        raise();
        show();
    }
    window->titleBar()->setCurrentByData(QVariant::fromValue(page));
    window->pageStack()->setCurrentWidget(page);
}

void MainWindow::openSubWindow(int page)
{
    openSubWindow(page, true);
}

void MainWindow::openSubWindow(int page, bool btn)
{
    const QString name = m_pageNames.value(page);
    if (name.isEmpty())
        return;
    if (deviceLoginMode == 0 && !canOpenPage(page, Model_ServiceLocator::getCurrentUserRight()))
        return;
    if (QWidget *found = findPage(name)) {
        if (name != QLatin1String("Mainview")) {
            raisePage(found);
            return;
        }
        // Another live view is made unless the button asked for the one in
        // this window, or four are open already.
        if ((btn && m_pageStack->indexOf(found) >= 0) || liveViewLimitReached()) {
            raisePage(found);
            return;
        }
    }
    createPage(page);
}

void MainWindow::quickOpenAIConfig(DeviceIteminfo *dev)
{
    if (m_pageNames.value(18).isEmpty())
        return;
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    if (!canOpenPage(18, rights)) {
        showNotice(LanguageTable::text(1908), NoticeKind::Failure);
        return;
    }
    auto *config = qobject_cast<KTFaceConfig *>(findPage(m_pageNames.value(18)));
    if (config)
        raisePage(config);
    else
        config = qobject_cast<KTFaceConfig *>(createPage(18));
    if (!config)
        return;
    config->quickOpenPage();
    config->openPersonnelForDevice(dev);
}

void MainWindow::quickOpenAISearch(DeviceIteminfo *dev)
{
    if (m_pageNames.value(19).isEmpty())
        return;
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    if (!canOpenPage(19, rights)) {
        showNotice(LanguageTable::text(1907), NoticeKind::Failure);
        return;
    }
    auto *analysis = qobject_cast<ktDataAnalysis *>(findPage(m_pageNames.value(19)));
    if (analysis)
        raisePage(analysis);
    else
        analysis = qobject_cast<ktDataAnalysis *>(createPage(19));
    if (!analysis)
        return;
    analysis->onAttendanceBtnClicked();
    analysis->openAttendanceRecord(dev);
}

void MainWindow::onCurrentPageChanged(QWidget *page, int)
{
    if (!m_initialised)
        return;
    if (page && page == m_deviceWebPage && deviceLoginMode == 1) {
        if (DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice()) {
            const LocalConfig *config = LocalConfig::instance();
            m_deviceWebPage->setDevice(device);
            // The device's customer number picks the pages' look; -1 (none
            // reported) lets the brand pick it.
            m_deviceWebPage->startPage(0, config->brandIdentity, config->languageCode, device->m_CustomId);
        }
    }
    if (page && (page == m_deviceWebPage || page == m_devicePreview) && m_devicePlayback)
        m_devicePlayback->closeAllWindows(false);
}

bool MainWindow::alarmBarFits(int y, int right, int barHeight)
{
    // The bar's top comes in global coordinates; the dock's limit is in ours.
    const int barTop = mapFromGlobal(QPoint(0, y)).y();
    int sideLeft = 0;
    QWidget *current = currentPage();
    if (current && current->objectName() == QLatin1String("Mainview")) {
        // The global x of the live view's visible side panel, 0 when hidden.
        if (auto *preview = qobject_cast<KTPreview *>(current))
            sideLeft = preview->faceStripLeft();
    }
    return AlarmDockRules::barFits(barTop, barHeight, height(), m_statusBar->height(),
                                   m_alarmPanel->isVisible(), sideLeft, right);
}

void MainWindow::customEvent(QEvent *event)
{
    const int type = int(event->type());
    if (type == kMainWindowIgnoredEvent)
        return;
    if (type == kMainWindowServicesLoaded) {
        // The services are loaded: the repair pass ends the wait when done.
        if (m_startupRepair != nullptr)
            m_startupRepair->scanUnfinishedFiles();
        else
            m_ready = true;
        return;
    }
    if (type == kMainWindowP2pMessage) {
        handleP2pMessage(p2pMessageText(event));
        return;
    }
}

void MainWindow::handleP2pMessage(const QString &text)
{
    if (!m_lastP2pMessage.isEmpty() && text.contains(QLatin1String("success"))) {
        if (deviceLoginMode == 0) {
            if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
                devices->resetP2pDevices();
        } else if (DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice()) {
            device->resetConnection();
        }
    }
    m_lastP2pMessage = text;
}

void MainWindow::onDiskFull(const QString &disk)
{
    noteDiskFull(disk, QDateTime::currentDateTime());
}

bool MainWindow::noteDiskFull(const QString &disk, const QDateTime &now)
{
    if (!m_lastDiskFullNotice.isNull() && m_lastDiskFullNotice.msecsTo(now) <= 11000)
        return false;
    m_lastDiskFullNotice = now;
    // The notice names the volume that runs low, as a drive letter would.
    const QString volume = zos::volumeOf(disk);
    showNotice((volume.isEmpty() ? disk : volume) + QLatin1Char(' ') + LanguageTable::text(1240),
               NoticeKind::Failure);
    return true;
}

void MainWindow::LockResponse()
{
    m_locked = true;
    m_alarmDock->setEnabled(false);
    if (deviceLoginMode == 0 && m_homePage)
        m_homePage->setButtonsLocked(true);
}

void MainWindow::UnlockResponse()
{
    m_locked = false;
    m_alarmDock->setEnabled(true);
    if (deviceLoginMode == 0 && m_homePage)
        m_homePage->setButtonsLocked(false);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    KTWindBase::resizeEvent(event);
    if (!alarmDockInTab())
        m_alarmDock->setGeometry(0, height() - m_alarmDock->height(), width(), m_alarmDock->height());
    setAlarmPos();
    m_webPageWidth = width() - 2;
    m_webPageHeight = height() - 88;
    emit WebPageSizeChange(m_webPageWidth, m_webPageHeight);
}

void MainWindow::setReadyWaitTimes(int minimumMs, int maximumMs)
{
    m_readyMinimumMs = minimumMs;
    m_readyMaximumMs = maximumMs;
}

void MainWindow::waitUntilReady()
{
    m_ready = false;
    // A shutdown that has run to its end (a termination signal during the
    // wait) ends the wait too.
    KtSplashWait::wait([this] { return m_ready || m_finalCloseDone; }, m_readyMinimumMs, m_readyMaximumMs);
}

void MainWindow::showDeviceLoginWindow()
{
    maxWindowRespone();
    show();
    for (KTWindBase *window : floatingWindows())
        window->show();
}

void MainWindow::showAlarmPopupButton()
{
    if (m_statusBar)
        m_statusBar->popupButton()->show();
}

void MainWindow::showVideoPlayer()
{
    // A player with no form yet has nothing to show: no empty window.
    auto *player = m_videoPlayer ? m_videoPlayer->findChild<Widget_Menu_OpenVideo *>() : nullptr;
    if (!player || !player->layout())
        return;
    m_videoPlayer->activateWindow();
    m_videoPlayer->raise();
    m_videoPlayer->show();
}

void MainWindow::openInVideoPlayer(const QString &filePath)
{
    if (filePath.isEmpty() || !m_videoPlayer || m_videoPlayer->isVisible())
        return;
    m_videoPlayer->show();
    if (auto *player = m_videoPlayer->findChild<Widget_Menu_OpenVideo *>())
        player->addFile(filePath);
}

void MainWindow::updatePreviewChannelList(const QList<ktChannelData *> &channels)
{
    if (m_devicePreview)
        m_devicePreview->syncChannelList(channels);
}

QBuffer *MainWindow::streamBackground(bool normal)
{
    return normal ? &m_normalPicture : &m_loadingPicture;
}

void MainWindow::setShutdownTimes(int waitLimitMs, int closeScreenMinimumMs)
{
    m_shutdownWaitMs = waitLimitMs;
    m_closeScreenMinimumMs = closeScreenMinimumMs;
}

void MainWindow::OnStopWait()
{
    const QString path = LocalConfig::instance()->faceCacheDir;
    qCDebug(lcApp) << "face filePath: " << path;
    ShutdownCleanup::removeFaceCacheFolder(path, QDir::homePath());
}

void MainWindow::closeDatabases()
{
    for (const QString &name : {QStringLiteral("base"), QStringLiteral("Alarm"), QStringLiteral("Local")}) {
        if (!DataBaseWrap::closeDataBase(name, m_shutdownWaitMs))
            m_databasesLeftRunning << name;
    }
    m_databasesClosed = true;
}

void MainWindow::closeWindowRespone()
{
    // The title bar, a log-out, the window system and a termination signal all
    // end here; only the first request runs the sequence.
    if (m_shutdownStarted) {
        qCDebug(lcApp) << "close requested again while closing: ignored";
        return;
    }
    m_shutdownStarted = true;
    m_closeGuard = false;
    if (DevMsgDistributor *distributor = Model_ServiceLocator::getDevMsgDistributor())
        distributor->stopTimer();

    if (deviceLoginMode == 1) {
        if (m_deviceWebPage)
            m_deviceWebPage->stopPendingRequest();
        if (DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice())
            device->logout(false);
        delete Dialog_Alarm::instance();
        closeDatabases();
        DiskThreadWrap *faces = DiskThreadWrap::instance();
        faces->setStopWaitMs(m_shutdownWaitMs);
        faces->stopDiskWork();
        m_quitMainDone = true;
        finalClose();
        return;
    }

    // The recorder stops on its own thread and reports with recThreadStop();
    // a recorder that does not report in time does not keep the program open.
    KTLocalRecordOperator::instance()->postRecordCommand(LocalRecOperatModel::instance(), 1);
    m_recorderStopTimer = new QTimer(this);
    m_recorderStopTimer->setSingleShot(true);
    connect(m_recorderStopTimer, &QTimer::timeout, this, &MainWindow::recorderStopOverdue);
    m_recorderStopTimer->start(m_shutdownWaitMs);

    if (KTLocalManualRecordFileInfoTable *manual = Model_ServiceLocator::getLocalManualRecordTable())
        manual->flushAll();
    if (KTLocalAlarmRecordFileInfoTable *alarm = Model_ServiceLocator::getLocalAlarmRecordTable())
        alarm->flushAll();
    if (ktEventHandlingModel *events = Model_ServiceLocator::getEventHandlingModel())
        events->saveEvents();

    const QList<QWidget *> pages = openPageList();
    for (QWidget *page : pages) {
        const QString name = page->objectName();
        if (name == QLatin1String("Local_PlayBack")) {
            if (auto *local = qobject_cast<Widget_LocalPlayback *>(page)) {
                local->closeAllWindows(true);
                local->closeDetachedWindow();
            }
        } else if (name == QLatin1String("Emap_Config")) {
            if (auto *emap = qobject_cast<KTEmapPage *>(page))
                emap->requestSave();
        } else if (name == QLatin1String("Remote_PlayBack")) {
            if (auto *playback = qobject_cast<Widget_Playback *>(page))
                playback->closeDetachedWindow();
        } else if (name == QLatin1String("Face_Config")) {
            if (auto *faceConfig = qobject_cast<KTFaceConfig *>(page))
                faceConfig->saveAttendancePage();
        } else if (name == QLatin1String("Device_Management")) {
            if (auto *devices = qobject_cast<KTEquipmentmanagement *>(page))
                devices->closeDeviceDialogs();
        }
    }

    saveWindows();

    // The main window stays as it is behind the closing screen until the final close.
    m_closeFlash = new KtCloseFlash(nullptr);
    m_closeFlash->setAttribute(Qt::WA_DeleteOnClose, true);
    m_closeFlash->setWaitLimitMs(m_shutdownWaitMs);
    m_closeFlash->setMinimumShowMs(m_closeScreenMinimumMs);
    m_closeFlash->setRunningCheck([this] { return runningWorkers(); });
    connect(m_closeFlash, &KtCloseFlash::closeMain, this, &MainWindow::finalClose);
    connect(m_closeFlash, &QObject::destroyed, this, [this] { m_closeFlash = nullptr; });
    m_closeFlash->show();
    m_closeFlash->raise();
}

void MainWindow::recorderStopOverdue()
{
    if (m_quitMainDone)
        return;
    qWarning() << "local recorder did not report its stop within" << m_shutdownWaitMs
               << "ms: closing without it";
    quitMain();
}

void MainWindow::quitMain()
{
    if (!m_shutdownStarted || m_quitMainDone)
        return;
    m_quitMainDone = true;
    if (m_recorderStopTimer)
        m_recorderStopTimer->stop();
    if (deviceLoginMode == 0) {
        if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
            devices->logoutAll();
    }
    delete Dialog_Alarm::instance();

    // The alarm list model's capture worker stops first, bounded like the others.
    alarm_tablemodel::instance()->stopDiskWorker(m_shutdownWaitMs);
    if (ktDiskWorkThreadWrap *disks = ktLocalDiskMng::instance()->diskWorker()) {
        disks->setExitWaitMs(m_shutdownWaitMs);
        emit disks->stopWorkSig();
    }
    if (ktDiskWorkThreadWrap *recorder = KTLocalRecordOperator::instance()->worker())
        recorder->setExitWaitMs(m_shutdownWaitMs);

    // The log-out entry goes with the last batch of "Alarm", written as it closes.
    KTLog::instance()->logLogout();
    closeDatabases();
    DiskThreadWrap *faces = DiskThreadWrap::instance();
    faces->setStopWaitMs(m_shutdownWaitMs);
    faces->stopDiskWork();
}

QStringList MainWindow::runningWorkers() const
{
    QStringList running;
    if (!m_databasesClosed)
        running << QStringLiteral("database workers");
    else if (DiskThreadWrap::instance()->isRunning())
        running << QStringLiteral("face picture disk worker");
    for (const QString &name : m_databasesLeftRunning)
        running << QStringLiteral("database ") + name;
    if (ktDiskWorkThreadWrap *disks = ktLocalDiskMng::instance()->diskWorker()) {
        if (disks->isRunning())
            running << QStringLiteral("record disk worker");
    }
    if (ktDiskWorkThreadWrap *recorder = KTLocalRecordOperator::instance()->worker()) {
        if (recorder->isRunning())
            running << QStringLiteral("local recorder");
    }
    if (alarm_tablemodel::instance()->diskWorkerRunning())
        running << QStringLiteral("alarm capture worker");
    return running;
}

void MainWindow::finalClose()
{
    if (m_finalCloseDone)
        return;
    m_finalCloseDone = true;
    m_closeGuard = false;
    const QList<KTWindBase *> floating = floatingWindows();
    for (KTWindBase *window : floating)
        window->close();
    if (m_videoPlayer)
        m_videoPlayer->hide();
    close();
    // Closing the last window does not end the program (the shutdown keeps
    // the window open until here): the event loop ends now.
    QCoreApplication::exit(0);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_finalCloseDone) {
        event->accept();
        return;
    }
    // A close by the window system starts the shutdown; the window stays until
    // the final close.
    event->ignore();
    if (m_closeGuard) {
        m_closeGuard = false;
        closeWindowRespone();
    }
}

void MainWindow::saveWindows()
{
    if (deviceLoginMode == 1)
        return;
    const QString liveView = QStringLiteral("Mainview");
    const QList<QWidget *> pages = openPageList();
    QList<KTWindBase *> windows;
    QList<WindowLayout> layouts;
    for (QWidget *page : pages) {
        if (page->objectName() != liveView)
            continue;
        auto *window = qobject_cast<KTWindBase *>(page->window());
        if (!window || windows.contains(window))
            continue;
        windows.append(window);
        WindowLayout layout;
        layout.windowGeometry = window->geometry();
        layout.isFullScreen = window->isMaximizedState();
        layout.isCurWindow = window->isActiveWindow();
        layout.isMainWindow = window == this;
        layout.maxTabIndex = window->titleBar()->count() - 1;
        layouts.append(layout);
    }
    if (layouts.isEmpty())
        return;

    // A cell is kept only while its channel exists and this user may watch it:
    // the file is shared by every account of this computer.
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    const auto viewable = [tree, rights](qint64 channelId) {
        ktChannelData *channel = tree ? tree->findChannel(qulonglong(channelId)) : nullptr;
        return channel && rights && rights->canLiveView(channel);
    };
    for (int i = 0; i < pages.size(); ++i) {
        auto *preview = qobject_cast<KTPreview *>(pages.at(i));
        if (!preview || preview->objectName() != liveView)
            continue;
        const int w = windows.indexOf(qobject_cast<KTWindBase *>(preview->window()));
        if (w < 0)
            continue;
        TitleBar *tabs = windows.at(w)->titleBar();
        ViewLayout view;
        view.viewType = 1;
        view.isCurView = tabs->tabData(tabs->currentIndex()).value<QWidget *>() == preview;
        view.order = i;
        MainViewStatus state;
        preview->saveViewState(state);
        preview->closeDetachedGrid();
        keepViewableCells(state, viewable);
        view.mainview_status.append(state);
        layouts[w].view_status.append(view);
    }
    saveWindowLayout(layouts);
}

void MainWindow::restoreWindows()
{
    if (deviceLoginMode == 1)
        return;
    const QList<WindowLayout> windows = restoreWindowLayout();
    if (windows.isEmpty())
        return;
    QList<QRect> screens;
    for (QScreen *screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    const QRect primary = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                           : QRect(0, 0, 1024, 768);
    const QString icon = skinImagePath(QStringLiteral("home/Header/MainViewTab"), true, QStringLiteral("svg"));
    const QString selectedIcon =
        skinImagePath(QStringLiteral("home/Header/MainViewTab_on"), true, QStringLiteral("svg"));

    for (const WindowLayout &layout : windows) {
        KTWindBase *target = this;
        if (!layout.isMainWindow) {
            target = new KTWindBase(nullptr, true);
            target->makeFloating();
            floatingWindows().append(target);
            const FloatingWindowPlacement::Placement placement = FloatingWindowPlacement::restoredPlacement(
                screens, primary, layout.windowGeometry, layout.isFullScreen);
            target->setGeometry(placement.geometry);
            target->setRestoreRect(placement.geometry);
            if (placement.maximised)
                target->maxWindowRespone();
            target->hide();
        }
        // Views beyond the live-view limit are not made at all.
        QList<bool> currentFlags;
        for (const ViewLayout &view : layout.view_status) {
            if (view.viewType != 1)
                continue;
            if (liveViewLimitReached()) {
                qWarning() << "saved live view beyond the limit not restored";
                continue;
            }
            auto *preview = new KTPreview(target);
            preview->setObjectName(QStringLiteral("Mainview"));
            if (!target->addPage(0, preview, icon, selectedIcon, LanguageTable::text(132), true)) {
                delete preview;
                continue;
            }
            appendOpenPage(preview);
            for (const MainViewStatus &state : view.mainview_status)
                preview->restoreViewState(state);
            m_liveViewRestored = true;
            currentFlags.append(view.isCurView);
        }
        if (currentFlags.isEmpty() && target != this) {
            floatingWindows().removeAll(target);
            delete target;
            continue;
        }
        // Each view went to the front (after the home tab of the main window),
        // so the views stand in reverse order.
        const int n = currentFlags.size();
        int current = 0;
        for (int i = 0; i < n; ++i) {
            if (currentFlags.at(i))
                current = n - i - (target == this ? 0 : 1);
        }
        target->titleBar()->setCurrentIndex(current);
    }
}

QString MainWindow::p2pMessageText(QEvent *event)
{
    // The companion's message is the event's text member.
    const auto *message = dynamic_cast<const QDevDataEvent *>(event);
    return message ? message->text() : QString();
}

bool MainWindow::alarmDockInTab() const
{
    return m_alarmDock && m_pageStack->indexOf(m_alarmDock) >= 0;
}

void MainWindow::hideUnsupportedAlarmFilters()
{
    if (deviceLoginMode != 1)
        return;
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    KTDevParamWrap *wrap = device ? device->m_ParamWrap : nullptr;
    if (!wrap)
        return;
    if (!wrap->supportAlarmInput())
        emit HideIoAlarm();
    if (!wrap->supportPirRecord())
        emit HidePirAlarm();
}

void MainWindow::btnAlarmClicked()
{
    m_alarmPanel->setCurrentIndex(0);
}

void MainWindow::btnAlarmPopupClicked(bool bopen)
{
    if (DevMsgDistributor *distributor = Model_ServiceLocator::getDevMsgDistributor())
        distributor->setAlarmPopup(bopen);
}

void MainWindow::btnAlarmSoundClicked(bool bopen)
{
    if (DevMsgDistributor *distributor = Model_ServiceLocator::getDevMsgDistributor())
        distributor->setAlarmSoundEnabled(bopen);
}

void MainWindow::btnClearClicked()
{
    alarm_tablemodel::instance()->clearAlarms();
    m_alarmPanel->resetColumnWidths();
}

void MainWindow::btnHideClicked(bool status)
{
    // In a tab the dock keeps its page; the flag is used when it comes back.
    if (!alarmDockInTab()) {
        m_alarmDock->setGeometry(AlarmDockRules::dockRect(size(), status));
        m_alarmPanel->setVisible(!status);
    }
    hideUnsupportedAlarmFilters();
    setAlarmPos();
}

void MainWindow::btnMaxClicked()
{
    // A dock already in its tab is only brought forward.
    if (alarmDockInTab()) {
        m_titleBar->setCurrentByData(QVariant::fromValue(static_cast<QWidget *>(m_alarmDock)));
        m_pageStack->setCurrentWidget(m_alarmDock);
        return;
    }
    m_statusBar->setNormalButtonsVisible(false);
    m_statusBar->maximised = true;
    m_alarmPanel->show();
    if (QLayout *frameLayout = m_pageFrame->layout())
        frameLayout->setContentsMargins(0, 0, 0, 0);
    addPage(m_titleBar->currentIndex() + 1, m_alarmDock,
            skinImagePath(QStringLiteral("home/Header/AlarmTab"), true, QStringLiteral("svg")),
            skinImagePath(QStringLiteral("home/Header/AlarmTab_on"), true, QStringLiteral("svg")),
            LanguageTable::text(4), true);
    hideUnsupportedAlarmFilters();
    setAlarmPos();
}

void MainWindow::fitPageAreaAboveDock()
{
    if (!m_pageFrame || !m_alarmDock || !m_statusBar)
        return;
    m_pageFrame->setFixedHeight(AlarmDockRules::pageAreaHeight(height(), m_alarmDock->height(), !alarmDockInTab(),
                                                               m_statusBar->isAutoHide()));
}

void MainWindow::setAlarmPos()
{
    fitPageAreaAboveDock();
    Dialog_Alarm *dialog = Dialog_Alarm::instance();
    if (deviceLoginMode == 1 || !dialog || dialog->parentWidget() != this)
        return;
    dialog->move(AlarmDockRules::alarmDialogPos(size(), m_alarmDock->height(), dialog->size()));
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // Keys that are no hot keys go nowhere else either.
    if (m_locked)
        return;
    const int code = HotkeyRules::codeForKey(event->key(), event->modifiers());
    if (code < 0 || deviceLoginMode == 1)
        return;
    // Read afresh at each press: a binding saved a moment ago counts now.
    runHotkeyAction(HotkeyRules::actionForCode(code, HotkeyRules::readActionCodes()));
}

void MainWindow::runHotkeyAction(int action)
{
    switch (action) {
    case HotkeyRules::MaximiseWindow:
        emit MAXWindowHotKeyReq();
        break;
    case HotkeyRules::OpenLiveView:
        openSubWindow(0, true);
        break;
    case HotkeyRules::OpenPlayback:
        openSubWindow(1, true);
        break;
    case HotkeyRules::OpenLocalSettings:
        openSubWindow(11, true);
        break;
    case HotkeyRules::MaximiseAlarmDock:
        m_statusBar->btnMaxClicked();
        break;
    case HotkeyRules::OpenViewTour:
        openSubWindow(8, true);
        break;
    case HotkeyRules::OpenDeviceManagement: {
        KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
        if (rights && rights->hasDeviceRight())
            openSubWindow(6, true);
        else
            showNotice(LanguageTable::text(300), NoticeKind::Failure);
        break;
    }
    case HotkeyRules::LockScreen:
        m_titleBar->openlock();
        break;
    case HotkeyRules::SwitchUser:
        m_titleBar->switchUser();
        break;
    case HotkeyRules::ToggleAlarmSound:
        m_statusBar->btnAlarmSoundClicked();
        break;
    case HotkeyRules::ToggleLocalRecord: {
        openSubWindow(10, true);
        if (auto *record = qobject_cast<ktLocalRecordSchedule *>(findPage(QStringLiteral("Local_Record"))))
            record->toggleRecording();
        else
            showNotice(LanguageTable::text(1486), NoticeKind::Failure);
        break;
    }
    default:
        break;
    }
}
