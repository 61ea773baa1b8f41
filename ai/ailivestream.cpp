#include "ai/ailivestream.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "params/paramjson.h"

#include <json/value.h>

namespace AiLiveStream {

std::string options(DeviceIteminfo *device, int channel, bool *mainOnly)
{
    devBase *connection = device != nullptr ? device->m_conn : nullptr;
    if (connection == nullptr)
        return std::string();
    int channels = -1;
    int second = 0;
    connection->getAbility(&channels, &second);
    if (channel < 0 || channel >= channels)
        return std::string();

    const bool main = device->m_ParamWrap != nullptr && !device->m_ParamWrap->supportSubStream(channel);
    if (mainOnly != nullptr)
        *mainOnly = main;
    Json::Value text(Json::objectValue);
    text["channel"] = channel;
    text["stream type"] = main ? "main stream" : "sub stream";
    text["auto connect"] = true;
    return paramjson::write(text);
}

} // namespace AiLiveStream
