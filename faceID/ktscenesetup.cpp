#include "faceID/ktscenesetup.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {

// Fields of the configuration entries, with the type each is kept in; any
// other member of an entry is dropped on reading.
enum class SceneSetupFieldType { Bool, Int, Text, Array };

struct SceneSetupField
{
    const char *name;
    SceneSetupFieldType type;
};

const SceneSetupField kSceneSetupChannelFields[] = {
    {"channel_switch", SceneSetupFieldType::Bool}, {"chn_set_enable", SceneSetupFieldType::Bool},
    {"channel_group", SceneSetupFieldType::Int},   {"channel_capacity", SceneSetupFieldType::Int},
    {"chn_buzzer", SceneSetupFieldType::Text},     {"chn_latch_time", SceneSetupFieldType::Text},
    {"chn_alarm_out", SceneSetupFieldType::Array},
};

const SceneSetupField kSceneSetupGroupFields[] = {
    {"group_switch", SceneSetupFieldType::Bool}, {"group_capacity", SceneSetupFieldType::Int},
    {"start_time", SceneSetupFieldType::Text},   {"end_time", SceneSetupFieldType::Text},
    {"alarm_type", SceneSetupFieldType::Text},   {"grp_buzzer", SceneSetupFieldType::Text},
    {"grp_latch_time", SceneSetupFieldType::Text}, {"grp_alarm_out", SceneSetupFieldType::Array},
};

template <std::size_t N>
QMap<QString, QVariantMap> sceneSetupReadEntries(const QJsonObject &entries, const SceneSetupField (&fields)[N])
{
    QMap<QString, QVariantMap> result;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        QVariantMap values;
        for (const SceneSetupField &field : fields) {
            const QString name = QLatin1String(field.name);
            if (!entry.contains(name))
                continue;
            const QJsonValue value = entry.value(name);
            switch (field.type) {
            case SceneSetupFieldType::Bool:
                values.insert(name, value.toBool());
                break;
            case SceneSetupFieldType::Int:
                values.insert(name, value.toInt());
                break;
            case SceneSetupFieldType::Text:
                values.insert(name, value.toString());
                break;
            case SceneSetupFieldType::Array:
                values.insert(name, QVariant::fromValue(value.toArray()));
                break;
            }
        }
        result.insert(it.key(), values);
    }
    return result;
}

QMap<QString, QVariantMap> sceneSetupReadRange(const QJsonObject &half)
{
    QMap<QString, QVariantMap> result;
    const QJsonObject entries = half.value(QLatin1String("items")).toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const QJsonObject fields = it.value().toObject().value(QLatin1String("items")).toObject();
        QVariantMap descriptors;
        for (auto field = fields.begin(); field != fields.end(); ++field)
            descriptors.insert(field.key(), QVariant::fromValue(field.value().toObject()));
        result.insert(it.key(), descriptors);
    }
    return result;
}

} // namespace

ktSceneSetup::ktSceneSetup(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ktSceneSetup"));
}

void ktSceneSetup::resetPage()
{
    m_adSwitch = false;
    m_adDisplayMode = false;
    m_adSeqTime = 0;
    m_filled = false;
}

void ktSceneSetup::setDevice(DeviceIteminfo *device)
{
    m_device = device;
}

void ktSceneSetup::parseRangeReply(const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    m_rangeMap.clear();
    m_rangeMap.insert(QStringLiteral("channel"), sceneSetupReadRange(data.value(QLatin1String("channel_info")).toObject()));
    m_rangeMap.insert(QStringLiteral("group"), sceneSetupReadRange(data.value(QLatin1String("group_info")).toObject()));
}

void ktSceneSetup::parseGetReply(const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    m_configMap.clear();
    m_adSwitch = data.value(QLatin1String("adSwitch")).toBool();
    m_adDisplayMode = data.value(QLatin1String("ad_displayMode")).toBool();
    m_adSeqTime = data.value(QLatin1String("ad_seqTime")).toInt();
    m_configMap.insert(QStringLiteral("channel"),
                       sceneSetupReadEntries(data.value(QLatin1String("channel_info")).toObject(), kSceneSetupChannelFields));
    m_configMap.insert(QStringLiteral("group"),
                       sceneSetupReadEntries(data.value(QLatin1String("group_info")).toObject(), kSceneSetupGroupFields));
}

void ktSceneSetup::fillForm()
{
    m_filled = true;
    // The live page takes the advertising values at once, as when the
    // operator changes them.
    if (m_device != nullptr)
        emit imageConfigChange(m_adSwitch, m_adDisplayMode, m_adSeqTime);
    emit getImageSig(nullptr);
}
