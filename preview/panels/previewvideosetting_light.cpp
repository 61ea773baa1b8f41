// The floodlight and siren tab. Over the HTTP JSON interface every change is
// posted at once with the whole object the device last reported; over
// parameter page 715 the record waits for the flush tick, so a burst of
// changes leaves as one set.
#include "preview/panels/previewvideosetting.h"

#include "comm/devbase.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "preview/panels/orderedjson.h"
#include "preview/panels/previewvideosetting_ui.h"
#include "services/ktlog.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QGroupBox>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

namespace PreviewVideoSettingLight {

const char getPath[] = "/API/PreviewChannel/Floodlight2AudioAlarm/Get";
const char setPath[] = "/API/PreviewChannel/Floodlight2AudioAlarm/Set";

// Which control the device shall act on: the record's OperBtn and the HTTP
// set's operation.
const int operSiren = 1;
const int operFloodlight = 2;

void setComboIndex(KTXPComboBox *box, int index)
{
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(index);
}

void setSliderValue(QSlider *slider, QLabel *label, int value)
{
    const QSignalBlocker blocker(slider);
    slider->setValue(value);
    label->setText(QString::number(value));
}

// The record as the device reads it: every key in this order, integers only.
QString recordText(const PreviewVideoSetting::LightRecord &record)
{
    const QList<QPair<QString, QJsonValue>> fields{{"chn", record.chn},
                                                 {"OperBtn", record.OperBtn},
                                                 {"FlashLight", record.FlashLight},
                                                 {"FloodLightMode", record.FloodLightMode},
                                                 {"FloodLightValue", record.FloodLightValue},
                                                 {"LineOutVolume", record.LineOutVolume},
                                                 {"IntCrossSwitch", record.IntCrossSwitch},
                                                 {"AudioAlarmSwitch", record.AudioAlarmSwitch},
                                                 {"PreviewAudioEnable", record.PreviewAudioEnable},
                                                 {"SirenTime", record.SirenTime},
                                                 {"SirenValue", record.SirenValue},
                                                 {"SirenSwitch", record.SirenSwitch},
                                                 {"StrobeFrequency", record.StrobeFrequency}};
    return QString::fromUtf8(orderedjson::objectText(fields));
}

} // namespace PreviewVideoSettingLight

void PreviewVideoSetting::queryLight()
{
    if (!usesParamRoad()) {
        postHttp(QLatin1String(PreviewVideoSettingLight::getPath), m_lightQueryBody, LightGet);
        return;
    }
    if (m_pDev == nullptr || m_pChannel == nullptr)
        return;
    const QJsonObject request{{QStringLiteral("data"), QString()},
                              {QStringLiteral("type"), int(m_pChannel->m_channelNo)},
                              {QStringLiteral("message"), int(LightMessage)}};
    m_pDev->webGetParam(QString::fromUtf8(QJsonDocument(request).toJson()), LightMessage, this);
}

void PreviewVideoSetting::lightParamReply(QDevDataEvent *event)
{
    const QJsonObject reply =
        QJsonDocument::fromJson(QByteArray(event->data() != nullptr ? event->data() : "")).object();
    if (reply.isEmpty()) {
        partLoaded(&m_lightLoaded, true);
        return;
    }
    const auto key = [&reply](const char *name) { return reply.value(QLatin1String(name)).toInt(); };
    LightRecord &record = m_lightRecord;
    record.chn = key("chn");
    record.FlashLight = quint8(key("FlashLight"));
    record.FloodLightMode = quint8(key("FloodLightMode"));
    record.FloodLightValue = quint8(key("FloodLightValue"));
    record.LineOutVolume = quint8(key("LineOutVolume"));
    record.IntCrossSwitch = key("IntCrossSwitch");
    record.AudioAlarmSwitch = quint8(key("AudioAlarmSwitch"));
    record.PreviewAudioEnable = quint8(key("PreviewAudioEnable"));
    record.SirenTime = quint8(key("SirenTime"));
    record.SirenValue = quint8(key("SirenValue"));
    record.SirenSwitch = quint8(key("SirenSwitch"));
    record.StrobeFrequency = quint8(key("StrobeFrequency"));

    PreviewVideoSettingLight::setComboIndex(ui->m_pLightControl, record.FloodLightMode);
    if (m_isIpc)
        PreviewVideoSettingLight::setSliderValue(ui->m_pSetLightValue, ui->m_pLabLightValue, record.FloodLightValue);
    else
        PreviewVideoSettingLight::setComboIndex(ui->combox_Lightlevel, lightLevelIndex(record.FloodLightValue));
    PreviewVideoSettingLight::setComboIndex(ui->combox_StrobeFrequency, record.StrobeFrequency);
    PreviewVideoSettingLight::setComboIndex(ui->combox_lightMode, record.FlashLight);
    PreviewVideoSettingLight::setComboIndex(ui->m_pSirenControl, record.AudioAlarmSwitch);
    PreviewVideoSettingLight::setSliderValue(ui->m_pSetSirenValue, ui->m_pLabSirenValue, record.LineOutVolume);
    ui->groupBox_light->setEnabled(true);
    partLoaded(&m_lightLoaded, false);
}

void PreviewVideoSetting::lightParamSetReply(QDevDataEvent *event)
{
    if (m_pendingSets > 0)
        --m_pendingSets;
    if (event->result() != 0)
        m_lastSetFailed = true;
    finishApply();
}

void PreviewVideoSetting::lightHttpReply(int index, const QJsonObject &obj)
{
    if (index == LightSet) {
        const bool done = obj.value(QLatin1String("result")).toString() == QLatin1String("success");
        showInfo(LanguageTable::text(done ? 18 : 17));
        if (m_pChannel != nullptr)
            KTLog::instance()->logVideoSetting(m_pChannel);
        return;
    }
    if (index != LightGet)
        return;
    const QJsonObject data = obj.value(QLatin1String("data")).toObject();
    if (data.isEmpty()) {
        partLoaded(&m_lightLoaded, true);
        return;
    }
    m_lightObject = data;
    const auto number = [&data](const char *key) { return data.value(QLatin1String(key)).toInt(); };
    const auto on = [&data](const char *key) { return data.value(QLatin1String(key)).toBool(); };
    PreviewVideoSettingLight::setComboIndex(ui->m_pLightControl, on("floodlight_switch") ? 1 : 0);
    PreviewVideoSettingLight::setSliderValue(ui->m_pSetLightValue, ui->m_pLabLightValue, number("floodlight_value"));
    PreviewVideoSettingLight::setComboIndex(ui->combox_lightMode, number("floodlight_mode"));
    PreviewVideoSettingLight::setComboIndex(ui->combox_StrobeFrequency, number("floodlight_strobe_frequency"));
    PreviewVideoSettingLight::setComboIndex(ui->m_pSirenControl, on("audioAlarm_switch") ? 1 : 0);
    PreviewVideoSettingLight::setSliderValue(ui->m_pSetSirenValue, ui->m_pLabSirenValue, number("audioAlarm_value"));
    ui->groupBox_light->setEnabled(true);
    partLoaded(&m_lightLoaded, false);
}

void PreviewVideoSetting::setLightInfo(bool floodlight)
{
    if (usesParamRoad()) {
        // The flush tick sends whatever the record is by then.
        m_pendingLightText = PreviewVideoSettingLight::recordText(m_lightRecord);
        enableClose(false);
        return;
    }
    QJsonObject &state = m_lightObject;
    state.insert(QStringLiteral("floodlight_switch"), ui->m_pLightControl->currentIndex() != 0);
    state.insert(QStringLiteral("floodlight_value"), ui->m_pSetLightValue->value());
    state.insert(QStringLiteral("floodlight_mode"), ui->combox_lightMode->currentIndex());
    state.insert(QStringLiteral("floodlight_strobe_frequency"), ui->combox_StrobeFrequency->currentIndex());
    state.insert(QStringLiteral("audioAlarm_switch"), ui->m_pSirenControl->currentIndex() != 0);
    state.insert(QStringLiteral("audioAlarm_value"), ui->m_pSetSirenValue->value());
    state.insert(QStringLiteral("operation_type"),
                 floodlight ? QStringLiteral("Floodlight") : QStringLiteral("AudioAlarm"));
    const QJsonObject body{{QStringLiteral("data"), state}, {QStringLiteral("version"), QStringLiteral("1.0")}};
    postHttp(QLatin1String(PreviewVideoSettingLight::setPath), body, LightSet);
}

void PreviewVideoSetting::lightSwitchChanged(const QString &text)
{
    Q_UNUSED(text)
    m_lightRecord.OperBtn = PreviewVideoSettingLight::operFloodlight;
    m_lightRecord.FloodLightMode = quint8(ui->m_pLightControl->currentIndex());
    setLightInfo(true);
}

void PreviewVideoSetting::sirenSwitchChanged(const QString &text)
{
    Q_UNUSED(text)
    m_lightRecord.OperBtn = PreviewVideoSettingLight::operSiren;
    m_lightRecord.AudioAlarmSwitch = quint8(ui->m_pSirenControl->currentIndex());
    setLightInfo(false);
}

void PreviewVideoSetting::lightValueChanged(int value)
{
    // Raising the level means the light shall be on: the switch follows
    // without a request of its own.
    PreviewVideoSettingLight::setComboIndex(ui->m_pLightControl, 1);
    m_lightRecord.FloodLightMode = 1;
    m_lightRecord.OperBtn = PreviewVideoSettingLight::operFloodlight;
    m_lightRecord.FloodLightValue = quint8(value);
    ui->m_pLabLightValue->setText(QString::number(value));
    setLightInfo(true);
}

void PreviewVideoSetting::sirenValueChanged(int value)
{
    PreviewVideoSettingLight::setComboIndex(ui->m_pSirenControl, 1);
    m_lightRecord.AudioAlarmSwitch = 1;
    m_lightRecord.OperBtn = PreviewVideoSettingLight::operSiren;
    m_lightRecord.SirenSwitch = 1;
    m_lightRecord.LineOutVolume = quint8(value);
    ui->m_pLabSirenValue->setText(QString::number(value));
    setLightInfo(false);
}

void PreviewVideoSetting::SetLightComboxParams(int index)
{
    Q_UNUSED(index)
    m_lightRecord.FlashLight = quint8(ui->combox_lightMode->currentIndex());
    m_lightRecord.StrobeFrequency = quint8(ui->combox_StrobeFrequency->currentIndex());
    m_lightRecord.FloodLightValue = quint8(lightLevelValue(ui->combox_Lightlevel->currentIndex()));
    setLightInfo(true);
}

int PreviewVideoSetting::lightLevelValue(int index)
{
    switch (index) {
    case 0:
        return 40;
    case 1:
        return 70;
    case 2:
        return 90;
    default:
        return 10;
    }
}

int PreviewVideoSetting::lightLevelIndex(int value)
{
    if (value >= 34 && value <= 66)
        return 1;
    if (value >= 67 && value <= 100)
        return 2;
    return 0;
}
