#pragma once

#include "ai/occupancy/displaynumbar.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

class QObject;
class QStandardItemModel;

// The rules of the occupancy live page that need no window: how real-time
// records become counters, group names and map positions, and how the counter
// panel and the day table read. The page only shows what these return.
namespace ktSceneLive {

// One counters record from a channel or group object of a real-time record;
// idKey names the id member ("ChnId" or "GroupId"). Missing numbers read 0.
displayNumbar countersFromJson(const QJsonObject &entry, const QString &idKey);

// The channel and group entries of one element of "CCScenarioRTInfo".
struct RealTimeElement {
    QList<displayNumbar> channels;              // reply order, empty objects skipped
    QMap<qint64, QJsonObject> groups;           // by "GroupId", a later duplicate wins
    QMap<qint64, QString> groupNames;           // only groups with a non-empty "ChnDetail"
};
RealTimeElement parseRealTimeElement(const QJsonObject &element);

// The element of a real-time record that stays in effect: the last one of
// "CCScenarioRTInfo" (each element replaces the one before). False when the
// record holds none.
bool lastRealTimeElement(const QJsonObject &record, RealTimeElement *out);

// The group record after a pushed group object: its totals replaced, and the
// entered and exited counts of the channels both know.
QJsonObject mergePushedGroup(const QJsonObject &stored, const QJsonObject &pushed);

// The entered and exited counts of the channels of one group record's
// "ChnDetail", in its order; a channel listed twice keeps its first place
// and its last counts.
QList<displayNumbar> groupChannelCounters(const QJsonObject &group);

// Scale of one map axis: reference size over display size; a reference
// size that is not above 0 counts as the display size, so positions pass
// through unchanged (and never become NaN or infinite).
double mapScale(double referenceSize, double displaySize);

// Counter panel caption: UI text 1648 (group) or 1573 (channel) followed by
// id + 1; empty when both id and available count are 0.
QString counterCaption(const displayNumbar &record, bool groupMode);

// The look of the counter panel for a record: whether it changes at all,
// the icon's skin name, the prompt's text id and whether the free count is red.
struct CounterLook {
    bool changes = false;
    bool red = false;
    QString icon;
    int promptId = 0;
};
CounterLook counterLook(const displayNumbar &record);

// The day table: 26 columns, three rows per entry in ascending id order.
// entries maps an id to its hour array ("Num"); an empty array fills the
// entry's hour cells with "-", a missing or empty hour leaves its cells empty.
QStandardItemModel *buildStatisticsModel(const QMap<qint64, QJsonArray> &entries, bool groupMode,
                                         QObject *parent);
// Writes the hour cells of entries into a day table built for the same ids
// in the same mode and returns true; false (the model untouched) when the
// ids or the mode differ and the table is to be built anew.
bool updateStatisticsModel(QStandardItemModel *model, const QMap<qint64, QJsonArray> &entries, bool groupMode);

} // namespace ktSceneLive
