#include "params/network/ipfilter.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

#include <algorithm>
#include <utility>

namespace {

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
    State read;
    const QueryResult result =
        queryMaskedRecords(paramId, false, channelsBelow(firstSixteen ? 16 : 256), &read.header, &read.entries);
    if (result != QueryDone)
        return failureText(result);
    read.valid = true;
    held = std::move(read);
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
