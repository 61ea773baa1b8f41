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

// The stream buttons of device-login mode and their relay rule.
void KTPreview::initStreamControls()
{
}

// The stream the grid opens channels in at start.
void KTPreview::initStreamChoice()
{
}

// Connections of the stream, scale, open, stop and sound controls, and of the
// grid's and the tree's current-cell requests.
void KTPreview::connectCurrentCellControls()
{
}
