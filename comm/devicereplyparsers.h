#pragma once

// What the replies a device session asks for say, read from their JSON or
// XML: the type word, disk states, a switch's clock, abilities, customer code.

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

namespace DeviceReplies {

// The 64-bit type word of a login's "device_info" text (its data.dev_type;
// 0 when that is no unsigned 64-bit number). False, leaving word, when the
// text is no JSON. Read through jsoncpp: a double would lose low digits.
bool deviceTypeWord(const QString &deviceInfoText, quint64 *word);

// The HTTP API answered the base information request: a reply that is no
// tunnel or request time-out.
bool httpApiAnswered(const QJsonObject &reply);
// The sub-menu of the device page titled "AI" (the last such page); false,
// leaving menu, when there is none.
bool aiMenuOf(const QJsonObject &reply, QJsonArray *menu);

// The AI abilities an ONVIF camera's HTTP answer lists for its first channel.
struct OnvifAbilities
{
    // The answer's body was JSON.
    bool readable = false;
    // Empty when the camera lists none.
    QJsonArray abilities;
};
OnvifAbilities onvifAbilitiesOf(const QJsonObject &answer);

// The customer code of the first <custom> element of a media-port page;
// false, leaving id, when there is none or it is no number.
bool customIdOf(const QByteArray &page, int *id);

// A firmware offer (OldVersion, NewVersion, model, message) from the data of
// an HTTP upgrade check reply.
QJsonObject upgradeOfferOf(const QJsonObject &data);

// Qt's date format of a switch's "date_format".
QString switchDateFormat(const QString &deviceFormat);
// A switch's clock from its reply data ("date" in its format, "time").
QDateTime switchClock(const QJsonObject &data);
// The clock is set when it cannot be read or is over a minute off.
bool switchClockNeedsSetting(const QDateTime &deviceTime, const QDateTime &current);

// UI text of a disk status code.
int diskStatusTextId(int status);
// UI text of the type of a "disk_changed" device message; -1 for another.
int diskChangeTextId(const QString &type);
// Keeps a disk's state by serial number; true when it differs from the last
// one kept. Serial numbers are the device's text: past 128 disks the
// memory starts again, so a device making up new ones gets no more.
bool noteDiskState(QMap<QString, int> &states, const QString &serial, int status);
// A disk status summary is an alarm when it reports a fault (a type above 1)
// other than the last summary.
bool isDiskSummaryAlarm(int type, int lastType);

} // namespace DeviceReplies
