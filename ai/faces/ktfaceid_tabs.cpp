// The device tabs of the face search page: the mode set-up, the tabs that
// follow the tree's check marks, switching and closing them, the page's
// connection to each tab device's face hub and the controls that narrow the
// search (tree filter, object search type).
#include "ai/faces/ktfaceid.h"

#include "ai/faces/faceoperateobj.h"
#include "ai/faces/ktfaceidmodeldelege.h"
#include "ai/faces/ktfaceplaybackwidget.h"
#include "ai/faces/kthvobjectmodeldelege.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "comm/deviceiteminfo.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "widgets/buttons/ktfacedevbtn.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Return or Enter in the similarity box moves the slider to the typed number.
class FaceSimilarityEntryFilter : public QObject
{
public:
    FaceSimilarityEntryFilter(QLineEdit *edit, QSlider *slider)
        : QObject(edit)
        , m_edit(edit)
        , m_slider(slider)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // A number the slider cannot hold stays in the box as typed
            // (the slider would put its own end there); the search refuses it.
            const int typed = m_edit->text().toInt();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && typed >= m_slider->minimum()
                && typed <= m_slider->maximum())
                m_slider->setValue(typed);
        }
        return false;
    }

private:
    QLineEdit *m_edit;
    QSlider *m_slider;
};

} // namespace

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
    for (QRadioButton *radio : {radioPD, radioPID, radioLCD})
        connect(radio, &QRadioButton::clicked, this, &KTFaceID::OnswitchSearchType);
    m_pEditSimilarity->installEventFilter(new FaceSimilarityEntryFilter(m_pEditSimilarity, m_pSliderSimilarity));
    if (m_treeModel != nullptr) {
        if (faceMode)
            connect(m_treeModel, &ktTreeModel::createFaceDevBtnReq, this, &KTFaceID::createFaceDevBtnRsp);
        else
            connect(m_treeModel, &ktTreeModel::createHVObjDevBtnReq, this, &KTFaceID::createFaceDevBtnRsp);
    }
}

void KTFaceID::createFaceDevBtnRsp(bool faceMode)
{
    QList<DeviceIteminfo *> devices;
    checkedDevices(devices, faceMode ? 0 : 1);
    rebuildDevTabs(devices);
    setSearchControlsEnabled(!m_devTabs.isEmpty());
}

void KTFaceID::rebuildDevTabs(const QList<DeviceIteminfo *> &devices)
{
    // Tabs whose device stays are replaced silently; the others close. No
    // tab counts as selected while they go: the first new tab takes the
    // selection, so closing one must not switch to (and fetch for) another.
    const QList<KTFaceDevBtn *> buttons = m_devTabs.keys();
    for (KTFaceDevBtn *button : buttons)
        button->setSelectStatus(false, false);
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
    followTabDevices();
}

void KTFaceID::onTabClicked(KTFaceDevBtn *tab)
{
    if (tab == nullptr || !m_devTabs.contains(tab) || tab->isSelected())
        return;
    if (playerPlaying()) {
        showNotice(1377, NoticeKind::Failure);
        return;
    }
    for (auto it = m_devTabs.constBegin(); it != m_devTabs.constEnd(); ++it)
        it.key()->setSelectStatus(it.key() == tab, false);
    onSwitchDevBtn(tab);
}

void KTFaceID::onSwitchDevBtn(KTFaceDevBtn *tab)
{
    DevTab *entry = m_devTabs.value(tab, nullptr);
    if (entry == nullptr)
        return;
    // The page of the tab being left is no longer waited for; a search
    // it still answers is.
    if (m_curDev != nullptr)
        cancelPageWait(m_curDevId);
    m_pSearchPic->showSnapedFacePics(QList<QJsonObject>());
    m_pVideo->setPlaybackParam(nullptr, QDateTime(), QDateTime(), QByteArray());

    // The page on show is remembered for the device being left.
    const int shownPage = qMax(m_pEditPage->text().toInt(), 1) - 1;
    for (DevTab *other : qAsConst(m_devTabs)) {
        if (other != nullptr && m_curDev != nullptr && other->device == m_curDev && other->deviceId == m_curDevId)
            other->pageIndex = shownPage;
    }
    m_curDev = entry->device;
    m_curDevId = entry->deviceId;
    showDeviceMarks();
    if (m_curDev == nullptr || m_curDev->m_FaceOperate == nullptr)
        return;

    int total = 0;
    if (bFaceID) {
        auto it = m_faceResults.constFind(m_curDev);
        if (it != m_faceResults.constEnd() && it->deviceId == m_curDevId)
            total = it->results.size();
    } else {
        auto it = m_objectResults.constFind(m_curDev);
        if (it != m_objectResults.constEnd() && it->deviceId == m_curDevId)
            total = it->results.size();
    }
    updatePageCountRsp(total);
    const qint64 offset = qint64(entry->pageIndex) * PageSize;
    if (bFaceID)
        requestFacePage(m_curDev, offset);
    else
        requestObjectPage(m_curDev, offset);
    // The pager follows the page asked for, so its buttons move from there.
    if (total > 0)
        m_curPage = entry->pageIndex + 1;
    m_pEditPage->setText(QString::number(total > 0 ? entry->pageIndex + 1 : 0));
    startWaitForDialg();
}

void KTFaceID::closeTabRespond(KTFaceDevBtn *tab, bool bupdataTree)
{
    DevTab *entry = m_devTabs.value(tab, nullptr);
    if (tab == nullptr || entry == nullptr)
        return;

    // The neighbour in the bar: the tab after the closed one, or before it
    // when it is the last.
    QMap<int, KTFaceDevBtn *> byPlace;
    for (KTFaceDevBtn *button : m_devTabs.keys())
        byPlace.insert(m_pDevBtnHBox->indexOf(button), button);
    const QList<KTFaceDevBtn *> ordered = byPlace.values();
    const int at = ordered.indexOf(tab);
    KTFaceDevBtn *neighbour = nullptr;
    if (at + 1 < ordered.size())
        neighbour = ordered.at(at + 1);
    else if (at > 0)
        neighbour = ordered.at(at - 1);
    const bool wasSelected = tab->isSelected();
    m_pDevBtnHBox->removeWidget(tab);
    tab->hide();

    DeviceIteminfo *device = entry->device;
    // Nobody waits on a tab the operator closed.
    cancelReplyWait(entry->deviceId);
    // The same session, not a device that happens to have the tab's caption.
    if (device != nullptr && device == m_curDev && entry->deviceId == m_curDevId) {
        m_pSearchPic->showSnapedFacePics(QList<QJsonObject>());
        if (playerPlaying())
            m_pVideo->OnStopBtnClick();
        m_pVideo->setPlaybackParam(nullptr, QDateTime(), QDateTime(), QByteArray());
        clearDetail();
        if (FaceOperateObj *hub = device->m_FaceOperate) {
            disconnect(hub, &FaceOperateObj::FaceID_Req, this, &KTFaceID::On_FaceID_Req_Slot);
            disconnect(hub, &FaceOperateObj::Req_Failed, this, &KTFaceID::On_Req_Failed_Slot);
        }
    }
    if (bupdataTree && device != nullptr && m_treeModel != nullptr) {
        // Unchecking the device's node takes its channels off the page's list
        // without a rebuild of the tabs.
        m_treeModel->clearFaceDeviceChecksUnder(m_treeModel->findGroup(qulonglong(device->GroupID)), bFaceID);
        m_pGrpTree->viewport()->update();
    }

    m_devTabs.remove(tab);
    delete entry;
    if (wasSelected && neighbour != nullptr) {
        neighbour->setSelectStatus(true, false);
        onSwitchDevBtn(neighbour);
    }
    showDeviceMarks();
    finishTabClose(tab);
}

void KTFaceID::finishTabClose(KTFaceDevBtn *tab)
{
    setSearchControlsEnabled(!m_devTabs.isEmpty());
    if (m_devTabs.isEmpty()) {
        m_pChkAllEx->setCheckState(Qt::Unchecked);
        m_pEditPage->setText(QStringLiteral("1"));
        m_pLabPage->setText(QStringLiteral("/1"));
    }
    emit removeDevBtn(tab);
}

void KTFaceID::delDevByIDSlot(qulonglong id)
{
    // The session is already gone when this comes: everything of it is
    // found by id and dropped without following its pointer. Its tab closes
    // without the steps that would reach the session (hub connections, the
    // tree node, which the tree has removed already); the page then has no
    // current device until a tab is picked.
    const QList<KTFaceDevBtn *> buttons = m_devTabs.keys();
    for (KTFaceDevBtn *button : buttons) {
        DevTab *tab = m_devTabs.value(button);
        if (tab == nullptr || tab->deviceId != id)
            continue;
        m_devTabs.remove(button);
        delete tab;
        m_pDevBtnHBox->removeWidget(button);
        button->hide();
        finishTabClose(button);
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
    // Its wait ends without a word: the device is gone by the operator's hand.
    auto state = m_deviceStates.find(id);
    if (state != m_deviceStates.end()) {
        if (state->wait != nullptr) {
            state->wait->cancel();
            state->wait->deleteLater();
        }
        if (state->watch != nullptr)
            state->watch->deleteLater();
        m_deviceStates.erase(state);
    }
    showDeviceMarks();
}

void KTFaceID::connectFaceOperateSignals(bool connectHubs)
{
    // A page that stops listening hears no answer: what it waited for is
    // not its to report.
    if (!connectHubs) {
        for (auto it = m_deviceStates.constBegin(); it != m_deviceStates.constEnd(); ++it)
            cancelReplyWait(it.key());
    }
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
    const QObject *source = sender();
    const int type = source == radioPID ? 1 : source == radioLCD ? 2 : 0;
    if (type == m_searchType)
        return;
    m_searchType = type;
    // Results of one type mean nothing under another: every tab goes, and
    // with it the devices' checks in the tree.
    // No tab counts as selected while they go, so none switches to (and
    // fetches for) a neighbour that is closed next.
    const QList<KTFaceDevBtn *> buttons = m_devTabs.keys();
    for (KTFaceDevBtn *button : buttons)
        button->setSelectStatus(false, false);
    for (KTFaceDevBtn *button : buttons)
        closeTabRespond(button, true);
}

void KTFaceID::SearchFilter()
{
    m_treeProxy->setMatchRegExp(QRegExp(m_FilterEdit->text(), Qt::CaseInsensitive, QRegExp::FixedString));
    m_treeProxy->refilter();
    m_pGrpTree->expandAll();
}
