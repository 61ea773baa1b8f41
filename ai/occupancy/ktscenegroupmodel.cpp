#include "ai/occupancy/ktscenegroupmodel.h"

#include "ai/occupancy/ktscenechannelmodel.h"
#include "core/languagetable.h"

#include <QJsonArray>
#include <QJsonObject>

namespace SceneGroupFields {

const QString Switch = QStringLiteral("group_switch");
const QString Capacity = QStringLiteral("group_capacity");
const QString StartTime = QStringLiteral("start_time");
const QString EndTime = QStringLiteral("end_time");
const QString Type = QStringLiteral("alarm_type");
const QString Buzzer = QStringLiteral("grp_buzzer");
const QString LatchTime = QStringLiteral("grp_latch_time");
const QString AlarmOut = QStringLiteral("grp_alarm_out");

QStringList stringsOf(const QJsonArray &array)
{
    QStringList strings;
    for (const QJsonValue &value : array)
        strings << value.toString();
    return strings;
}

// The language text that stands for a device word, or the word itself while
// that text is empty.
QString textOr(int id, const QString &word)
{
    const QString text = LanguageTable::text(id);
    return text.isEmpty() ? word : text;
}

} // namespace SceneGroupFields

ktSceneGroupModel::ktSceneGroupModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int ktSceneGroupModel::rowCount(const QModelIndex &) const
{
    return m_rangeMap.size();
}

int ktSceneGroupModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QString ktSceneGroupModel::entryKey(int row)
{
    return QStringLiteral("Group%1").arg(row + 1);
}

QString ktSceneGroupModel::groupName(int row)
{
    // The device keys its groups "Group1", "Group2", ... and gives them no
    // names: the operator reads them as numbered groups in plain words.
    return LanguageTable::text(1968).arg(row + 1);
}

QString ktSceneGroupModel::shownType(const QString &deviceType)
{
    if (deviceType == QLatin1String("Person"))
        return SceneGroupFields::textOr(1661, deviceType);
    if (deviceType == QLatin1String("Vehicle"))
        return SceneGroupFields::textOr(1627, deviceType);
    if (deviceType == QLatin1String("motion"))
        return SceneGroupFields::textOr(146, deviceType);
    return deviceType;
}

QString ktSceneGroupModel::deviceType(const QString &shown, const QStringList &known)
{
    for (const QString &type : known) {
        if (shownType(type) == shown)
            return type;
    }
    for (const QString &type : {QStringLiteral("Person"), QStringLiteral("Vehicle")}) {
        if (shownType(type) == shown)
            return type;
    }
    return shown;
}

QStringList ktSceneGroupModel::typeChoices(const QString &key) const
{
    const QJsonObject descriptor = m_rangeMap.value(key).value(SceneGroupFields::Type).toJsonObject();
    return SceneGroupFields::stringsOf(descriptor.value(QStringLiteral("items")).toArray());
}

QStringList ktSceneGroupModel::outputChoices(const QString &key) const
{
    const QJsonObject descriptor = m_rangeMap.value(key).value(SceneGroupFields::AlarmOut).toJsonObject();
    return SceneGroupFields::stringsOf(
        descriptor.value(QStringLiteral("items")).toObject().value(QStringLiteral("items")).toArray());
}

QStringList ktSceneGroupModel::storedOutputs(const QString &key) const
{
    return SceneGroupFields::stringsOf(m_configMap.value(key).value(SceneGroupFields::AlarmOut).toJsonArray());
}

QVariant ktSceneGroupModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::DisplayRole)
        return index.column() == NameColumn ? QVariant(groupName(index.row())) : QVariant();
    const QString key = entryKey(index.row());
    const QVariantMap entry = m_configMap.value(key);
    switch (index.column()) {
    case SwitchColumn:
        if (role == ValueRole)
            return entry.value(SceneGroupFields::Switch).toBool();
        break;
    case CapacityColumn:
        if (role == ValueRole)
            return entry.value(SceneGroupFields::Capacity).toInt();
        break;
    case StartTimeColumn:
        if (role == ValueRole)
            return entry.value(SceneGroupFields::StartTime).toString();
        break;
    case EndTimeColumn:
        if (role == ValueRole)
            return entry.value(SceneGroupFields::EndTime).toString();
        break;
    case TypeColumn:
        if (role == ChoicesRole) {
            QStringList shown;
            for (const QString &type : typeChoices(key)) {
                if (type == QLatin1String("Person") || type == QLatin1String("Vehicle"))
                    shown << shownType(type);
            }
            return shown;
        }
        if (role == ValueRole)
            return shownType(entry.value(SceneGroupFields::Type).toString());
        break;
    case AlarmColumn:
        switch (role) {
        case ValueRole:
            return entry.value(SceneGroupFields::Buzzer).toString();
        case LatchTimeRole:
            return entry.value(SceneGroupFields::LatchTime).toString();
        case SelectedOutputsRole:
            return ktSceneChannelModel::shownOutputs(storedOutputs(key));
        case OutputChoicesRole:
            return ktSceneChannelModel::shownOutputs(outputChoices(key));
        default:
            break;
        }
        break;
    default:
        break;
    }
    return QVariant();
}

bool ktSceneGroupModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    const QString key = entryKey(index.row());
    QVariantMap entry = m_configMap.value(key);
    const int column = index.column();
    bool handled = true;
    if (column == SwitchColumn && role == ValueRole) {
        entry.insert(SceneGroupFields::Switch, value.toBool());
    } else if (column == CapacityColumn && role == ValueRole) {
        entry.insert(SceneGroupFields::Capacity, value.toInt());
    } else if (column == StartTimeColumn && role == ValueRole) {
        entry.insert(SceneGroupFields::StartTime, value.toString());
    } else if (column == EndTimeColumn && role == ValueRole) {
        entry.insert(SceneGroupFields::EndTime, value.toString());
    } else if (column == TypeColumn && role == ValueRole) {
        QStringList known = typeChoices(key);
        known << entry.value(SceneGroupFields::Type).toString();
        entry.insert(SceneGroupFields::Type, deviceType(value.toString(), known));
    } else if (column == AlarmColumn && role == ValueRole) {
        entry.insert(SceneGroupFields::Buzzer, value.toString());
    } else if (column == AlarmColumn && role == LatchTimeRole) {
        entry.insert(SceneGroupFields::LatchTime, value.toString());
    } else if (column == AlarmColumn && role == SelectedOutputsRole) {
        const QStringList known = outputChoices(key) + storedOutputs(key);
        QJsonArray outputs;
        for (const QString &shown : value.toStringList())
            outputs.append(ktSceneChannelModel::deviceOutput(shown, known));
        entry.insert(SceneGroupFields::AlarmOut, outputs);
    } else {
        handled = false;
    }
    if (!handled)
        return false;
    m_configMap.insert(key, entry);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags ktSceneGroupModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() >= SwitchColumn && index.column() <= TypeColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

void ktSceneGroupModel::changeEnableStateSlot(bool state)
{
    for (auto it = m_configMap.begin(); it != m_configMap.end(); ++it)
        it.value().insert(SceneGroupFields::Switch, state);
    if (rowCount() > 0)
        emit dataChanged(index(0, SwitchColumn), index(rowCount() - 1, SwitchColumn));
}

void ktSceneGroupModel::changeTypeSlot(QString type)
{
    for (auto it = m_configMap.begin(); it != m_configMap.end(); ++it) {
        if (typeChoices(it.key()).contains(type))
            it.value().insert(SceneGroupFields::Type, type);
    }
    if (rowCount() > 0)
        emit dataChanged(index(0, TypeColumn), index(rowCount() - 1, TypeColumn));
}
