// The group face editor's device table: the shared apply-to-device list,
// its ticks and the status texts the page writes into its rows.
#include "ai/library/ktchangegroupface.h"

#include "ai/library/ktapplytodevicedelegate.h"
#include "ai/library/ktapplytodevicemodel.h"
#include "ai/library/ktchangegroupface_form.h"
#include "comm/deviceiteminfo.h"
#include "core/model_servicelocator.h"

#include <QCheckBox>
#include <QTableView>

void ktChangeGroupFace::attachApplyModel()
{
    m_pApplyModel = &Model_ServiceLocator::getApplyToDeviceModel();
    m_pApplyDelegate = new KTApplyToDeviceDelegate(ui->m_pTableDev);
    ui->m_pTableDev->setModel(m_pApplyModel);
    ui->m_pTableDev->setItemDelegate(m_pApplyDelegate);
    if (m_pDev != nullptr && !m_pDev->Name.isEmpty())
        m_pApplyModel->setCurrentDeviceName(m_pDev->Name);
}

void ktChangeGroupFace::connectApplyModel()
{
    connect(this, &ktChangeGroupFace::headerViewStateChange, m_pApplyModel,
            &KTApplyToDeviceModel::headerViewStateToTable);
    connect(m_pApplyModel, &KTApplyToDeviceModel::checkStateToHeaderView, this,
            &ktChangeGroupFace::tableItemChangedRsp);
}

void ktChangeGroupFace::refreshApplyModel()
{
    if (m_DeviceSource)
        m_pApplyModel->refreshDevicesFrom(m_DeviceSource());
    else
        m_pApplyModel->refreshDevices();
}

QList<ktChangeGroupFace::TickedRow> ktChangeGroupFace::tickedRows() const
{
    QList<TickedRow> rows;
    if (m_pApplyModel == nullptr)
        return rows;
    for (int number : m_pApplyModel->checkedRows()) {
        const ApplyDeviceRow *record = m_pApplyModel->rowAt(number);
        if (record == nullptr)
            continue;
        TickedRow row;
        row.row = number;
        row.name = record->name;
        row.online = record->online;
        rows << row;
    }
    return rows;
}

void ktChangeGroupFace::setRowStatus(const TickedRow &row, const QString &status, DeviceIteminfo *sentTo,
                                     bool remember)
{
    ApplyDeviceRow *record = m_pApplyModel != nullptr ? m_pApplyModel->rowAt(row.row) : nullptr;
    if (record == nullptr)
        return;
    record->status = status;
    if (remember)
        record->device = sentTo;
}

DeviceIteminfo *ktChangeGroupFace::rowDevice(const TickedRow &row) const
{
    const ApplyDeviceRow *record = m_pApplyModel != nullptr ? m_pApplyModel->rowAt(row.row) : nullptr;
    return record != nullptr ? record->device : nullptr;
}

QString ktChangeGroupFace::rowStatus(const QString &deviceName) const
{
    if (m_pApplyModel == nullptr)
        return QString();
    for (const ApplyDeviceRow *record : m_pApplyModel->rows()) {
        if (record->name == deviceName)
            return record->status;
    }
    return QString();
}

void ktChangeGroupFace::repaintTable()
{
    if (m_pApplyModel != nullptr)
        m_pApplyModel->repaintRows();
    ui->m_pTableDev->viewport()->update();
}

QString ktChangeGroupFace::statusOf(const TickedRow &row) const
{
    const ApplyDeviceRow *record = m_pApplyModel != nullptr ? m_pApplyModel->rowAt(row.row) : nullptr;
    return record != nullptr ? record->status : QString();
}
