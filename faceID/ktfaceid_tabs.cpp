// The device tabs of the face search page: the mode set-up, the tabs that
// follow the tree's check marks, switching and closing them, the page's
// connection to each tab device's face hub and the controls that narrow the
// search (tree filter, object search type).
#include "faceID/ktfaceid.h"

#include "comm/deviceiteminfo.h"
#include "faceID/faceoperateobj.h"
#include "faceID/kthvobjectmodeldelege.h"
#include "faceID/ktfaceidmodeldelege.h"
#include "model/kttreemodel.h"
#include "widgets/ktfacedevbtn.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

void KTFaceID::initMode(bool faceMode)
{
    stackedWidget->setCurrentIndex(faceMode ? 0 : 1);
    m_pInfoStacked->setCurrentIndex(faceMode ? 0 : 1);
    m_pBtnMCompare->setVisible(faceMode);
    m_pBtnAlarmGrp->setVisible(faceMode);
    m_pBtnAttributes->setVisible(faceMode);
    if (faceMode) {
        radioPD->hide();
        radioPID->hide();
        radioLCD->hide();
        m_pGrpTree->setItemDelegate(new KTFaceIDModelDelege(m_pGrpTree));
    } else {
        radioPD->setChecked(true);
        m_pGrpTree->setItemDelegate(new KTHVObjectModelDelege(m_pGrpTree));
        verticalLayout->setStretchFactor(m_pGrpTree, 1);
        verticalLayout->setStretch(0, 1);
    }
    if (m_treeModel != nullptr) {
        if (faceMode)
            connect(m_treeModel, &ktTreeModel::createFaceDevBtnReq, this, &KTFaceID::createFaceDevBtnRsp);
        else
            connect(m_treeModel, &ktTreeModel::createHVObjDevBtnReq, this, &KTFaceID::createFaceDevBtnRsp);
    }
    // Grid mode of the result grid and the object-type radio slots join with
    // the search subsystem.
}

void KTFaceID::createFaceDevBtnRsp(bool faceMode)
{
    // Will rebuild the tabs from the checked channels of the tree.
    Q_UNUSED(faceMode)
}

void KTFaceID::rebuildDevTabs(const QList<DeviceIteminfo *> &devices)
{
    // Tabs whose device stays are replaced silently; the others close.
    const QList<KTFaceDevBtn *> buttons = m_devTabs.keys();
    for (KTFaceDevBtn *button : buttons) {
        DevTab *tab = m_devTabs.value(button);
        bool kept = false;
        for (DeviceIteminfo *device : devices)
            kept = kept || (device != nullptr && tab != nullptr && device->ID == tab->deviceId);
        if (kept) {
            m_pDevBtnHBox->removeWidget(button);
            delete button;
            delete tab;
            m_devTabs.remove(button);
        } else {
            closeTabRespond(button, false);
        }
    }
    qDeleteAll(m_devTabs);
    m_devTabs.clear();
    for (int i = 0; i < devices.size(); ++i) {
        DeviceIteminfo *device = devices.at(i);
        if (device == nullptr)
            continue;
        auto *button = new KTFaceDevBtn(this);
        button->setObjectName(QStringLiteral("faceDevBtn"));
        button->setBtnName(device->Name);
        button->setSelectStatus(i == 0, false);
        m_devTabs.insert(button, new DevTab{device, device->ID, 0});
        m_pDevBtnHBox->insertWidget(qMax(m_pDevBtnHBox->count() - 4, 0), button);
        connect(button, &KTFaceDevBtn::btnClicked, this, [this, button] { onTabClicked(button); });
        connect(button, &KTFaceDevBtn::closeTabReq, this, [this, button] { closeTabRespond(button, true); });
        if (FaceOperateObj *hub = device->m_FaceOperate) {
            disconnect(hub, &FaceOperateObj::FaceID_Req, this, &KTFaceID::On_FaceID_Req_Slot);
            disconnect(hub, &FaceOperateObj::Req_Failed, this, &KTFaceID::On_Req_Failed_Slot);
            connect(hub, &FaceOperateObj::FaceID_Req, this, &KTFaceID::On_FaceID_Req_Slot);
            connect(hub, &FaceOperateObj::Req_Failed, this, &KTFaceID::On_Req_Failed_Slot);
        }
    }
    if (!devices.isEmpty()) {
        m_curDev = devices.first();
        m_curDevId = m_curDev != nullptr ? m_curDev->ID : 0;
    }
}

void KTFaceID::onTabClicked(KTFaceDevBtn *tab)
{
    // Will select the clicked tab and show its device's stored results.
    Q_UNUSED(tab)
}

void KTFaceID::onSwitchDevBtn(KTFaceDevBtn *tab)
{
    // Will show the stored results of the tab's device at its last page.
    Q_UNUSED(tab)
}

void KTFaceID::closeTabRespond(KTFaceDevBtn *tab, bool bupdataTree)
{
    // Will close one tab: its device's checks, results and hub connections
    // go, and a neighbour takes the selection.
    Q_UNUSED(bupdataTree)
    DevTab *entry = m_devTabs.take(tab);
    delete entry;
    if (tab != nullptr)
        emit removeDevBtn(tab);
}

void KTFaceID::delDevByIDSlot(qulonglong id)
{
    // The session is already gone when this comes: everything of it is
    // found by id and dropped without following its pointer. (Closing the
    // tab with its tree update and neighbour selection joins here with the
    // tab handling.)
    const QList<KTFaceDevBtn *> buttons = m_devTabs.keys();
    for (KTFaceDevBtn *button : buttons) {
        DevTab *tab = m_devTabs.value(button);
        if (tab == nullptr || tab->deviceId != id)
            continue;
        m_devTabs.remove(button);
        delete tab;
        emit removeDevBtn(button);
    }
    for (auto it = m_faceResults.begin(); it != m_faceResults.end();)
        it = it->deviceId == id ? m_faceResults.erase(it) : std::next(it);
    for (auto it = m_objectResults.begin(); it != m_objectResults.end();)
        it = it->deviceId == id ? m_objectResults.erase(it) : std::next(it);
    for (auto it = m_groupStates.begin(); it != m_groupStates.end();)
        it = it->deviceId == id ? m_groupStates.erase(it) : std::next(it);
    for (int i = m_groupDevs.size() - 1; i >= 0; --i) {
        if (m_groupDevs.at(i).deviceId == id)
            m_groupDevs.removeAt(i);
    }
    if (m_curDev != nullptr && m_curDevId == id) {
        m_curDev = nullptr;
        m_curDevId = 0;
    }
    if (m_compareDev != nullptr && m_compareDevId == id) {
        m_compareDev = nullptr;
        m_compareDevId = 0;
    }
}

void KTFaceID::connectFaceOperateSignals(bool connectHubs)
{
    for (DevTab *tab : qAsConst(m_devTabs)) {
        FaceOperateObj *hub = tab != nullptr && tab->device != nullptr ? tab->device->m_FaceOperate : nullptr;
        if (hub == nullptr)
            continue;
        disconnect(hub, &FaceOperateObj::FaceID_Req, this, &KTFaceID::On_FaceID_Req_Slot);
        disconnect(hub, &FaceOperateObj::Req_Failed, this, &KTFaceID::On_Req_Failed_Slot);
        if (connectHubs) {
            connect(hub, &FaceOperateObj::FaceID_Req, this, &KTFaceID::On_FaceID_Req_Slot);
            connect(hub, &FaceOperateObj::Req_Failed, this, &KTFaceID::On_Req_Failed_Slot);
        }
    }
}

void KTFaceID::setSearchControlsEnabled(bool enabled)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{m_pBtnSearch, m_pBtnSearchHV, m_pBtnAdd, m_pBtnFirst,
                                                            m_pBtnPrev, m_pBtnNext, m_pBtnLast})
        widget->setEnabled(enabled);
}

void KTFaceID::OnswitchSearchType()
{
    // Will take the object search type from the radio button and close all
    // tabs when it changes.
}

void KTFaceID::SearchFilter()
{
    // Will filter the device tree by the filter box's text.
}
