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
