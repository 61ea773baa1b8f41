// The face database page of the face recognition tab: the device rows, the
// upload (import) and download (backup) buttons and the device's answer
// whether it holds any enrolled faces.
#include "ai/library/ktrecognition.h"

#include "ai/faceidlogging.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/library/ktfaceconfigbackupdatabasedialog.h"
#include "ai/library/ktfaceconfigdatabasedelegate.h"
#include "ai/library/ktfaceconfigdatebasemodel.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"

#include <QJsonArray>
#include <QTableView>

namespace {

const QLatin1String queryFacesMsgId("Recognition_QConfig_Zelvo");
constexpr int dataBaseRequestSeconds = 20;

} // namespace

// Sets up the database view's delegate and connects its buttons.
void ktRecognition::setupDatabasePage()
{
    m_DataBaseDelegate = new KTFaceConfigDataBaseDelegate(m_ui->m_pDataView);
    m_ui->m_pDataView->setItemDelegate(m_DataBaseDelegate);
    connect(m_DataBaseDelegate, &KTFaceConfigDataBaseDelegate::uploadData, this, &ktRecognition::OnUploadData);
    connect(m_DataBaseDelegate, &KTFaceConfigDataBaseDelegate::downloadData, this, &ktRecognition::OnDownloadData);
    refreshDataBaseRows();
}

// Rebuilds the rows of the shared face-database device model.
void ktRecognition::refreshDataBaseRows()
{
    if (m_DataBaseModel != nullptr)
        m_DataBaseModel->refreshDevices(devices());
}

// Empties the rows of the shared face-database device model.
void ktRecognition::clearDataBaseRows()
{
    if (m_DataBaseModel != nullptr)
        m_DataBaseModel->clearRows();
}

// The connected device named by a database row, lowest device ID first.
DeviceIteminfo *ktRecognition::deviceOfDataBaseRow(int row) const
{
    const FaceDataBaseDeviceRow *record = m_DataBaseModel != nullptr ? m_DataBaseModel->rowAt(row) : nullptr;
    if (record == nullptr)
        return nullptr;
    for (DeviceIteminfo *dev : devices()) {
        if (dev != nullptr && dev->m_bOnline && dev->Name == record->name)
            return dev;
    }
    return nullptr;
}

// Imports a face database file into the device of the row.
void ktRecognition::OnUploadData(int row)
{
    DeviceIteminfo *dev = deviceOfDataBaseRow(row);
    if (dev == nullptr || dev->m_FaceOperate == nullptr) {
        showNotice(1310, NoticeKind::Failure);
        return;
    }
    auto *dialog = new KTFaceConfigBackupDataBaseDialog(dev);
    dialog->setMode(2);
    if (runDialog(dialog, LanguageTable::text(1361)) == 1)
        showNotice(1309, NoticeKind::Success);
}

// Asks the device of the row for its enrolled faces before a backup.
void ktRecognition::OnDownloadData(int row)
{
    DeviceIteminfo *dev = deviceOfDataBaseRow(row);
    if (dev == nullptr || dev->m_FaceOperate == nullptr) {
        showNotice(1310, NoticeKind::Failure);
        return;
    }
    // Only the last asked device's answers reach the page.
    if (m_DataBaseDevice != nullptr && m_DataBaseDevice->m_FaceOperate != nullptr) {
        disconnect(m_DataBaseDevice->m_FaceOperate, &FaceOperateObj::QueryFacePicRes, this,
                   &ktRecognition::QueryFacePicslot);
        disconnect(m_DataBaseDevice->m_FaceOperate, &FaceOperateObj::Req_Failed, this,
                   &ktRecognition::stopWaitForDialg);
    }
    m_DataBaseDevice = dev;
    connect(dev->m_FaceOperate, &FaceOperateObj::QueryFacePicRes, this, &ktRecognition::QueryFacePicslot,
            Qt::UniqueConnection);
    // A refused or lost answer has been told by the hub: no need to wait on.
    connect(dev->m_FaceOperate, &FaceOperateObj::Req_Failed, this, &ktRecognition::stopWaitForDialg,
            Qt::UniqueConnection);

    QJsonArray groupIds;
    for (auto it = dev->faceGroups.constBegin(); it != dev->faceGroups.constEnd(); ++it) {
        if (it.key() == 4 || it.value().value(QLatin1String("Name")).toString() == QLatin1String("Stranger"))
            continue;
        groupIds.append(it.key());
    }
    const QJsonObject body{{QStringLiteral("msgType"), QStringLiteral("AI_getAddedFacesId")},
                           {QStringLiteral("data"),
                            QJsonObject{{QStringLiteral("MsgId"), queryFacesMsgId},
                                        {QStringLiteral("GrpId"), groupIds}}}};
    qCDebug(lcFaceId) << "face database: asking for the enrolled faces of" << groupIds.size() << "groups";
    if (dev->m_IsHttps == 2) {
        dev->m_FaceOperate->OnOperateRsp(body, dev);
    } else {
        const QString path = QStringLiteral("/API/AI/AddedFaces/GetId");
        if (m_RequestSender)
            m_RequestSender(dev, path, body, AddedFaceIdsIndex);
        else if (dev->m_httpObj != nullptr)
            dev->m_httpObj->postJson(path, body, AddedFaceIdsIndex, dataBaseRequestSeconds, -1);
    }
    m_LastIndex = AddedFaceIdsIndex;
    showWaitDialog(this, dev);
}

// The device's answer with its enrolled face IDs: offers the backup.
void ktRecognition::QueryFacePicslot(QJsonObject obj)
{
    const QJsonObject data = obj.value(QLatin1String("data")).toObject();
    if (data.value(QLatin1String("MsgId")).toString() != queryFacesMsgId)
        return;
    if (m_Abandoned.remove(AddedFaceIdsIndex))
        return;
    const QJsonArray faceIds = data.value(QLatin1String("FaceIds")).toArray();
    stopWaitForDialg();
    DeviceIteminfo *dev = m_DataBaseDevice;
    if (faceIds.isEmpty() || dev == nullptr) {
        showNotice(1458, NoticeKind::Failure);
        return;
    }
    auto *dialog = new KTFaceConfigBackupDataBaseDialog(dev);
    dialog->setMode(1);
    if (runDialog(dialog, LanguageTable::text(1362)) == 1)
        showNotice(1308, NoticeKind::Success);
}
