#include "ai/library/ktapplytodevicemodel.h"

#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "services/ktequipmentmodel.h"

#include <QPointer>

#include <algorithm>

KTApplyToDeviceModel::KTApplyToDeviceModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    m_Headers << LanguageTable::text(157) << LanguageTable::text(1440) << LanguageTable::text(268)
              << LanguageTable::text(1441);
}

KTApplyToDeviceModel::~KTApplyToDeviceModel()
{
    freeRows();
}

void KTApplyToDeviceModel::freeRows()
{
    qDeleteAll(m_Watches);
    m_Watches.clear();
    qDeleteAll(m_Rows);
    m_Rows.clear();
}

void KTApplyToDeviceModel::setRowOnline(ApplyDeviceRow *row, int online)
{
    const int number = m_Rows.indexOf(row);
    if (number < 0 || row->online == online)
        return;
    row->online = online;
    const QModelIndex cell = index(number, ColumnOnline);
    emit dataChanged(cell, cell);
}

QModelIndex KTApplyToDeviceModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_Rows.size() || column < 0 || column >= ColumnCount)
        return QModelIndex();
    return createIndex(row, column, m_Rows.at(row));
}

int KTApplyToDeviceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_Rows.size();
}

int KTApplyToDeviceModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant KTApplyToDeviceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_Rows.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    const ApplyDeviceRow *row = m_Rows.at(index.row());
    switch (index.column()) {
    case ColumnCheck:
        if (role == CheckedRole)
            return m_CheckedRows.contains(index.row());
        break;
    case ColumnName:
        if (role == Qt::DisplayRole)
            return row->name;
        break;
    case ColumnOnline:
        if (role == Qt::DisplayRole)
            return row->online;
        break;
    case ColumnStatus:
        if (role == Qt::DisplayRole)
            return row->status;
        break;
    default:
        break;
    }
    return QVariant();
}

bool KTApplyToDeviceModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_Rows.size() || role != CheckedRole)
        return false;
    const int row = index.row();
    // A row is ticked once, however often the tick arrives.
    if (value.toInt() == 2) {
        if (!m_CheckedRows.contains(row))
            m_CheckedRows.append(row);
    } else {
        m_CheckedRows.removeOne(row);
    }
    emit dataChanged(index, index);
    emit checkStateToHeaderView(headerState());
    return true;
}

QVariant KTApplyToDeviceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_Headers.size())
        return m_Headers.at(section);
    return QVariant();
}

Qt::ItemFlags KTApplyToDeviceModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == ColumnCheck)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void KTApplyToDeviceModel::refreshDevices()
{
    KTEquipmentModel *equipment = Model_ServiceLocator::getEquipmentModel();
    refreshDevicesFrom(equipment != nullptr ? equipment->devices() : QList<DeviceIteminfo *>());
}

void KTApplyToDeviceModel::refreshDevicesFrom(const QList<DeviceIteminfo *> &devices)
{
    QList<DeviceIteminfo *> sorted;
    for (DeviceIteminfo *device : devices) {
        if (device != nullptr && device->SupportFaceOP)
            sorted.append(device);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const DeviceIteminfo *a, const DeviceIteminfo *b) { return a->ID < b->ID; });

    beginResetModel();
    freeRows();
    // Ticks of an earlier dialog would send this dialog's faces to devices
    // its operator never ticked: every refresh starts without ticks.
    m_CheckedRows.clear();
    for (DeviceIteminfo *device : qAsConst(sorted)) {
        auto *row = new ApplyDeviceRow;
        row->name = device->Name;
        row->online = device->m_FaceOperate != nullptr && device->isOnline() ? 1 : 0;
        m_Rows.append(row);
        auto *watch = new DeviceWatch;
        watch->watch(device);
        m_Watches.append(watch);
        connect(watch, &DeviceWatch::lost, this, [this, row] { setRowOnline(row, 0); });
        // A hub comes with the first login; a device without one takes no face
        // request even when it is back.
        QPointer<DeviceIteminfo> session(device);
        connect(watch, &DeviceWatch::back, this, [this, row, session] {
            setRowOnline(row, session != nullptr && session->m_FaceOperate != nullptr ? 1 : 0);
        });
    }
    for (int i = 0; i < m_Rows.size(); ++i) {
        if (m_Rows.at(i)->name == m_CurrentDeviceName)
            m_CheckedRows.append(i);
    }
    endResetModel();
    // Also when nothing is ticked: the header boxes drop what the last
    // dialog left in them.
    emit checkStateToHeaderView(headerState());
}

void KTApplyToDeviceModel::clearCheckedRows()
{
    m_CheckedRows.clear();
}

ApplyDeviceRow *KTApplyToDeviceModel::rowAt(int row) const
{
    return row >= 0 && row < m_Rows.size() ? m_Rows.at(row) : nullptr;
}

void KTApplyToDeviceModel::setRowStatus(int row, const QString &status)
{
    ApplyDeviceRow *record = rowAt(row);
    if (record == nullptr)
        return;
    record->status = status;
    const QModelIndex cell = index(row, ColumnStatus);
    emit dataChanged(cell, cell);
}

void KTApplyToDeviceModel::repaintRows()
{
    if (m_Rows.isEmpty())
        return;
    emit dataChanged(index(0, 0), index(m_Rows.size() - 1, ColumnCount - 1));
}

QList<int> KTApplyToDeviceModel::checkedRows() const
{
    QList<int> rows;
    for (int row : m_CheckedRows) {
        if (row >= 0 && row < m_Rows.size() && !rows.contains(row))
            rows.append(row);
    }
    return rows;
}

bool KTApplyToDeviceModel::isRowChecked(int row) const
{
    return row >= 0 && row < m_Rows.size() && m_CheckedRows.contains(row);
}

QList<ApplyDeviceRow *> KTApplyToDeviceModel::checkedDeviceRows() const
{
    QList<ApplyDeviceRow *> rows;
    for (int row : checkedRows())
        rows.append(m_Rows.at(row));
    return rows;
}

QStringList KTApplyToDeviceModel::checkedOnlineNames() const
{
    QStringList names;
    for (const ApplyDeviceRow *row : checkedDeviceRows()) {
        if (row->online != 0 && !names.contains(row->name))
            names.append(row->name);
    }
    return names;
}

int KTApplyToDeviceModel::headerState() const
{
    const int ticked = checkedRows().size();
    if (ticked == 0)
        return 0;
    return ticked == m_Rows.size() ? 2 : 1;
}

void KTApplyToDeviceModel::headerViewStateToTable(int state)
{
    beginResetModel();
    m_CheckedRows.clear();
    if (state == 2) {
        for (int row = 0; row < m_Rows.size(); ++row)
            m_CheckedRows.append(row);
    }
    endResetModel();
}
