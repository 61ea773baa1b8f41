#include "ai/alarms/ailinkagerules.h"

#include "core/languagetable.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace AiLinkageRules {

namespace {

const int kTextChannelPrefix = 1573;
const int kTextLocalOutput = 1660;
const int kTextTimeOff = 1098;
const int kTextMinutes = 1586;
const int kTextSeconds = 1587;

QString channelWord()
{
    return LanguageTable::text(kTextChannelPrefix);
}

// "CH" -> text 1573 and back; a missing text leaves the key as it is rather
// than stripping "CH" out of it.
QString replaced(QString text, const QString &from, const QString &to)
{
    if (from.isEmpty() || to.isEmpty())
        return text;
    return text.replace(from, to);
}

QVariant arrayValue(const QJsonValue &value)
{
    return value.isArray() ? value.toArray().toVariantList() : QVariantList();
}

QJsonObject dataObject(const QJsonObject &reply, const QString &key)
{
    return reply.value(QStringLiteral("data")).toObject().value(key).toObject();
}

} // namespace

QStringList linkageTextKeys()
{
    return {QStringLiteral("alarm_type"), QStringLiteral("buzzer"), QStringLiteral("latch_time"),
            QStringLiteral("post_recording")};
}

QStringList linkageArrayKeys()
{
    return {QStringLiteral("alarm_out"), QStringLiteral("record_channel")};
}

QStringList linkageBooleanKeys()
{
    return {QStringLiteral("record_enable"),      QStringLiteral("show_message"),
            QStringLiteral("send_email"),         QStringLiteral("full_screen"),
            QStringLiteral("ftp_picture_upload"), QStringLiteral("ftp_video_upload"),
            QStringLiteral("picture_to_cloud"),   QStringLiteral("video_to_cloud")};
}

QString pageChannelKey(const QString &deviceKey)
{
    return replaced(deviceKey, QStringLiteral("CH"), channelWord());
}

QString deviceChannelKey(const QString &pageKey)
{
    return replaced(pageKey, channelWord(), QStringLiteral("CH"));
}

QString alarmOutDisplayName(const QString &name)
{
    if (name.contains(QLatin1String("CH")))
        return pageChannelKey(name);
    if (name.contains(QLatin1String("Local")))
        return replaced(name, QStringLiteral("Local"), LanguageTable::text(kTextLocalOutput));
    return name;
}

QString alarmOutDeviceName(const QString &shown)
{
    const QString channel = channelWord();
    if (!channel.isEmpty() && shown.contains(channel))
        return deviceChannelKey(shown);
    const QString local = LanguageTable::text(kTextLocalOutput);
    if (!local.isEmpty() && shown.contains(local))
        return replaced(shown, local, QStringLiteral("Local"));
    return shown;
}

QString timeLabel(const QString &secondsText)
{
    bool ok = false;
    const int seconds = secondsText.trimmed().toInt(&ok, 10);
    if (!ok || seconds == 0)
        return LanguageTable::text(kTextTimeOff);
    QString label;
    if (seconds / 60 > 0)
        label += QStringLiteral("%1%2").arg(seconds / 60).arg(LanguageTable::text(kTextMinutes));
    if (seconds % 60 != 0)
        label += QStringLiteral("%1%2").arg(seconds % 60).arg(LanguageTable::text(kTextSeconds));
    return label;
}

QString secondsFromTimeLabel(const QString &label)
{
    const QString minutesWord = LanguageTable::text(kTextMinutes);
    const QString secondsWord = LanguageTable::text(kTextSeconds);
    int total = 0;
    int secondsStart = 0;
    const int minutesAt = minutesWord.isEmpty() ? -1 : label.indexOf(minutesWord);
    if (minutesAt >= 0) {
        total += label.left(minutesAt).trimmed().toInt() * 60;
        secondsStart = minutesAt + minutesWord.size();
    }
    // Looked for after the minutes so that a seconds word contained in the
    // minutes word is not found inside it.
    const int secondsAt = secondsWord.isEmpty() ? -1 : label.indexOf(secondsWord, secondsStart);
    if (secondsAt >= 0)
        total += label.mid(secondsStart, secondsAt - secondsStart).trimmed().toInt();
    return QString::number(total);
}

int timeOptionIndex(const QStringList &items, const QString &value)
{
    const int at = items.lastIndexOf(value);
    return at < 0 ? 0 : at;
}

int alarmTypeIndex(const QString &value)
{
    if (value == QLatin1String("Close"))
        return 0;
    if (value == QLatin1String("NO Mask"))
        return 1;
    return 2;
}

QString alarmTypeValue(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("Close");
    case 1:
        return QStringLiteral("NO Mask");
    default:
        return QStringLiteral("Wear Mask");
    }
}

QList<int> alarmTypeTextIds()
{
    return {42, 1588, 1589};
}

QString recordButtonText(const QString &deviceKey)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    return digits.match(deviceKey).captured(0);
}

LinkageRange parseLinkageRange(const QJsonObject &reply)
{
    LinkageRange range;
    const QJsonObject channels =
        dataObject(reply, QStringLiteral("channel_info")).value(QStringLiteral("items")).toObject();
    for (auto it = channels.constBegin(); it != channels.constEnd(); ++it) {
        QMap<QString, QJsonObject> settings;
        const QJsonObject items = it.value().toObject().value(QStringLiteral("items")).toObject();
        for (auto item = items.constBegin(); item != items.constEnd(); ++item)
            settings.insert(item.key(), item.value().toObject());
        range.insert(pageChannelKey(it.key()), settings);
    }
    return range;
}

LinkageValues parseLinkageGet(const QJsonObject &reply)
{
    LinkageValues values;
    const QJsonObject channels = dataObject(reply, QStringLiteral("channel_info"));
    for (auto it = channels.constBegin(); it != channels.constEnd(); ++it) {
        const QJsonObject channel = it.value().toObject();
        if (!channel.value(QStringLiteral("reason")).toString().isEmpty())
            continue;
        QVariantMap map;
        for (const QString &key : linkageTextKeys())
            if (channel.contains(key))
                map.insert(key, channel.value(key).toString());
        for (const QString &key : linkageArrayKeys())
            if (channel.contains(key))
                map.insert(key, arrayValue(channel.value(key)));
        for (const QString &key : linkageBooleanKeys())
            if (channel.contains(key))
                map.insert(key, channel.value(key).toBool(false));
        values.insert(pageChannelKey(it.key()), map);
    }
    return values;
}

QJsonObject linkageSetBody(const LinkageValues &values)
{
    QJsonObject channels;
    bool first = true;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QString deviceKey = deviceChannelKey(it.key());
        const QVariantMap &map = it.value();
        QJsonObject channel;
        for (const QString &key : linkageBooleanKeys())
            if (map.contains(key))
                channel.insert(key, map.value(key).toBool());
        for (const QString &key : linkageTextKeys())
            if (map.contains(key))
                channel.insert(key, map.value(key).toString());
        for (const QString &key : linkageArrayKeys())
            if (map.contains(key))
                channel.insert(key, QJsonArray::fromVariantList(map.value(key).toList()));
        if (first)
            channel.insert(QStringLiteral("chn_index"), deviceKey);
        first = false;
        channels.insert(deviceKey, channel);
    }
    QJsonObject data;
    data.insert(QStringLiteral("channel_info"), channels);
    data.insert(QStringLiteral("page_type"), QStringLiteral("AlarmConfig"));
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")},
                       {QStringLiteral("data"), data}};
}

void copyLinkageChannel(LinkageRange &range, LinkageValues &values, const QString &from,
                        const QStringList &to)
{
    if (from.isEmpty() || to.isEmpty())
        return;
    for (const QString &target : to) {
        if (target == from)
            continue;
        if (range.contains(from))
            range.insert(target, range.value(from));
        if (values.contains(from))
            values.insert(target, values.value(from));
    }
}

QMap<QString, QString> dayCodes()
{
    static const char *const codes[] = {"Sun.", "Mon.", "Tue.", "Wed.", "Thu.", "Fri.", "Sat."};
    QMap<QString, QString> map;
    for (int i = 0; i < 7; ++i)
        map.insert(LanguageTable::text(1325 + i), QString::fromLatin1(codes[i]));
    return map;
}

QStringList weekdayTexts()
{
    QStringList texts;
    for (int id = 1326; id <= 1331; ++id)
        texts << LanguageTable::text(id);
    texts << LanguageTable::text(1325);
    return texts;
}

QString weekCodeOfText(const QString &text)
{
    for (int id = 1326; id <= 1331; ++id)
        if (text == LanguageTable::text(id))
            return dayCodes().value(text);
    return QStringLiteral("Sun.");
}

QString weekTextOfCode(const QString &code)
{
    const QMap<QString, QString> codes = dayCodes();
    for (auto it = codes.constBegin(); it != codes.constEnd(); ++it)
        if (it.value() == code)
            return it.key();
    return LanguageTable::text(1325);
}

QString modeText(const QString &mode)
{
    if (mode == QLatin1String("Day"))
        return LanguageTable::text(999);
    if (mode == QLatin1String("Week"))
        return LanguageTable::text(1001);
    if (mode == QLatin1String("Month"))
        return LanguageTable::text(1002);
    return QString();
}

QString modeValue(const QString &text)
{
    if (text == LanguageTable::text(999))
        return QStringLiteral("Day");
    if (text == LanguageTable::text(1001))
        return QStringLiteral("Week");
    return QStringLiteral("Month");
}

namespace {
const char *const kAttendanceTextKeys[] = {"off_duty_time", "on_duty_time",  "send_email",
                                           "mode_month_day", "mode_week", "mode"};
const char *const kAttendanceArrayKeys[] = {"working_days", "channel", "group"};
} // namespace

AttendanceRange parseAttendanceRange(const QJsonObject &reply)
{
    AttendanceRange range;
    const QJsonObject items =
        dataObject(reply, QStringLiteral("fd_atd_info")).value(QStringLiteral("items")).toObject();
    for (auto it = items.constBegin(); it != items.constEnd(); ++it)
        range.insert(it.key(), it.value().toObject());
    return range;
}

QVariantMap parseAttendanceGet(const QJsonObject &reply)
{
    QVariantMap values;
    const QJsonObject info = dataObject(reply, QStringLiteral("fd_atd_info"));
    if (info.contains(QLatin1String("enable")))
        values.insert(QStringLiteral("enable"), info.value(QStringLiteral("enable")).toBool(false));
    for (const char *key : kAttendanceArrayKeys)
        if (info.contains(QLatin1String(key)))
            values.insert(QLatin1String(key), arrayValue(info.value(QLatin1String(key))));
    for (const char *key : kAttendanceTextKeys)
        if (info.contains(QLatin1String(key)))
            values.insert(QLatin1String(key), info.value(QLatin1String(key)).toString());
    return values;
}

QStringList offeredItems(const QJsonObject &description)
{
    QStringList texts;
    const QJsonArray items = description.value(QStringLiteral("items"))
                                 .toObject()
                                 .value(QStringLiteral("items"))
                                 .toArray();
    for (const QJsonValue &item : items)
        texts << item.toVariant().toString();
    return texts;
}

QJsonObject attendanceSetBody(const QVariantMap &values)
{
    QJsonObject info;
    if (values.contains(QStringLiteral("enable")))
        info.insert(QStringLiteral("enable"), values.value(QStringLiteral("enable")).toBool());
    for (const char *key : kAttendanceTextKeys)
        if (values.contains(QLatin1String(key)))
            info.insert(QLatin1String(key), values.value(QLatin1String(key)).toString());
    for (const char *key : kAttendanceArrayKeys)
        if (values.contains(QLatin1String(key)))
            info.insert(QLatin1String(key),
                        QJsonArray::fromVariantList(values.value(QLatin1String(key)).toList()));
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("fd_atd_info"), info}}}};
}

} // namespace AiLinkageRules
