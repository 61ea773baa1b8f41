/*
 * Serves a table of channel settings from two maps keyed by the device's own channel names:
 * m_rangeMap decides the number of rows and the outputs on offer, m_configMap holds the values
 * being edited. A row becomes a key through entryKey, and data, setData and the two bulk changes
 * at the end all work on m_configMap under such keys. Names are translated on the way out and
 * turned back on the way in, so the maps keep the device's wording whatever the language.
 */
#include "ai/occupancy/ktscenechannelmodel.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"

#include <QJsonArray>
#include <QJsonObject>

namespace SceneChannelFields {

const QString Switch = QStringLiteral("channel_switch");
const QString SetEnable = QStringLiteral("chn_set_enable");
const QString Group = QStringLiteral("channel_group");
const QString Capacity = QStringLiteral("channel_capacity");
const QString Buzzer = QStringLiteral("chn_buzzer");
const QString LatchTime = QStringLiteral("chn_latch_time");
const QString AlarmOut = QStringLiteral("chn_alarm_out");

// word replaced by text in every place; kept as it is while text is empty,
// since an empty text would leave nothing to tell the outputs apart by.
QString replacedWord(QString value, const QString &word, const QString &text)
{
    if (text.isEmpty())
        return value;
    return value.replace(word, text);
}

QStringList stringsOf(const QJsonArray &array)
{
    QStringList strings;
    // An array element that is not a string becomes an empty string, so the list keeps the array's
    // length.
    for (const QJsonValue &value : array)
        strings << value.toString();
    return strings;
}

} // namespace SceneChannelFields

ktSceneChannelModel::ktSceneChannelModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int ktSceneChannelModel::rowCount(const QModelIndex &) const
{
    // A channel in the range map gets a row even if m_configMap has no entry for it; its values
    // then read as empty defaults.
    return m_rangeMap.size();
}

int ktSceneChannelModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QString ktSceneChannelModel::entryKey(int row) const
{
    // Without a device or with a negative row the key is empty; the row is not compared with
    // rowCount here.
    if (m_device == nullptr || row < 0)
        return QString();
    return m_device->defaultChannelName(row);
}

QString ktSceneChannelModel::channelName(int row) const
{
    // Rows count from 0 and names from 1: row 2 starts as "CH3", and would be shown as "Kanal3" if
    // the text were "Kanal".
    return SceneChannelFields::replacedWord(QStringLiteral("CH%1").arg(row + 1), QStringLiteral("CH"),
                                            LanguageTable::text(1573));
}

// Compares whole shown names first, so a match yields the device's own key even when that is not
// "CH" plus a number. Only a name that no row shows has its word put back by replacement.
QString ktSceneChannelModel::entryKeyOfName(const QString &shownName) const
{
    if (m_device != nullptr) {
        for (int row = 0; row < rowCount(); ++row) {
            if (channelName(row) == shownName)
                return entryKey(row);
        }
    }
    const QString word = LanguageTable::text(1573);
    if (word.isEmpty())
        return shownName;
    return QString(shownName).replace(word, QStringLiteral("CH"));
}

QString ktSceneChannelModel::shownOutput(const QString &deviceOutput)
{
    // "Local" is tested first, so an output containing both words has only that one translated.
    if (deviceOutput.contains(QLatin1String("Local")))
        return SceneChannelFields::replacedWord(deviceOutput, QStringLiteral("Local"), LanguageTable::text(1660));
    if (deviceOutput.contains(QLatin1String("CH")))
        return SceneChannelFields::replacedWord(deviceOutput, QStringLiteral("CH"), LanguageTable::text(1573));
    return deviceOutput;
}

QStringList ktSceneChannelModel::shownOutputs(const QStringList &deviceOutputs)
{
    QStringList shown;
    for (const QString &output : deviceOutputs)
        shown << shownOutput(output);
    return shown;
}

// Translates each known output and compares the results, which gives back the exact device name;
// with equal translations the first in known wins.
QString ktSceneChannelModel::deviceOutput(const QString &shown, const QStringList &known)
{
    for (const QString &output : known) {
        if (shownOutput(output) == shown)
            return output;
    }
    // An output the device never named to us: the best guess is to put the
    // words back, as long as their texts are not empty.
    const QString local = LanguageTable::text(1660);
    if (!local.isEmpty() && shown.contains(local))
        return QString(shown).replace(local, QStringLiteral("Local"));
    const QString channel = LanguageTable::text(1573);
    if (!channel.isEmpty() && shown.contains(channel))
        return QString(shown).replace(channel, QStringLiteral("CH"));
    return shown;
}

QStringList ktSceneChannelModel::outputChoices(const QString &key) const
{
    // The choices sit two levels down, in "items" inside "items"; a missing key or level gives an
    // empty object or array, and so an empty list.
    const QJsonObject descriptor = m_rangeMap.value(key).value(SceneChannelFields::AlarmOut).toJsonObject();
    return SceneChannelFields::stringsOf(
        descriptor.value(QStringLiteral("items")).toObject().value(QStringLiteral("items")).toArray());
}

QStringList ktSceneChannelModel::storedOutputs(const QString &key) const
{
    return SceneChannelFields::stringsOf(m_configMap.value(key).value(SceneChannelFields::AlarmOut).toJsonArray());
}

QVariant ktSceneChannelModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || m_device == nullptr)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    // Only the name column has display text; the other columns return nothing here, so no text is
    // drawn beneath their controls.
    if (role == Qt::DisplayRole)
        return index.column() == NameColumn ? QVariant(channelName(index.row())) : QVariant();
    const QString key = entryKey(index.row());
    const QVariantMap entry = m_configMap.value(key);
    switch (index.column()) {
    case SwitchColumn:
        // A group of -1 means the channel belongs to none, and only then can its switch be
        // clicked. A missing group reads as 0, so such a channel counts as grouped.
        if (role == UsableRole)
            return entry.value(SceneChannelFields::Group).toInt() == -1;
        if (role == ValueRole)
            return entry.value(SceneChannelFields::Switch).toBool();
        break;
    case CapacityColumn:
        // A missing capacity reads as 0, which lies below the lowest capacity a scene takes.
        if (role == ValueRole)
            return entry.value(SceneChannelFields::Capacity).toInt();
        break;
    case RuleColumn:
        // Depends on the set-enable flag alone, so the rule button of a grouped channel can still
        // be usable.
        if (role == UsableRole)
            return entry.value(SceneChannelFields::SetEnable).toBool();
        break;
    case AlarmColumn:
        switch (role) {
        case UsableRole:
            return entry.value(SceneChannelFields::SetEnable).toBool();
        case ValueRole:
            return entry.value(SceneChannelFields::Buzzer).toString();
        case LatchTimeRole:
            return entry.value(SceneChannelFields::LatchTime).toString();
        case SelectedOutputsRole:
            return shownOutputs(storedOutputs(key));
        case OutputChoicesRole:
            return shownOutputs(outputChoices(key));
        default:
            break;
        }
        break;
    default:
        break;
    }
    return QVariant();
}

bool ktSceneChannelModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || m_device == nullptr)
        return false;
    const QString key = entryKey(index.row());
    // Works on a copy that is put back whole at the end, so a column and role not handled here
    // leave the map untouched.
    QVariantMap entry = m_configMap.value(key);
    bool handled = true;
    if (index.column() == SwitchColumn && role == ValueRole) {
        entry.insert(SceneChannelFields::Switch, value.toBool());
    } else if (index.column() == CapacityColumn && role == ValueRole) {
        // Stored without a range check, so a typed 0 or 999999 stays visible until Save judges it.
        entry.insert(SceneChannelFields::Capacity, value.toInt());
    } else if (index.column() == AlarmColumn && role == ValueRole) {
        entry.insert(SceneChannelFields::Buzzer, value.toString());
    } else if (index.column() == AlarmColumn && role == LatchTimeRole) {
        entry.insert(SceneChannelFields::LatchTime, value.toString());
    } else if (index.column() == AlarmColumn && role == SelectedOutputsRole) {
        // Stored outputs are added to the offered ones, so that an output the device has set but
        // no longer lists still maps back to its exact name.
        const QStringList known = outputChoices(key) + storedOutputs(key);
        QJsonArray outputs;
        for (const QString &shown : value.toStringList())
            outputs.append(deviceOutput(shown, known));
        entry.insert(SceneChannelFields::AlarmOut, outputs);
    } else {
        handled = false;
    }
    // An edit that changes nothing must not add an empty entry to the Set body.
    if (!handled)
        return false;
    m_configMap.insert(key, entry);
    emit dataChanged(index, index);
    return true;
}

// The flags do not look at whether a cell is usable; that is read separately through UsableRole.
Qt::ItemFlags ktSceneChannelModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == SwitchColumn)
        flags |= Qt::ItemIsUserCheckable;
    else if (index.column() == CapacityColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Sets the switch of every entry whose group is -1 and leaves the others to their group. With
// groups -1, 0 and -1, only the first and third change.
void ktSceneChannelModel::changeEnableStateSlot(bool state)
{
    for (auto it = m_configMap.begin(); it != m_configMap.end(); ++it) {
        if (it.value().value(SceneChannelFields::Group).toInt() == -1)
            it.value().insert(SceneChannelFields::Switch, state);
    }
    // With no rows the last index would be row -1, so nothing is announced.
    if (rowCount() > 0)
        emit dataChanged(index(0, SwitchColumn), index(rowCount() - 1, SwitchColumn));
}

// Takes the channel by its shown name and the group as a number in text. Checked with "3" stores
// group 3, Checked with text that is no number changes nothing, and Unchecked stores -1 whatever
// the group text says. A partly checked state is ignored.
void ktSceneChannelModel::setGroupChannel(QString group, QString channel, int state)
{
    const QString key = entryKeyOfName(channel);
    auto it = m_configMap.find(key);
    // A channel without settings is skipped, so that no entry holding only a group comes into
    // being.
    if (it != m_configMap.end() && !it.value().isEmpty()) {
        bool isNumber = false;
        const int groupRow = group.toInt(&isNumber);
        if (state == Qt::Unchecked)
            it.value().insert(SceneChannelFields::Group, -1);
        else if (state == Qt::Checked && isNumber)
            it.value().insert(SceneChannelFields::Group, groupRow);
    }
    // Joining or leaving a group changes whether the switch is usable, so the whole switch column
    // is announced for repainting.
    if (rowCount() > 0)
        emit dataChanged(index(0, SwitchColumn), index(rowCount() - 1, SwitchColumn));
}
