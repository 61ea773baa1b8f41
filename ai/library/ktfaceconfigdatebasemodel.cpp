#include "ai/library/ktfaceconfigdatebasemodel.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "services/ktequipmentmodel.h"

KTFaceConfigDateBaseModel::KTFaceConfigDateBaseModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    m_headers << LanguageTable::text(157) << LanguageTable::text(491) << LanguageTable::text(268)
              << LanguageTable::text(817);
}

KTFaceConfigDateBaseModel::~KTFaceConfigDateBaseModel()
{
    deleteRows();
}

void KTFaceConfigDateBaseModel::deleteRows()
{
    qDeleteAll(m_rows);
    m_rows.clear();
}

QModelIndex KTFaceConfigDateBaseModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0 || column >= m_headers.size())
        return QModelIndex();
    return createIndex(row, column, m_rows.at(row));
}

int KTFaceConfigDateBaseModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int KTFaceConfigDateBaseModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant KTFaceConfigDateBaseModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    const FaceDataBaseDeviceRow *row = rowAt(index.row());
    if (role != Qt::DisplayRole || row == nullptr)
        return QVariant();
    switch (index.column()) {
    case 0:
        return index.row() + 1;
    case 1:
        return row->name;
    case 2:
        return row->online ? 1 : 0;
    default:
        return QVariant();
    }
}

QVariant KTFaceConfigDateBaseModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return QVariant();
}

void KTFaceConfigDateBaseModel::refreshDevices()
{
    KTEquipmentModel *equipment = Model_ServiceLocator::getEquipmentModel();
    refreshDevices(equipment != nullptr ? equipment->devices() : QList<DeviceIteminfo *>());
}

void KTFaceConfigDateBaseModel::refreshDevices(const QList<DeviceIteminfo *> &devices)
{
    beginResetModel();
    deleteRows();
    for (DeviceIteminfo *device : devices) {
        if (device == nullptr || !device->support_face_config || device->isIpc())
            continue;
        auto *row = new FaceDataBaseDeviceRow;
        row->name = device->Name;
        row->online = device->m_FaceOperate != nullptr && device->m_bOnline;
        m_rows.append(row);
    }
    endResetModel();
}

void KTFaceConfigDateBaseModel::clearRows()
{
    beginResetModel();
    deleteRows();
    endResetModel();
}

const FaceDataBaseDeviceRow *KTFaceConfigDateBaseModel::rowAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}
