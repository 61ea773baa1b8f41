#include "ai/library/ktfaceconfigdevicedialog.h"

#include "ai/faceidlogging.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/library/ktapplytodevicedelegate.h"
#include "ai/library/ktapplytodevicemodel.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "services/ktequipmentmodel.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/tables/headerfit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int textFacesDeleted = 2161;

// The first refusal among a removal reply's results: "Result" is one number
// or one number per face; absent reads as success.
int deleteReplyResult(const QJsonObject &data)
{
    const QJsonValue result = data.value(QLatin1String("Result"));
    if (result.isArray()) {
        for (const QJsonValue &element : result.toArray()) {
            if (element.toInt(-1) != 0)
                return element.isDouble() ? element.toInt() : -1;
        }
        return 0;
    }
    if (result.isUndefined())
        return 0;
    return result.isDouble() ? result.toInt() : -1;
}

} // namespace

KTFaceConfigDeviceDialog::KTFaceConfigDeviceDialog(QWidget *parent, DeviceIteminfo *device)
    : Widget_DialogBase(parent)
    , m_Device(device)
    , m_Model(&Model_ServiceLocator::getApplyToDeviceModel())
{
    setupUi();
    m_pBtnOk->setText(LanguageTable::text(754));
    m_pBtnOk->setObjectName(QStringLiteral("tablebtn"));

    m_pViewDev->setFocusPolicy(Qt::NoFocus);
    m_pViewDev->horizontalHeader()->setFixedHeight(30);
    m_pViewDev->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pViewDev->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pViewDev->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pViewDev->verticalHeader()->setHidden(true);

    m_pViewDev->setModel(m_Model);
    m_Delegate = new KTApplyToDeviceDelegate(m_pViewDev);
    m_pViewDev->setItemDelegate(m_Delegate);
    shareColumnsInWidth(m_pViewDev, {100, 100, 300, 300});
    m_pViewDev->horizontalHeader()->setStretchLastSection(true);
    m_Model->setCurrentDeviceName(device != nullptr ? device->Name : QString());

    QHeaderView *header = m_pViewDev->horizontalHeader();
    QWidget *host = header->childAt(0, 0);
    m_HeaderCheck = new QCheckBox(host != nullptr ? host : header);
    m_HeaderCheck->setObjectName(QStringLiteral("m_HeaderCheck"));
    m_HeaderCheck->setTristate(true);
    m_HeaderCheck->setCheckState(Qt::Unchecked);
    m_HeaderCheck->setGeometry(6, 6, 6, 6);
    m_HeaderCheck->setMinimumSize(20, 20);

    connect(m_pBtnOk, &QPushButton::clicked, this, &KTFaceConfigDeviceDialog::OnBtnOkClick);
    connect(this, &KTFaceConfigDeviceDialog::headerViewStateChange, m_Model,
            &KTApplyToDeviceModel::headerViewStateToTable);
    connect(m_HeaderCheck, &QCheckBox::clicked, this, &KTFaceConfigDeviceDialog::headerCheckBoxRsp);
    connect(m_Model, &KTApplyToDeviceModel::checkStateToHeaderView, this,
            &KTFaceConfigDeviceDialog::tableItemChangedRsp);
    refreshList();
}

KTFaceConfigDeviceDialog::~KTFaceConfigDeviceDialog()
{
    // A dialog closed during a wait leaves nothing running behind it.
    stopWaitForDialg();
}

void KTFaceConfigDeviceDialog::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KTFaceConfigDeviceDialog"));
    resize(600, 254);
    setMinimumWidth(600);
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_pViewDev = new QTableView(this);
    m_pViewDev->setObjectName(QStringLiteral("m_pViewDev"));
    verticalLayout->addWidget(m_pViewDev);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnOk = new QPushButton(this);
    m_pBtnOk->setObjectName(QStringLiteral("m_pBtnOk"));
    m_pBtnOk->setMinimumWidth(60);
    horizontalLayout->addWidget(m_pBtnOk);
    verticalLayout->addLayout(horizontalLayout);
}

void KTFaceConfigDeviceDialog::setDeviceSource(DeviceSource source)
{
    m_DeviceSource = std::move(source);
    refreshList();
}

QList<DeviceIteminfo *> KTFaceConfigDeviceDialog::configuredDevices() const
{
    if (m_DeviceSource)
        return m_DeviceSource();
    KTEquipmentModel *equipment = Model_ServiceLocator::getEquipmentModel();
    return equipment != nullptr ? equipment->devices() : QList<DeviceIteminfo *>();
}

void KTFaceConfigDeviceDialog::refreshList()
{
    m_Model->setCurrentDeviceName(m_Device != nullptr ? m_Device->Name : QString());
    m_Model->refreshDevicesFrom(configuredDevices());
}

QString KTFaceConfigDeviceDialog::msgId()
{
    return FaceOperateObj::makeMsgId(QStringLiteral("FaceConfigDeviceDialog"), QStringLiteral("Config"));
}

QJsonObject KTFaceConfigDeviceDialog::deleteBody(const QList<QJsonObject> &records)
{
    QJsonArray info;
    for (const QJsonObject &record : records)
        info.append(record);
    const QJsonObject data{{QStringLiteral("Count"), records.size()}, {QStringLiteral("FaceInfo"), info}};
    return FaceOperateObj::makeEnvelope(QStringLiteral("AI_deleteFaces"), msgId(), data);
}

QList<DeviceIteminfo *> KTFaceConfigDeviceDialog::checkedDevices() const
{
    const QStringList names = m_Model->checkedOnlineNames();
    QList<DeviceIteminfo *> devices = configuredDevices();
    std::stable_sort(devices.begin(), devices.end(),
                     [](const DeviceIteminfo *a, const DeviceIteminfo *b) { return a->ID < b->ID; });
    QList<DeviceIteminfo *> targets;
    for (DeviceIteminfo *device : qAsConst(devices)) {
        if (device != nullptr && device->isOnline() && names.contains(device->Name))
            targets.append(device);
    }
    return targets;
}

QString KTFaceConfigDeviceDialog::offlineRowText(const QString &name) const
{
    // A face-capable device that is away is offline, not unable: it is
    // asked again once it is back.
    for (const DeviceIteminfo *device : configuredDevices()) {
        if (device != nullptr && device->Name == name && device->SupportFaceOP && !DeviceWatch::sessionIsCurrent(device))
            return LanguageTable::text(2034);
    }
    return deviceNotSupportedText();
}

bool KTFaceConfigDeviceDialog::awaitingAnswers() const
{
    for (const DeviceReplyWait *wait : m_ReplyWaits) {
        if (wait->isWaiting())
            return true;
    }
    return false;
}

DeviceReplyWait *KTFaceConfigDeviceDialog::replyWaitFor(DeviceIteminfo *device)
{
    DeviceReplyWait *&wait = m_ReplyWaits[device->ID];
    if (wait == nullptr) {
        wait = new DeviceReplyWait(this);
        const qulonglong id = device->ID;
        connect(wait, &DeviceReplyWait::failed, this,
                [this, id](DeviceFailure failure) { onReplyWaitFailed(id, failure); });
    }
    return wait;
}

void KTFaceConfigDeviceDialog::OnBtnOkClick()
{
    // Pressed again while answers are awaited: those requests are still out.
    if (awaitingAnswers())
        return;
    QList<DeviceIteminfo *> targets;
    for (DeviceIteminfo *device : checkedDevices()) {
        // A device that has deleted the faces is not asked again: they are
        // gone there, and asking would only be refused.
        if (device->m_FaceOperate != nullptr && !m_Deleted.contains(device->ID))
            targets.append(device);
    }
    // Nothing to send to: say so instead of waiting for answers that cannot
    // come.
    if (targets.isEmpty()) {
        showNotice(485, NoticeKind::Failure);
        return;
    }

    const QJsonObject body = deleteBody(faces);
    const QString sending = LanguageTable::text(1848);
    m_Failed.clear();
    for (DeviceIteminfo *device : qAsConst(targets)) {
        FaceOperateObj *hub = device->m_FaceOperate;
        // Renewed rather than doubled when OK is pressed again.
        disconnect(hub, &FaceOperateObj::FaceConfigFaceReq, this, &KTFaceConfigDeviceDialog::OnFaceConfigFaceReq);
        connect(hub, &FaceOperateObj::FaceConfigFaceReq, this, &KTFaceConfigDeviceDialog::OnFaceConfigFaceReq);
        disconnect(hub, &FaceOperateObj::Req_Failed, this, &KTFaceConfigDeviceDialog::onHubRequestFailed);
        connect(hub, &FaceOperateObj::Req_Failed, this, &KTFaceConfigDeviceDialog::onHubRequestFailed);

        // The rows are marked before the request leaves, so that any answer
        // finds its row waiting.
        for (ApplyDeviceRow *row : m_Model->checkedDeviceRows()) {
            if (row->online == 0) {
                row->status = offlineRowText(row->name);
            } else if (row->name == device->Name) {
                row->status = sending;
                row->device = device;
            }
        }
        qCDebug(lcFaceId) << "face removal:" << faces.size() << "faces, index" << RequestIndex;
        DeviceReplyWait *wait = replyWaitFor(device);
        wait->start(device, ReplyTimeoutMs);
        // The dialog tells this request's failures: the hub adds none.
        FaceOperateObj::sendToDevice(device, body, RequestIndex, wait);
    }
    m_Model->repaintRows();
    m_Wait.start();
}

void KTFaceConfigDeviceDialog::OnFaceConfigFaceReq(QJsonObject rootObj, QObject *object)
{
    if (!rootObj.contains(QLatin1String("data")))
        return;
    const QJsonObject data = rootObj.value(QLatin1String("data")).toObject();
    if (data.value(QLatin1String("MsgId")).toString() != msgId())
        return;
    OnDeleteFaceFinish(deleteReplyResult(data), qobject_cast<DeviceIteminfo *>(object));
}

void KTFaceConfigDeviceDialog::OnDeleteFaceFinish(int ret, DeviceIteminfo *dev)
{
    if (dev == nullptr)
        return;
    // Only the answer to a request still awaited counts: one that comes after
    // its device's failure was told, or that this dialog did not ask for,
    // changes nothing.
    DeviceReplyWait *wait = m_ReplyWaits.value(dev->ID);
    if (wait == nullptr || !wait->finish())
        return;
    if (ret != 0) {
        m_Failed.insert(dev->ID);
        showNotice(1425, NoticeKind::Failure);
    } else {
        m_Deleted.insert(dev->ID);
    }
    markRows(dev->Name, ret == 0 ? deleteCompleteText() : deleteFailedText());
    finishWhenAnswered();
}

bool KTFaceConfigDeviceDialog::markRows(const QString &deviceName, const QString &status)
{
    const QString sending = LanguageTable::text(1848);
    bool marked = false;
    for (ApplyDeviceRow *row : m_Model->checkedDeviceRows()) {
        if (row->name == deviceName && row->status == sending) {
            row->status = status;
            marked = true;
        }
    }
    if (marked)
        m_Model->repaintRows();
    return marked;
}

void KTFaceConfigDeviceDialog::onHubRequestFailed()
{
    auto *hub = qobject_cast<FaceOperateObj *>(sender());
    DeviceIteminfo *dev = hub != nullptr ? hub->owner() : nullptr;
    if (dev == nullptr)
        return;
    DeviceReplyWait *wait = m_ReplyWaits.value(dev->ID);
    if (wait == nullptr || !wait->isWaiting())
        return;
    if (hub->lastFailureToldByHub()) {
        // The hub has shown why (text 1312): the rows still waiting on its
        // device are told the deletion did not happen, without a second notice.
        wait->finish();
        m_Failed.insert(dev->ID);
        markRows(dev->Name, deleteFailedText());
        finishWhenAnswered();
        return;
    }
    // The hub leaves the telling to this dialog. The device said no (a failed
    // "Result" number, which the hub screens): the wait's refusal marks the
    // rows and gives the one notice. A reply that did not come or could not
    // be read is the wait's to tell, with its reason: the device's loss or
    // the request's time-out.
    if (hub->lastFailureRefused())
        wait->refuse();
}

void KTFaceConfigDeviceDialog::onReplyWaitFailed(qulonglong deviceId, DeviceFailure failure)
{
    m_Failed.insert(deviceId);
    QString name;
    for (DeviceIteminfo *device : configuredDevices()) {
        if (device != nullptr && device->ID == deviceId)
            name = device->Name;
    }
    if (!name.isEmpty())
        markRows(name, deleteFailedText());
    showNoticeText(deviceFailureTextId(failure), deviceFailureText(failure, LanguageTable::text(54)), NoticeKind::Failure);
    finishWhenAnswered();
}

void KTFaceConfigDeviceDialog::finishWhenAnswered()
{
    if (awaitingAnswers())
        return;
    stopWaitForDialg();
    if (!m_Failed.isEmpty() || m_Deleted.isEmpty())
        return;
    showNotice(textFacesDeleted, NoticeKind::Success);
    // After the waiting dialog's loop has returned, which the stop above ends.
    QMetaObject::invokeMethod(
        this, [this] { emit doneRequest(ResultAccepted, nullptr); }, Qt::QueuedConnection);
}

void KTFaceConfigDeviceDialog::headerCheckBoxRsp()
{
    Qt::CheckState state = m_HeaderCheck->checkState();
    if (state == Qt::PartiallyChecked) {
        state = Qt::Checked;
        m_HeaderCheck->setCheckState(state);
    }
    emit headerViewStateChange(int(state));
}

void KTFaceConfigDeviceDialog::tableItemChangedRsp(int state)
{
    const QSignalBlocker blocker(m_HeaderCheck);
    m_HeaderCheck->setCheckState(state == 0 ? Qt::Unchecked : state == 2 ? Qt::Checked : Qt::PartiallyChecked);
}

void KTFaceConfigDeviceDialog::showNotice(int textId, NoticeKind kind)
{
    showNoticeText(textId, LanguageTable::text(textId), kind);
}

void KTFaceConfigDeviceDialog::showNoticeText(int textId, const QString &text, NoticeKind kind)
{
    if (m_NoticeSink) {
        m_NoticeSink(textId);
        return;
    }
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(text, kind);
}

void KTFaceConfigDeviceDialog::stopWaitForDialg()
{
    m_Wait.stop();
}
