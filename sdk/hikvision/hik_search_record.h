#pragma once

// Record search of a Hikvision device: the files of a time range (day search)
// or the days of a month that hold recordings. A search runs to its end inside
// its creator; every file it found stays under a process-wide index for the
// downloads until the search is closed.

#include "sdk/hikvision/hik_base_instance.h"
#include "sdk/hikvision/hik_library.h"
#include "sdk/wrapper_api.h"

#include <cstdint>
#include <map>

class hik_connection;

// A found file: the library's 320-byte find record, then the search's channel.
struct HikFoundFile
{
    HikFindRecord record;
    int32_t channel;
};
static_assert(sizeof(HikFoundFile) == 324, "HikFoundFile size");

// The program's record type code of a library file type, and the library's
// search file type of a program code.
uint32_t hikProgramRecordType(uint8_t fileType);
uint32_t hikSearchFileType(uint32_t programCode);
// The number of days of a month (proleptic Gregorian calendar).
int hikDaysInMonth(int year, int month);

class hik_search_record : public hik_base_instance
{
public:
    hik_search_record(hik_connection *connection, int32_t loginId);
    ~hik_search_record() override;

    // Runs the search; every report has been delivered when it returns. 0,
    // -1 when the search cannot run, -3 for a request that does not parse.
    int32_t search(const char *json, WrapperStatusCallback monthCallback, WrapperStatusCallback dayCallback,
                   void *user);

    int32_t stop() override;
    bool found_file_at(int32_t index, void *entry) override;

private:
    int32_t searchDay(const int (&begin)[6], const int (&end)[6]);
    int32_t searchMonthByFiles(int year, int month);
    int32_t searchMonthByDistribution(int year, int month);
    int32_t openFind(const int (&begin)[6], const int (&end)[6]);
    void reportFile(const HikFindRecord &record);
    void reportDays(const HikDayTable &days);

    hik_connection *m_connection;
    bool m_searching = false;
    std::map<int32_t, HikFoundFile> m_foundFiles;
    int32_t m_loginId;
    int32_t m_findHandle = 0;
    WrapperStatusCallback m_monthCallback = nullptr;
    WrapperStatusCallback m_dayCallback = nullptr;
    void *m_user = nullptr;
    int32_t m_channel = 0;
    int32_t m_streamType = 0;
    uint32_t m_recordType = 0;
};
