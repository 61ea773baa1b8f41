#pragma once

#include "comm/ktdevparamwrap.h"
#include "storage/localconfig.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <memory>

// A device as the capability wrapper meets it at login: kind, vendor, whether
// it has an HTTP API, its device information, the brand of the build, and
// what its channel records hold before a query. Rows of the wrapper's tests
// are built from these.
struct ParamWrapDevice
{
    bool api = false;
    int kind = 0;
    int vendor = 0;
    QJsonObject info;
    QString brand;
    // Channel record fields set after init: "at" (record index), "abilityFlags",
    // "abilityEx0", "extStatus", "mainStreamOnly", "connectStatus",
    // "recordState", "motionState", "ioState", "pirState", "smartState",
    // "hddState"; "abilities" (ability strings of an HTTP-API device's channel
    // report) and "onvif" (the ONVIF ability names).
    QJsonObject setup;

    // An 8-channel hybrid recorder of the maker's SDK: channels 0..3 analogue.
    static ParamWrapDevice recorder()
    {
        ParamWrapDevice d;
        d.info = QJsonObject{{"ChannelNum", 8}, {"AnalogChNum", 4}};
        return d;
    }
    static ParamWrapDevice nvr()
    {
        ParamWrapDevice d;
        d.kind = 3;
        d.info = QJsonObject{{"ChannelNum", 8}, {"AnalogChNum", 0}};
        return d;
    }
    static ParamWrapDevice ipc()
    {
        ParamWrapDevice d;
        d.kind = 4;
        d.info = QJsonObject{{"ChannelNum", 1}, {"AnalogChNum", 0}};
        return d;
    }
    static ParamWrapDevice apiRecorder()
    {
        ParamWrapDevice d = nvr();
        d.api = true;
        return d;
    }
    static ParamWrapDevice apiIpc()
    {
        ParamWrapDevice d = ipc();
        d.api = true;
        return d;
    }

    ParamWrapDevice with(const QString &key, const QJsonValue &value) const
    {
        ParamWrapDevice d = *this;
        d.info.insert(key, value);
        return d;
    }
    ParamWrapDevice withSetup(const QString &key, const QJsonValue &value) const
    {
        ParamWrapDevice d = *this;
        d.setup.insert(key, value);
        return d;
    }
    ParamWrapDevice ofKind(int value) const
    {
        ParamWrapDevice d = *this;
        d.kind = value;
        return d;
    }
    ParamWrapDevice ofVendor(int value) const
    {
        ParamWrapDevice d = *this;
        d.vendor = value;
        return d;
    }
    ParamWrapDevice inBrand(const QString &value) const
    {
        ParamWrapDevice d = *this;
        d.brand = value;
        return d;
    }

    // The build's brand: the given one, or a brand none of the wrapper's
    // answers depends on (a brand flag, once set, can only be replaced).
    static void applyBrand(const QString &brand)
    {
        LocalConfig::instance()->applyBrandDefaults(brand.isEmpty() ? QStringLiteral("BRAND_010") : brand,
                                                    QString(), false, false);
    }

    // A wrapper after init, with the channel setup applied.
    std::unique_ptr<KTDevParamWrap> make(int channel = 0) const
    {
        applyBrand(brand);
        auto wrap = std::make_unique<KTDevParamWrap>();
        wrap->init(kind, info, vendor, api);
        const int at = setup.value("at").toInt(channel);
        if (setup.contains("abilities")) {
            QJsonArray items;
            for (int i = 0; i <= at; ++i) {
                QJsonObject item{{"connect_status", "Online"}};
                if (i == at)
                    item.insert("ability", setup.value("abilities"));
                items.append(item);
            }
            wrap->initChnStatus(QJsonObject{
                {"result", "success"},
                {"data", QJsonObject{{"channel_param", QJsonObject{{"items", items}}}}}});
        }
        if (setup.contains("onvif"))
            wrap->m_OnvifAbility = setup.value("onvif").toArray();
        if (at >= 0 && at < wrap->m_ChannelList.size()) {
            KTDevParamWrap::ChannelRecord *r = wrap->m_ChannelList.at(at);
            const auto byte = [this](const char *key, quint8 &field) {
                if (setup.contains(QLatin1String(key)))
                    field = static_cast<quint8>(setup.value(QLatin1String(key)).toInt());
            };
            if (setup.contains("abilityFlags"))
                r->abilityFlags = static_cast<quint32>(setup.value("abilityFlags").toDouble());
            if (setup.contains("abilityEx0"))
                r->abilityFlagsEx[0] = static_cast<quint32>(setup.value("abilityEx0").toDouble());
            byte("extStatus", r->extStatus);
            byte("mainStreamOnly", r->mainStreamOnly);
            byte("connectStatus", r->connectStatus);
            byte("recordState", r->recordState);
            byte("motionState", r->motionState);
            byte("ioState", r->ioState);
            byte("pirState", r->pirState);
            byte("smartState", r->smartState);
            byte("hddState", r->hddState);
        }
        return wrap;
    }
};
Q_DECLARE_METATYPE(ParamWrapDevice)
