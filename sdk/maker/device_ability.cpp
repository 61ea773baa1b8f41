#include "sdk/maker/device_ability.h"

#include "sdk/maker/wrapper_connection.h"
#include "sdk/wrapper_json.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace {

// Channel status entries of device message 611: one 312-byte entry per
// channel, its channel information record from byte 8.
constexpr std::size_t kChannelStatusEntrySize = 312;
constexpr std::size_t kEntryAbilitiesOffset = 8 + offsetof(ChannelInfoRecord, Abilities);
// Face alarm bits of the all-status record (message 610).
constexpr std::size_t kAllStatusFaceWordOffset = 0x154;

bool abilityBit(uint32_t word, int bit)
{
    return (word >> bit) & 1u;
}

bool controlBitArrayAbility(const DeviceInfoRecord &info, int bit)
{
    return abilityBit(info.ControlBitArray[bit / 32], bit % 32);
}

uint32_t abilityWordAt(const uint8_t *bytes)
{
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Answer of a connection that logged in over HTTP: the capability tables the
// device's own description filled.
bool httpLoginAbility(const wrapper_connection &connection, const std::string &term, int64_t channel)
{
    const std::array<uint8_t, 8> &bytes = connection.channelAbilities[std::size_t(channel)];
    const std::array<uint8_t, 5> &device = connection.deviceAbilities;
    if (term == "main stream") return bytes[0];
    if (term == "sub stream") return bytes[1];
    if (term == "mobile stream") return bytes[2];
    if (term == "talk to channel half duplex") return bytes[3];
    if (term == "talk to channel full duplex") return bytes[4];
    if (term == "ptz") return bytes[5];
    if (term == "new ptz") return bytes[6];
    if (term == "fisheye") return bytes[7];
    if (term == "talk to device") return device[0] || device[1];
    if (term == "new record search") return device[2];
    if (term == "new record download") return device[3];
    if (term == "human face alarm") return device[4];
    return false;
}

// Answer of a direct login: the device information record, the channel's
// status entry and, for a camera, the all-status record.
bool recordAbility(const wrapper_connection &connection, const std::string &term, int64_t channel)
{
    const DeviceInfoRecord &info = connection.deviceInfo;
    const int32_t deviceClass = deviceClassOf(info);
    const bool recorder = deviceClass == 3 || deviceClass == 6;
    const bool camera = deviceClass == 4;

    uint32_t abilities = 0;
    const std::vector<uint8_t> &entries = connection.channelStatusEntries;
    const std::size_t entry = std::size_t(channel) * kChannelStatusEntrySize;
    if (channel < info.ChannelNum && entry + kChannelStatusEntrySize <= entries.size())
        abilities = abilityWordAt(entries.data() + entry + kEntryAbilitiesOffset);

    if (term == "main stream") return recorder ? abilityBit(abilities, 0) : true;
    if (term == "sub stream") return recorder ? abilityBit(abilities, 1) : true;
    if (term == "mobile stream")
        return recorder ? abilityBit(abilities, 2) : camera ? abilityBit(info.PageControl2, 6) : true;
    if (term == "ptz") {
        const bool ptzHidden = abilityBit(info.FlagsE4[1], 1);
        return recorder ? abilityBit(abilities, 10) : camera && !ptzHidden;
    }
    if (term == "talk to device") return info.DualtalkShowTag != 0;
    if (term == "talk to device analogue audio") return info.DualtalkShowTag != 0 && info.TalkMode == 4;
    if (term == "talk to channel half duplex")
        return recorder ? abilityBit(abilities, 28) : camera && (info.TalkMode == 1 || info.TalkMode == 3);
    if (term == "talk to channel full duplex")
        return recorder ? abilityBit(abilities, 29) : camera && (info.TalkMode == 2 || info.TalkMode == 3);
    if (term == "fisheye") return recorder ? abilityBit(abilities, 19) : camera && info.isFishEye != 0;
    if (term == "reverse playback") return abilityBit(info.ControlBit2, 1);
    if (term == "human face alarm") {
        if (camera) {
            const uint32_t faceWord = abilityWordAt(connection.allStatusRecord.data() + kAllStatusFaceWordOffset);
            return abilityBit(faceWord, 7) || abilityBit(faceWord, 8);
        }
        return controlBitArrayAbility(info, 6);
    }
    if (term == "human face param") return !camera && controlBitArrayAbility(info, 7);
    if (term == "new ptz") return camera && info.PTZVersion != 0;
    if (term == "device wireless") return abilityBit(info.ControlBit2, 3);
    if (term == "channel wireless") return abilityBit(abilities, 25);
    if (term == "json hdd") return !camera && controlBitArrayAbility(info, 24);
    if (term == "new record search") return abilityBit(info.ControlBit2, 7);
    if (term == "new record download") return abilityBit(info.ControlBit2, 8);
    return false;
}

} // namespace

uint8_t deviceAbility(wrapper_connection *connection, const char *request)
{
    Json::Value json;
    if (!connection || !wrapperjson::parse(request, &json))
        return 0;
    const std::string term = wrapperjson::stringMember(json, "term");
    const int64_t channel = wrapperjson::intMember(json, "channel");

    const std::lock_guard<std::recursive_mutex> guard(connection->stateLock);
    const bool httpLogin = connection->loginMode == 1 || connection->loginMode == 2;
    // The HTTP capability table holds 256 channels; a negative channel indexes
    // nothing on either path.
    if (channel < 0 || (httpLogin && channel >= int64_t(connection->channelAbilities.size())))
        return 0;
    const bool offered = httpLogin ? httpLoginAbility(*connection, term, channel)
                                   : recordAbility(*connection, term, channel);
    return offered ? 1 : 0;
}
