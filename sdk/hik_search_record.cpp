#include "sdk/hik_search_record.h"

#include "sdk/hik_connection.h"
#include "sdk/hik_library.h"
#include "sdk/hik_pause.h"
#include "sdk/hik_preview.h"
#include "sdk/hik_record_bytes.h"
#include "sdk/recordreader.h"
#include "sdk/wrapper_json.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr LONG findFileFound = 1000;
constexpr LONG findNoFile = 1001;
constexpr LONG findNotYet = 1002;
constexpr LONG findNoMoreFiles = 1003;
constexpr int findNextPauseMilliseconds = 10;

constexpr DWORD monthDistributionCommand = 6164;
constexpr std::size_t dayTableSize = 68;
constexpr std::size_t distributionInputSize = 112;

std::atomic<int32_t> &fileIndexCounter()
{
    static std::atomic<int32_t> counter{0};
    return counter;
}

// The request's "channel": a text read as a number, or a JSON number.
int32_t requestChannelIndex(const Json::Value &request)
{
    const Json::Value &value = wrapperjson::member(request, "channel");
    if (value.isString())
        return int32_t(std::strtol(value.asCString(), nullptr, 10));
    return int32_t(wrapperjson::intMember(request, "channel"));
}

// "%d-%d-%d %d:%d:%d"; false unless all six numbers read.
bool readDateTime(const std::string &text, int (&fields)[6])
{
    return std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &fields[0], &fields[1], &fields[2], &fields[3],
                       &fields[4], &fields[5])
        == 6;
}

std::string fileTimeText(const RecordReader &record)
{
    int values[12];
    for (int i = 0; i < 6; ++i) {
        values[i] = int32_t(record.unsignedAt(100 + std::size_t(4 * i), 4));
        values[6 + i] = int32_t(record.unsignedAt(124 + std::size_t(4 * i), 4));
    }
    char text[128];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d - %04d-%02d-%02d %02d:%02d:%02d", values[0],
                  values[1], values[2], values[3], values[4], values[5], values[6], values[7], values[8], values[9],
                  values[10], values[11]);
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
    m_channel = requestChannelIndex(request);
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
    NET_DVR_FILECOND_V40 condition;
    std::memset(&condition, 0, sizeof(condition));
    hikrecord::put32(&condition, 0, uint32_t(m_connection->session.deviceChannel(m_channel)));
    hikrecord::put32(&condition, 4, hikSearchFileType(m_recordType));
    hikrecord::putTime(&condition, 48, begin);
    hikrecord::putTime(&condition, 72, end);
    hikrecord::put8(&condition, 128, uint32_t(m_streamType));
    const LONG handle = NET_DVR_FindFile_V40(m_loginId, &condition);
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
        NET_DVR_FINDDATA_V40 record;
        std::memset(&record, 0, sizeof(record));
        const LONG result = NET_DVR_FindNextFile_V40(m_findHandle, &record);
        if (result == findFileFound) {
            reportFile(reinterpret_cast<const uint8_t *>(&record), sizeof(record));
        } else if (result == findNotYet) {
            hikpause::pause(hikpause::Kind::FindNext, findNextPauseMilliseconds);
        } else if (result == findNoFile || result == findNoMoreFiles) {
            if (m_dayCallback)
                m_dayCallback(nullptr, m_user);
            break;
        } else {
            break;
        }
    }
    return 0;
}

void hik_search_record::reportFile(const uint8_t *record, std::size_t size)
{
    const int32_t index = ++fileIndexCounter();
    HikFoundFile &file = m_foundFiles[index];
    std::memset(&file, 0, sizeof(file));
    std::memcpy(file.record, record, std::min(size, sizeof(file.record)));
    file.channel = m_channel;

    const RecordReader reader(file.record, sizeof(file.record));
    Json::Value report(Json::objectValue);
    report["index"] = index;
    report["time"] = fileTimeText(reader);
    report["size"] = int32_t(uint32_t(reader.unsignedAt(148, 4)));
    report["type"] = Json::UInt(hikProgramRecordType(uint8_t(reader.unsignedAt(185, 1))));
    if (m_dayCallback)
        m_dayCallback(wrapperjson::write(report).c_str(), m_user);
}

int32_t hik_search_record::searchMonthByFiles(int year, int month)
{
    const int begin[6] = {year, month, 1, 0, 0, 0};
    const int end[6] = {year, month, hikDaysInMonth(year, month), 23, 59, 59};
    if (openFind(begin, end) != 0)
        return -1;
    uint8_t dayTable[dayTableSize] = {};
    hikrecord::put(dayTable, sizeof(dayTable), 0, 4, dayTableSize);
    m_searching = true;
    while (m_searching && m_monthCallback) {
        NET_DVR_FINDDATA_V40 record;
        std::memset(&record, 0, sizeof(record));
        const LONG result = NET_DVR_FindNextFile_V40(m_findHandle, &record);
        if (result == findFileFound) {
            const RecordReader reader(reinterpret_cast<const uint8_t *>(&record), sizeof(record));
            const uint32_t day = uint32_t(reader.unsignedAt(108, 4));
            if (day >= 1 && day <= 64)
                dayTable[4 + day - 1] = 1;
        } else if (result == findNotYet) {
            hikpause::pause(hikpause::Kind::FindNext, findNextPauseMilliseconds);
        } else {
            break;
        }
    }
    reportDays(dayTable);
    return 0;
}

int32_t hik_search_record::searchMonthByDistribution(int year, int month)
{
    uint8_t input[distributionInputSize] = {};
    hikrecord::put(input, sizeof(input), 0, 4, distributionInputSize);
    hikrecord::put(input, sizeof(input), 4, 4, 72);
    hikrecord::put(input, sizeof(input), 40, 4, uint32_t(m_connection->session.deviceChannel(m_channel)));
    hikrecord::put(input, sizeof(input), 76, 2, uint32_t(year));
    hikrecord::put(input, sizeof(input), 78, 1, uint32_t(month));
    hikrecord::put(input, sizeof(input), 80, 1, uint32_t(m_streamType));
    uint8_t dayTable[dayTableSize] = {};
    hikrecord::put(dayTable, sizeof(dayTable), 0, 4, dayTableSize);
    DWORD status = 0;
    if (!NET_DVR_GetDeviceConfig(m_loginId, monthDistributionCommand, 1, input, DWORD(sizeof(input)), &status,
                                 dayTable, DWORD(sizeof(dayTable))))
        return -1;
    m_searching = true;
    reportDays(dayTable);
    return 0;
}

void hik_search_record::reportDays(const uint8_t *dayTable)
{
    if (!m_searching || !m_monthCallback)
        return;
    for (int day = 0; day < 31 && m_searching; ++day) {
        if (dayTable[4 + day] != 1)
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
