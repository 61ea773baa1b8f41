#include "preview/ktpreview.h"

#include "preview/ktpreviewui.h"

#include <QKeyEvent>

int previewStreamType = 1;

KTPreview::KTPreview(QWidget *parent)
    : QFrame(parent)
{
    m_pUi = new KTPreviewUi;
    m_pUi->setupUi(this);
    m_pUi->retranslateUi(this);
    initControls();
    initStreamControls();
    initStreamChoice();
    initLook();
    initConnections();
    connectCurrentCellControls();
}

KTPreview::~KTPreview()
{
    delete m_pUi;
}

void KTPreview::initControls()
{
    m_windowCounts = {1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16, 17, 19, 22, 25, 32, 48, 64};
}

void KTPreview::initLook() {}
void KTPreview::initConnections() {}
void KTPreview::initDeviceLoginControls() {}
bool KTPreview::isSpecialBrand001Product(const QString &) { return false; }
ktItemData *KTPreview::currentTreeItem() const { return nullptr; }
void KTPreview::connectGrid() {}
bool KTPreview::faceStripAllowed() const { return false; }

void KTPreview::setPreviewSuspended(bool) {}
void KTPreview::setSoundSuspended(bool) {}
void KTPreview::setControlBarState(int) {}
void KTPreview::saveViewState(MainViewStatus &status) { status.screenIndex = m_nLayoutIndex; }
void KTPreview::restoreViewState(const MainViewStatus &status) { switchScreenLayout(status.screenIndex); }
void KTPreview::closeDetachedGrid() {}
int KTPreview::faceStripLeft() const { return 0; }
void KTPreview::syncChannelList(const QList<ktChannelData *> &) {}

void KTPreview::OnBtnShowOrHide() {}
void KTPreview::OnLeftCurWidgetChange() {}
void KTPreview::SearchFilter() {}
void KTPreview::OnPlayback() {}
void KTPreview::showLayoutMenu() {}
void KTPreview::HideLayoutMenu() {}

void KTPreview::switchScreenLayout(int index)
{
    if (index < 0 || index >= m_windowCounts.size())
        return;
    m_nLayoutIndex = index;
}

void KTPreview::ChangeScreenLayoutRequest(int) {}
void KTPreview::changeCurLayoutIndex(int index) { m_nLayoutIndex = index; }
void KTPreview::updatePageInfoRequest(int, int total) { m_nPageCount = total; }
void KTPreview::UpdataStrip(bool) {}
void KTPreview::updateDevStalkStatus() {}
void KTPreview::ActivatePreview() {}
void KTPreview::refreshChannelNames() {}
void KTPreview::OnShowFaceClicked() {}
void KTPreview::updateShowFaceButton() {}
void KTPreview::openPreviewForDevLogin(int) {}

void KTPreview::OnSwitchBtnClick() {}
void KTPreview::OnTimeOut() {}
void KTPreview::OnPlanOPRsp(qlonglong, QString, int) {}
void KTPreview::openViewDbClick(ktTreeItem *) {}
void KTPreview::OnAddViewClicked() {}
void KTPreview::OnLightOrBuzzerBtnClick() {}
void KTPreview::OnUpdateFloodLightBtnStaus(QJsonObject) {}
void KTPreview::setLightValueResp(int) {}
void KTPreview::setLightResp(bool) {}
void KTPreview::setAudioAlarmValueResp(int) {}
void KTPreview::setAudioAlarmResp(bool) {}
void KTPreview::onBtnRBLightClicked() {}
void KTPreview::analysisHttpAlaram(QJsonObject) {}
void KTPreview::recHttpResp(int, QJsonObject, int) {}
void KTPreview::devTalkClicked() {}
void KTPreview::devUSBControl() {}

void KTPreview::keyPressEvent(QKeyEvent *event)
{
    event->ignore();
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
#include "preview/ktvideoscreen.h"
#include "preview/previewcellregistry.h"
#include "preview/previewdevlist.h"
#include "preview/previewvideo/previewvideo.h"
#include "preview/previewvideoframe.h"
#include "preview/videocontrolbarmanager.h"
#include "storage/localconfig.h"
#include "widgets/ktvolumewidget.h"
#include "widgets/ktxpcombobox.h"
#include "widgets/model_msghelper.h"
#include "widgets/sstoolbutton.h"

#include <QButtonGroup>
#include <QFrame>
#include <QJsonObject>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace KTPreviewControls {

// Stream types of the buttons, the menus and the cells.
enum { MainStream = 0, SubStream = 1, MobileStream = 2 };

// Tree item types: a group or device node, a channel.
enum { GroupItem = 3, ChannelItem = 4 };

void showNotice(int textId)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(LanguageTable::text(textId));
}

// A bottom-bar button's state pictures: 48-pixel slices along the width.
void setSprite(SSToolButton *button, const QString &name, const QString &format = QStringLiteral("png"))
{
    if (button != nullptr)
        button->setStateImage(skinImagePath(name, true, format), 3, 48, 6, 0);
}

DeviceIteminfo *loginDevice()
{
    return deviceLoginMode != 0 ? Model_ServiceLocator::getLoginDevice() : nullptr;
}

KTDevParamWrap *paramWrapOf(DeviceIteminfo *device)
{
    return device != nullptr ? device->m_ParamWrap : nullptr;
}

bool inRelayMode(const DeviceIteminfo *device)
{
    return device != nullptr && device->m_bRelayMode != 0;
}

} // namespace KTPreviewControls

ktChannelData *KTPreview::currentChannel() const
{
    return m_pCurChannel;
}

PreviewVideo *KTPreview::currentVideo() const
{
    return m_pCurVideo;
}

// The stream buttons of device login, their relay rule and the scale chooser.
void KTPreview::initStreamControls()
{
    KTXPComboBox *scale = m_pUi->m_pComSwitchScale;
    if (scale != nullptr) {
        const QSignalBlocker blocker(scale);
        scale->clear();
        scale->addItems({LanguageTable::text(885), LanguageTable::text(886), QStringLiteral("4:3"),
                         QStringLiteral("16:9")});
    }

    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(m_pUi->m_pBtnMainStream, KTPreviewControls::MainStream);
    group->addButton(m_pUi->m_pBtnSubStream, KTPreviewControls::SubStream);
    group->addButton(m_pUi->m_pBtnMobileStream, KTPreviewControls::MobileStream);
    for (QAbstractButton *button : group->buttons())
        button->setObjectName(QStringLiteral("streamBtn"));

    DeviceIteminfo *device = KTPreviewControls::loginDevice();
    if (device == nullptr)
        return;
    KTDevParamWrap *wrap = KTPreviewControls::paramWrapOf(device);
    const bool hdSd = wrap != nullptr && wrap->useHdSdStreamNames();
    m_pUi->m_pBtnMainStream->setText(hdSd ? QStringLiteral("HD") : LanguageTable::text(839));
    m_pUi->m_pBtnSubStream->setText(hdSd ? QStringLiteral("SD") : LanguageTable::text(840));
    m_pUi->m_pBtnMobileStream->setText(LanguageTable::text(884));

    const bool noIpChannels = device->m_DevKind != 3 && device->m_DevKind != 4
                              && device->ChannelNum == device->AnalogNum;
    const bool ipcWithoutMobile = device->isIpc() && (wrap == nullptr || !wrap->supportMobileStream(0));
    const bool lowType = wrap != nullptr && wrap->isLowTypeSeries();
    if (noIpChannels || ipcWithoutMobile || lowType)
        m_pUi->m_pBtnMobileStream->hide();

    if (isBrand001()) {
        if (lowType)
            m_pUi->m_pBtnOpenAll->hide();
        if (isSpecialBrand001Product(loginProductName())) {
            m_pUi->m_pBtnMainStream->hide();
            m_pUi->m_pBtnSubStream->hide();
            m_pUi->m_pBtnMobileStream->hide();
        } else if (KTPreviewControls::inRelayMode(device)) {
            m_pUi->m_pBtnMainStream->setEnabled(false);
        }
    }
    connect(device, &DeviceIteminfo::setRelayModeStream, this, &KTPreview::doRelayModeStream);
}

// The stream the grid opens channels in at start.
void KTPreview::initStreamChoice()
{
    int type = KTPreviewControls::SubStream;
    DeviceIteminfo *device = KTPreviewControls::loginDevice();
    if (device != nullptr) {
        const QString product = loginProductName();
        if (device->isIpc() || (isBrand001() && isSpecialBrand001Product(product)))
            type = KTPreviewControls::MainStream;
        if (isBrand001() && KTPreviewControls::paramWrapOf(device) != nullptr && !isBrand001ProductA(product)
            && KTPreviewControls::inRelayMode(device))
            type = KTPreviewControls::SubStream;
    }
    QToolButton *button = type == KTPreviewControls::MainStream ? m_pUi->m_pBtnMainStream : m_pUi->m_pBtnSubStream;
    button->setChecked(true);
    if (m_pVideoScreen != nullptr)
        m_pVideoScreen->switchPageStream(type);
    previewStreamType = type;
}

// Connections of the stream, scale, open, stop and sound controls, and of the
// grid's and the tree's current-cell requests.
void KTPreview::connectCurrentCellControls()
{
    if (auto *group = m_pUi->m_pBtnMainStream->group())
        connect(group, &QButtonGroup::idClicked, this, &KTPreview::streamButtonClicked);
    connect(m_pUi->m_pBtnOpenAll, &QToolButton::clicked, this, &KTPreview::doOpenAllClicked);
    connect(m_pUi->m_pBtnStopAll, &QToolButton::clicked, this, &KTPreview::stopAllAndTour);
    connect(m_pUi->m_pBtnVolume, &QToolButton::clicked, this, &KTPreview::doSoundButtonClicked);
    connect(m_pUi->m_peasyMode, &QToolButton::clicked, this, &KTPreview::doSimpleModeClicked);
    connect(m_pUi->m_pComSwitchScale, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KTPreview::OnSwitchScaleChange);
    connect(m_pUi->m_volWid, &KtVolumeWidget::setVolumeReq, this, &KTPreview::setVolumeResp);
    connect(m_pUi->m_volWid, &KtVolumeWidget::SoundControlReq, this, &KTPreview::setSoundResp);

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
    DeviceIteminfo *device = KTPreviewControls::loginDevice();
    if (device == nullptr || index < 0 || index >= m_windowCounts.size())
        return;
    const QString product = loginProductName();
    QToolButton *mainButton = m_pUi->m_pBtnMainStream;
    if (device->m_bHasPreviewNum) {
        if (device->m_PreviewNum < m_windowCounts.at(index))
            mainButton->setEnabled(false);
        else if (!(isBrand001() && KTPreviewControls::inRelayMode(device)))
            mainButton->setEnabled(true);
        else if (isBrand001ProductA(product))
            mainButton->setEnabled(true);
    }
    KTDevParamWrap *wrap = KTPreviewControls::paramWrapOf(device);
    if (isBrand001() && wrap != nullptr && !isBrand001ProductA(product) && wrap->forceSubStream()) {
        if (index == 0) {
            mainButton->setEnabled(true);
        } else {
            m_pUi->m_pBtnSubStream->click();
            mainButton->setEnabled(false);
        }
    }
}

void KTPreview::streamButtonClicked(int type)
{
    if (QAbstractButton *button = m_pUi->m_pBtnMainStream->group()->button(type))
        button->setChecked(true);
    if (m_pVideoScreen != nullptr)
        m_pVideoScreen->switchPageStream(type);
    previewStreamType = type;
}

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

void KTPreview::UpdateStreamBtnStatusRsp(bool bLayoutOne)
{
    QToolButton *mainButton = m_pUi->m_pBtnMainStream;
    DeviceIteminfo *device = KTPreviewControls::loginDevice();
    if (deviceLoginMode == 0 || device == nullptr) {
        if (!bLayoutOne)
            m_pUi->m_pBtnSubStream->setChecked(true);
        return;
    }
    const QString product = loginProductName();
    const bool productA = isBrand001ProductA(product);
    KTDevParamWrap *wrap = KTPreviewControls::paramWrapOf(device);
    if (bLayoutOne) {
        if (isBrand001() && KTPreviewControls::inRelayMode(device)
            && !(wrap != nullptr && isSpecialBrand001Product(product)))
            return;
        mainButton->setEnabled(true);
        mainButton->setChecked(true);
        return;
    }
    const int windows = m_windowCounts.value(m_nLayoutIndex, 1);
    if (device->m_bHasPreviewNum && device->m_PreviewNum < windows) {
        if (!(isBrand001() && productA))
            mainButton->setEnabled(false);
    } else if (!(isBrand001() && KTPreviewControls::inRelayMode(device)) || productA) {
        mainButton->setEnabled(true);
    }
    if (isBrand001() && wrap != nullptr && wrap->forceSubStream() && !productA) {
        mainButton->setEnabled(false);
        m_pUi->m_pBtnSubStream->click();
    }
    if (!isBrand001() || !productA)
        m_pUi->m_pBtnSubStream->setChecked(true);
}

void KTPreview::doUpdata4kStreamType()
{
    DeviceIteminfo *device = KTPreviewControls::loginDevice();
    KTDevParamWrap *wrap = KTPreviewControls::paramWrapOf(device);
    if (!isBrand001() || wrap == nullptr || wrap->forceSubStream() || isBrand001ProductA(loginProductName()))
        return;
    if (m_nLayoutIndex != 0) {
        m_pUi->m_pBtnSubStream->click();
        m_pUi->m_pBtnMainStream->setEnabled(false);
    }
    wrap->m_ForceSubStream = true;
}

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
        KTPreviewControls::showNotice(284);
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

void KTPreview::changeChannelStream(ktChannelData *ch, int type)
{
    if (ch == nullptr || int(ch->m_streamType) == type)
        return;
    int stored = type;
    KTDevParamWrap *wrap = KTPreviewControls::paramWrapOf(ch->device());
    if (type == KTPreviewControls::SubStream && wrap != nullptr && wrap->isMainStreamOnly(int(ch->m_channelNo)))
        stored = KTPreviewControls::MainStream;
    const qulonglong old = ch->m_streamType;
    ch->m_streamType = qulonglong(stored);
    if (deviceLoginMode == 0) {
        ktgroupChTable table;
        if (table.updateChannel(ch) != 1) {
            static const int failureText[] = {237, 242, 239};
            KTPreviewControls::showNotice(failureText[type]);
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

void KTPreview::doStopAllClicked()
{
    if (m_pVideoScreen != nullptr)
        m_pVideoScreen->stopAllPreview();
    setSoundButtonOff();
}

void KTPreview::stopAllAndTour()
{
    if (m_pVideoScreen != nullptr) {
        PreviewVideoFrame *current = m_pVideoScreen->selectedVideo();
        if (current != nullptr && current->channel() != nullptr && current->video() != nullptr)
            current->video()->clearSoundFlag();
    }
    endTour();
    if (m_pVideoScreen != nullptr)
        m_pVideoScreen->stopAllPreview();
    setSoundButtonOff();
}

void KTPreview::endTour()
{
    m_bTouring = false;
    if (m_pVideoScreen != nullptr)
        m_pVideoScreen->setCruiseRunning(false);
    if (m_pUi->m_pComSwitch != nullptr)
        m_pUi->m_pComSwitch->setEnabled(true);
    if (m_pTourTimer != nullptr)
        m_pTourTimer->stop();
    KTPreviewControls::setSprite(m_pUi->m_pBtnAutoSwitchScreen, QStringLiteral("preview/auto-switch-screen"));
}

void KTPreview::doStopAllPreviewClicked()
{
    m_pUi->m_pBtnStopAll->click();
    KTPreviewControls::showNotice(1462);
}

void KTPreview::openAllChannel()
{
    ktItemData *item = currentGroupItem();
    if (item != nullptr && m_pVideoScreen != nullptr)
        m_pVideoScreen->openGroupRequest(item);
}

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
    if (wrap == nullptr)
        return;
    if (!wrap->supportSound()) {
        KTPreviewControls::showNotice(183);
        return;
    }
    if (frame->video() == nullptr || !frame->video()->isPlaying())
        return;
    KtVolumeWidget *volume = m_pUi->m_volWid;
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
    KTPreviewControls::setSprite(m_pUi->m_pBtnVolume,
                                 bOpen ? QStringLiteral("preview/sound") : QStringLiteral("preview/sound_off"));
    if (bOpen && frame->video() != nullptr && frame->video()->isPlaying())
        frame->video()->setSoundVolume(m_pUi->m_volWid->volume);
}

void KTPreview::setVolumeResp(int value)
{
    PreviewVideoFrame *frame = m_pVideoScreen != nullptr ? m_pVideoScreen->selectedVideo() : nullptr;
    if (frame != nullptr && frame->channel() != nullptr)
        frame->setSoundVolume(value);
}

void KTPreview::setSoundButtonOff()
{
    KTPreviewControls::setSprite(m_pUi->m_pBtnVolume, QStringLiteral("preview/sound_off"));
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
        KTPreviewControls::setSprite(button, QStringLiteral("preview/AlarmIcon_off"));
        button->setEnabled(false);
        m_bSimpleMode = true;
    } else {
        KTPreviewControls::setSprite(button, QStringLiteral("preview/AlarmIcon"));
        m_bSimpleMode = false;
    }
    if (m_pVideoScreen != nullptr)
        m_pVideoScreen->setAlarmIconsHidden(m_bSimpleMode);
}

void KTPreview::doHideFinished()
{
    m_pUi->m_peasyMode->setEnabled(true);
}

void KTPreview::doCurVideoStatusChanged(PreviewVideoFrame *frame)
{
    KtVolumeWidget *volume = m_pUi->m_volWid;
    if (frame == nullptr) {
        m_pUi->m_pBtnVolume->setEnabled(false);
        m_pUi->m_pBtnLight->hide();
        m_pUi->m_pBtnBuzzer->hide();
        volume->hide();
        return;
    }
    ktChannelData *ch = frame->channel();
    if (ch == nullptr) {
        m_pUi->m_pBtnVolume->setEnabled(false);
        m_pUi->m_pBtnLight->hide();
        m_pUi->m_pBtnBuzzer->hide();
        m_pUi->m_pBtnRBLight->hide();
        if (m_pVideoScreen != nullptr && m_pVideoScreen->hasNoChannel())
            setSoundButtonOff();
        volume->hide();
        return;
    }

    m_pUi->m_pBtnVolume->setEnabled(true);
    if (volume->isHidden() && volume->shown)
        volume->show();
    PreviewVideo *video = frame->video();
    if (volume->soundOn && video != nullptr && video->isPlaying()) {
        video->openSound();
        video->setSoundVolume(volume->volume);
    }

    if (deviceLoginMode != 0) {
        KTDevParamWrap *wrap = KTPreviewControls::paramWrapOf(ch->device());
        const int number = int(ch->m_channelNo);
        if (wrap != nullptr && wrap->supportFloodLight(number))
            m_pUi->m_pBtnLight->show();
        else
            m_pUi->m_pBtnLight->hide();
        m_pUi->m_pBtnBuzzer->setVisible(wrap != nullptr && wrap->supportAudioAlarm(number));
        m_pUi->m_pBtnRBLight->setVisible(wrap != nullptr && wrap->supportRedBlueLight(number));
    } else {
        m_pUi->m_pBtnLight->hide();
        m_pUi->m_pBtnBuzzer->hide();
    }

    if (video == nullptr || video->channel() == nullptr)
        return;
    unlinkCurrentChannel();
    if (m_pCurVideo != nullptr)
        disconnect(m_pCurVideo, SIGNAL(SendClearChannelInfoSig()), this, SLOT(setChannelNull()));
    m_pCurChannel = video->channel();
    m_pCurVideo = video;
    DeviceIteminfo *device = m_pCurChannel->device();
    if (device == nullptr)
        return;
    if (device->m_IsHttps == 2)
        retargetSdkPtzPanels(m_pCurChannel);
    else
        retargetHttpPtzPanels(m_pCurChannel);
}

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
    Q_UNUSED(ch)
}

void KTPreview::retargetHttpPtzPanels(ktChannelData *ch)
{
    DeviceIteminfo *device = ch->device();
    KTDevParamWrap *wrap = KTPreviewControls::paramWrapOf(device);

    connect(device, SIGNAL(sendHttpObjSigPreviewPTZ(int,QJsonObject,int)), this,
            SLOT(recHttpResp(int,QJsonObject,int)));
    m_pLinkedDevice = device;
    if (wrap != nullptr) {
        connect(wrap, SIGNAL(httpAlarmInfo(QJsonObject)), this, SLOT(analysisHttpAlaram(QJsonObject)));
        m_pLinkedParamWrap = wrap;
    }
    if (m_pCurVideo != nullptr)
        connect(m_pCurVideo, SIGNAL(SendClearChannelInfoSig()), this, SLOT(setChannelNull()));

    if (device->m_httpObj == nullptr)
        return;
    QJsonObject data;
    data.insert(QStringLiteral("channel"), device->defaultChannelName(int(ch->m_channelNo)));
    QJsonObject body;
    body.insert(QStringLiteral("version"), QStringLiteral("1.0"));
    body.insert(QStringLiteral("data"), data);
    device->m_httpObj->postJson(QStringLiteral("/API/PreviewChannel/PTZ/Range"), body, 96, 20, -1);
}

void KTPreview::setChannelNull()
{
    unlinkCurrentChannel();
    if (m_pCurVideo != nullptr)
        disconnect(m_pCurVideo, SIGNAL(SendClearChannelInfoSig()), this, SLOT(setChannelNull()));
    m_pCurChannel = nullptr;
}

void KTPreview::syncCurrentVideo(QModelIndex index)
{
    ktChannelData *ch = channelOfTreeIndex(index);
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
    if (cell != nullptr && grid != nullptr && cell->frame() != nullptr && cell->isPlaying()) {
        grid->controlBarManager()->hideBar();
        // The grid maximises its selected cell: make it this channel's cell.
        if (grid->selectedVideo() != cell->frame())
            grid->setSelectedVideo(cell->frame());
        grid->maxmizeOrRestoreVideo(false);
        return;
    }
    m_pVideoScreen->openChannel(ch);
    const QList<PreviewVideo *> cells = PreviewCellRegistry::previewCellsOfChannel(ch);
    if (!cells.isEmpty() && cells.first() != nullptr)
        doCurVideoStatusChanged(m_pVideoScreen->selectedVideo());
}

void KTPreview::doSyncGroupTreeRequest(QModelIndex index)
{
    Q_UNUSED(index)
}

void KTPreview::doSyncChannelReq(int row)
{
    PreviewDevList *list = m_pUi->m_pListCh;
    if (list != nullptr && row >= 0 && row < list->count())
        list->setCurrentRow(row);
}

bool KTPreview::isBrand001()
{
    return LocalConfig::instance()->isBrand(QStringLiteral("BRAND_001"));
}

bool KTPreview::isBrand001ProductA(const QString &productName)
{
    // No product of the build needs the special rules yet.
    static const QStringList productA;
    return !productName.isEmpty() && productA.contains(productName);
}

QString KTPreview::loginProductName()
{
    KTDevParamWrap *wrap = KTPreviewControls::paramWrapOf(KTPreviewControls::loginDevice());
    return wrap != nullptr ? wrap->productName() : QString();
}
