// The floodlight, siren and red-blue light buttons of the live page and their
// two value pop-ups: the current channel's state is read and written over the
// device's HTTP JSON interface, or as parameter 715 for a device without it.
#include "preview/ktpreview.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/httpobj.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/ktpreviewui.h"
#include "preview/ptz/floodlightrules.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/dialogs/widget_dialogbase.h"
#include "widgets/video/ktvolumewidget.h"
#include "widgets/video/previewlogging.h"

#include <QDebug>
#include <QJsonDocument>
#include <QSignalBlocker>

namespace KTPreviewLights {

const char floodlightGetPath[] = "/API/PreviewChannel/Floodlight2AudioAlarm/Get";
const char floodlightSetPath[] = "/API/PreviewChannel/Floodlight2AudioAlarm/Set";
const int floodlightGetIndex = 123;
const int floodlightSetIndex = 124;
const int requestTimeoutSeconds = 20;
const int lightParamMessage = 715;

QString indentedText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

} // namespace KTPreviewLights

ktChannelData *KTPreview::lightChannel() const
{
    PreviewVideoFrame *frame = m_pVideoScreen != nullptr ? m_pVideoScreen->selectedVideo() : nullptr;
    ktChannelData *ch = frame != nullptr ? frame->channel() : nullptr;
    return ch != nullptr && ch->device() != nullptr ? ch : nullptr;
}

void KTPreview::forgetFloodlightState()
{
    m_floodlightReply = QJsonObject();
    m_floodlightAsked = nullptr;
    m_bLightValueAdjustable = false;
    m_bSirenValueAdjustable = false;
}

void KTPreview::queryLightState()
{
    ktChannelData *ch = lightChannel();
    if (ch == nullptr)
        return;
    DeviceIteminfo *device = ch->device();
    if (device->m_IsHttps != 2) {
        queryFloodlightByHttp(ch, KTPreviewLights::floodlightGetIndex);
        return;
    }
    if (device->m_conn == nullptr)
        return;
    const QJsonObject request{{QStringLiteral("data"), QString()},
                              {QStringLiteral("type"), int(ch->m_channelNo)},
                              {QStringLiteral("message"), KTPreviewLights::lightParamMessage}};
    device->m_conn->webGetParam(KTPreviewLights::indentedText(request), KTPreviewLights::lightParamMessage, this);
}

void KTPreview::setLightState(QJsonObject state)
{
    ktChannelData *ch = lightChannel();
    if (ch == nullptr || ch->device()->m_conn == nullptr)
        return;
    const QJsonObject header{{QStringLiteral("type"), int(ch->m_channelNo)},
                             {QStringLiteral("message"), KTPreviewLights::lightParamMessage}};
    ch->device()->m_conn->webSetParam(KTPreviewLights::indentedText(header), KTPreviewLights::indentedText(state),
                                      KTPreviewLights::lightParamMessage, this);
}

void KTPreview::queryFloodlightByHttp(ktChannelData *ch, int index)
{
    DeviceIteminfo *device = ch != nullptr ? ch->device() : nullptr;
    if (device == nullptr || device->m_httpObj == nullptr)
        return;
    m_floodlightAsked = ch;
    const QJsonObject data{{QStringLiteral("channel"), device->defaultChannelName(int(ch->m_channelNo))}};
    device->m_httpObj->postJson(QLatin1String(KTPreviewLights::floodlightGetPath),
                                QJsonObject{{QStringLiteral("data"), data}}, index,
                                KTPreviewLights::requestTimeoutSeconds, -1);
}

void KTPreview::postFloodlightSet(QJsonObject body)
{
    ktChannelData *ch = lightChannel();
    if (ch == nullptr || ch->device()->m_httpObj == nullptr)
        return;
    ch->device()->m_httpObj->postJson(QLatin1String(KTPreviewLights::floodlightSetPath), body,
                                      KTPreviewLights::floodlightSetIndex,
                                      KTPreviewLights::requestTimeoutSeconds, -1);
}

void KTPreview::onFloodlightGetReply(QJsonObject reply, int error)
{
    // A reply counts only for the channel it was asked for while that channel
    // is still current: a late answer must not become another channel's state.
    ktChannelData *asked = m_floodlightAsked;
    if (asked == nullptr || asked != lightChannel())
        return;
    const QJsonValue replyChannel = reply.value(QLatin1String("data")).toObject().value(QLatin1String("channel"));
    if (replyChannel.isString()
        && replyChannel.toString() != asked->device()->defaultChannelName(int(asked->m_channelNo)))
        return;
    const FloodlightRules::LightState state = FloodlightRules::readGetReply(reply, error);
    if (!state.valid)
        return;
    m_floodlightAsked = nullptr;
    m_floodlightReply = reply;
    m_bLightValueAdjustable = state.floodlightAdjustable;
    m_bSirenValueAdjustable = state.sirenAdjustable;
    m_pUi->m_LightWid->setSoundState(state.floodlightOn, state.floodlightValue, state.floodlightMin,
                                     state.floodlightMax);
    m_pUi->m_AudioAlarmWid->setSoundState(state.sirenOn, state.sirenValue, state.sirenMin, state.sirenMax);
    m_pUi->m_pBtnLight->setChecked(state.floodlightOn);
    m_pUi->m_pBtnRBLight->setChecked(state.redBlueOn);
    m_pUi->m_pBtnBuzzer->setChecked(state.sirenOn);
}

void KTPreview::toggleLightPopup(QWidget *popup)
{
    auto *shownPopup = static_cast<KtVolumeWidget *>(popup);
    if (!shownPopup->isHidden()) {
        shownPopup->hide();
        shownPopup->shown = false;
        return;
    }
    shownPopup->show();
    shownPopup->shown = true;
    for (KtVolumeWidget *other : {m_pUi->m_LightWid, m_pUi->m_AudioAlarmWid, m_pUi->m_volWid}) {
        if (other == shownPopup)
            continue;
        other->hide();
        other->shown = false;
    }
}

bool KTPreview::confirmSiren()
{
    return runDialog(new Widget_ConfirmBox(LanguageTable::text(501)), LanguageTable::text(312)) == ResultConfirmed;
}

void KTPreview::sendFloodlightChange(const QString &key, const QJsonValue &value, const QString &operation)
{
    if (m_floodlightReply.isEmpty())
        return;
    m_floodlightReply = FloodlightRules::withDataValue(m_floodlightReply, key, value, operation);
    postFloodlightSet(m_floodlightReply);
}

void KTPreview::OnLightOrBuzzerBtnClick()
{
    ktChannelData *ch = lightChannel();
    if (ch == nullptr)
        return;
    const bool siren = sender() == m_pUi->m_pBtnBuzzer;
    SSToolButton *button = siren ? m_pUi->m_pBtnBuzzer : m_pUi->m_pBtnLight;
    const bool checked = button->isChecked();
    if (ch->device()->m_IsHttps == 2) {
        if (siren && checked && !confirmSiren()) {
            button->setChecked(false);
            return;
        }
        queryLightState();
        m_bLightClickPending = true;
        return;
    }

    const QString key = QLatin1String(siren ? FloodlightRules::sirenSwitchKey : FloodlightRules::floodlightSwitchKey);
    const bool was = FloodlightRules::dataSwitch(m_floodlightReply, key);
    if (siren ? m_bSirenValueAdjustable : m_bLightValueAdjustable) {
        // The switch and the value are set from the pop-up.
        button->setChecked(was);
        toggleLightPopup(siren ? m_pUi->m_AudioAlarmWid : m_pUi->m_LightWid);
        return;
    }
    if (m_floodlightReply.isEmpty())
        return;
    if (siren && checked && !confirmSiren()) {
        button->setChecked(false);
        return;
    }
    sendFloodlightChange(key, !was, siren ? QStringLiteral("AudioAlarm") : QStringLiteral("Floodlight"));
}

void KTPreview::onBtnRBLightClicked()
{
    ktChannelData *ch = lightChannel();
    if (ch == nullptr)
        return;
    if (ch->device()->m_IsHttps == 2) {
        m_bRBLightClickPending = true;
        queryLightState();
        return;
    }
    // The earlier change's "operation_type" stays; an empty cache sends nothing.
    sendFloodlightChange(QLatin1String(FloodlightRules::redBlueSwitchKey), m_pUi->m_pBtnRBLight->isChecked(),
                         QString());
}

void KTPreview::setLightResp(bool on)
{
    sendFloodlightChange(QLatin1String(FloodlightRules::floodlightSwitchKey), on, QStringLiteral("Floodlight"));
}

void KTPreview::setLightValueResp(int value)
{
    sendFloodlightChange(QLatin1String(FloodlightRules::floodlightValueKey), value, QStringLiteral("Floodlight"));
}

void KTPreview::setAudioAlarmResp(bool on)
{
    if (on && !confirmSiren()) {
        m_pUi->m_AudioAlarmWid->setOn(false);
        return;
    }
    sendFloodlightChange(QLatin1String(FloodlightRules::sirenSwitchKey), on, QStringLiteral("AudioAlarm"));
}

void KTPreview::setAudioAlarmValueResp(int value)
{
    sendFloodlightChange(QLatin1String(FloodlightRules::sirenValueKey), value, QStringLiteral("AudioAlarm"));
}

void KTPreview::analysisHttpAlaram(QJsonObject obj)
{
    const FloodlightRules::PushedLight pushed = FloodlightRules::readPushedAlarm(obj);
    if (!pushed.valid || m_pCurChannel == nullptr || pushed.channelNumber != int(m_pCurChannel->m_channelNo))
        return;
    m_pUi->m_pBtnRBLight->setChecked(pushed.redBlueOn);
    {
        // The device tells its state: the pop-ups show it without sending it back.
        const QSignalBlocker lightBlocker(m_pUi->m_LightWid);
        const QSignalBlocker sirenBlocker(m_pUi->m_AudioAlarmWid);
        m_pUi->m_LightWid->setStateAndValue(pushed.floodlightOn, pushed.floodlightValue);
        m_pUi->m_AudioAlarmWid->setStateAndValue(pushed.sirenOn, pushed.sirenValue);
    }
    // Only a reply of this channel is cached; an alarm alone makes no Set body.
    if (!m_floodlightReply.isEmpty()) {
        QJsonObject data = m_floodlightReply.value(QLatin1String("data")).toObject();
        data.insert(QLatin1String(FloodlightRules::sirenSwitchKey), pushed.sirenOn);
        data.insert(QLatin1String(FloodlightRules::redBlueSwitchKey), pushed.redBlueOn);
        data.insert(QLatin1String(FloodlightRules::floodlightSwitchKey), pushed.floodlightOn);
        m_floodlightReply.insert(QStringLiteral("data"), data);
    }
    m_pUi->m_pBtnLight->setChecked(pushed.floodlightOn);
    m_pUi->m_pBtnRBLight->setChecked(pushed.redBlueOn);
    m_pUi->m_pBtnBuzzer->setChecked(pushed.sirenOn);
}

void KTPreview::OnUpdateFloodLightBtnStaus(QJsonObject obj)
{
    PreviewVideoFrame *frame = m_pVideoScreen != nullptr ? m_pVideoScreen->selectedVideo() : nullptr;
    ktChannelData *ch = frame != nullptr ? frame->channel() : nullptr;
    if (ch == nullptr || obj.value(QLatin1String("chn")).toVariant().toUInt() != ch->m_channelNo)
        return;
    const FloodlightRules::ParameterSwitches switches = FloodlightRules::parameterSwitches(obj);
    m_pUi->m_pBtnLight->setChecked(switches.floodlight);
    m_pUi->m_pBtnBuzzer->setChecked(switches.siren);
    m_pUi->m_pBtnRBLight->setChecked(switches.redBlue);
}

bool KTPreview::lightParamEvent(QEvent *event)
{
    const int type = int(event->type());
    if (type != DevOpCode::ParamGetReply && type != DevOpCode::ParamSetReply)
        return false;
    auto *reply = static_cast<QDevDataEvent *>(event);
    if (reply->msgId() != KTPreviewLights::lightParamMessage)
        return false;
    if (type == DevOpCode::ParamSetReply) {
        qCDebug(lcPreview) << "light state set, result" << reply->result();
        if (reply->result() != 0) {
            m_pUi->m_pBtnLight->setChecked(false);
            m_pUi->m_pBtnBuzzer->setChecked(false);
        }
        return true;
    }
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(reply->data() != nullptr ? reply->data() : ""));
    if (!document.isObject() || document.object().isEmpty()) {
        m_pUi->m_pBtnLight->setChecked(false);
        m_pUi->m_pBtnBuzzer->setChecked(false);
        m_pUi->m_pBtnRBLight->setChecked(false);
        return true;
    }
    if (m_bLightClickPending || m_bRBLightClickPending) {
        setLightState(FloodlightRules::parameterSet(document.object(), m_pUi->m_pBtnLight->isChecked(),
                                                    m_pUi->m_pBtnBuzzer->isChecked(),
                                                    m_pUi->m_pBtnRBLight->isChecked()));
        return true;
    }
    const FloodlightRules::ParameterSwitches switches = FloodlightRules::parameterSwitches(document.object());
    m_pUi->m_pBtnLight->setChecked(switches.floodlight);
    m_pUi->m_pBtnBuzzer->setChecked(switches.siren);
    m_pUi->m_pBtnRBLight->setChecked(switches.redBlue);
    return true;
}
