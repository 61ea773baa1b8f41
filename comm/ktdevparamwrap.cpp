#include "comm/ktdevparamwrap.h"

#include "comm/jsonword.h"

#include <QJsonValue>

KTDevParamWrap::KTDevParamWrap(QObject *parent)
    : QObject(parent)
{
}

void KTDevParamWrap::init(const QJsonObject &loginRsp, int deviceKind, int vendorType,
                          bool isApiDevice)
{
    m_LoginRsp = loginRsp;
    m_DeviceKind = deviceKind;
    m_VendorType = vendorType;
    m_IsApiDevice = isApiDevice;
    m_UiType = loginRsp.value(QStringLiteral("UiType")).toInt(m_UiType);
    m_DeviceNameType = loginRsp.value(QStringLiteral("ProductName")).toString();
    m_FirstSummaryPending = true;
    // "LowType" with a top byte of 2 to 5 marks the low-type series.
    const quint32 lowType = jsonWord(loginRsp.value(QStringLiteral("LowType")));
    const quint32 series = lowType >> 24;
    m_LowTypeSeries = series >= 2 && series <= 5;

    const int channels = loginRsp.value(QStringLiteral("ChannelNum")).toInt();
    const int analog = loginRsp.value(QStringLiteral("AnalogChNum")).toInt();
    const bool allOnline = deviceKind == 4 || (analog != 0 && channels == analog);
    for (int i = 0; i < channels; ++i) {
        if (i >= m_Channels.size())
            m_Channels.append(ChannelRecord());
        if (allOnline)
            m_Channels[i].connectStatus = 2;
    }
}

void KTDevParamWrap::initChnStatus(const QJsonObject &channelInfo)
{
    if (channelInfo.value(QStringLiteral("result")).toString() != QLatin1String("success"))
        return;
    const QJsonArray items = channelInfo.value(QStringLiteral("data")).toObject()
                                 .value(QStringLiteral("channel_param")).toObject()
                                 .value(QStringLiteral("items")).toArray();
    const int count = qMin(items.size(), m_Channels.size());
    for (int i = 0; i < count; ++i) {
        const QString status = items.at(i).toObject().value(QStringLiteral("connect_status")).toString();
        quint8 value = 255;
        if (status == QLatin1String("Online"))
            value = 2;
        else if (status == QLatin1String("Sleep"))
            value = 6;
        else if (status == QLatin1String("Connect"))
            value = 3;
        m_Channels[i].connectStatus = value;
    }
    emit updateChState(-1, 0);
}

bool KTDevParamWrap::previewCount(int *out) const
{
    const int preview = m_LoginRsp.value(QStringLiteral("PreviewNum")).toInt();
    if (preview != 0) {
        *out = preview;
        return true;
    }
    *out = m_LoginRsp.value(QStringLiteral("ChannelNum")).toInt();
    return false;
}

quint32 KTDevParamWrap::controlArrayWord(int element) const
{
    const QJsonArray words = m_LoginRsp.value(QStringLiteral("ControlBitArray")).toArray();
    return element < words.size() ? jsonWord(words.at(element)) : 0;
}

bool KTDevParamWrap::supportFaceConfig() const
{
    if (m_NoFaceConfigModel)
        return false;
    if (m_IsApiDevice)
        return m_LoginRsp.value(QStringLiteral("support_face_config")).toBool();
    return (controlArrayWord(0) & 0x40u) != 0;
}

bool KTDevParamWrap::supportFaceConfigEx() const
{
    if (m_NoFaceConfigModel)
        return false;
    if (m_IsApiDevice)
        return m_LoginRsp.value(QStringLiteral("support_face_config")).toBool();
    return (controlArrayWord(0) & 0x80u) != 0;
}

bool KTDevParamWrap::supportHumanVehicleSearchEx() const
{
    if (m_NoFaceConfigModel)
        return false;
    if (m_IsApiDevice)
        return m_LoginRsp.value(QStringLiteral("support_human_vehicle_search")).toBool();
    return (controlArrayWord(1) & 0x1u) != 0;
}

bool KTDevParamWrap::supportIeDownSnap() const
{
    if (m_IsApiDevice)
        return m_LoginRsp.value(QStringLiteral("support_ie_down_snap")).toBool();
    return (controlArrayWord(0) & 0x800u) != 0;
}

const KTDevParamWrap::ChannelRecord *KTDevParamWrap::channel(int index) const
{
    if (index < 0 || index >= m_Channels.size())
        return nullptr;
    return &m_Channels.at(index);
}

int KTDevParamWrap::channelConnectStatus(int index) const
{
    const ChannelRecord *record = channel(index);
    return record != nullptr ? static_cast<qint8>(record->connectStatus) : -1;
}

int KTDevParamWrap::channelStatusFlag(int index) const
{
    const ChannelRecord *record = channel(index);
    return record != nullptr ? static_cast<qint8>(record->recordState) : -1;
}

bool KTDevParamWrap::isMainStreamOnly(int index) const
{
    const ChannelRecord *record = channel(index);
    return record != nullptr && !m_IsApiDevice && record->mainStreamOnly == 1;
}

quint32 KTDevParamWrap::word(const char *key) const
{
    return jsonWord(m_LoginRsp.value(QLatin1String(key)));
}

bool KTDevParamWrap::testControlBit(int wordIndex, int bit) const
{
    static const char *const words[] = {"ControlBit", "ControlBit2", "PageControl", "PageControl2"};
    if (bit < 0)
        return false;
    if (wordIndex >= 0 && wordIndex < 4)
        return bit < 32 && (word(words[wordIndex]) >> bit) & 1u;
    if (wordIndex != 4)
        return false;
    const QJsonValue array = m_LoginRsp.value(QStringLiteral("ControlBitArray"));
    if (!array.isArray())
        return false;
    const QJsonArray elements = array.toArray();
    const int element = bit / 32;
    if (element >= elements.size())
        return false;
    const quint32 value = jsonWord(elements.at(element));
    return (value >> (bit % 32)) & 1u;
}

bool KTDevParamWrap::hasControlArrayBit41() const
{
    return m_IsApiDevice || testControlBit(4, 41);
}

bool KTDevParamWrap::supportControlBit2() const
{
    if (m_IsApiDevice || !isIpc())
        return true;
    return testControlBit(0, 2);
}

bool KTDevParamWrap::supportAlarmInput() const
{
    if (m_IsApiDevice)
        return true;
    return word("AlarmInNum") != 0;
}

bool KTDevParamWrap::supportPirRecord() const
{
    if (m_IsApiDevice)
        return m_LoginRsp.value(QStringLiteral("support_pir_record")).toBool();
    return (word("PageControl2") & 0x1000u) != 0;
}

bool KTDevParamWrap::supportHttpUpgrade() const
{
    return testControlBit(0, 25);
}

bool KTDevParamWrap::supportFtpUpgrade() const
{
    return word("RemoteFtpUpgradeSupport") != 0 && word("ISAdmin") != 0;
}
