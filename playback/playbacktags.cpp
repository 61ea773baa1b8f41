/*
 * Turns a device's tag reply into tag records and presents them as a table. tagsFromReply gives
 * each record its place in the reply as listIndex, setTags hands the records to the model, and
 * removeTag and renameTag later find them by that index instead of by row. Names, dates and times
 * are kept as the device's texts; tagMoment parses them only when a real time is needed.
 */
#include "playback/playbacktags.h"

#include "core/languagetable.h"

#include <QJsonArray>

namespace playbacktags {

QList<PlaybackTagInfo> tagsFromReply(const QJsonObject &data, quint64 deviceId)
{
    QList<PlaybackTagInfo> tags;
    const QJsonArray all = data.value(QLatin1String("all_tag_info")).toArray();
    for (int i = 0; i < all.size(); ++i) {
        // A missing member reads as an empty text or 0, so a malformed entry still yields a tag
        // and the positions of the others hold.
        const QJsonObject info = all.at(i).toObject().value(QLatin1String("tag_info")).toObject();
        PlaybackTagInfo tag;
        tag.tagName = info.value(QLatin1String("Tag_name")).toString();
        tag.channel = info.value(QLatin1String("channel")).toString();
        tag.tagDate = info.value(QLatin1String("Tag_date")).toString();
        tag.tagTime = info.value(QLatin1String("Tag_time")).toString();
        tag.labelId = info.value(QLatin1String("label_id")).toInt();
        tag.recordId = info.value(QLatin1String("record_id")).toInt();
        tag.channelNo = info.value(QLatin1String("chNum")).toInt();
        tag.deviceId = deviceId;
        // Stays fixed while rows move: after the tag with index 1 is removed from 0, 1, 2, index 2
        // sits in row 1.
        tag.listIndex = i;
        tags.append(tag);
    }
    return tags;
}

// tagsFromReply leaves channelName unset, so the reply's channel text is shown until a name is
// filled in.
QString shownChannel(const PlaybackTagInfo &tag)
{
    return tag.channelName.isEmpty() ? tag.channel : tag.channelName;
}

QDateTime tagMoment(const PlaybackTagInfo &tag)
{
    const QDate date = QDate::fromString(tag.tagDate, QStringLiteral("MM/dd/yyyy"));
    const QTime time = QTime::fromString(tag.tagTime, QStringLiteral("hh:mm:ss"));
    // Both parts are checked because QDateTime would turn a valid date with an invalid time into
    // midnight.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::LocalTime);
}

// Each label is paired with its length in seconds. The list is built on the first call and lives
// on, so the reference stays valid.
const QList<SpanChoice> &spanChoices()
{
    static const QList<SpanChoice> choices{{"5s", 5},   {"10s", 10},   {"30s", 30},   {"1Min", 60},
                                           {"2Min", 120}, {"5Min", 300}, {"10Min", 600}};
    return choices;
}

} // namespace playbacktags

tagInfoModel::tagInfoModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    // The order must match the columns that data() switches on, and the number of titles is the
    // column count. The texts are read once, at construction.
    for (int id : {157, 1826, 1572, 1345, 1344, 1354, 1010, 54})
        m_titles << LanguageTable::text(id);
}

int tagInfoModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent has no children, as QAbstractItemModel expects of a table.
    return parent.isValid() ? 0 : m_tags.size();
}

int tagInfoModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_titles.size();
}

QVariant tagInfoModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !hasRow(index.row()))
        return QVariant();
    // Answered before the column is looked at, so it covers the button columns too.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    const PlaybackTagInfo &tag = m_tags.at(index.row());
    switch (index.column()) {
    case NumberColumn:
        // Counted from the row, so the numbers close up after a removal while listIndex keeps its
        // gaps.
        return index.row() + 1;
    case NameColumn:
        return tag.tagName;
    case ChannelColumn:
        return playbacktags::shownChannel(tag);
    case DateColumn:
        return tag.tagDate;
    case TimeColumn:
        return tag.tagTime;
    default:
        return QVariant(); // the buttons are the delegate's
    }
}

QVariant tagInfoModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_titles.size())
        return QVariant();
    return m_titles.at(section);
}

Qt::ItemFlags tagInfoModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Not editable in place; a new name comes in through renameTag.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

// The reset makes attached views drop their selection and any model indexes they hold.
void tagInfoModel::setTags(const QList<PlaybackTagInfo> &tags)
{
    beginResetModel();
    m_tags = tags;
    endResetModel();
}

// Takes the tag's listIndex, not its row. An unknown index returns false without resetting the
// views.
bool tagInfoModel::removeTag(int listIndex)
{
    for (int row = 0; row < m_tags.size(); ++row) {
        if (m_tags.at(row).listIndex == listIndex) {
            beginResetModel();
            m_tags.removeAt(row);
            endResetModel();
            return true;
        }
    }
    return false;
}

// Changes only the model's copy of the name; it sends nothing to the device.
bool tagInfoModel::renameTag(int listIndex, const QString &name)
{
    for (int row = 0; row < m_tags.size(); ++row) {
        if (m_tags.at(row).listIndex == listIndex) {
            beginResetModel();
            m_tags[row].tagName = name;
            endResetModel();
            return true;
        }
    }
    return false;
}

PlaybackTagInfo tagInfoModel::tagAt(int row) const
{
    // A row out of range gives a default tag instead of failing, so a caller that needs a real one
    // must check the row first.
    return hasRow(row) ? m_tags.at(row) : PlaybackTagInfo();
}
