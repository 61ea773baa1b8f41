#pragma once

// Record searches of a Dahua device: a month search reports the days with
// recordings, a day search the record files of a time span, each under an
// index unique in the whole process. The found files stay available to
// downloads and playbacks until the search is closed.

#include "sdk/dahua/dh_base_instance.h"
#include "sdk/dahua/dh_library.h"
#include "sdk/wrapper_api.h"

#include <map>

class dh_connection;

class dh_search_record : public dh_base_instance
{
public:
    enum : int { MaxFiles = 2048 };

    dh_search_record(dh_connection *owner, int64_t loginHandle);
    ~dh_search_record() override;

    // With a day callback a month search, otherwise a day search; every
    // result is delivered, ending with a null text, before it returns 0.
    int32_t start(const char *json, WrapperStatusCallback dayCallback, WrapperStatusCallback fileCallback,
                  void *user);

    int32_t stop() override;
    bool found_file_at(int32_t index, void *entry) override;

    // The texts of one result.
    static std::string fileReport(int32_t index, const uint8_t *file);

private:
    void report_day(int day);
    void report_file(const uint8_t *file);

    std::map<int32_t, dh_found_file> m_foundFiles;
    int64_t m_loginHandle;
    WrapperStatusCallback m_dayCallback = nullptr;
    WrapperStatusCallback m_fileCallback = nullptr;
    void *m_user = nullptr;
    int32_t m_channel = 0;
    int32_t m_streamTypeCode = 0;
};
