#include "params/cparambase.h"

#include <ktnet/ktnet.h>

#include <algorithm>

namespace cparambasedetail {
// The third argument of every default-value query.
constexpr int32_t defaultValuesKind = 217;
} // namespace cparambasedetail

CParamBase::CParamBase() = default;

CParamBase::~CParamBase() = default;

std::string CParamBase::queryWithArg(std::string)
{
    return errText;
}

std::string CParamBase::getParam(bool)
{
    return errText;
}

std::string CParamBase::getParamEx()
{
    return errText;
}

std::string CParamBase::getChannelParam(int)
{
    return errText;
}

std::string CParamBase::getParamByType(int)
{
    return errText;
}

std::string CParamBase::getTemporaryParam()
{
    return errText;
}

int CParamBase::setParam(std::string)
{
    return 0;
}

int CParamBase::setChannelParam(int, std::string)
{
    return 0;
}

int CParamBase::setParamEx(std::string)
{
    return 0;
}

int CParamBase::setParamEx2(std::string)
{
    return 0;
}

void CParamBase::forgetConnection(ParamConnection *gone)
{
    for (ConnectionStateBase *state : m_states)
        state->forget(gone);
    if (connection == gone)
        connection = nullptr;
}

void CParamBase::loginEnded(ParamConnection *)
{
}

std::string CParamBase::failureText(QueryResult result)
{
    return result == QueryRefused ? noRightText : errText;
}

bool CParamBase::parseSetText(const std::string &text, Json::Value *value)
{
    if (text == nullText)
        return false;
    return paramjson::parse(text, value);
}

bool CParamBase::parseSetArray(const std::string &text, Json::Value *array)
{
    return parseSetText(text, array) && array->isArray();
}

uint32_t CParamBase::channelSelector(int channel)
{
    if (channel >= 0 && channel < 32)
        return uint32_t(1) << channel;
    return uint32_t(int64_t(channel) - 65536);
}

uint32_t CParamBase::channelWord(const void *record)
{
    uint32_t word = 0;
    std::memcpy(&word, static_cast<const uint8_t *>(record) + 4, sizeof word);
    return word;
}

KTNetHandle CParamBase::loginHandle() const
{
    return connection ? connection->paramLoginHandle() : 0;
}

void CParamBase::addConnectionState(ConnectionStateBase *state)
{
    m_states.push_back(state);
}

void CParamBase::removeConnectionState(ConnectionStateBase *state)
{
    m_states.erase(std::remove(m_states.begin(), m_states.end(), state), m_states.end());
}

ChannelMask CParamBase::channelsBelow(int count)
{
    ChannelMask mask;
    std::memset(&mask, 0, sizeof mask);
    mask.size = sizeof mask;
    for (int channel = 0; channel < std::min(count, 256); ++channel)
        mask.bits[channel / 32] |= 1u << (channel % 32);
    return mask;
}

ChannelMask CParamBase::allChannels()
{
    return channelsBelow(256);
}

ChannelMask CParamBase::oneChannel(int channel)
{
    ChannelMask mask;
    std::memset(&mask, 0, sizeof mask);
    mask.size = sizeof mask;
    mask.bits[channel / 32] = 1u << (channel % 32);
    return mask;
}

CParamBase::QueryResult CParamBase::runQuery(int32_t paramId, bool useDefault, const ChannelMask &mask,
                                             uint32_t deviceSize, RecordCopyCallback onDevice,
                                             uint32_t channelSize, RecordCopyCallback onChannel,
                                             RecordCollector *collector)
{
    const KTNetHandle login = loginHandle();
    if (login == 0)
        return QueryFailed;
    ParamQueryHeader header;
    std::memset(&header, 0, sizeof header);
    header.paramId = paramId;
    header.channelMask = &mask;
    header.deviceRecordSize = deviceSize;
    header.onDeviceRecord = onDevice;
    header.channelRecordSize = channelSize;
    header.onChannelRecord = onChannel;
    header.userData = collector;
    if (useDefault) {
        const int32_t result = KTNetQueryDefaultParam(login, &header, cparambasedetail::defaultValuesKind);
        if (result == 2 && defaultRefusalIsRefusal)
            return QueryRefused;
        return result == 0 ? QueryFailed : QueryDone;
    }
    switch (KTNetQueryParam(login, &header)) {
    case 0:
        return QueryFailed;
    case 2:
        return QueryRefused;
    default:
        return QueryDone;
    }
}

CParamBase::QueryResult CParamBase::runQueryEx(ParamQueryExHeader *header, bool useDefault)
{
    const KTNetHandle login = loginHandle();
    if (login == 0)
        return QueryFailed;
    const int32_t result = useDefault ? KTNetQueryDefaultParamEx(login, header, cparambasedetail::defaultValuesKind)
                                      : KTNetQueryParamEx(login, header);
    return result == 0 ? QueryFailed : QueryDone;
}

int CParamBase::runSet(int32_t paramId, const void *device, const void *channels, uint32_t count)
{
    const KTNetHandle login = loginHandle();
    if (login == 0)
        return 0;
    ParamSetHeader header;
    std::memset(&header, 0, sizeof header);
    header.paramId = paramId;
    header.deviceRecord = device;
    header.channelRecords = channels;
    header.channelCount = count;
    switch (KTNetSetParam(login, &header)) {
    case 0:
        return 0;
    case 2:
        return 2;
    default:
        return 1;
    }
}
