#include "params/ipfilter.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

#include <ktnet/ktnet.h>

#include <algorithm>
#include <cstring>

namespace {

// Where the copy callbacks of one query put the header and the entries.
struct Delivered
{
    IPFilterHeader header{};
    std::vector<IPFilterEntry> entries;
};

void copyHeader(const void *record, void *user)
{
    if (record && user)
        std::memcpy(&static_cast<Delivered *>(user)->header, record, sizeof(IPFilterHeader));
}

void appendEntry(const void *record, void *user)
{
    auto *delivered = static_cast<Delivered *>(user);
    if (!record || !delivered || delivered->entries.size() >= 256)
        return;
    delivered->entries.emplace_back();
    std::memcpy(&delivered->entries.back(), record, sizeof(IPFilterEntry));
}

// The entries shown: those before the first empty one.
std::size_t shownEntries(const std::vector<IPFilterEntry> &entries)
{
    const auto end = std::find_if(entries.begin(), entries.end(),
                                  [](const IPFilterEntry &entry) { return entry.IPAddr[0] == 0; });
    return std::size_t(end - entries.begin());
}

} // namespace

IPFilter::IPFilter() = default;

IPFilter::~IPFilter() = default;

std::string IPFilter::queryWithArg(std::string arg)
{
    Json::Value request;
    if (!parseSetText(arg, &request) || !request.isObject())
        return errText;
    const Json::Value &ch = paramjson::member(request, "ch");
    if (!ch.isNull() && !ch.isNumeric() && !ch.isBool())
        return errText;
    return query(paramjson::lowWord(ch) == 0);
}

std::string IPFilter::getParam(bool)
{
    return query(false);
}

std::string IPFilter::query(bool firstSixteen)
{
    if (!connection)
        return errText;
    State &held = m_state.of(connection);
    held.valid = false;
    const KTNetHandle login = loginHandle();
    if (login == 0)
        return errText;
    ChannelMask mask;
    std::memset(&mask, 0, sizeof mask);
    mask.size = sizeof mask;
    if (firstSixteen)
        mask.bits[0] = 0xFFFFu;
    else
        std::fill(std::begin(mask.bits), std::end(mask.bits), 0xFFFFFFFFu);
    Delivered delivered;
    ParamQueryHeader header;
    std::memset(&header, 0, sizeof header);
    header.paramId = paramId;
    header.channelMask = &mask;
    header.deviceRecordSize = sizeof(IPFilterHeader);
    header.onDeviceRecord = &copyHeader;
    header.channelRecordSize = sizeof(IPFilterEntry);
    header.onChannelRecord = &appendEntry;
    header.userData = &delivered;
    switch (KTNetQueryParam(login, &header)) {
    case 0:
        return errText;
    case 2:
        return noRightText;
    default:
        break;
    }
    held.header = delivered.header;
    held.entries = std::move(delivered.entries);
    held.valid = true;
    return reply(recordsToJson(held.header, held.entries));
}

int IPFilter::setParam(std::string json)
{
    Json::Value object;
    if (!parseSetText(json, &object) || !object.isObject())
        return 0;
    State *held = connection ? m_state.find(connection) : nullptr;
    if (!held || !held->valid)
        return 0;
    State state = *held;
    if (!writeRecords(object, &state.header, &state.entries))
        return 0;
    *held = state;
    if (held->entries.empty())
        return setDeviceRecord(paramId, &held->header);
    return setDeviceAndChannelRecords(paramId, &held->header, &held->entries);
}

Json::Value IPFilter::recordsToJson(const IPFilterHeader &header, const std::vector<IPFilterEntry> &entries)
{
    const std::size_t count = shownEntries(entries);
    Json::Value out(Json::objectValue);
    out["Count"] = int(count);
    out["FilterSwitch"] = int(header.FilterSwitch);
    if (count == 0)
        return out;
    Json::Value list(Json::arrayValue);
    for (std::size_t i = 0; i < count; ++i) {
        const IPFilterEntry &entry = entries[i];
        Json::Value item(Json::objectValue);
        item["IPAddr_0"] = int(entry.IPAddr[0]);
        item["IPAddr_1"] = int(entry.IPAddr[1]);
        item["IPAddr_2"] = int(entry.IPAddr[2]);
        item["IPAddr_3"] = int(entry.IPAddr[3]);
        item["Enable"] = int(entry.Enable);
        list.append(item);
    }
    out["IpInfo"] = list;
    return out;
}

bool IPFilter::writeRecords(const Json::Value &object, IPFilterHeader *header, std::vector<IPFilterEntry> *entries)
{
    AlarmRecordWriter write(object);
    const Json::Value &list = write.arrayMember("IpInfo");
    const std::size_t given = std::min(std::size_t(list.size()), entries->size());
    for (std::size_t j = 0; j < given; ++j) {
        IPFilterEntry &entry = (*entries)[j];
        AlarmRecordWriter item(list[Json::ArrayIndex(j)]);
        item.byte("Enable", &entry.Enable);
        item.byte("IPAddr_0", &entry.IPAddr[0]);
        item.byte("IPAddr_1", &entry.IPAddr[1]);
        item.byte("IPAddr_2", &entry.IPAddr[2]);
        item.byte("IPAddr_3", &entry.IPAddr[3]);
        write.take(item);
    }
    // The entries the text no longer names go back empty.
    for (std::size_t j = given; j < entries->size(); ++j)
        (*entries)[j].IPAddr[0] = 0;
    write.byte("FilterSwitch", &header->FilterSwitch);
    return write.ok();
}
