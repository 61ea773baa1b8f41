#include "sdk/maker/search_record.h"

#include "sdk/date_time_text.h"
#include "sdk/maker/record_file_store.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/maker/wrapper_log.h"
#include "sdk/session_reports.h"
#include "sdk/wrapper_json.h"

#include <ktnet/ktnet.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace searchrecord {

constexpr std::size_t DayRecordBytes = sizeof(RecordDayRecord);
constexpr int SmartRegionCount = 18;

search_record *searchOf(void *user)
{
    return static_cast<search_record *>(user);
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::string timeRangeText(const TimeRecord &begin, const TimeRecord &end)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d - %04d-%02d-%02d %02d:%02d:%02d",
                  int(begin.Year), int(begin.Month), int(begin.Day), int(begin.Hour), int(begin.Minute),
                  int(begin.Second), int(end.Year), int(end.Month), int(end.Day), int(end.Hour),
                  int(end.Minute), int(end.Second));
    return text;
}

uint32_t firstRecordSize(const void *records)
{
    uint32_t size = 0;
    std::memcpy(&size, records, sizeof size);
    return size;
}

} // namespace searchrecord

search_record::search_record(wrapper_connection *owner, bool newerForm)
    : base_instance(owner, InstanceSearchRecord, instanceKindName(InstanceSearchRecord))
    , m_newerFormFlag(newerForm)
{
    if (owner) {
        m_loginHandle = owner->currentHandle();
        m_store = &owner->recordFiles;
    }
}

search_record::~search_record()
{
    stop();
}

uint8_t search_record::streamTypeCode(const std::string &text, uint8_t current)
{
    if (text == "main stream")
        return 0;
    if (text == "sub stream")
        return 1;
    if (text == "mobile stream")
        return 2;
    return current;
}

bool search_record::monthRange(const char *timeText, TimeRecord *begin, TimeRecord *end)
{
    short year = 0;
    signed char month = 0;
    if (!timeText || std::sscanf(timeText, "%hd-%hhd", &year, &month) != 2)
        return false;
    // The month indexes the table of month lengths.
    if (month < 1 || month > 12)
        return false;
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int last = lengths[month - 1];
    if (month == 2 && searchrecord::isLeapYear(year))
        last = 29;
    std::memset(begin, 0, sizeof *begin);
    std::memset(end, 0, sizeof *end);
    begin->Year = end->Year = uint16_t(year);
    begin->Month = end->Month = uint8_t(month);
    begin->Day = 1;
    end->Day = uint8_t(last);
    end->Hour = 23;
    end->Minute = 59;
    end->Second = 59;
    return true;
}

std::array<uint32_t, 8> search_record::monthChannelMask(const std::string &text)
{
    std::array<uint32_t, 8> mask{};
    if (text.empty() || text == "all") {
        mask.fill(0xFFFFFFFFU);
        return mask;
    }
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t blank = text.find(' ', at);
        if (blank == std::string::npos)
            blank = text.size();
        const std::string piece = text.substr(at, blank - at);
        // Only plain decimal numbers of existing channels name a channel: a
        // bit past the 256 would lie outside the mask.
        if (!piece.empty() && piece.find_first_not_of("0123456789") == std::string::npos) {
            const unsigned long channel = std::strtoul(piece.c_str(), nullptr, 10);
            if (channel <= 255)
                mask[channel / 32] |= 1U << (channel % 32);
        }
        at = blank + 1;
    }
    return mask;
}

std::array<uint32_t, 8> search_record::monthChannelMask(const Json::Value &request)
{
    if (wrapperjson::hasIntMember(request, "channel"))
        return monthChannelMask(std::to_string(wrapperjson::intMember(request, "channel")));
    return monthChannelMask(wrapperjson::stringMember(request, "channel"));
}

int32_t search_record::startDay(const char *json, WrapperStatusCallback callback, void *user)
{
    return begin(json, false, callback, user);
}

int32_t search_record::startMonth(const char *json, WrapperStatusCallback callback, void *user)
{
    return begin(json, true, callback, user);
}

int32_t search_record::begin(const char *json, bool month, WrapperStatusCallback callback, void *user)
{
    stop();
    Json::Value request;
    if (!wrapperjson::parse(json, &request)) {
        wrapperLogLine("[%s] call <search_record start> error:kt_parse_json_error\n", m_nameText.c_str());
        return -3;
    }
    const uint8_t streamType = streamTypeCode(wrapperjson::stringMember(request, "stream type"),
                                              uint8_t(m_streamType));
    const uint32_t recordType = uint32_t(wrapperjson::intMember(request, "record type"));
    const uint32_t count = uint32_t(wrapperjson::intMember(request, "count"));
    const bool newerForm = count != 0 || m_newerFormFlag;
    m_streamType = streamType;

    const char *kind = month ? "search_record_month" : "search_record_day";
    if (month) {
        RecordSearchMonthRecord search;
        std::memset(&search, 0, sizeof search);
        if (!monthRange(wrapperjson::stringMember(request, "time").c_str(), &search.Begin, &search.End)) {
            wrapperLogLine("[%s ch:%d] call <%s start> result:fail\n", m_nameText.c_str(), int(m_channel), kind);
            return -1;
        }
        const std::array<uint32_t, 8> mask = monthChannelMask(request);
        std::memcpy(search.ChannelMask, mask.data(), sizeof search.ChannelMask);
        search.RecordType = recordType;
        search.StreamType = streamType;
        search.User = this;
        search.ResultCallback = onMonthResult;
        search.ErrorCallback = onError;
        // Held across the start: a result waits until the running flag says
        // whether it counts.
        const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
        m_monthCallback = callback;
        m_dayCallback = nullptr;
        m_user = user;
        m_searchHandle = KTNetAsyncQueryRecordFileByMonthV1(m_loginHandle, &search);
        if (m_searchHandle != 0)
            setRunning();
    } else {
        RecordSearchDayRecord search;
        std::memset(&search, 0, sizeof search);
        m_channel = uint32_t(wrapperjson::intMember(request, "channel"));
        search.Channel = m_channel;
        search.RecordType = recordType;
        search.StreamType = streamType;
        scanDateTimeText(wrapperjson::stringMember(request, "begin time").c_str(), &search.Begin);
        scanDateTimeText(wrapperjson::stringMember(request, "end time").c_str(), &search.End);
        const Json::Value &regions = wrapperjson::member(request, "smart_region");
        if (regions.isArray()) {
            // The playback page sends the flag as the integer 1; true reads the same.
            const Json::Value &flag = wrapperjson::member(request, "enable_smart_search");
            const bool smart = flag.isBool() ? flag.asBool() : flag.isInt64() && flag.asInt64() == 1;
            search.SmartSearch = smart ? 1 : 0;
            const Json::ArrayIndex used = std::min<Json::ArrayIndex>(regions.size(), searchrecord::SmartRegionCount);
            for (Json::ArrayIndex i = 0; i < used; ++i)
                search.SmartRegions[i] = regions[i].isConvertibleTo(Json::uintValue) ? regions[i].asUInt() : 0;
        }
        search.ResultForm = newerForm ? KTNET_RECORD_RESULT_NEWER : KTNET_RECORD_RESULT_OLDER;
        search.ResultCallback = newerForm ? onDayResultNewer : onDayResultOlder;
        search.User = this;
        search.ErrorCallback = onError;
        search.Count = count;
        // The new results replace the channel's old ones: indexes of an
        // earlier search of the channel name nothing from here on.
        if (m_store && m_channel < record_file_store::ChannelCount)
            m_store->clearChannel(m_channel);
        const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
        m_monthCallback = nullptr;
        m_dayCallback = callback;
        m_user = user;
        m_searchHandle = KTNetAsyncQueryRecordFileByDayV1(m_loginHandle, &search);
        if (m_searchHandle != 0)
            setRunning();
    }
    const bool started = m_searchHandle != 0;
    wrapperLogLine("[%s ch:%d] call <%s start> result:%s\n", m_nameText.c_str(), int(m_channel), kind,
                   started ? "success" : "fail");
    return started ? 0 : -1;
}

int32_t search_record::stop()
{
    if (!isRunning() && m_searchHandle == 0)
        return 0;
    // No report starts from here on; one that was running has finished.
    clearRunningFlag();
    // Synchronous: after it no callback of the search runs.
    if (m_loginHandle != 0 && m_searchHandle != 0)
        KTNetAsyncQueryRecordFileStopV1(m_loginHandle, m_searchHandle);
    m_loginHandle = 0;
    m_searchHandle = 0;
    bool month = false;
    {
        const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
        month = m_monthCallback != nullptr;
        m_monthCallback = nullptr;
        m_dayCallback = nullptr;
        m_user = nullptr;
    }
    m_streamType = 0;
    wrapperLogLine("[%s ch:%d] call <%s stop> result:success\n", m_nameText.c_str(), int(m_channel),
                   month ? "search_record_month" : "search_record_day");
    return 0;
}

void search_record::callCaller(WrapperStatusCallback search_record::*target, const char *text)
{
    reportWhileRunning([&] {
        if (WrapperStatusCallback callback = this->*target)
            callback(text, m_user);
    });
}

void search_record::dayResult(const void *records, uint32_t count, bool newer)
{
    if (!runningOnceStarted())
        return;
    const RecordFileForm form = newer ? RecordFileNewer : RecordFileOlder;
    std::vector<uint32_t> indexes;
    bool filled = false;
    if (records && count != 0 && m_store)
        filled = m_store->fill(m_channel, m_streamType, form, records, count, &indexes);

    if (filled) {
        // fill checked that the first record's size steps over the form's fields.
        const uint32_t step = searchrecord::firstRecordSize(records);
        const auto *bytes = static_cast<const uint8_t *>(records);
        for (uint32_t i = 0; i < count && i < indexes.size(); ++i) {
            RecordFileRecordEx file;
            std::memset(&file, 0, sizeof file);
            std::memcpy(&file, bytes + std::size_t(i) * step, record_file_store::formBytes(form));
            Json::Value report(Json::objectValue);
            report["index"] = Json::UInt(indexes[i]);
            report["time"] = searchrecord::timeRangeText(file.Begin, file.End);
            report["size"] = Json::UInt(file.Size);
            report["type"] = Json::UInt(file.Type);
            if (newer) {
                report["record id"] = Json::Int(file.RecordId);
                report["disk event id"] = Json::Int(file.DiskEventId);
            }
            const std::string text = wrapperjson::write(report);
            bool delivered = false;
            reportWhileRunning([&] {
                if (m_dayCallback) {
                    m_dayCallback(text.c_str(), m_user);
                    delivered = true;
                }
            });
            if (!delivered)
                break;
        }
    }
    callCaller(&search_record::m_dayCallback, nullptr);
}

void search_record::monthResult(const void *records, uint32_t count)
{
    if (!runningOnceStarted())
        return;
    const uint32_t step = records && count != 0 ? searchrecord::firstRecordSize(records) : 0;
    // A size of 0 steps nowhere: such a delivery names no day.
    if (step != 0) {
        const auto *bytes = static_cast<const uint8_t *>(records);
        for (uint32_t i = 0; i < count; ++i) {
            RecordDayRecord day;
            std::memset(&day, 0, sizeof day);
            std::memcpy(&day, bytes + std::size_t(i) * step, std::min<std::size_t>(step, searchrecord::DayRecordBytes));
            Json::Value report(Json::objectValue);
            report["day"] = Json::Int(day.Date.Day);
            const std::string text = wrapperjson::write(report);
            bool delivered = false;
            reportWhileRunning([&] {
                if (m_monthCallback) {
                    m_monthCallback(text.c_str(), m_user);
                    delivered = true;
                }
            });
            if (!delivered)
                break;
        }
    }
    callCaller(&search_record::m_monthCallback, nullptr);
}

void search_record::error(const char *text)
{
    if (!text || !*text || !runningOnceStarted())
        return;
    const std::string report = sessionreports::statusReport("no authority");
    callCaller(&search_record::m_dayCallback, report.c_str());
    callCaller(&search_record::m_monthCallback, report.c_str());
}

void search_record::onDayResultOlder(const void *records, uint32_t count, void *user)
{
    if (search_record *search = searchrecord::searchOf(user))
        search->dayResult(records, count, false);
}

void search_record::onDayResultNewer(const void *records, uint32_t count, void *user)
{
    if (search_record *search = searchrecord::searchOf(user))
        search->dayResult(records, count, true);
}

void search_record::onMonthResult(const void *records, uint32_t count, void *user)
{
    if (search_record *search = searchrecord::searchOf(user))
        search->monthResult(records, count);
}

void search_record::onError(const char *text, void *user)
{
    if (search_record *search = searchrecord::searchOf(user))
        search->error(text);
}
