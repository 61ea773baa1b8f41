#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVariantMap>

// The device data of a cross-count set-up, as both cross-count editors (the
// AI set-up page and the occupancy scene editor) read and write it: the
// Range reply's per-channel descriptions, the Get reply's per-channel values,
// and the channel objects of the Set body. Channels are keyed by the device's
// keys as sent ("CH1", "CH2", ...); an editor that shows other names keeps
// its own pairing.
namespace CrossCountData {

// Item key to the item's Range description; "rule_info" holds its rule's
// limits ("rule_number1" > "items").
using RangeRecord = QMap<QString, QJsonObject>;

// The channels of a Range reply ("data" > "channel_info" > "items"); a
// description that is no object is kept as an empty one.
QMap<QString, RangeRecord> readRange(const QJsonObject &reply);
// The channels of a Get reply ("data" > "channel_info"): "switch",
// "iva_lines", "reset_count" as bool, "alarm_num", "sensitivity" as int,
// "type", "start_time", "end_time" as text, "rule_info" as the object under
// "rule_number1"; other keys are dropped. A channel the device did not read
// (its object holds "reason") is left out.
QMap<QString, QVariantMap> readGet(const QJsonObject &reply);

// One channel's object of the Set body, from its stored values with the
// types of readGet (a stored text of a number is converted). The rule's area
// goes as eight zeros unless it is convex, and the rule is sent as
// "rule_number1".
QJsonObject channelObject(const QVariantMap &record);

// The text a target type token is shown by ("Motion", "Person", "Vehicle"
// in the chosen language; any other as sent), and back.
QString typeText(const QString &token);
QString typeToken(const QString &text);

} // namespace CrossCountData
