#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The rules of the AI alarm tab's shared linkage page and of its face
// attendance page, kept apart from the widgets: reading the devices' Range and
// Get replies, the labels of the time options, the channel names shown on the
// page, and the Set bodies. The tab only shows what these return and hands the
// user's edits back to them.
namespace AiLinkageRules {

// Range table of one function: page channel key -> setting key -> the
// setting's description object. QMap keeps the channels in string order of
// their page keys, which is the order the page lists them in.
using LinkageRange = QMap<QString, QMap<QString, QJsonObject>>;
// Value table of one function: page channel key -> setting key -> value.
using LinkageValues = QMap<QString, QVariantMap>;

// The linkage settings the page shows, edits and writes back.
QStringList linkageTextKeys();     // "alarm_type", "buzzer", "latch_time", "post_recording"
QStringList linkageArrayKeys();    // "alarm_out", "record_channel"
QStringList linkageBooleanKeys();  // the eight switches

// Device channel key ("CH1") to the key shown on the page (every "CH"
// replaced by text 1573), and back.
QString pageChannelKey(const QString &deviceKey);
QString deviceChannelKey(const QString &pageKey);

// Alarm-output names for display: "CH" becomes text 1573, otherwise "Local"
// becomes text 1660; and back.
QString alarmOutDisplayName(const QString &name);
QString alarmOutDeviceName(const QString &shown);

// The label of a time option given in seconds as text: text 1098 for 0 (or a
// text that is no number), else minutes with text 1586 and seconds with text
// 1587, each shown only when it is not zero.
QString timeLabel(const QString &secondsText);
// The seconds (as decimal text) that a label of timeLabel stands for.
QString secondsFromTimeLabel(const QString &label);
// Index of the option to select for a value: the last item equal to it, else 0.
int timeOptionIndex(const QStringList &items, const QString &value);

// The alarm-type combo: index 0 "Close", 1 "NO Mask", 2 "Wear Mask".
int alarmTypeIndex(const QString &value);
QString alarmTypeValue(int index);
QList<int> alarmTypeTextIds();

// Text of a record-channel button: the first run of digits of the key.
QString recordButtonText(const QString &deviceKey);

// Readers of the replies; an empty reply gives an empty table (callers keep
// their table then). The Get reader leaves out every channel whose "reason"
// is a non-empty text: the device refuses it.
LinkageRange parseLinkageRange(const QJsonObject &reply);
LinkageValues parseLinkageGet(const QJsonObject &reply);

// The Set body of all channels of the table; "chn_index" goes into the first
// channel's object only.
QJsonObject linkageSetBody(const LinkageValues &values);

// Copies the source channel's range entry and values to every target channel
// (replacing); nothing for an empty source or no targets.
void copyLinkageChannel(LinkageRange &range, LinkageValues &values, const QString &from,
                        const QStringList &to);

// Face attendance.
using AttendanceRange = QMap<QString, QJsonObject>;

// Day text (texts 1325-1331) to day code ("Sun." ... "Sat.").
QMap<QString, QString> dayCodes();
// Day texts Monday first, Sunday last.
QStringList weekdayTexts();
// Day code of a text, "Sun." for anything that is no other weekday.
QString weekCodeOfText(const QString &text);
// Text of a day code, text 1325 for an unknown code.
QString weekTextOfCode(const QString &code);
// "Day", "Week", "Month" to the mode combo's texts 999, 1001, 1002; an empty
// text for any other mode.
QString modeText(const QString &mode);
// The mode combo's text back to the value: "Day", "Week", anything else "Month".
QString modeValue(const QString &text);

AttendanceRange parseAttendanceRange(const QJsonObject &reply);
QVariantMap parseAttendanceGet(const QJsonObject &reply);
// The texts a key offers: "items" -> "items" of its description.
QStringList offeredItems(const QJsonObject &description);
// The Set body: every known key of the values, typed.
QJsonObject attendanceSetBody(const QVariantMap &values);

// Grid place of the n-th button in rows of eight.
inline int gridRow(int position) { return position / 8; }
inline int gridColumn(int position) { return position % 8; }

} // namespace AiLinkageRules
