#include "ai/occupancy/crosscountdata.h"

#include "ai/rules/aisetuppage.h"
#include "ai/rules/rulecanvas.h"

#include <QJsonValue>
#include <QVariant>

#include <initializer_list>

namespace {

const std::initializer_list<AiSetupPage::TokenText> crossCountTargetTypes = {
    {"Motion", 146}, {"Person", 1507}, {"Vehicle", 1007}};

} // namespace

namespace CrossCountData {

QMap<QString, RangeRecord> readRange(const QJsonObject &reply)
{
    QMap<QString, RangeRecord> channels;
    const QJsonObject items = AiSetupPage::member(reply, {"data", "channel_info", "items"});
    for (auto channel = items.begin(); channel != items.end(); ++channel) {
        RangeRecord record;
        const QJsonObject settings = channel.value().toObject().value(QLatin1String("items")).toObject();
        for (auto item = settings.begin(); item != settings.end(); ++item) {
            const QJsonObject description = item.value().toObject();
            record.insert(item.key(), item.key() == QLatin1String("rule_info") ? AiSetupPage::ruleLimits(description)
                                                                               : description);
        }
        channels.insert(channel.key(), record);
    }
    return channels;
}

QMap<QString, QVariantMap> readGet(const QJsonObject &reply)
{
    QMap<QString, QVariantMap> channels;
    const QJsonObject items = AiSetupPage::member(reply, {"data", "channel_info"});
    for (auto channel = items.begin(); channel != items.end(); ++channel) {
        const QJsonObject object = channel.value().toObject();
        if (object.contains(QLatin1String("reason")))
            continue;
        QVariantMap record;
        for (auto item = object.begin(); item != object.end(); ++item) {
            const QString &key = item.key();
            if (key == QLatin1String("switch") || key == QLatin1String("iva_lines") || key == QLatin1String("reset_count"))
                record.insert(key, item.value().toBool(false));
            else if (key == QLatin1String("alarm_num") || key == QLatin1String("sensitivity"))
                record.insert(key, item.value().toInt(0));
            else if (key == QLatin1String("type") || key == QLatin1String("start_time") || key == QLatin1String("end_time"))
                record.insert(key, item.value().toString());
            else if (key == QLatin1String("rule_info"))
                record.insert(key, QVariant(item.value().toObject().value(QLatin1String("rule_number1")).toObject()));
        }
        channels.insert(channel.key(), record);
    }
    return channels;
}

QJsonObject channelObject(const QVariantMap &record)
{
    QJsonObject object;
    for (auto item = record.begin(); item != record.end(); ++item) {
        const QString &key = item.key();
        const QVariant &value = item.value();
        if (key == QLatin1String("switch") || key == QLatin1String("iva_lines") || key == QLatin1String("reset_count")) {
            object.insert(key, value.toBool());
        } else if (key == QLatin1String("type") || key == QLatin1String("start_time") || key == QLatin1String("end_time")) {
            object.insert(key, value.toString());
        } else if (key == QLatin1String("alarm_num") || key == QLatin1String("sensitivity")) {
            object.insert(key, value.toInt());
        } else if (key == QLatin1String("rule_info")) {
            QJsonObject rule = RuleQuad::forDevice(value.toJsonObject());
            rule.insert(QStringLiteral("rule_number"), QStringLiteral("rule_number1"));
            object.insert(key, QJsonObject{{QStringLiteral("rule_number1"), rule}});
        }
    }
    return object;
}

QString typeText(const QString &token)
{
    return AiSetupPage::tokenToText(token, crossCountTargetTypes);
}

QString typeToken(const QString &text)
{
    return AiSetupPage::textToToken(text, crossCountTargetTypes);
}

} // namespace CrossCountData
