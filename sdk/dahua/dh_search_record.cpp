#include "sdk/dahua/dh_search_record.h"

#include "sdk/dahua/dh_connection.h"
#include "sdk/wrapper_json.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

std::atomic<int32_t> dhFileIndexCounter{0};

dh_time timeAt(const uint8_t *file, uint32_t offset)
{
    dh_time time;
    std::memcpy(&time, file + offset, sizeof time);
    return time;
}

dh_time scanTime(const std::string &text)
{
    dh_time time{};
    std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &time.year, &time.month, &time.day, &time.hour, &time.minute,
                &time.second);
    return time;
}

} // namespace

dh_search_record::dh_search_record(dh_connection *owner, int64_t loginHandle)
    : dh_base_instance(owner)
    , m_loginHandle(loginHandle)
{
}

dh_search_record::~dh_search_record()
{
    stop();
}

int32_t dh_search_record::start(const char *json, WrapperStatusCallback dayCallback,
                                WrapperStatusCallback fileCallback, void *user)
{
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const std::string streamType = wrapperjson::stringMember(request, "stream type");
    if (streamType == "main stream")
        m_streamTypeCode = 1;
    else if (streamType == "sub stream")
        m_streamTypeCode = 2;
    else if (streamType == "mobile stream")
        return -1;
    m_channel = wrapperjson::numberOrTextMember(request, "channel");
    m_dayCallback = dayCallback;
    m_fileCallback = fileCallback;
    m_user = user;

    if (dayCallback) {
        dh_time month{};
        std::sscanf(wrapperjson::stringMember(request, "time").c_str(), "%d-%d", &month.year, &month.month);
        if (!dhlib::setRecordStreamType(m_loginHandle, &m_streamTypeCode))
            return -1;
        uint8_t days[dhlib::MonthDaysSize] = {};
        if (!dhlib::queryRecordMonth(m_loginHandle, m_channel, month, days))
            return -1;
        for (int day = 1; day <= 31; ++day) {
            if (days[day - 1] != 0)
                report_day(day);
        }
        dayCallback(nullptr, user);
        m_started = true;
        return 0;
    }

    const dh_time begin = scanTime(wrapperjson::stringMember(request, "begin time"));
    const dh_time end = scanTime(wrapperjson::stringMember(request, "end time"));
    if (!dhlib::setRecordStreamType(m_loginHandle, &m_streamTypeCode))
        return -1;
    const int64_t find = dhlib::findFiles(m_loginHandle, m_channel, begin, end);
    if (find == 0)
        return -1;
    for (int count = 0; count < MaxFiles; ++count) {
        uint8_t file[dh_found_file::RecordSize] = {};
        if (dhlib::findNextFile(find, file) <= 0)
            break;
        report_file(file);
    }
    dhlib::findClose(find);
    if (m_fileCallback)
        m_fileCallback(nullptr, user);
    m_started = true;
    return 0;
}

void dh_search_record::report_day(int day)
{
    if (!m_dayCallback)
        return;
    Json::Value object(Json::objectValue);
    object["day"] = day;
    m_dayCallback(wrapperjson::write(object).c_str(), m_user);
}

std::string dh_search_record::fileReport(int32_t index, const uint8_t *file)
{
    const dh_time begin = timeAt(file, dh_found_file::BeginOffset);
    const dh_time end = timeAt(file, dh_found_file::EndOffset);
    char time[128];
    std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d:%02d:%02d - %04d-%02d-%02d %02d:%02d:%02d", begin.year,
                  begin.month, begin.day, begin.hour, begin.minute, begin.second, end.year, end.month, end.day,
                  end.hour, end.minute, end.second);
    uint32_t kilobytes = 0;
    std::memcpy(&kilobytes, file + dh_found_file::SizeOffset, sizeof kilobytes);
    Json::Value object(Json::objectValue);
    object["index"] = index;
    object["time"] = time;
    // In 64 bits: a file of 4 GiB or more keeps its size.
    object["size"] = Json::UInt64(uint64_t(kilobytes) * 1024u);
    object["type"] = int(file[dh_found_file::TypeOffset]);
    return wrapperjson::write(object);
}

void dh_search_record::report_file(const uint8_t *file)
{
    if (!m_fileCallback)
        return;
    const int32_t index = ++dhFileIndexCounter;
    dh_found_file &found = m_foundFiles[index];
    std::memcpy(found.file, file, sizeof found.file);
    found.channel = m_channel;
    m_fileCallback(fileReport(index, file).c_str(), m_user);
}

bool dh_search_record::found_file_at(int32_t index, void *record)
{
    const auto found = m_foundFiles.find(index);
    if (found == m_foundFiles.end() || !record)
        return false;
    std::memcpy(record, &found->second, sizeof found->second);
    return true;
}

int32_t dh_search_record::stop()
{
    m_started = false;
    m_loginHandle = 0;
    m_dayCallback = nullptr;
    m_fileCallback = nullptr;
    m_user = nullptr;
    m_channel = 0;
    m_streamTypeCode = 0;
    return 0;
}
