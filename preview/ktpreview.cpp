/*
 * Runs the live-view page: a left panel with device tree or channel list, saved views and PTZ
 * controls, beside a grid of video cells. The constructor turns login mode, brand and device facts
 * into one set of control rules, builds the grid, connects signals and then hides what the rules
 * exclude. User actions become calls on the grid, which answers with signals that update page
 * number, layout index, stream buttons and current cell. doCurVideoStatusChanged is the meeting
 * point: it refreshes sound and lights and points the PTZ panels at the cell's channel.
 */
#include "preview/ktpreview.h"

#include "ai/faces/ktfacealarmreport.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "comm/ktdevwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "playback/widget_playback.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/grid/videocontrolbarmanager.h"
#include "preview/ktpreviewui.h"
#include "preview/panels/previewtree.h"
#include "preview/panels/previewtree.h"
#include "preview/previewvideo/previewvideo.h"
#include "preview/ptz/previewptz.h"
#include "preview/ptz/previewptz.h"
#include "preview/ptz/ptzcontrolwidget.h"
#include "preview/ptz/ptzcontrolwidget.h"
#include "preview/views/ktcruiseplans.h"
#include "preview/views/kttreeitem.h"
#include "preview/views/previewtreelist.h"
#include "services/ktequipmentmodel.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/inputs/previewdevlist.h"
#include "widgets/inputs/searchfieldtrigger.h"
#include "widgets/layouts/ktvideoscreenlayout.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/layouts/ktvideoscreenlayoutmenu.h"
#include "widgets/pagebackground.h"
#include "widgets/tables/ktpreviewmodeldelege.h"
#include "widgets/video/ktvolumewidget.h"

#include <QAction>
#include <QButtonGroup>
#include <QIcon>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegExp>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

// Stream type last chosen for the page: 0 main, 1 sub, 2 mobile. initStreamChoice and
// streamButtonClicked write it next to their switchPageStream call, so this global and the grid
// change together.
int previewStreamType = 1;

namespace KTPreviewLook {

bool greenBuild()
{
    return Brands::greenColours();
}

QIcon svgIcon(const char *name)
{
    return QIcon(skinImagePath(QString::fromLatin1(name), true, QStringLiteral("svg")));
}

// A negative tipId leaves the tooltip alone. Code that only swaps the picture for a new state,
// such as sound on and off, passes -1 and so keeps the text that initLook gave the button.
void setSprite(SSToolButton *button, const char *name, int type, int tipId,
               const QString &format = QStringLiteral("svg"))
{
    button->setStateImage(skinImagePath(QString::fromLatin1(name), true, format), 3, 48, type, 0);
    if (tipId >= 0)
        button->setToolTip(LanguageTable::text(tipId));
}

} // namespace KTPreviewLook

bool KTPreview::isSpecialBrand001Product(const QString &productName)
{
    // The BRAND_001 products whose live page shows no PTZ tab; none so far.
    static const QStringList products;
    // The isEmpty test keeps a device without a product name from matching. While the list is
    // empty the result is false for any name.
    return !productName.isEmpty() && products.contains(productName);
}

KTPreview::KTPreview(QWidget *parent)
    : QFrame(parent)
{
    m_pLayoutMenu = new KTVideoScreenLayoutMenu(nullptr);
    m_pUi = new KTPreviewUi;
    m_pUi->setupUi(this);

    // Search box.
    QLineEdit *filter = m_pUi->m_FilterEdit;
    filter->setPlaceholderText(LanguageTable::text(764));
    filter->setClearButtonEnabled(true);
    m_pSearchAction = new QAction(filter);
    m_pSearchAction->setIcon(KTPreviewLook::svgIcon("preview/Zoom"));
    filter->addAction(m_pSearchAction, QLineEdit::TrailingPosition);
    // Typing, Return and clearing search as the magnifier does.
    connect(new SearchFieldTrigger(filter, this), &SearchFieldTrigger::searchRequested, this, &KTPreview::SearchFilter);

    // Background by build.
    fillPageBackground(this);

    // The rules must exist before initControls, which already reads them for the 128-window layout
    // and the initial stream.
    m_controls = previewControlsFor(loginMode(), buildBrand(), loginDeviceFacts(),
                                    LocalConfig::instance()->faceReportSwitch);
    initControls();
    initLook();
    // Connections come before applyControls because that method clicks tabs and the fold button in
    // code; without the slots connected, those clicks would change nothing on the left panel.
    initConnections();
    applyControls();
}

KTPreview::~KTPreview()
{
    // First of all: no lens callback may reach the page from now on.
    endLensRequests();
    // A running device talk reports to this page: it ends first.
    endAllDeviceTalks();
    // The menu is created without a parent, so no widget deletes it for the page.
    delete m_pLayoutMenu;
    m_pLayoutMenu = nullptr;
    if (ktDevWrap *requests = ktDevWrap::existingInstance())
        requests->unregisterReceiver(this);
    // The grid goes first, while the page is whole, and tells the page
    // nothing on its way out; a grid shown full screen on its own is no
    // child of the page and would stay behind.
    if (m_pVideoScreen != nullptr) {
        disconnect(m_pVideoScreen, nullptr, this, nullptr);
        for (PreviewVideoFrame *frame : m_pVideoScreen->cells()) {
            disconnect(frame, nullptr, this, nullptr);
            if (frame->video() != nullptr)
                disconnect(frame->video(), nullptr, this, nullptr);
        }
        delete m_pVideoScreen;
        m_pVideoScreen = nullptr;
    }
    delete m_pUi;
    m_pUi = nullptr;
    // The proxy has no parent either and is deleted by hand. In device login it was never created,
    // and deleting a null pointer does nothing.
    delete m_pTreeProxy;
    m_pTreeProxy = nullptr;
}

LoginMode KTPreview::loginMode()
{
    return deviceLoginMode != 0 ? LoginMode::Device : LoginMode::ClientAccount;
}

QString KTPreview::buildBrand()
{
    // The first match wins, so the order of previewControlBrands decides when several match. An
    // empty string means that none of the listed brands applies.
    for (const QString &brand : previewControlBrands()) {
        if (LocalConfig::instance()->isBrand(brand))
            return brand;
    }
    return QString();
}

// Takes a snapshot of the login device as plain values, so the rule functions need no device
// pointer. Client login, or a missing device, yields the default facts. It is built anew for each
// decision, so a change such as relay mode shows up in the next call.
LoginDeviceFacts KTPreview::loginDeviceFacts()
{
    LoginDeviceFacts facts;
    const DeviceIteminfo *device = deviceLoginMode != 0 ? Model_ServiceLocator::getLoginDevice() : nullptr;
    if (device == nullptr)
        return facts;
    // The parameter wrap may be null while the device exists. Each capability below tests it first
    // and then reads as false, and hasParamWrap lets the rules tell "not supported" from "not
    // known".
    const KTDevParamWrap *wrap = device->m_ParamWrap;
    facts.present = true;
    facts.isIpc = device->isIpc();
    facts.hasParamWrap = wrap != nullptr;
    facts.ptzShown = wrap != nullptr && wrap->isPtzShown();
    facts.lowTypeSeries = wrap != nullptr && wrap->isLowTypeSeries();
    facts.talkback = wrap != nullptr && wrap->supportTalkback();
    facts.mobileStream = wrap != nullptr && wrap->supportMobileStream(0);
    // True when each channel is analog and the device kind is neither 3 nor 4. With 16 channels of
    // which 16 are analog it is true; with 8 of 16 analog it is false; kinds 3 and 4 give false
    // whatever the counts.
    facts.analogOnly = device->m_DevKind != 3 && device->m_DevKind != 4 && device->ChannelNum == device->AnalogNum;
    facts.relayMode = device->m_bRelayMode != 0;
    facts.faceAlarmReport = device->m_FaceAlarmSession != nullptr;
    facts.channelCount = device->ChannelNum;
    const QString product = wrap != nullptr ? wrap->productName() : QString();
    facts.specialProduct = isSpecialBrand001Product(product);
    facts.productA = isBrand001ProductA(product);
    facts.forceSubStream = wrap != nullptr && wrap->forceSubStream();
    facts.hasPreviewNum = device->m_bHasPreviewNum;
    facts.previewNum = device->m_PreviewNum;
    return facts;
}

// Builds what the form does not contain. The order matters: the grid must exist before its layout
// and stream are set and before initConnections uses it, and m_windowCounts must be filled before
// a layout index is turned into a window count.
void KTPreview::initControls()
{
    m_pUi->m_pBtnLight->setIconSize(QSize(48, 48));
    if (deviceLoginMode != 0)
        initStreamControls();

    // Only client login has the device tree and its proxy. m_pTreeProxy stays null in device
    // login, and SearchFilter, currentTreeItem and doSyncGroupTreeRequest rely on that null to do
    // without the tree.
    if (deviceLoginMode == 0) {
        m_pTreeProxy = new ktTreeModelProxy(1);
        m_pTreeProxy->setFilterType(ktTreeModelProxy::REXTYPE_PREVIEW);
        m_pTreeProxy->setSourceModel(Model_ServiceLocator::getTreeModel());
        m_pTreeProxy->setDynamicSortFilter(true);
        PreviewTree *tree = m_pUi->m_pGroupTree;
        tree->setModel(m_pTreeProxy);
        tree->setProxyModel(m_pTreeProxy);
        auto *delegate = new KTPreviewModelDelege;
        // A view does not take ownership of its delegate, so the tree is made its parent to have
        // it deleted with the tree.
        delegate->setParent(tree);
        tree->setItemDelegate(delegate);
        tree->setFocusPolicy(Qt::NoFocus);
        tree->setAcceptDrops(true);
        tree->setDragEnabled(true);
    }

    // Position in this list is the layout index, so 10 and 13 appear twice for two different
    // arrangements each. Keep the counts ascending: ChangeScreenLayoutRequest takes the first one
    // that is large enough.
    m_windowCounts = {1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16, 17, 19, 22, 25, 32, 48, 64};
    if (m_controls.layout128Windows)
        m_windowCounts.append(128);

    // The exclusive group unchecks the other two stream buttons whenever one is checked, so the
    // code elsewhere only ever checks the wanted one.
    auto *streams = new QButtonGroup(this);
    streams->setExclusive(true);
    for (QToolButton *button : {m_pUi->m_pBtnMainStream, m_pUi->m_pBtnSubStream, m_pUi->m_pBtnMobileStream}) {
        streams->addButton(button);
        button->setObjectName(QStringLiteral("streamBtn"));
    }

    m_pCruisePlans = Model_ServiceLocator::getCruisePlans();

    setAcceptDrops(true);

    m_pVideoScreen = new KTVideoScreen(nullptr);
    // Connected before the grid gets its first layout, so that signals sent while the layout is
    // applied already reach the page.
    connectGrid();
    m_pVideoScreen->setParent(m_pUi->m_pStackRight);
    m_pUi->m_pStackRight->addWidget(m_pVideoScreen);
    if (KTVideoScreenLayoutManager *layouts = KTVideoScreenLayoutManager::instance())
        m_pVideoScreen->setScreenLayout(layouts->layoutAt(m_nLayoutIndex));

    // Made before initTours, so the timer exists when the tours are set up.
    m_pTourTimer = new QTimer(this);
    connect(m_pTourTimer, &QTimer::timeout, this, &KTPreview::OnTimeOut);
    initTours();

    // The upper bound fits in an int, which keyPressEvent parses. An empty field is still possible
    // and is handled there.
    m_pUi->m_pEditPage->setValidator(new QIntValidator(1, 666666666, this));

    m_pUi->m_volWid->hide();
    m_pUi->m_LightWid->setType(1);
    m_pUi->m_LightWid->hide();
    m_pUi->m_AudioAlarmWid->setType(2);
    m_pUi->m_AudioAlarmWid->hide();
    connect(m_pUi->m_LightWid, &KtVolumeWidget::setVolumeReq, this, &KTPreview::setLightValueResp);
    connect(m_pUi->m_LightWid, &KtVolumeWidget::SoundControlReq, this, &KTPreview::setLightResp);
    connect(m_pUi->m_AudioAlarmWid, &KtVolumeWidget::setVolumeReq, this, &KTPreview::setAudioAlarmValueResp);
    connect(m_pUi->m_AudioAlarmWid, &KtVolumeWidget::SoundControlReq, this, &KTPreview::setAudioAlarmResp);

    // Has to follow the grid's creation, since the initial stream is passed on to the grid.
    initStreamChoice();

    m_pUi->m_pPtzControl->show();
    m_pUi->m_pPtzNewIPCControl->hide();
}

void KTPreview::initLook()
{
    KTPreviewUi *ui = m_pUi;
    ui->m_pBtnGroup->setIcon(KTPreviewLook::svgIcon("preview/group"));
    ui->m_pBtnView->setIcon(KTPreviewLook::svgIcon("preview/view"));
    ui->m_pBtnPTZ->setIcon(KTPreviewLook::svgIcon("preview/ptz"));
    ui->m_pBtnShow->setIcon(KTPreviewLook::svgIcon("preview/hide"));
    ui->m_pShowFace->setIcon(KTPreviewLook::svgIcon("preview/showFace"));
    ui->m_pShowFace->setObjectName(QStringLiteral("showorhide"));

    KTPreviewLook::setSprite(ui->m_pBtnVolume, "preview/sound_off", 6, 256);
    KTPreviewLook::setSprite(ui->m_pBtnOpenAll, "preview/PlayAll", 6, 1049);
    KTPreviewLook::setSprite(ui->m_pBtnStopAll, deviceLoginMode != 0 ? "preview/StopAll" : "preview/stop", 6,
                             1050);
    KTPreviewLook::setSprite(ui->m_pBtnRBLight, "preview/RB_Light", 7, -1);
    ui->m_pBtnRBLight->setToolTip(LanguageTable::text(2015));
    KTPreviewLook::setSprite(ui->m_pBtnLight, "preview/Light", 7, 863);
    KTPreviewLook::setSprite(ui->m_pBtnBuzzer, "preview/Buzzer", 7, 1051);
    KTPreviewLook::setSprite(ui->m_pBtnDevTalk, "preview/DevTalkOff", 6, -1);
    KTPreviewLook::setSprite(ui->m_pBtnAutoSwitchScreen, "preview/auto-switch-screen", 6, 880);
    KTPreviewLook::setSprite(ui->m_pBtnPrve, "preview/action_back", 6, 1052);
    KTPreviewLook::setSprite(ui->m_pBtnNext, "preview/action_forward", 6, 1053);
    KTPreviewLook::setSprite(ui->m_peasyMode, "preview/AlarmIcon", 6, 1438, QStringLiteral("png"));
    KTPreviewLook::setSprite(ui->m_pBtnLayout, "preview/Clip", 6, 1054);
    KTPreviewLook::setSprite(ui->m_pBtnSaveView, "preview/SaveView", 6, 1055);
    KTPreviewLook::setSprite(ui->m_pBtnFullScreen, "preview/Full", 6, 99);
    // There is no current cell yet; doCurVideoStatusChanged enables the button once a cell with a
    // channel becomes current.
    ui->m_pBtnVolume->setEnabled(false);

    if (KTPreviewLook::greenBuild())
        ui->m_pBtnShow->setStyleSheet(QStringLiteral("background-color: rgb(161, 196, 174); border:0px;"));
    else if (Brands::darkStyle())
        ui->m_pBtnShow->setStyleSheet(QStringLiteral("background-color: rgb(65, 67, 69); border:0px;"));
    else if (Brands::orangeStyle())
        ui->m_pBtnShow->setStyleSheet(QStringLiteral("background-color: rgb(135,135,135); border:0px;"));
    // Other builds: the skin's style sheet colours both strips.
    if (KTPreviewLook::greenBuild())
        ui->m_pShowFace->setStyleSheet(QStringLiteral("background-color: rgb(161, 196, 174); border:0px;"));
}

// Links only the signals about pages, layouts, talk state, activation and the face strip. Those
// about the current cell and streams are linked later, in connectCurrentCellControls, so a new
// grid signal belongs in one of the two places, not both.
void KTPreview::connectGrid()
{
    KTVideoScreen *grid = m_pVideoScreen;
    connect(grid, &KTVideoScreen::updatePageInfoRequest, this, &KTPreview::updatePageInfoRequest);
    connect(grid, &KTVideoScreen::ChangeScreenLayoutRequest, this, &KTPreview::ChangeScreenLayoutRequest);
    connect(grid, &KTVideoScreen::changeCurLayoutIndex, this, &KTPreview::changeCurLayoutIndex);
    connect(grid, &KTVideoScreen::updateDevStalkStatus, this, &KTPreview::updateDevStalkStatus);
    connect(grid, &KTVideoScreen::ActivatePreview, this, &KTPreview::ActivatePreview);
    connect(grid, &KTVideoScreen::UpdataStrip, this, &KTPreview::UpdataStrip);
}

void KTPreview::initConnections()
{
    KTPreviewUi *ui = m_pUi;
    connect(ui->m_pBtnShow, &QToolButton::clicked, this, &KTPreview::OnBtnShowOrHide);
    connect(ui->m_pBtnLayout, &QToolButton::clicked, this, &KTPreview::showLayoutMenu);
    // The menu's index is a layout index and goes straight to switchScreenLayout, which ignores
    // one out of range. The menu closes in either case.
    connect(m_pLayoutMenu, &KTVideoScreenLayoutMenu::currentIndexChanged, this, [this](int index) {
        switchScreenLayout(index);
        HideLayoutMenu();
    });
    connect(ui->m_pBtnFullScreen, &QToolButton::clicked, m_pVideoScreen, &KTVideoScreen::dofullOrRestoreScreen);
    // All three tabs share one slot, which tells them apart by sender().
    for (QRadioButton *tab : {ui->m_pBtnGroup, ui->m_pBtnView, ui->m_pBtnPTZ})
        connect(tab, &QRadioButton::clicked, this, &KTPreview::OnLeftCurWidgetChange);
    connect(ui->m_pBtnNext, &QToolButton::clicked, m_pVideoScreen, &KTVideoScreen::nextScreenPage);
    connect(ui->m_pBtnPrve, &QToolButton::clicked, m_pVideoScreen, &KTVideoScreen::lastScreenPage);
    connect(m_pSearchAction, &QAction::triggered, this, &KTPreview::SearchFilter);

    if (ktTreeModel *model = Model_ServiceLocator::getTreeModel())
        connect(ui->m_pGroupTree, &PreviewTree::dragInModReq, model, &ktTreeModel::dragInModRes);
    PreviewTree *tree = ui->m_pGroupTree;
    connect(tree->playbackAction(), &QAction::triggered, this, &KTPreview::OnPlayback);
    connect(tree->refreshNamesAction(), &QAction::triggered, this, &KTPreview::refreshChannelNames);
    connect(tree->talkAction(), &QAction::triggered, this, &KTPreview::devTalkClicked);
    connect(tree->usbAction(), &QAction::triggered, this, &KTPreview::devUSBControl);

    connect(ui->m_pListView, &previewtreelist::openview, this, &KTPreview::openViewDbClick);
    connect(ui->m_pBtnSaveView, &QToolButton::clicked, this, &KTPreview::OnAddViewClicked);
    connect(ui->m_pBtnAutoSwitchScreen, &QToolButton::clicked, this, &KTPreview::OnSwitchBtnClick);
    connect(ui->m_pBtnLight, &QToolButton::clicked, this, &KTPreview::OnLightOrBuzzerBtnClick);
    connect(ui->m_pBtnBuzzer, &QToolButton::clicked, this, &KTPreview::OnLightOrBuzzerBtnClick);
    connect(ui->m_pBtnRBLight, &QToolButton::clicked, this, &KTPreview::onBtnRBLightClicked);
    connect(ui->m_pBtnDevTalk, &QToolButton::clicked, this, &KTPreview::devTalkClicked);
    connect(ui->m_pShowFace, &QToolButton::clicked, this, &KTPreview::OnShowFaceClicked);
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        connect(notices, &Model_MsgHelper::showFaceAlarm, this, &KTPreview::updateShowFaceButton);

    // The login device itself reports when its channels can be opened and when the floodlight
    // state changes. Client login has no such single device, so nothing is connected there.
    if (deviceLoginMode != 0) {
        if (DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice()) {
            connect(device, &DeviceIteminfo::openPreviewForDevLogin, this, &KTPreview::openPreviewForDevLogin);
            connect(device, &DeviceIteminfo::updateFloodLightBtnStatus, this,
                    &KTPreview::OnUpdateFloodLightBtnStaus);
        }
    }
    connectCurrentCellControls();
    connectPtzPanels();
}

void KTPreview::applyControls()
{
    const PreviewControls &shown = m_controls;
    KTPreviewUi *ui = m_pUi;
    // Controls of one login mode only. A control that shows in every case is
    // left as the form made it.
    const auto hideUnless = [](QWidget *control, bool visible) {
        if (!visible)
            control->hide();
    };
    hideUnless(ui->m_FilterEdit, shown.searchBox);
    hideUnless(ui->m_pGroupTree, shown.deviceTree);
    hideUnless(ui->m_pListCh, shown.channelList);
    hideUnless(ui->m_pBtnGroup, shown.treeTab);
    hideUnless(ui->m_pBtnView, shown.viewTab);
    hideUnless(ui->m_pBtnPTZ, shown.ptzTab);
    hideUnless(ui->frame, shown.streamButtons);
    hideUnless(ui->m_pBtnMainStream, shown.mainStreamButton);
    hideUnless(ui->m_pBtnSubStream, shown.subStreamButton);
    hideUnless(ui->m_pBtnMobileStream, shown.mobileStreamButton);
    if (!shown.mainStreamEnabled)
        ui->m_pBtnMainStream->setEnabled(false);
    hideUnless(ui->m_pBtnOpenAll, shown.openAll);
    hideUnless(ui->m_pBtnSaveView, shown.saveView);
    hideUnless(ui->m_pComSwitch, shown.tourChooser);
    hideUnless(ui->m_pBtnAutoSwitchScreen, shown.autoSwitch);
    hideUnless(ui->m_pComSwitchScale, shown.scaleChooser);
    // Keeps the rule's answer apart from the button's visibility, which can change while the page
    // is in use.
    m_devTalkButtonOffered = shown.deviceTalk;
    ui->m_pBtnDevTalk->setVisible(shown.deviceTalk);
    ui->m_pShowFace->setVisible(shown.faceStrip);
    ui->m_peasyMode->setVisible(shown.simpleMode);
    // The light buttons follow the current cell; there is none yet.
    ui->m_pBtnLight->hide();
    ui->m_pBtnBuzzer->hide();
    ui->m_pBtnRBLight->hide();
    // The limit is optional: with no value the menu keeps its own maximum.
    if (shown.layoutMenuMaxScreens)
        m_pLayoutMenu->setMaxScreenCount(*shown.layoutMenuMaxScreens);

    // click() rather than setChecked(), because only a click emits clicked and so runs
    // OnLeftCurWidgetChange, which brings up the matching panel. The PTZ click comes second so
    // that it wins when the rules start the page there.
    ui->m_pBtnGroup->click();
    if (shown.startsOnPtzTab)
        ui->m_pBtnPTZ->click();
    // The click folds the panel through OnBtnShowOrHide, as nothing has hidden it before. Hiding
    // the button afterwards leaves the user no way to unfold it.
    if (shown.leftPanelFolded) {
        ui->m_pBtnShow->click();
        ui->m_pBtnShow->hide();
    }
}

// Window manager.

void KTPreview::setPreviewSuspended(bool suspend)
{
    for (PreviewVideoFrame *frame : m_pVideoScreen->cells()) {
        PreviewVideo *video = frame->video();
        if (video == nullptr || video->channel() == nullptr)
            continue;
        if (suspend) {
            if (video->isPlaying()) {
                video->suspendStream();
                video->setSuspended(true);
            }
        } else if (video->isSuspended()) {
            video->startStream();
        }
    }
}

void KTPreview::setSoundSuspended(bool suspend)
{
    PreviewVideoFrame *current = m_pVideoScreen->selectedVideo();
    if (current == nullptr || current->video() == nullptr || current->video()->channel() == nullptr)
        return;
    // The volume panel's soundOn is the user's wish and is not changed here. That is how resuming
    // knows whether to turn the sound back on, and why a muted cell stays muted through suspend
    // and resume.
    if (!m_pUi->m_volWid->soundOn)
        return;
    current->setSoundOn(!suspend);
}

void KTPreview::setControlBarState(int state)
{
    if (VideoControlBarManager *bars = m_pVideoScreen->controlBarManager())
        bars->setStayOnTop(state != 0);
}

int KTPreview::controlBarState() const
{
    const VideoControlBarManager *bars = m_pVideoScreen->controlBarManager();
    return bars != nullptr && bars->stayOnTop() ? 1 : 0;
}

void KTPreview::saveViewState(MainViewStatus &status)
{
    status.screenIndex = m_nLayoutIndex;
    m_pVideoScreen->savePreviewStatus(status);
}

// The layout goes first, so the grid has its cells when their contents are restored. A saved index
// out of range is ignored by switchScreenLayout, and the contents are then restored into the
// present layout.
void KTPreview::restoreViewState(const MainViewStatus &status)
{
    switchScreenLayout(status.screenIndex);
    m_pVideoScreen->restorePreviewStatus(status);
}

void KTPreview::closeDetachedGrid()
{
    // A grid without a parent widget is a window of its own, as in full screen. Inside the page it
    // has a parent and is left open.
    if (m_pVideoScreen->parentWidget() == nullptr)
        m_pVideoScreen->close();
}

int KTPreview::faceStripLeft() const
{
    return m_pVideoScreen->facePanelGlobalX();
}

void KTPreview::syncChannelList(const QList<ktChannelData *> &channels)
{
    m_pUi->m_pListCh->syncChannelItems(channels);
}

// Left panel.

void KTPreview::OnBtnShowOrHide()
{
    // isHidden() tells whether the panel was hidden explicitly, whereas isVisible() is also false
    // while the page itself is not on screen. The test therefore works for the click that
    // applyControls makes during construction. The icon names the next action: "hide" while the
    // panel is open.
    if (m_pUi->m_pLeftWidget->isHidden()) {
        m_pUi->m_pBtnShow->setIcon(KTPreviewLook::svgIcon("preview/hide"));
        m_pUi->m_pLeftWidget->show();
    } else {
        m_pUi->m_pBtnShow->setIcon(KTPreviewLook::svgIcon("preview/show"));
        m_pUi->m_pLeftWidget->hide();
    }
}

void KTPreview::OnLeftCurWidgetChange()
{
    // The tab is known only through sender(), so this slot must be reached by a signal; a direct
    // call from ordinary code would match no tab and switch nothing.
    QObject *tab = sender();
    if (tab == m_pUi->m_pBtnGroup)
        m_pUi->m_pStackLeft->setCurrentWidget(m_pUi->m_pWidgetGroup);
    else if (tab == m_pUi->m_pBtnView)
        m_pUi->m_pStackLeft->setCurrentWidget(m_pUi->m_pWidgetView);
    else if (tab == m_pUi->m_pBtnPTZ)
        m_pUi->m_pStackLeft->setCurrentWidget(m_pUi->m_pWidgetPTZ);
}

void KTPreview::SearchFilter()
{
    if (m_pTreeProxy == nullptr)
        return;
    // FixedString makes characters such as a dot or a bracket match literally instead of acting as
    // a pattern. The tree is expanded afterwards so that matches inside closed groups can be seen.
    m_pTreeProxy->setMatchRegExp(QRegExp(m_pUi->m_FilterEdit->text(), Qt::CaseInsensitive, QRegExp::FixedString));
    m_pTreeProxy->refilter();
    m_pUi->m_pGroupTree->expandAll();
}

// Tree menu.

ktItemData *KTPreview::currentTreeItem() const
{
    if (m_pTreeProxy == nullptr)
        return nullptr;
    ktTreeModel *model = Model_ServiceLocator::getTreeModel();
    if (model == nullptr)
        return nullptr;
    // The view's index belongs to the proxy, while itemFromIndex works on the source model, hence
    // the mapping. Nothing selected gives an invalid index and so a null item.
    const QModelIndex index = m_pTreeProxy->mapToSource(m_pUi->m_pGroupTree->currentIndex());
    if (!index.isValid())
        return nullptr;
    return model->itemFromIndex(index);
}

// The playback page is opened first and then looked up, both by method name on the main window, so
// a renamed method there fails at run time, not at build time. If the current tree item is no
// group, the page still opens, without a device handed over. page stays null if the lookup does
// not run.
void KTPreview::OnPlayback()
{
    QObject *window = Model_ServiceLocator::getMainWindow();
    if (window == nullptr)
        return;
    QMetaObject::invokeMethod(window, "openSubWindow", Q_ARG(int, 1), Q_ARG(bool, true));
    auto *group = qobject_cast<ktGroupData *>(currentGroupItem());
    if (group == nullptr)
        return;
    QWidget *page = nullptr;
    QMetaObject::invokeMethod(window, "findPage", Q_RETURN_ARG(QWidget *, page),
                              Q_ARG(QString, QStringLiteral("Remote_PlayBack")));
    if (auto *playback = qobject_cast<Widget_Playback *>(page))
        playback->openDragDevResp(group);
}

void KTPreview::refreshChannelNames()
{
    ktItemData *item = currentGroupItem();
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    if (item == nullptr || devices == nullptr)
        return;
    // The item's id is taken as the device's record id. An item that matches no device record is
    // passed over.
    if (DeviceIteminfo *device = devices->findDeviceByRecord(qint64(item->id())))
        device->queryChannelNames(1);
}

// Layouts.

void KTPreview::showLayoutMenu()
{
    if (m_controls.layoutMenuAllLayouts)
        m_pLayoutMenu->setMaxScreenCount(128);
    QToolButton *button = m_pUi->m_pBtnLayout;
    const QPoint topLeft = button->mapToGlobal(QPoint(0, 0));
    m_pLayoutMenu->move(topLeft.x() + button->width() - m_pLayoutMenu->width(),
                        topLeft.y() - m_pLayoutMenu->height());
    if (m_controls.layoutMenuAllLayouts)
        m_pLayoutMenu->showCustomButtons();
    m_pLayoutMenu->show();
}

void KTPreview::HideLayoutMenu()
{
    m_pLayoutMenu->hide();
}

// The single way for the page to change the layout; an index outside the manager's list changes
// nothing. In device login the stream rules run first, since they may click the sub stream button
// and so switch the grid's stream before it takes on the new layout.
void KTPreview::switchScreenLayout(int index)
{
    KTVideoScreenLayoutManager *layouts = KTVideoScreenLayoutManager::instance();
    if (layouts == nullptr || index < 0 || index >= layouts->layoutCount())
        return;
    if (deviceLoginMode != 0)
        applyLayoutStreamRules(index);
    m_nLayoutIndex = index;
    m_pVideoScreen->setScreenLayout(layouts->layoutAt(index));
}

// Picks the smallest preset with room for chCount windows. A request for 5 gives index 2, which
// has 6 windows; 10 gives index 5, the first of the two layouts with 10. For 65 the answer is
// index 18 when the 128 layout is offered; otherwise the loop runs out and the layout stays as it
// is.
void KTPreview::ChangeScreenLayoutRequest(int chCount)
{
    for (int i = 0; i < m_windowCounts.size(); ++i) {
        if (m_windowCounts.at(i) >= chCount) {
            switchScreenLayout(i);
            return;
        }
    }
}

void KTPreview::changeCurLayoutIndex(int index)
{
    // Only records the index the grid reports. Going through switchScreenLayout here would set a
    // layout on the grid again in answer to its own signal.
    m_nLayoutIndex = index;
}

// Pages.

void KTPreview::updatePageInfoRequest(int current, int total)
{
    m_nPageCount = qMax(1, total);
    m_pUi->m_pEditPage->setText(QString::number(current + 1));
    m_pUi->m_pLabPage->setText(QStringLiteral("/%1").arg(total));
}

void KTPreview::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        bool ok = false;
        // Empty text makes ok false and leads to the same notice as zero. Otherwise the number is
        // clamped and turned back to count from 0: with 5 pages, typing 3 shows page 2 and typing
        // 9 shows page 4.
        const int page = m_pUi->m_pEditPage->text().toInt(&ok, 10);
        if (!ok || page <= 0) {
            if (Model_MsgHelper *notices = Model_MsgHelper::instance())
                notices->showResultMessage(LanguageTable::text(195), NoticeKind::Failure);
        } else {
            // A page past the last one would make the grid build cells up
            // to it: the last page is as far as it goes.
            m_pVideoScreen->showPage(qMin(page, m_nPageCount) - 1);
        }
    }
    // The event is ignored even after a page change, so the parent widget gets to see each key
    // too.
    event->ignore();
}

// Face strip.

void KTPreview::OnShowFaceClicked()
{
    // The panel pointer may be null, which counts as hidden, so a first click asks the grid to
    // show it. As with the fold button, the icon names the next action.
    const bool hidden = m_pVideoScreen->faceAlarmPanel() == nullptr
                        || m_pVideoScreen->faceAlarmPanel()->isHidden();
    if (hidden) {
        m_pUi->m_pShowFace->setIcon(KTPreviewLook::svgIcon("preview/hideFace"));
        m_pVideoScreen->setFacePanelVisible(true);
    } else {
        m_pUi->m_pShowFace->setIcon(KTPreviewLook::svgIcon("preview/showFace"));
        m_pVideoScreen->setFacePanelVisible(false);
    }
}

void KTPreview::UpdataStrip(bool bIcon)
{
    // True means that the strip is closed, so the icon offers to show it.
    m_pUi->m_pShowFace->setIcon(KTPreviewLook::svgIcon(bIcon ? "preview/showFace" : "preview/hideFace"));
}

void KTPreview::updateShowFaceButton()
{
    m_pUi->m_pShowFace->setVisible(LocalConfig::instance()->faceReportSwitch);
}

// Other reactions to the grid.

void KTPreview::updateDevStalkStatus()
{
    // Device talk is offered only while no cell talks to its channel.
    bool cellTalks = false;
    for (const PreviewVideoFrame *frame : m_pVideoScreen->cells()) {
        if (frame->video() != nullptr && frame->video()->isTalking())
            cellTalks = true;
    }
    m_pUi->m_pBtnDevTalk->setEnabled(!cellTalks);
}

void KTPreview::ActivatePreview()
{
    activateWindow();
}

void KTPreview::openPreviewForDevLogin(int chNo)
{
    // Only chNo -1 is acted on, and only once for the page's life. The flag is raised after the
    // visibility test, so a signal that comes while the window is hidden does not use up the one
    // automatic opening.
    if (chNo != -1 || m_bDevLoginAllOpened || !window()->isVisible())
        return;
    m_bDevLoginAllOpened = true;
    m_pVideoScreen->openDevAllPreview(true, true);
}

// The handlers are asked in turn and the first to return true ends the search, so each must return
// false for events that are not its own or the later ones never see theirs.
void KTPreview::customEvent(QEvent *event)
{
    // Device replies posted to the page: lens modes, lights and talk each take
    // what is theirs.
    if (lensParamEvent(event) || lightParamEvent(event) || talkEvent(event))
        return;
    QFrame::customEvent(event);
}

// current cell, streams and controls

#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupchtable.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewcellregistry.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/grid/videocontrolbarmanager.h"
#include "preview/panels/previewtree.h"
#include "preview/previewvideo/previewvideo.h"
#include "preview/ptz/previewptz.h"
#include "preview/ptz/ptzcontrolwidget.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/inputs/previewdevlist.h"
#include "widgets/video/ktvolumewidget.h"

#include <QAction>
#include <QFrame>
#include <QJsonObject>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace KTPreviewControls {

// Stream types of the buttons, the menus and the cells.
enum { MainStream = 0, SubStream = 1, MobileStream = 2 };

// Tree item types: a group or device node, a channel.
enum { GroupItem = 3, ChannelItem = 4 };

void showNotice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showResultMessage(LanguageTable::text(textId), kind);
}

// Null in client login, so a null test on the result also serves as a test of the login mode.
// mainStream() depends on this to apply the device's stream limit in device login only.
DeviceIteminfo *loginDevice()
{
    return deviceLoginMode != 0 ? Model_ServiceLocator::getLoginDevice() : nullptr;
}

KTDevParamWrap *paramWrapOf(DeviceIteminfo *device)
{
    return device != nullptr ? device->m_ParamWrap : nullptr;
}

// The window count of a layout index: the page's list for the presets, the
// layout itself for the custom layouts past its end; 0 for no layout.
int windowCountOf(const QVector<int> &windowCounts, int index)
{
    // Index 3 gives 8 from the list. Without the 128 layout the list ends at index 17, so index 18
    // is already answered by the layout manager.
    if (index >= 0 && index < windowCounts.size())
        return windowCounts.at(index);
    KTVideoScreenLayoutManager *layouts = KTVideoScreenLayoutManager::instance();
    KTVideoScreenLayout *layout = layouts != nullptr ? layouts->layoutAt(index) : nullptr;
    return layout != nullptr ? layout->windowCount() : 0;
}

} // namespace KTPreviewControls

ktChannelData *KTPreview::currentChannel() const
{
    return m_pCurChannel;
}

PreviewVideo *KTPreview::currentVideo() const
{
    // setChannelNull clears the channel but keeps this cell pointer, so a cell here does not imply
    // a current channel.
    return m_pCurVideo;
}

// The stream buttons' texts of device login and their relay rule.
void KTPreview::initStreamControls()
{
    DeviceIteminfo *device = KTPreviewControls::loginDevice();
    if (device == nullptr)
        return;
    KTDevParamWrap *wrap = KTPreviewControls::paramWrapOf(device);
    // Some devices call their streams HD and SD; these two labels are fixed, while the others come
    // from the language table.
    const bool hdSd = wrap != nullptr && wrap->useHdSdStreamNames();
    m_pUi->m_pBtnMainStream->setText(hdSd ? QStringLiteral("HD") : LanguageTable::text(839));
    m_pUi->m_pBtnSubStream->setText(hdSd ? QStringLiteral("SD") : LanguageTable::text(840));
    m_pUi->m_pBtnMobileStream->setText(LanguageTable::text(884));
    connect(device, &DeviceIteminfo::setRelayModeStream, this, &KTPreview::doRelayModeStream);
}

// The stream the grid opens channels in at start.
void KTPreview::initStreamChoice()
{
    const int type = m_controls.initialStream;
    QToolButton *button = type == KTPreviewControls::MainStream ? m_pUi->m_pBtnMainStream : m_pUi->m_pBtnSubStream;
    // setChecked does not emit clicked, so streamButtonClicked does not run. The grid and
    // previewStreamType are therefore set here explicitly.
    button->setChecked(true);
    if (m_pVideoScreen != nullptr)
        m_pVideoScreen->switchPageStream(type);
    previewStreamType = type;
}

// Connections of the stream, scale, open, stop and sound controls, and of the
// grid's and the tree's current-cell requests.
void KTPreview::connectCurrentCellControls()
{
    // The scale chooser's items, before it reports changes.
    KTXPComboBox *scale = m_pUi->m_pComSwitchScale;
    scale->clear();
    // Adding the first item to an empty combo box makes it current and emits currentIndexChanged,
    // which is why the connection follows. The item's position is what OnSwitchVideoScale
    // receives, 0 to 3, so the order of the texts must not change on its own.
    scale->addItems({LanguageTable::text(885), LanguageTable::text(886), QStringLiteral("4:3"),
                     QStringLiteral("16:9")});
    connect(scale, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &KTPreview::OnSwitchScaleChange);

    const QList<QToolButton *> streamButtons = {m_pUi->m_pBtnMainStream, m_pUi->m_pBtnSubStream,
                                                m_pUi->m_pBtnMobileStream};
    // The position in the list is the stream type: main 0, sub 1, mobile 2. Each lambda copies its
    // own type.
    for (int type = 0; type < streamButtons.size(); ++type)
        connect(streamButtons.at(type), &QToolButton::clicked, this, [this, type] { streamButtonClicked(type); });
    connect(m_pUi->m_pBtnOpenAll, &QToolButton::clicked, this, &KTPreview::doOpenAllClicked);
    connect(m_pUi->m_pBtnStopAll, &QToolButton::clicked, this, &KTPreview::stopAllAndTour);
    connect(m_pUi->m_pBtnVolume, &QToolButton::clicked, this, &KTPreview::doSoundButtonClicked);
    connect(m_pUi->m_peasyMode, &QToolButton::clicked, this, &KTPreview::doSimpleModeClicked);
    connect(m_pUi->m_volWid, &KtVolumeWidget::setVolumeReq, this, &KTPreview::setVolumeResp);
    connect(m_pUi->m_volWid, &KtVolumeWidget::SoundControlReq, this, &KTPreview::setSoundResp);

    PreviewTree *tree = m_pUi->m_pGroupTree;
    connect(tree, &QTreeView::clicked, this, &KTPreview::syncCurrentVideo);
    connect(tree, &QTreeView::doubleClicked, this, &KTPreview::OnTreeItemDbClick);
    connect(tree->mainStreamAllAction(), &QAction::triggered, this, &KTPreview::mainStreamAll);
    connect(tree->subStreamAllAction(), &QAction::triggered, this, &KTPreview::subStreamAll);
    connect(tree->openAllAction(), &QAction::triggered, this, &KTPreview::openAllChannel);
    connect(tree->closeAllAction(), &QAction::triggered, this, &KTPreview::closeAllChannel);
    // qOverload<> selects the variant without arguments, which works on the menu's channel; the
    // variant taking a channel is for callers that already have one.
    connect(tree->mainStreamAction(), &QAction::triggered, this, qOverload<>(&KTPreview::mainStream));
    connect(tree->subStreamAction(), &QAction::triggered, this, qOverload<>(&KTPreview::subStream));
    connect(tree->mobileStreamAction(), &QAction::triggered, this, qOverload<>(&KTPreview::mobileStream));

    PreviewDevList *list = m_pUi->m_pListCh;
    connect(list, &QListWidget::itemClicked, this, &KTPreview::OnChListItemClick);
    connect(list, &QListWidget::itemDoubleClicked, this, &KTPreview::OnChListItemDbClick);
    connect(list->mainStreamAction(), &QAction::triggered, this, qOverload<>(&KTPreview::mainStream));
    connect(list->subStreamAction(), &QAction::triggered, this, qOverload<>(&KTPreview::subStream));
    connect(list->mobileStreamAction(), &QAction::triggered, this, qOverload<>(&KTPreview::mobileStream));

    if (m_pVideoScreen != nullptr) {
        connect(m_pVideoScreen, &KTVideoScreen::curVideoStatusChanged, this, &KTPreview::doCurVideoStatusChanged);
        connect(m_pVideoScreen, &KTVideoScreen::syncGroupTreeRequest, this, &KTPreview::doSyncGroupTreeRequest);
        connect(m_pVideoScreen, &KTVideoScreen::syncChannelReq, this, &KTPreview::doSyncChannelReq);
        connect(m_pVideoScreen, &KTVideoScreen::updateStreamBtnStatusReq, this,
                &KTPreview::UpdateStreamBtnStatusRsp);
        connect(m_pVideoScreen, &KTVideoScreen::updata4kStreamType, this, &KTPreview::doUpdata4kStreamType);
        connect(m_pVideoScreen, &KTVideoScreen::stopAllPreviewClicked, this, &KTPreview::doStopAllPreviewClicked);
        connect(m_pVideoScreen, &KTVideoScreen::sendHideFinished, this, &KTPreview::doHideFinished);
    }
}

// Device-login mode: the stream buttons follow the new layout index.
void KTPreview::applyLayoutStreamRules(int index)
{
    const int windows = KTPreviewControls::windowCountOf(m_windowCounts, index);
    applyStreamButtonChange(streamButtonsForLayout(buildBrand(), loginDeviceFacts(), index, windows));
}

// Carries out a decision of the stream rules; unset parts leave the buttons alone. chooseSubStream
// clicks, so the grid really changes its stream through streamButtonClicked, whereas
// checkMainStream and checkSubStream only change which button looks pressed. The click comes
// first, and the enabled state and marks are settled after it.
void KTPreview::applyStreamButtonChange(const StreamButtonChange &change)
{
    if (change.chooseSubStream)
        m_pUi->m_pBtnSubStream->click();
    if (change.mainStreamEnabled)
        m_pUi->m_pBtnMainStream->setEnabled(*change.mainStreamEnabled);
    if (change.checkMainStream)
        m_pUi->m_pBtnMainStream->setChecked(true);
    if (change.checkSubStream)
        m_pUi->m_pBtnSubStream->setChecked(true);
}

void KTPreview::streamButtonClicked(int type)
{
    // type is used as an index without a range test, so it must be 0, 1 or 2.
    const QList<QToolButton *> buttons = {m_pUi->m_pBtnMainStream, m_pUi->m_pBtnSubStream,
                                          m_pUi->m_pBtnMobileStream};
    buttons.at(type)->setChecked(true);
    if (m_pVideoScreen != nullptr)
        m_pVideoScreen->switchPageStream(type);
    previewStreamType = type;
}

// Entering relay mode bars the main stream and moves each cell with a channel to the sub stream.
// Leaving it only enables the button again; the cells stay on the sub stream until someone changes
// them.
void KTPreview::doRelayModeStream(bool bRelayMode)
{
    m_pUi->m_pBtnMainStream->setEnabled(!bRelayMode);
    if (!bRelayMode || m_pVideoScreen == nullptr)
        return;
    for (PreviewVideoFrame *frame : m_pVideoScreen->cells()) {
        PreviewVideo *video = frame != nullptr ? frame->video() : nullptr;
        if (video != nullptr && video->channel() != nullptr)
            video->switchStreamType(KTPreviewControls::SubStream);
    }
}

// Unlike applyLayoutStreamRules, which looks at the layout about to be set, this uses the layout
// already in force, together with whether the grid now shows one cell.
void KTPreview::UpdateStreamBtnStatusRsp(bool bLayoutOne)
{
    const int windows = KTPreviewControls::windowCountOf(m_windowCounts, m_nLayoutIndex);
    applyStreamButtonChange(
        streamButtonsForGridView(loginMode(), buildBrand(), loginDeviceFacts(), bLayoutOne, windows));
}

void KTPreview::doUpdata4kStreamType()
{
    // The device facts are read before m_ForceSubStream is raised below, so the rule judges the
    // state as it was before this change.
    const StreamButtonChange change = streamButtonsFor4kChannel(buildBrand(), loginDeviceFacts(), m_nLayoutIndex);
    applyStreamButtonChange(change);
    if (KTDevParamWrap *wrap = KTPreviewControls::paramWrapOf(KTPreviewControls::loginDevice());
        wrap != nullptr && change.startForcingSubStream)
        wrap->m_ForceSubStream = true;
}

// Takes no account of the device's main stream limit; that test sits in the variant for the menu.
void KTPreview::mainStream(ktChannelData *ch)
{
    changeChannelStream(ch, KTPreviewControls::MainStream);
}

void KTPreview::mainStream()
{
    ktChannelData *ch = menuChannel();
    if (ch == nullptr)
        return;
    DeviceIteminfo *device = KTPreviewControls::loginDevice();
    // The login device allows only so many main streams at once.
    if (device != nullptr && device->m_PreviewNum > 0
        && PreviewVideo::mainStreamCount() >= device->m_PreviewNum) {
        KTPreviewControls::showNotice(284, NoticeKind::Information);
        return;
    }
    changeChannelStream(ch, KTPreviewControls::MainStream);
}

void KTPreview::subStream(ktChannelData *ch)
{
    changeChannelStream(ch, KTPreviewControls::SubStream);
}

void KTPreview::subStream()
{
    changeChannelStream(menuChannel(), KTPreviewControls::SubStream);
}

void KTPreview::mobileStream(ktChannelData *ch)
{
    changeChannelStream(ch, KTPreviewControls::MobileStream);
}

void KTPreview::mobileStream()
{
    changeChannelStream(menuChannel(), KTPreviewControls::MobileStream);
}

// Changes a channel's stored stream type, saves it in client login, then moves the channel's
// cells. The steps depend on their order: the table writes the value already set in the channel,
// and a failed write puts the old value back and returns before a cell is touched. Null channels
// and a type already stored end at once, so callers may pass menuChannel() unchecked.
void KTPreview::changeChannelStream(ktChannelData *ch, int type)
{
    if (ch == nullptr || int(ch->m_streamType) == type)
        return;
    // What is stored can differ from what is asked. A channel that has a main stream only, asked
    // for type 1, is stored as 0, while its cells below are still asked for 1.
    int stored = type;
    KTDevParamWrap *wrap = KTPreviewControls::paramWrapOf(ch->device());
    if (type == KTPreviewControls::SubStream && wrap != nullptr && wrap->isMainStreamOnly(int(ch->m_channelNo)))
        stored = KTPreviewControls::MainStream;
    const qulonglong old = ch->m_streamType;
    ch->m_streamType = qulonglong(stored);
    if (deviceLoginMode == 0) {
        ktgroupChTable table;
        if (table.updateChannel(ch) != 1) {
            // Indexed by the requested type, so it needs one text for each of the three streams.
            static const int failureText[] = {237, 242, 239};
            KTPreviewControls::showNotice(failureText[type], NoticeKind::Failure);
            ch->m_streamType = old;
            return;
        }
    }
    // Every cell of the channel asks for the chosen stream; a cell without a
    // sub stream falls back by itself.
    for (PreviewVideo *cell : PreviewCellRegistry::previewCellsOfChannel(ch)) {
        if (cell == nullptr)
            break;
        cell->switchStreamType(type);
    }
}

ktChannelData *KTPreview::menuChannel() const
{
    // In device login the channel menu belongs to the flat list, in client login to the tree. The
    // tree part also rejects groups, so the result is null unless a channel is really selected.
    if (deviceLoginMode != 0)
        return m_pUi->m_pListCh != nullptr ? channelOfListRow(m_pUi->m_pListCh->currentRow()) : nullptr;
    ktItemData *item = currentTreeItem();
    if (item == nullptr || item->itemType() != KTPreviewControls::ChannelItem)
        return nullptr;
    return qobject_cast<ktChannelData *>(item);
}

ktItemData *KTPreview::currentGroupItem() const
{
    ktItemData *item = currentTreeItem();
    return item != nullptr && item->itemType() == KTPreviewControls::GroupItem ? item : nullptr;
}

// Accepts an index of either the proxy or the source model, since the tree view hands out proxy
// indexes. The model comparison after the mapping rejects an index of any other model, which
// itemFromIndex could not interpret.
ktChannelData *KTPreview::channelOfTreeIndex(const QModelIndex &index) const
{
    ktTreeModel *model = Model_ServiceLocator::getTreeModel();
    if (model == nullptr || !index.isValid())
        return nullptr;
    QModelIndex source = index;
    if (m_pTreeProxy != nullptr && index.model() == m_pTreeProxy)
        source = m_pTreeProxy->mapToSource(index);
    if (source.model() != model || model->itemTypeOf(source) != KTPreviewControls::ChannelItem)
        return nullptr;
    return qobject_cast<ktChannelData *>(model->itemFromIndex(source));
}

// A list row is used directly as the device's channel position, so the list must keep the device's
// channel order. Client login has no login device and gives null.
ktChannelData *KTPreview::channelOfListRow(int row) const
{
    DeviceIteminfo *device = KTPreviewControls::loginDevice();
    return device != nullptr ? device->channelAt(row) : nullptr;
}

void KTPreview::mainStreamAll()
{
    ktItemData *item = currentGroupItem();
    ktTreeModel *model = Model_ServiceLocator::getTreeModel();
    if (item == nullptr || model == nullptr)
        return;
    // Each channel is saved and switched on its own: one that fails shows its notice and keeps its
    // stream, and the loop goes on with the next. Channels already on the main stream are skipped
    // by changeChannelStream.
    for (ktChannelData *ch : model->channelsUnder(item))
        mainStream(ch);
}

void KTPreview::subStreamAll()
{
    ktItemData *item = currentGroupItem();
    ktTreeModel *model = Model_ServiceLocator::getTreeModel();
    if (item == nullptr || model == nullptr)
        return;
    for (ktChannelData *ch : model->channelsUnder(item))
        subStream(ch);
}

void KTPreview::OnSwitchScaleChange(int index)
{
    if (m_pVideoScreen != nullptr)
        m_pVideoScreen->OnSwitchVideoScale(index);
}

void KTPreview::doOpenAllClicked()
{
    if (m_pVideoScreen == nullptr)
        return;
    if (deviceLoginMode != 0)
        m_pVideoScreen->openDevAllPreview(false, false);
    else
        m_pVideoScreen->openAllPreview();
}

// Stops the pictures but leaves a running tour alone; stopAllAndTour is the variant that ends it
// as well.
void KTPreview::doStopAllClicked()
{
    ++m_viewRequest;
    if (m_pVideoScreen != nullptr)
        m_pVideoScreen->stopAllPreview();
    setSoundButtonOff();
}

void KTPreview::stopAllAndTour()
{
    if (m_pVideoScreen != nullptr) {
        PreviewVideoFrame *current = m_pVideoScreen->selectedVideo();
        // The sound flag is cleared while the selected cell still has its channel; after the stop
        // below this test could fail and the flag would remain set.
        if (current != nullptr && current->channel() != nullptr && current->video() != nullptr)
            current->video()->clearSoundFlag();
    }
    ++m_viewRequest;
    // The tour ends before the cells are stopped, so it is no longer running while they close.
    endTour();
    if (m_pVideoScreen != nullptr)
        m_pVideoScreen->stopAllPreview();
    setSoundButtonOff();
}

void KTPreview::doStopAllPreviewClicked()
{
    // Goes through the button so that the stop takes the same path as a user's click, including
    // the end of the tour, before the notice appears.
    m_pUi->m_pBtnStopAll->click();
    KTPreviewControls::showNotice(1462, NoticeKind::Failure);
}

void KTPreview::openAllChannel()
{
    ktItemData *item = currentGroupItem();
    if (item != nullptr && m_pVideoScreen != nullptr)
        m_pVideoScreen->openGroupRequest(item);
}

// Closes each cell that shows a channel of the group; the registry is not tied to the page's grid,
// so cells of another grid are closed too. The sound button is turned off only when the page's
// grid has no channel left, because a cell outside the group may still be current.
void KTPreview::closeAllChannel()
{
    ktItemData *item = currentGroupItem();
    ktTreeModel *model = Model_ServiceLocator::getTreeModel();
    if (item == nullptr || model == nullptr || m_pVideoScreen == nullptr)
        return;
    for (ktChannelData *ch : model->channelsUnder(item)) {
        for (PreviewVideo *cell : PreviewCellRegistry::previewCellsOfChannel(ch)) {
            if (cell != nullptr && cell->frame() != nullptr)
                cell->frame()->stopCellPreview(true);
        }
    }
    m_pVideoScreen->controlBarManager()->hideBar();
    if (m_pVideoScreen->hasNoChannel())
        setSoundButtonOff();
}

void KTPreview::doSoundButtonClicked()
{
    if (m_pVideoScreen == nullptr)
        return;
    m_pVideoScreen->controlBarManager()->hideBar();
    PreviewVideoFrame *frame = m_pVideoScreen->selectedVideo();
    ktChannelData *ch = frame != nullptr ? frame->channel() : nullptr;
    DeviceIteminfo *device = ch != nullptr ? ch->device() : nullptr;
    KTDevParamWrap *wrap = KTPreviewControls::paramWrapOf(device);
    // A wrap can only be reached through a frame, a channel and a device, so this one test covers
    // all four, and frame may be used below without another.
    if (wrap == nullptr)
        return;
    if (!wrap->supportSound()) {
        KTPreviewControls::showNotice(2201, NoticeKind::Information);
        return;
    }
    if (frame->video() == nullptr || !frame->video()->isPlaying())
        return;
    KtVolumeWidget *volume = m_pUi->m_volWid;
    // The sound, light and alarm pop-ups exclude one another, so opening this one closes the other
    // two. shown records that the pop-up is wanted, apart from whether it is visible now;
    // doCurVideoStatusChanged reads it to bring the pop-up back after a cell without a channel.
    if (volume->isHidden()) {
        volume->show();
        volume->shown = true;
        m_pUi->m_AudioAlarmWid->hide();
        m_pUi->m_AudioAlarmWid->shown = false;
        m_pUi->m_LightWid->hide();
        m_pUi->m_LightWid->shown = false;
    } else {
        volume->hide();
        volume->shown = false;
    }
}

void KTPreview::setSoundResp(bool bOpen)
{
    PreviewVideoFrame *frame = m_pVideoScreen != nullptr ? m_pVideoScreen->selectedVideo() : nullptr;
    if (frame == nullptr || frame->channel() == nullptr)
        return;
    frame->setSoundOn(bOpen);
    KTPreviewLook::setSprite(m_pUi->m_pBtnVolume, bOpen ? "preview/sound" : "preview/sound_off", 6, -1);
    // Opening the sound applies the slider's value at once, so the cell does not play at a level
    // that differs from the one displayed.
    if (bOpen && frame->video() != nullptr && frame->video()->isPlaying())
        frame->video()->setSoundVolume(m_pUi->m_volWid->slider()->value());
}

void KTPreview::setVolumeResp(int value)
{
    PreviewVideoFrame *frame = m_pVideoScreen != nullptr ? m_pVideoScreen->selectedVideo() : nullptr;
    if (frame != nullptr && frame->channel() != nullptr)
        frame->setSoundVolume(value);
}

void KTPreview::setSoundButtonOff()
{
    KTPreviewLook::setSprite(m_pUi->m_pBtnVolume, "preview/sound_off", 6, -1);
    m_pUi->m_pBtnVolume->setEnabled(false);
    // The wanted-visible mark stays, so the pop-up returns with the next
    // playing current cell.
    m_pUi->m_volWid->setSoundState(false, 25, 0, 100);
    m_pUi->m_volWid->hide();
}

void KTPreview::doSimpleModeClicked()
{
    SSToolButton *button = m_pUi->m_peasyMode;
    if (!m_bSimpleMode) {
        KTPreviewLook::setSprite(button, "preview/AlarmIcon_off", 6, -1, QStringLiteral("png"));
        // The button is locked while the grid hides its alarm icons and is released by
        // doHideFinished when the grid reports the end, so a second click cannot cut in. Switching
        // back does not lock it.
        button->setEnabled(false);
        m_bSimpleMode = true;
    } else {
        KTPreviewLook::setSprite(button, "preview/AlarmIcon", 6, -1, QStringLiteral("png"));
        m_bSimpleMode = false;
    }
    // Must follow the flag's change, since the new value is what the grid gets.
    if (m_pVideoScreen != nullptr)
        m_pVideoScreen->setAlarmIconsHidden(m_bSimpleMode);
}

void KTPreview::doHideFinished()
{
    m_pUi->m_peasyMode->setEnabled(true);
}

// Brings the page in line with a new current cell in a fixed order: forget the old light state,
// handle a missing channel, restore sound, show the light buttons, then move the signal links and
// the PTZ panels. Sound and lights depend on the frame's channel, the last part on the video's, so
// the early returns leave the later parts as they were.
void KTPreview::doCurVideoStatusChanged(PreviewVideoFrame *frame)
{
    KtVolumeWidget *volume = m_pUi->m_volWid;
    // The light state read for the last cell is no state of the new one.
    forgetFloodlightState();
    ktChannelData *ch = frame != nullptr ? frame->channel() : nullptr;
    if (ch == nullptr) {
        m_pUi->m_pBtnVolume->setEnabled(false);
        showLightButtons(cellLightButtonsFor(loginMode(), frame == nullptr ? CurrentCell::None
                                                                            : CurrentCell::WithoutChannel, {}));
        // With other cells still showing channels only the button is disabled; the sound state is
        // reset once the whole grid is empty.
        if (frame != nullptr && m_pVideoScreen != nullptr && m_pVideoScreen->hasNoChannel())
            setSoundButtonOff();
        // Hidden without touching shown, so the pop-up can return with the next cell that has a
        // channel.
        volume->hide();
        return;
    }

    m_pUi->m_pBtnVolume->setEnabled(true);
    if (volume->isHidden() && volume->shown)
        volume->show();
    PreviewVideo *video = frame->video();
    // The sound choice belongs to the page and not to a cell: if it was on, the new cell takes it
    // over at the slider's present level.
    if (volume->soundOn && video != nullptr && video->isPlaying()) {
        video->openSound();
        video->setSoundVolume(volume->slider()->value());
    }

    ChannelLights offered;
    // Outside device login offered keeps its defaults and the device is not asked about lights.
    if (const KTDevParamWrap *wrap = deviceLoginMode != 0 ? KTPreviewControls::paramWrapOf(ch->device()) : nullptr) {
        const int number = int(ch->m_channelNo);
        offered = {wrap->supportFloodLight(number), wrap->supportAudioAlarm(number),
                   wrap->supportRedBlueLight(number)};
    }
    const CellLightButtons lights = cellLightButtonsFor(loginMode(), CurrentCell::WithChannel, offered);
    showLightButtons(lights);
    // The light state was forgotten above, so it is asked for anew. Clicks still pending belonged
    // to the former cell and must not be applied to this one.
    if (lights.floodlight) {
        queryLightState();
        m_bLightClickPending = false;
        m_bRBLightClickPending = false;
    }

    if (video == nullptr || video->channel() == nullptr)
        return;
    // The old links go before the pointers are replaced. Afterwards the former cell and device
    // could no longer be found, and their signals would go on reaching the page as if they came
    // from the current cell.
    unlinkCurrentChannel();
    if (m_pCurVideo != nullptr)
        disconnect(m_pCurVideo, SIGNAL(SendClearChannelInfoSig()), this, SLOT(setChannelNull()));
    m_pCurChannel = video->channel();
    m_pCurVideo = video;
    DeviceIteminfo *device = m_pCurChannel->device();
    if (device == nullptr)
        return;
    // The device's m_IsHttps decides which way the panels are driven: 2 leads to the SDK, any
    // other value to HTTP requests.
    if (device->m_IsHttps == 2)
        retargetSdkPtzPanels(m_pCurChannel);
    else
        retargetHttpPtzPanels(m_pCurChannel);
}

void KTPreview::showLightButtons(const CellLightButtons &lights)
{
    m_pUi->m_pBtnLight->setVisible(lights.floodlight);
    m_pUi->m_pBtnBuzzer->setVisible(lights.siren);
    // Optional: with no value the red and blue light button keeps its present visibility, unlike
    // the two above, which are always set.
    if (lights.redBlueLight)
        m_pUi->m_pBtnRBLight->setVisible(*lights.redBlueLight);
}

// Works from the remembered device and wrap instead of the current channel, whose device may
// differ by now. Nulling both makes a second call do nothing. The signatures are strings checked
// only at run time and must match those in retargetHttpPtzPanels, or the links stay in place.
void KTPreview::unlinkCurrentChannel()
{
    if (m_pLinkedDevice != nullptr)
        disconnect(m_pLinkedDevice, SIGNAL(sendHttpObjSigPreviewPTZ(int,QJsonObject,int)), this,
                   SLOT(recHttpResp(int,QJsonObject,int)));
    if (m_pLinkedParamWrap != nullptr)
        disconnect(m_pLinkedParamWrap, SIGNAL(httpAlarmInfo(QJsonObject)), this,
                   SLOT(analysisHttpAlaram(QJsonObject)));
    m_pLinkedDevice = nullptr;
    m_pLinkedParamWrap = nullptr;
}

void KTPreview::retargetSdkPtzPanels(ktChannelData *ch)
{
    DeviceIteminfo *device = ch->device();
    KTDevParamWrap *wrap = KTPreviewControls::paramWrapOf(device);
    PTZControlWidget *ptz = m_pUi->m_pPtzControl;
    previewPTZ *lens = m_pUi->m_pPtzNewIPCControl;
    // Both panels are reused from cell to cell, so this first undoes what an HTTP channel may have
    // set, such as the lens panel's HTTP mode.
    ptz->setControlsVisible(true);
    ptz->setUtcProtocolVisible(false);
    lens->setLensButtonsVisible(true);
    lens->setHttpMode(false);

    const bool ptzShown = wrap != nullptr && wrap->isChannelPtzShown(int(ch->m_channelNo));
    // Auto focus is asked about only when PTZ is shown, and ptzShown is true only with a wrap, so
    // the call needs no null test of its own.
    const SdkPtzPanel panel = sdkPtzPanelFor(buildBrand(), ptzShown, ptzShown && wrap->supportAutoFocus() != 0);
    ptz->setEnabled(ptzShown);
    ptz->setPtzEnabled(ptzShown);
    ptz->setAfModeDisabled(!ptzShown);
    lens->setAfModeDisabled(!ptzShown);
    switch (panel) {
    case SdkPtzPanel::Disabled:
        // Leaves whichever panel is on screen where it is, disabled by the calls above, and skips
        // the cruise settings.
        return;
    case SdkPtzPanel::PtzWithLensModes:
        // The PTZ panel shows the lens modes, which the cell reads for it.
        if (m_pCurVideo != nullptr)
            m_pCurVideo->queryLensState(this);
        break;
    case SdkPtzPanel::Lens:
        ptz->hide();
        lens->show();
        // The lens panel is bound to this device before the refresh, which would otherwise work
        // with the former one.
        lens->bindParamWrap(wrap);
        lens->refresh();
        return;
    case SdkPtzPanel::Ptz:
        break;
    }
    ptz->show();
    // A Hikvision or Dahua recorder says nothing of its channels' PTZ: the
    // panel shows what the adapters carry, and the device refuses the rest.
    if (device->FactoryType == 1 || device->FactoryType == 2)
        ptz->applyPtzCapabilities(PtzRequests::vendorSdkCapabilities());
    ptz->setCruiseTimeRange(wrap->isIpc());
    // The dwell times are taken from the channel, so the panel shows those of the cell just
    // selected.
    ptz->setCruisePointTimes(ch->ptzPresetTimes);
    lens->hide();
}

// Enables both panels at once and then asks the device for the channel's PTZ range. Both device
// links are made before the request, so the reply finds its slot connected. They are remembered in
// m_pLinkedDevice and m_pLinkedParamWrap for unlinkCurrentChannel to undo.
void KTPreview::retargetHttpPtzPanels(ktChannelData *ch)
{
    DeviceIteminfo *device = ch->device();
    KTDevParamWrap *wrap = KTPreviewControls::paramWrapOf(device);
    PTZControlWidget *ptz = m_pUi->m_pPtzControl;
    ptz->setEnabled(true);
    ptz->setPtzEnabled(true);
    ptz->setAfModeDisabled(false);
    m_pUi->m_pPtzNewIPCControl->setAfModeDisabled(false);
    m_pUi->m_pPtzNewIPCControl->setHttpMode(true);

    connect(device, SIGNAL(sendHttpObjSigPreviewPTZ(int,QJsonObject,int)), this,
            SLOT(recHttpResp(int,QJsonObject,int)));
    m_pLinkedDevice = device;
    if (wrap != nullptr) {
        connect(wrap, SIGNAL(httpAlarmInfo(QJsonObject)), this, SLOT(analysisHttpAlaram(QJsonObject)));
        m_pLinkedParamWrap = wrap;
    }
    if (m_pCurVideo != nullptr)
        connect(m_pCurVideo, SIGNAL(SendClearChannelInfoSig()), this, SLOT(setChannelNull()));

    // Without an HTTP object no request can be sent; the panels stay enabled and the links stay in
    // place.
    if (device->m_httpObj == nullptr)
        return;
    QJsonObject data;
    data.insert(QStringLiteral("channel"), device->defaultChannelName(int(ch->m_channelNo)));
    QJsonObject body;
    body.insert(QStringLiteral("version"), QStringLiteral("1.0"));
    body.insert(QStringLiteral("data"), data);
    // Keeps the channel this request is about, because the reply comes later and another cell may
    // be current by then.
    m_pRangeChannel = ch;
    device->m_httpObj->postJson(QStringLiteral("/API/PreviewChannel/PTZ/Range"), body, PtzRequests::RangeIndex,
                                PtzRequests::HttpTimeoutSeconds, -1);
}

// Runs when the current cell gives up its channel. The links are cut first, so that no late reply
// or alarm is handled with a null current channel, and the light state read for that channel is
// dropped.
void KTPreview::setChannelNull()
{
    unlinkCurrentChannel();
    if (m_pCurVideo != nullptr)
        disconnect(m_pCurVideo, SIGNAL(SendClearChannelInfoSig()), this, SLOT(setChannelNull()));
    m_pCurChannel = nullptr;
    forgetFloodlightState();
}

void KTPreview::syncCurrentVideo(QModelIndex index)
{
    ktChannelData *ch = channelOfTreeIndex(index);
    // Clicking a group, or anything else that is no channel, clears the grid's selection.
    if (ch == nullptr) {
        if (m_pVideoScreen != nullptr)
            m_pVideoScreen->setSelectedVideo(nullptr);
        return;
    }
    selectCellOfChannel(ch);
}

void KTPreview::OnChListItemClick(QListWidgetItem *item)
{
    if (item == nullptr || m_pUi->m_pListCh == nullptr)
        return;
    ktChannelData *ch = channelOfListRow(m_pUi->m_pListCh->row(item));
    if (ch != nullptr)
        selectCellOfChannel(ch);
}

// Selects the first registered cell that shows the channel. That cell may sit in another grid; the
// page's grid then loses its selection, so that only one of the two grids has a selected cell, and
// the control bars of both are hidden. A channel shown nowhere also clears the selection.
void KTPreview::selectCellOfChannel(ktChannelData *ch)
{
    if (m_pVideoScreen == nullptr)
        return;
    PreviewVideo *cell = nullptr;
    for (PreviewVideo *entry : PreviewCellRegistry::previewCellsOfChannel(ch)) {
        if (entry != nullptr) {
            cell = entry;
            break;
        }
    }
    KTVideoScreen *grid = cell != nullptr ? cell->grid() : nullptr;
    if (cell == nullptr || cell->frame() == nullptr || grid == nullptr) {
        m_pVideoScreen->setSelectedVideo(nullptr);
        m_pVideoScreen->controlBarManager()->hideBar();
        return;
    }
    if (grid != m_pVideoScreen) {
        m_pVideoScreen->setSelectedVideo(nullptr);
        grid->setSelectedVideo(cell->frame());
        m_pVideoScreen->controlBarManager()->hideBar();
        grid->controlBarManager()->hideBar();
        return;
    }
    m_pVideoScreen->setSelectedVideo(cell->frame());
    m_pVideoScreen->controlBarManager()->hideBar();
}

void KTPreview::OnTreeItemDbClick(QModelIndex index)
{
    ktChannelData *ch = channelOfTreeIndex(index);
    if (ch != nullptr)
        openOrMaximiseChannel(ch, true);
}

void KTPreview::OnChListItemDbClick(QListWidgetItem *item)
{
    if (item == nullptr || m_pUi->m_pListCh == nullptr)
        return;
    ktChannelData *ch = channelOfListRow(m_pUi->m_pListCh->row(item));
    if (ch != nullptr)
        openOrMaximiseChannel(ch, false);
}

// Maximises or restores the channel's cell if it is playing, and opens the channel in the page's
// grid otherwise. pageGridOnly decides about cells elsewhere: for a channel playing only in a
// second grid, a double click in the tree, which passes true, opens it here, while one in the
// list, which passes false, acts on the cell in the second grid.
void KTPreview::openOrMaximiseChannel(ktChannelData *ch, bool pageGridOnly)
{
    if (m_pVideoScreen == nullptr)
        return;
    PreviewVideo *cell = nullptr;
    for (PreviewVideo *entry : PreviewCellRegistry::previewCellsOfChannel(ch)) {
        if (entry == nullptr)
            continue;
        if (!pageGridOnly || entry->grid() == m_pVideoScreen) {
            cell = entry;
            break;
        }
    }
    KTVideoScreen *grid = cell != nullptr ? cell->grid() : nullptr;
    // A cell that exists but is not playing does not qualify, so a double click on a stopped
    // channel opens it again instead of enlarging an empty picture.
    if (cell != nullptr && grid != nullptr && cell->frame() != nullptr && cell->isPlaying()) {
        grid->controlBarManager()->hideBar();
        // The grid maximises its selected cell: make it this channel's cell.
        if (grid->selectedVideo() != cell->frame())
            grid->setSelectedVideo(cell->frame());
        grid->maxmizeOrRestoreVideo(false);
        return;
    }
    m_pVideoScreen->openChannel(ch);
    // If the channel now has a cell, the page's controls are refreshed directly, so they fit the
    // selected cell even if the grid sent no change of its own.
    const QList<PreviewVideo *> cells = PreviewCellRegistry::previewCellsOfChannel(ch);
    if (!cells.isEmpty() && cells.first() != nullptr)
        doCurVideoStatusChanged(m_pVideoScreen->selectedVideo());
}

void KTPreview::doSyncGroupTreeRequest(QModelIndex index)
{
    PreviewTree *tree = m_pUi->m_pGroupTree;
    // The request carries an index of the source model. Anything else, or no proxy as in device
    // login, clears the tree's selection so that it does not point at a former cell's channel.
    if (!index.isValid() || m_pTreeProxy == nullptr || index.model() != m_pTreeProxy->sourceModel()) {
        tree->clearSelection();
        return;
    }
    // The mapped index is invalid when the search currently filters the row out; the tree then has
    // no current item.
    const QModelIndex shown = m_pTreeProxy->mapFromSource(index);
    tree->setCurrentIndex(shown);
    tree->scrollTo(shown, QAbstractItemView::EnsureVisible);
}

void KTPreview::doSyncChannelReq(int row)
{
    PreviewDevList *list = m_pUi->m_pListCh;
    // The row comes from outside, so it is checked against the list; -1 leaves the selection as it
    // is.
    if (list != nullptr && row >= 0 && row < list->count())
        list->setCurrentRow(row);
}

bool KTPreview::isBrand001ProductA(const QString &productName)
{
    // No product of the build needs the special rules yet.
    static const QStringList productA;
    // As with isSpecialBrand001Product, an unnamed product never matches, and the empty list gives
    // false for any name.
    return !productName.isEmpty() && productA.contains(productName);
}
