#include "sdk/hikvision/hik_search_record.h"

#include "sdk/hikvision/hik_connection.h"
#include "sdk/hikvision/hik_library.h"
#include "sdk/hikvision/hik_pause.h"
#include "sdk/hikvision/hik_preview.h"
#include "sdk/wrapper_json.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

constexpr int findNextPauseMilliseconds = 10;

HikTime hikTime(const int (&fields)[6])
{
    return HikTime{uint32_t(fields[0]), uint32_t(fields[1]), uint32_t(fields[2]),
                   uint32_t(fields[3]), uint32_t(fields[4]), uint32_t(fields[5])};
}

std::atomic<int32_t> &hikFileIndexCounter()
{
    static std::atomic<int32_t> counter{0};
    return counter;
}

// "%d-%d-%d %d:%d:%d"; false unless all six numbers read.
bool readDateTime(const std::string &text, int (&fields)[6])
{
    return std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &fields[0], &fields[1], &fields[2], &fields[3],
                       &fields[4], &fields[5])
        == 6;
}

std::string fileTimeText(const HikFindRecord &record)
{
    char text[128];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d - %04d-%02d-%02d %02d:%02d:%02d",
                  int(record.start.year), int(record.start.month), int(record.start.day), int(record.start.hour),
                  int(record.start.minute), int(record.start.second), int(record.stop.year), int(record.stop.month),
                  int(record.stop.day), int(record.stop.hour), int(record.stop.minute), int(record.stop.second));
    return text;
}

} // namespace

uint32_t hikProgramRecordType(uint8_t fileType)
{
    switch (fileType) {
    case 0: return 1;
    case 1:
    case 3:
    case 4: return 4;
    case 2: return 2;
    case 13: return 8;
    default: return 4294967295U;
    }
}

uint32_t hikSearchFileType(uint32_t programCode)
{
    switch (programCode) {
    case 1: return 0;
    case 4: return 1;
    case 2: return 2;
    case 8: return 13;
    default: return 255;
    }
}

int hikDaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

hik_search_record::hik_search_record(hik_connection *connection, int32_t loginId)
    : hik_base_instance(connection)
    , m_connection(connection)
    , m_loginId(loginId)
{
}

hik_search_record::~hik_search_record()
{
    stop();
}

int32_t hik_search_record::stop()
{
    m_searching = false;
    if (m_loginId != 0 && m_findHandle != 0)
        NET_DVR_FindClose_V30(m_findHandle);
    m_loginId = 0;
    m_findHandle = 0;
    m_monthCallback = nullptr;
    m_dayCallback = nullptr;
    m_user = nullptr;
    m_channel = 0;
    m_streamType = 0;
    return 0;
}

bool hik_search_record::found_file_at(int32_t index, void *entry)
{
    const auto found = m_foundFiles.find(index);
    if (found == m_foundFiles.end())
        return false;
    std::memcpy(entry, &found->second, sizeof(HikFoundFile));
    return true;
}

int32_t hik_search_record::search(const char *json, WrapperStatusCallback monthCallback,
                                  WrapperStatusCallback dayCallback, void *user)
{
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    m_streamType = hikStreamType(wrapperjson::stringMember(request, "stream type"));
    m_recordType = uint32_t(wrapperjson::intMember(request, "record type"));
    wrapperjson::boolMember(request, "detail info");
    m_channel = wrapperjson::numberOrTextMember(request, "channel");
    m_monthCallback = monthCallback;
    m_dayCallback = dayCallback;
    m_user = user;

    if (!monthCallback) {
        int begin[6];
        int end[6];
        if (!readDateTime(wrapperjson::stringMember(request, "begin time"), begin)
            || !readDateTime(wrapperjson::stringMember(request, "end time"), end))
            return -1;
        return searchDay(begin, end);
    }
    int year = 0;
    int month = 0;
    if (std::sscanf(wrapperjson::stringMember(request, "time").c_str(), "%d-%d", &year, &month) != 2
        || hikDaysInMonth(year, month) == 0)
        return -1;
    if (m_connection->session.deviceKind() == 4)
        return searchMonthByFiles(year, month);
    return searchMonthByDistribution(year, month);
}

int32_t hik_search_record::openFind(const int (&begin)[6], const int (&end)[6])
{
    HikFindCondition condition;
    std::memset(&condition, 0, sizeof(condition));
    condition.channel = m_connection->session.deviceChannel(m_channel);
    condition.fileType = hikSearchFileType(m_recordType);
    condition.start = hikTime(begin);
    condition.stop = hikTime(end);
    condition.streamType = uint8_t(m_streamType);
    const int32_t handle = NET_DVR_FindFile_V40(m_loginId, &condition);
    if (handle == -1)
        return -1;
    m_findHandle = int32_t(handle);
    return 0;
}

int32_t hik_search_record::searchDay(const int (&begin)[6], const int (&end)[6])
{
    if (openFind(begin, end) != 0)
        return -1;
    m_searching = true;
    while (m_searching) {
        HikFindRecord record;
        std::memset(&record, 0, sizeof(record));
        const int32_t result = NET_DVR_FindNextFile_V40(m_findHandle, &record);
        if (result == HIK_FIND_FILE) {
            reportFile(record);
        } else if (result == HIK_FIND_WAITING) {
            hikpause::pause(hikpause::Kind::FindNext, findNextPauseMilliseconds);
        } else if (result == HIK_FIND_NO_FILE || result == HIK_FIND_NO_MORE) {
            if (m_dayCallback)
                m_dayCallback(nullptr, m_user);
            break;
        } else {
            break;
        }
    }
    return 0;
}

void hik_search_record::reportFile(const HikFindRecord &record)
{
    const int32_t index = ++hikFileIndexCounter();
    HikFoundFile &file = m_foundFiles[index];
    file.record = record;
    file.channel = m_channel;

    Json::Value report(Json::objectValue);
    report["index"] = index;
    report["time"] = fileTimeText(record);
    report["size"] = int32_t(record.fileSize);
    report["type"] = Json::UInt(hikProgramRecordType(record.fileType));
    if (m_dayCallback)
        m_dayCallback(wrapperjson::write(report).c_str(), m_user);
}

int32_t hik_search_record::searchMonthByFiles(int year, int month)
{
    const int begin[6] = {year, month, 1, 0, 0, 0};
    const int end[6] = {year, month, hikDaysInMonth(year, month), 23, 59, 59};
    if (openFind(begin, end) != 0)
        return -1;
    HikDayTable days;
    std::memset(&days, 0, sizeof(days));
    days.size = sizeof(days);
    m_searching = true;
    while (m_searching && m_monthCallback) {
        HikFindRecord record;
        std::memset(&record, 0, sizeof(record));
        const int32_t result = NET_DVR_FindNextFile_V40(m_findHandle, &record);
        if (result == HIK_FIND_FILE) {
            if (record.start.day >= 1 && record.start.day <= sizeof(days.days))
                days.days[record.start.day - 1] = 1;
        } else if (result == HIK_FIND_WAITING) {
            hikpause::pause(hikpause::Kind::FindNext, findNextPauseMilliseconds);
        } else {
            break;
        }
    }
    reportDays(days);
    return 0;
}

int32_t hik_search_record::searchMonthByDistribution(int year, int month)
{
    HikMonthQuery input;
    std::memset(&input, 0, sizeof(input));
    input.size = sizeof(input);
    input.stream.size = sizeof(input.stream);
    input.stream.channel = m_connection->session.deviceChannel(m_channel);
    input.year = uint16_t(year);
    input.month = uint8_t(month);
    input.streamType = uint8_t(m_streamType);
    HikDayTable days;
    std::memset(&days, 0, sizeof(days));
    days.size = sizeof(days);
    uint32_t status = 0;
    if (!NET_DVR_GetDeviceConfig(m_loginId, HIK_CONFIG_MONTH_DISTRIBUTION, 1, &input, sizeof(input), &status, &days,
                                 sizeof(days)))
        return -1;
    m_searching = true;
    reportDays(days);
    return 0;
}

void hik_search_record::reportDays(const HikDayTable &days)
{
    if (!m_searching || !m_monthCallback)
        return;
    for (int day = 0; day < 31 && m_searching; ++day) {
        if (days.days[day] != 1)
            continue;
        Json::Value report(Json::objectValue);
        report["day"] = day + 1;
        m_monthCallback(wrapperjson::write(report).c_str(), m_user);
    }
    m_monthCallback(nullptr, m_user);
}

hik_base_instance *hik_connection::create_search_by_day(const char *json, WrapperStatusCallback callback, void *user)
{
    auto *search = new hik_search_record(this, session.loginId());
    return registerStarted(search, search->search(json, nullptr, callback, user));
}

hik_base_instance *hik_connection::create_search_by_month(const char *json, WrapperStatusCallback callback,
                                                          void *user)
{
    auto *search = new hik_search_record(this, session.loginId());
    return registerStarted(search, search->search(json, callback, nullptr, user));
}
