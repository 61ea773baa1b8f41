/*
 * Shows a device's face groups as table rows and lets a view read and switch one channel's push
 * bit in each of them. loadGroups copies the groups into the model, data and setData work on the
 * bit of the current channel, and groups hands the edited objects back. Reading and writing locate
 * the bit in the same way, so both must change together.
 */
#include "alarms/ktfacealarmconfigmodel.h"

#include "core/languagetable.h"
#include "model/ktchanneldata.h"

#include <QJsonArray>

namespace {

const QString chnFlagsKey = QStringLiteral("ChnFlags");

} // namespace

// The two headers fix the column count at 2. The second column has no display text; a view draws
// it from FlagRole.
ktFaceAlarmConfigmodel::ktFaceAlarmConfigmodel(QObject *parent)
    : QAbstractTableModel(parent), headers{LanguageTable::text(722), LanguageTable::text(75)}
{
}

ktFaceAlarmConfigmodel::~ktFaceAlarmConfigmodel()
{
    clearRows();
}

// The model owns the row objects, so the list is emptied right after they are deleted and no
// dangling pointer stays in it.
void ktFaceAlarmConfigmodel::clearRows()
{
    qDeleteAll(rows);
    rows.clear();
}

void ktFaceAlarmConfigmodel::loadGroups(const QJsonObject &faceAlarm, ktChannelData *shownChannel)
{
    if (shownChannel != nullptr)
        channel = shownChannel;
    // The old rows are deleted between begin and end of the reset, so views drop their indexes
    // before the pointers go.
    beginResetModel();
    clearRows();
    const QJsonArray groups = faceAlarm.value(QStringLiteral("Group")).toArray();
    for (const QJsonValue &group : groups)
        rows.append(new QJsonObject(group.toObject()));
    endResetModel();
}

QList<QJsonObject> ktFaceAlarmConfigmodel::groups() const
{
    QList<QJsonObject> list;
    for (const QJsonObject *row : rows)
        list.append(*row);
    return list;
}

int ktFaceAlarmConfigmodel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int ktFaceAlarmConfigmodel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : headers.size();
}

QVariant ktFaceAlarmConfigmodel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    const QJsonObject &row = *rows.at(index.row());
    if (role == Qt::DisplayRole && index.column() == 0)
        return row.value(QStringLiteral("Name")).toString();
    // The flag is answered for whichever column is asked, as it belongs to the row.
    if (role == FlagRole) {
        if (channel == nullptr)
            return 0;
        const qulonglong number = channel->channelNo();
        // Each element carries eight channels, lowest bit first. Channel number 13 is in element
        // 13 / 8 = 1 at bit 13 % 8 = 5, so an element value of 32 reads as 1 and a value of 31 as
        // 0.
        const QJsonArray flags = row.value(chnFlagsKey).toArray();
        // An element the device's array does not have reads as 0.
        if (number / 8 >= qulonglong(flags.size()))
            return 0;
        return (flags.at(int(number / 8)).toInt() >> (number % 8)) & 1;
    }
    return QVariant();
}

QVariant ktFaceAlarmConfigmodel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers.size())
        return headers.at(section);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

Qt::ItemFlags ktFaceAlarmConfigmodel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

bool ktFaceAlarmConfigmodel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != FlagRole || !index.isValid() || index.row() >= rows.size() || channel == nullptr)
        return false;
    const qulonglong number = channel->channelNo();
    QJsonObject &row = *rows[index.row()];
    // Qt's JSON containers return values, not references: the array is taken out, changed and
    // inserted again, or the edit would be lost.
    QJsonArray flags = row.value(chnFlagsKey).toArray();
    // The device's array covers its channels: an element beyond it is never
    // made up, so the device is not sent a flag it did not offer.
    if (number / 8 >= qulonglong(flags.size()))
        return false;
    const int element = int(number / 8);
    const int bit = 1 << (number % 8);
    // 0 clears the bit and an odd value sets it; another even value such as 2 leaves it as it is.
    // For channel number 13, setting turns element 1 from 3 into 35 and keeps its other bits.
    const int v = value.toInt();
    int current = flags.at(element).toInt();
    if (v == 0)
        current &= ~bit;
    else if (v % 2 != 0)
        current |= bit;
    flags.replace(element, current);
    row.insert(chnFlagsKey, flags);
    emit dataChanged(index, index, {role});
    return true;
}
