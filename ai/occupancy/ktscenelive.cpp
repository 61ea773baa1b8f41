/*
 * Turns the device's occupancy JSON into counter records and into the captions, looks and table
 * cells that display them. Real-time records go through lastRealTimeElement and
 * parseRealTimeElement; a group object kept there can be updated with mergePushedGroup and read
 * with groupChannelCounters. The hour table has two entry points that must agree on its layout:
 * buildStatisticsModel makes it, and updateStatisticsModel rewrites its hour cells or refuses when
 * the entries don't match. The functions keep no state between calls; numbers from JSON pass
 * through integerOf, and names through counterName.
 */
#include "ai/occupancy/ktscenelive.h"

#include "ai/occupancy/ktscenegroupmodel.h"
#include "core/languagetable.h"

#include <QBrush>
#include <QColor>
#include <QStandardItemModel>

namespace ktSceneLive {

namespace {

// The cast cuts off a fraction, so 7.9 reads 7.
qint64 integerOf(const QJsonObject &entry, const QString &key)
{
    // Device numbers arrive as JSON numbers (doubles); a text or a missing
    // member reads 0 rather than anything the page would then index with.
    return qint64(entry.value(key).toDouble());
}

// A counter's name: a group in plain words with its number, a channel by the
// channel word and its number.
QString counterName(bool group, qint64 id)
{
    // Channel ids count from 0 and are shown from 1, so id 0 ends in "1". A group id is passed on
    // as it is, narrowed to int.
    if (group)
        return ktSceneGroupModel::groupName(int(id));
    return LanguageTable::text(1573) + QString::number(id + 1);
}

// The item has no owner until the caller hands it to a model with setItem.
QStandardItem *centredItem(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setEditable(false);
    return item;
}

} // namespace

// Every member but the id is narrowed to 32 bits.
displayNumbar countersFromJson(const QJsonObject &entry, const QString &idKey)
{
    displayNumbar record;
    record.available = qint32(integerOf(entry, QStringLiteral("AvailableCnt")));
    record.entered = qint32(integerOf(entry, QStringLiteral("EnterCnt")));
    record.exited = qint32(integerOf(entry, QStringLiteral("ExitCnt")));
    record.stay = qint32(integerOf(entry, QStringLiteral("StayCnt")));
    record.objType = qint32(integerOf(entry, QStringLiteral("ObjType")));
    record.id = integerOf(entry, idKey);
    return record;
}

RealTimeElement parseRealTimeElement(const QJsonObject &element)
{
    RealTimeElement result;
    const QJsonArray channels = element.value(QStringLiteral("Channels")).toArray();
    for (const QJsonValue &value : channels) {
        const QJsonObject channel = value.toObject();
        // An array value that isn't an object also turns into an empty one. Skipping it keeps out
        // a record that would read as channel id 0 with zero counts. A channel listed twice is
        // kept twice, unlike a group.
        if (!channel.isEmpty())
            result.channels.append(countersFromJson(channel, QStringLiteral("ChnId")));
    }
    const QJsonArray groups = element.value(QStringLiteral("Groups")).toArray();
    for (const QJsonValue &value : groups) {
        const QJsonObject group = value.toObject();
        if (group.isEmpty())
            continue;
        const qint64 id = integerOf(group, QStringLiteral("GroupId"));
        result.groups.insert(id, group);
        // The name must follow the same entry as groups. If group 3 comes first with channel
        // details and again without, the second object replaces the first, and remove() drops the
        // name the first one left.
        if (!group.value(QStringLiteral("ChnDetail")).toArray().isEmpty())
            result.groupNames.insert(id, counterName(true, id));
        else
            result.groupNames.remove(id);
    }
    return result;
}

bool lastRealTimeElement(const QJsonObject &record, RealTimeElement *out)
{
    const QJsonArray elements = record.value(QStringLiteral("CCScenarioRTInfo")).toArray();
    // On false, *out is left as it was.
    if (elements.isEmpty())
        return false;
    *out = parseRealTimeElement(elements.last().toObject());
    return true;
}

QJsonObject mergePushedGroup(const QJsonObject &stored, const QJsonObject &pushed)
{
    // Starting from the stored object keeps the members a push doesn't replace, such as "GroupId".
    QJsonObject merged = stored;
    // A total that pushed lacks is written as 0, not kept from stored.
    for (const char *key : {"AvailableCnt", "EnterCnt", "ExitCnt", "StayCnt", "ObjType"})
        merged.insert(QLatin1String(key), integerOf(pushed, QLatin1String(key)));
    // The stored list decides which channels exist. With channels 1 and 2 stored and 2 and 3
    // pushed, 1 keeps its counts, 2 gets the new ones and 3 isn't added. If a channel is pushed
    // twice, the last counts stay.
    QJsonArray details = stored.value(QStringLiteral("ChnDetail")).toArray();
    const QJsonArray pushedDetails = pushed.value(QStringLiteral("ChnDetail")).toArray();
    for (int i = 0; i < details.size(); ++i) {
        QJsonObject detail = details.at(i).toObject();
        if (detail.isEmpty())
            continue;
        const qint64 channel = integerOf(detail, QStringLiteral("ChnId"));
        for (const QJsonValue &value : pushedDetails) {
            const QJsonObject update = value.toObject();
            if (update.isEmpty() || integerOf(update, QStringLiteral("ChnId")) != channel)
                continue;
            detail.insert(QStringLiteral("EnterCnt"), integerOf(update, QStringLiteral("EnterCnt")));
            detail.insert(QStringLiteral("ExitCnt"), integerOf(update, QStringLiteral("ExitCnt")));
        }
        // detail and details are copies, so the changed detail goes back into the array, and the
        // array, below, back into merged.
        details.replace(i, detail);
    }
    merged.insert(QStringLiteral("ChnDetail"), details);
    return merged;
}

QList<displayNumbar> groupChannelCounters(const QJsonObject &group)
{
    QList<displayNumbar> records;
    const QJsonArray details = group.value(QStringLiteral("ChnDetail")).toArray();
    for (const QJsonValue &value : details) {
        const QJsonObject detail = value.toObject();
        if (detail.isEmpty())
            continue;
        // The available and stay counts and the type aren't read from a channel detail; rely on
        // just the id and the two counts of these records.
        displayNumbar record;
        record.entered = qint32(integerOf(detail, QStringLiteral("EnterCnt")));
        record.exited = qint32(integerOf(detail, QStringLiteral("ExitCnt")));
        record.id = integerOf(detail, QStringLiteral("ChnId"));
        bool replaced = false;
        // Replacing in place keeps the first position: ids 4, 7, 4 give two records, 4 and then 7,
        // with the third entry's counts under 4.
        for (displayNumbar &known : records) {
            if (known.id == record.id) {
                known = record;
                replaced = true;
            }
        }
        if (!replaced)
            records.append(record);
    }
    return records;
}

double mapScale(double referenceSize, double displaySize)
{
    // Written as !(x > 0) so that NaN is caught too, for which x <= 0 would be false. 1920 over
    // 960 gives 2.0; a size of 0 on either side gives 1.0.
    if (!(referenceSize > 0) || !(displaySize > 0))
        return 1.0;
    return referenceSize / displaySize;
}

QString counterCaption(const displayNumbar &record, bool groupMode)
{
    // Both have to be 0: channel id 2 with nothing available still gets a caption, ending in "3".
    if (record.id == 0 && record.available == 0)
        return QString();
    return counterName(groupMode, record.id);
}

// Entered 5, available 0 and type 2 give the red car icon and prompt 1655. With entered 0 the same
// record counts as type 1 and not full, so it gives the green human icon and prompt 1654.
CounterLook counterLook(const displayNumbar &record)
{
    CounterLook look;
    int objType = record.objType;
    bool full = record.available == 0;
    if (record.entered == 0) {
        // Nothing has come in yet: whatever is counted, there is room.
        objType = 1;
        full = false;
    }
    // For another type changes stays false, icon empty and promptId 0, so a caller must test
    // changes before it uses the rest.
    if (objType != 1 && objType != 2)
        return look;
    look.changes = true;
    look.red = full;
    look.promptId = full ? 1655 : 1654;
    if (objType == 1)
        look.icon = full ? QStringLiteral("faceID/human_red") : QStringLiteral("faceID/human_green");
    else
        look.icon = full ? QStringLiteral("faceID/car_red") : QStringLiteral("faceID/car_green");
    return look;
}

namespace {

// Both arrays are indexed by kind, 0 to 2, and have to stay in step: the first gives the row's
// label, the second the member its numbers come from. Their order is also the order of an entry's
// three rows.
const int kSceneLiveKindTexts[3] = {1649, 1685, 1650};
const char *const kSceneLiveKindKeys[3] = {"EnterCnt", "ExitCnt", "StayCnt"};

// The text of one hour cell: "-" for an entry without hours, empty for an
// hour missing or empty.
QString sceneLiveHourText(const QJsonArray &num, int hour, int kind)
{
    if (num.isEmpty())
        return QStringLiteral("-");
    // The position in the array is the hour, so a list of 10 leaves hours 10 to 23 blank.
    if (hour >= num.size())
        return QString();
    const QJsonObject counts = num.at(hour).toObject();
    if (counts.isEmpty())
        return QString();
    return QString::number(integerOf(counts, QLatin1String(kSceneLiveKindKeys[kind])));
}

} // namespace

bool updateStatisticsModel(QStandardItemModel *model, const QMap<qint64, QJsonArray> &entries, bool groupMode)
{
    constexpr int hours = 24;
    // The checks all run before the first write, so a false return leaves the model as it was. Two
    // entries need 6 rows and 26 columns; an empty map matches a table without rows.
    if (model == nullptr || model->columnCount() != 2 + hours || model->rowCount() != 3 * entries.size())
        return false;
    // The mode isn't stored in the model, so the text of the first header tells it.
    const QStandardItem *header = model->horizontalHeaderItem(0);
    if (header == nullptr || header->text() != LanguageTable::text(groupMode ? 1648 : 1647))
        return false;
    int first = 0;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it, first += 3) {
        // The id isn't stored either; the name in the first of the entry's three rows is compared
        // instead.
        const QStandardItem *name = model->item(first, 0);
        if (name == nullptr || name->text() != counterName(groupMode, it.key()))
            return false;
    }
    // Same entries: only the hours that changed are written, so the view
    // repaints those cells instead of taking a new model of some five
    // thousand items every poll.
    first = 0;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it, first += 3) {
        for (int kind = 0; kind < 3; ++kind) {
            for (int hour = 0; hour < hours; ++hour) {
                // Columns 0 and 1 hold the name and the label. For the second entry, kind 1 and
                // hour 5 this is row 3 + 1 = 4, column 7.
                QStandardItem *item = model->item(first + kind, 2 + hour);
                const QString text = sceneLiveHourText(it.value(), hour, kind);
                if (item == nullptr)
                    model->setItem(first + kind, 2 + hour, centredItem(text));
                else if (item->text() != text)
                    item->setText(text);
            }
        }
    }
    return true;
}

// Makes a new model on each call; with a parent, Qt deletes it along with that parent, otherwise
// the caller has to.
QStandardItemModel *buildStatisticsModel(const QMap<qint64, QJsonArray> &entries, bool groupMode,
                                         QObject *parent)
{
    constexpr int hours = 24;
    auto *model = new QStandardItemModel(parent);
    // Just the columns are set here. setItem adds rows as needed, so an empty map gives headers
    // and no rows, which updateStatisticsModel accepts for an empty map.
    model->setColumnCount(2 + hours);
    model->setHorizontalHeaderItem(0, new QStandardItem(LanguageTable::text(groupMode ? 1648 : 1647)));
    model->setHorizontalHeaderItem(1, new QStandardItem(LanguageTable::text(1418)));
    for (int hour = 0; hour < hours; ++hour)
        model->setHorizontalHeaderItem(2 + hour, new QStandardItem(QStringLiteral("%1:00").arg(hour)));

    const QBrush nameBackground(QColor(151, 183, 196));
    // The skin's light table text would vanish on the light name cells.
    const QBrush nameText(QColor(43, 53, 58));
    int first = 0;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it, first += 3) {
        const QJsonArray &num = it.value();
        for (int kind = 0; kind < 3; ++kind) {
            const int row = first + kind;
            // The name goes into the entry's first row, where updateStatisticsModel looks for it.
            // The two rows under it get empty cells without the name colours.
            QStandardItem *name = centredItem(kind == 0 ? counterName(groupMode, it.key()) : QString());
            if (kind == 0) {
                name->setBackground(nameBackground);
                name->setForeground(nameText);
            }
            model->setItem(row, 0, name);
            QStandardItem *label = centredItem(LanguageTable::text(kSceneLiveKindTexts[kind]));
            label->setBackground(nameBackground);
            label->setForeground(nameText);
            model->setItem(row, 1, label);
            for (int hour = 0; hour < hours; ++hour)
                model->setItem(row, 2 + hour, centredItem(sceneLiveHourText(num, hour, kind)));
        }
    }
    return model;
}

} // namespace ktSceneLive
