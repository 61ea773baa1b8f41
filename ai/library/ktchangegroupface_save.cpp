// The group face editor's save: the person goes to every ticked online
// device, each device's group is found by name (and created where missing),
// and each device's reply sets its row of the device table.
#include "ai/library/ktchangegroupface.h"

#include "ai/faceidlogging.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/library/ktchangegroupface_form.h"
#include "ai/library/ktpicselwidget.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/logmask.h"
#include "core/model_servicelocator.h"
#include "services/ktequipmentmodel.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QTextEdit>

namespace {

const char *const saveFacesMsgId = "FaceConfigImage_modifyFaces_Zelvo";
const char *const addGroupMsgId = "FaceConfigImage_addGroup_Zelvo";
const char *const extraFacesMsgId = "FaceConfigImage_getExtraFaces_Zelvo";

const char *const addingFace = "Adding face";
const char *const editingFace = "Editing face";
const char *const failedToAdd = "Failed to add";
const char *const failedToEdit = "Failed to Edit";
const char *const deviceUnsupported = "Device unsupport";

} // namespace

void ktChangeGroupFace::sendEnvelope(DeviceIteminfo *device, const QJsonObject &envelope)
{
    if (device == nullptr)
        return;
    if (device->m_IsHttps != 2) {
        if (device->m_httpObj == nullptr)
            return;
        const QString path = FaceOperateObj::pathOfMsgType(envelope.value(QLatin1String("msgType")).toString());
        device->m_httpObj->postJson(path, envelope, EnvelopeIndex, HttpTimeoutSeconds, -1);
    } else if (device->m_FaceOperate != nullptr) {
        device->m_FaceOperate->OnOperateRsp(envelope, device);
    }
}

QString ktChangeGroupFace::targetGroupName() const
{
    // In add mode the selector is hidden: the page's own group, by its name
    // on the page's device.
    if (m_IsEdit == 0)
        return faceGroupNameById(m_pDev.data(), m_GroupId);
    return ui->m_pComGroup->currentText();
}

qint64 ktChangeGroupFace::selectedGroupId(DeviceIteminfo *device) const
{
    if (device == nullptr)
        return -1;
    if (m_IsEdit == 0 && device == m_pDev.data())
        return m_GroupId;
    const QString name = targetGroupName();
    if (name.isEmpty())
        return -1;
    return groupIdByName(device->faceGroups, name);
}

QList<DeviceIteminfo *> ktChangeGroupFace::targetDevices() const
{
    QStringList names;
    for (const TickedRow &row : tickedRows()) {
        if (row.online != 0)
            names << row.name;
    }
    QList<DeviceIteminfo *> devices;
    if (m_DeviceSource) {
        devices = m_DeviceSource();
    } else if (KTEquipmentModel *equipment = Model_ServiceLocator::getEquipmentModel()) {
        devices = equipment->devices();
    }
    std::sort(devices.begin(), devices.end(),
              [](const DeviceIteminfo *a, const DeviceIteminfo *b) { return a->ID < b->ID; });
    QList<DeviceIteminfo *> targets;
    for (DeviceIteminfo *device : qAsConst(devices)) {
        if (device != nullptr && device->m_bOnline && names.contains(device->Name))
            targets << device;
    }
    return targets;
}

void ktChangeGroupFace::connectTarget(DeviceIteminfo *device)
{
    FaceOperateObj *hub = device != nullptr ? device->m_FaceOperate : nullptr;
    if (hub == nullptr)
        return;
    if (!m_ReplyHubs.contains(hub)) {
        m_ReplyHubs.insert(hub);
        connect(hub, &QObject::destroyed, this, [this, hub] { m_ReplyHubs.remove(hub); });
        connect(hub, &FaceOperateObj::FaceConfigImage, this, &ktChangeGroupFace::FaceConfigAddFaceDialogSlot);
    }
}

void ktChangeGroupFace::connectTargetFailures(DeviceIteminfo *device)
{
    FaceOperateObj *hub = device != nullptr ? device->m_FaceOperate : nullptr;
    if (hub == nullptr || m_FailureHubs.contains(hub))
        return;
    m_FailureHubs.insert(hub);
    connect(hub, &QObject::destroyed, this, [this, hub] { m_FailureHubs.remove(hub); });
    // A refused save reaches the page only as the hub's failure: the rows of
    // that device show it.
    QPointer<DeviceIteminfo> guard = device;
    connect(hub, &FaceOperateObj::Req_Failed, this, [this, guard] {
        onTargetFailed(guard.data());
        OnSearchFail();
    });
}

void ktChangeGroupFace::OnBtnSaveClick()
{
    const bool noPicture = m_IsEdit != 0
                               ? (m_EditFace.value(QLatin1String("Image1")).isNull()
                                  || m_EditFace.value(QLatin1String("Image1")).isUndefined())
                               : m_NewFace.isEmpty();
    if (noPicture) {
        showNotice(1315, NoticeKind::Failure);
        return;
    }
    if (ui->m_pLineName->text().isEmpty() || ui->m_pLineAge->text().isEmpty()) {
        showNotice(1316, NoticeKind::Failure);
        return;
    }
    const QList<DeviceIteminfo *> targets = targetDevices();
    if (targets.isEmpty()) {
        showNotice(485, NoticeKind::Failure);
        return;
    }
    bool sent = false;
    for (DeviceIteminfo *device : targets) {
        if (device->m_FaceOperate == nullptr)
            continue;
        connectTarget(device);
        connectTargetFailures(device);
        const qint64 groupId = selectedGroupId(device);
        if (groupId >= 0) {
            sendFaceToDevice(device, groupId);
            sent = true;
        } else if (!targetGroupName().isEmpty()) {
            sendAddGroup(device, targetGroupName());
            sent = true;
        } else {
            // No name to find or create the group by on this device.
            markDeviceRows(device, QLatin1String(m_IsEdit != 0 ? failedToEdit : failedToAdd));
        }
    }
    repaintTable();
    if (sent)
        startWait(nullptr);
}

void ktChangeGroupFace::sendFaceToDevice(DeviceIteminfo *device, qint64 groupId)
{
    const QJsonObject source = m_IsEdit != 0 ? m_EditFace : m_NewFace;
    const bool modify = m_IsEdit != 0 && device == m_pDev.data() && groupId == m_GroupId;
    QJsonObject face;
    if (modify)
        face.insert(QStringLiteral("Id"), source.value(QLatin1String("Id")));
    const QPair<const char *, QLineEdit *> fields[] = {
        {"Name", ui->m_pLineName},          {"Nation", ui->m_pLineNation},     {"Phone", ui->m_pLinePhone},
        {"Country", ui->m_pLineCountry},    {"NativePlace", ui->m_pLineNative}, {"IdCode", ui->m_pLineIDcode},
        {"Job", ui->m_pLineOccupation},     {"Domicile", ui->m_pLineResidence}, {"Email", ui->m_pLineEmail}};
    for (const auto &field : fields)
        face.insert(QLatin1String(field.first), field.second->text());
    face.insert(QStringLiteral("Age"), ui->m_pLineAge->text().toInt());
    face.insert(QStringLiteral("Sex"), ui->m_pComboSexEditPage->currentIndex());
    face.insert(QStringLiteral("Remark"), ui->m_pTextRemark->toPlainText());
    face.insert(QStringLiteral("GrpId"), double(groupId));
    face.insert(QStringLiteral("Image1"), source.value(QLatin1String("Image1")));

    const QString msgType = modify ? QStringLiteral("AI_modifyFaces") : QStringLiteral("AI_addFaces");
    sendEnvelope(device, FaceOperateObj::makeEnvelope(msgType, QLatin1String(saveFacesMsgId),
                                                      QJsonObject{{QStringLiteral("FaceInfo"), QJsonArray{face}}}));
    m_NewFace = face;

    for (const TickedRow &row : tickedRows()) {
        if (row.online == 0)
            setRowStatus(row, QLatin1String(deviceUnsupported), nullptr, false);
        else if (row.name == device->Name)
            setRowStatus(row, QLatin1String(m_IsEdit != 0 ? editingFace : addingFace), device, true);
    }
    repaintTable();
}

void ktChangeGroupFace::sendAddGroup(DeviceIteminfo *device, const QString &groupName)
{
    m_PendingGroupName.insert(device, groupName);
    const QJsonObject group{{QStringLiteral("Name"), groupName},
                            {QStringLiteral("DetectType"), 0},
                            {QStringLiteral("Id"), -1}};
    sendEnvelope(device, FaceOperateObj::makeEnvelope(QStringLiteral("AI_addGroup"), QLatin1String(addGroupMsgId),
                                                      QJsonObject{{QStringLiteral("Group"), QJsonArray{group}}}));
    for (const TickedRow &row : tickedRows()) {
        if (row.online != 0 && row.name == device->Name)
            setRowStatus(row, QLatin1String(m_IsEdit != 0 ? editingFace : addingFace), device, true);
    }
}

void ktChangeGroupFace::FaceConfigAddFaceDialogSlot(QJsonObject obj, DeviceIteminfo *dev)
{
    const QJsonObject data = obj.value(QLatin1String("data")).toObject();
    const QString msgId = data.value(QLatin1String("MsgId")).toString();
    qCDebug(lcFaceId).noquote() << "ktChangeGroupFace face reply" << jsonMessageSummary(obj) << "records"
                                << data.value(QLatin1String("FaceInfo")).toArray().size()
                                << data.value(QLatin1String("ExtFaceInfo")).toArray().size();
    if (msgId == QLatin1String(extraFacesMsgId)) {
        // Only the page's own device answers for the extra pictures.
        if (dev == nullptr || dev == m_pDev.data())
            onExtraFacesReply(data);
    } else if (msgId == QLatin1String(addGroupMsgId)) {
        onAddGroupReply(data, dev);
    } else if (msgId == QLatin1String(saveFacesMsgId)) {
        const QJsonValue result = data.value(QLatin1String("Result"));
        const int first = result.isArray() ? result.toArray().at(0).toInt(-1) : result.toInt(-1);
        onFaceSaveReply(first, dev);
    }
}

void ktChangeGroupFace::onFaceSaveReply(int result, DeviceIteminfo *dev)
{
    for (const TickedRow &row : tickedRows()) {
        if (dev == nullptr || rowDevice(row) != dev)
            continue;
        const QString status = statusOf(row);
        if (status == QLatin1String(addingFace))
            setRowStatus(row, result != 0 ? QLatin1String(failedToAdd) : LanguageTable::text(1847), dev, false);
        else if (status == QLatin1String(editingFace))
            setRowStatus(row, result != 0 ? QLatin1String(failedToEdit) : LanguageTable::text(1847), dev, false);
    }
    repaintTable();
    // The search's reply closes the waiting dialog.
    resetAndReload();
}

void ktChangeGroupFace::onAddGroupReply(const QJsonObject &data, DeviceIteminfo *dev)
{
    if (dev == nullptr)
        return;
    const QString wanted = m_PendingGroupName.take(dev);
    const QJsonArray groups = data.value(QLatin1String("Group")).toArray();
    for (const QJsonValue &value : groups) {
        const QJsonObject group = value.toObject();
        dev->faceGroups.insert(group.value(QLatin1String("Id")).toVariant().toLongLong(), group);
    }
    const QJsonValue result = data.value(QLatin1String("Result"));
    const int first = result.isArray() ? result.toArray().at(0).toInt(-1) : result.toInt(-1);
    const qint64 groupId = wanted.isEmpty() ? -1 : groupIdByName(dev->faceGroups, wanted);
    if (first != 0 || groupId < 0) {
        showNotice(1283, NoticeKind::Failure);
        markDeviceRows(dev, QLatin1String(m_IsEdit != 0 ? failedToEdit : failedToAdd));
        repaintTable();
        stopWaitForDialg();
        return;
    }
    sendFaceToDevice(dev, groupId);
}

void ktChangeGroupFace::onExtraFacesReply(const QJsonObject &data)
{
    m_ExtraFaces.clear();
    const QJsonArray extra = data.value(QLatin1String("ExtFaceInfo")).toArray();
    const int count = std::min(data.value(QLatin1String("Count")).toInt(), int(extra.size()));
    for (int i = 0; i < count; ++i)
        m_ExtraFaces.append(extra.at(i).toObject());
    showExtraFaces();
}

void ktChangeGroupFace::onTargetFailed(DeviceIteminfo *dev)
{
    if (dev == nullptr)
        return;
    m_PendingGroupName.remove(dev);
    for (const TickedRow &row : tickedRows()) {
        if (rowDevice(row) != dev)
            continue;
        const QString status = statusOf(row);
        if (status == QLatin1String(addingFace))
            setRowStatus(row, QLatin1String(failedToAdd), dev, false);
        else if (status == QLatin1String(editingFace))
            setRowStatus(row, QLatin1String(failedToEdit), dev, false);
    }
    repaintTable();
}

void ktChangeGroupFace::markDeviceRows(DeviceIteminfo *dev, const QString &status)
{
    for (const TickedRow &row : tickedRows()) {
        if (row.online != 0 && row.name == dev->Name)
            setRowStatus(row, status, dev, true);
    }
}

void ktChangeGroupFace::OnSearchFail()
{
    showNotice(229, NoticeKind::Failure);
    stopWaitForDialg();
}
