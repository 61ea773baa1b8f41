// fuzz-sources: comm/lansearchanswer.cpp sdk/wrapper_json.cpp
// fuzz-modules: Qt5Core jsoncpp
// The reader of one LAN search answer on any bytes: it either refuses the
// text or gives values each within its field's range.
#include "comm/lansearchanswer.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    LanSearchAnswer answer;
    if (!lansearchanswer::read(text, &answer))
        return 0;
    if (answer.channels < 0 || answer.channels > lansearchanswer::MaxChannels || answer.analogChannels < 0
        || answer.analogChannels > lansearchanswer::MaxChannels || answer.refusedFields < 0 || answer.refusedFields > 4)
        std::abort();
    // Every text came from the answer: none can be longer than it.
    for (const QString *field : {&answer.ip, &answer.mac, &answer.name, &answer.version, &answer.p2pId,
                                 &answer.dns1, &answer.dns2, &answer.gateway, &answer.netmask, &answer.networkMode}) {
        if (field->size() > int(size))
            std::abort();
    }
    return 0;
}
